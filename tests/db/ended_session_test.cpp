// A connection whose session the PostgreSQL server ended (a restart, a
// terminated backend): the next statement outside an action runs on a new
// session; an action in flight fails whole and the next one runs.
#include <gtest/gtest.h>

#include <QList>
#include <QSqlDatabase>
#include <QStringList>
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

// What the user reads when the server is gone: the plain words, with the
// server's own text on a details line; other failures keep their text.
TEST_F(EndedSession, AServerThatIsGoneIsToldInPlainWords) {
    auto told = [](const std::function<void()>& fn) {
        try {
            fn();
        } catch (const DbError& e) {
            return e.text();
        }
        return QString();
    };
    // An action in flight when the server ends its session.
    QString text = told([&] {
        UnitOfWork uow(db);
        add(2);
        ASSERT_TRUE(EndServerSessions(inst.settings(), {db}));
        add(3);
        uow.commit();
    });
    EXPECT_TRUE(text.startsWith(kServerUnreachableText + "\nDetails: ")) << text.toStdString();
    // A server nobody answers on.
    ServerSettings gone = inst.settings();
    gone.host = QStringLiteral("127.0.0.1");
    gone.port = 1;
    text = told([&] { OpenDatabase(gone, QStringLiteral("postgres"), QStringLiteral("gone_conn")); });
    QSqlDatabase::removeDatabase(QStringLiteral("gone_conn"));
    EXPECT_TRUE(text.startsWith(kServerUnreachableText + "\nDetails: ")) << text.toStdString();
    EXPECT_TRUE(text.contains("127.0.0.1")) << text.toStdString();
    // The server's refusal of a statement is no missing server.
    text = told([&] { db.execPlain(QStringLiteral("SELECT * FROM NoSuchTable")); });
    EXPECT_FALSE(text.isEmpty());
    EXPECT_FALSE(text.startsWith(kServerUnreachableText)) << text.toStdString();
}

TEST(DbFailureWords, TheServersCodesAndTheClientsWordsForAMissingServer) {
    struct Case {
        const char* text;
        const char* state;
        bool unreachable;
    };
    const Case cases[] = {
        {"connection to server at \"10.0.0.5\", port 5432 failed: Connection refused\n\tIs the "
         "server running on that host and accepting TCP/IP connections?",
         "", true},
        {"FATAL:  terminating connection due to administrator command", "57P01", true},
        {"terminating connection because of crash of another server process", "57P02", true},
        {"FATAL:  the database system is starting up", "57P03", true},
        {"server closed the connection unexpectedly", "", true},
        {"no connection to the server", "", true},
        {"could not send data to server: Broken pipe", "08006", true},
        {"The connection to the database was lost during the action", "", true},
        {"duplicate key value violates unique constraint \"ux\"", "23505", false},
        {"relation \"nosuch\" does not exist", "42P01", false},
        {"database is locked", "5", false},
        {"canceling statement due to statement timeout", "57014", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString state = QString::fromLatin1(c.state);
        EXPECT_EQ(ClassifyDbFailure(QString::fromUtf8(c.text), state) == DbFailure::ServerUnreachable,
                  c.unreachable);
        const DbError e(QString::fromUtf8(c.text), state);
        EXPECT_EQ(e.serverUnreachable(), c.unreachable);
        if (c.unreachable) {
            // One details line with the server's words (and its code).
            const QStringList lines = e.text().split('\n');
            ASSERT_EQ(lines.size(), 2);
            EXPECT_EQ(lines[0], kServerUnreachableText);
            EXPECT_TRUE(lines[1].startsWith("Details: "));
            EXPECT_TRUE(lines[1].contains(QString::fromUtf8(c.text).simplified()));
            if (!state.isEmpty()) {
                EXPECT_TRUE(lines[1].endsWith("(" + state + ")"));
            }
            // Raised again with its own text, it is told once.
            EXPECT_EQ(DbError(e.text(), state).text(), e.text());
        } else {
            EXPECT_EQ(e.text(), QString::fromUtf8(c.text));
        }
    }
}

namespace {
QStringList gDriverWarnings;
QtMessageHandler gPreviousHandler = nullptr;
void countWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg) gDriverWarnings << text;
    gPreviousHandler(type, context, text);
}
}  // namespace

// The statements a connection keeps prepared go with its session: a session
// the server ended, an action it broke, a renewal and a close leave no
// statement for the driver to free on a connection that has none.
TEST_F(EndedSession, KeptStatementsGoWithTheirSessionWithoutAWord) {
    auto many = [&] {
        for (int i = 0; i < 40; ++i)
            EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) + %1 FROM T").arg(i)).toInt(),
                      rows() + i);
    };
    many();
    gDriverWarnings.clear();
    gPreviousHandler = qInstallMessageHandler(countWarnings);
    // The server ends the idle session; the next statements run on a new one.
    ASSERT_TRUE(EndServerSessions(inst.settings(), {db}));
    many();
    // An action the ended session breaks; the next action runs.
    {
        UnitOfWork uow(db);
        add(2);
        ASSERT_TRUE(EndServerSessions(inst.settings(), {db}));
        EXPECT_THROW(add(3), DbError);
    }
    many();
    {
        UnitOfWork uow(db);
        add(4);
        uow.commit();
    }
    RenewConnection(db);
    many();
    db.close();
    many();
    qInstallMessageHandler(gPreviousHandler);
    EXPECT_TRUE(gDriverWarnings.isEmpty())
        << gDriverWarnings.size() << " warnings, the first: " << gDriverWarnings.value(0).toStdString();
    EXPECT_EQ(rows(), 2);
}
