// The text sale bills written from bill records: golden files of every
// layout on the fixture bill, and the layouts' rules on small variations.
#include <gtest/gtest.h>

#include "common/amount_words.h"
#include "printing/report_stream.h"
#include "sale_bill_fixture.h"

namespace {

using BillWriter = void (*)(const SaleBillText&);

// Printer control codes: SI turns condensed print on, DC2 turns it off, SO starts double width and
// FF ejects the page. As separate byte arrays they can be joined to text safely; inside one
// literal, "\x0c" followed by a letter A to F would be read as a longer hex escape.
const QByteArray SI("\x0f"), DC2("\x12"), SO("\x0e"), FF("\x0c");

// The tests index this list directly, so l[6] is the seventh printed line. Control codes stay in
// the lines and belong in the expected text.
QList<QByteArray> linesOf(void (*write)(const SaleBillText&), const SaleBillText& d) {
    return DocLines(RenderBill(write, d));
}

// Index of the first line holding the text, -1 when none does.
qsizetype find(const QList<QByteArray>& lines, const QByteArray& text, qsizetype from = 0) {
    // The match is by substring, so "ITEM 1" also finds "ITEM 12". Callers that need the exact
    // item add the space that follows the number. Passing from as the last hit plus one finds the
    // next occurrence.
    for (qsizetype i = from; i < lines.size(); ++i)
        if (lines[i].contains(text)) return i;
    // Because a miss is -1, EXPECT_GE(…, 0) reads as "is printed" and EXPECT_LT(…, 0) as "is not
    // printed". Check the result before using it as an index.
    return -1;
}

qsizetype countOf(const QList<QByteArray>& lines, const QByteArray& text) {
    qsizetype n = 0;
    // Counts lines, not occurrences: a line holding the text twice adds one.
    for (const QByteArray& l : lines) n += l.contains(text) ? 1 : 0;
    return n;
}

// No space is put before "Only", so the one that separates it must come from the end of the
// helper's text. Expectations built this way check where the words stand; the wording itself is
// spelled out in the SF2 and SF5 bill amount test.
QByteArray words(double amount) { return AmountInWordsToPaisa(amount).toLatin1() + "Only"; }

}  // namespace

TEST(SaleBillTexts, EveryLayoutMatchesItsGoldenFile) {
    const SaleBillText d = FixtureSaleBill();
    const std::pair<void (*)(const SaleBillText&), const char*> layouts[] = {
        {WriteSaleBillSF1, "sale_bill_sf1.txt"}, {WriteSaleBillSF2, "sale_bill_sf2.txt"},
        {WriteSaleBillSF3, "sale_bill_sf3.txt"}, {WriteSaleBillSF4, "sale_bill_sf4.txt"},
        {WriteSaleBillSF5, "sale_bill_sf5.txt"}, {WriteSaleBillSF6, "sale_bill_sf6.txt"},
        {WriteSaleBillSF7, "sale_bill_sf7.txt"}, {WriteSaleBillSF8, "sale_bill_sf8.txt"},
        {WriteSaleBillSF9, "sale_bill_sf9.txt"}, {WriteSaleBillIncTax, "sale_bill_inctax.txt"}};
    // All ten writers get the same const bill, so differences between the golden files come from
    // the layouts alone. A new layout needs its pair in the array and a golden file.
    for (const auto& [write, golden] : layouts) ExpectGolden(RenderBill(write, d), golden);

    // The unselected layouts over the same lines.
    LineMemo memo;
    memo.company = d.company;
    memo.billMessage = d.billMessage;
    memo.terms[0] = QStringLiteral("1:- Six months warranty on motors");
    memo.terms[1] = QStringLiteral("2:- No warranty on physical damage");
    memo.billno = d.billno;
    memo.vdate = d.vdate;
    // Only the sale lines are handed over; the fixture's return line and coupons do not reach
    // these three layouts.
    memo.lines = d.sales;
    ExpectGolden(RenderTextDocument([&] { WriteWarrantyCashMemo(memo); }),
                 "warranty_cash_memo.txt");
    ExpectGolden(RenderTextDocument([&] { WriteCashMemoNLines(memo); }), "cash_memo_n_lines.txt");
    ExpectGolden(RenderTextDocument([&] { WriteBillNLines(memo); }), "bill_n_lines.txt");
}

