// The lines behind a tax head: a month of the financial year, a date range
// of the four GST kinds, and where each listed line opens.
#include "gst/gst_month_lines.h"

#include "gst_april_fixture.h"
#include "scoped_changes.h"

namespace {

struct MonthLinesTest : GstAprilFixture {
    QDate savedFinYear = gFinYearFrom;

    void SetUp() override {
        GstAprilFixture::SetUp();
        gFinYearFrom = QDate(2024, 4, 1);
    }
    void TearDown() override { gFinYearFrom = savedFinYear; }

    ReportGrid month(bool sales, int m, const QString& code) {
        return RunReportNow(
            [&](const ReportCriteria&, ReportRead& read) {
                const gst::GstMonthDays days =
                    gst::GstMonthPeriod(m, gst::GstYearStart(gFinYearFrom));
                return sales ? gst::LoadDateWiseItemSaleVAT(days, code, read)
                             : gst::LoadDateWiseItemPurVAT(days, code, read);
            },
            {}, db);
    }
    ReportGrid range(const QString& code, const QDate& from, const QDate& upto) {
        return RunReportNow(
            [&](const ReportCriteria&, ReportRead& read) {
                return gst::LoadDateWiseDateSale(code, from, upto, read);
            },
            {}, db);
    }
    // Columns 1-7 of each row.
    static QList<QStringList> shown(const ReportGrid& g) {
        QList<QStringList> out;
        for (int r = 1; r < g.rowCount(); ++r) {
            QStringList row;
            for (int c = 1; c <= 7; ++c) row << g.text(r, c);
            out << row;
        }
        return out;
    }
};

TEST_F(MonthLinesTest, SaleMonthOfACodeByDateWithItsTotal) {
    const ReportGrid g = month(true, 4, QStringLiteral("s5%"));
    const QList<QStringList> expected = {
        {"S000000003", "12-Apr-2024", "GUJ BUYER", "500", "S5%", "250000.00", "12500.00"},
        {"S000000004", "15-Apr-2024", "WALKIN LOCAL", "100", "S5%", "238095.24", "11904.76"},
        {"S000000005", "20-Apr-2024", "WALKIN LOCAL", "1", "S5%", "400.00", "20.00"},
        {"S000000006", "25-Apr-2024", "NEW SHOP", "1", "S5%", "100.00", "5.00"},
        {"S000000007", "28-Apr-2024", "WALKIN LOCAL", "560", "S5%", "280000.00", "14000.00"},
        {"", "", "Total :", "", "", "768595.24", "38429.76"},
    };
    EXPECT_EQ(shown(g), expected);  // the working line S000000008 is not counted
    EXPECT_EQ(g.heading(1), "BillNo");
    EXPECT_EQ(g.heading(7), "Tax Amt");
    EXPECT_TRUE(g.column(0).hidden());
    const int total = g.rowCount() - 1;
    for (int c = 1; c <= 11; ++c) {
        EXPECT_TRUE(g.cell(total, c).bold) << c;
        EXPECT_EQ(g.cell(total, c).back, (CellColour{100, 255, 100})) << c;
    }
    EXPECT_FALSE(g.cell(1, 1).bold);
}

TEST_F(MonthLinesTest, PurchaseMonthCountsBillsByTheirEntryDate) {
    const ReportGrid g = month(false, 4, QStringLiteral("P12%"));
    QStringList bills;
    for (const QStringList& r : shown(g)) bills << r[0];
    EXPECT_EQ(bills, (QStringList{"P00002", "P00001", "P00003", ""}));
    EXPECT_EQ(g.text(g.rowCount() - 1, 6), "2700.00");
    EXPECT_EQ(g.text(g.rowCount() - 1, 7), "324.00");
    // Sale codes are not purchase lines.
    EXPECT_EQ(month(false, 4, QStringLiteral("S12%")).rowCount(), 2);
}

TEST_F(MonthLinesTest, MonthsAreThoseOfTheFinancialYear) {
    line("S", "S000000020", "S", QDate(2023, 4, 10), "C01",
         {"I1", "PCS", 1, "S5%", 50, 0, 1.25, 1.25}, QStringLiteral("B"), QVariant());
    header("Sale", "S000000020", "S", QDate(2023, 4, 10), "C01", 52.5);
    line("S", "S000000021", "S", QDate(2025, 3, 31), "C01", {"I1", "PCS", 2, "S5%", 80, 0, 2, 2},
         QStringLiteral("B"), QVariant());
    header("Sale", "S000000021", "S", QDate(2025, 3, 31), "C01", 84);
    EXPECT_EQ(month(true, 4, QStringLiteral("S5%")).text(6, 6), "768595.24");  // 2023 left out
    const ReportGrid march = month(true, 3, QStringLiteral("S5%"));
    ASSERT_EQ(march.rowCount(), 3);
    EXPECT_EQ(march.text(1, 1), "S000000021");
    EXPECT_EQ(march.text(2, 6), "80.00");
    EXPECT_EQ(march.text(2, 7), "4.00");
}

TEST_F(MonthLinesTest, ATotalRowsDrillDownListsNothing) {
    for (const auto& [m, code] : {std::pair{0, "S5%"}, {4, ""}, {13, "S5%"}, {4, "  "}}) {
        SCOPED_TRACE(code);
        const ReportGrid g = month(true, m, QLatin1String(code));
        EXPECT_EQ(shown(g), (QList<QStringList>{{"", "", "Total :", "", "", "0.00", "0.00"}}));
    }
}

TEST_F(MonthLinesTest, NullFiguresLeaveEmptyCellsAndAddNothing) {
    db.exec(
        QStringLiteral("UPDATE Sld SET TaxValue = NULL, IGSTAMT = NULL, CGSTAMT = NULL, "
                       "SGSTAMT = NULL WHERE Billno = 'S000000005'"));
    const ReportGrid g = month(true, 4, QStringLiteral("S5%"));
    EXPECT_EQ(g.text(3, 1), "S000000005");
    EXPECT_EQ(g.text(3, 6), "");
    EXPECT_EQ(g.text(3, 7), "");
    EXPECT_EQ(g.text(6, 6), "768195.24");
    EXPECT_EQ(g.text(6, 7), "38409.76");
}

TEST_F(MonthLinesTest, DateRangeListsTheFourGstKindsOnly) {
    // An order and a proforma carrying the code are no GST documents.
    line("O", "O0001", "O", april(6), "R01", {"I1", "PCS", 3, "S12%", 300, 0, 18, 18},
         QStringLiteral("B"), QVariant());
    line("C", "C0001", "C", april(7), "R01", {"I1", "PCS", 3, "S12%", 300, 0, 18, 18},
         QStringLiteral("B"), QVariant());
    const ReportGrid g = range(QStringLiteral("S12%"), april(1), april(30));
    QStringList bills;
    for (const QStringList& r : shown(g)) bills << r[0];
    EXPECT_EQ(bills, (QStringList{"S000000001", "S000000002", "L0000001", ""}));
    EXPECT_EQ(g.text(4, 3), "Total :");
    EXPECT_EQ(g.text(4, 6), "3100.00");
    EXPECT_EQ(g.text(4, 7), "372.00");
    // Both ends of the range count.
    EXPECT_EQ(range(QStringLiteral("S12%"), april(10), april(22)).rowCount(), 4);
    EXPECT_EQ(range(QStringLiteral("S12%"), april(11), april(21)).rowCount(), 2);
    // Purchases and their returns alike.
    QStringList purchases;
    for (const QStringList& r : shown(range(QStringLiteral("P12%"), april(1), april(30))))
        purchases << r[0];
    EXPECT_EQ(purchases, (QStringList{"P00002", "P00001", "P00003", "R00001", ""}));
}

TEST_F(MonthLinesTest, EachLineOpensInItsOwnScreenWithItsOwnSeries) {
    // Goods taken back on a sale bill: an L line under the bill's own number.
    line("L", "S000000002", "S", april(10), "R02", {"I1", "PCS", 1, "S12%", 100, 12, 0, 0},
         QStringLiteral("B"), QVariant());
    const ReportGrid g = range(QStringLiteral("S12%"), april(1), april(30));
    const ReportGrid p = range(QStringLiteral("P12%"), april(1), april(30));
    struct Case {
        const ReportGrid* grid;
        int row;
        const char* form;
        const char* series;
        const char* number;
        bool saleBill;
    };
    const Case cases[] = {
        {&g, 1, "", "S", "S000000001", true},
        {&g, 3, "", "S", "S000000002", true},  // the bill that took it back
        {&g, 4, "frmSaleReturn", "L", "L0000001", false},
        {&p, 1, "frmPurchase", "P", "P00002", false},
        {&p, 4, "frmpurreturn", "R", "R00001", false},
        {&g, 5, "", "", "", false},  // the total row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const gst::GstLineTarget t = gst::GstLineTargetOf(*c.grid, c.row);
        EXPECT_EQ(t.form, c.form);
        EXPECT_EQ(t.series, c.series);
        EXPECT_EQ(t.number, c.number);
        EXPECT_EQ(t.saleBill, c.saleBill);
    }
}

}  // namespace
