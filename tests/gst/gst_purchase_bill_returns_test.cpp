// Goods sent back on a purchase bill (its return lines) in the GST returns:
// the bill's purchases and input tax are net of them in GSTR-3B, GSTR-2, the
// HSN purchase list, the monthly purchase GST and the final summary, as the
// bill's amount and its posting are.
#include "gst/gst_final_summary.h"
#include "gst/gst_hsn_lists.h"
#include "gst/gst_line_lists.h"
#include "gst/gst_month_lines.h"
#include "gst/gst_monthly.h"
#include "gst/gstr3b.h"
#include "gst_april_fixture.h"

namespace {

// The April store emptied of its documents; three purchases at 5 %: ten
// T-shirts for 1000 from a local supplier with two sent back (200), the same
// from a supplier in another state, and one shirt for 100 from the local
// supplier with three sent back (300, more than the bill bought); and a return
// line another workstation is still typing under the first bill's number.
struct GstPurchaseBillReturns : GstAprilFixture {
    void SetUp() override {
        GstAprilFixture::SetUp();
        clearDocuments();
        db.exec(QStringLiteral("INSERT INTO Tax (TaxCode, taxname, taxtype, taxRate) VALUES "
                               "('P5%', 'GST 5% Purchase', 'Purchase', 5)"));
        bill("P00011", april(5), "R01", 0, {"I1", "PCS", 10, "P5%", 1000, 0, 25, 25},
             {"I1", "PCS", 2, "P5%", 200, 0, 5, 5});
        bill("P00012", april(6), "R02", 50, {"I1", "PCS", 10, "P5%", 1000, 50, 0, 0},
             {"I1", "PCS", 2, "P5%", 200, 10, 0, 0});
        bill("P00013", april(20), "R01", 0, {"I2", "PCS", 1, "P5%", 100, 0, 2.5, 2.5},
             {"I2", "PCS", 3, "P5%", 300, 0, 7.5, 7.5});
        line("R", "P00011", "P", april(5), "R01", {"I1", "PCS", 5, "P5%", 500, 0, 12.5, 12.5},
             QVariant(), QStringLiteral("TILL2"));
    }
    void bill(const char* billno, const QDate& day, const char* acno, double igst,
              const GstAprilLine& bought, const GstAprilLine& back) {
        purchase(billno, day, day, billno, acno, igst, {bought});
        line("R", billno, "P", day, acno, back, QVariant(), QVariant());
    }