// --- "SFormat1" --------------------------------------------------------------------

TEST(SaleBillTexts, SF1FillsSeventeenItemLinesAndNeverFailsOnMore) {
    // The item area holds 17 lines: 3 items leave 17 - 3 = 14 empty ones and 17 leave none. 20
    // items overrun the area, where the filler must stay at 0 and the last item must still be
    // printed.
    for (const auto& [n, filler] : {std::pair{3, 14}, {17, 0}, {20, 0}}) {
        const QList<QByteArray> l = linesOf(WriteSaleBillSF1, BillOfLines(n));
        const qsizetype last = find(l, QByteArray("ITEM ") + QByteArray::number(n) + " ");
        const qsizetype wordsLine = find(l, "Only");
        ASSERT_GT(last, 0);
        // Counts the lines strictly between the last item and the amount in words, hence the extra
        // minus one.
        EXPECT_EQ(wordsLine - last - 1, filler) << n << " lines";
        for (qsizetype i = last + 1; i < wordsLine; ++i) EXPECT_TRUE(l[i].isEmpty());
    }
}

TEST(SaleBillTexts, SF1FieldsAreCutGroupedAndShortened) {
    SaleBillText d = BillOfLines(1);
    d.sales[0].iname = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ1234");  // 30 characters
    d.sales[0].qnty = 1234;
    d.sales[0].rate = 1234.5;
    // Shows that grouping goes by threes, 1,523,373.00, and not in the Indian manner,
    // 15,23,373.00.
    d.sales[0].total = 1523373;
    d.billMessage.clear();
    const QList<QByteArray> l = linesOf(WriteSaleBillSF1, d);
    const qsizetype item = find(l, "ABCDEFGHIJKLMNOPQRSTUV");
    ASSERT_GE(item, 0);
    // The name is cut from 30 to 22 characters, A to V. The figures are right-aligned: the
    // quantity ends at character 36, the rate at 49 and the amount at 65, not counting SI.
    EXPECT_EQ(l[item], SI + "ABCDEFGHIJKLMNOPQRSTUV " + QByteArray(8, ' ') + "1,234" +
                           QByteArray(5, ' ') + "1,234.50" + QByteArray(4, ' ') + "1,523,373.00" +
                           DC2);
    // With the message emptied, exactly one line of 50 blanks between the condensed codes is
    // expected.
    EXPECT_EQ(countOf(l, SI + QByteArray(50, ' ') + DC2), 1);
    EXPECT_EQ(l.back(), FF);
}

// The bill number prints whole; one longer than its field (a series of two
// letters) moves the date no further than it must.
TEST(SaleBillTexts, SF1PrintsTheWholeBillNumber) {
    // The date starts after 49 characters in all three cases: 12 + 10 + 27 for the ten-character
    // number, 12 + 11 + 26 for the longer one, which takes a blank from the gap, and "S42" padded
    // to ten.
    const struct {
        const char* billno;
        QByteArray line;
    } cases[] = {
        {"S000000042", "Bill No.    S000000042" + QByteArray(27, ' ') + "Date : 05/12/2026  "},
        {"AB000000042", "Bill No.    AB000000042" + QByteArray(26, ' ') + "Date : 05/12/2026  "},
        {"S42", "Bill No.    S42       " + QByteArray(27, ' ') + "Date : 05/12/2026  "},
    };
    for (const auto& c : cases) {
        SaleBillText d = BillOfLines(1);
        d.billno = QString::fromLatin1(c.billno);
        EXPECT_EQ(linesOf(WriteSaleBillSF1, d)[6], SI + c.line) << c.billno;
    }
}

