#include "db/read_transaction.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QSqlDatabase>
#include <QThread>
#include <atomic>
#include <optional>
#include <thread>

#include "db/app_context.h"
#include "test_env.h"

namespace {

struct ReadTransactionFixture : ::testing::Test {
    TestInstallation inst;
    Db db;
    void SetUp() override {
        db = OpenScratchDatabase(inst, QStringLiteral("Snap"), kCompanyConnName);
        db.execDdl(QStringLiteral("CREATE TABLE T (n INTEGER)"));
        db.exec(QStringLiteral("INSERT INTO T (n) VALUES (1)"));
    }
    void TearDown() override { db.close(); }
    int count() const { return db.scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(); }
};

}  // namespace

TEST_F(ReadTransactionFixture, AWriteInsideFailsAndTheConnectionWritesAgainAfter) {
    const char* writes[] = {
        "INSERT INTO T (n) VALUES (2)",
        "UPDATE T SET n = 5",
        "DELETE FROM T",
    };
    for (const char* sql : writes) {
        SCOPED_TRACE(sql);
        {
            ReadTransaction snapshot(db);
            EXPECT_EQ(count(), 1);
            EXPECT_THROW(db.exec(QString::fromLatin1(sql)), DbError);
        }
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT SUM(n) FROM T")).toInt(), 1);
    }
    db.exec(QStringLiteral("INSERT INTO T (n) VALUES (2)"));
    EXPECT_EQ(count(), 2);
}

// A statement running on one thread's connection is stopped from another
// thread, and the error it ends with reads as a cancel (an ordinary failure
// does not).
TEST_F(ReadTransactionFixture, CancelStatementStopsAStatementOfAnotherThread) {
    const ServerSettings s = inst.settings();
    const QString name = db.recordedName();
    std::atomic<bool> tokenTaken{false};
    CancelToken token;
    std::optional<DbError> ended;
    bool endedWithoutError = false;
    std::thread worker([&] {
        const QString cn = QStringLiteral("cancel_worker");
        {
            Db w = OpenDatabase(s, name, cn);
            token = CancelTokenOf(w);
            tokenTaken = true;
            try {
                w.scalar(
                    QStringLiteral("WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c "
                                   "WHERE n < 1000000000) SELECT COUNT(*) FROM c"));
                endedWithoutError = true;
            } catch (const DbError& e) {
                ended = e;
            }
            w.close();
        }
        QSqlDatabase::removeDatabase(cn);
    });
    QDeadlineTimer deadline(60000);
    while (!tokenTaken && !deadline.hasExpired()) QThread::msleep(2);
    ASSERT_TRUE(token.valid());
    // A cancel that reaches the engine before the statement starts is lost:
    // it is sent again until the statement has ended.
    std::atomic<bool> done{false};
    std::thread joiner([&] {
        worker.join();
        done = true;
    });
    while (!done && !deadline.hasExpired()) {
        CancelStatement(token, db);
        QThread::msleep(20);
    }
    joiner.join();
    EXPECT_FALSE(endedWithoutError);
    ASSERT_TRUE(ended.has_value());
    EXPECT_TRUE(IsCancelled(*ended))
        << ended->what() << " [" << ended->sqlState().toStdString() << "]";

    try {
        db.exec(QStringLiteral("SELECT nosuch FROM T"));
        ADD_FAILURE() << "the bad statement ran";
    } catch (const DbError& e) {
        EXPECT_FALSE(IsCancelled(e)) << e.what();
    }
}

// A report's kept statements run over many periods: inside the snapshot each
// run is planned for its own values, and the session's setting comes back
// after it.
TEST_F(ReadTransactionFixture, StatementsInsideArePlannedForTheirOwnValues) {
    if (!db.isPg()) GTEST_SKIP() << "SQLite plans every run";
    const QString mode = QStringLiteral("SELECT current_setting('plan_cache_mode')");
    const QString before = db.scalar(mode).toString();
    {
        ReadTransaction snapshot(db);
        EXPECT_EQ(db.scalar(mode).toString(), "force_custom_plan");
    }
    EXPECT_EQ(db.scalar(mode).toString(), before);
}
