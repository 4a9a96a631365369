#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSqlRecord>
#include <functional>

#include "common/document_guard.h"
#include "schema/catalogue.h"
#include "schema/company_views.h"
#include "schema/schema_engine.h"
#include "schema/standard_groups.h"
#include "schema_snapshot.h"
#include "test_env.h"

using namespace schema;

namespace {

QString textType(const Db& db) { return db.isPg() ? "citext" : "TEXT COLLATE NOCASE"; }
QString realType(const Db& db) { return db.isPg() ? "double precision" : "REAL"; }
QString intType(const Db& db) { return db.isPg() ? "integer" : "INTEGER"; }

QStringList rows(const Db& db, const QString& sql) {
    QStringList out;
    QSqlQuery q = db.exec(sql);
    while (q.next()) {
        QStringList r;
        for (int i = 0; i < q.record().count(); ++i)
            r << (q.value(i).isNull() ? "" : q.value(i).toString());
        out << r.join('|');
    }
    return out;
}

QString declaredType(const Db& db, const QString& table, const QString& column) {
    return db.isPg()
               ? db.scalar(
                       "SELECT data_type FROM information_schema.columns WHERE table_schema = "
                       "current_schema() AND table_name = lower(?) AND column_name = lower(?)",
                       {table, column})
                     .toString()
               : db.scalar("SELECT type FROM pragma_table_info(?) WHERE name = ?", {table, column})
                     .toString();
}

}  // namespace

TEST(CompanyDatabase, NewDatabaseIsCompleteAtOnceAndASecondOpenChangesNothing) {
    TestInstallation inst;
    Db db = OpenScratchDatabase(inst, "Co", "coconn");
    CreateCompanyTables(db);

    const std::vector<Table>& tables = tablesOf(Store::Company);
    EXPECT_EQ(tables.size(), 78u);
    for (const Table& t : tables) {
        SCOPED_TRACE(t.name.toStdString());
        QStringList expected;
        for (const Column& c : t.columns) expected << c.name.toLower();
        const QStringList have = db.columns(t.name).join(',').toLower().split(',');
        EXPECT_EQ(have, expected);
        EXPECT_TRUE(have.contains("synid"));
        EXPECT_TRUE(
            have.contains(t.name.compare("SBATCH", Qt::CaseInsensitive) == 0 ? "iid" : "id"));
    }
    // SBATCH numbers its rows by IID; its ID holds the counted batch's id as given.
    EXPECT_EQ(db.insertReturning("INSERT INTO SBATCH (ID, ICode) VALUES (7, 'A') RETURNING IID"),
              1);
    EXPECT_EQ(db.insertReturning("INSERT INTO SBATCH (ID, ICode) VALUES (7, 'A') RETURNING IID"),
              2);
    db.exec("DELETE FROM SBATCH");

    for (const char* view : {"vwsldforsale", "vwsldforpur", "vwBatch"})
        EXPECT_EQ(db.scalar(QString("SELECT COUNT(*) FROM %1").arg(view)).toInt(), 0) << view;
    EXPECT_TRUE(vwDOB(db, QDate(2024, 6, 1)).empty());
    EXPECT_TRUE(HasIndex(db, "UX_Batch_ICode_Bhno"));

    EXPECT_EQ(
        rows(db, "SELECT AGECATEGORY, MINAGE, MAXAGE, sIndex FROM AGECATEGORY ORDER BY sIndex"),
        (QStringList{"None|0|0|1", "Age 0-1|0|1|2", "Age 1-2|1|2|3", "Age 3-4|3|5|4",
                     "Age 6-8|6|8|5", "Age 9-12|9|12|6", "Age 13-18|13|18|7",
                     "Age 18 or above|18|0|8"}));
    EXPECT_EQ(
        rows(db, "SELECT Productfor, sIndex FROM Productfor ORDER BY sIndex"),
        (QStringList{"None|1", "Kids|2", "Boys|3", "Girls|4", "Gents|5", "Womens|6", "Unisex|7"}));
    // The standard ledger groups, before any screen has been opened.
    QStringList groups;
    for (const StandardGroup& g : StandardGroups())
        groups << QStringList{g.name,
                              g.name,
                              g.parent,
                              g.mainGroup,
                              g.acType,
                              g.acSide,
                              QString::number(g.indexId)}
                      .join('|');
    EXPECT_EQ(groups.size(), 28);
    EXPECT_EQ(rows(db,
                   "SELECT GCode, GName, Gtype, MainGroup, AcType, AcSide, IndexId FROM Grp "
                   "ORDER BY IndexId"),
              groups);
    EXPECT_EQ(StoredLayoutVersion(db), kLayoutVersion);

    const QStringList before = SchemaSnapshot(db);
    EXPECT_FALSE(PlanStore(db, Store::Company).changed());
    Db::resetDdlCount();
    CreateCompanyTables(db);
    EXPECT_EQ(Db::ddlCount(), 0);
    EXPECT_EQ(SchemaSnapshot(db), before);
    db.close();
}