    // Columns from..to of a grid row, cells joined by " | ".
    static QString gridRow(const ReportGrid& g, int row, int from, int to) {
        QStringList cells;
        for (int c = from; c <= to; ++c) cells << g.text(row, c);
        return cells.join(QStringLiteral(" | "));
    }
    static QStringList gridRows(const ReportGrid& g, int from, int to) {
        QStringList out;
        for (int r = 1; r < g.rowCount(); ++r) out << gridRow(g, r, from, to);
        return out;
    }
    ReportGrid gstr3b(const QDate& from, const QDate& upto) {
        return RunReportNow(
            [&](const ReportCriteria&, ReportRead& read) {
                return gst::FillGstr3bSummary(read, from, upto);
            },
            {}, db);
    }
    static ReportCriteria aprilCriteria() {
        ReportCriteria c;
        c.from = aprilFrom();
        c.upto = aprilUpto();
        return c;
    }
};

TEST_F(GstPurchaseBillReturns, Gstr3bInwardSuppliesAndItcAreNetOfTheGoodsSentBack) {
    // The two bills of ten: each 1000 bought less 200 sent back, and the tax
    // of what was kept.
    const ReportGrid early = gstr3b(april(1), april(10));
    EXPECT_EQ(gridRow(early, 16, 1, 7),
              "(a) Local Purchases | 800.00 | 0.00 | 20.00 | 20.00 | 0 | 40");
    EXPECT_EQ(gridRow(early, 18, 1, 7),
              "(c) Inter State Purchases | 800.00 | 40.00 | 0.00 | 0.00 | 0 | 40");
    EXPECT_EQ(gridRow(early, 22, 1, 7),
              "Total Input Tax Credit | 1600.00 | 40.00 | 20.00 | 20.00 | 0 | 80");

    // The month: the bill that sent back more than it bought takes 200 and
    // its tax off the local purchases.
    const ReportGrid month = gstr3b(aprilFrom(), aprilUpto());
    EXPECT_EQ(gridRow(month, 16, 1, 7),
              "(a) Local Purchases | 600.00 | 0.00 | 15.00 | 15.00 | 0 | 30");
    EXPECT_EQ(gridRow(month, 22, 1, 7),
              "Total Input Tax Credit | 1400.00 | 40.00 | 15.00 | 15.00 | 0 | 70");
}

TEST_F(GstPurchaseBillReturns, Gstr2ListsTheGoodsSentBackAgainstTheirBill) {
    const ReportGrid g = RunReportNow(gst::LoadGstr2List, aprilCriteria(), db);
    // Invoice, goods, quantity, taxable value, IGST, SGST and CGST.
    QStringList shown;
    for (int r = 1; r < g.rowCount(); ++r)
        shown << QStringList{g.text(r, 3), g.text(r, 5), g.text(r, 7), g.text(r, 8),
                             g.text(r, 10), g.text(r, 12), g.text(r, 14)}
                     .join(QStringLiteral(" | "));
    EXPECT_EQ(shown, (QStringList{"P00011 | T-SHIRT | 10 | 1000.00 | 0.00 | 25.00 | 25.00",
                                  "P00011 | T-SHIRT | -2 | -200.00 | 0.00 | -5.00 | -5.00",
                                  "P00012 | T-SHIRT | 10 | 1000.00 | 50.00 | 0.00 | 0.00",
                                  "P00012 | T-SHIRT | -2 | -200.00 | -10.00 | 0.00 | 0.00",
                                  "P00013 | SHIRT | 1 | 100.00 | 0.00 | 2.50 | 2.50",
                                  "P00013 | SHIRT | -3 | -300.00 | 0.00 | -7.50 | -7.50",
                                  " |  |  | 1400.00 | 40.00 | 15.00 | 15.00"}));
}

TEST_F(GstPurchaseBillReturns, TheHsnPurchaseListIsNetOfTheGoodsSentBack) {
    const ReportGrid g = RunReportNow(gst::LoadHsnPurchaseList, aprilCriteria(), db);
    EXPECT_EQ(gridRows(g, 3, 12),
              (QStringList{
                  "P00011 | 05-Apr-2024 | 6109 | 800.00 | 0 | 0.00 | 2.5 | 20.00 | 2.5 | 20.00",
                  "P00012 | 06-Apr-2024 | 6109 | 800.00 | 5 | 40.00 | 0 | 0.00 | 0 | 0.00",
                  "P00013 | 20-Apr-2024 | 6109 | -200.00 | 0 | 0.00 | 2.5 | -5.00 | 2.5 | -5.00",
                  " | Total |  | 1400.00 |  | 40.00 |  | 15.00 |  | 15.00"}))
        << gridRows(g, 3, 12).join(QLatin1Char('\n')).toStdString();
}

TEST_F(GstPurchaseBillReturns, TheMonthlyPurchaseGstAndItsLinesAreNetOfTheGoodsSentBack) {
    const QDate yearStart(2024, 4, 1);
    const ReportGrid months = RunReportNow(
        [&](const ReportCriteria&, ReportRead& read) {
            return gst::LoadMonthlyGST(gst::RegisterKind::Purchase, yearStart, read);
        },
        {}, db);
    EXPECT_EQ(gridRow(months, 1, 1, 3), "April | 1400.00 | 70.00");

    const ReportGrid lines = RunReportNow(
        [&](const ReportCriteria&, ReportRead& read) {
            return gst::LoadDateWiseItemPurVAT(gst::GstMonthPeriod(4, yearStart),
                                               QStringLiteral("P5%"), read);
        },
        {}, db);
    EXPECT_EQ(gridRows(lines, 1, 7),
              (QStringList{"P00011 | 05-Apr-2024 | RAJ TRADERS | 10 | P5% | 1000.00 | 50.00",
                           "P00011 | 05-Apr-2024 | RAJ TRADERS | -2 | P5% | -200.00 | -10.00",
                           "P00012 | 06-Apr-2024 | KAVERI STORES | 10 | P5% | 1000.00 | 50.00",
                           "P00012 | 06-Apr-2024 | KAVERI STORES | -2 | P5% | -200.00 | -10.00",
                           "P00013 | 20-Apr-2024 | RAJ TRADERS | 1 | P5% | 100.00 | 5.00",
                           "P00013 | 20-Apr-2024 | RAJ TRADERS | -3 | P5% | -300.00 | -15.00",
                           " |  | Total : |  |  | 1400.00 | 70.00"}));
    // A line sent back on a bill opens its bill.
    const gst::GstLineTarget back = gst::GstLineTargetOf(lines, 2);
    EXPECT_EQ(back.form, "frmPurchase");
    EXPECT_EQ(back.number, "P00011");
    EXPECT_EQ(back.series, "P");
}

TEST_F(GstPurchaseBillReturns, TheFinalSummarysPurchasesAreNetOfTheGoodsSentBack) {
    const ReportGrid g = RunReportNow(gst::LoadFinalVATReport, aprilCriteria(), db);
    int head = -1;
    for (int r = 0; r < g.rowCount() && head < 0; ++r)
        if (g.text(r, 1) == QLatin1String("GST 5% Purchase")) head = r;
    ASSERT_GE(head, 0);
    EXPECT_EQ(gridRow(g, head, 1, 3), "GST 5% Purchase | 1400.00 | 70.00");
}

}  // namespace
