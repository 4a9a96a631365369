/*
 * Checks the building blocks of the text documents: padded fields, centred lines, amounts in
 * words, company headings and the filler below the items. Most checks render a fragment in memory
 * and compare its exact bytes, printer control codes included. The last test writes whole
 * documents to DEV.txt in a temporary folder and shows that a new document replaces the old one
 * only when its writer finishes.
 */
#include "printing/text_document_frame.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "common/amount_words.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "printing/report_stream.h"
#include "text_doc_support.h"

namespace {

QByteArray B(const char* s) { return QByteArray(s); }

QByteArray render(const std::function<void()>& write) { return RenderTextDocument(write); }

}  // namespace

TEST(TextDocumentFrame, FieldsNeverCutAndBlankRunsAreExact) {
    EXPECT_EQ(LeftIn("ab", 5), "ab   ");
    EXPECT_EQ(RightIn("ab", 5), "   ab");
    EXPECT_EQ(LeftIn("", 3), "   ");  // a Null column: an empty field of its full width
    EXPECT_EQ(LeftIn("abcdefg", 5), "abcdefg");
    EXPECT_EQ(RightIn("abcdefg", 5), "abcdefg");
    // FirstOf and LastOf do cut, unlike the two padding functions above, and give a shorter text
    // back whole.
    EXPECT_EQ(FirstOf("abcdefg", 3), "abc");
    EXPECT_EQ(LastOf("abcdefg", 3), "efg");
    EXPECT_EQ(LastOf("ab", 10), "ab");
    EXPECT_EQ(Blanks(3), "   ");
    EXPECT_EQ(Blanks(0), "");
    // A negative count gives no blanks, so a caller may subtract lengths without checking the
    // sign.
    EXPECT_EQ(Blanks(-2), "");
    EXPECT_EQ(CondensedRule(4), "\x0f----\x12");

    // A field longer than its width pushes the rest of the line right.
    EXPECT_EQ(LeftIn("Bill No.", 10) + LeftIn("LONGNUMBER123", 11) + "Date:",
              "Bill No.  LONGNUMBER123Date:");

    // A NULL date prints as nothing; a real date and an ISO date text give the same day/month/year
    // form.
    EXPECT_EQ(DocumentDate(QVariant()), "");
    EXPECT_EQ(DocumentDate(QVariant(QDate(2026, 12, 5))), "05/12/2026");
    EXPECT_EQ(DocumentDate(QVariant(QStringLiteral("2026-12-05"))), "05/12/2026");
}

TEST(TextDocumentFrame, CentredTextCountsEveryCharacter) {
    // 10 - 3 = 7 is odd: 3 blanks go on each side and the seventh is dropped, so the line is 9
    // wide and not 10.
    EXPECT_EQ(render([] { WriteCentredLine("abc", 10); }), B("   abc   \r\n"));
    // Text wider than the line gets no blanks and is not cut.
    EXPECT_EQ(render([] { WriteCentredLine("abcdefghijkl", 10); }), B("abcdefghijkl\r\n"));
    // SO takes a column: 10 - 4 = 6, three blanks each side.
    EXPECT_EQ(render([] { WriteCentredLine(kSO + "abc", 10); }), B("   \x0e"
                                                                   "abc   \r\n"));
    // The empty text is centred to 20 + 20 blanks; the codes passed as the third argument follow
    // them and take no part in the count.
    EXPECT_EQ(render([] { WriteCentredLine("", 40, kSI + kDC2); }),
              QByteArray(40, ' ') + "\x0f\x12\r\n");
}

TEST(TextDocumentFrame, AmountInWordsSaysThePaiseTheFigureShows) {
    EXPECT_EQ(AmountInWordsLine(0),
              "\x0f"
              "Only\x12");
    // 0.4 is told as 40 paise, two digits as in a printed 0.40. Without whole rupees the word
    // Rupees is left out, as it is for a whole amount such as 150.
    EXPECT_EQ(AmountInWordsLine(0.4), kSI + "Fourty Paise Only" + kDC2);
    EXPECT_EQ(AmountInWordsLine(150), kSI + "One  Hundred Fifty Only" + kDC2);
    EXPECT_EQ(AmountInWordsLine(149.5),
              kSI + "One  Hundred Fourty Nine Rupees and Fifty Paise Only" + kDC2);
}

