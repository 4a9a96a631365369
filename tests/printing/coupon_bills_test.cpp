// The coupon bills "Quopn" and "QuopnMRP": their print lines from a bill
// record, their drawing on a PDF page, and the stored bill through the
// printer seam.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

#include "db/app_error.h"
#include "printing/coupon_bills_ui.h"
#include "sale_bills_db_fixture.h"

namespace {

using Cells = std::array<QString, 21>;

QList<CouponPrintLine> build(const SaleBillText& d, CouponFormat f = CouponFormat::Quopn,
                             const Cells& header = {}, const Cells& footer = {}) {
    return BuildCouponBill(d, f, header, footer);
}

const CouponPrintLine* lineOf(const QList<CouponPrintLine>& lines, const QString& text) {
    for (const CouponPrintLine& l : lines)
        if (l.text.contains(text)) return &l;
    return nullptr;
}

int count(const QList<CouponPrintLine>& lines, const QString& text) {
    int n = 0;
    for (const CouponPrintLine& l : lines) n += l.text.contains(text) ? 1 : 0;
    return n;
}

}  // namespace

TEST(CouponBills, CentredLinesStandWhereTheRoundingPutsThem) {
    const QList<CouponPrintLine> lines = build(FixtureSaleBill());
    const std::pair<const char*, int> expected[] = {{"* * * * *", 16},
                                                    {"* * * * * *", 14},
                                                    {"* * * Payment mode * * *", 8},
                                                    {"* * * Quopn Details * * *", 8},
                                                    {"* * * Quopn Article Details * * *", 4},
                                                    {"* * * * * * * * * * * *", 8}};
    for (const auto& [text, position] : expected) {
        bool seen = false;
        for (const CouponPrintLine& l : lines)
            if (l.text == QLatin1String(text)) {
                EXPECT_EQ(l.position, position) << text;
                EXPECT_TRUE(l.centred);
                seen = true;
            }
        EXPECT_TRUE(seen) << text;
    }
    const CouponPrintLine* title = lineOf(lines, "CASH MEMO");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->position, 13);
    EXPECT_EQ(title->size, 11);
    EXPECT_TRUE(title->bold);
    // Bold stays on after the title; the company name before it is not bold.
    EXPECT_TRUE(lines.back().bold);
    EXPECT_FALSE(lineOf(lines, "SHREE GANESH TRADERS")->bold);
    EXPECT_EQ(lineOf(lines, "SHREE GANESH TRADERS")->size, 11);
    EXPECT_EQ(lineOf(lines, "Bill No :")->text, "Bill No :S000000042 Date :05/12/2026  ");
    EXPECT_EQ(lineOf(lines, "Bill No :")->size, 8);
}

TEST(CouponBills, HeaderEntriesSetTheSizeAndPrintTheirLines) {
    Cells header;
    header[1] = QStringLiteral("SIZE 14");
    header[2] = QStringLiteral("LINE Welcome to our shop");
    header[3] = QStringLiteral("   ");
    header[4] = QStringLiteral("LINE 123456789012345678901234567890ABCDEF");  // longer than 35
    header[5] = QStringLiteral("NOTE not printed");
    header[6] = QStringLiteral("SIZE 0");  // no size: the lines would not show
    header[7] = QStringLiteral("LINE still at 14");
    const QList<CouponPrintLine> lines = build(FixtureSaleBill(), CouponFormat::Quopn, header);
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0].text, "Welcome to our shop");
    EXPECT_EQ(lines[0].size, 14);
    EXPECT_EQ(lines[0].position, 2);
    EXPECT_EQ(lines[1].text, "123456789012345678901234567890");  // characters 6 to 35
    EXPECT_EQ(lines[1].size, 14);
    EXPECT_EQ(count(lines, "not printed"), 0);
    EXPECT_EQ(lines[2].text, "still at 14");
    EXPECT_EQ(lines[2].size, 14);
    // The routine's own sizes follow.
    EXPECT_EQ(lines[3].size, 11);
    // Without entries (no Header.txt) the bill starts with the company.
    EXPECT_EQ(build(FixtureSaleBill())[0].text, "SHREE GANESH TRADERS");
}

