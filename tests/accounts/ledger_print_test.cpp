// The printed ledger: the account, its address, the period and the grid's
// rows staged for Int.rpt as one staging, and the template's page.
#include "accounts/ledger_print.h"

#include <QFile>

#include "accounts/ledger_figures.h"
#include "ledger_fixture.h"
#include "printing/report_template.h"
#include "schema/staging_file.h"

namespace {

// Works on two databases at once: the grids are read from gCompanyConn, while the staged rows are
// written to and read back from gTempConn. SetUp gives one account, C002, a full address, so the
// tests can tell a print with an address from one without.
struct LedgerPrintTest : LedgerFixture {
    void SetUp() override {
        LedgerFixture::SetUp();
        exec(
            "UPDATE Head SET Add1 = 'SHOP 7, MG ROAD', Add2 = 'SURAT', PhNO = '0261-4455', "
            "MNO = '9825012345', EMAIL = 'mehta@example.in' WHERE Acno = 'C002'");
        OpenTempConnection();
    }
    // The observer is shared by all connections and its lambda refers to locals of a test body, so
    // it is cleared here too in case a test ends before doing so itself.
    void TearDown() override { Db::setStatementObserver(nullptr); }

    static QList<StagingRow> staged(const char* table) {
        return ReadStagingRows(gTempConn, QString::fromLatin1(table), {});
    }
    static ReportGrid partyGrid(const char* acno, const QDate& from, const QDate& upto) {
        return acc::LedgerGrid(gCompanyConn, QString::fromLatin1(acno), from, upto,
                               acc::LedgerLayout::Party);
    }
    static void stage(const char* acno, const QDate& from, const QDate& upto) {
        // The period goes in as text already formatted by DateDMY, so 1 April 2024 is staged as
        // "01/04/2024". Account code and name are passed separately from the grid, which carries
        // only the rows.
        acc::StageLedgerPrint({QString::fromLatin1(acno), nameOf(QString::fromLatin1(acno)),
                               DateDMY(from), DateDMY(upto), QString()},
                              partyGrid(acno, from, upto));
    }
    // The staged rows' grid columns: Billno, Vdate, SSize1 .. SSize7.
    static QStringList printedCells(const StagingRow& r) {
        // The list follows the grid's columns 1 to 9: index 0 is BILLNO, 1 is VDATE and 2 is
        // SSIZE1. So mid(5) in the tests starts at SSIZE4 and gives the closing row's account,
        // debit, credit and balance.
        QStringList out{r.value("BILLNO"), r.value("VDATE")};
        for (int i = 1; i <= 7; ++i) out << r.value(QStringLiteral("SSIZE%1").arg(i));
        return out;
    }
};

const QDate kPrintFrom(2024, 4, 1), kPrintUpto(2024, 4, 30);

TEST_F(LedgerPrintTest, PartyLedgerIsStagedWithItsPartyPeriodRowsAndClosingRow) {
    stage("C002", kPrintFrom, kPrintUpto);
    const QList<StagingRow> sale = staged("LOCALSALE");
    ASSERT_EQ(sale.size(), 1);
    // Some columns carry values their names don't suggest: DRCR holds the party's MNO and
    // TAXDETAIL its EMAIL. ADD1 and ADD2 are the company's own address, SADD1 and SADD2 the
    // party's.
    const QList<std::pair<const char*, const char*>> head{{"COMPANY", "ANAND STORES"},
                                                          {"ADD1", "12 STATION ROAD"},
                                                          {"ADD2", ""},
                                                          {"ACNO", "C002"},
                                                          {"ACNAME", "MEHTA & SONS"},
                                                          {"SADD1", "SHOP 7, MG ROAD"},
                                                          {"SADD2", "SURAT"},
                                                          {"SPHONE", "0261-4455"},
                                                          {"DRCR", "9825012345"},
                                                          {"TAXDETAIL", "mehta@example.in"},
                                                          {"QTERM1", "01/04/2024"},
                                                          {"QTERM2", "30/04/2024"},
                                                          {"QTERM3", ""}};
    for (const auto& [column, value] : head)
        EXPECT_EQ(sale[0].value(QString::fromLatin1(column)), QString::fromUtf8(value)) << column;

    // Four grid rows (two of S2, the journal, the closing row), then the account alone.
    const QList<StagingRow> sld = staged("LOCALSLD");
    // Must stop the test on a wrong count, since rows up to index 4 are read below.
    ASSERT_EQ(sld.size(), 5);
    const ReportGrid grid = partyGrid("C002", kPrintFrom, kPrintUpto);
    // Grid row r is staged as row r - 1. This comparison only proves that staging copies the grid
    // faithfully; the literal values after it pin the figures themselves.
    for (int r = 1; r <= 4; ++r) {
        QStringList cells;
        for (int c = 1; c <= 9; ++c) cells << grid.text(r, c);
        EXPECT_EQ(printedCells(sld[r - 1]), cells) << "row " << r;
        EXPECT_EQ(sld[r - 1].value("ACNO"), "C002");
    }
    EXPECT_EQ(sld[0].value("BILLNO"), "V0000002");
    // The balance runs on from an opening of 1200.00 Cr: a debit of 590 leaves 610.00 Cr, the
    // receipt of 590 restores 1200.00 Cr, and the journal's debit of 100 leaves 1100.00 Cr.
    // Swapping the two S2 rows would give another figure here.
    EXPECT_EQ(sld[0].value("SSIZE7"), "610.00 Cr") << "S2's debit before its receipt";
    EXPECT_EQ(sld[1].value("SSIZE7"), "1200.00 Cr");
    EXPECT_EQ(sld[2].value("BILLNO"), "V0000010");
    EXPECT_EQ(sld[2].value("SSIZE7"), "1100.00 Cr");
    // The closing row's columns include the opening balance: credit 1200 + 590 = 1790.00, debit
    // 590 + 100 = 690.00, and the difference is 1100.00 Cr.
    EXPECT_EQ(printedCells(sld[3]).mid(5),
              QStringList({"Closing Balances", "690.00", "1790.00", "1100.00 Cr"}));
    EXPECT_EQ(printedCells(sld[4]), QStringList(9, QString()));
    EXPECT_EQ(sld[4].value("ACNO"), "C002");

    // The template's page shows the party, the period, the rows and the title.
    const PreparedReport r =
        PrepareReport(LoadTemplate(acc::kLedgerPrintTemplate), gTempConn,
                      QStringLiteral("Select * from LocalSale Order by PageNo"),
                      {{QStringLiteral("$TITLE"), acc::kPartyLedgerPrintTitle}});
    ASSERT_EQ(r.pages.size(), 1);
    const QString page = PageText(r.pages[0]);
    // Row dates print as 10-Apr-2024 while the period prints as 30/04/2024, because the grid and
    // the header format their dates separately.
    for (const char* shown :
         {"ANAND STORES", "PARTY LEDGER", "C002", "MEHTA & SONS", "SHOP 7, MG ROAD",
          "From : 01/04/2024", "Upto : 30/04/2024", "V0000010", "10-Apr-2024", "610.00 Cr",
          "Closing Balances", "1790.00", "1100.00 Cr"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(shown))) << shown << "\n" << page.toStdString();
}

// Only the last print is staged; a period without rows stages the closing
// row, and an account without a Head row prints without an address.
TEST_F(LedgerPrintTest, EachPrintReplacesTheLastOne) {
    struct Case {
        const char* acno;
        QDate from, upto;
        QStringList closing;  // the closing row's Account, Dr, Cr and balance
        const char* address;
    };
    // A balance brought forward is counted in the closing row's own column: C002's 1100 in credit,
    // C001's 8720 in debit. A zero balance is written as Dr.
    const QList<Case> cases{
        {"C002",
         QDate(2024, 5, 1),
         QDate(2024, 5, 31),
         {"Closing Balances", "0.00", "1100.00", "1100.00 Cr"},
         "SHOP 7, MG ROAD"},
        {"C001",
         QDate(2025, 3, 1),
         QDate(2025, 3, 31),
         {"Closing Balances", "8720.00", "0.00", "8720.00 Dr"},
         ""},
        {"GONE", kPrintFrom, kPrintUpto, {"Closing Balances", "0.00", "0.00", "0.00 Dr"}, ""},
    };
    // All cases share one staging file, and the first has an address while the later ones have
    // none, so a header row left over from C002 would show in SADD1 or in the row count.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.acno);
        stage(c.acno, c.from, c.upto);
        const QList<StagingRow> sale = staged("LOCALSALE");
        ASSERT_EQ(sale.size(), 1);
        EXPECT_EQ(sale[0].value("ACNO"), c.acno);
        EXPECT_EQ(sale[0].value("SADD1"), c.address);
        const QList<StagingRow> sld = staged("LOCALSLD");
        // The closing row and the row with the account alone; no period row comes before them.
        ASSERT_EQ(sld.size(), 2);
        EXPECT_EQ(printedCells(sld[0]).mid(5), c.closing);
        EXPECT_EQ(sld[1].value("ACNO"), c.acno);
    }
}