TEST(CompanyDatabase, OlderDatabaseGainsWhatIsMissingAndKeepsWhatItHas) {
    TestInstallation inst;
    Db db = OpenScratchDatabase(inst, "Old", "oldconn");
    // An older Batch without its identity and most columns, holding rows.
    db.execDdl(QString("CREATE TABLE Batch (ICode %1, Bhno %1, CurQty %2)")
                   .arg(textType(db), realType(db)));
    db.exec("INSERT INTO Batch (ICode, Bhno, CurQty) VALUES ('A', '1', 5)");
    db.exec("INSERT INTO Batch (ICode, Bhno, CurQty) VALUES ('B', '1', 3)");
    // A column of another type stays as it is.
    db.execDdl(QString("CREATE TABLE HSN (HSNCODE %1)").arg(intType(db)));
    // A starting row already there in another letter case, with its own sIndex.
    db.execDdl(QString("CREATE TABLE Productfor (Productfor %1, sIndex %2)")
                   .arg(textType(db), intType(db)));
    db.exec("INSERT INTO Productfor (Productfor, sIndex) VALUES ('kids', 9)");

    const EnsureReport r = EnsureStore(db, Store::Company);
    EXPECT_EQ(r.createdTables.size(), 75);
    EXPECT_TRUE(r.addedColumns.contains("Batch.id"));
    QStringList allIndexes;
    for (const Index& ix : indexesOf(Store::Company)) allIndexes << ix.name;
    EXPECT_TRUE(allIndexes.contains("UX_Batch_ICode_Bhno"));
    EXPECT_EQ(r.createdIndexes, allIndexes);
    EXPECT_EQ(r.createdViews, (QStringList{"vwsldforsale", "vwsldforpur", "vwBatch"}));

    QStringList expected = {"icode", "bhno", "curqty"};
    for (const Column& c : findTable(Store::Company, "Batch")->columns)
        if (!expected.contains(c.name.toLower())) expected << c.name.toLower();
    EXPECT_EQ(db.columns("Batch").join(',').toLower(), expected.join(','));
    EXPECT_EQ(rows(db, "SELECT id, ICode, CurQty FROM Batch ORDER BY id"),
              (QStringList{"1|A|5", "2|B|3"}));
    EXPECT_EQ(declaredType(db, "HSN", "HSNCODE").toLower(), "integer");
    EXPECT_EQ(rows(db, "SELECT Productfor, sIndex FROM Productfor WHERE Productfor = 'KIDS'"),
              QStringList{"kids|9"});
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Productfor").toInt(), 7);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM vwBatch").toInt(), 2);
    EXPECT_FALSE(PlanStore(db, Store::Company).changed());
    db.close();
}

TEST(CompanyDatabase, ATableRebuiltForItsIdentityKeepsTheViewsThatReadIt) {
    TestInstallation inst;
    Db db = OpenScratchDatabase(inst, "Rebuild", "rebuildconn");
    CreateCompanyTables(db);
    // An older Sale without id, under the views (SQLite keeps a view whose
    // table is gone; PostgreSQL takes the view with the table).
    db.execDdl(db.isPg() ? "DROP TABLE Sale CASCADE" : "DROP TABLE Sale");
    db.execDdl(
        QString("CREATE TABLE Sale (Billno %1, DiscRate %2)").arg(textType(db), realType(db)));
    db.exec("INSERT INTO Sale (Billno, DiscRate) VALUES ('7', 2)");
    db.exec("INSERT INTO Sld (Billno, Rec_Type, Total) VALUES ('7', 'S', 100)");

    EnsureStore(db, Store::Company);
    EXPECT_EQ(db.scalar("SELECT id FROM Sale WHERE Billno = '7'").toInt(), 1);
    EXPECT_DOUBLE_EQ(db.scalar("SELECT NetSRate FROM vwsldforsale").toDouble(), 98.0);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM vwBatch").toInt(), 0);
    EXPECT_FALSE(PlanStore(db, Store::Company).changed());
    db.close();
}

