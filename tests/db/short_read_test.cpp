// A read the engine stops part-way (interrupted, a value it cannot make) is
// an error from every reading call, never the rows read so far.
#include "db/database.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QSqlDatabase>
#include <QSqlDriver>
#include <functional>
#include <vector>

#include "db/app_context.h"
#include "db/read_transaction.h"
#include "test_env.h"

namespace {

constexpr int kFailingRow = 25;

struct ShortReads : ::testing::Test {
    TestInstallation inst;
    Db db;
    void SetUp() override {
        db = OpenScratchDatabase(inst, QStringLiteral("Short"), kCompanyConnName);
    }
    void TearDown() override { db.close(); }

    // 100 rows whose 25th value the engine cannot make.
    QString failingAtRow() const {
        if (db.isPg())
            return QStringLiteral(
                       "SELECT n, (CASE WHEN n = %1 THEN 'x' ELSE '1' END)::int AS v "
                       "FROM generate_series(1, 100) n ORDER BY n")
                .arg(kFailingRow);
        return QStringLiteral(
                   "WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 100) "
                   "SELECT n, json_extract(CASE WHEN n = %1 THEN 'x' ELSE '1' END, '$') AS v "
                   "FROM c")
            .arg(kFailingRow);
    }

    // Every way the data layer reads rows, each reading the statement whole.
    struct Reader {
        const char* name;
        std::function<int(const Db&, const QString&)> read;  // rows read
    };
    static std::vector<Reader> readers() {
        return {
            {"rows", [](const Db& d, const QString& sql) { return int(d.rows(sql).size()); }},
            {"rowsUpTo",
             [](const Db& d, const QString& sql) {
                 bool more = false;
                 return int(d.rowsUpTo(sql, {}, 1000, nullptr, &more).size());
             }},
            {"eachRow",
             [](const Db& d, const QString& sql) {
                 int n = 0;
                 d.eachRow(sql, {}, [&](const QVariantList&) { ++n; });
                 return n;
             }},
            {"exec and NextRow",
             [](const Db& d, const QString& sql) {
                 QSqlQuery q = d.exec(sql);
                 int n = 0;
                 while (NextRow(q)) ++n;
                 return n;
             }},
        };
    }
};

// SQLite: a function that interrupts its own connection when it meets the
// given value, as the time limit's watchdog does from its thread.
void interruptAt(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_int(argv[0]) == kFailingRow)
        sqlite3_interrupt(sqlite3_context_db_handle(ctx));
    sqlite3_result_int(ctx, sqlite3_value_int(argv[0]));
}

}  // namespace

TEST_F(ShortReads, AReadFailingPartWayIsAnErrorFromEveryReader) {
    const QString sql = failingAtRow();
    for (const Reader& r : readers()) {
        SCOPED_TRACE(r.name);
        try {
            const int n = r.read(db, sql);
            ADD_FAILURE() << "gave " << n << " rows as the whole result";
        } catch (const DbError& e) {
            EXPECT_FALSE(e.text().isEmpty());
        }
    }
    // A first row the engine cannot make is no empty value (read as 0).
    const QString first = db.isPg() ? QStringLiteral("SELECT ('x' || n)::int FROM generate_series(1, 2) n")
                                    : QStringLiteral("SELECT json_extract('x', '$')");
    EXPECT_THROW(db.scalar(first), DbError);
    // The connection reads on after it.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT 7")).toInt(), 7);
}

TEST_F(ShortReads, AnInterruptedReadIsAnErrorFromEveryReader) {
    QString sql;
    if (db.isPg()) {
        // Rows come at once, then none for a long while: the time limit
        // strikes after the first.
        db.execPlain(QStringLiteral("SET statement_timeout = 300"));
        sql = QStringLiteral(
            "SELECT n FROM generate_series(1, 100000000000) n WHERE n < 3 OR n % 1000000000 = 0");
    } else {
        const QSqlDatabase h = db.handle();
        sqlite3* handle = *static_cast<sqlite3* const*>(h.driver()->handle().constData());
        ASSERT_EQ(sqlite3_create_function(handle, "interrupt_at", 1, SQLITE_UTF8, nullptr,
                                          interruptAt, nullptr, nullptr),
                  SQLITE_OK);
        sql = QStringLiteral(
            "WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 100) "
            "SELECT interrupt_at(n) FROM c");
    }
    for (const Reader& r : readers()) {
        SCOPED_TRACE(r.name);
        try {
            const int n = r.read(db, sql);
            ADD_FAILURE() << "gave " << n << " rows as the whole result";
        } catch (const DbError& e) {
            EXPECT_TRUE(IsCancelled(e)) << e.text().toStdString() << " " << e.sqlState().toStdString();
        }
    }
    if (db.isPg()) db.execPlain(QStringLiteral("SET statement_timeout = 0"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT 7")).toInt(), 7);
}

TEST_F(ShortReads, AFailedReadDoomsTheActionItIsPartOf) {
    db.execDdl(QStringLiteral("CREATE TABLE T (n INTEGER)"));
    const QString sql = failingAtRow();
    EXPECT_THROW(RunAction(db, [&](UnitOfWork&) {
                     db.exec(QStringLiteral("INSERT INTO T (n) VALUES (1)"));
                     try {
                         QSqlQuery q = db.exec(sql);
                         while (NextRow(q)) {
                         }
                     } catch (const DbError&) {
                         // Caught on the way: the action still goes whole.
                     }
                 }),
                 DbError);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 0);
}
