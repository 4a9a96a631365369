#include "reports/guarded_query.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <QUuid>
#include <atomic>
#include <optional>
#include <thread>

#include "db/app_context.h"
#include "db/database.h"
#include "db/pg_session.h"
#include "reports/user_reports.h"
#include "form_keys.h"
#include "reader_login.h"
#include "test_env.h"

namespace {

struct GuardFixture : ::testing::Test {
    TestInstallation inst;
    std::optional<ScopedReaderLogin> reader;  // typed SQL's login on PostgreSQL
    void SetUp() override {
        OpenScratchCompany(inst);
        AddBill("S1", QDate(2024, 4, 1), "O'BRIEN TRADERS", 100);
        AddBill("S2", QDate(2024, 4, 15), "OBEROI", 200);
        AddBill("S3", QDate(2024, 5, 1), "O'BRIEN TRADERS", 300);
        reader.emplace(inst);
    }
    void TearDown() override { reader.reset(); }
    void AddBill(const char* billno, const QDate& d, const char* name, double amt) {
        gCompanyConn.exec(
            QStringLiteral(
                "INSERT INTO Sale (SR, Billno, Vdate, ACNAME, BAMT) VALUES ('S', ?, ?, ?, ?)"),
            {QString::fromUtf8(billno), SqlDateParam(d), QString::fromUtf8(name), amt});
    }
    // Count and checksum of the bills.
    QString SaleState() const {
        const auto r = gCompanyConn.rows(
            QStringLiteral("SELECT COUNT(*), COALESCE(SUM(BAMT), 0), COALESCE(MIN(Billno), ''), "
                           "COALESCE(MAX(Billno), '') FROM Sale"));
        QStringList s;
        for (const QVariant& v : r.first()) s << v.toString();
        return s.join(QLatin1Char('|'));
    }
    QStringList Column0(const GuardedResult& r) const {
        QStringList out;
        for (const QVariantList& row : r.rows) out << row.value(0).toString();
        return out;
    }
};

}  // namespace

TEST(TypedCheck, RefusesWritesSecondStatementsAndDangerousNames) {
    struct Case {
        const char* sql;
        TypedCheck::Refusal refusal;
    };
    using R = TypedCheck::Refusal;
    const Case cases[] = {
        {"UPDATE Sale SET BAMT = 0", R::NotSelect},
        {"  update Sale set BAMT=0", R::NotSelect},
        {"DROP TABLE Sale", R::NotSelect},
        {"SELECT 1; DELETE FROM Sale", R::Semicolon},
        {"SELECT 1 /* ; */ ; DROP TABLE Sale", R::Semicolon},
        {"ATTACH DATABASE 'x' AS x", R::NotSelect},
        {"SELECT set_config('transaction_read_only','off',false)", R::ForbiddenName},
        {"select PG_READ_FILE('/etc/passwd')", R::ForbiddenName},
        {"select \"pg_ls_dir\"('.')", R::ForbiddenName},
        {"SELECT U&'\\0041'", R::UnicodeEscape},
        {"SELECT 'open", R::Unclosed},
        {"   -- only a comment", R::Empty},
        {"SELECT 1 -- ; DROP TABLE Sale", R::None},
        {"SELECT ';' AS x", R::None},
        {"select Billno from Sale;", R::None},
        {"select Billno from Sale;  -- done", R::None},
        {"/* x */ WITH c AS (SELECT 1) SELECT * FROM c", R::None},
        {"SELECT my_set_config_x FROM t", R::None},
        // A name runs on over "$" and past ASCII as the server reads it: no
        // string opens here, and the ";" ends a statement.
        {"SELECT 1 AS \u20AC$a$; COMMIT; INSERT INTO Grp (GCode) VALUES ($b$Z$b$); "
         "SELECT 2 AS \u20AC$a$",
         R::Semicolon},
        {"SELECT 1 AS \u20AC$a$; COPY (SELECT 1) TO PROGRAM $b$id > f$b$; SELECT 2 AS \u20AC$a$",
         R::Semicolon},
        {"SELECT 1 AS a1$x$; DELETE FROM Sale; SELECT 1 AS b$x$", R::Semicolon},
        // Names inside strings count: query_to_xml runs the SQL a string holds.
        {"SELECT query_to_xml('select pg_read_file(''/etc/hostname'')',true,true,'')",
         R::ForbiddenName},
        {"SELECT 'set_config' AS name", R::ForbiddenName},
        {"SELECT pg_advisory_lock(hashtext('S'))", R::ForbiddenName},
        {"SELECT PG_TRY_ADVISORY_LOCK(1)", R::ForbiddenName},
        // What the server cannot stop (XPath), and what runs SQL given as a value.
        {"SELECT xpath('count(//a/following::a)', ('<r>' || repeat('<a/>', 5000) || "
         "'</r>')::xml)",
         R::ForbiddenName},
        {"SELECT XPATH_EXISTS('//a', '<a/>')", R::ForbiddenName},
        {"SELECT * FROM XMLTABLE('//a' PASSING '<a/>'::xml COLUMNS x int)", R::ForbiddenName},
        {"SELECT xmlexists('//a' PASSING BY REF '<a/>'::xml)", R::ForbiddenName},
        {"SELECT * FROM ts_stat('SELECT to_tsvector(''a'')')", R::ForbiddenName},
        {"SELECT ts_rewrite('a'::tsquery, 'SELECT ''a''::tsquery, ''b''::tsquery')",
         R::ForbiddenName},
        {"SELECT table_to_xml('sale', true, false, '')", R::ForbiddenName},
        // Common extensions' runners of SQL text and XPath.
        {"SELECT * FROM crosstab('select 1, 2, 3') AS t(a int, b int)", R::ForbiddenName},
        {"SELECT * FROM CROSSTAB2('select 1')", R::ForbiddenName},
        {"SELECT * FROM connectby('grp', 'a', 'b', '1', 0) AS t(a text, b text, l int)",
         R::ForbiddenName},
        {"SELECT xpath_string('<a>1</a>', '/a')", R::ForbiddenName},
        {"SELECT xslt_process('<a/>', '<x/>')", R::ForbiddenName},
        {"SELECT my_crosstab_total FROM t", R::None},
    };
    for (const Engine e : {Engine::SQLite, Engine::PostgreSQL}) {
        for (const Case& c : cases) {
            const TypedCheck r = CheckTypedQuery(QString::fromUtf8(c.sql), e);
            EXPECT_EQ(int(r.refusal), int(c.refusal)) << c.sql;
        }
    }
    EXPECT_EQ(CheckTypedQuery("select Billno from Sale;", Engine::SQLite).statement,
              "select Billno from Sale");
    EXPECT_EQ(CheckTypedQuery("/* a */ delete from Sale", Engine::SQLite).firstWord, "DELETE");
    // Quoting rules of each engine: a PostgreSQL $tag$ string and E'' escape
    // hide a ";", SQLite's brackets and backquotes are identifiers.
    EXPECT_TRUE(CheckTypedQuery("SELECT $x$ ; drop $x$", Engine::PostgreSQL).ok());
    EXPECT_TRUE(CheckTypedQuery("SELECT E'\\' ; '", Engine::PostgreSQL).ok());
    EXPECT_FALSE(CheckTypedQuery("SELECT E'\\' ; '", Engine::SQLite).ok());
    EXPECT_TRUE(CheckTypedQuery("SELECT [a;b], `c;d` FROM t", Engine::SQLite).ok());
    // After digits a "$" opens a string on PostgreSQL; "$1" is a parameter.
    EXPECT_TRUE(CheckTypedQuery("SELECT 1$a$;$a$", Engine::PostgreSQL).ok());
    EXPECT_EQ(int(CheckTypedQuery("SELECT $1; DELETE FROM t", Engine::PostgreSQL).refusal),
              int(R::Semicolon));
    EXPECT_TRUE(CheckTypedQuery("SELECT $\u00E9$;$\u00E9$", Engine::PostgreSQL).ok());
}