TEST(CompanyDatabase, StartingRowsAreAddedOnlyUnderTheirMissingNames) {
    TestInstallation inst;
    Db db = OpenScratchDatabase(inst, "Seed", "seedconn");
    CreateCompanyTables(db);
    db.exec("UPDATE Productfor SET Productfor = 'Children' WHERE Productfor = 'Kids'");
    db.exec("UPDATE AGECATEGORY SET MINAGE = 1 WHERE AGECATEGORY = 'None'");
    db.exec("UPDATE AGECATEGORY SET AGECATEGORY = ' UNISEX ' WHERE AGECATEGORY = 'Unisex'");
    db.exec("DELETE FROM AGECATEGORY WHERE AGECATEGORY = 'Age 0-1'");
    db.exec("UPDATE Productfor SET Productfor = ' unisex ' WHERE Productfor = 'Unisex'");

    const EnsureReport r = EnsureStore(db, Store::Company);
    EXPECT_EQ(r.seededRows, (QStringList{"AGECATEGORY.Age 0-1", "Productfor.Kids"}));
    EXPECT_EQ(db.scalar("SELECT MINAGE FROM AGECATEGORY WHERE AGECATEGORY = 'None'").toInt(), 1);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Productfor").toInt(), 8);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM AGECATEGORY").toInt(), 8);
    db.close();
}

// The tax types and unit a new item proposes are there from the start, so
// that a new company's first item saves; they come back when missing, but a
// unit renamed under its code is not added a second time.
TEST(CompanyDatabase, ANewCompanyHoldsTheTaxTypesAndUnitOfANewItem) {
    TestInstallation inst;
    Db db = OpenScratchDatabase(inst, "Start", "startconn");
    CreateCompanyTables(db);
    EXPECT_EQ(rows(db,
                   "SELECT TaxCode, taxtype, taxRate, Stax, Cst, OnMRP, OnDiscount, OnInclusive "
                   "FROM Tax ORDER BY TaxCode DESC"),
              (QStringList{"S0%|Sale|0|0|0|0|0|0", "P0%|Purchase|0|0|0|0|0|0"}));
    EXPECT_EQ(rows(db, "SELECT UName, UCode FROM UNIT"), QStringList{"PCS|PCS001"});

    db.exec("DELETE FROM Tax WHERE TaxCode = 'S0%'");
    db.exec("UPDATE UNIT SET UName = 'NOS'");
    EnsureReport r = EnsureStore(db, Store::Company);
    EXPECT_EQ(r.seededRows, QStringList{"Tax.S0%"});
    EXPECT_EQ(rows(db, "SELECT UName, UCode FROM UNIT"), QStringList{"NOS|PCS001"});

    db.exec("UPDATE UNIT SET UCode = 'NOS001'");
    db.exec("UPDATE Tax SET TaxCode = ' p0% ' WHERE TaxCode = 'P0%'");
    r = EnsureStore(db, Store::Company);
    EXPECT_EQ(r.seededRows, QStringList{"UNIT.PCS"});
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Tax").toInt(), 2);
    db.close();
}

