// Page fill of tables whose rows are rewritten often: given to new tables in
// their CREATE TABLE and to existing ones on open (PostgreSQL; SQLite has no
// such setting and gets no statement for it).
#include <gtest/gtest.h>

#include "schema/catalogue.h"
#include "schema/schema_engine.h"
#include "schema_snapshot.h"
#include "test_env.h"

using namespace schema;

namespace {

// The table's storage settings on PostgreSQL ("fillfactor=50"); empty on SQLite.
QString storage(const Db& db, const QString& table) {
    if (!db.isPg()) return QString();
    return db.scalar(QStringLiteral("SELECT array_to_string(reloptions, ',') FROM pg_class "
                                    "WHERE relname = lower(?) AND relkind = 'r'"),
                     {table})
        .toString();
}

}  // namespace

TEST(TableStorage, BatchLeavesRoomOnNewAndOlderDatabases) {
    ASSERT_EQ(findTable(Store::Company, "Batch")->fillFactor, 50);
    const QString wanted = TestEngine() == Engine::PostgreSQL ? "fillfactor=50" : "";

    TestInstallation inst;
    Db fresh = OpenScratchDatabase(inst, "Fresh", "freshconn");
    CreateCompanyTables(fresh);
    EXPECT_EQ(storage(fresh, "Batch"), wanted);
    EXPECT_EQ(storage(fresh, "Sld"), "");
    EXPECT_TRUE(HasIndex(fresh, "IX_Sld_Batch_Stock"));
    fresh.close();

    // An older database: Batch without the setting, the lines with the
    // narrower index of before.
    Db old = OpenScratchDatabase(inst, "Older", "olderconn");
    CreateCompanyTables(old);
    const std::vector<View>& views = viewsOf(Store::Company);
    for (auto v = views.rbegin(); v != views.rend(); ++v) old.execDdl("DROP VIEW " + v->name);
    old.execDdl("DROP TABLE Batch");
    old.execDdl(old.isPg() ? "CREATE TABLE Batch (ICode citext, Bhno citext, CurQty double precision)"
                           : "CREATE TABLE Batch (ICode TEXT COLLATE NOCASE, Bhno TEXT COLLATE NOCASE, "
                             "CurQty REAL)");
    old.exec("INSERT INTO Batch (ICode, Bhno, CurQty) VALUES ('A', '1', 5)");
    old.execDdl("DROP INDEX IX_Sld_Batch_Stock");
    old.execDdl("CREATE INDEX IX_Sld_ICode_Bhno ON Sld (ICode, Bhno)");
    EXPECT_EQ(storage(old, "Batch"), "");

    const EnsureReport r = EnsureStore(old, Store::Company);
    EXPECT_EQ(r.storageSet, old.isPg() ? QStringList{"Batch fillfactor=50"} : QStringList{});
    EXPECT_TRUE(r.createdIndexes.contains("IX_Sld_Batch_Stock"));
    EXPECT_EQ(storage(old, "Batch"), wanted);
    EXPECT_EQ(old.scalar("SELECT CurQty FROM Batch WHERE ICode = 'a'").toDouble(), 5.0);

    // Once given, the next open has nothing to do.
    EXPECT_FALSE(PlanStore(old, Store::Company).changed());
    Db::resetDdlCount();
    EnsureStore(old, Store::Company);
    EXPECT_EQ(Db::ddlCount(), 0);
    old.close();
}
