// Typed SQL on SQLite runs in a process of its own: the program ends it at
// the limit or a stop whatever the engine is doing, its memory is bounded
// and it writes no temporary file, and what it reads is what the program's
// own statements read.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTime>
#include <QUuid>
#include <atomic>
#include <cerrno>
#include <iostream>
#include <thread>

#include "db/app_context.h"
#include "db/typed_sqlite.h"
#include "form_keys.h"
#include "reports/guarded_query.h"
#include "scoped_changes.h"
#include "test_env.h"

namespace {

// Resident memory of this process in MB.
qint64 residentMb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() / 1024;
    return -1;
}

// This process's typed readers, zombies included, each with the CPU time it
// has used in clock ticks.
QList<QPair<int, qint64>> readerChildren() {
    QList<QPair<int, qint64>> out;
    const QString self = QString::number(::getpid());
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QByteArray stat = f.readAll();
        // "pid (comm) state ppid …": the name may hold blanks, not ")".
        const qsizetype close = stat.lastIndexOf(')');
        if (close < 0 || !stat.mid(stat.indexOf('(') + 1).startsWith("retail_typed_re")) continue;
        const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
        // From the state: ppid is the 2nd, utime the 12th and stime the 13th.
        if (fields.value(1) != self.toLatin1()) continue;
        out << qMakePair(pid.toInt(),
                         fields.value(11).toLongLong() + fields.value(12).toLongLong());
    }
    return out;
}

// A value of a kind QDataStream cannot carry.
struct Opaque {
    int x = 1;
};

struct TypedReader : ::testing::Test {
    TestInstallation inst;
    void SetUp() override {
        if (TestEngine() != Engine::SQLite) GTEST_SKIP() << "SQLite's own reader";
        OpenScratchCompany(inst);
    }
};

// One builtin call that runs for minutes: instr of a 0.8 M needle missing
// from a 1.6 M text, each compare running on through 0.8 M characters.
const char* const kLongInstr =
    "SELECT instr(replace(hex(zeroblob(800000)), '0', 'a'), "
    "replace(hex(zeroblob(400000)), '0', 'a') || 'b')";

}  // namespace

TEST_F(TypedReader, ValuesTravelAsTheProgramsOwnStatementsBindAndReadThem) {
    struct Case {
        const char* label;
        QVariant value;
    };
    const Case cases[] = {
        {"text", QStringLiteral("O'BRIEN \u20B9 \u0939\u093F")},
        {"null text", QVariant(QString())},
        {"empty text", QVariant(QString(QLatin1String("")))},
        {"text with a NUL", QVariant(QStringLiteral("a") + QChar(0) + QStringLiteral("b"))},
        {"invalid", QVariant()},
        {"int", 42},
        {"bool", true},
        {"long long", qlonglong(9007199254740993LL)},
        {"figure", 2.675},
        {"date", QDate(2024, 4, 1)},
        {"null date", QDate()},
        {"moment", QDateTime(QDate(2024, 4, 1), QTime(9, 5, 7, 250))},
        {"time", QTime(23, 59, 1)},
        {"bytes", QByteArray("\x00\x01\xff", 3)},
        {"null bytes", QByteArray()},
        {"uuid", QUuid(QStringLiteral("{12345678-1234-1234-1234-123456789abc}"))},
        {"a kind of the program's own", QVariant::fromValue(Opaque{})},
    };
    // Each value and its stored class, in one statement; the engine's own
    // values and a column name with a quote after them.
    QStringList parts;
    QVariantList params;
    for (const Case& c : cases) {
        parts << QStringLiteral("? AS v%1, typeof(?) AS t%1").arg(parts.size());
        params << c.value << c.value;
    }
    const QString sql =
        QStringLiteral(
            "SELECT %1, NULL AS n, 7 AS i, 1.5 AS r, '' AS e, 'x' AS x, x'' AS eb, "
            "x'00ff' AS b, zeroblob(2) AS z, date('2024-04-01', '+1 day') AS \"d\"\"ay\"")
            .arg(parts.join(QStringLiteral(", ")));
    const TypedSource source = TypedSourceOf(gCompanyConn);
    const GuardedResult typed = ReadTyped(source, sql, params, 30);
    QStringList columns;
    bool more = true;
    const QList<QVariantList> own = gCompanyConn.rowsUpTo(sql, params, 10, &columns, &more);
    EXPECT_EQ(typed.columns, columns);
    EXPECT_EQ(typed.columns.last(), "day");
    ASSERT_EQ(typed.rows.size(), 1);
    ASSERT_EQ(typed.rows[0].size(), own[0].size());
    for (int i = 0; i < own[0].size(); ++i) {
        const QVariant& a = typed.rows[0][i];
        const QVariant& b = own[0][i];
        EXPECT_TRUE(a.typeId() == b.typeId() && a.isNull() == b.isNull() && a == b)
            << (i / 2 < int(std::size(cases)) ? cases[i / 2].label : "the engine's own")
            << ", column " << i << ": " << a.typeName() << " " << a.toString().toStdString()
            << " / " << b.typeName() << " " << b.toString().toStdString();
    }
    // A second statement is refused, and a value count that does not match.
    EXPECT_THROW(ReadTyped(source, QStringLiteral("SELECT 1; SELECT 2"), {}, 30), DbError);
    EXPECT_THROW(ReadTyped(source, QStringLiteral("SELECT ?"), {}, 30), DbError);
    EXPECT_TRUE(readerChildren().isEmpty());
}