TEST(CompanyDatabase, LayoutVersionIsKeptAndANewerLayoutIsRefusedUntouched) {
    TestInstallation inst;
    Db db = OpenScratchDatabase(inst, "Layout", "layoutconn");
    CreateCompanyTables(db);
    EXPECT_EQ(rows(db, "SELECT ITEM, VERSION FROM SCHEMAINFO"),
              QStringList{QString("LAYOUT|%1").arg(kLayoutVersion)});

    // A newer program's database, missing what this one would add: nothing is written.
    db.exec("UPDATE SCHEMAINFO SET VERSION = ?", {kLayoutVersion + 1});
    db.execDdl("DROP TABLE HSN");
    db.exec("DELETE FROM Grp WHERE GCode = 'Provisions'");
    const QStringList before = SchemaSnapshot(db);
    Db::resetDdlCount();
    for (const auto& run : std::vector<std::function<void()>>{
             [&] { CreateCompanyTables(db); }, [&] { PlanStore(db, Store::Company); },
             [&] { RecreateViews(db, Store::Company); }}) {
        try {
            run();
            ADD_FAILURE() << "a database of a newer layout was taken";
        } catch (const LayoutTooNew& e) {
            EXPECT_TRUE(e.text().contains(QString("layout version %1").arg(kLayoutVersion + 1)))
                << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(QString("up to %1").arg(kLayoutVersion)))
                << e.text().toStdString();
            EXPECT_EQ(e.stored(), kLayoutVersion + 1);
        }
    }
    EXPECT_EQ(Db::ddlCount(), 0);
    EXPECT_EQ(SchemaSnapshot(db), before);

    // An older database, without the row (or the table): brought up to date, then recorded.
    db.execDdl("DROP TABLE SCHEMAINFO");
    EXPECT_EQ(StoredLayoutVersion(db), 0);
    const EnsureReport r = EnsureStore(db, Store::Company);
    EXPECT_EQ(r.layoutFrom, 0);
    EXPECT_TRUE(r.createdTables.contains("HSN"));
    EXPECT_TRUE(r.seededRows.contains("Grp.Provisions"));
    EXPECT_EQ(StoredLayoutVersion(db), kLayoutVersion);
    db.exec("DELETE FROM SCHEMAINFO");
    EXPECT_EQ(EnsureStore(db, Store::Company).layoutFrom, 0);
    EXPECT_EQ(rows(db, "SELECT ITEM, VERSION FROM SCHEMAINFO"),
              QStringList{QString("LAYOUT|%1").arg(kLayoutVersion)});
    EXPECT_FALSE(PlanStore(db, Store::Company).changed());
    db.close();
}

TEST(CompanyDatabase, AnOlderLayoutsSavedReturnLinesBecomeTheReturnsOnce) {
    TestInstallation inst;
    Db db = OpenScratchDatabase(inst, "Layout", "layoutconn");
    CreateCompanyTables(db);
    db.exec("INSERT INTO SalR (Billno, SR) VALUES ('L0000001', 'L')");
    // Two lines of the saved return, one unsaved line under the next number
    // and a sale bill's line taken back, each as an older layout left them.
    db.exec(
        "INSERT INTO Sld (Billno, SR, Rec_Type, Srno, ComputerName) VALUES "
        "('L0000001', 'L', 'L', 1, 'TILL-1'), ('L0000001', 'L', 'L', 2, 'TILL-2'), "
        "('L0000002', 'L', 'L', 1, 'TILL-1'), ('S000000001', 'S', 'L', 1, 'TILL-1')");
    db.exec("UPDATE SCHEMAINFO SET VERSION = 1");
    EXPECT_EQ(EnsureStore(db, Store::Company).layoutFrom, 1);
    EXPECT_EQ(rows(db, "SELECT Billno, COALESCE(ComputerName, '-') FROM Sld ORDER BY id"),
              QStringList({"L0000001|-", "L0000001|-", "L0000002|TILL-1", "S000000001|TILL-1"}));
    EXPECT_EQ(StoredLayoutVersion(db), kLayoutVersion);
    // Once: a working line under a saved return later stays its workstation's.
    db.exec(
        "INSERT INTO Sld (Billno, SR, Rec_Type, Srno, ComputerName) VALUES "
        "('L0000001', 'L', 'L', 3, 'TILL-2')");
    EXPECT_FALSE(EnsureStore(db, Store::Company).layoutFrom.has_value());
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Sld WHERE ComputerName = 'TILL-2'").toInt(), 1);
    db.close();
}