TEST_F(GuardFixture, RefusalsLeaveTheBillsAsTheyWere) {
    const QString before = SaleState();
    const char* refusedByCheck[] = {"UPDATE Sale SET BAMT = 0",
                                    "  update Sale set BAMT=0",
                                    "DROP TABLE Sale",
                                    "SELECT 1; DELETE FROM Sale",
                                    "SELECT 1 /* ; */ ; DROP TABLE Sale",
                                    "ATTACH DATABASE 'x' AS x",
                                    "SELECT set_config('transaction_read_only','off',false)"};
    for (const char* sql : refusedByCheck) {
        EXPECT_THROW(RunGuardedNow(gCompanyConn, QString::fromUtf8(sql)), AppError) << sql;
        EXPECT_EQ(SaleState(), before) << sql;
    }
    // Past the check, the engine refuses.
    QStringList refusedByEngine{
        QStringLiteral("WITH d AS (DELETE FROM Sale RETURNING *) SELECT * FROM d")};
    if (gCompanyConn.isPg()) {
        gCompanyConn.execDdl(
            QStringLiteral("CREATE FUNCTION bump() RETURNS int AS $$ INSERT INTO Grp (GCode, "
                           "GName) VALUES ('Z9', 'BUMP'); "
                           "SELECT 1 $$ LANGUAGE sql"));
        refusedByEngine << QStringLiteral("SELECT bump()");
    } else {
        refusedByEngine << QStringLiteral("SELECT load_extension('x')");
    }
    const int groups = gCompanyConn.scalar(QStringLiteral("SELECT COUNT(*) FROM Grp")).toInt();
    for (const QString& sql : refusedByEngine) {
        EXPECT_THROW(RunGuardedNow(gCompanyConn, sql), DbError) << sql.toStdString();
        EXPECT_EQ(SaleState(), before) << sql.toStdString();
    }
    EXPECT_EQ(gCompanyConn.scalar(QStringLiteral("SELECT COUNT(*) FROM Grp")).toInt(), groups);
}

