// The text documents' writers on fixture records: golden files byte for
// byte, and the edge cases of each layout. No database.
#include "printing/text_documents.h"

#include <gtest/gtest.h>

#include <tuple>

#include "common/amount_words.h"
#include "text_doc_support.h"

namespace {

// Passes hand-built records to the text writers and checks the bytes they print, with no storage
// involved. The small helpers run one writer each inside RenderTextDocument and return its output.
// The golden tests compare whole documents; the others copy a fixture, change a few fields and
// look at single lines by content or index. The stored-document tests compare against the same
// golden files, so a layout change here affects them as well.
QByteArray returnNote(const SaleReturnNote& d) {
    return RenderTextDocument([&] { WriteSaleReturnNote(d); });
}
// One proforma record feeds three layouts. The default is the bill, so the estimate layouts have
// to be asked for by name.
QByteArray proforma(const ProformaText& d, ProformaLayout layout = ProformaLayout::Bill) {
    return RenderTextDocument([&] { WriteProformaText(d, layout); });
}
QByteArray voucher(const VoucherSlip& d) {
    return RenderTextDocument([&] { WriteVoucherSlip(d); });
}
QByteArray billWise(const BillWiseLists& d) {
    return RenderTextDocument([&] { WriteBillWiseLists(d); });
}

// Index of the first line equal to `line`, -1 when none.
qsizetype indexOf(const QList<QByteArray>& lines, const QByteArray& line) {
    return lines.indexOf(line);
}

// Matches on the beginning of a line, which lets a test show that a kind of line is absent
// whatever amount it would have carried.
qsizetype countStartingWith(const QList<QByteArray>& lines, const QByteArray& start) {
    qsizetype n = 0;
    for (const QByteArray& l : lines) n += l.startsWith(start) ? 1 : 0;
    return n;
}

// The amount words come as a QString while printed lines are bytes, so they are converted before
// being compared.
QByteArray latin(const QString& s) { return s.toLatin1(); }

}  // namespace

// --- Golden files ----------------------------------------------------------

TEST(TextDocumentsGolden, EachLayoutOnItsFixtureDocument) {
    ExpectGolden(returnNote(FixtureReturnNote()), "sale_return_note.txt");
    ExpectGolden(proforma(FixtureProforma()), "proforma_bill.txt");
    // The same record as the bill above, so differences between these golden files come from the
    // layout alone.
    ExpectGolden(proforma(FixtureProforma(), ProformaLayout::Estimate), "proforma_estimate.txt");
    ExpectGolden(proforma(FixtureProforma(), ProformaLayout::SaleEstimate), "sale_estimate.txt");
    ExpectGolden(voucher(FixtureVoucher()), "voucher_slip.txt");
    ExpectGolden(billWise(FixtureBillWise()), "bill_wise_lists.txt");
    const OrderSlip slip = FixtureOrderSlip();
    ExpectGolden(RenderTextDocument([&] { WriteOrderSlip(slip); }), "order_slip.txt");
    const OrderList list = FixtureOrderList();
    ExpectGolden(RenderTextDocument([&] { WriteOrderList(list); }), "order_list.txt");
    OrderList grouped = list;  // in the group order: D1, K1 (two lines), K2
    ExpectGolden(RenderTextDocument([&] { WriteOrderListByGroup(grouped); }),
                 "order_list_by_group.txt");
}

TEST(TextDocumentsGolden, EdgeDocuments) {
    // A return without lines, an empty message and heading, BAMT 149.5, no
    // discount, no paid amount, no batch found.
    SaleReturnNote r = FixtureReturnNote();
    // The MRP sum is a field of its own that the writer doesn't derive from the lines, so it has
    // to be reset along with them.
    r.lines.clear();
    r.mrpSum = 0;
    r.billMessage.clear();
    r.heading.clear();
    // Gross and return amount are equal because the discount is set to zero. The stored-document
    // test saves the same 149.5 for the return it compares with this golden file.
    r.samt = r.bamt = 149.5;
    r.discount = 0;
    r.totalRec.clear();
    ExpectGolden(returnNote(r), "sale_return_note_empty.txt");

    ProformaText p = FixtureProforma();
    // The header and its amounts stay as they were; the lines alone are removed.
    p.lines.clear();
    ExpectGolden(proforma(p), "proforma_bill_empty.txt");

    VoucherSlip v = FixtureVoucher();
    v.rows.clear();
    v.narration.clear();
    ExpectGolden(voucher(v), "voucher_slip_empty.txt");

    BillWiseLists b = FixtureBillWise();
    b.sales.clear();
    b.purchases.clear();
    // A negative margin is part of this golden file's input. The stored-document test sets its
    // global margin to -3 before comparing with the same file.
    b.leftMargin = -3;
    ExpectGolden(billWise(b), "bill_wise_lists_empty.txt");
}