TEST(CompanyDatabase, AnOlderLayoutsSavedSaleBillReturnLinesBecomeSavedOnce) {
    TestInstallation inst;
    Db db = OpenScratchDatabase(inst, "Layout", "layoutconn3");
    CreateCompanyTables(db);
    db.exec("INSERT INTO Sale (Billno, SR) VALUES ('A000000006', 'A')");
    // The saved bill's return line and sale line, a return's working line,
    // and a working line of the bill's number not yet saved (another counter).
    db.exec(
        "INSERT INTO Sld (Billno, SR, Rec_Type, Srno, COUNTERNO, ComputerName) VALUES "
        "('A000000006', 'A', 'L', 1, 'B', 'TILL-1'), ('A000000006', 'A', 'S', 1, 'B', 'TILL-1'), "
        "('A0000001', 'A', 'L', 1, 'B', 'TILL-1'), ('A000000006', 'A', 'L', 2, '1', 'TILL-2')");
    db.exec("UPDATE SCHEMAINFO SET VERSION = 2");
    EXPECT_EQ(EnsureStore(db, Store::Company).layoutFrom, 2);
    EXPECT_EQ(rows(db, "SELECT Billno, Rec_Type, COALESCE(ComputerName, '-') FROM Sld ORDER BY id"),
              QStringList({"A000000006|L|-", "A000000006|S|TILL-1", "A0000001|L|TILL-1",
                           "A000000006|L|TILL-2"}));
    EXPECT_EQ(StoredLayoutVersion(db), kLayoutVersion);
    db.close();
}