TEST_F(TypedReader, ALongBuiltinCallEndsAtTheLimitOrAtAStop) {
    const TypedSource source = TypedSourceOf(gCompanyConn);
    const qint64 before = residentMb();
    QElapsedTimer clock;
    clock.start();
    try {
        ReadTyped(source, QString::fromLatin1(kLongInstr), {}, 2);
        ADD_FAILURE() << "ran to its end";
    } catch (const DbError& e) {
        EXPECT_EQ(e.text(), GuardedTimeLimitText(2));
        EXPECT_EQ(e.sqlState(), "57014");
    }
    const qint64 limited = clock.elapsed();
    EXPECT_GE(limited, 2000);
    EXPECT_LT(limited, 3000);
    EXPECT_TRUE(readerChildren().isEmpty()) << "a reader left behind";

    // A screen's stop from another thread, once the reader is inside the call.
    TypedStop stop;
    std::atomic<bool> done{false};
    QString said;
    std::thread run([&] {
        try {
            ReadTyped(source, QString::fromLatin1(kLongInstr), {}, 300, &stop);
        } catch (const DbError& e) {
            said = e.text();
        }
        done = true;
    });
    const qint64 tick = ::sysconf(_SC_CLK_TCK);
    const bool busy = form_keys::waitUntil([&] {
        const auto readers = readerChildren();
        return done.load() || (readers.size() == 1 && readers.first().second >= tick / 2);
    });
    EXPECT_TRUE(busy);
    EXPECT_FALSE(done.load());
    clock.restart();
    stop.stop();
    EXPECT_TRUE(form_keys::waitUntil([&] { return done.load(); }));
    const qint64 stopped = clock.elapsed();
    run.join();
    EXPECT_LT(stopped, 1000);
    EXPECT_EQ(said, GuardedTimeLimitText(300));
    EXPECT_TRUE(readerChildren().isEmpty()) << "a reader left behind";
    std::cout << "[ timing   ] limit of 2 s ended after " << limited << " ms, a stop after "
              << stopped << " ms; resident " << before << " MB before, " << residentMb()
              << " MB after" << std::endl;
}

TEST_F(TypedReader, LargeSortsAndDistinctSetsStayInMemoryAndStopAtItsBound) {
    // The reader's temporary folder, watched: a file made and unlinked at
    // once (as SQLite makes its temporary files) is seen all the same.
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const EnvGuard tmpdir("SQLITE_TMPDIR", QFile::encodeName(tmp.path()));
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(tmp.path()).constData(),
                                  IN_CREATE | IN_OPEN | IN_MODIFY | IN_MOVED_TO),
              0);
    const TypedSource source = TypedSourceOf(gCompanyConn);
    // A sort of 15 MB values from a recursion, and a recursion whose UNION
    // keeps every 1 MB row it has seen: where temporary data goes to files
    // (SQLite's default) both spill to them. Forty of the values pass the
    // bound.
    const QString sort = QStringLiteral(
        "WITH RECURSIVE c(n, v) AS (SELECT 1, zeroblob(15000000) UNION ALL "
        "SELECT n + 1, v FROM c WHERE n < %1) SELECT n, length(v) FROM c ORDER BY v, n");
    const GuardedResult sorted = ReadTyped(source, sort.arg(3), {}, 60);
    EXPECT_EQ(sorted.rows.size(), 3);
    EXPECT_EQ(sorted.rows.value(2).value(1).toLongLong(), 15000000);
    const GuardedResult distinct = ReadTyped(
        source,
        QStringLiteral("WITH RECURSIVE c(n, v) AS (SELECT 1, printf('%.*c', 1000000, 'x') "
                       "UNION SELECT n + 1, v FROM c WHERE n < 20) SELECT count(*) FROM c"),
        {}, 60);
    EXPECT_EQ(distinct.rows.value(0).value(0).toLongLong(), 20);
    try {
        const GuardedResult r = ReadTyped(source, sort.arg(40), {}, 60);
        ADD_FAILURE() << "read " << r.rows.size() << " rows";
    } catch (const DbError& e) {
        EXPECT_EQ(e.text(), ResultTooLargeText(kTypedHeapBytes));
        EXPECT_EQ(e.sqlState(), kResultTooLarge);
    }
    char events[4096];
    const ssize_t n = ::read(watch, events, sizeof events);
    EXPECT_TRUE(n < 0 && errno == EAGAIN) << "the reader made a file in its temporary folder";
    ::close(watch);
    EXPECT_TRUE(QDir(tmp.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}
