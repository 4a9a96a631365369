/*
 * Saves a note, stages it for printing, then checks the staged rows and the text of the page made
 * from them. The company's MComp row, the party's Head row and the note's own boxes end up in one
 * LOCALSALE row and one LOCALSLD row, which PrepareReport reads through the kind's template.
 * Staging comes after the commit and needs gTempConn open; when it fails, the note stays saved.
 */
#include "note_fixture.h"
#include "printing/report_template.h"
#include "schema/staging_file.h"

using namespace acc;

namespace {

struct NoteStaging : NoteFixture {
    void SetUp() override {
        NoteFixture::SetUp();
        // Phone2 is NULL so that the joined PHONE1 is seen to keep an empty place between its
        // commas.
        gMainConn.exec(QStringLiteral(
            "UPDATE MComp SET Add2 = 'RING ROAD', State = 'GUJARAT', Phone1 = '0261-22', "
            "Phone2 = NULL, Fax = 'F1', MOBILE = '98250', EMAIL = 'a@b.in', DlNo = 'DL-9'"));
        // Customer and supplier get the same address, so a blank SADD1 for SUP1 means staging left
        // it out, not that there was none.
        exec(
            "UPDATE Head SET Add1 = 'SHOP 4', Add2 = 'STATION ROAD', ADD3 = 'SURAT' WHERE "
            "Acno IN ('CUS1', 'SUP1')");
        OpenTempConnection();
    }
    static QList<StagingRow> rows(const char* table) {
        return ReadStagingRows(gTempConn, QString::fromLatin1(table), {});
    }
    // Saved and staged as the screen does after the commit.
    static QString saveAndStage(const NoteKind& k, NoteEntry e) {
        // The number handed to StageNote is the one the save returned, not the one proposed in e.
        const QString no = save(k, e);
        StageNote(k, e, no);
        return no;
    }
};

}  // namespace

TEST_F(NoteStaging, CreditNoteHeaderAndClosingRow) {
    const QString no = saveAndStage(
        kCreditNote, note(kCreditNote, "SUP1", 1250.50, "RATE DIFF", "Rate difference on P1"));
    const QList<StagingRow> sale = rows("LOCALSALE");
    ASSERT_EQ(sale.size(), 1);
    const StagingRow& h = sale[0];
    // Values are compared exactly, so the double blanks and the trailing blank of INWORD count.
    // The amount is staged twice, in SAMT and DISCOUNT.
    const QList<std::pair<const char*, const char*>> expected{
        {"COMPANY", "ANAND STORES"},
        {"ADD2", "RING ROAD"},
        {"CITY", "GUJARAT"},
        {"PHONE1", "0261-22,,F1,98250,a@b.in"},
        {"DLNO", "DL-9"},
        {"BILLNO", "CC000001"},
        {"VDATE", "20/04/2024"},
        {"ACNAME", "SUPPLIER A"},
        {"SAMT", "1250.50"},
        {"DISCOUNT", "1250.50"},
        {"TAXAMT", ""},
        {"INWORD", "One  Thousand Two  Hundred Fifty Rupees and Fifty Paise "},
        {"SADD1", ""},
        {"MCOMPANY", "For ANAND STORES"},
        {"QTERM1", "DISC"},
        {"QTERM2", "DISCOUNT ALLOWED"},
        {"EXTRA2", "RATE DIFF"},
        {"EXTRA4", "Rate difference on P1"},
        {"EXTRA3", ""},
    };
    for (const auto& [column, value] : expected)
        EXPECT_EQ(h.value(QString::fromLatin1(column)), QString::fromUtf8(value)) << column;
    const QList<StagingRow> sld = rows("LOCALSLD");
    ASSERT_EQ(sld.size(), 1);
    EXPECT_EQ(sld[0].value("BILLNO"), no);

    // The template shows the note.
    const PreparedReport r =
        PrepareReport(LoadTemplate(QString::fromLatin1(kCreditNote.templateName)), gTempConn,
                      QStringLiteral("Select * from LocalSale Order by PageNo"),
                      {{QStringLiteral("$TITLE"), QStringLiteral("Debit Note")}});
    ASSERT_EQ(r.pages.size(), 1);
    const QString page = PageText(r.pages[0]);
    for (const char* shown : {"CC000001", "SUPPLIER A", "1250.50",
                              "One  Thousand Two  Hundred Fifty Rupees and Fifty Paise",
                              "CREDIT NOTE", "DISCOUNT ALLOWED", "For ANAND STORES"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(shown))) << shown << "\n" << page.toStdString();
}

TEST_F(NoteStaging, OnlyTheLastNoteAndTheCustomersAddressOnADebitNote) {
    // This note has to vanish from the staging when the next one is staged. It also shows that
    // each kind numbers its own notes: the debit note still starts at RD000001.
    saveAndStage(kCreditNote, note(kCreditNote, "SUP1", 10));
    const QString no = saveAndStage(kDebitNote, note(kDebitNote, "CUS1", 800));
    const QList<StagingRow> sale = rows("LOCALSALE");
    ASSERT_EQ(sale.size(), 1);
    EXPECT_EQ(sale[0].value("BILLNO"), "RD000001");
    // Without paise the words carry neither "Rupees" nor "Paise", unlike the 1250.50 above.
    EXPECT_EQ(sale[0].value("INWORD"), "Eight  Hundred ");
    for (const auto& [column, value] :
         {std::pair{"SADD1", "SHOP 4"}, {"SADD2", "STATION ROAD"}, {"SADD3", "SURAT"}})
        EXPECT_EQ(sale[0].value(column), value) << column;
    ASSERT_EQ(rows("LOCALSLD").size(), 1);
    EXPECT_EQ(rows("LOCALSLD")[0].value("BILLNO"), no);
    const PreparedReport r =
        PrepareReport(LoadTemplate(QString::fromLatin1(kDebitNote.templateName)), gTempConn,
                      QStringLiteral("Select * from LocalSale Order by PageNo"));
    // value(0) yields an empty page when there is none, so the checks below fail with a message
    // instead of reading out of range.
    const QString page = PageText(r.pages.value(0));
    for (const char* shown : {"RD000001", "CUSTOMER B", "800.00", "SURAT", "DEBIT NOTE"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(shown))) << shown;
    // A supplier's address is not staged.
    saveAndStage(kDebitNote, note(kDebitNote, "SUP1", 5));
    EXPECT_EQ(rows("LOCALSALE").value(0).value("SADD1"), "");
}

TEST_F(NoteStaging, NoCompanyRowStagesOnlyTheClosingRowAndAFailureIsTold) {
    // The LOCALSALE row depends on a company row, while the LOCALSLD row is written without one.
    gMainConn.exec(QStringLiteral("DELETE FROM MComp"));
    const QString no = saveAndStage(kCreditNote, note(kCreditNote, "SUP1", 10));
    EXPECT_EQ(rows("LOCALSALE").size(), 0);
    ASSERT_EQ(rows("LOCALSLD").size(), 1);
    EXPECT_EQ(rows("LOCALSLD")[0].value("BILLNO"), no);
    // A staging file that cannot take the rows: the failure reaches the caller,
    // the note stays saved.
    gTempConn.execDdl(QStringLiteral("DROP TABLE LOCALSLD"));
    const NoteEntry e = note(kCreditNote, "SUP1", 20);
    const QString second = save(kCreditNote, e);
    EXPECT_THROW(StageNote(kCreditNote, e, second), AppError);
    // Both ledger postings of the second note are still there, since it was committed before the
    // staging failed.
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl WHERE Billno = ?", {second}), 2);
}
