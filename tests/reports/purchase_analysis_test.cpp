// The purchase register and the category and company purchase analyses, read
// back from a small shop on the engine under test.
#include "reports/purchase_analysis.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSqlQuery>
#include <algorithm>

#include "db/app_context.h"
#include "plan_check.h"
#include "purchase_analysis_fixture.h"
#include "test_env.h"

namespace {

// A row's texts from column from to column to, joined by "|".
QString rowText(const ReportGrid& g, int row, int from, int to) {
    QStringList cells;
    // Both end columns are included, and a blank cell still leaves its separator, so the bars in
    // an expected text fix the column of each value.
    for (int c = from; c <= to; ++c) cells << g.text(row, c);
    return cells.join(QLatin1Char('|'));
}

// The bill numbers of the register's header rows.
QStringList billsOf(const ReportGrid& g) {
    QStringList out;
    // A header row is known by the label in column 14, since the first column alone would not tell
    // it from other rows. Row 0 holds the headings and is passed over.
    for (int r = 1; r < g.rowCount(); ++r)
        if (g.text(r, 14) == QLatin1String("Ord No.")) out << g.text(r, 1);
    return out;
}

// The helpers run the loaders on the global company connection, which SetUp opens and fills afresh
// for each test. Their lambdas capture the criteria by reference, so they count on the loader
// having run before RunReportNow returns.
struct PurchaseAnalysis : ::testing::Test {
    TestInstallation inst;

    void SetUp() override {
        // The company has to be opened first, because the seeding writes through the connection
        // this sets up.
        OpenScratchCompany(inst);
        SeedPurchaseShop(gCompanyConn);
    }

    // The upper and lower boxes are left as they are by default, so a test starts unfiltered and
    // fills in just the box it is about.
    static PurchaseAnalysisCriteria period(QDate from, QDate upto) {
        PurchaseAnalysisCriteria c;
        c.from = from;
        c.upto = upto;
        return c;
    }
    static PurchaseAnalysisCriteria april() { return period({2024, 4, 1}, {2024, 4, 30}); }

