// The cheque register: serials, the stored texts, the checks, the staged
// print with its four layouts, and workstations adding at once.
#include "accounts/cheque_register.h"

#include <gtest/gtest.h>

#include <functional>

#include "common/amount_words.h"
#include "printing/report_staging.h"
#include "printing/report_template.h"
#include "schema/staging_file.h"
#include "voucher_fixture.h"
#include "workstations.h"

namespace {

// Runs the cheque register's functions against the CHPrint table and checks the rows, refusals and
// pages that come out. A test fills an entry with cheque(), hands it to acc::AddCheque and reads
// the table back by raw SQL or through chequeRow(). The print test goes further: a saved cheque is
// staged in the temp connection's LOCALSALE table, and the layouts are prepared from there. SetUp
// therefore opens that connection after the base fixture, and TearDown closes it.
struct ChequeRegister : VoucherFixture {
    void SetUp() override {
        VoucherFixture::SetUp();
        OpenTempConnection();
    }
    void TearDown() override { gTempConn.close(); }

    // The serial is looked up when the entry is built, and nothing reserves it: two entries built
    // before either is saved carry the same one. The test on a serial saved meanwhile counts on
    // that.
    acc::ChequeEntry cheque(const QString& payee, double amount, bool accountPayee = false) const {
        acc::ChequeEntry e;
        e.serial = acc::NextChequeSerial(gCompanyConn);
        e.bank = QStringLiteral("Canara Bank");
        e.payee = payee;
        e.entryDate = today;
        e.chequeDate = QDate(2024, 4, 5);
        e.amount = amount;
        e.chequeNo = QStringLiteral("000123");
        e.accountPayee = accountPayee;
        return e;
    }
    // Gives the columns as text in SELECT order, so index 1 is the payee. If the serial does not
    // match exactly one row, the list holds just the count, such as "0 rows", and a comparison
    // fails with that in its message.
    static QStringList chequeRow(const QString& serial) {
        const QList<QVariantList> rows = gCompanyConn.rows(
            QStringLiteral(
                "SELECT Vdate, AcName, ChDate, Amount, InWords, CHNO, ACPAYEE FROM CHPrint "
                "WHERE SrNo = ?"),
            {serial});
        if (rows.size() != 1) return {QStringLiteral("%1 rows").arg(rows.size())};
        QStringList out;
        for (const QVariant& v : rows[0]) out << NullText(v);
        return out;
    }
    static QList<StagingRow> stagedCheque() {
        return ReadStagingRows(gTempConn, QStringLiteral("LOCALSALE"), {});
    }
};

TEST_F(ChequeRegister, SerialsRunFromC00001AndADeletedOneIsNotReused) {
    EXPECT_EQ(acc::NextChequeSerial(gCompanyConn), "C00001");
    // cheque() runs after the add before it, so the loop takes C00001 to C00041, with payees P1 to
    // P41 and amounts 1 to 41.
    for (int i = 1; i <= 41; ++i)
        acc::AddCheque(gCompanyConn, cheque(QStringLiteral("P%1").arg(i), i));
    EXPECT_EQ(acc::NextChequeSerial(gCompanyConn), "C00042");
    // The screen keeps showing C00042 after C00041 goes; Add saves it under that.
    acc::DeleteCheque(gCompanyConn, QStringLiteral("C00041"));
    acc::ChequeEntry e = cheque(QStringLiteral("NEXT"), 10);
    // Replaces whatever serial cheque() found after the delete. C00042 is free, so it must be
    // kept, though C00041 below it is now a gap.
    e.serial = QStringLiteral("C00042");
    const acc::AddedCheque added = acc::AddCheque(gCompanyConn, e);
    EXPECT_EQ(added.serial, "C00042");
    EXPECT_FALSE(added.renumbered);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CHPrint"), 41);

    // The list: newest serial first, with the payee, number, date, amount and mark.
    const QList<acc::ChequeRow> list = acc::ListCheques(gCompanyConn);
    ASSERT_EQ(list.size(), 41);
    // The date is the cheque date, 5 April, not the entry date, and a whole amount shows no
    // decimals.
    EXPECT_EQ(list[0].cells(), QStringList({"C00042", "NEXT", "000123", "05/04/2024", "10", ""}));
    EXPECT_EQ(list[1].serial, "C00040");
    EXPECT_EQ(list.last().serial, "C00001");

    // An unknown serial deletes nothing.
    acc::DeleteCheque(gCompanyConn, QStringLiteral("C09999"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM CHPrint"), 41);
}

TEST_F(ChequeRegister, SeriesEndsAtC99999) {
    // Built while the table is still empty: once C99999 is in, cheque() itself would throw from
    // acc::NextChequeSerial.
    acc::ChequeEntry e = cheque(QStringLiteral("ONE MORE"), 10);
    e.serial = QStringLiteral("C99999");
    exec("INSERT INTO CHPrint (SrNo, AcName) VALUES ('C99999', 'LAST')");
    EXPECT_THROW(acc::NextChequeSerial(gCompanyConn), AppError);
    // C99999 is taken and no serial follows it, so the add cannot move on to another number. It
    // has to throw and leave the one row.
    EXPECT_THROW(acc::AddCheque(gCompanyConn, e), AppError);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CHPrint"), 1);
}

TEST_F(ChequeRegister, StoresTheTextsOfTheCheque) {
    struct Case {
        double amount;
        bool accountPayee;
        // Both texts are compared character for character, including the double blanks inside the
        // words and the one at their end. 1500.50 is stored as 1500.5, without the trailing zero.
        const char* stored;
        const char* words;
    };
    const Case cases[] = {
        // The words say the paise of the amount.
        {1500.50, true, "1500.5", "One  Thousand Five  Hundred Rupees and Fifty Paise "},
        {1501.50, false, "1501.5", "One  Thousand Five  Hundred One Rupees and Fifty Paise "},
        {1500, false, "1500", "One  Thousand Five  Hundred "},
        {0.40, false, "0.4", "Fourty Paise "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        acc::ChequeEntry e = cheque(QStringLiteral("  ACME TRADERS "), c.amount, c.accountPayee);
        const QString serial = acc::AddCheque(gCompanyConn, e).serial;
        EXPECT_EQ(chequeRow(serial),
                  QStringList({"20/04/2024", "ACME TRADERS", "05/04/2024", c.stored, c.words,
                               "000123", c.accountPayee ? "A/C PAYEE" : ""}));
    }
}

TEST_F(ChequeRegister, RefusesEachFaultInOrderAndWritesNothing) {
    struct Case {
        const char* what;
        // Damages an otherwise valid entry, so a case changes just the boxes it is about.
        std::function<void(acc::ChequeEntry&)> spoil;
        const char* text;
        const char* focus;
    };
    // Two cases spoil several boxes and so fix the order: the bank comes first, and the entry date
    // before the cheque date. The others spoil one box each. A missing, zero, negative or 1e15
    // amount gets the same message.
    const Case cases[] = {
        // Every box wrong: the bank is told first.
        {"all",
         [](acc::ChequeEntry& e) {
             e.bank = QStringLiteral("  ");
             e.payee.clear();
             e.entryDate.reset();
             e.chequeDate.reset();
             e.amount = 0;
         },
         "Invalid Bank!!", "txtBank"},
        {"payee", [](acc::ChequeEntry& e) { e.payee = QStringLiteral("   "); }, "Invalid Party !!",
         "txtAccount"},
        {"entry date then cheque date",
         [](acc::ChequeEntry& e) {
             e.entryDate.reset();
             e.chequeDate.reset();
         },
         "Invalid Date !!", "txtVdate"},
        {"cheque date", [](acc::ChequeEntry& e) { e.chequeDate.reset(); }, "Invalid Date !!",
         "txtChdate"},
        {"zero", [](acc::ChequeEntry& e) { e.amount = 0; }, "Invalid Amount !!", "txtAmount"},
        {"negative", [](acc::ChequeEntry& e) { e.amount = -5; }, "Invalid Amount !!", "txtAmount"},
        {"not a number", [](acc::ChequeEntry& e) { e.amount.reset(); }, "Invalid Amount !!",
         "txtAmount"},
        {"beyond a column", [](acc::ChequeEntry& e) { e.amount = 1e15; }, "Invalid Amount !!",
         "txtAmount"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        acc::ChequeEntry e = cheque(QStringLiteral("ACME TRADERS"), 100);
        c.spoil(e);
        // The check is asked on its own first, for the message and the box to focus; AddCheque
        // must then refuse the same entry by throwing.
        const auto no = acc::ChequeRefusal(e);
        ASSERT_TRUE(no);
        EXPECT_EQ(no->text, c.text);
        EXPECT_EQ(no->focus, c.focus);
        EXPECT_EQ(no->title, kAppTitle);
        EXPECT_THROW(acc::AddCheque(gCompanyConn, e), AppError);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM CHPrint"), 0);
}

TEST_F(ChequeRegister, AShownSerialSavedMeanwhileIsNeverOverwritten) {
    // Held unsaved while another cheque is added. As nothing is stored yet, THEIRS is built with
    // C00001 too and takes it.
    acc::ChequeEntry mine = cheque(QStringLiteral("MINE"), 100);
    ASSERT_EQ(mine.serial, "C00001");
    acc::AddCheque(gCompanyConn, cheque(QStringLiteral("THEIRS"), 200));
    const acc::AddedCheque added = acc::AddCheque(gCompanyConn, mine);
    // The later cheque moves to the next serial, and the flag tells the caller that the number
    // differs from the one shown.
    EXPECT_TRUE(added.renumbered);
    EXPECT_EQ(added.serial, "C00002");
    EXPECT_EQ(chequeRow("C00001")[1], "THEIRS");
    EXPECT_EQ(chequeRow("C00002")[1], "MINE");
    // The index refuses a second row of a serial, whatever its letter case.
    EXPECT_ANY_THROW(exec("INSERT INTO CHPrint (SrNo, AcName) VALUES ('c00001', 'SLIP')"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM CHPrint"), 2);
}

TEST_F(ChequeRegister, FormatsChooseTheirLayouts) {
    // The file numbers lag the format by one: format 2 is Cheque1.rpt. Blanks around the format
    // are ignored, and an empty one means the first layout.
    const std::pair<const char*, const char*> cases[] = {{"1", "Cheque.rpt"},
                                                         {" 2 ", "Cheque1.rpt"},
                                                         {"3", "Cheque2.rpt"},
                                                         {"4", "Cheque3.rpt"},
                                                         {"", "Cheque.rpt"}};
    for (const auto& [format, file] : cases)
        EXPECT_EQ(acc::ChequeTemplate(QString::fromLatin1(format)), file) << format;
    for (const char* other : {"5", "0", "A"})
        EXPECT_FALSE(acc::ChequeTemplate(QString::fromLatin1(other))) << other;
}

TEST_F(ChequeRegister, PrintStagesTheChequeAndEveryLayoutPrintsTheCrossing) {
    acc::AddCheque(gCompanyConn, cheque(QStringLiteral("ACME TRADERS"), 1500.5, true));
    acc::AddCheque(gCompanyConn, cheque(QStringLiteral("BEARER"), 20, false));
    ChequePrintData(QStringLiteral("C00001"));
    const QList<StagingRow> rows = stagedCheque();
    // One cheque is staged as two identical rows, yet the layouts below must still make a single
    // page of them.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], rows[1]);
    EXPECT_EQ(rows[0].value("QPARA1"), "ACME TRADERS");
    EXPECT_EQ(rows[0].value("QPARA3"), "***1500.50");
    EXPECT_EQ(rows[0].value("QTERM1"), "One  Thousand Five  Hundred Rupees and Fifty Paise  Only");
    // QTERM2 to QTERM9 hold the cheque date one digit at a time: 05/04/2024 gives 0 5 0 4 2 0 2 4.
    QStringList digits;
    for (int i = 2; i <= 9; ++i) digits << rows[0].value(QStringLiteral("QTERM%1").arg(i));
    EXPECT_EQ(digits, QStringList({"0", "5", "0", "4", "2", "0", "2", "4"}));
    EXPECT_EQ(rows[0].value("QPARA4"), "A/C PAYEE");

    const QString query = QStringLiteral("Select * from LocalSale Order by PageNo");
    for (const char* file : {"Cheque.rpt", "Cheque1.rpt", "Cheque2.rpt", "Cheque3.rpt"}) {
        SCOPED_TRACE(file);
        const ReportTemplate tpl = LoadTemplate(QString::fromLatin1(file));
        EXPECT_EQ(tpl.page(), QSizeF(203, 92));
        // Staged anew in each pass, because the pass before ends with the bearer cheque in the
        // table.
        ChequePrintData(QStringLiteral("C00001"));
        PreparedReport crossed = PrepareReport(tpl, gTempConn, query);
        ASSERT_EQ(crossed.pages.size(), 1);
        QString text = PageText(crossed.pages[0]);
        for (const char* shown : {"A/C PAYEE", "ACME TRADERS", "***1500.50",
                                  "One  Thousand Five  Hundred Rupees and Fifty Paise  Only"})
            EXPECT_TRUE(text.contains(QLatin1String(shown))) << shown << "\n" << text.toStdString();
        // Every printed element lies on the leaf.
        for (const PlacedElement& p : crossed.pages[0].items)
            EXPECT_TRUE(QRectF(0, 0, 203, 92).contains(p.rect)) << p.text.toStdString();
        // A bearer cheque carries no crossing.
        ChequePrintData(QStringLiteral("C00002"));
        text = PageText(PrepareReport(tpl, gTempConn, query).pages.value(0));
        // Without this check, a blank page would also pass the test for the missing crossing.
        EXPECT_TRUE(text.contains(QLatin1String("BEARER")));
        EXPECT_FALSE(text.contains(QLatin1String("A/C PAYEE")));
    }
}

TEST_F(ChequeRegister, WorkstationsAddingFromOneShownSerialEachGetTheirOwn) {
    const int workers = TestEngine() == Engine::PostgreSQL ? 8 : 4;
    const int each = 10;
    // Built once before the workers start, with the empty register's C00001, so after the first
    // save the shown serial is taken for the rest.
    const acc::ChequeEntry shown = cheque(QString(), 100);
    const QStringList errors = RunWorkstations(
        inst.settings(), gCompanyConn.recordedName(), gMainConn.recordedName(), workers,
        [&](int w, const Db& c, const Db&) {
            for (int i = 0; i < each; ++i) {
                acc::ChequeEntry e = shown;  // never refreshed: every Add starts from C00001
                // A payee of its own for each add, such as W2-7, lets the distinct count below
                // show that no entry was lost or saved twice.
                e.payee = QStringLiteral("W%1-%2").arg(w).arg(i);
                acc::AddCheque(c, e);
            }
        });
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    const int total = workers * each;
    EXPECT_EQ(count("SELECT COUNT(*) FROM CHPrint"), total);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT SrNo) FROM CHPrint"), total);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT AcName) FROM CHPrint"), total);
    EXPECT_EQ(value("SELECT MIN(SrNo) FROM CHPrint").toString(), "C00001");
    // With as many distinct serials as adds, starting at C00001, a highest serial equal to the
    // total means no number was skipped: 40 adds end at C00040. Comparing as text works because of
    // the padding to five digits.
    EXPECT_EQ(value("SELECT MAX(SrNo) FROM CHPrint").toString(),
              QStringLiteral("C%1").arg(total, 5, 10, QLatin1Char('0')));
}

}  // namespace