// Return lines of an older layout held their quantity in STKOUT: it moves to
// STKIN once, lines of other kinds, and working lines of either kind, as
// they are due.
TEST(CompanyDatabase, AnOlderLayoutsReturnLinesHoldTheirGoodsInStkInOnce) {
    TestInstallation inst;
    Db db = OpenScratchDatabase(inst, "Layout", "layoutconn4");
    CreateCompanyTables(db);
    for (const char* table : {"Sld", "tempSld"})
        db.exec(QStringLiteral("INSERT INTO %1 (Billno, Rec_Type, Srno, Qnty, Free, STKIN, STKOUT) "
                               "VALUES ('L0000001', 'L', 1, 2, 1, 0, 3), "
                               "('L0000001', 'L', 2, 4, 0, NULL, 4), "
                               "('S000000001', 'S', 1, 5, 0, 0, 5), "
                               "('P00001', 'P', 1, 6, 0, 6, 0), "
                               "('L0000002', 'L', 1, 7, 0, 7, 0)")
                    .arg(QLatin1String(table)));
    db.exec("UPDATE SCHEMAINFO SET VERSION = 3");
    EXPECT_EQ(EnsureStore(db, Store::Company).layoutFrom, 3);
    for (const char* table : {"Sld", "tempSld"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(rows(db, QStringLiteral("SELECT Rec_Type, STKIN, STKOUT FROM %1 ORDER BY id")
                               .arg(QLatin1String(table))),
                  QStringList({"L|3|0", "L|4|0", "S|0|5", "P|6|0", "L|7|0"}));
    }
    EXPECT_EQ(StoredLayoutVersion(db), kLayoutVersion);
    // Once: a later row of the older form (none is written now) stays as it is.
    db.exec("INSERT INTO Sld (Billno, Rec_Type, Srno, STKIN, STKOUT) VALUES "
            "('L0000003', 'L', 1, 0, 2)");
    EXPECT_FALSE(EnsureStore(db, Store::Company).layoutFrom.has_value());
    EXPECT_EQ(db.scalar("SELECT STKOUT FROM Sld WHERE Billno = 'L0000003'").toInt(), 2);
    db.close();
}

// Card numbers an older layout kept whole keep their last four digits, on
// every table that holds one, once; masked and empty ones stay as they are.
TEST(CompanyDatabase, AnOlderLayoutsCardNumbersKeepTheirLastFourDigitsOnce) {
    TestInstallation inst;
    Db db = OpenScratchDatabase(inst, "Layout", "layoutconn5");
    CreateCompanyTables(db);
    const struct {
        const char* stored;  // nullptr: Null
        const char* kept;    // "-": Null or empty
    } cards[] = {
        {"4111111111111234", "XXXXXXXXXXXX1234"}, {"5500 0000 0000 0004", "XXXXXXXXXXXX0004"},
        {"XXXXXXXXXXXX9876", "XXXXXXXXXXXX9876"}, {"VISA", "-"},
        {"", "-"},                                {nullptr, "-"},
    };
    QStringList kept;
    for (const char* table : {"Sale", "SORD", "SalR"}) {
        int n = 0;
        for (const auto& c : cards) {
            db.exec(QStringLiteral("INSERT INTO %1 (Billno, SR, CardNo) VALUES (?, 'S', ?)")
                        .arg(QLatin1String(table)),
                    {QStringLiteral("S%1").arg(++n), c.stored ? QVariant(QString::fromLatin1(c.stored))
                                                              : QVariant()});
            kept << QStringLiteral("%1|%2").arg(QLatin1String(table), QLatin1String(c.kept));
        }
    }
    db.exec("UPDATE SCHEMAINFO SET VERSION = 4");
    EXPECT_EQ(EnsureStore(db, Store::Company).layoutFrom, 4);
    const QString stored = QStringLiteral("SELECT CASE WHEN COALESCE(CardNo, '') = '' THEN '-' "
                                          "ELSE CardNo END FROM %1 ORDER BY id");
    QStringList now;
    for (const char* table : {"Sale", "SORD", "SalR"})
        for (const QString& r : rows(db, stored.arg(QLatin1String(table))))
            now << QStringLiteral("%1|%2").arg(QLatin1String(table), r);
    EXPECT_EQ(now, kept);
    EXPECT_EQ(StoredLayoutVersion(db), kLayoutVersion);
    // Once: the step does not run at every open (no save writes a whole number).
    db.exec("UPDATE Sale SET CardNo = '4111111111115678' WHERE Billno = 'S1'");
    EXPECT_FALSE(EnsureStore(db, Store::Company).layoutFrom.has_value());
    EXPECT_EQ(db.scalar("SELECT CardNo FROM Sale WHERE Billno = 'S1'").toString(), "4111111111115678");
    db.close();
}

// Layout 6: the stock index holds WorkCopy (a batch's lines are summed from
// it alone), and the token each stamp kept is still found.
TEST(CompanyDatabase, AnOlderLayoutGetsTheStockIndexAgainAndKeepsItsSaveTokens) {
    TestInstallation inst;
    Db db = OpenScratchDatabase(inst, "Layout", "layoutconn6");
    CreateCompanyTables(db);
    // As a layout 5 database had them: the index without WorkCopy, a token on the stamp.
    db.execDdl("DROP INDEX IX_Sld_Batch_Stock");
    db.execDdl("CREATE INDEX IX_Sld_Batch_Stock ON Sld (ICode, Bhno, Rec_Type, Qnty, Free)");
    db.exec("INSERT INTO DOCSTAMP (Kind, SR, DocNo, ChangeNo, SaveToken) VALUES ('PUR', 'P', "
            "'P00001', 3, 'tok-1')");
    db.exec("UPDATE SCHEMAINFO SET VERSION = 5");
    EXPECT_EQ(EnsureStore(db, Store::Company).layoutFrom, 5);
    const QString indexColumns =
        db.isPg() ? QStringLiteral("SELECT a.attname FROM pg_index i JOIN pg_class c ON c.oid = "
                                   "i.indexrelid JOIN pg_attribute a ON a.attrelid = i.indrelid AND "
                                   "a.attnum = ANY(i.indkey) WHERE c.relname = 'ix_sld_batch_stock'")
                  : QStringLiteral("SELECT name FROM pragma_index_info('IX_Sld_Batch_Stock')");
    QStringList cols;
    for (const QString& c : rows(db, indexColumns)) cols << c.toLower();
    EXPECT_TRUE(cols.contains("workcopy")) << cols.join(',').toStdString();
    const auto found = FindSaveToken(db, "tok-1");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->number, "P00001");
    EXPECT_EQ(StoredLayoutVersion(db), kLayoutVersion);
    db.close();
}

TEST(RowIdentity, IdentitiesAreNeverReusedAfterADelete) {
    TestInstallation inst;
    Db db = OpenScratchDatabase(inst, "Ident", "identconn2");
    CreateCompanyTables(db);
    for (const char* table : {"Batch", "Sale", "CUSTOMERFAMILY"}) {
        SCOPED_TRACE(table);
        const QString insert =
            QString("INSERT INTO %1 (SYNID) VALUES (NULL) RETURNING id").arg(table);
        db.insertReturning(insert);
        const qint64 highest = db.insertReturning(insert);
        db.exec(QString("DELETE FROM %1 WHERE id = ?").arg(table), {highest});
        EXPECT_EQ(db.insertReturning(insert), highest + 1);
    }
    db.close();
}