    ReportGrid reg(const PurchaseAnalysisCriteria& c) {
        return RunReportNow(
            [&](const ReportCriteria&, ReportRead& r) { return LoadItemWisePurchase(c, r); }, {},
            gCompanyConn);
    }
    ReportGrid detail(PurchaseGroupBy by, const PurchaseAnalysisCriteria& c) {
        return RunReportNow(
            [&](const ReportCriteria&, ReportRead& r) { return LoadGroupPurchaseDetail(by, c, r); },
            {}, gCompanyConn);
    }
    // The previous grid stands for the one on show before a reload; the summary takes from it the
    // column widths it does not set itself.
    ReportGrid summary(PurchaseGroupBy by, const PurchaseAnalysisCriteria& c,
                       const ReportGrid& previous = {}) {
        return RunReportNow(
            [&](const ReportCriteria&, ReportRead& r) {
                return LoadGroupPurchaseSummary(by, c, r, previous);
            },
            {}, gCompanyConn);
    }
};

TEST_F(PurchaseAnalysis, RegisterListsBillsLinesAndRunningFooters) {
    const ReportGrid g = reg(april());
    EXPECT_EQ(rowText(g, 0, 1, 10),
              "Sr No|Date|Bill no|Item Name|Item Code||Qnty.|Free.|Rate|Total");
    EXPECT_EQ(g.column(4).width, 5066);
    EXPECT_EQ(g.column(4).align, CellAlign::Left);
    // One heading row, six rows for each of the two bills (a header, two lines and three footers)
    // and one closing total: 1 + 2 x 6 + 1 = 14.
    ASSERT_EQ(g.rowCount(), 14);
    EXPECT_EQ(rowText(g, 1, 1, 15),
              "P00001|05-Apr-2024|INV-1|RAJ TRADERS|SUP01|||||||||Ord No.|PO-7");
    EXPECT_EQ(g.cell(1, 15).back, (CellColour{173, 216, 230}));
    EXPECT_TRUE(g.cell(1, 0).bold);
    EXPECT_EQ(g.cell(1, 0).fontSize, 10);
    // The line typed at a workstation is not listed.
    EXPECT_EQ(rowText(g, 2, 3, 12), "S-P00001|SOAP|I1|B1|10|0|100.00|1000.00||P5%");
    EXPECT_EQ(rowText(g, 3, 3, 12), "S-P00001|OIL|I2|B2|5|0|200.00|1000.00|10|P12%");
    // The quantity is 10 + 5 = 15 and the gross 2 x 1000 = 2000. The brackets after Excies are
    // empty because the bill's excise rate is null.
    EXPECT_EQ(rowText(g, 4, 5, 14), "Total QTY:||15|0|Gross Total:|2000|Discount:|110|Excies:()|0");
    EXPECT_EQ(rowText(g, 5, 5, 13), "Fright:|25.5||TAX Amt:|0|||Other|0");
    EXPECT_EQ(rowText(g, 6, 7, 8), "BILL AMT|1890");
    for (int r : {4, 5, 6}) {
        EXPECT_EQ(g.cell(r, 0).fore, (CellColour{255, 0, 0}));
        EXPECT_TRUE(g.cell(r, 15).bold);
    }
    EXPECT_EQ(g.text(7, 1), "P00002");
    // Sums run on across bills.
    EXPECT_EQ(rowText(g, 10, 5, 8), "Total QTY:||21|0");
    // The bill amounts of the headers are added: 1890 + 630 = 2520.
    EXPECT_EQ(rowText(g, 13, 7, 8), "Total Bill Amt:|2520.00");
    EXPECT_EQ(g.cell(13, 0).back, (CellColour{204, 204, 255}));
}

TEST_F(PurchaseAnalysis, RegisterOfOneItemListsEachBillOnce) {
    PurchaseAnalysisCriteria c = april();
    c.lower = {QStringLiteral("SOAP"), QStringLiteral("I1"), QStringLiteral("SOAP")};
    const ReportGrid g = reg(c);
    // Each bill now has one footer row in place of three: the heading, three rows for P00001, four
    // for P00002 with its two SOAP lines, and the closing total make 9.
    ASSERT_EQ(g.rowCount(), 9);
    EXPECT_EQ(g.text(1, 1), "P00001");
    EXPECT_EQ(g.text(2, 4), "SOAP");
    EXPECT_EQ(rowText(g, 3, 5, 8), "Total :|10|0|1000.00");
    EXPECT_FALSE(g.cell(3, 5).bold);
    EXPECT_EQ(g.text(4, 1), "P00002");
    // The item's figures also run on across bills: 10 + 4 + 2 = 16 pieces and 1000 + 400 + 200 =
    // 1600.
    EXPECT_EQ(rowText(g, 7, 5, 8), "Total :|16|0|1600.00");
    // Whole bills are added, OIL included, and each of them once. Counting P00002 for both of its
    // SOAP lines would give 1890 + 630 + 630 = 3150.
    EXPECT_EQ(rowText(g, 8, 7, 8), "Total Bill Amt:|2520.00");

    const ReportGrid none = reg(period({2024, 6, 1}, {2024, 6, 30}));
    // An empty period still gives the heading and a zero total.
    ASSERT_EQ(none.rowCount(), 2);
    EXPECT_EQ(rowText(none, 1, 7, 8), "Total Bill Amt:|0.00");
}

// One item's register reads that item's lines by the item, not every
// purchase line of every year by its kind (the register of a month grew
// with the years kept).
TEST_F(PurchaseAnalysis, RegisterOfOneItemReadsItsLinesByTheItem) {
    // EXPLAIN QUERY PLAN and the wording matched below belong to SQLite.
    if (TestEngine() != Engine::SQLite) GTEST_SKIP() << "the plan is the engine's own choice";
    PurchaseAnalysisCriteria c = april();
    c.lower = {QStringLiteral("SOAP"), QStringLiteral("I1"), QStringLiteral("SOAP")};
    // The log has to be running before the register is read. It supplies the statement and
    // parameters as they were run, so the plan explained is that of the real query and not of a
    // copy kept here.
    plan_check::StatementLog log;
    reg(c);
    const QList<plan_check::Ran> ran = log.stop();
    QStringList plan;
    for (const plan_check::Ran& r : ran) {
        if (!r.sql.contains(QLatin1String("FROM Pur p"))) continue;
        // Column 3 of the answer holds the text of a plan step.
        QSqlQuery q = gCompanyConn.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + r.sql, r.params);
        while (q.next()) plan << q.value(3).toString();
    }
    // Stops here with a clear failure if no statement matched the search above, as when the
    // table's alias is changed.
    ASSERT_FALSE(plan.isEmpty());
    // Accepts an index of any name on the lines (alias l), provided its first column searched is
    // ICode by equality. A scan, or a search that starts from another column, does not match.
    const QRegularExpression byItem(
        QStringLiteral("^SEARCH l USING (COVERING )?INDEX \\w+ \\(ICode=\\?"));
    EXPECT_TRUE(std::any_of(plan.begin(), plan.end(),
                            [&](const QString& line) { return byItem.match(line).hasMatch(); }))
        << plan.join(QLatin1Char('\n')).toStdString();
}