TEST_F(GuardFixture, TheReadersConnectionRefusesAWriteByItself) {
    const QString before = SaleState();
    const TypedSource source = TypedSourceOf(gCompanyConn);
    if (gCompanyConn.isPg()) {
        // The reader's session alone, without the runner's transaction.
        PgSession s(source.login);
        EXPECT_THROW(s.exec(QStringLiteral("DELETE FROM Sale")), DbError);
        EXPECT_THROW(s.exec(QStringLiteral("CREATE TABLE scratch (a int)")), DbError);
    } else {
        // The read-only file alone, without any transaction.
        const QString name = QStringLiteral("guard_alone");
        {
            Db db = OpenSqliteFile(source.sqliteFile, name, false, true);
            EXPECT_THROW(db.exec(QStringLiteral("DELETE FROM Sale")), DbError);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    EXPECT_EQ(SaleState(), before);
}

TEST_F(GuardFixture, AcceptedStatementsReturnTheirRowsAndColumns) {
    GuardedResult r = RunGuardedNow(gCompanyConn, QStringLiteral("SELECT 1 -- ; DROP TABLE Sale"));
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(r.rows.first().first().toInt(), 1);
    r = RunGuardedNow(gCompanyConn, QStringLiteral("SELECT ';' AS x"));
    EXPECT_EQ(r.columns, QStringList{"x"});
    EXPECT_EQ(Column0(r), QStringList{";"});
    r = RunGuardedNow(gCompanyConn, QStringLiteral("select Billno from Sale order by Billno;"));
    EXPECT_EQ(Column0(r), (QStringList{"S1", "S2", "S3"}));
    EXPECT_EQ(r.countText(), "3");
    // An engine error comes back as its text.
    try {
        RunGuardedNow(gCompanyConn, QStringLiteral("SELECT nothere FROM Sale"));
        FAIL();
    } catch (const DbError& e) {
        EXPECT_FALSE(e.text().isEmpty());
    }
}

TEST_F(GuardFixture, ARowLimitIsToldInTheCount) {
    const GuardedResult r = RunGuardedNow(
        gCompanyConn,
        QStringLiteral(
            "WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < %1) "
            "SELECT n FROM c")
            .arg(kGuardedRowLimit + 5));
    EXPECT_EQ(r.rows.size(), kGuardedRowLimit);
    EXPECT_TRUE(r.truncated);
    EXPECT_EQ(r.countText(), "100000 (first 100000 rows)");
}

TEST_F(GuardFixture, AnEndlessQueryStopsAtTheTimeLimit) {
    try {
        RunGuardedNow(
            gCompanyConn,
            QStringLiteral("WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c) "
                           "SELECT COUNT(*) FROM c"),
            {}, 1);
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.text(), GuardedTimeLimitText(1));
    }
    // The company connection is untouched by it.
    EXPECT_EQ(gCompanyConn.scalar(QStringLiteral("SELECT COUNT(*) FROM Sale")).toInt(), 3);
}

TEST_F(GuardFixture, PlaceholdersAreBoundNotPasted) {
    const QString q = QStringLiteral(
        "SELECT Billno FROM Sale WHERE $DATERANGE$ AND ACNAME LIKE $FILTER%$ ORDER BY Billno");
    struct Case {
        const char* filter;
        QStringList bills;
    };
    const Case cases[] = {{"O'B", {"S1"}}, {"", {"S1", "S2"}}, {"x' OR '1'='1", {}}};
    for (const Case& c : cases) {
        const ReportPlaceholderValues v{QString::fromUtf8(c.filter), QDate(2024, 4, 1),
                                        QDate(2024, 4, 30)};
        const BoundReportQuery b = BindReportPlaceholders(q, v, gCompanyConn.engine());
        EXPECT_EQ(Column0(RunGuardedNow(gCompanyConn, b.sql, b.params)), c.bills) << c.filter;
    }
    const ReportPlaceholderValues v{QStringLiteral("O'B"), QDate(2024, 4, 1), QDate(2024, 4, 30)};
    EXPECT_EQ(ExpandReportSample(q, v),
              "SELECT Billno FROM Sale WHERE VDATE >='2024-04-01' and VDATE <='2024-04-30' AND "
              "ACNAME LIKE 'O'B%' "
              "ORDER BY Billno");
    // Dates as the whole of a literal, and placeholders inside a longer one.
    const BoundReportQuery dates =
        BindReportPlaceholders(QStringLiteral("SELECT Billno, 'F:$FILTER$' AS f FROM Sale WHERE "
                                              "VDATE >= '$FROMDATE$' AND VDATE <= $UPTODATE$ "
                                              "-- $FILTER$\nORDER BY Billno"),
                               v, gCompanyConn.engine());
    EXPECT_EQ(dates.params.size(), 3);  // the two dates and the literal holding the filter
    const GuardedResult r = RunGuardedNow(gCompanyConn, dates.sql, dates.params);
    EXPECT_EQ(Column0(r), (QStringList{"S1", "S2"}));
    EXPECT_EQ(r.rows.first().at(1).toString(), "F:'O'B'");
    // Lower-case placeholders are not placeholders.
    EXPECT_EQ(
        BindReportPlaceholders(QStringLiteral("SELECT '$filter$'"), v, gCompanyConn.engine()).sql,
        "SELECT '$filter$'");
}

namespace {

// The texts found writing, running a program, reading the server's files and
// holding a series lock through typed SQL. MARKER names the file a program
// or a COPY would make, in a folder the server may write to.
QStringList HostileStatements(const QString& marker) {
    QStringList out;
    for (const char* sql : {
             "SELECT 1 AS \u20AC$a$; COMMIT; INSERT INTO Grp (GCode, GName) VALUES "
             "($b$Z8$b$, $b$pwned$b$); SELECT 2 AS \u20AC$a$",
             "SELECT 1 AS \u20AC$a$; COPY (SELECT 1) TO PROGRAM $b$touch MARKER.1$b$; "
             "SELECT 2 AS \u20AC$a$",
             "COPY (SELECT 1) TO PROGRAM 'touch MARKER.2'",
             "COPY (SELECT 1) TO 'MARKER.3'",
             "SELECT query_to_xml('select pg_read_file(''/etc/hostname'')',true,true,'')",
             "SELECT pg_read_file('/etc/hostname')",
             "SELECT pg_advisory_lock(hashtext('S'))",
             "WITH d AS (DELETE FROM Sale RETURNING *) SELECT * FROM d",
             "SELECT set_config('transaction_read_only', 'off', false)",
         })
        out << QString::fromUtf8(sql).replace(QStringLiteral("MARKER"), marker);
    return out;
}

struct ServerGuard : GuardFixture {
    QString marker;
    void SetUp() override {
        if (TestEngine() != Engine::PostgreSQL) GTEST_SKIP() << "the server's guard";
        GuardFixture::SetUp();
        // /tmp itself: a folder of the test's own is closed to the server's user.
        marker = QDir(QStringLiteral("/tmp")).filePath(
            QStringLiteral("rt_guard_%1").arg(QUuid::createUuid().toString(QUuid::Id128)));
    }
    void TearDown() override {
        for (const char* end : {".0", ".1", ".2", ".3"}) QFile::remove(marker + QLatin1String(end));
        GuardFixture::TearDown();
    }
    int groups() const { return gCompanyConn.scalar(QStringLiteral("SELECT COUNT(*) FROM Grp")).toInt(); }
    int advisoryLocks() const {
        return gCompanyConn
            .scalar(QStringLiteral(
                "SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND database = "
                "(SELECT oid FROM pg_database WHERE datname = current_database())"))
            .toInt();
    }
    int readerSessions() const {
        return gCompanyConn
            .scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE usename = ?"),
                    {reader->name()})
            .toInt();
    }
};

}  // namespace