TEST(SaleBillTexts, SF1AndSF7RefuseAMissingBillAndKeepDevTxt) {
    // The stored variant is in sale_bills_db_test; here the writers' contract:
    // the family needs its bill, the others do not.
    EXPECT_TRUE(SaleBillNeedsBill("SFormat1"));
    EXPECT_TRUE(SaleBillNeedsBill("SFormat7"));
    for (const char* f :
         {"SFormat2", "SFormat3", "SFormat4", "SFormat5", "SFormat6", "SFormat8", "SFormat9"})
        EXPECT_FALSE(SaleBillNeedsBill(QString::fromLatin1(f))) << f;
    // A null pointer is the answer for a name without a text writer, so callers must test it
    // before calling through it. Names differing only in case count as unknown.
    EXPECT_EQ(SaleBillWriterFor("sformat1"), nullptr);  // a format name compares exactly
    EXPECT_EQ(SaleBillWriterFor("RPTFormat"), nullptr);
}

// --- "SFormat7" ----------------------------------------------------------------------

TEST(SaleBillTexts, SF7TotalsWordsRegistrationAndEnding) {
    // The lines add up to 10 + 20 + 30 = 60 while the bill amount is set to 1180.50, so the
    // expected total shows that the stored amount is printed, not a sum. The quantity is summed: 1
    // + 2 + 3 = 6.
    SaleBillText d = BillOfLines(3);
    d.sales[1].qnty = 2;
    d.sales[2].qnty = 3;
    d.bamt = 1180.5;
    d.company.vatNo = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ1234");
    const QList<QByteArray> l = linesOf(WriteSaleBillSF7, d);
    EXPECT_GE(find(l, SI + "T.Qty:  6           Total :      1180.50" + DC2), 0);
    EXPECT_GE(find(l, SI + words(1180.5) + DC2), 0);
    EXPECT_GE(find(l, SI + "V.A.T. ABCDEFGHIJKLMNOPQRSTUVW "), 0);
    // The registration number is cut after 23 characters, at W; finding the X would mean the field
    // had grown.
    EXPECT_LT(find(l, "ABCDEFGHIJKLMNOPQRSTUVWX"), 0);
    // The form feed, then seven empty lines.
    ASSERT_GE(l.size(), 8);
    // Eight lines from the end: the form feed plus the seven empty lines after it.
    EXPECT_EQ(l[l.size() - 8], FF);
    for (qsizetype i = l.size() - 7; i < l.size(); ++i) EXPECT_TRUE(l[i].isEmpty());
    // The two fields after "Sales Man:": the last 16 of the account name, the last 6 of its number.
    EXPECT_EQ(l[4], SI + "Sales Man: TEXTILES KOTHRUD C0042  " + DC2);
}

// --- "SFormat2" and "SFormat5" --------------------------------------------------------

// The bill amount as stored, to the paisa, and its words saying the same.
TEST(SaleBillTexts, SF2AndSF5BillAmountIsTheStoredFigure) {
    for (auto write : {WriteSaleBillSF2, WriteSaleBillSF5}) {
        // 1234.5 needs its second decimal, 1236 must leave out the paise phrase, and 348.13 has no
        // exact binary form, so its paise must be rounded, not truncated. It also shows the
        // padding to seven characters.
        for (const auto& [bamt, shown, said] :
             {std::tuple{1234.5, "1234.50",
                         "One  Thousand Two  Hundred Thirty Four Rupees and Fifty Paise Only"},
              std::tuple{1236.0, "1236.00", "One  Thousand Two  Hundred Thirty Six Only"},
              std::tuple{348.13, " 348.13",
                         "Three  Hundred Fourty Eight Rupees and Thirteen Paise Only"}}) {
            SaleBillText d = FixtureSaleBill();
            d.bamt = bamt;
            const QList<QByteArray> l = linesOf(write, d);
            EXPECT_GE(find(l, SI + QByteArray(17, ' ') + "Bill Amt :      " + shown + DC2), 0)
                << shown;
            EXPECT_GE(find(l, SI + QByteArray(said) + DC2), 0) << said;
        }
    }
}