// --- Sale return note ------------------------------------------------------

TEST(SaleReturnNoteText, LinesTotalsAndOptionalBlocks) {
    const SaleReturnNote d = FixtureReturnNote();
    const QList<QByteArray> lines = DocLines(returnNote(d));
    // Three lines under the column heading and again under the note title.
    const QByteArray first =
        "\x0f"
        "COTTON SHIRT BLUE     1  250.00   250.00\x12";
    // Once in the bill part and once more in the replacement note below it.
    EXPECT_EQ(lines.count(first), 2);
    const qsizetype note = indexOf(lines, "\x0fReturn/Replacement Note  \x12");
    // Fatal on purpose: the checks below use offsets from this index, and -1 would point them at
    // unrelated lines.
    ASSERT_GT(note, 0);
    // Offsets 2 to 4 after the title hold the three item lines, and offset 6 holds the totals line
    // that counts them.
    EXPECT_EQ(lines.value(note + 2), first);
    EXPECT_TRUE(
        lines.value(note + 4).startsWith("\x0f"
                                         "SOCKS"));
    EXPECT_TRUE(lines.value(note + 6).startsWith("\x0fItems 3"));
    // Line 22 (discount) is there for 20 and gone for 0.
    EXPECT_EQ(lines.value(note + 7), "\x0f" + QByteArray(17, ' ') + "Discount :        20.00\x12");
    // With no discount the line is left out and not printed blank. The return amount moves up to
    // offset 7 and the document is one line shorter.
    SaleReturnNote noDisc = d;
    noDisc.discount = 0;
    const QList<QByteArray> nd = DocLines(returnNote(noDisc));
    EXPECT_EQ(countStartingWith(nd, "\x0f" + QByteArray(17, ' ') + "Discount"), 0);
    EXPECT_TRUE(nd.value(note + 7).startsWith("\x0f" + QByteArray(16, ' ') + "Return Amt:"));
    EXPECT_EQ(nd.size(), lines.size() - 1);
}

// The return amount as stored, to the paisa, and its words saying the same.
TEST(SaleReturnNoteText, ReturnAmountIsTheStoredFigure) {
    // Covers amounts with paise and a whole amount, whose words mention neither rupees nor paise.
    // A double can't hold 348.13 exactly, so cutting instead of rounding could turn 13 paise into
    // 12.
    for (const auto& [bamt, shown, words] :
         {std::tuple{151.94, "151.94", "One  Hundred Fifty One Rupees and Ninty Four Paise "},
          std::tuple{150.0, "150.00", "One  Hundred Fifty "},
          std::tuple{348.13, "348.13", "Three  Hundred Fourty Eight Rupees and Thirteen Paise "}}) {
        // Just the return amount changes while gross and discount keep the fixture's values, so a
        // figure worked out from those two couldn't match all three cases.
        SaleReturnNote d = FixtureReturnNote();
        d.bamt = bamt;
        const QList<QByteArray> lines = DocLines(returnNote(d));
        EXPECT_EQ(lines.count("\x0f" + QByteArray(16, ' ') + "Return Amt:       " + shown + "\x12"),
                  1)
            << bamt;
        // The words already end in a blank, so "Only" is joined on directly.
        EXPECT_EQ(lines.count("\x0f" + QByteArray(words) + "Only\x12"), 1) << bamt;
    }
}