// The code of a chosen row counts while the typed text still agrees with the name chosen;
// otherwise the text itself is looked up as a whole name, ignoring case. A text that names no row
// gives an empty register, not an unfiltered one, as RAJ shows.
TEST_F(PurchaseAnalysis, TypedNamesFilterOnlyWhenTheyNameARow) {
    const struct {
        const char *text, *code, *chosen;
        QDate from, upto;
        QStringList bills;
    } cases[] = {
        {"raj traders", "", "", {2024, 4, 1}, {2024, 5, 31}, {"P00001", "P00002"}},
        {"RAJ", "", "", {2024, 4, 1}, {2024, 5, 31}, {}},
        // The choice no longer stands once another name is typed.
        {"RAJ TRADERS", "SUP02", "O'BRIEN & CO", {2024, 4, 1}, {2024, 5, 31}, {"P00001", "P00002"}},
        {"O'BRIEN & CO", "SUP02", "O'BRIEN & CO", {2024, 5, 1}, {2024, 5, 31}, {"P00003"}},
        {"o'brien & co", "SUP02", "O'BRIEN & CO", {2024, 4, 1}, {2024, 5, 31}, {"P00003"}},
    };
    for (const auto& k : cases) {
        PurchaseAnalysisCriteria c = period(k.from, k.upto);
        c.upper = {QString::fromUtf8(k.text), QString::fromUtf8(k.code),
                   QString::fromUtf8(k.chosen)};
        EXPECT_EQ(billsOf(reg(c)), k.bills) << k.text;
    }
    // An item typed that no item has: nothing; one typed exactly: its bills.
    PurchaseAnalysisCriteria c = april();
    c.lower = {QStringLiteral("SOA"), QString(), QString()};
    EXPECT_EQ(billsOf(reg(c)), QStringList());
    // The code left from choosing SOAP is passed over for the typed oil. Had I1 been used, P00002
    // would be listed too.
    c.lower = {QStringLiteral("oil"), QStringLiteral("I1"), QStringLiteral("SOAP")};
    EXPECT_EQ(billsOf(reg(c)), QStringList({"P00001"}));
}

TEST_F(PurchaseAnalysis, DetailListsGroupSupplierAndItemsInNameOrder) {
    const ReportGrid g = detail(PurchaseGroupBy::Category, april());
    EXPECT_EQ(rowText(g, 0, 1, 7), "Item Name|Item Code||Qty.|Free Qty.|Total.|Net Total");
    QStringList rows;
    for (int r = 1; r < g.rowCount(); ++r) rows << rowText(g, r, 1, 7);
    // The net takes off the line's discount and then the bill's: OIL is 1000 less 10% = 900, less
    // 10% = 810. SOAP joins three lines of two bills in one row, 900 + 400 + 200 = 1500, with a
    // null line discount counted as none. The workstation's 99 pieces are left out.
    EXPECT_EQ(rows,
              (QStringList{
                  "GROCERY||||||", "RAJ TRADERS|SUP01|||||", "OIL|I2|B2|5.00|0.00|1000.00|810.00",
                  "SOAP|I1|B1|16.00|0.00|1600.00|1500.00", "||Total:|21.00|0.00|2600.00|2310.00"}));
    EXPECT_EQ(g.cell(1, 7).back, (CellColour{255, 216, 230}));
    EXPECT_EQ(g.cell(2, 0).back, (CellColour{173, 216, 230}));
    EXPECT_FALSE(g.cell(3, 1).back.has_value());
    EXPECT_EQ(g.cell(5, 3).back, (CellColour{204, 204, 255}));

    // A chosen category shows without purchases; so does a chosen supplier
    // under every category of the period.
    PurchaseAnalysisCriteria c = april();
    c.upper = {QStringLiteral("STATIONERY"), QStringLiteral("G2"), QStringLiteral("STATIONERY")};
    const ReportGrid s = detail(PurchaseGroupBy::Category, c);
    // The heading, the category and the total: no supplier row appears under a category without
    // purchases.
    ASSERT_EQ(s.rowCount(), 3);
    EXPECT_EQ(s.text(1, 1), "STATIONERY");
    EXPECT_EQ(rowText(s, 2, 3, 7), "Total:|0.00|0.00|0.00|0.00");

    c = period({2024, 4, 1}, {2024, 5, 31});
    c.lower = {QStringLiteral("o'brien & co"), QString(), QString()};
    const ReportGrid b = detail(PurchaseGroupBy::Category, c);
    rows.clear();
    for (int r = 1; r < b.rowCount(); ++r) rows << rowText(b, r, 1, 7);
    // GROCERY is listed with this supplier although its purchases there are RAJ TRADERS' alone.
    // PEN's net stays at 20 x 10 = 200: the item discount of 5 is not taken off in this report,
    // though the summary does take it off.
    EXPECT_EQ(rows, (QStringList{"GROCERY||||||", "O'BRIEN & CO|SUP02|||||", "STATIONERY||||||",
                                 "O'BRIEN & CO|SUP02|||||", "PEN|I3|B3|20.00|2.00|200.00|200.00",
                                 "||Total:|20.00|2.00|200.00|200.00"}));

    // By company, a typed company that is none gives only the total.
    c = april();
    c.upper = {QStringLiteral("TATA"), QString(), QString()};
    // The heading and the total make the two rows.
    EXPECT_EQ(detail(PurchaseGroupBy::Company, c).rowCount(), 2);
    c.upper = {QStringLiteral("shree"), QString(), QString()};
    const ReportGrid shree = detail(PurchaseGroupBy::Company, c);
    // The heading, company, supplier, SOAP and total rows. PEN is of the same company but was
    // bought in May.
    ASSERT_EQ(shree.rowCount(), 5);
    EXPECT_EQ(rowText(shree, 3, 1, 7), "SOAP|I1|B1|16.00|0.00|1600.00|1500.00");
}