TEST(Views, NetLineValuesAndNetBatchRates) {
    TestInstallation inst;
    Db db = OpenScratchDatabase(inst, "Views", "viewsconn");
    CreateCompanyTables(db);
    const QString line =
        "INSERT INTO Sld (Billno, Rec_Type, ICode, Bhno, Qnty, Free, Total, Disc, LotDisc, IDISC) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    // Sale: 1000 less 10 % = 900, less 50 = 850, less 5 % = 807.50, less the bill's 2 % = 791.35.
    db.exec("INSERT INTO Sale (Billno, DiscRate) VALUES ('S1', 2)");
    db.exec(line, {"S1", "S", "A", "1", 1, 0, 1000, 10, 50, 5});
    // A sale line whose bill has no header takes a bill discount of 0; missing discounts count 0.
    db.exec(line, {"S2", "S", "A", "1", 1, 0, 100, 10, QVariant(), QVariant()});
    EXPECT_EQ(rows(db, "SELECT Billno, DiscRate FROM vwsldforsale ORDER BY Billno"),
              (QStringList{"S1|2", "S2|"}));
    EXPECT_NEAR(db.scalar("SELECT NetSRate FROM vwsldforsale WHERE Billno = 'S1'").toDouble(),
                791.35, 1e-9);
    EXPECT_NEAR(db.scalar("SELECT NetSRate FROM vwsldforsale WHERE Billno = 's2'").toDouble(), 90.0,
                1e-9);

    // Purchases: bill P1 with a 10 % bill discount; each batch names its bill.
    db.exec("INSERT INTO Pur (Billno, DiscRate) VALUES ('P1', 10)");
    struct Case {
        const char* bhno;
        QVariant qnty, free, total, lotDisc;
        bool withLine;
        double expected;  // Nrate
    };
    const Case cases[] = {
        {"net", 8, 2, 1000, 0, true, 90.0},              // 1000 less 10 % over 10 units
        {"zero-qty", 0, 0, 500, 0, true, 40.0},          // no quotient: the batch's PRate
        {"no-free", 4, QVariant(), 500, 0, true, 40.0},  // Free missing: no quotient either
        {"nothing", 4, 0, 0, 0, true, 0.0},              // net value 0
        {"negative", 4, 0, 100, 200, true, 0.0},         // net value below 0
        {"no-line", QVariant(), QVariant(), QVariant(), 0, false, 40.0},
    };
    for (const Case& c : cases) {
        db.exec("INSERT INTO Batch (ICode, Bhno, BILLNO, PRate) VALUES ('A', ?, 'P1', 40)",
                {c.bhno});
        if (c.withLine)
            db.exec(line, {"P1", "P", "A", c.bhno, c.qnty, c.free, c.total, 0, c.lotDisc, 0});
    }
    for (const Case& c : cases)
        EXPECT_NEAR(db.scalar("SELECT Nrate FROM vwBatch WHERE Bhno = ?", {c.bhno}).toDouble(),
                    c.expected, 1e-9)
            << c.bhno;
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM vwsldforpur").toInt(), 5);
    EXPECT_EQ(db.scalar("SELECT PRate FROM vwsldforpur WHERE Bhno = 'NET'").toInt(), 40);
    EXPECT_NEAR(db.scalar("SELECT NetPRate FROM vwsldforpur WHERE Bhno = 'net'").toDouble(), 900.0,
                1e-9);
    // The view lists the batch columns in their order, then Nrate.
    const QStringList cols = db.columns("vwBatch").join(',').toLower().split(',');
    EXPECT_EQ(cols.first(), "id");
    EXPECT_EQ(cols.last(), "nrate");
    EXPECT_EQ(cols.size(), 38);
    db.close();
}