TEST(SaleBillTexts, SF2AndSF5SavingAgainstMrp) {
    for (auto write : {WriteSaleBillSF2, WriteSaleBillSF5}) {
        SaleBillText d = BillOfLines(1);
        d.sales[0].qnty = 2;
        d.sales[0].batchMrp = 100;
        d.sales[0].hasBatch = true;
        d.bamt = 150;
        // The MRP value is quantity times batch MRP, 2 x 100 = 200, and the saving is that less
        // the bill amount: 200 - 150 = 50.00.
        EXPECT_EQ(countOf(linesOf(write, d), "** Saved Rs 50.00 /- On M.R.P. **"), 1);
        d.bamt = 200;  // the MRP value
        // A saving of zero prints no line at all, not one with 0.00.
        EXPECT_EQ(countOf(linesOf(write, d), "Saved Rs"), 0);
    }
}

TEST(SaleBillTexts, SF2AndSF5MessageItemsAndWideRate) {
    for (auto write : {WriteSaleBillSF2, WriteSaleBillSF5}) {
        SaleBillText d = BillOfLines(3);
        d.returns << BillLine(QStringLiteral("RETURNED"), 1, 10, 10, "R1", "", 1);
        d.billMessage = QStringLiteral("123456789012345678901234567890123456789ABCDEF");  // 45
        d.sales[0].rate = 123456;
        d.sales[0].total = 123456;
        const QList<QByteArray> l = linesOf(write, d);
        // The message is cut to 39 of its 45 characters; the next check makes sure the 40th, the
        // A, is gone.
        EXPECT_GE(find(l, "123456789012345678901234567890123456789" + SI + DC2), 0);
        EXPECT_LT(find(l, "123456789A"), 0);
        // The bill has three sale lines and one return, so the item count covers sales only.
        EXPECT_GE(find(l, SI + "Items 3"), 0);
        // The rate is one wider than its column and moves the amount right.
        EXPECT_GE(find(l, SI + "ITEM 1" + QByteArray(12, ' ') + "    1123456.00123456.00" + DC2),
                  0);
        EXPECT_EQ(countOf(l, "Return/Replacement Note"), 1);
    }
}

TEST(SaleBillTexts, MissingBillLeavesTheHeadingLines) {
    // Table lines 1 to 10 of "SFormat2" (11 written lines: line 10 ends with
    // an empty line), 1 to 8 of "SFormat5", 1 to 4 of the tax-inclusive memo.
    for (const auto& [write, written] : {std::pair<BillWriter, int>{WriteSaleBillSF2, 11},
                                         std::pair<BillWriter, int>{WriteSaleBillSF5, 9},
                                         std::pair<BillWriter, int>{WriteSaleBillIncTax, 4}}) {
        SaleBillText missing = FixtureSaleBill();
        // The other fields stay filled, so the writers have to go by this flag and not by empty
        // texts.
        missing.found = false;
        const QList<QByteArray> m = linesOf(write, missing);
        const QList<QByteArray> full = linesOf(write, FixtureSaleBill());
        EXPECT_EQ(m, full.mid(0, written));
        // The line right after the cut must be the first with bill data, which proves that the
        // heading is not cut short.
        EXPECT_TRUE(full[written].contains("Bill No.") || full[written].contains("Sales Man:"));
    }
}

TEST(SaleBillTexts, SF5PrintsNoCouponBlockWithoutTechDiscAndSkipsZeroCoupons) {
    SaleBillText d = FixtureSaleBill();
    QList<QByteArray> l = linesOf(WriteSaleBillSF5, d);
    EXPECT_EQ(countOf(l, "Quopn Details"), 1);
    EXPECT_GE(find(l, SI + " COTTON SHIRT BLUE LARGE  " + QByteArray(10, ' ') + "25.00"), 0);
    // The leading space matters: coupon lines have it, while the item line of the socks sold on
    // this bill starts right after SI and does not match.
    EXPECT_LT(find(l, " SOCKS"), 0);
    // The coupon list still holds its entries; the text "0" here is enough to suppress the whole
    // block.
    d.techDisc = QStringLiteral("0");
    l = linesOf(WriteSaleBillSF5, d);
    EXPECT_EQ(countOf(l, "Quopn Details"), 0);
    EXPECT_EQ(countOf(l, "Max Quopn Disc"), 0);
}

