// The monthly summaries and the bill-wise lists, loaded as the screens load them.
#include "reports/monthly_bills.h"

#include "common/text_format.h"
#include "sales_analysis_fixture.h"

namespace {

struct MonthlyBills : SalesAnalysisFixture {
    QStringList seen;
    void watch() {
        seen.clear();
        Db::setStatementObserver([this](const QString& sql, const QVariantList&) { seen << sql; });
    }
    // The bill list loaders take their month or period as arguments, so this wraps them in the
    // shape RunReportNow wants: the criteria are empty and ignored.
    ReportGrid run(const std::function<ReportGrid(ReportRead&)>& load) {
        return RunReportNow([&](const ReportCriteria&, ReportRead& read) { return load(read); }, {},
                            db);
    }
};

TEST_F(MonthlyBills, SaleSummaryOfAFinancialYearInOneStatement) {
    watch();
    const ReportGrid g = RunReportNow(LoadMonthlySale, MonthlySaleCriteria(2024), db);
    ASSERT_EQ(seen.size(), 1) << seen.join('\n').toStdString();
    EXPECT_TRUE(seen[0].contains("GROUP BY")) << seen[0].toStdString();
    // Row 0 holds the headings, rows 1 to 12 run April to March and row 13 is the total: 1500.00 +
    // 2000.00 + 750.25 = 4250.25. A month without bills keeps its row with an empty amount, so the
    // row number alone tells the month.
    EXPECT_EQ(rowsOf(g, 1, 2),
              (QStringList{"April|1500.00", "May|", "June|2000.00", "July|", "August|",
                           "September|", "October|", "November|", "December|", "January|",
                           "February|", "March|750.25", "Total :|4250.25"}));
    EXPECT_TRUE(g.column(0).hidden());
    EXPECT_EQ(g.colCount(), 12);
    EXPECT_EQ(g.heading(1), "Month");
    EXPECT_EQ(g.heading(2), "Amount");
    EXPECT_EQ(g.fontSize, 13);
    EXPECT_TRUE(g.fontBold);
    for (int c = 1; c <= 3; ++c) {
        EXPECT_TRUE(g.cell(13, c).bold);
        EXPECT_EQ(g.cell(13, c).back, (CellColour{255, 100, 255}));
    }
    // The chart takes the twelve months and leaves the total out; an amount that is empty in the
    // grid becomes 0 here, so that points and labels stay paired.
    const ChartPoints p = MonthlySaleChart(g);
    EXPECT_EQ(p.labels.size(), 12);
    EXPECT_EQ(p.labels.first(), "April");
    EXPECT_EQ(p.values, (QList<double>{1500, 0, 2000, 0, 0, 0, 0, 0, 0, 0, 0, 750.25}));

    // A year without bills: the twelve months, all empty, and a zero total.
    const ReportGrid empty = RunReportNow(LoadMonthlySale, MonthlySaleCriteria(2030), db);
    EXPECT_EQ(empty.rowCount(), 14);
    EXPECT_EQ(empty.text(1, 2), "");
    EXPECT_EQ(empty.text(13, 2), "0.00");
}

TEST_F(MonthlyBills, PurchaseSummaryByYearAndMonthUndatedFirst) {
    watch();
    const ReportGrid g = RunReportNow(LoadMonthlyPurchase, {}, db);
    ASSERT_EQ(seen.size(), 1);
    // Only months with purchases get a row here, so a row's month must be read from its cells, not
    // from its position. The bill without a date comes first with year and month empty, and still
    // counts: 100 + 6000 + 1180 + 236 = 7516.
    EXPECT_EQ(rowsOf(g, 0, 2), (QStringList{"||100.00", "2024|March|6000.00", "2024|April|1180.00",
                                            "2025|March|236.00", "|Total :|7516.00"}));
    EXPECT_EQ(g.heading(0), "Year");
    EXPECT_FALSE(g.column(0).hidden());
    const ChartPoints p = MonthlyPurchaseChart(g);
    EXPECT_EQ(p.labels, (QStringList{"-", "March-2024", "April-2024", "March-2025"}));
    EXPECT_EQ(p.values, (QList<double>{100, 6000, 1180, 236}));
}

TEST_F(MonthlyBills, ASummaryRowOpensItsOwnYearsMonth) {
    const ReportGrid sale = RunReportNow(LoadMonthlySale, MonthlySaleCriteria(2024), db);
    const ReportGrid pur = RunReportNow(LoadMonthlyPurchase, {}, db);
    // Sale rows 1 to 9 fall in the given year and 10 to 12 in the next, so row 10 of 2024 is
    // January 2025. The total gives {0, 0}, which opens a list without bills, while the undated
    // purchase row and a row past the end give no month at all. Purchase rows carry their own
    // year, hence no year argument.
    const struct {
        const ReportGrid* grid;
        bool sale;
        int row;
        std::optional<BillMonth> month;
    } cases[] = {
        {&sale, true, 1, BillMonth{2024, 4}},  {&sale, true, 9, BillMonth{2024, 12}},
        {&sale, true, 10, BillMonth{2025, 1}}, {&sale, true, 12, BillMonth{2025, 3}},
        {&sale, true, 13, BillMonth{0, 0}},    {&sale, true, 14, std::nullopt},
        {&pur, false, 1, std::nullopt},        {&pur, false, 2, BillMonth{2024, 3}},
        {&pur, false, 4, BillMonth{2025, 3}},  {&pur, false, 5, BillMonth{0, 0}},
        {&pur, false, 6, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(
            c.sale ? MonthlySaleDrill(*c.grid, c.row, 2024) : MonthlyPurchaseDrill(*c.grid, c.row),
            c.month);
    }
}

TEST_F(MonthlyBills, SaleMonthListOfThatYearWithTheOneMobileRule) {
    watch();
    const ReportGrid g = run([](ReportRead& r) { return LoadSaleBillsOfMonth(2024, 4, r); });
    ASSERT_EQ(seen.size(), 1) << seen.join('\n').toStdString();
    EXPECT_EQ(g.colCount(), 17);
    EXPECT_EQ(g.heading(0), "SR ");
    EXPECT_EQ(g.heading(14), "Return/ Credit note Amt");
    EXPECT_EQ(g.heading(16), "User Name");
    // April 2023 and April 2025 stay out.
    EXPECT_EQ(
        rowsOf(g, 0, 16),
        (QStringList{
            "A|A00001|02-Apr-2024|9800000001|RAMESH "
            "TRADERS|900.00|0.00|100.50|1000.50|1000.50|0.00|"
            "0.00|0.00|0.00|0.00||ADMIN",
            "A|A00002|30-Apr-2024|9800000002|PRIYA|450.00|0.00|49.50|499.50|0.00|499.50|0.00|0.00|"
            "0.00|0.00||ADMIN",
            "|||||1350.00|0.00|150.00|1500.00|1000.50|499.50|0.00|0.00|0.00|0.00||"}));
    for (int c = 1; c <= 15; ++c) {
        EXPECT_TRUE(g.cell(3, c).bold);
        EXPECT_EQ(g.cell(3, c).back, (CellColour{255, 100, 100}));
    }
    EXPECT_FALSE(g.cell(3, 16).bold);

    // An account missing from Head: the bill's own mobile or nothing, never the row before's.
    db.exec(QStringLiteral(
        "UPDATE Sale SET Acno = 'GONE', Mobile = ' 9811111111 ' WHERE Billno = 'A00002'"));
    db.exec(QStringLiteral("UPDATE Sale SET Acno = 'GONE', Vdate = ? WHERE Billno = 'A00003'"),
            {SqlDateParam(QDate(2024, 4, 15))});
    // A00002 shows its own mobile with the spaces trimmed and A00003 shows none, so nothing is
    // carried over from the row above. The rows keep bill number order, not date order: the 15
    // April bill follows the 30 April one.
    const ReportGrid h = run([](ReportRead& r) { return LoadSaleBillsOfMonth(2024, 4, r); });
    EXPECT_EQ(rowsOf(h, 1, 3),
              (QStringList{"A00001|02-Apr-2024|9800000001", "A00002|30-Apr-2024|9811111111",
                           "A00003|15-Apr-2024|", "||"}));

    // The totals row of the summary: the totals row alone, zero sums, no statement.
    watch();
    const ReportGrid t = run([](ReportRead& r) { return LoadSaleBillsOfMonth(0, 0, r); });
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_EQ(t.rowCount(), 2);
    EXPECT_EQ(t.text(1, 5), "0.00");
    EXPECT_EQ(t.text(1, 14), "0.00");
}

TEST_F(MonthlyBills, PurchaseMonthListBySupplierDateOfThatYear) {
    const ReportGrid g = run([](ReportRead& r) { return LoadPurBillsOfMonth(2024, 3, r); });
    EXPECT_TRUE(g.column(0).hidden());
    EXPECT_EQ(g.heading(1), "SrNo");
    EXPECT_EQ(g.heading(2), "BillNo");
    // P00001 shows 3 April yet belongs to March 2024: the date that picks the month is not the one
    // displayed. The two bills add up to the 6000.00 of the summary's March 2024 row, and the
    // closing row is empty in these columns.
    EXPECT_EQ(rowsOf(g, 0, 6),
              (QStringList{"P|P00001|INV-77|03-Apr-2024|GOOD FOODS|Cash|5800.00",
                           "P|P00005|INV-12|05-Mar-2024|GOOD FOODS|Cash|200.00", "||||||"}));
    const ReportGrid march25 = run([](ReportRead& r) { return LoadPurBillsOfMonth(2025, 3, r); });
    EXPECT_EQ(rowsOf(march25, 1, 1), (QStringList{"P00003", ""}));
    const ReportGrid none = run([](ReportRead& r) { return LoadPurBillsOfMonth(0, 0, r); });
    EXPECT_EQ(none.rowCount(), 2);
}

TEST_F(MonthlyBills, PeriodListsKeepTheColumnCountAndBothEnds) {
    const ReportGrid g = run([](ReportRead& r) {
        return LoadSaleBillsOfPeriod({2024, 4, 1}, {2024, 6, 30}, 17, r);
    });
    // The grid is as wide as the caller asks, 17 here and 12 below, though the heading after
    // Amount is already empty. A00002 reads D'SOUZA & SONS here and PRIYA in the month list, so
    // the two lists take the name from different places.
    EXPECT_EQ(g.colCount(), 17);
    EXPECT_EQ(g.heading(1), "BillNo");
    EXPECT_EQ(g.heading(5), "Amount");
    EXPECT_EQ(g.heading(6), "");
    EXPECT_EQ(rowsOf(g, 0, 5),
              (QStringList{"A|A00001|02-Apr-2024|RAMESH TRADERS|Cash|1000.50",
                           "A|A00002|30-Apr-2024|D'SOUZA & SONS|Cash|499.50",
                           "B|B00001|15-Jun-2024|WALK IN|Credit|2000.00", "|||||"}));
    // Bills on both ends are listed; From after Upto lists none.
    const ReportGrid ends = run([](ReportRead& r) {
        return LoadSaleBillsOfPeriod({2024, 4, 2}, {2024, 4, 30}, 12, r);
    });
    EXPECT_EQ(rowsOf(ends, 1, 1), (QStringList{"A00001", "A00002", ""}));
    EXPECT_EQ(ends.colCount(), 12);
    const ReportGrid reversed = run([](ReportRead& r) {
        return LoadSaleBillsOfPeriod({2024, 6, 30}, {2024, 4, 1}, 17, r);
    });
    EXPECT_EQ(reversed.rowCount(), 2);

    const ReportGrid pur = run([](ReportRead& r) {
        return LoadPurBillsOfPeriod({2024, 3, 1}, {2024, 4, 29}, r);
    });
    EXPECT_EQ(rowsOf(pur, 1, 2), (QStringList{"P00005|INV-12", "P00001|INV-77", "P00010|INV-99",
                                              "P00002|INV-80", "|"}));
}

TEST_F(MonthlyBills, ListedBillAndTexts) {
    const ReportGrid g = run([](ReportRead& r) { return LoadSaleBillsOfMonth(2024, 4, r); });
    // Rows 1 and 2 are bills, 3 the total, 4 lies past the end and 0 is the headings; only a
    // bill's row yields a value, so callers must test the result before they read it.
    ASSERT_TRUE(ListedBill(g, 2));
    EXPECT_EQ(ListedBill(g, 2)->series, "A");
    EXPECT_EQ(ListedBill(g, 2)->number, "A00002");
    EXPECT_FALSE(ListedBill(g, 3));  // the totals row
    EXPECT_FALSE(ListedBill(g, 4));
    EXPECT_FALSE(ListedBill(g, 0));

    const GridTextLayout bills = BillListTextLayout(QStringLiteral("Bill Wise Sale"));
    EXPECT_EQ(bills.width, 77);
    EXPECT_FALSE(bills.periodLine);
    // Fields have fixed widths with no separator, so an 11-character date runs straight into the
    // mobile. The total has nothing before its first amount: 58 spaces + 7 + 8 spaces + 4 = 77,
    // the full width.
    EXPECT_EQ(
        GridTextLine(g, 1, bills),
        "A00001      02-Apr-20249800000001                RAMESH TRADERS    900.00        0.00");
    EXPECT_EQ(GridTextLine(g, 3, bills), QString(58, ' ') + "1350.00" + QString(8, ' ') + "0.00");

    const ReportGrid m = RunReportNow(LoadMonthlySale, MonthlySaleCriteria(2024), db);
    const GridTextLayout monthly = MonthlyTextLayout(QStringLiteral("Monthly Sale"));
    EXPECT_EQ(monthly.width, 77);
    EXPECT_FALSE(monthly.periodLine);
    // Monthly lines end at 70 characters, short of the width of 77: 5 + 59 + 6 for the headings, 5
    // + 58 + 7 for April and 7 + 56 + 7 for the total. An empty amount is padded, so May is 3 + 67
    // = 70 too.
    EXPECT_EQ(monthly.headingLine.value_or(QString()), "Month" + QString(59, ' ') + "Amount");
    EXPECT_EQ(GridTextLine(m, 1, monthly), "April" + QString(58, ' ') + "1500.00");
    EXPECT_EQ(GridTextLine(m, 2, monthly), "May" + QString(67, ' '));
    EXPECT_EQ(GridTextLine(m, 13, monthly), "Total :" + QString(56, ' ') + "4250.25");
}

}  // namespace
