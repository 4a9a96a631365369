#include <gtest/gtest.h>

#include "schema/catalogue.h"
#include "schema/schema_engine.h"
#include "series_lock_table.h"
#include "test_env.h"

using namespace schema;

namespace {
const std::vector<Table>& groupTable() {
    static const std::vector<Table> t = {
        Table{"Grp", Store::Company, {T("GCode"), T("GName"), D("Vdate"), F("Amt"), I0("SYN")}},
    };
    return t;
}
}  // namespace

TEST(TextAndDates, CaseInsensitiveTextBoundDatesAndQuotes) {
    TestInstallation inst;
    Db db = OpenScratchDatabase(inst, "Text", "textconn");
    EnsureTables(db, groupTable());
    db.exec("INSERT INTO Grp (GCode, GName, Vdate, Amt) VALUES (?, ?, ?, ?)",
            {"G1", "Sundry Debtors", SqlDateParam(QDate(2024, 1, 31)), 10.5});
    db.exec("INSERT INTO Grp (GCode, GName, Vdate, Amt) VALUES (?, ?, ?, ?)",
            {"G2", "Ravi's Traders", SqlDateParam(QDate(2024, 2, 1)), 1.0});

    EXPECT_EQ(db.scalar("SELECT GCode FROM Grp WHERE GName = 'SUNDRY DEBTORS'").toString(), "G1");
    EXPECT_EQ(db.scalar("SELECT GCode FROM Grp WHERE GName = ?", {"sundry debtors"}).toString(), "G1");
    EXPECT_EQ(db.scalar("SELECT GCode FROM Grp WHERE GName LIKE 'sun%'").toString(), "G1");
    EXPECT_EQ(db.scalar("SELECT GCode FROM Grp WHERE GName LIKE ?", {"SUN%"}).toString(), "G1");
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Grp WHERE Vdate <= '2024-01-31'").toInt(), 1);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Grp WHERE Vdate <= ?", {SqlDateParam(QDate(2024, 1, 31))}).toInt(), 1);
    EXPECT_EQ(db.scalar("SELECT GCode FROM Grp WHERE GName = ?", {"RAVI'S TRADERS"}).toString(), "G2");
    EXPECT_EQ(db.scalar("SELECT COUNT(DISTINCT GName) FROM Grp WHERE GName IN (?, ?)",
                        {"SUNDRY DEBTORS", "sundry debtors"})
                  .toInt(),
              1);
    EXPECT_EQ(db.scalar("SELECT SYN FROM Grp WHERE GCode = 'g1'").toInt(), 0);
    db.close();
}

TEST(SchemaEngine, MissingColumnsAreAddedInCatalogueOrderAndNothingElseChanges) {
    TestInstallation inst;
    Db db = OpenScratchDatabase(inst, "Cols", "colsconn");
    const QString text = db.isPg() ? "citext" : "TEXT COLLATE NOCASE";
    // GName exists with another type: it is left as it is.
    db.execDdl(QString("CREATE TABLE Grp (GName %1, Amt %1)").arg(db.isPg() ? "integer" : "INTEGER"));
    db.exec("INSERT INTO Grp (GName, Amt) VALUES (1, '5')");
    Q_UNUSED(text);

    const EnsureReport r = EnsureTables(db, groupTable());
    EXPECT_EQ(r.addedColumns, (QStringList{"Grp.GCode", "Grp.Vdate", "Grp.SYN"}));
    EXPECT_EQ(db.columns("Grp").join(',').toLower(), "gname,amt,gcode,vdate,syn");
    EXPECT_EQ(db.scalar("SELECT SYN FROM Grp").toInt(), 0);

    Db::resetDdlCount();
    EXPECT_FALSE(EnsureTables(db, groupTable()).changed());
    EXPECT_EQ(Db::ddlCount(), 0);
    db.close();
}

TEST(SchemaEngine, IdentityAddedToAFilledTableNumbersRowsAndIsNeverReused) {
    TestInstallation inst;
    Db db = OpenScratchDatabase(inst, "Ident", "identconn");
    const std::vector<Table> items = {Table{"Items", Store::Company, {T("Name"), ID("id")}}};
    db.execDdl(QString("CREATE TABLE Items (Name %1)").arg(db.isPg() ? "citext" : "TEXT COLLATE NOCASE"));
    db.exec("INSERT INTO Items (Name) VALUES ('a')");
    db.exec("INSERT INTO Items (Name) VALUES ('b')");
    EnsureTables(db, items);
    EXPECT_EQ(db.scalar("SELECT id FROM Items WHERE Name = 'B'").toInt(), 2);
    // Text columns keep ignoring case after the rebuild.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Items WHERE Name = 'A'").toInt(), 1);
    const qint64 c = db.insertReturning("INSERT INTO Items (Name) VALUES ('c') RETURNING id");
    EXPECT_EQ(c, 3);
    db.exec("DELETE FROM Items WHERE id = ?", {c});
    EXPECT_EQ(db.insertReturning("INSERT INTO Items (Name) VALUES ('d') RETURNING id"), 4);
    db.close();
}

TEST(UnitOfWorkTest, RollsBackUnlessCommitted) {
    TestInstallation inst;
    Db db = OpenScratchDatabase(inst, "Uow", "uowconn");
    EnsureTables(db, groupTable());
    AddSeriesLockTable(db);
    {
        UnitOfWork uow(db);
        uow.lockSeries("Grp:G");
        db.exec("INSERT INTO Grp (GCode) VALUES ('G1')");
    }
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Grp").toInt(), 0);
    {
        UnitOfWork uow(db);
        db.exec("INSERT INTO Grp (GCode) VALUES ('G1')");
        uow.commit();
    }
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Grp").toInt(), 1);
    // A failing statement inside leaves the earlier work of the unit undone.
    try {
        UnitOfWork uow(db);
        db.exec("INSERT INTO Grp (GCode) VALUES ('G2')");
        db.exec("INSERT INTO NoSuchTable (x) VALUES (1)");
        uow.commit();
    } catch (const DbError&) {
    }
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Grp").toInt(), 1);
    db.close();
}

TEST(Catalogue, NamesAreUniqueAndEveryMainTableIsCreated) {
    for (Store store : {Store::Main, Store::Company, Store::Staging}) {
        QSet<QString> tables;
        for (const Table& t : tablesOf(store)) {
            EXPECT_FALSE(tables.contains(t.name.toLower())) << t.name.toStdString();
            tables.insert(t.name.toLower());
            QSet<QString> cols;
            for (const Column& c : t.columns) {
                EXPECT_FALSE(cols.contains(c.name.toLower())) << t.name.toStdString() << "." << c.name.toStdString();
                cols.insert(c.name.toLower());
            }
        }
    }
    TestInstallation inst;
    Db db = OpenScratchDatabase(inst, "MainT", "mainconn");
    CreateMainTables(db);
    for (const Table& t : tablesOf(Store::Main)) {
        QStringList expected;
        for (const Column& c : t.columns) expected << c.name.toLower();
        EXPECT_EQ(db.columns(t.name).join(',').toLower(), expected.join(',')) << t.name.toStdString();
    }
    EXPECT_EQ(db.scalar("SELECT VERSION FROM SCHEMAINFO WHERE ITEM = 'LAYOUT'").toInt(), kLayoutVersion);
    EXPECT_FALSE(PlanTables(db, tablesOf(Store::Main)).changed());
    db.close();
}