TEST_F(PurchaseAnalysis, SummaryByTaxRateAddsTheShownFigures) {
    auto rowsOf = [](const ReportGrid& g) {
        QStringList rows;
        for (int r = 1; r < g.rowCount(); ++r) rows << rowText(g, r, 1, 7);
        return rows;
    };
    const ReportGrid cat = summary(PurchaseGroupBy::Category, april());
    EXPECT_EQ(rowText(cat, 0, 1, 7), "Category|QTY|FREE|NET TOTAL|TAX%|TAX AMT|AMOUNT");
    // Tax is worked on the net: 810 x 12% = 97.20 and 1500 x 5% = 75.00. The two equal totals are
    // the supplier's and the grand total, alike here because there is one supplier. The 12% row
    // stands before the 5% row, so the rates are not in rising order.
    EXPECT_EQ(
        rowsOf(cat),
        (QStringList{"RAJ TRADERS|SUP01|||||", "GROCERY(12%)|5|0|810.00|12|97.20|907.20",
                     "GROCERY(5%)|16|0|1500.00|5|75.00|1575.00",
                     "TOTAL|21|0|2310.00||172.20|2482.20", "TOTAL|21|0|2310.00||172.20|2482.20"}));
    EXPECT_EQ(cat.cell(4, 0).back, (CellColour{173, 216, 230}));

    // The company member dates lines by the supplier's bill date.
    const ReportGrid com = summary(PurchaseGroupBy::Company, april());
    EXPECT_EQ(rowText(com, 0, 1, 7), "COMPANY|QTY|FREE|NET TOTAL|TAX%|GST AMT|AMOUNT");
    // P00002 falls out by its supplier's date of 30 March, which leaves SOAP at 10 pieces: 1000
    // less the bill's 10% = 900, with 45.00 tax. The category summary above counts 16 for the same
    // period.
    EXPECT_EQ(
        rowsOf(com),
        (QStringList{"RAJ TRADERS|SUP01|||||", "GANGA(12%)|5|0|810.00|12|97.20|907.20",
                     "SHREE(5%)|10|0|900.00|5|45.00|945.00", "TOTAL|15|0|1710.00||142.20|1852.20",
                     "TOTAL|15|0|1710.00||142.20|1852.20"}));

    // May: free goods, the item discount and a missing bill discount.
    const ReportGrid may = summary(PurchaseGroupBy::Category, period({2024, 5, 1}, {2024, 5, 31}));
    // 20 x 10 = 200 less the item discount of 5% = 190, and 12% on that is 22.80. The 2 free
    // pieces add no value, and the null bill discount takes nothing off.
    EXPECT_EQ(rowsOf(may)[1], "STATIONERY(12%)|20|2|190.00|12|22.80|212.80");

    // Nothing in the range: the grand total alone; widths not given stay.
    ReportGrid previous(2, 10);
    previous.column(3).width = 777;
    const ReportGrid empty =
        summary(PurchaseGroupBy::Company, period({2023, 1, 1}, {2023, 1, 31}), previous);
    EXPECT_EQ(rowsOf(empty), QStringList({"TOTAL|0|0|0.00||0.00|0.00"}));
    EXPECT_EQ(empty.colCount(), 8);
    EXPECT_EQ(empty.column(3).width, 777);
    EXPECT_EQ(empty.column(1).width, 4500);

    // A supplier typed in the lower box and a category in the upper.
    PurchaseAnalysisCriteria c = period({2024, 4, 1}, {2024, 5, 31});
    c.upper = {QStringLiteral("grocery"), QString(), QString()};
    // A supplier with purchases in the period keeps a heading and a zero total even when none of
    // them are in the chosen category.
    EXPECT_EQ(
        rowsOf(summary(PurchaseGroupBy::Category, c)),
        (QStringList{"O'BRIEN & CO|SUP02|||||", "TOTAL|0|0|0.00||0.00|0.00",
                     "RAJ TRADERS|SUP01|||||", "GROCERY(12%)|5|0|810.00|12|97.20|907.20",
                     "GROCERY(5%)|16|0|1500.00|5|75.00|1575.00",
                     "TOTAL|21|0|2310.00||172.20|2482.20", "TOTAL|21|0|2310.00||172.20|2482.20"}));
    // Both boxes now apply together, and no line meets both: O'BRIEN & CO sold only PEN, which is
    // STATIONERY.
    c.lower = {QStringLiteral("O'BRIEN & CO"), QString(), QString()};
    EXPECT_EQ(rowsOf(summary(PurchaseGroupBy::Category, c)),
              (QStringList{"O'BRIEN & CO|SUP02|||||", "TOTAL|0|0|0.00||0.00|0.00",
                           "TOTAL|0|0|0.00||0.00|0.00"}));
}