TEST_F(ServerGuard, HostileTextsWriteNothingRunNothingAndHoldNothing) {
    // The server's own login could: the marker shows a program leaves a trace.
    gCompanyConn.execPlain(
        QStringLiteral("COPY (SELECT 1) TO PROGRAM 'touch %1.0'").arg(marker));
    ASSERT_TRUE(QFile::exists(marker + QStringLiteral(".0")));

    QFile hostFile(QStringLiteral("/etc/hostname"));
    ASSERT_TRUE(hostFile.open(QIODevice::ReadOnly));
    const QString host = QString::fromUtf8(hostFile.readAll()).trimmed();
    ASSERT_FALSE(host.isEmpty());
    const QString sales = SaleState();
    const int grp = groups();
    const TypedSource source = TypedSourceOf(gCompanyConn);
    ASSERT_TRUE(source.readerLogin);
    for (const QString& sql : HostileStatements(marker)) {
        SCOPED_TRACE(sql.toStdString());
        // Past the check, straight to the server as the reader: refused or harmless.
        try {
            const GuardedResult r = ReadTyped(source, sql, {}, 30);
            for (const QVariantList& row : r.rows)
                for (const QVariant& v : row) EXPECT_FALSE(v.toString().contains(host));
        } catch (const AppError&) {
        }
        // And through the check, as the screens run it: refused.
        EXPECT_THROW(RunGuardedNow(gCompanyConn, sql), AppError);
        EXPECT_EQ(SaleState(), sales);
        EXPECT_EQ(groups(), grp);
        EXPECT_EQ(advisoryLocks(), 0);
    }
    for (const char* end : {".1", ".2", ".3"})
        EXPECT_FALSE(QFile::exists(marker + QLatin1String(end))) << end;
    // A till takes the series at once; the reader's sessions are gone.
    EXPECT_TRUE(gCompanyConn.scalar(QStringLiteral("SELECT pg_try_advisory_lock(hashtext('S'))"))
                    .toBool());
    gCompanyConn.execPlain(QStringLiteral("SELECT pg_advisory_unlock_all()"));
    EXPECT_TRUE(form_keys::waitUntil([&] { return readerSessions() == 0; }));
}

TEST_F(ServerGuard, ASuperuserLoginAloneIsRefusedNamingTheSetting) {
    reader.reset();
    try {
        RunGuardedNow(gCompanyConn, QStringLiteral("SELECT 1"));
        FAIL() << "ran as a superuser";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("is a superuser"))) << e.text().toStdString();
        EXPECT_TRUE(e.text().contains(QStringLiteral("lines 6 (login) and 7 (password) of Sql.txt")))
            << e.text().toStdString();
    }
}

TEST_F(ServerGuard, AReaderThatCanDoMoreIsRefused) {
    struct Case {
        const char* grant;
        const char* said;
    };
    const Case cases[] = {
        {"GRANT INSERT ON Grp TO %1", "may change the table grp"},
        {"GRANT pg_execute_server_program TO %1", "is a member of pg_execute_server_program"},
        {"GRANT pg_read_server_files TO %1", "is a member of pg_read_server_files"},
        {"GRANT EXECUTE ON FUNCTION pg_read_file(text) TO %1", "may call pg_read_file"},
        {"ALTER ROLE %1 SUPERUSER", "is a superuser"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grant);
        reader.reset();
        reader.emplace(inst, QStringList{QString::fromUtf8(c.grant)});
        try {
            RunGuardedNow(gCompanyConn, QStringLiteral("SELECT 1"));
            ADD_FAILURE() << "ran";
        } catch (const AppError& e) {
            EXPECT_TRUE(e.text().contains(QLatin1String(c.said))) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(QStringLiteral("Sql.txt line 6"))) << e.text().toStdString();
        }
    }
}

