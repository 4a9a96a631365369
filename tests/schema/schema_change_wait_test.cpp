// PostgreSQL: a schema change the program makes asks for its locks a short
// while at a time, never queueing in front of the tills for long; one that
// meets a long read of its table (a report of the reader login) gives up at
// its limit naming who holds the table, with nothing of it made.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <functional>
#include <iostream>

#include "db/app_context.h"
#include "db/series_wait.h"
#include "reader_login.h"
#include "schema/catalogue.h"
#include "schema/schema_engine.h"
#include "scoped_changes.h"
#include "test_env.h"

using namespace schema;

namespace {

int tableOrder(const QString& name) {
    const std::vector<Table>& tables = tablesOf(Store::Company);
    for (size_t i = 0; i < tables.size(); ++i)
        if (tables[i].name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

Table withProbeColumn(const QString& name) {
    Table t = *findTable(Store::Company, name);
    t.columns.emplace_back(QStringLiteral("lockprobe"), ColType::Int, 0);
    return t;
}

}  // namespace

TEST(SchemaChangeWait, AChangeMeetingALongReadGivesUpNamingItAndMakesNothing) {
    if (TestEngine() != Engine::PostgreSQL)
        GTEST_SKIP() << "SQLite's write lock waits as any write";
    TestInstallation inst;
    Db db = OpenScratchStore(inst, QStringLiteral("Wait"), kCompanyConnName, Store::Company);
    gCompanyConn = db;
    const ScopedReaderLogin reader(inst);
    const int savedLimit = SchemaChangeWaitLimitSeconds();
    const ScopeGuard limit([savedLimit] { SetSchemaChangeWaitLimitSeconds(savedLimit); });
    std::vector<SeriesWait> told;
    const auto observer =
        ScopedHook(SetSeriesWaitObserver, [&](const SeriesWait& w) { told.push_back(w); });

    // An older database: two tables each lack a column. The read holds the
    // one the upgrade alters last, so the other is altered before it waits.
    db.execDdl(QStringLiteral("ALTER TABLE Head DROP COLUMN Fax"));
    db.execDdl(QStringLiteral("ALTER TABLE SalR DROP COLUMN EXP"));
    const QString last = tableOrder(QStringLiteral("Head")) > tableOrder(QStringLiteral("SalR"))
                             ? QStringLiteral("Head")
                             : QStringLiteral("SalR");
    const auto upgraded = [&] {
        return db.fieldExists(QStringLiteral("Head"), QStringLiteral("Fax")) +
               db.fieldExists(QStringLiteral("SalR"), QStringLiteral("EXP"));
    };
    const auto probed = [&](const char* table) {
        return db.fieldExists(QString::fromLatin1(table), QStringLiteral("lockprobe")) ? 1 : 0;
    };

    const auto views = [&] {
        return db.rows(QStringLiteral(
            "SELECT relname::text, oid::bigint FROM pg_class WHERE relkind = 'v' AND "
            "relnamespace = current_schema()::regnamespace ORDER BY relname"));
    };
    QList<QVariantList> viewsBefore;

    const struct {
        const char* path;
        QString held;  // the relation the read holds
        int limitSeconds;
        std::function<void()> change;
        std::function<int()> made;  // how much of the change the database holds
    } cases[] = {
        {"an upgrade on opening", last, 3, [&] { EnsureStore(db, Store::Company); }, upgraded},
        {"the views made again", QStringLiteral("vwBatch"), 1,
         [&] { RecreateViews(db, Store::Company); },
         // A view made again is a new relation.
         [&] { return views() == viewsBefore ? 0 : 1; }},
        {"columns added to tables", QStringLiteral("Sld"), 1,
         [&] {
             EnsureTables(db, {withProbeColumn(QStringLiteral("Batch")),
                               withProbeColumn(QStringLiteral("Sld"))});
         },
         [&] { return probed("Batch") + probed("Sld"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        SetSchemaChangeWaitLimitSeconds(c.limitSeconds);
        told.clear();
        viewsBefore = views();
        // Views made again are new relations, granted anew.
        db.execDdl(
            QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO %1").arg(reader.name()));
        const QString cn = QStringLiteral("long_read");
        {
            Db read = OpenDatabase(reader.settings(inst), inst.dbName(QStringLiteral("Wait")), cn);
            // A session without a workstation's name is named by its login.
            read.execPlain(QStringLiteral("SET application_name = ''"));
            read.execPlain(QStringLiteral("BEGIN"));
            read.execPlain(QStringLiteral("SELECT COUNT(*) FROM %1").arg(c.held));
            QString error;
            QElapsedTimer clock;
            clock.start();
            try {
                c.change();
                ADD_FAILURE() << "changed while the table was read";
            } catch (const AppError& e) {
                error = e.text();
            }
            const qint64 waited = clock.elapsed();
            std::cout << c.path << ": gave up after " << waited << " ms\n";
            EXPECT_EQ(error.toStdString(),
                      SchemaChangeHeldText(reader.name(), c.held.toLower()).toStdString());
            EXPECT_LT(waited, (c.limitSeconds + 1) * 1000);
            EXPECT_EQ(c.made(), 0);
            read.execPlain(QStringLiteral("ROLLBACK"));
            read.close();
        }
        QSqlDatabase::removeDatabase(cn);
        if (c.limitSeconds > kSchemaLockWaitMs / 1000) {
            // Asked again after a try, and told on the screen meanwhile.
            ASSERT_GE(told.size(), 2u);
            EXPECT_TRUE(told.front().waiting);
            EXPECT_EQ(told.front().holder, reader.name());
            EXPECT_FALSE(told.back().waiting);
        }
        // Once the read has ended the same change goes through.
        c.change();
    }
    EXPECT_EQ(upgraded(), 2);
    EXPECT_EQ(probed("Batch") + probed("Sld"), 2);
    EXPECT_EQ(SchemaChangeHeldText(QStringLiteral("COUNTER-B"), QStringLiteral("sld")),
              "The database was not changed: another session (COUNTER-B) holds the table sld that "
              "the change needs; try again when it has finished");
    db.close();
}
