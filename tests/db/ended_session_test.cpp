// A connection whose session the PostgreSQL server ended (a restart, a
// terminated backend): the next statement outside an action runs on a new
// session; an action in flight fails whole and the next one runs.
#include <gtest/gtest.h>

#include <QList>
#include <QSqlQuery>
#include <functional>

#include "db/database.h"
#include "db/session.h"
#include "server_sessions.h"
#include "test_env.h"

namespace {

struct EndedSession : ::testing::Test {
    TestInstallation inst;
    Db db;
    void SetUp() override {
        if (TestEngine() != Engine::PostgreSQL) GTEST_SKIP() << "only a server ends a session";
        db = OpenScratchDatabase(inst, QStringLiteral("Ended"), QStringLiteral("ended_conn"));
        db.execDdl(QStringLiteral("CREATE TABLE T (n INTEGER)"));
        add(1);
    }
    void TearDown() override {
        if (db.valid()) db.close();
    }
    int rows() const { return db.scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(); }
    void add(int n) const { db.execCount(QStringLiteral("INSERT INTO T (n) VALUES (?)"), {n}); }
    qint64 pid() const { return db.scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong(); }
};

}  // namespace

TEST_F(EndedSession, TheNextStatementRunsOnANewSession) {
    struct Case {
        const char* first;
        std::function<void(EndedSession&)> run;
    };
    const QList<Case> cases{
        {"a prepared read", [](EndedSession& f) { EXPECT_GE(f.rows(), 1); }},
        {"a statement of its own",
         [](EndedSession& f) {
             QSqlQuery q = f.db.exec(QStringLiteral("SELECT COUNT(*) FROM T WHERE n > ?"), {0});
             EXPECT_TRUE(q.next());
         }},
        {"a plain statement",
         [](EndedSession& f) { f.db.execPlain(QStringLiteral("SELECT COUNT(*) FROM T")); }},
        {"an action",
         [](EndedSession& f) {
             UnitOfWork uow(f.db);
             f.add(2);
             uow.commit();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        const qint64 before = pid();
        ASSERT_TRUE(EndServerSessions(inst.settings(), {db}));
        EXPECT_TRUE(SessionEndedByServer(db));
        const int opened = Db::connectionCount();
        EXPECT_NO_THROW(c.run(*this));
        EXPECT_EQ(Db::connectionCount(), opened + 1);
        EXPECT_FALSE(SessionEndedByServer(db));
        EXPECT_NE(pid(), before);
    }
    EXPECT_EQ(rows(), 2);
}

TEST_F(EndedSession, AnActionInFlightFailsWholeAndTheNextOneRuns) {
    {
        UnitOfWork uow(db);
        add(2);
        ASSERT_TRUE(EndServerSessions(inst.settings(), {db}));
        // Inside a transaction the connection is not renewed: the rest of
        // the action would run without it.
        EXPECT_FALSE(SessionEndedByServer(db));
        EXPECT_THROW(add(3), DbError);
        EXPECT_THROW(uow.commit(), DbError);
    }
    EXPECT_EQ(rows(), 1);
    {
        UnitOfWork uow(db);
        add(4);
        uow.commit();
    }
    EXPECT_EQ(rows(), 2);
}