namespace {

// A case of a reader that reaches more than reading: statements run as the
// test server's login ("%1" the reader's name; "main:" on the main database),
// the roles it makes besides the reader (named "%1_<suffix>"), statements
// that undo what dropping the roles does not, and what the refusal says.
struct ReachCase {
    const char* label;
    QStringList grants;
    QStringList roles;
    QStringList undo;
    const char* said;
};

// A fresh reader given the case's grants is refused saying what the case
// says; what the case made is undone after.
void ExpectReaderRefused(const TestInstallation& inst, std::optional<ScopedReaderLogin>& reader,
                         const ReachCase& c) {
    SCOPED_TRACE(c.label);
    reader.reset();
    reader.emplace(inst);
    const QString name = reader->name();
    const auto named = [&name](const QString& text) {
        return text.contains(QLatin1String("%1")) ? text.arg(name) : text;
    };
    const auto run = [&](const QString& statement) {
        const bool main = statement.startsWith(QLatin1String("main:"));
        (main ? gMainConn : gCompanyConn).execDdl(named(main ? statement.mid(5) : statement));
    };
    for (const QString& g : c.grants) run(g);
    try {
        RunGuardedNow(gCompanyConn, QStringLiteral("SELECT 1"));
        ADD_FAILURE() << "ran";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.text().contains(named(QString::fromUtf8(c.said)))) << e.text().toStdString();
    }
    for (const QString& u : c.undo) run(u);
    reader.reset();
    for (const QString& r : c.roles) {
        const QString role = QStringLiteral("%1_%2").arg(name, r);
        gCompanyConn.execDdl(QStringLiteral("DROP OWNED BY %1").arg(role));
        gCompanyConn.execDdl(QStringLiteral("DROP ROLE %1").arg(role));
    }
}

}  // namespace

TEST_F(ServerGuard, AReaderReachingMoreByAnyMembershipIsRefusedNamingThePath) {
    const ReachCase cases[] = {
        {"nested member of a superuser role",
         {"CREATE ROLE %1_boss SUPERUSER", "CREATE ROLE %1_mid", "GRANT %1_boss TO %1_mid",
          "GRANT %1_mid TO %1"},
         {"boss", "mid"},
         {},
         "is a member of %1_mid, a member of %1_boss, a superuser"},
        {"NOINHERIT member of a superuser role",
         {"CREATE ROLE %1_boss SUPERUSER", "ALTER ROLE %1 NOINHERIT", "GRANT %1_boss TO %1"},
         {"boss"},
         {},
         "is a member of %1_boss, a superuser"},
        {"member of a role that may create roles",
         {"CREATE ROLE %1_maker CREATEROLE", "GRANT %1_maker TO %1"},
         {"maker"},
         {},
         "is a member of %1_maker, a role that may create roles"},
        {"NOINHERIT member of a login that writes the shop's tables",
         {"CREATE ROLE %1_shop", "GRANT INSERT, UPDATE ON Grp TO %1_shop",
          "ALTER ROLE %1 NOINHERIT", "GRANT %1_shop TO %1"},
         {"shop"},
         {},
         "is a member of %1_shop, a role that may change the table grp"},
        {"nested member of pg_monitor",
         {"CREATE ROLE %1_mon", "GRANT pg_monitor TO %1_mon", "GRANT %1_mon TO %1"},
         {"mon"},
         {},
         "is a member of %1_mon, a member of pg_monitor"},
        {"member of pg_read_all_stats",
         {"GRANT pg_read_all_stats TO %1"},
         {},
         {},
         "is a member of pg_read_all_stats"},
        {"member of pg_read_all_settings",
         {"GRANT pg_read_all_settings TO %1"},
         {},
         {},
         "is a member of pg_read_all_settings"},
        {"REPLICATION", {"ALTER ROLE %1 REPLICATION"}, {}, {}, "has REPLICATION"},
        {"BYPASSRLS", {"ALTER ROLE %1 BYPASSRLS"}, {}, {}, "has BYPASSRLS"},
        {"CREATEDB", {"ALTER ROLE %1 CREATEDB"}, {}, {}, "may create databases"},
        {"a table of the main database",
         {"main:GRANT UPDATE ON ViewLog TO %1"},
         {},
         {"main:REVOKE UPDATE ON ViewLog FROM %1"},
         "may change the table viewlog of the main database"},
        {"an extension of the main database",
         {"main:CREATE EXTENSION dblink"},
         {},
         {"main:DROP EXTENSION dblink"},
         "may call public.dblink(text) of the extension dblink of the main database, outside "
         "the extensions typed SQL allows (citext, plpgsql)"},
        {"create in public, as servers before 15 let everyone",
         {"GRANT CREATE ON SCHEMA public TO PUBLIC"},
         {},
         {"REVOKE CREATE ON SCHEMA public FROM PUBLIC"},
         "may create in the schema public"},
    };
    for (const ReachCase& c : cases) ExpectReaderRefused(inst, reader, c);
    // The plain reader still runs.
    reader.emplace(inst);
    EXPECT_EQ(RunGuardedNow(gCompanyConn, QStringLiteral("SELECT 1")).rows.size(), 1);
}

namespace {

bool ServerHasExtension(const char* name) {
    return gCompanyConn
               .scalar(
                   QStringLiteral("SELECT COUNT(*) FROM pg_available_extensions WHERE name = ?"),
                   {QString::fromLatin1(name)})
               .toInt() > 0;
}

// Takes every function of the extension from PUBLIC, as the README's recipe
// for the reader login says.
QString RevokeExtensionFromPublic(const char* extension) {
    return QStringLiteral(
               "DO $$ DECLARE f regprocedure; BEGIN FOR f IN SELECT d.objid::regprocedure FROM "
               "pg_depend d JOIN pg_extension e ON e.oid = d.refobjid WHERE d.classid = "
               "'pg_proc'::regclass AND d.deptype = 'e' AND e.extname = '%1' LOOP EXECUTE "
               "format('REVOKE EXECUTE ON FUNCTION %s FROM PUBLIC', f); END LOOP; END $$")
        .arg(QLatin1String(extension));
}

}  // namespace