TEST(CouponBills, AccountCouponAndSavingBlocks) {
    SaleBillText d = FixtureSaleBill();
    QList<CouponPrintLine> lines = build(d);
    EXPECT_EQ(count(lines, "SHOP 7, KARVE ROAD"), 1);
    EXPECT_EQ(count(lines, "Quopn Details"), 1);
    EXPECT_EQ(count(lines, "BASMATI RICE 5KG"), 2);  // the item line and its coupon
    EXPECT_EQ(count(lines, "SOCKS"), 1);             // its coupon of 0 is skipped
    // 2 x 650 + 3 x 80 + 60 (the line's own MRP); SOCKS has no batch.
    EXPECT_EQ(count(lines, "** Saved Rs 344.50 /- On M.R.P. **"), 1);

    d.headFound = false;
    d.techDisc = QStringLiteral("0");
    lines = build(d);
    EXPECT_EQ(count(lines, "SHOP 7, KARVE ROAD"), 0);
    EXPECT_EQ(count(lines, "PRIYA SHARMA"), 1);  // the customer of the bill stays
    EXPECT_EQ(count(lines, "Quopn Details"), 0);
    EXPECT_EQ(count(lines, "Max Quopn Disc"), 0);
}

TEST(CouponBills, MrpFormatLeavesOutTheDiscountWhenTheLinesCarryIt) {
    SaleBillText d = FixtureSaleBill();
    QList<CouponPrintLine> lines = build(d, CouponFormat::QuopnMrp);
    EXPECT_EQ(count(lines, "SHREE GANESH TRADERS"), 0);  // no company name line
    EXPECT_EQ(count(lines, "Total:"), 1);
    EXPECT_EQ(count(lines, "Discount :"), 1);
    EXPECT_EQ(count(lines, "Total Qty 8.5"), 1);  // 2 + 3 + 1 free + 1.5 + 1
    // Sold lines by Srno, at position 1, with the net rate.
    const CouponPrintLine* mug = lineOf(lines, QString::fromUtf8("CAF\u00c9 MUG"));
    ASSERT_TRUE(mug);
    EXPECT_EQ(mug->position, 1);
    EXPECT_EQ(mug->text,
              QString::fromUtf8("CAF\u00c9 MUG") + QString(7, ' ') + "   3    0   67.50   202.50");

    d.discount = 22.5;  // the line discount of the mug: 225 x 10%
    lines = build(d, CouponFormat::QuopnMrp);
    EXPECT_EQ(count(lines, "Total:"), 0);
    EXPECT_EQ(count(lines, "Discount :"), 0);
}

TEST(CouponBills, BothFormatsRenderToAPdfAndAFailureEndsThePage) {
    for (CouponFormat f : {CouponFormat::Quopn, CouponFormat::QuopnMrp}) {
        QBuffer pdf;
        pdf.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&pdf);
            DrawCouponBill(writer, build(FixtureSaleBill(), f));
        }
        EXPECT_TRUE(pdf.data().startsWith("%PDF"));
        // Courier New, or its metric twin where the machine lacks it.
        EXPECT_TRUE(pdf.data().contains("CourierNew") || pdf.data().contains("LiberationMono"));
        EXPECT_GT(pdf.data().size(), 1000);
    }
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    QPdfWriter writer(&pdf);
    SetCouponDrawFaultAfterLines(10);
    EXPECT_THROW(DrawCouponBill(writer, build(FixtureSaleBill())), AppError);
    // Nothing holds the device: a new drawing can begin.
    QPainter again;
    EXPECT_TRUE(again.begin(&writer));
    again.end();
}

TEST(CouponBills, FontIsCourierNewOrItsMetricTwin) {
    CouponPrintLine l;
    l.size = 8;
    const QFont f = CouponFont(l);
    EXPECT_EQ(f.families().value(0), "Courier New");
    EXPECT_EQ(f.families().value(1), "Liberation Mono");
}

// --- The stored bill through the printer seam ---------------------------------------

TEST_F(SaleBillsDb, CouponBillGoesToTheDefaultPrinterAndAMissingBillIsTold) {
    storeFixtureBill();
    PrintSaleBillQuopn(QStringLiteral("S000000042"));
    ASSERT_EQ(printer.printed.size(), 1);
    EXPECT_EQ(printer.printed[0].route, PrintRoute::Pages);
    EXPECT_TRUE(printer.printed[0].text.contains("CASH MEMO"));
    EXPECT_TRUE(printer.printed[0].text.contains(" Transaction id:  TRX2026120500123"));
    EXPECT_TRUE(inst.prompts.shown.empty());

    PrintSaleBillQuopnMrp(QStringLiteral("S000000099"));
    EXPECT_EQ(printer.printed.size(), 1);
    ASSERT_EQ(inst.prompts.shown.size(), 1u);
    EXPECT_TRUE(inst.prompts.shown[0].text.startsWith("ERROR DESCRIPTION "));
}