TEST(TextDocumentFrame, HeadingBlocks) {
    CompanyLines c = FixtureCompany();
    const QByteArray reg = render([&] { WriteRegisterHeading(c); });
    // Some literals are split after the control code because a hex escape takes all hex digits
    // that follow: "\x0f" directly before "12" or "C" would be read as one longer escape. The null
    // CST number still fills its field of 25 blanks. The address lines are padded to 76 columns,
    // the name line to 38, half of that.
    EXPECT_EQ(
        DocLines(reg),
        (QList<QByteArray>{
            "\x0fVatNo. 27AAACS1234F1Z5          " + QByteArray(17, ' ') + "Tel. 020-2555111\x12",
            "\x0f"
            "CstNo. " +
                QByteArray(25, ' ') + QByteArray(18, ' ') + "     9822012345\x12",
            "\x0eSHREE GANESH TRADERS\x12" + QByteArray(18, ' '),
            "\x0f"
            "12 M.G. ROAD, NEAR CENTRAL BUS STAND, CAMP\x12" +
                QByteArray(34, ' '),
            "\x0fPUNE 411001\x12" + QByteArray(65, ' ')}));

    const QByteArray narrow = render([&] { WriteNarrowRegisterHeading(c, "Services Card"); });
    EXPECT_EQ(DocLines(narrow),
              (QList<QByteArray>{"\x0f 27AAACS1234F1Z5" + QByteArray(9, ' ') + " Tel.020-2555111",
                                 "\x0f " + QByteArray(24, ' ') + "     9822012345\x12",
                                 QByteArray(7, ' ') + "\x0fServices Card\x12" + QByteArray(7, ' '),
                                 "\x0e\x0fSHREE GANESH TRADERS\x12" + QByteArray(17, ' ')}));

    // Control codes count as columns here: the name has 20 characters and 3 codes, 40 - 23 = 17,
    // so 8 blanks stand on each side. The address is cut to 35 characters, which with its codes
    // leaves one blank on each side.
    const QByteArray centred = render([&] { WriteCompanyLines(c, true); });
    EXPECT_EQ(DocLines(centred),
              (QList<QByteArray>{"        \x0e\x0fSHREE GANESH TRADERS\x12        ",
                                 " \x0e\x0f"
                                 "12 M.G. ROAD, NEAR CENTRAL BUS STAN\x12 ",
                                 "             \x0e\x0fPUNE 411001\x12             ",
                                 "    \x0e\x0fPhone: 020-2555111,9822012345    "}));
    const QByteArray left = render([&] { WriteCompanyLines(c, false); });
    EXPECT_EQ(DocLines(left).value(2), "\x0e\x0fPUNE 411001\x12" + QByteArray(26, ' '));

    // A long company name is written whole; empty phones leave "Phone: ,".
    c.name = QStringLiteral("  THE VERY LONG NAME OF A SHOP THAT NEEDS MORE THAN FORTY COLUMNS ");
    c.phone1.clear();
    c.phone2.clear();
    const QList<QByteArray> lines = DocLines(render([&] { WriteCompanyLines(c, true); }));
    // The blanks around the name are trimmed, but the name is not cut as the address is.
    EXPECT_EQ(lines.value(0),
              "\x0e\x0fTHE VERY LONG NAME OF A SHOP THAT NEEDS MORE THAN FORTY COLUMNS\x12");
    EXPECT_EQ(lines.value(3), "               \x0e\x0fPhone: ,               ");
}

TEST(TextDocumentFrame, ItemAreaFillerNeverGoesNegative) {
    // The filler brings 5 written lines up to 17 with 17 - 5 = 12 blank ones. At 17 lines or more
    // it writes nothing.
    EXPECT_EQ(render([] { WriteItemAreaFiller(5, 17); }), QByteArray("\r\n").repeated(12));
    EXPECT_EQ(render([] { WriteItemAreaFiller(17, 17); }), QByteArray());
    EXPECT_EQ(render([] { WriteItemAreaFiller(20, 17); }), QByteArray());
}

namespace {

// Points the application folder at a temporary one for the time of a test, so DEV.txt is made
// there. The old folder is restored afterwards because the global is shared with other tests.
class DevTxtDocuments : public ::testing::Test {
protected:
    void SetUp() override {
        saved = gAppFolder;
        gAppFolder = dir.path();
    }
    void TearDown() override { gAppFolder = saved; }
    QByteArray devTxt() const {
        QFile f(DevTxtPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir;
    QString saved;
};

}  // namespace

TEST_F(DevTxtDocuments, TwoDocumentsInARowLeaveOnlyTheSecondAndAFailedOneLeavesThePrevious) {
    ASSERT_FALSE(QFile::exists(DevTxtPath()));  // a missing DEV.txt is made
    const ProformaText p = FixtureProforma();
    ReplaceDevTxt([&] { WriteProformaText(p, ProformaLayout::Bill); });
    const VoucherSlip v = FixtureVoucher();
    ReplaceDevTxt([&] { WriteVoucherSlip(v); });
    // The expected bytes are rendered in memory by the same writer, so an equal DEV.txt holds
    // nothing of the first document.
    const QByteArray voucher = RenderTextDocument([&] { WriteVoucherSlip(v); });
    EXPECT_EQ(devTxt(), voucher);

    // A writer that fails halfway leaves the last whole document.
    EXPECT_THROW(ReplaceDevTxt([&] {
                     WriteProformaText(p, ProformaLayout::Bill);
                     // Thrown after a complete proforma was written, so text already existed when
                     // the writer failed, and none of it may reach the file.
                     throw AppError(QStringLiteral("The query of the lines failed"));
                 }),
                 AppError);
    EXPECT_EQ(devTxt(), voucher);
    // The shared report stream must be closed after a failure too, or it would still be open when
    // the next document starts.
    EXPECT_FALSE(gReportStream.isOpen());
}
