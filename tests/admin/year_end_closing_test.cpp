/*
 * Runs CloseFinancialYear on a small made-up company, Acme Stores with code A24001, and checks
 * what it leaves in the main database, in the new company's own database and in its folder. The
 * fixture builds the installation and the company, close() runs the closing for a fixed day with
 * optional hooks, and open() connects to the database the closing made. The helpers before the
 * fixture turn rows into text, so a whole table is compared in one assertion and a mismatch prints
 * readably. Tests that claim something stayed untouched take their snapshot before the closing.
 * The main connection and the statement observer are global, so a test must not leave an observer
 * set.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <atomic>

#include "accounts/trial_balance.h"
#include "closing_fixture.h"
#include "common/text_format.h"
#include "db/read_transaction.h"
#include "masters/master_code.h"
#include "reports/report_reader.h"
#include "schema/staging_file.h"
#include "scoped_changes.h"

namespace {

// A Null gets its own mark because QVariant turns it into an empty string, which would hide the
// difference between Null and an empty text.
QString text(const QVariant& v) { return v.isNull() ? QStringLiteral("<null>") : v.toString(); }

// "ACNO dr/cr" for every account of a database, by Acno.
QStringList heads(const Db& db) {
    QStringList out;
    // QString::number drops trailing zeros, so a stored 1000.00 reads "1000" whatever decimals the
    // column gives back.
    for (const QVariantList& r : db.rows("SELECT Acno, Dr, Cr FROM Head ORDER BY Acno"))
        out << QStringLiteral("%1 %2/%3")
                   .arg(r[0].toString(), QString::number(r[1].toDouble()),
                        QString::number(r[2].toDouble()));
    return out;
}

// One line per batch as item/batch, opening quantity, current quantity and SYNID: "I1/B1 25 25
// #81".
QStringList batches(const Db& db) {
    QStringList out;
    for (const QVariantList& r :
         db.rows("SELECT ICode, Bhno, OpQty, CurQty, SYNID FROM Batch ORDER BY ICode, Bhno"))
        out << QStringLiteral("%1/%2 %3 %4 #%5")
                   .arg(r[0].toString(), r[1].toString(), QString::number(r[2].toDouble()),
                        QString::number(r[3].toDouble()), r[4].toString());
    return out;
}

QStringList bills(const Db& db) {
    QStringList out;
    // Ordered by id, so the expected lists also fix the order in which the closing wrote the
    // bills.
    for (const QVariantList& r :
         db.rows("SELECT Billno, Vdate, Acno, Bamt, RecAmt, BalAmt, EntryType, BillAmt, LRecAmt, "
                 "PONO, SMAN, PBILLNO, Remark, DrCr, DPNAME FROM LBill ORDER BY id")) {
        QStringList cells;
        for (const QVariant& v : r) cells << text(v);
        out << cells.join('|');
    }
    return out;
}

// Every row of a statement as text, Nulls shown.
QStringList texts(const Db& db, const QString& sql) {
    QStringList out;
    for (const QVariantList& r : db.rows(sql)) {
        QStringList cells;
        for (const QVariant& v : r) cells << text(v);
        out << cells.join('|');
    }
    return out;
}

int count(const Db& db, const QString& table) {
    // A table name cannot be bound as a parameter, so it is pasted into the statement; pass only
    // names fixed in code.
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt();
}

// A closing on a fresh installation holding Acme Stores.
class YearEndClosing : public ::testing::Test {
protected:
    void SetUp() override {
        // The main database comes first: the company's MComp, PMeter and SMS rows live there.
        MakeMainDatabase(inst);
        acme = MakeAcme();
        settings = CurrentServerSettings();
    }
    void TearDown() override {
        // The observer is static and outlives the test. One that throws, left behind by a test
        // that ended early, would break the statements of the next test.
        Db::setStatementObserver(nullptr);
        // Runs before the members are destroyed, so the connections are dropped while the
        // installation still stands.
        for (Db* d : {&acme.db, &fresh}) ForgetConnection(*d);
    }
    ClosingResult close(const ClosingHooks& hooks = {}) {
        // The day is a constant, so the expected years do not depend on the clock.
        return CloseFinancialYear(settings, acme.companyId, kClosingToday, hooks);
    }
    Db& open(const ClosingResult& r) {
        // Both closings of a test use the same connection name, so the earlier connection is
        // dropped first. The returned reference is to the one member: after a second open() an
        // earlier reference shows the newer database, so read the first one's figures before.
        if (fresh.valid()) ForgetConnection(fresh);
        fresh = OpenCompanyByName(r.dbName, "closingNewYear");
        return fresh;
    }
    // What the installation holds of a code.
    void expectNothingOf(const QString& code) {
        SCOPED_TRACE(code.toStdString());
        // A code leaves traces in three tables of the main database, as a database of its own and
        // as a folder; a failed closing must clear them all.
        for (const char* t : {"MComp", "PMeter", "SMS"})
            EXPECT_EQ(gMainConn
                          .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE INSTDIR = ?")
                                      .arg(QLatin1String(t)),
                                  {code})
                          .toInt(),
                      0)
                << t;
        EXPECT_FALSE(DatabaseExists(settings, CompanyDbPrefix() + code));
        EXPECT_FALSE(QFileInfo::exists(QDir(gAppFolder).filePath(code)));
    }

    // Members are destroyed in reverse order, so the installation, declared first, goes last.
    TestInstallation inst;
    CompanyPrefixReset reset;
    AcmeCompany acme;
    ServerSettings settings;
    Db fresh;
};

}  // namespace

TEST_F(YearEndClosing, NewCompanyCarriesBalancesStockAndBills) {
    const QStringList oldRows = TableRows(acme.db, OldCompanyTables());
    const ClosingResult r = close();
    EXPECT_EQ(r.instDir, "A25001");
    EXPECT_EQ(r.dbName, CompanyDbPrefix() + "A25001");
    EXPECT_EQ(r.year.from, QDate(2025, 4, 1));
    EXPECT_EQ(r.year.upto, QDate(2026, 3, 31));
    EXPECT_EQ(TableRows(acme.db, OldCompanyTables()), oldRows);

    // The company row: the old one's columns, the new year, code and database.
    const std::optional<CompanyRecord> c = ReadCompany(gMainConn, r.companyId);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->company, "Acme Stores");
    EXPECT_EQ(c->city, "SURAT");
    EXPECT_EQ(c->director, "R PATEL");
    EXPECT_EQ(c->fromDate, "01/04/2025");
    EXPECT_EQ(c->uptoDate, "31/03/2026");
    EXPECT_EQ(c->instDir, "A25001");
    EXPECT_EQ(c->dbName, r.dbName);
    EXPECT_EQ(gMainConn.scalar("SELECT Dir FROM MComp WHERE COMPANYID = ?", {r.companyId}), "0");

    Db& db = open(r);
    // Each account comes over with its balance on one side. Sales, purchases and expenses keep
    // theirs too and are not brought to zero.
    EXPECT_EQ(heads(db), QStringList({"CAP01 0/1000", "CASH 2800/0", "EXP 1400/0", "PUR 2000/0",
                                      "SALE 0/5000", "SUP01 0/200", "X01 0/0"}));
    // 2800 + 1400 + 2000 = 6200 debit against 1000 + 5000 + 200 = 6200 credit, so the new books
    // open in balance.
    EXPECT_EQ(db.scalar("SELECT SUM(Dr) FROM Head").toDouble(), 6200);
    EXPECT_EQ(db.scalar("SELECT SUM(Cr) FROM Head").toDouble(), 6200);

    // OpQty 10 + P 20 - A 1 + L 2 + X 5 - S (7 + 1) - Y 3 = 25, not the stored 99.
    EXPECT_EQ(batches(db), QStringList({"I1/B1 25 25 #81", "I1/B2 5 5 #82"}));
    // An item's stock is the sum of its batches: 25 + 5 = 30 for I1. I2 has no batch and gets 0,
    // not Null.
    EXPECT_EQ(db.rows("SELECT ICode, OpQty, CurQty, IName, HSNCODE, SYNID FROM Product ORDER BY "
                      "ICode"),
              QList<QVariantList>({{"I1", 30.0, 30.0, "O'Brien Tea", "0902", 71},
                                   {"I2", 0.0, 0.0, "Empty Jar", "7010", 72}}));

    // What is still open becomes both Bamt and BalAmt, with RecAmt back at 0, while BillAmt and
    // LRecAmt keep the earlier figures: 600 - 250 = 350 for MS000007. The 300 of LS000123 is not
    // 1180 - 200, so the open amount cannot be worked out from those two columns alone. Bills keep
    // their own dates, even one from before the old year.
    EXPECT_EQ(bills(db),
              QStringList({"LS000123|2025-01-05|X01|300|0|300|S|1180|200|PO9|RAJ|<null>|<null>|"
                           "<null>|Desk",
                           "MS000007|2024-03-31|X01|350|0|350|S|600|250|PO1|RAJ|Q1|old one|2|Desk",
                           "LP00045|2025-02-01|SUP01|200|0|200|P|2000|1800|PO4|<null>|INV-7|"
                           "<null>|<null>|<null>"}));
}

TEST_F(YearEndClosing, MastersParametersAndFilesComeAcross) {
    // Read before the closing, to show at the end that the open company did not change.
    const QString openCode = gInstDir;
    const ClosingResult r = close();
    Db& db = open(r);
    // Masters: old rows with new ids and the same SYNID; the rest empty.
    EXPECT_EQ(db.rows("SELECT CompName, CompCode, SYNID FROM Company"),
              QList<QVariantList>({{"Tata's", "TAT001", 91}}));
    EXPECT_EQ(db.rows("SELECT Acno, SYNID FROM Head ORDER BY SYNID").size(), 7);
    EXPECT_EQ(db.scalar("SELECT MIN(SYNID) FROM Head").toInt(), 501);
    for (const char* t : {"Scheme", "CustPoint", "GCategory", "Loyalty", "LedTbl", "Sld", "Sale",
                          "Pur", "Recv", "Paym"})
        EXPECT_EQ(count(db, t), 0) << t;
    // Each master table holds exactly the old rows, whatever the template gave.
    for (const QString& t : ClosingMasterTables())
        EXPECT_EQ(count(db, t), count(acme.db, t)) << t.toStdString();

    // PMeter: the carried columns as they were, the others Null.
    const QString cols = CarriedParameterColumns().join(", ");
    const QStringList oldP = texts(
        gMainConn, QStringLiteral("SELECT %1 FROM PMeter WHERE INSTDIR = 'A24001'").arg(cols));
    const QStringList newP = texts(
        gMainConn, QStringLiteral("SELECT %1 FROM PMeter WHERE INSTDIR = 'A25001'").arg(cols));
    // Two empty lists would compare equal below, and newP[0] is read, so the row must exist first.
    ASSERT_EQ(newP.size(), 1);
    // Nulls stay Null, texts as they stand.
    EXPECT_EQ(newP, oldP);
    // Makes sure the comparison covers the hard values: a text with an apostrophe and a Null.
    EXPECT_TRUE(newP[0].contains("Thank's"));
    EXPECT_TRUE(newP[0].contains("<null>"));
    EXPECT_EQ(texts(gMainConn,
                    "SELECT BRCDPad, DayEnd, Rate1, Rate2, Rate3, Rate4, Rate5, "
                    "COMPANYID FROM PMeter WHERE INSTDIR = 'A25001'"),
              QStringList({"<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>"}));
    // The texts hold an apostrophe and a question mark, which would be misread if values were
    // pasted into the SQL instead of bound.
    EXPECT_EQ(texts(gMainConn,
                    "SELECT SMSAPI, SMSSALE, SMSSALESORDBRANCH, TEMPSMSSALE FROM SMS "
                    "WHERE INSTDIR = 'A25001'"),
              QStringList({"http://x/?a=1|Dear O'Neil|sob|<null>"}));

    const QString folder = QDir(gAppFolder).filePath("A25001");
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath("Bill.rpt")));
    // The new folder's staging copy, made without moving the open company.
    EXPECT_TRUE(QFileInfo::exists(InstStagingFilePath(gAppFolder, "A25001")));
    EXPECT_EQ(gInstDir, openCode);
}

TEST_F(YearEndClosing, CompanyWithoutSmsDatesOrReportsGetsNone) {
    gMainConn.exec("DELETE FROM SMS WHERE INSTDIR = 'A24001'");
    // Without dates there is no old year to move on from, so the new year has to come from the day
    // passed to the closing.
    gMainConn.exec("UPDATE MComp SET FromDate = NULL, UptoDate = NULL WHERE INSTDIR = 'A24001'");
    QFile::remove(QDir(gAppFolder).filePath("A24001/Bill.rpt"));
    const ClosingResult r = close();
    EXPECT_EQ(gMainConn.scalar("SELECT COUNT(*) FROM SMS WHERE INSTDIR = ?", {r.instDir}).toInt(),
              0);
    // Today's financial year.
    EXPECT_EQ(r.year.from, QDate(2025, 4, 1));
    EXPECT_EQ(r.year.upto, QDate(2026, 3, 31));
    EXPECT_TRUE(
        QDir(QDir(gAppFolder).filePath(r.instDir)).entryList({"*.rpt"}, QDir::Files).isEmpty());
}

TEST_F(YearEndClosing, TakenCodesAreSkippedAndLeftAlone) {
    // Each code is taken in a different way: A25001 by a company, A25002 by a database alone,
    // A25003 by a folder alone. The first free one is therefore A25004.
    CreateCompany("Another Shop", "A25001");
    // A database and a folder of codes no company holds.
    CreateDatabase(settings, CompanyDbPrefix() + "A25002");
    QDir(gAppFolder).mkpath("A25003");
    // Proposing a code does not reserve it: the closing below arrives at the same one.
    EXPECT_EQ(ProposeNewYearCode(gMainConn, settings, "Acme Stores", 2025), "A25004");
    const ClosingResult r = close();
    EXPECT_EQ(r.instDir, "A25004");
    Db left = OpenCompanyByName(CompanyDbPrefix() + "A25002", "leftAlone");
    // The database was created without tables, so a missing Head shows that the closing did not
    // fill it.
    EXPECT_FALSE(left.tableExists("Head"));
    // A local connection, which TearDown does not know of.
    ForgetConnection(left);
    EXPECT_TRUE(QDir(QDir(gAppFolder).filePath("A25003")).isEmpty());
}

TEST_F(YearEndClosing, SecondClosingMakesAnotherCompanyWithTheSameFigures) {
    const ClosingResult first = close();
    const ClosingResult second = close();
    EXPECT_EQ(first.instDir, "A25001");
    EXPECT_EQ(second.instDir, "A25002");
    Db& a = open(first);
    // Kept as text before open(second) replaces the connection behind a.
    const QStringList figures = heads(a) + batches(a) + bills(a);
    Db& b = open(second);
    EXPECT_EQ(heads(b) + batches(b) + bills(b), figures);
}

TEST_F(YearEndClosing, FailureLeavesNothingAndTheNextClosingSucceeds) {
    const QStringList oldRows = TableRows(acme.db, OldCompanyTables());
    const QString mainSql = "SELECT * FROM MComp ORDER BY COMPANYID";
    const QStringList mainRows = texts(gMainConn, mainSql);
    // Each case is armed by a function called just before its closing. The observer is global, so
    // arming the cases together would let one case's failure strike in another.
    struct Case {
        const char* what;
        std::function<ClosingHooks()> arm;
    };
    const Case cases[] = {
        {"the 8th master copy",
         [] {
             // Throws from inside the closing's own statement, partway through the master copies.
             // The " (" after the name keeps longer table names from matching.
             Db::setStatementObserver([](const QString& sql, const QVariantList&) {
                 if (sql.startsWith("INSERT INTO COMPANY ("))
                     throw AppError(QStringLiteral("disk full"));
             });
             return ClosingHooks{};
         }},
        {"the main commit",
         [] {
             ClosingHooks h;
             // Fails at the last moment, with the new database already filled but the main
             // database not yet committed.
             h.beforeMainCommit = [] { throw DbError(QStringLiteral("server gone")); };
             return h;
         }},
        {"a cancel",
         [] {
             ClosingHooks h;
             // Both hooks share this counter, and it must outlive the function that makes them.
             // Progress values above 30 are counted and the third one cancels: after 31, 32 and
             // 33, cancelled() gives true.
             auto copies = std::make_shared<int>(0);
             h.progress = [copies](int v) {
                 if (v > 30) ++*copies;
             };
             h.cancelled = [copies] { return *copies >= 3; };
             return h;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A cancel also ends in an AppError, and the DbError of the second case is caught as one.
        EXPECT_THROW(close(c.arm()), AppError);
        Db::setStatementObserver(nullptr);
        expectNothingOf("A25001");
        EXPECT_EQ(TableRows(acme.db, OldCompanyTables()), oldRows);
        EXPECT_EQ(texts(gMainConn, mainSql), mainRows);
    }
    // The code is A25001 and not A25002, so the failed attempts did not use it up.
    EXPECT_EQ(close().instDir, "A25001");
}

TEST_F(YearEndClosing, TrialBalanceOfTheNewYearOpensWhereTheOldClosed) {
    const ClosingResult r = close();
    Db& db = open(r);
    const auto figures = [](const Db& d, const QDate& day) {
        QStringList out;
        // The report callback fills out as a side effect; the grid it returns is empty and not
        // used.
        RunReportNow(
            [&](const ReportCriteria&, ReportRead& read) {
                const acc::TrialFigures f =
                    acc::ReadTrialFigures(read, acc::TrialKind::AllGroups, day);
                for (const acc::AccountFigure& a : f.accounts)
                    out << QStringLiteral("%1 %2").arg(a.acno, Money(a.balance()));
                const acc::TrialSummary s = acc::SummarizeTrial(f);
                out << QStringLiteral("totals %1 %2").arg(Money(s.drTotal), Money(s.crTotal));
                return ReportGrid();
            },
            ReportCriteria(), d);
        // Sorted because the two databases may list their accounts in a different order; the
        // totals line is sorted in with them.
        out.sort();
        return out;
    };
    // The opening on 1 April must equal the closing of the day before, account by account and in
    // both totals.
    EXPECT_EQ(figures(db, QDate(2025, 4, 1)), figures(acme.db, QDate(2025, 3, 31)));
}