TEST(SaleReturnNoteText, SavingsOnlyAboveTheReturnAmountAndPaidLinesOnlyWhenPaid) {
    SaleReturnNote d = FixtureReturnNote();
    // Two pieces at 90 make 180. Counted once for the line, the MRP of 100 is below that and no
    // saving is printed; counted per piece it would be 200 and show a saving of 20.
    d.lines = {DocLine("SHIRT", 2, 90, 180, "B1")};
    d.mrpSum = 100;  // one MRP per line, not per piece
    d.bamt = 180;
    d.samt = 180;
    d.discount = 0;
    EXPECT_FALSE(returnNote(d).contains("Saved Rs"));
    // Now above the return amount: 250.30 less 180.00 gives the 70.30 printed.
    d.mrpSum = 250.3;
    const QList<QByteArray> saved = DocLines(returnNote(d));
    EXPECT_EQ(saved.count("   \x0f** Saved Rs 70.30 /- On M.R.P. **   \x12"), 1);
    EXPECT_EQ(saved.count("               \x0f* * * * *               \x12"), 4);

    // A null string, an empty string and "0" all count as nothing paid, so the whole paid block is
    // left out.
    for (const QString& paid : {QString(), QStringLiteral(""), QStringLiteral("0")}) {
        d.totalRec = paid;
        EXPECT_EQ(countStartingWith(DocLines(returnNote(d)), "\x0f Total Rs. Paid"), 0);
    }
    d.totalRec = QStringLiteral("200");
    const QList<QByteArray> paidLines = DocLines(returnNote(d));
    // The three lines of this block are expected without a closing 0x12, unlike the other
    // condensed lines. The change is 200.00 paid less 180.00 due, which gives 20.00.
    const qsizetype at = paidLines.indexOf("\x0f Total Rs. Paid by Customer.:    200.00");
    ASSERT_GT(at, 0);
    EXPECT_EQ(paidLines.value(at + 1), "\x0f Total Bill Amt             :    180.00");
    EXPECT_EQ(paidLines.value(at + 2), "\x0f Total Return Rs To Customer:     20.00");
}

TEST(SaleReturnNoteText, EmptyMessageBetweenTheStarLines) {
    SaleReturnNote d = FixtureReturnNote();
    d.billMessage.clear();
    const QList<QByteArray> lines = DocLines(returnNote(d));
    const QByteArray star = "               \x0f* * * * *               \x12";
    // An empty message still prints its line, filled with 40 blanks. A long message is cut to 39
    // characters, so the two cases differ in width.
    const qsizetype at = lines.indexOf(QByteArray(40, ' ') + "\x0f\x12");
    ASSERT_GT(at, 0);
    EXPECT_EQ(lines.value(at - 1), star);
    EXPECT_EQ(lines.value(at + 1), star);
    // A long message keeps its first 39 characters.
    d.billMessage = QString(50, u'x');
    EXPECT_EQ(DocLines(returnNote(d)).count(QByteArray(39, 'x') + "\x0f\x12"), 1);
}

TEST(SaleReturnNoteText, WithoutLinesPrintsTheHeadingBlockAndATotalOfNothing) {
    SaleReturnNote d = FixtureReturnNote();
    d.lines.clear();
    const QList<QByteArray> lines = DocLines(returnNote(d));
    EXPECT_EQ(lines.indexOf("\x0fReturn/Replacement Note  \x12"), -1);
    // Lines 15 to 17 (rule, column heading, rule), then the rule of line 20.
    EXPECT_EQ(lines.value(15), "\x0fItem" + QByteArray(15, ' ') + "Qnty    Rate   Amount\x12");
    EXPECT_EQ(lines.value(16), CondensedRule(40).toLatin1());
    EXPECT_EQ(lines.value(17), CondensedRule(40).toLatin1());
    EXPECT_TRUE(lines.value(18).startsWith("\x0fItems 0         Total    :"));
}

// --- Proforma bill and estimates ---------------------------------------------

