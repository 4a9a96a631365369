// Typed SQL's results are bounded in memory and never cut short without a
// word; SQLite's typed connection refuses what the text check cannot see.
#include "reports/guarded_query.h"

#include <gtest/gtest.h>

#include <QFile>
#include <iostream>
#include <optional>

#include "db/app_context.h"
#include "db/typed_sqlite.h"
#include "reader_login.h"
#include "shell/connection_settings.h"
#include "test_env.h"

namespace {

// Resident memory of this process in kB, and its peak since the last reset.
qint64 statusKb(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field)) return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLongLong();
    return -1;
}
// The peak is set back to what the process holds now (Linux 4.0 and later).
bool resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

struct TypedBounds : ::testing::Test {
    TestInstallation inst;
    std::optional<ScopedReaderLogin> reader;
    void SetUp() override {
        OpenScratchCompany(inst);
        reader.emplace(inst);
    }
    void TearDown() override { reader.reset(); }
    bool pg() const { return gCompanyConn.isPg(); }
    // n rows of a value of the given length, made by the engine.
    QString bigRows(int rows, int length) const {
        if (pg())
            return QStringLiteral("SELECT n, repeat('x', %2) AS v FROM generate_series(1, %1) n")
                .arg(rows)
                .arg(length);
        return QStringLiteral(
                   "WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < %1) "
                   "SELECT n, printf('%.*c', %2, 'x') AS v FROM c")
            .arg(rows)
            .arg(length);
    }
};

}  // namespace

TEST_F(TypedBounds, TwoGigabytesOfTextStopWithAMessageAndTheMemoryStaysSmall) {
    ASSERT_TRUE(resetPeak());
    const qint64 before = statusKb("VmRSS:");
    // 2048 rows of 1 MB, and 20 rows of 100 MB on PostgreSQL (SQLite's
    // typed values are capped below that).
    QStringList statements{bigRows(2048, 1024 * 1024)};
    if (pg()) statements << bigRows(20, 100 * 1024 * 1024);
    for (const QString& sql : statements) {
        SCOPED_TRACE(sql.toStdString());
        try {
            const GuardedResult r = RunGuardedNow(gCompanyConn, sql);
            ADD_FAILURE() << "read " << r.rows.size() << " rows";
        } catch (const DbError& e) {
            EXPECT_EQ(e.text(), ResultTooLargeText(kGuardedByteLimit));
            EXPECT_EQ(e.sqlState(), kResultTooLarge);
        }
    }
    const qint64 peak = statusKb("VmHWM:");
    std::cout << "[ memory   ] resident before " << before / 1024 << " MB, peak while reading "
              << peak / 1024 << " MB" << std::endl;
    EXPECT_LT(peak - before, 400 * 1024);
    // The bound is on the result, not the work: a large count still runs.
    const GuardedResult small = RunGuardedNow(gCompanyConn, bigRows(30, 1000));
    EXPECT_EQ(small.rows.size(), 30);
}

TEST_F(TypedBounds, SqlitesTypedConnectionCapsValuesAndRefusesTheTokenizer) {
    if (pg()) GTEST_SKIP() << "SQLite's own limits";
    const TypedSource source = TypedSourceOf(gCompanyConn);
    // Past the text check, straight to the engine.
    const char* refused[] = {
        "SELECT length(zeroblob(100000000))",
        "SELECT length(randomblob(100000000))",
        "SELECT length(replace(printf('%.*c', 10000000, 'x'), 'x', 'xx'))",
        "SELECT fts3_tokenizer('simple')",
        "SELECT fts3_tokenizer('mine', x'0000000000000000')",
        "SELECT hex(FTS3_TOKENIZER('porter'))",
    };
    for (const char* sql : refused) {
        SCOPED_TRACE(sql);
        EXPECT_THROW(ReadTyped(source, QString::fromUtf8(sql), {}, 30), DbError);
    }
    // printf gives up at the cap (SQLite makes it NULL) instead of taking 100 MB.
    const GuardedResult capped =
        ReadTyped(source, QStringLiteral("SELECT length(printf('%.*c', 100000000, 'x'))"), {}, 60);
    EXPECT_TRUE(capped.rows.value(0).value(0).isNull()) << capped.rows.value(0).value(0).toLongLong();
    // Through the check the tokenizer is named.
    try {
        RunGuardedNow(gCompanyConn, QStringLiteral("SELECT fts3_tokenizer('simple')"));
        FAIL();
    } catch (const AppError& e) {
        EXPECT_EQ(e.text(), "fts3_tokenizer is not allowed in typed SQL");
    }
    // A value up to the cap is read.
    const GuardedResult r = ReadTyped(
        source, QStringLiteral("SELECT length(printf('%.*c', %1, 'x'))").arg(kTypedValueBytes - 1), {},
        30);
    EXPECT_EQ(r.rows.value(0).value(0).toLongLong(), kTypedValueBytes - 1);
}