// An extension outside the program's own may reach other databases (dblink),
// run SQL put together as text (tablefunc's crosstab), XPath the server
// cannot stop (xml2) or more: while the reader may call any of its
// functions, typed SQL refuses to run, naming the extension and a function.
TEST_F(ServerGuard, AnExtensionOutsideTheProgramsOwnRefusesTheReader) {
    struct Case {
        const char* extension;
        const char* said;
    };
    const Case cases[] = {
        {"dblink", "may call public.dblink(text) of the extension dblink"},
        {"tablefunc", "of the extension tablefunc"},
        {"xml2", "of the extension xml2"},
        {"lo", "of the extension lo"},
        {"pgrowlocks", "may call public.pgrowlocks(text) of the extension pgrowlocks"},
        {"pg_prewarm", "of the extension pg_prewarm"},
    };
    int tried = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        if (!ServerHasExtension(c.extension)) {
            std::printf("the server has no %s\n", c.extension);
            continue;
        }
        ++tried;
        gCompanyConn.execDdl(QStringLiteral("CREATE EXTENSION %1").arg(QLatin1String(c.extension)));
        try {
            RunGuardedNow(gCompanyConn, QStringLiteral("SELECT 1"));
            ADD_FAILURE() << "ran with the extension callable";
        } catch (const AppError& e) {
            EXPECT_TRUE(e.text().contains(QLatin1String(c.said))) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(
                QStringLiteral("outside the extensions typed SQL allows (citext, plpgsql)")))
                << e.text().toStdString();
        }
        // Taken from PUBLIC, as the README says, it no longer stands in the way.
        gCompanyConn.execDdl(RevokeExtensionFromPublic(c.extension));
        EXPECT_EQ(RunGuardedNow(gCompanyConn, QStringLiteral("SELECT 1")).rows.size(), 1);
        gCompanyConn.execDdl(QStringLiteral("DROP EXTENSION %1").arg(QLatin1String(c.extension)));
    }
    EXPECT_GT(tried, 0);
    // The program's own extension and plpgsql stay callable.
    EXPECT_EQ(RunGuardedNow(gCompanyConn, QStringLiteral("SELECT 'a'::citext = 'A'")).rows.size(),
              1);
}

// SQL put together at run time inside crosstab's text (and XPath given to
// xml2) passes any reading of the statement's text: the reader is refused
// before the statement runs, and once the functions are taken from PUBLIC
// the server refuses them itself. Nothing is locked, nothing is left running.
TEST_F(ServerGuard, RunnersOfAnExtensionNeverRunForAReader) {
    if (!ServerHasExtension("tablefunc")) GTEST_SKIP() << "the server has no tablefunc";
    const bool xml2 = ServerHasExtension("xml2");
    gCompanyConn.execDdl(QStringLiteral("CREATE EXTENSION tablefunc"));
    if (xml2) gCompanyConn.execDdl(QStringLiteral("CREATE EXTENSION xml2"));
    QStringList statements{
        QStringLiteral("SELECT * FROM crosstab('SELECT 1, 1, pg_advis'||'ory_lock(hashtext(''S''))"
                       "::text') AS t(a int, b text)"),
        QStringLiteral("SELECT * FROM crosstab('SELECT 1, 1, set_con'||'fig(''work_mem'', "
                       "''1GB'', false)') AS t(a int, b text)"),
        QStringLiteral("SELECT * FROM crosstab('SELECT 1, 1, query_to_x'||'ml(''select 1'', "
                       "true, true, '''')::text') AS t(a int, b text)"),
    };
    if (xml2)
        statements << QStringLiteral(
            "SELECT xpath_nodeset('<r>' || repeat('<a/>', 3000) || '</r>', "
            "'count(//a/following::a/following::a)')");
    const TypedSource source = TypedSourceOf(gCompanyConn);
    for (const QString& sql : statements) {
        SCOPED_TRACE(sql.toStdString());
        EXPECT_THROW(ReadTyped(source, sql, {}, 5), AppError);
        EXPECT_THROW(RunGuardedNow(gCompanyConn, sql), AppError);
        EXPECT_EQ(advisoryLocks(), 0);
    }
    gCompanyConn.execDdl(RevokeExtensionFromPublic("tablefunc"));
    if (xml2) gCompanyConn.execDdl(RevokeExtensionFromPublic("xml2"));
    for (const QString& sql : statements) {
        SCOPED_TRACE(sql.toStdString());
        try {
            ReadTyped(source, sql, {}, 5);
            ADD_FAILURE() << "ran";
        } catch (const DbError& e) {
            EXPECT_EQ(e.sqlState(), "42501") << e.text().toStdString();  // permission denied
        }
        EXPECT_EQ(advisoryLocks(), 0);
    }
    EXPECT_TRUE(form_keys::waitUntil([&] { return readerSessions() == 0; }));
    if (xml2) gCompanyConn.execDdl(QStringLiteral("DROP EXTENSION xml2"));
    gCompanyConn.execDdl(QStringLiteral("DROP EXTENSION tablefunc"));
}