TEST(ProformaText, FillerLinesUpToSeventeen) {
    // Lines after the last item line up to the words line.
    auto fillerAfterItems = [](const ProformaText& d) {
        const QList<QByteArray> lines = DocLines(proforma(d));
        const qsizetype heading = lines.indexOf(
            "\x0fItem                            Qnty         Rate          Amount\x12");
        // Skips the column heading, the line after it and the item lines, and so lands on the
        // first filler line.
        qsizetype i = heading + 2 + d.lines.size();
        // value() returns an empty array beyond the end, which would look like one more blank
        // line; the size check in the loop is what ends the count there.
        qsizetype blanks = 0;
        while (lines.value(i).isEmpty() && i < lines.size()) ++blanks, ++i;
        return blanks;
    };
    ProformaText d = FixtureProforma();
    // The fixture has five lines, and 17 less 5 leaves 12 blanks. The record then grows to 17 and
    // 20 lines, where the filler must stay at 0 and not go negative.
    EXPECT_EQ(fillerAfterItems(d), 12);
    while (d.lines.size() < 17) d.lines << DocLine("PEN", 1, 10, 10);
    EXPECT_EQ(fillerAfterItems(d), 0);
    while (d.lines.size() < 20) d.lines << DocLine("PEN", 1, 10, 10);
    EXPECT_EQ(fillerAfterItems(d), 0);
    d.lines.clear();
    EXPECT_EQ(fillerAfterItems(d), 17);
}

TEST(ProformaText, CutsAndNumberFormats) {
    const QList<QByteArray> lines = DocLines(proforma(FixtureProforma()));
    // Last 24 of the customer, first 22 of the item, 1500 as "1,500".
    EXPECT_EQ(lines.count("Customer    AXMI ENTERPRISES PVT LTD " + QByteArray(16, ' ')), 1);
    // The customer's name keeps its end but the item name keeps its beginning. The amount is 1,500
    // times 8.50, or 12,750.00, with separators in both quantity and amount.
    EXPECT_EQ(
        lines.count("\x0fSTEEL BOTTLE 1 LITRE W         1,500         8.50       12,750.00\x12"),
        1);
    EXPECT_EQ(lines.count("\x0f" + QByteArray(37, ' ') + "Bill Amount:      13,190.50\x12"), 1);
    EXPECT_EQ(lines.count(latin("\x0f" + AmountInWordsToPaisa(13190.5) + "Only\x12")), 1);

    // A message longer than its field of 50 is printed whole.
    ProformaText d = FixtureProforma();
    // Unlike the sale return note, which cuts its message at 39 characters, this layout lets a
    // long one run past its field.
    d.billMessage = QString(60, u'm');
    EXPECT_EQ(DocLines(proforma(d)).count("\x0f" + QByteArray(60, 'm') + "\x12"), 1);
}

TEST(ProformaText, EstimateTitleAndSubTotal) {
    const QList<QByteArray> est = DocLines(proforma(FixtureProforma(), ProformaLayout::Estimate));
    EXPECT_EQ(est.value(1),
              "\x0e"
              "ESTIMATE\x12" +
                  QByteArray(20, ' '));
    EXPECT_TRUE(est.value(2).startsWith("\x0fPerforma    M00007"));
    // Under the same label the bill prints 13,190.50 and the estimate 13,740.00, so the two
    // layouts take their amount from different fields of the record.
    EXPECT_EQ(est.count("\x0f" + QByteArray(37, ' ') + "Bill Amount:      13,740.00\x12"), 1);
    EXPECT_EQ(est.count(latin("\x0f" + AmountInWords(13740) + "Only\x12")), 1);
    EXPECT_EQ(countStartingWith(est, "\x0fVatNo."), 0);
    const QList<QByteArray> bill = DocLines(proforma(FixtureProforma()));
    EXPECT_EQ(est.size(), bill.size() - 4);  // one title line for the five heading lines

    const QList<QByteArray> sale =
        DocLines(proforma(FixtureProforma(), ProformaLayout::SaleEstimate));
    EXPECT_EQ(countStartingWith(sale, "\x0fPerforma"), 0);
    // The sale estimate has no "Performa" line. That makes it one line shorter than the estimate
    // and moves the customer up to index 2.
    EXPECT_EQ(sale.size(), est.size() - 1);
    EXPECT_TRUE(sale.value(2).startsWith("Customer"));
}