TEST_F(PurchaseAnalysis, PickListsInNameOrderOrByTypedBeginning) {
    const Db& db = gCompanyConn;
    auto codes = [](const QList<QStringList>& rows) {
        QStringList out;
        for (const QStringList& r : rows) out << r.value(0);
        return out;
    };
    const QList<QStringList> items = LowerListRows(db, PurchaseAnalysisMode::ItemWise, QString());
    // The order is by name (OIL, PEN, SOAP), which here differs from the order of the codes.
    EXPECT_EQ(codes(items), QStringList({"I2", "I3", "I1"}));
    EXPECT_EQ(items[0],
              (QStringList{"I2", "OIL", "LTR", "190.00", "", "GROCERY", "GANGA", "", ""}));
    // A rate that is missing shows as blank, not as 0.00.
    EXPECT_EQ(items[1][3], "");
    // The typed text is matched against the start of the name, ignoring case.
    EXPECT_EQ(codes(LowerListRows(db, PurchaseAnalysisMode::ItemWise, QStringLiteral("s"))),
              QStringList({"I1"}));
    EXPECT_EQ(codes(UpperListRows(db, PurchaseAnalysisMode::Category, QString())),
              QStringList({"G1", "G2"}));
    // The match is on the name GANGA, since the code C2 does not begin with g.
    EXPECT_EQ(codes(UpperListRows(db, PurchaseAnalysisMode::Company, QStringLiteral("g"))),
              QStringList({"C2"}));
    // An apostrophe is a letter; % matches itself only.
    const QList<QStringList> accounts =
        UpperListRows(db, PurchaseAnalysisMode::ItemWise, QStringLiteral("O'B"));
    ASSERT_EQ(accounts.size(), 1);
    EXPECT_EQ(accounts[0], (QStringList{"SUP02", "O'BRIEN & CO", "", "", ""}));
    EXPECT_TRUE(UpperListRows(db, PurchaseAnalysisMode::ItemWise, QStringLiteral("%")).isEmpty());
    EXPECT_EQ(UpperListColumns(PurchaseAnalysisMode::Company).headings,
              QStringList({"Code", "Name"}));
    // The space at the end is part of the heading and of the comparison.
    EXPECT_EQ(LowerListColumns(PurchaseAnalysisMode::ItemWise).headings.value(4), "PTax ");
    EXPECT_TRUE(ItemNameExists(db, QStringLiteral("oil")));
    // A whole name is needed here, unlike in the pick lists, where a beginning is enough.
    EXPECT_FALSE(ItemNameExists(db, QStringLiteral("OI")));
}

}  // namespace
