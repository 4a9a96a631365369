// Opening a database: one that records this program's layout and catalogue is
// not looked at again; anything older, or left incomplete, is.
#include <gtest/gtest.h>

#include <functional>

#include "schema/catalogue.h"
#include "schema/schema_engine.h"
#include "schema_snapshot.h"
#include "test_env.h"

using namespace schema;

namespace {

int currentStamp(const Db& db) { return CatalogueStamp(Store::Company, db.engine()); }

void setStamp(const Db& db, const QVariant& stamp) {
    db.exec("UPDATE SCHEMAINFO SET CATALOGUE = ?", {stamp});
}

}  // namespace

TEST(StoreOpen, ADatabaseRecordingThisCatalogueCostsOnlyItsChecks) {
    struct Case {
        const char* name;
        Store store;
        int statements;  // the layout row, and the starting rows' keys where the store has some
    };
    const Case cases[] = {{"main", Store::Main, 1}, {"company", Store::Company, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestInstallation inst;
        Db db = OpenScratchDatabase(inst, "Open", "openconn");
        if (c.store == Store::Main)
            CreateMainTables(db);
        else
            CreateCompanyTables(db);
        EXPECT_EQ(StoredCatalogueStamp(db), CatalogueStamp(c.store, db.engine()));
        EXPECT_NE(StoredCatalogueStamp(db), 0);

        const QStringList before = SchemaSnapshot(db);
        Db::resetCounts();
        EXPECT_FALSE(EnsureStoreOnOpen(db, c.store).changed());
        EXPECT_EQ(Db::ddlCount(), 0);
        EXPECT_EQ(Db::statementCount(), c.statements);
        EXPECT_EQ(SchemaSnapshot(db), before);
        db.close();
    }
}

// Whatever the database lacks and however old its record, the open brings it
// up to the catalogue, records it, and the next open only checks.
TEST(StoreOpen, OlderOrChangedDatabasesAreStillBroughtUpToDate) {
    struct Case {
        const char* name;
        std::function<void(const Db&)> age;
        std::function<void(const Db&, const EnsureReport&)> expect;
    };
    auto tableBack = [](const Db& db, const EnsureReport& r) {
        EXPECT_EQ(r.createdTables, QStringList{"HSN"});
        EXPECT_TRUE(db.tableExists("HSN"));
    };
    const Case cases[] = {
        {"made before the stamp was kept",
         [](const Db& db) {
             db.execDdl("ALTER TABLE SCHEMAINFO DROP COLUMN CATALOGUE");
             db.execDdl("DROP TABLE HSN");
         },
         [&](const Db& db, const EnsureReport& r) {
             tableBack(db, r);
             EXPECT_TRUE(r.addedColumns.contains("SCHEMAINFO.CATALOGUE"));
         }},
        {"no stamp", [](const Db& db) { setStamp(db, QVariant()); db.execDdl("DROP TABLE HSN"); },
         tableBack},
        {"another catalogue's stamp",
         [](const Db& db) {
             setStamp(db, currentStamp(db) == 1 ? 2 : currentStamp(db) - 1);
             db.execDdl("DROP TABLE HSN");
         },
         tableBack},
        {"an older layout version",
         [](const Db& db) {
             db.exec("UPDATE SCHEMAINFO SET VERSION = 0");
             db.execDdl("DROP TABLE HSN");
         },
         [&](const Db& db, const EnsureReport& r) {
             tableBack(db, r);
             EXPECT_EQ(r.layoutFrom, 0);
             EXPECT_EQ(StoredLayoutVersion(db), kLayoutVersion);
         }},
        {"no layout row at all",
         [](const Db& db) {
             db.execDdl("DROP TABLE SCHEMAINFO");
             db.execDdl("DROP INDEX UX_Batch_ICode_Bhno");
         },
         [](const Db& db, const EnsureReport& r) {
             EXPECT_EQ(r.createdTables, QStringList{"SCHEMAINFO"});
             EXPECT_EQ(r.createdIndexes, QStringList{"UX_Batch_ICode_Bhno"});
             EXPECT_TRUE(HasIndex(db, "UX_Batch_ICode_Bhno"));
         }},
        // The record is current, but a starting row was removed: it comes back
        // on the next open, as it always has.
        {"a starting row removed",
         [](const Db& db) { db.exec("DELETE FROM Productfor WHERE Productfor = 'Kids'"); },
         [](const Db& db, const EnsureReport& r) {
             EXPECT_EQ(r.seededRows, QStringList{"Productfor.Kids"});
             EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Productfor").toInt(), 7);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestInstallation inst;
        Db db = OpenScratchDatabase(inst, "Older", "olderconn");
        CreateCompanyTables(db);
        c.age(db);

        const EnsureReport r = EnsureStoreOnOpen(db, Store::Company);
        c.expect(db, r);
        EXPECT_EQ(StoredCatalogueStamp(db), currentStamp(db));
        EXPECT_FALSE(PlanStore(db, Store::Company).changed());

        Db::resetCounts();
        EXPECT_FALSE(EnsureStoreOnOpen(db, Store::Company).changed());
        EXPECT_EQ(Db::ddlCount(), 0);
        EXPECT_EQ(Db::statementCount(), 2);
        db.close();
    }
}

// A view's text may change with the catalogue while every table stays as it
// was: a database recording another catalogue has its views made again.
TEST(StoreOpen, ViewsOfAnotherCatalogueAreMadeAgain) {
    TestInstallation inst;
    Db db = OpenScratchDatabase(inst, "Views", "viewsopenconn");
    CreateCompanyTables(db);
    // The views as an earlier catalogue made them: purchase lines without the
    // working copy rule.
    const QString rule = QStringLiteral(" AND COALESCE(Sld.WorkCopy, 0) <> 1");
    QStringList script;
    for (auto v = viewsOf(Store::Company).rbegin(); v != viewsOf(Store::Company).rend(); ++v)
        script << QStringLiteral("DROP VIEW %1").arg(v->name);
    for (const View& v : viewsOf(Store::Company)) {
        ASSERT_TRUE(v.name != "vwsldforpur" || v.select.contains(rule));
        script
            << QStringLiteral("CREATE VIEW %1 AS %2").arg(v.name, QString(v.select).remove(rule));
    }
    db.execDdlScript(script);
    setStamp(db, currentStamp(db) == 1 ? 2 : currentStamp(db) - 1);
    db.exec(
        "INSERT INTO Sld (Billno, Rec_Type, ICode, Bhno, Qnty, WorkCopy) VALUES "
        "('P1', 'P', 'A', 'B1', 5, NULL), ('P1', 'P', 'A', 'B1', 9, 1)");
    ASSERT_EQ(db.scalar("SELECT COUNT(*) FROM vwsldforpur").toInt(), 2);

    EnsureStoreOnOpen(db, Store::Company);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM vwsldforpur").toInt(), 1);
    EXPECT_EQ(StoredCatalogueStamp(db), currentStamp(db));
    // Recorded: the next open leaves them alone.
    Db::resetCounts();
    EXPECT_FALSE(EnsureStoreOnOpen(db, Store::Company).changed());
    EXPECT_EQ(Db::ddlCount(), 0);
    db.close();
}

// The stamp claims "complete": only an ensure that left nothing out writes it,
// in its own transaction, and one that leaves something out takes it away.
TEST(StoreOpen, OnlyACompleteEnsureRecordsTheCatalogue) {
    TestInstallation inst;
    Db db = OpenScratchDatabase(inst, "Stamp", "stampconn");
    CreateCompanyTables(db);

    // Repeated batches keep the unique index out: the re-index run leaves the
    // stamp off, so every open tries the index again.
    db.execDdl("DROP INDEX UX_Batch_ICode_Bhno");
    db.exec("INSERT INTO Batch (ICode, Bhno) VALUES ('SHIRT', 'B1')");
    db.exec("INSERT INTO Batch (ICode, Bhno) VALUES ('shirt', 'B1')");
    EXPECT_EQ(EnsureStore(db, Store::Company).skippedIndexes, QStringList{"UX_Batch_ICode_Bhno"});
    EXPECT_EQ(StoredCatalogueStamp(db), 0);
    EXPECT_EQ(EnsureStoreOnOpen(db, Store::Company).skippedIndexes,
              QStringList{"UX_Batch_ICode_Bhno"});
    EXPECT_EQ(StoredCatalogueStamp(db), 0);
    db.exec("DELETE FROM Batch WHERE ICode = 'shirt' AND id = (SELECT MAX(id) FROM Batch)");
    EXPECT_EQ(EnsureStoreOnOpen(db, Store::Company).createdIndexes,
              QStringList{"UX_Batch_ICode_Bhno"});
    EXPECT_EQ(StoredCatalogueStamp(db), currentStamp(db));

    // A failing ensure changes nothing, the stamp included: a view under a
    // table's name cannot take the table's columns.
    setStamp(db, QVariant());
    db.execDdl("DROP TABLE Color");
    db.execDdl("DROP TABLE HSN");
    db.execDdl("CREATE VIEW HSN AS SELECT 1 AS x");
    const QStringList before = SchemaSnapshot(db);
    EXPECT_THROW(EnsureStoreOnOpen(db, Store::Company), DbError);
    EXPECT_EQ(SchemaSnapshot(db), before);
    EXPECT_EQ(StoredCatalogueStamp(db), 0);
    db.close();
}

// On PostgreSQL a failed look-up ends the transaction it runs in: inside an
// open unit of work the open looks at the database in full instead.
TEST(StoreOpen, InsideAUnitOfWorkAnOlderDatabaseIsStillDone) {
    TestInstallation inst;
    Db db = OpenScratchDatabase(inst, "InWork", "inworkconn");
    {
        UnitOfWork uow(db);
        const EnsureReport r = EnsureStoreOnOpen(db, Store::Company);
        EXPECT_EQ(r.createdTables.size(), tablesOf(Store::Company).size());
        uow.commit();
    }
    EXPECT_EQ(StoredCatalogueStamp(db), currentStamp(db));
    db.close();
}