// --- Voucher slip ----------------------------------------------------------

TEST(VoucherSlipText, RowsFillerNarrationAndSignatures) {
    const QList<QByteArray> lines = DocLines(voucher(FixtureVoucher()));
    const QByteArray rule(78, '-');
    // Voucher rows begin at index 8. The unused side of a row prints as 0.00 and isn't left blank.
    EXPECT_EQ(lines.value(8),
              "1     CASH IN HAND" + QByteArray(29, ' ') + "           0.00        1500.50");
    EXPECT_EQ(lines.value(9), "2     RAJESH KUMAR AND SONS WHOLESALE TEXTILE  " +
                                  QByteArray(8, ' ') + "1500.50           0.00");
    // Rows and filler share 14 lines: two rows at 8 and 9, then twelve blanks at 10 to 21, which
    // keeps the rule at index 22.
    for (int i = 10; i < 22; ++i) EXPECT_TRUE(lines.value(i).isEmpty()) << i;
    EXPECT_EQ(lines.value(22), rule);
    EXPECT_EQ(lines.value(23), "Narration : Paid against bill P0000045" + QByteArray(23, ' '));

    VoucherSlip empty = FixtureVoucher();
    empty.rows.clear();
    empty.narration.clear();
    const QList<QByteArray> e = DocLines(voucher(empty));
    for (int i = 8; i < 22; ++i) EXPECT_TRUE(e.value(i).isEmpty()) << i;
    // The narration field is 49 wide, empty or not: the fixture's 26 characters above are followed
    // by 23 blanks.
    EXPECT_EQ(e.value(23), "Narration : " + QByteArray(49, ' '));
    EXPECT_EQ(e.value(25), "Receiver's Sing" + QByteArray(25 + 19, ' ') + "Authorised Signtory" +
                               QByteArray(10, ' '));
    EXPECT_EQ(e.size(), 27);  // one closing blank line, no form feed

    // With more rows than the 14 lines hold, none are dropped. Sixteen rows push the rule down to
    // index 24.
    VoucherSlip many = FixtureVoucher();
    while (many.rows.size() < 16) many.rows << VoucherSlipRow{QStringLiteral("X"), 1, 0};
    const QList<QByteArray> m = DocLines(voucher(many));
    EXPECT_EQ(m.value(8 + 16), rule);  // no filler after 16 rows
}

// --- Bill-wise lists -------------------------------------------------------

TEST(BillWiseListsText, CardShowsPlainAndTotalsTwoDecimals) {
    const QList<QByteArray> lines = DocLines(billWise(FixtureBillWise()));
    const QByteArray m(2, ' ');
    // The card amount prints as stored, 250.5, and zero voucher and credit amounts as a bare 0,
    // while the cash column has two decimals.
    EXPECT_EQ(lines.value(8), m + "S0000101       05/12/2026  RK      " + "     1200.00" +
                                  "      949.50" + "       250.5" + "           0" +
                                  "           0" + "   " + "ANITA DESAI              " +
                                  "9822000001     ");
    // Here each column has two decimals, the card's too. The four payment columns add up to the
    // bill total: 949.50 + 250.50 + 60.75 + 500.00 = 1760.75.
    EXPECT_EQ(lines.value(11), m + QByteArray(15, ' ') + "Total:      " + QByteArray(8, ' ') +
                                   "     1760.75" + "      949.50" + "      250.50" +
                                   "       60.75" + "      500.00");
    EXPECT_EQ(lines.value(2),
              QByteArray(27, ' ') + "Date:05/12/2026 18:45:00" + QByteArray(27, ' '));
}

TEST(BillWiseListsText, NegativeMarginCountsAsNone) {
    BillWiseLists d = FixtureBillWise();
    d.leftMargin = -5;
    const QList<QByteArray> lines = DocLines(billWise(d));
    // The rule and the first sale both start in the first column, so the -5 neither shifts nor
    // shortens a line.
    EXPECT_EQ(lines.value(5), QByteArray(139, '='));
    EXPECT_TRUE(lines.value(8).startsWith("S0000101"));
}