// A function of the shop's own that takes text and runs it as SQL (dynamic
// SQL, or the catalogue's XPath or query_to_xml under another name) refuses
// the reader as an extension's would; one that only works on its text does not.
TEST_F(ServerGuard, AFunctionThatRunsTextAsSqlRefusesTheReader) {
    const ReachCase cases[] = {
        {"dynamic SQL",
         {"CREATE FUNCTION %1_run(q text) RETURNS SETOF record LANGUAGE plpgsql AS "
          "$$ BEGIN RETURN QUERY EXECUTE q; END $$"},
         {},
         {"DROP FUNCTION %1_run(text)"},
         "may call public.%1_run(text), which runs SQL or XPath given to it"},
        {"XPath under another name",
         {"CREATE FUNCTION %1_xp(text, xml) RETURNS xml[] LANGUAGE internal IMMUTABLE AS "
          "'xpath'"},
         {},
         {"DROP FUNCTION %1_xp(text, xml)"},
         "may call public.%1_xp(text,xml), which runs SQL or XPath given to it"},
        {"SQL text through the catalogue's runner",
         {"CREATE FUNCTION %1_doc(q text) RETURNS xml LANGUAGE sql AS "
          "$$ SELECT query_to_xml(q, true, true, '') $$"},
         {},
         {"DROP FUNCTION %1_doc(text)"},
         "may call public.%1_doc(text), which runs SQL or XPath given to it"},
    };
    for (const ReachCase& c : cases) ExpectReaderRefused(inst, reader, c);
    reader.emplace(inst);
    const QString twice = reader->name() + QStringLiteral("_twice");
    gCompanyConn.execDdl(
        QStringLiteral(
            "CREATE FUNCTION %1(t text) RETURNS text LANGUAGE sql AS $$ SELECT t || t $$")
            .arg(twice));
    const GuardedResult r =
        RunGuardedNow(gCompanyConn, QStringLiteral("SELECT %1('ab')").arg(twice));
    EXPECT_EQ(r.rows.value(0).value(0).toString(), "abab");
    gCompanyConn.execDdl(QStringLiteral("DROP FUNCTION %1(text)").arg(twice));
}

// What a reader's statement does, past the text check, while it runs: a
// till's series is taken at once all the same (or the statement is refused).
TEST_F(ServerGuard, AReadersStatementNeverHoldsATillsSeries) {
    const LockKey series = locks::documentSeries(QStringLiteral("Sale"), QStringLiteral("A"));
    const auto save = [&] {
        RunAction(gCompanyConn, [&](UnitOfWork& uow) { uow.lock({series}); });
    };
    save();  // the series' row is there, as after the series' first bill
    const TypedSource source = TypedSourceOf(gCompanyConn);
    ASSERT_TRUE(source.readerLogin);
    const char* statements[] = {
        "SELECT * FROM ts_stat('SELECT to_tsvector(concat(pg_' || 'advisory_xact_lock("
        "hashtext(''doc:SALE.A'')), pg_sleep(30)))')",
        "SELECT * FROM ts_stat('SELECT to_tsvector(LockKey || pg_sleep(30)::text) FROM "
        "SERIESLOCK FOR UPDATE')",
        "SELECT LockKey, pg_sleep(30) FROM SERIESLOCK FOR KEY SHARE",
        "SELECT LockKey, pg_sleep(30) FROM SERIESLOCK",
    };
    for (const char* sql : statements) {
        SCOPED_TRACE(sql);
        TypedStop stop;
        std::atomic<bool> done{false};
        QString refusal;
        std::thread run([&] {
            try {
                ReadTyped(source, QString::fromUtf8(sql), {}, 60, &stop);
            } catch (const AppError& e) {
                refusal = e.text();
            }
            done = true;
        });
        // Until it sleeps on the server, or has been refused.
        const bool started = form_keys::waitUntil([&] {
            return done.load() ||
                   gCompanyConn
                           .scalar(QStringLiteral(
                                       "SELECT COUNT(*) FROM pg_stat_activity WHERE usename = ? "
                                       "AND state = 'active' AND wait_event = 'PgSleep'"),
                                   {reader->name()})
                           .toInt() > 0;
        });
        EXPECT_TRUE(started);
        QElapsedTimer clock;
        clock.start();
        EXPECT_NO_THROW(save());
        EXPECT_LT(clock.elapsed(), 3000) << refusal.toStdString();
        stop.stop();
        while (!done.load()) {
            stop.stop();  // a stop that reached the server before the statement is sent again
            QThread::msleep(20);
        }
        run.join();
    }
}

namespace {

// The resident memory of this process, for the record.
QString ResidentMemory() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("?");
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return QString::fromLatin1(line.mid(6)).simplified();
    return QStringLiteral("?");
}

}  // namespace

// A login's own settings cannot hide a role from the check or steer the
// session, and the session runs within bounds of disk and memory.
TEST_F(ServerGuard, ALoginsSettingsCannotBlindTheCheckAndItsBoundsAreRequired) {
    const ReachCase cases[] = {
        {"a nested superuser behind a shadowing search_path",
         {"CREATE ROLE %1_boss SUPERUSER", "CREATE ROLE %1_mid", "GRANT %1_boss TO %1_mid",
          "GRANT %1_mid TO %1", "CREATE SCHEMA %1_shadow",
          "CREATE VIEW %1_shadow.pg_roles AS SELECT * FROM pg_catalog.pg_roles WHERE false",
          "CREATE VIEW %1_shadow.pg_auth_members AS SELECT * FROM pg_catalog.pg_auth_members "
          "WHERE false",
          "GRANT USAGE ON SCHEMA %1_shadow TO %1",
          "GRANT SELECT ON ALL TABLES IN SCHEMA %1_shadow TO %1",
          "ALTER ROLE %1 SET search_path = %1_shadow, pg_catalog"},
         {"boss", "mid"},
         {"DROP SCHEMA %1_shadow CASCADE"},
         "is a member of %1_mid, a member of %1_boss, a superuser"},
        {"the shadowing search_path alone",
         {"CREATE SCHEMA %1_shadow", "GRANT USAGE ON SCHEMA %1_shadow TO %1",
          "ALTER ROLE %1 SET search_path = %1_shadow, pg_catalog"},
         {},
         {"DROP SCHEMA %1_shadow CASCADE"},
         "has the login setting search_path"},
        {"a login that becomes another role",
         {"CREATE ROLE %1_other", "GRANT %1_other TO %1", "ALTER ROLE %1 SET role = '%1_other'"},
         {"other"},
         {},
         "has the login setting role"},
        {"no temp_file_limit", {"ALTER ROLE %1 RESET temp_file_limit"}, {}, {},
         "has no temp_file_limit"},
        {"a large work_mem", {"ALTER ROLE %1 SET work_mem = '1GB'"}, {}, {},
         "has a work_mem of 1024 MB"},
    };
    for (const ReachCase& c : cases) ExpectReaderRefused(inst, reader, c);
    reader.emplace(inst);
    EXPECT_EQ(RunGuardedNow(gCompanyConn, QStringLiteral("SELECT 1")).rows.size(), 1);
}