TEST(Views, BirthdaysAndAnniversaries) {
    TestInstallation inst;
    Db db = OpenScratchDatabase(inst, "Dob", "dobconn");
    CreateCompanyTables(db);
    const QString customer =
        "INSERT INTO CUSTOMER (MOBILE, CNAME, EMAIL, ADD1, ADD2, ADD3, CITY, DOB, DOA) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)";
    db.exec(customer, {"900", "Ravi", "r@x.in", "1 Main Rd", ", ", "Ward 3", "Surat", "1990-06-05",
                       "12/05/2015"});
    db.exec(customer,
            {"901", "Mala", "m@x.in", "2 Lake Rd", QVariant(), "", "Pune", "not a date", ""});
    db.exec(customer, {"902", "Anil", QVariant(), "a", "b", "c", "d", "31/02/1990", QVariant()});
    const QString family = "INSERT INTO CUSTOMERFAMILY (MOBILE, CNAME, DOB) VALUES (?, ?, ?)";
    db.exec(family, {"900", "Asha", "2018-01-20"});
    db.exec(family, {"555", "Guest", "20-Jan-2019"});

    QStringList got;
    for (const DobRow& r : vwDOB(db, QDate(2024, 3, 1)))
        got << QStringList{r.CNAME.toString(),
                           r.WISHDATE.toString(Qt::ISODate),
                           r.Celebration,
                           r.MOBILE.isNull() ? "<null>" : r.MOBILE.toString(),
                           r.EMAIL.isNull() ? "<null>" : r.EMAIL.toString(),
                           r.Address.isNull() ? "<null>" : r.Address.toString(),
                           r.CTYPE}
                   .join('|');
    EXPECT_EQ(
        got.join('\n').toStdString(),
        QStringList({
                        "Ravi|1990-06-05|34 - Birthday|900|r@x.in|1 Main Rd, Ward 3Surat|Member",
                        "Ravi|2015-05-12|9 - Anniversary|900|r@x.in|1 Main Rd, Ward 3Surat|Member",
                        "Asha|2018-01-20|6- Birthday|900|r@x.in|1 Main Rd, Ward 3Surat|Family",
                        "Guest|2019-01-20|5- Birthday|<null>|<null>|<null>|Family",
                    })
            .join('\n')
            .toStdString());
    db.close();
}

TEST(Views, DatesTypedAsText) {
    struct Case {
        const char* text;
        QDate expected;
    };
    const Case cases[] = {
        {"1990-06-05", QDate(1990, 6, 5)},
        {" 1990/6/5 ", QDate(1990, 6, 5)},
        {"1990-06-05 10:30:00", QDate(1990, 6, 5)},
        {"1990-06-05 25:30", QDate()},
        {"19900605", QDate(1990, 6, 5)},
        {"05/06/1990", QDate(1990, 6, 5)},
        {"5-6-1990", QDate(1990, 6, 5)},
        {"05.06.90", QDate(1990, 6, 5)},
        {"05/06/49", QDate(2049, 6, 5)},
        {"05-Jun-1990", QDate(1990, 6, 5)},
        {"5 june 1990", QDate(1990, 6, 5)},
        {"05/06-1990", QDate()},
        {"31/02/1990", QDate()},
        {"1700-01-01", QDate()},
        {"", QDate()},
        {"NULL", QDate()},
        {"05-Jux-1990", QDate()},
    };
    for (const Case& c : cases) EXPECT_EQ(DateFromText(c.text), c.expected) << c.text;
}

// Benchmark, run by hand: --gtest_also_run_disabled_tests --gtest_filter='*Benchmark*'
TEST(CompanyDatabase, DISABLED_BenchmarkNewCompanyDatabase) {
    TestInstallation inst;
    const ServerSettings s = inst.settings();
    for (int i = 0; i < 3; ++i) {
        const QString name = inst.dbName(QString("Bench%1").arg(i));
        QElapsedTimer timer;
        timer.start();
        CreateDatabase(s, name);
        const qint64 created = timer.elapsed();
        Db db = OpenDatabase(s, name, "benchconn");
        CreateCompanyTables(db);
        const qint64 total = timer.elapsed();
        std::printf(
            "%s: database %lld ms, tables, indexes, views and rows %lld ms, total %lld ms\n",
            TestEngineName(), static_cast<long long>(created),
            static_cast<long long>(total - created), static_cast<long long>(total));
        db.close();
    }
    QSqlDatabase::removeDatabase("benchconn");
}
