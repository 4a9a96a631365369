// Goods taken back on a sale bill (its return lines) in the GST returns: the
// bill's figures are net of them in GSTR-3B, the GSTR-1 bill sheets and the
// HSN lists, as the bill's amount and its posting are.
#include "gst/gst_hsn_lists.h"
#include "gst/gst_month_lines.h"
#include "gst/gst_monthly.h"
#include "gst/gstr1_workbook.h"
#include "gst/gstr3b.h"
#include "gst/gstr1_layout.h"
#include "gst_april_fixture.h"

namespace {

// The April store emptied of its documents; three bills that each sold two
// T-shirts for 1000 at 5 % and took one back for 500: local to a consumer,
// inter-state to a consumer, local to a registered party; and a return
// line another counter is still typing under a bill's number.
struct GstBillReturns : GstAprilFixture {
    void SetUp() override {
        GstAprilFixture::SetUp();
        clearDocuments();
        bill("S000000011", "C01", {"I1", "PCS", 2, "S5%", 1000, 0, 25, 25},
             {"I1", "PCS", 1, "S5%", 500, 0, 12.5, 12.5});
        bill("S000000012", "C02", {"I1", "PCS", 2, "S5%", 1000, 50, 0, 0},
             {"I1", "PCS", 1, "S5%", 500, 25, 0, 0});
        bill("S000000013", "R01", {"I1", "PCS", 2, "S5%", 1000, 0, 25, 25},
             {"I1", "PCS", 1, "S5%", 500, 0, 12.5, 12.5});
        line("L", "S000000011", "S", april(10), "C01", {"I1", "PCS", 3, "S5%", 900, 0, 22.5, 22.5},
             QStringLiteral("2"), QStringLiteral("TILL2"));
    }
    void bill(const char* billno, const char* acno, const GstAprilLine& sold,
              const GstAprilLine& back) {
        header("Sale", billno, "S", april(10), acno, 525);
        line("S", billno, "S", april(10), acno, sold, QStringLiteral("B"), QVariant());
        line("L", billno, "S", april(10), acno, back, QStringLiteral("B"), QVariant());
    }