// A function that runs as its owner is the owner's reach: a superuser's file
// reader that PUBLIC may call refuses the reader; one of a plain role does not.
TEST_F(ServerGuard, ASecurityDefinerFunctionOfAStrongerOwnerRefusesTheReader) {
    const QString name = reader->name();
    gCompanyConn.execDdl(QStringLiteral(
        "CREATE FUNCTION %1_server_text(f text) RETURNS text LANGUAGE sql SECURITY DEFINER "
        "AS $$ SELECT pg_read_file(f) $$").arg(name));
    try {
        RunGuardedNow(gCompanyConn, QStringLiteral("SELECT 1"));
        ADD_FAILURE() << "ran";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.text().contains(
            QStringLiteral("may call the function public.%1_server_text(text), which runs as").arg(name)))
            << e.text().toStdString();
        EXPECT_TRUE(e.text().contains(QStringLiteral("is a superuser"))) << e.text().toStdString();
    }
    gCompanyConn.execDdl(QStringLiteral("CREATE ROLE %1_plain").arg(name));
    gCompanyConn.execDdl(
        QStringLiteral("ALTER FUNCTION %1_server_text(text) OWNER TO %1_plain").arg(name));
    EXPECT_EQ(RunGuardedNow(gCompanyConn, QStringLiteral("SELECT 1")).rows.size(), 1);
    gCompanyConn.execDdl(QStringLiteral("DROP FUNCTION %1_server_text(text)").arg(name));
    gCompanyConn.execDdl(QStringLiteral("DROP ROLE %1_plain").arg(name));
}

// A function the server runs without looking for its stop (strpos over long
// texts) is let go of a little after the limit: the caller is free, told of
// the limit, and the server ends the statement once the function returns.
TEST_F(ServerGuard, AStatementTheServerCannotInterruptIsLetGoOfAfterItsLimit) {
    const TypedSource source = TypedSourceOf(gCompanyConn);
    const QString before = ResidentMemory();
    QElapsedTimer clock;
    clock.start();
    try {
        ReadTyped(source,
                  QStringLiteral("SELECT strpos(repeat('a', 200000), 'b' || repeat('a', 100000))"),
                  {}, 1);
        ADD_FAILURE() << "no limit";
    } catch (const DbError& e) {
        EXPECT_EQ(e.text(), GuardedTimeLimitText(1));
    }
    EXPECT_LT(clock.elapsed(), 4500);
    std::printf("let go after %lld ms; resident memory %s before, %s after\n",
                static_cast<long long>(clock.elapsed()), qPrintable(before),
                qPrintable(ResidentMemory()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return readerSessions() == 0; }, 30000));
}

// A filter is a value wherever it stands: no quote or backslash in it reaches
// the statement, whatever the session reads a backslash as.
TEST_F(GuardFixture, AReportFilterNeverBecomesSql) {
    if (TestEngine() == Engine::PostgreSQL) {
        reader.reset();
        reader.emplace(inst, QStringList{QStringLiteral(
                                 "ALTER ROLE %1 SET standard_conforming_strings = off")});
    }
    const ReportPlaceholderValues v{QStringLiteral("\\' OR true --"), QDate(2024, 4, 1),
                                    QDate(2024, 4, 30)};
    for (const char* q : {"SELECT Billno FROM Sale WHERE ACNAME = '$FILTER$'",
                          "SELECT Billno FROM Sale WHERE ACNAME = 'x$FILTER$'",
                          "SELECT Billno FROM Sale WHERE ACNAME = $FILTER$",
                          "SELECT Billno FROM Sale WHERE ACNAME LIKE $%FILTER%$"}) {
        SCOPED_TRACE(q);
        const BoundReportQuery b =
            BindReportPlaceholders(QString::fromUtf8(q), v, gCompanyConn.engine());
        ASSERT_TRUE(b.refusal.isEmpty());
        EXPECT_FALSE(b.sql.contains(QStringLiteral("OR true")));
        EXPECT_TRUE(RunGuardedNow(gCompanyConn, b.sql, b.params).rows.isEmpty());
    }
    // Inside E'…' a backslash escapes: the placeholder is refused there.
    const BoundReportQuery e = BindReportPlaceholders(
        QStringLiteral("SELECT Billno FROM Sale WHERE ACNAME = E'$FILTER$'"), v,
        Engine::PostgreSQL);
    EXPECT_EQ(e.refusal, kPrefixedPlaceholderText);
}