// --- Wide layouts --------------------------------------------------------------------

TEST(SaleBillTexts, PagedLayoutRunsTwelveLinesAPageWithARunningTotal) {
    // 25 lines make two full pages of twelve and a third page with one line.
    const SaleBillText d = BillOfLines(25);
    const QList<QByteArray> l = linesOf(WriteSaleBillSF6, d);
    QList<int> serials;
    QList<qsizetype> at;
    for (qsizetype i = 0; i < l.size(); ++i)
        if (l[i].startsWith("  ") && l[i].mid(5, 5) == "ITEM ") {
            // An item line has its serial in the three characters after two blanks, and the name
            // starts at offset 5.
            serials << l[i].mid(2, 3).trimmed().toInt();
            at << i;
        }
    QList<int> expected;
    for (int i = 1; i <= 25; ++i) expected << i;
    // Serials run on across the page breaks, with no item lost or repeated.
    EXPECT_EQ(serials, expected);
    const qsizetype firstEnd = find(l, "Total Of Page.:");
    const qsizetype secondEnd = find(l, "Total Of Page.:", firstEnd + 1);
    ASSERT_GT(secondEnd, 0);
    EXPECT_LT(at[11], firstEnd);
    EXPECT_GT(at[12], firstEnd);
    EXPECT_LT(at[23], secondEnd);
    EXPECT_GT(at[24], secondEnd);
    // The last page is not full and closes without a page total.
    EXPECT_EQ(countOf(l, "Total Of Page.:"), 2);
    // 10 + 20 + ... + 240
    EXPECT_EQ(l[secondEnd], QByteArray(37, ' ') + SO + SI +
                                "Total Of Page.: " + QByteArray(13, ' ') + "3000.00" + DC2);
    // 10 + 20 + ... + 120 = 780. The second page's 3000 includes it; that page alone would be
    // 2220, so the total carries over.
    EXPECT_EQ(l[firstEnd], QByteArray(37, ' ') + SO + SI +
                               "Total Of Page.: " + QByteArray(14, ' ') + "780.00" + DC2);
    EXPECT_EQ(countOf(l, FF), 0);
}

TEST(SaleBillTexts, FullLastPageEndsWithAContinuationAndEmptyLines) {
    for (const auto& [write, area] : {std::pair<BillWriter, int>{WriteSaleBillSF6, 12},
                                      std::pair<BillWriter, int>{WriteSaleBillSF9, 12},
                                      std::pair<BillWriter, int>{WriteSaleBillSF8, 19}}) {
        // Exactly twelve items fill the page, and a continuation page follows although no item is
        // left for it.
        const QList<QByteArray> l = linesOf(write, BillOfLines(12));
        const qsizetype twelfth = find(l, "ITEM 12");
        const qsizetype pageEnd = find(l, "Total Of Page.:");
        const qsizetype cont = find(l, "Continued Next Page");
        ASSERT_GT(twelfth, 0);
        // 2 empty lines, dashes, "Cont..On Next Page", then the total.
        EXPECT_EQ(pageEnd, twelfth + 5);
        EXPECT_EQ(cont, pageEnd + 9);
        // The continuation heading ends with its dashes, then the empty lines.
        qsizetype dashes = cont + 1;
        while (dashes < l.size() && l[dashes] != "  " + QByteArray(78, '-')) ++dashes;
        // Steps past the first dashed rule, since the search below would otherwise return that
        // same line instead of the rule under the column heading.
        ++dashes;  // the heading line
        dashes = find(l, QByteArray(78, '-'), dashes);
        ASSERT_GT(dashes, 0);
        for (int i = 1; i <= area; ++i) EXPECT_TRUE(l[dashes + i].isEmpty()) << i;
        // A filled line right after the area proves that it is exactly this long, not merely at
        // least.
        EXPECT_FALSE(l[dashes + area + 1].isEmpty());
    }
}