    // A GSTR-1 sheet's data rows, cells joined by " | ", numbers to two places.
    static QStringList sheetRows(const gst::Gstr1Workbook& book, const char* name) {
        const TypedSheet* s = book.sheet(QLatin1String(name));
        QStringList out;
        for (qsizetype r = gst::kGstr1TitleRow; s && r < s->rows.size(); ++r) {
            QStringList cells;
            for (const SheetCell& c : s->rows[r])
                cells << (c.kind == SheetCell::Kind::Number ? QString::number(c.number, 'f', 2)
                                                            : c.text);
            out << cells.join(QStringLiteral(" | "));
        }
        return out;
    }
    // Columns 1 to 7 of a grid row.
    static QString gridRow(const ReportGrid& g, int row, int from, int to) {
        QStringList cells;
        for (int c = from; c <= to; ++c) cells << g.text(row, c);
        return cells.join(QStringLiteral(" | "));
    }
};

TEST_F(GstBillReturns, Gstr1BillSheetsAndHsnAreNetOfTheGoodsTakenBack) {
    const gst::Gstr1Workbook book =
        gst::BuildGstr1Workbook(db, aprilFrom(), aprilUpto(), QStringLiteral("27-Maharashtra"));
    // Per place and rate: 1000 sold less 500 taken back, and half the tax.
    EXPECT_EQ(sheetRows(book, "b2cs"),
              (QStringList{"OE | 24-Gujarat | 5.00 | 500.00 | 25.00 | 0.00 | 0.00",
                           "OE | 27-Maharashtra | 5.00 | 500.00 | 0.00 | 12.50 | 12.50"}));
    // The registered party's bill nets the same way; no credit note is made of it.
    const QStringList b2b = sheetRows(book, "b2b");
    ASSERT_EQ(b2b.size(), 1);
    EXPECT_TRUE(b2b[0].contains(QStringLiteral("S000000013"))) << b2b[0].toStdString();
    EXPECT_TRUE(b2b[0].endsWith(QStringLiteral("5.00 | 500.00 | 0.00 | 12.50 | 12.50 | 0.00")))
        << b2b[0].toStdString();
    EXPECT_TRUE(sheetRows(book, "cdnr").isEmpty());
    // Six T-shirts sold, three taken back: 3, taxable 1500, value with tax 1575.
    EXPECT_EQ(sheetRows(book, "hsn"),
              QStringList{"6109 | T-SHIRT | PCS-PIECES | 3.00 | 1575.00 | 5.00 | 1500.00 | "
                          "25.00 | 25.00 | 25.00"});
}

TEST_F(GstBillReturns, Gstr3bOutwardSuppliesAreNetOfTheGoodsTakenBack) {
    const ReportGrid g = RunReportNow(
        [&](const ReportCriteria&, ReportRead& read) {
            return gst::FillGstr3bSummary(read, aprilFrom(), aprilUpto());
        },
        {}, db);
    EXPECT_EQ(gridRow(g, 5, 1, 7), "(a) Local Sales | 1000.00 |  | 25.00 | 25.00 | 0 | 50");
    EXPECT_EQ(gridRow(g, 7, 1, 7), "(c) Inter State Sales | 500.00 | 25.00 |  |  | 0 | 25");
    EXPECT_EQ(gridRow(g, 10, 1, 7),
              "Total Outword Supplies | 1500.00 | 25.00 | 25.00 | 25.00 | 0 | 75");
}

TEST_F(GstBillReturns, TheHsnSaleListIsNetOfTheGoodsTakenBack) {
    ReportCriteria c;
    c.from = aprilFrom();
    c.upto = aprilUpto();
    const ReportGrid g = RunReportNow(gst::LoadHsnSaleList, c, db);
    ASSERT_EQ(g.rowCount(), 5);  // headings, three bills, totals
    EXPECT_EQ(gridRow(g, 1, 3, 12),
              "S000000011 | 10-Apr-2024 | 6109 | 500.00 | 0 | 0.00 | 2.5 | 12.50 | 2.5 | 12.50");
    EXPECT_EQ(gridRow(g, 2, 3, 12),
              "S000000012 | 10-Apr-2024 | 6109 | 500.00 | 5 | 25.00 | 0 | 0.00 | 0 | 0.00");
    EXPECT_EQ(gridRow(g, 4, 6, 12), "1500.00 |  | 25.00 |  | 25.00 |  | 25.00");
}

TEST_F(GstBillReturns, TheMonthlySaleGstAndItsLinesAreNetOfTheGoodsTakenBack) {
    const QDate yearStart(2024, 4, 1);
    const ReportGrid months = RunReportNow(
        [&](const ReportCriteria&, ReportRead& read) {
            return gst::LoadMonthlyGST(gst::RegisterKind::Sale, yearStart, read);
        },
        {}, db);
    EXPECT_EQ(gridRow(months, 1, 1, 3), "April | 1500.00 | 75.00");

    const ReportGrid lines = RunReportNow(
        [&](const ReportCriteria&, ReportRead& read) {
            return gst::LoadDateWiseItemSaleVAT(gst::GstMonthPeriod(4, yearStart),
                                                QStringLiteral("S5%"), read);
        },
        {}, db);
    QStringList shown;
    for (int r = 1; r < lines.rowCount(); ++r) shown << gridRow(lines, r, 1, 7);
    EXPECT_EQ(shown, (QStringList{
                         "S000000011 | 10-Apr-2024 | WALKIN LOCAL | 2 | S5% | 1000.00 | 50.00",
                         "S000000011 | 10-Apr-2024 | WALKIN LOCAL | -1 | S5% | -500.00 | -25.00",
                         "S000000012 | 10-Apr-2024 | GUJ BUYER | 2 | S5% | 1000.00 | 50.00",
                         "S000000012 | 10-Apr-2024 | GUJ BUYER | -1 | S5% | -500.00 | -25.00",
                         "S000000013 | 10-Apr-2024 | RAJ TRADERS | 2 | S5% | 1000.00 | 50.00",
                         "S000000013 | 10-Apr-2024 | RAJ TRADERS | -1 | S5% | -500.00 | -25.00",
                         " |  | Total : |  |  | 1500.00 | 75.00"}));
    // A line taken back on a bill opens its bill.
    const gst::GstLineTarget back = gst::GstLineTargetOf(lines, 2);
    EXPECT_TRUE(back.saleBill);
    EXPECT_EQ(back.number, "S000000011");
}

}  // namespace
