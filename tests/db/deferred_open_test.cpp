// A connection made ahead of its use: on PostgreSQL its first statement opens
// it, so one never used costs the server no session; SQLite opens at once.
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QString>

#include "db/database.h"
#include "db/deferred_open.h"
#include "test_env.h"

TEST(DeferredOpen, TheFirstStatementOpensItOnTheDatabaseNamed) {
    TestInstallation inst;
    {
        Db made = OpenScratchDatabase(inst, QStringLiteral("Later"), QStringLiteral("deferred_make"));
        made.execDdl(QStringLiteral("CREATE TABLE T (n INTEGER)"));
        made.execCount(QStringLiteral("INSERT INTO T (n) VALUES (?)"), {7});
        made.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("deferred_make"));

    Db::resetCounts();
    Db db = AddDatabase(inst.settings(), inst.dbName(QStringLiteral("Later")),
                        QStringLiteral("deferred_conn"));
    const bool server = TestEngine() == Engine::PostgreSQL;
    EXPECT_EQ(Db::connectionCount(), server ? 0 : 1);
    EXPECT_EQ(db.isOpen(), !server);
    EXPECT_EQ(db.recordedName(), inst.dbName(QStringLiteral("Later")));

    EXPECT_EQ(db.scalar(QStringLiteral("SELECT n FROM T")).toInt(), 7);
    db.execCount(QStringLiteral("INSERT INTO T (n) VALUES (?)"), {8});
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT SUM(n) FROM T")).toInt(), 15);
    EXPECT_TRUE(db.isOpen());
    EXPECT_EQ(Db::connectionCount(), 1);
    db.close();
    QSqlDatabase::removeDatabase(QStringLiteral("deferred_conn"));
}

TEST(DeferredOpen, AMissingDatabaseFailsNoLaterThanTheFirstStatement) {
    TestInstallation inst;
    const auto use = [&] {
        Db db = AddDatabase(inst.settings(), inst.dbName(QStringLiteral("Nowhere")),
                            QStringLiteral("deferred_missing"));
        db.scalar(QStringLiteral("SELECT 1"));
    };
    EXPECT_THROW(use(), DbError);
    QSqlDatabase::removeDatabase(QStringLiteral("deferred_missing"));
}