TEST_F(TypedBounds, AReadStoppedEarlyIsAnErrorNotAShortResult) {
    // The time limit strikes after the first row has come.
    const QString slow =
        pg() ? QStringLiteral("SELECT n FROM generate_series(1, 100000000000) n "
                              "WHERE n < 3 OR n % 1000000000 = 0")
             : QStringLiteral(
                   "WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c) "
                   "SELECT n FROM c WHERE n < 3 OR n % 1000000000 = 0");
    try {
        const GuardedResult r = RunGuardedNow(gCompanyConn, slow, {}, 1);
        ADD_FAILURE() << "read " << r.rows.size() << " rows";
    } catch (const DbError& e) {
        EXPECT_EQ(e.text(), GuardedTimeLimitText(1));
    }
    // The engine fails on the 25th of 100 rows.
    const QString failing =
        pg() ? QStringLiteral("SELECT n, (CASE WHEN n = 25 THEN 'x' ELSE '1' END)::int "
                              "FROM generate_series(1, 100) n")
             : QStringLiteral(
                   "WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 100) "
                   "SELECT n, json_extract(CASE WHEN n = 25 THEN 'x' ELSE '1' END, '$') FROM c");
    try {
        const GuardedResult r = RunGuardedNow(gCompanyConn, failing);
        ADD_FAILURE() << "read " << r.rows.size() << " rows";
    } catch (const DbError& e) {
        EXPECT_FALSE(e.text().isEmpty());
    }
}

TEST_F(TypedBounds, AWriteTheEngineRefusesSaysWhy) {
    const TypedSource source = TypedSourceOf(gCompanyConn);
    // Past the text check: the engine's guard refuses, and the message says why.
    QStringList writes{QStringLiteral("DELETE FROM Sale"),
                       QStringLiteral("INSERT INTO Grp (GCode, GName) VALUES ('Z1', 'Z')")};
    if (pg()) writes << QStringLiteral("WITH d AS (DELETE FROM Sale RETURNING *) SELECT * FROM d");
    for (const QString& sql : writes) {
        SCOPED_TRACE(sql.toStdString());
        try {
            ReadTyped(source, sql, {}, 30);
            ADD_FAILURE() << "ran";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.text().startsWith("The query tries to change data, and typed SQL only reads"))
                << e.text().toStdString();
        }
    }
}

TEST_F(TypedBounds, ReaderLinesAreReadAgainWhenSqlTxtChanges) {
    const QStringList saved = gSqlTxt;
    const QString path = inst.folder() + QStringLiteral("/Sql.txt");
    QStringList lines = inst.defaultSqlTxt();
    while (lines.size() < 5) lines << QString();
    inst.writeSqlTxt(lines.mid(0, 5));
    gSqlTxt.clear();
    ReadSqlTxt(path);
    EXPECT_TRUE(ConfiguredReaderLogin().user.isEmpty());
    // Set up while the program runs.
    inst.writeSqlTxt(lines.mid(0, 5) << QStringLiteral("shop_reader") << QStringLiteral("pw"));
    const ReaderLogin later = ConfiguredReaderLogin();
    EXPECT_EQ(later.user, "shop_reader");
    EXPECT_EQ(later.password, "pw");
    // Taken away again.
    inst.writeSqlTxt(lines.mid(0, 5) << QString() << QString() << QStringLiteral("# a longer file"));
    EXPECT_TRUE(ConfiguredReaderLogin().user.isEmpty());
    gSqlTxt = saved;
    QFile::remove(path);
}