TEST_F(LedgerPrintTest, AFailureMidStagingLeavesTheStagingEmpty) {
    struct Case {
        const char* what;
        std::function<bool(const QString&)> fails;
    };
    const QList<Case> cases{
        {"the third row's insert",
         [n = 0](const QString& sql) mutable {
             // The counter moves only on inserts into LOCALSLD, because && skips ++n for other
             // statements. Two rows have therefore been written when the third insert fails.
             return sql.startsWith(QLatin1String("INSERT INTO LOCALSLD")) && ++n == 3;
         }},
        {"the party's read",
         [](const QString& sql) { return sql.contains(QLatin1String("FROM Head")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stage("C002", kPrintFrom, kPrintUpto);
        // Proves there is an earlier print to lose: the tables found empty below must have been
        // cleared, not merely never filled.
        ASSERT_EQ(staged("LOCALSLD").size(), 5);
        // Read before the observer is set, so that only the statements of StageLedgerPrint can
        // fail.
        const ReportGrid grid = partyGrid("C002", kPrintFrom, kPrintUpto);
        auto fails = c.fails;
        Db::setStatementObserver([&](const QString& sql, const QVariantList&) {
            if (fails(sql)) throw DbError(QStringLiteral("disk full"));
        });
        EXPECT_THROW(
            acc::StageLedgerPrint({"C001", "RAVI TRADERS", "01/04/2024", "30/04/2024", {}}, grid),
            AppError);
        // The lambda refers to this round's fails, so it has to go before the round ends.
        Db::setStatementObserver(nullptr);
        EXPECT_TRUE(staged("LOCALSALE").isEmpty());
        EXPECT_TRUE(staged("LOCALSLD").isEmpty());
    }
}

// A workstation's staging file from before the ledger print gets the new
// columns when it is opened.
TEST_F(LedgerPrintTest, AnOlderStagingFileGetsTheLedgerColumns) {
    // The connection is closed first so that the file can be removed and built again with the old
    // tables.
    gTempConn.close();
    ASSERT_TRUE(QFile::remove(StagingFilePath()));
    {
        Db old = OpenSqliteFile(StagingFilePath(), QStringLiteral("oldStaging"), true);
        old.exec(QStringLiteral("CREATE TABLE LOCALSALE (COMPANY TEXT, QTERM1 TEXT)"));
        old.exec(QStringLiteral("CREATE TABLE LOCALSLD (BILLNO TEXT, VDATE TEXT)"));
        old.close();
    }
    // Qt wants no connection object of that name alive when it is removed, hence the inner block
    // around old.
    QSqlDatabase::removeDatabase(QStringLiteral("oldStaging"));
    OpenTempConnection();
    stage("C002", kPrintFrom, kPrintUpto);
    ASSERT_EQ(staged("LOCALSALE").size(), 1);
    EXPECT_EQ(staged("LOCALSALE")[0].value("ACNO"), "C002");
    // Index 3 is the closing row, whose SSIZE7 the old LOCALSLD had no column for.
    EXPECT_EQ(staged("LOCALSLD")[3].value("SSIZE7"), "1100.00 Cr");
}

}  // namespace