TEST(SaleBillTexts, FixedItemAreaOfTheUnpagedInvoices) {
    for (const auto& [write, n, filler] :
         {std::tuple<BillWriter, int, int>{WriteSaleBillSF3, 20, 0},
          std::tuple<BillWriter, int, int>{WriteSaleBillSF3, 3, 16},
          std::tuple<BillWriter, int, int>{WriteSaleBillSF4, 3, 10}}) {
        const QList<QByteArray> l = linesOf(write, BillOfLines(n));
        const qsizetype last = find(l, QByteArray("ITEM ") + QByteArray::number(n) + " ");
        // The SF3 area is 3 + 16 = 19 lines, so 20 items overrun it by one and get no filler. The
        // SF4 area is 3 + 10 = 13.
        EXPECT_EQ(find(l, "Only") - last - 1, filler) << n;
    }
}

TEST(SaleBillTexts, SF8WithoutDiscountPrintsOnlyTheTotal) {
    SaleBillText d = BillOfLines(2);
    // BillOfLines replaces only the lines and keeps the fixture's money fields, so its discount of
    // 26.5 has to be cleared here.
    d.discount = 0;
    const QList<QByteArray> l = linesOf(WriteSaleBillSF8, d);
    EXPECT_EQ(countOf(l, "Tot Amt :"), 1);
    EXPECT_EQ(countOf(l, "Disc Amt:"), 0);
    EXPECT_EQ(countOf(l, "Bill Amt:"), 0);
    EXPECT_EQ(countOf(linesOf(WriteSaleBillSF8, FixtureSaleBill()), "Bill Amt:"), 1);
}

TEST(SaleBillTexts, SF6VatQuantityBillNumberAndDrCr) {
    // Thirteen lines force a second page, which is needed to see the bill number in the
    // continuation heading.
    SaleBillText d = BillOfLines(13);
    d.sales[0].qnty = 1.5;
    d.sales[0].tax.clear();
    d.billno = QStringLiteral("S123456789");
    d.drcr = 0;
    const QList<QByteArray> l = linesOf(WriteSaleBillSF6, d);
    EXPECT_EQ(l[find(l, "ITEM 1 ")], "  1  ITEM 1" + QByteArray(20, ' ') +
                                         "   0.00    1.500   0    10.00  0.00       10.00");
    EXPECT_TRUE(l[find(l, "Party ")].endsWith(SO + SI + "S12345678" + DC2));  // page 1: the first 9
    EXPECT_EQ(countOf(l, SO + SI + "S123456789" + DC2), 1);  // continuation: all 10
    EXPECT_GE(find(l, "  " + words(1255.5) + QByteArray(46, ' ')), 0);
    d.drcr = 300;
    // The 28 blanks and the 18 characters of "DrCr Amt :  300.00" fill the same 46 places that
    // stay blank when the amount is zero.
    EXPECT_GE(
        find(linesOf(WriteSaleBillSF6, d), "Only" + QByteArray(28, ' ') + "DrCr Amt :  300.00"), 0);
}

TEST(SaleBillTexts, WideLayoutsOfAMissingBillWriteTheirAlwaysLines) {
    SaleBillText missing = FixtureSaleBill();
    missing.found = false;
    const QList<QByteArray> sf6 = linesOf(WriteSaleBillSF6, missing);
    // Fatal on a wrong count, because the checks below index into the list.
    ASSERT_EQ(sf6.size(), 7);
    EXPECT_TRUE(sf6[4].startsWith("Subject to Pune jurisdiction."));
    EXPECT_TRUE(sf6[4].contains("E. & O.E."));
    EXPECT_TRUE(sf6[6].isEmpty());
    EXPECT_EQ(linesOf(WriteSaleBillSF8, missing).size(), 3);
    EXPECT_EQ(linesOf(WriteSaleBillSF9, missing).size(), 5);
    EXPECT_EQ(linesOf(WriteSaleBillSF3, missing).size(), 7);
    EXPECT_EQ(linesOf(WriteSaleBillSF4, missing).size(), 6);
    // No ESC reaches the printer before the address.
    EXPECT_FALSE(RenderBill(WriteSaleBillSF3, FixtureSaleBill()).contains('\x1b'));
}
