#include "reports/guarded_query.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QUuid>

#include "db/app_context.h"
#include "db/read_transaction.h"
#include "reports/user_reports.h"
#include "test_env.h"

namespace {

struct GuardFixture : ::testing::Test {
    TestInstallation inst;
    void SetUp() override {
        OpenScratchCompany(inst);
        AddBill("S1", QDate(2024, 4, 1), "O'BRIEN TRADERS", 100);
        AddBill("S2", QDate(2024, 4, 15), "OBEROI", 200);
        AddBill("S3", QDate(2024, 5, 1), "O'BRIEN TRADERS", 300);
    }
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
        {"SELECT 'set_config' AS name", R::None},
        {"SELECT my_set_config_x FROM t", R::None},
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
    const QString name = QStringLiteral("guard_alone");
    if (gCompanyConn.isPg()) {
        // The read-only transaction alone.
        QSqlDatabase c = QSqlDatabase::cloneDatabase(gCompanyConn.handle(), name);
        ASSERT_TRUE(c.open());
        {
            Db db(name, Engine::PostgreSQL, gCompanyConn.recordedName());
            ReadTransaction ro(db);
            EXPECT_THROW(db.exec(QStringLiteral("DELETE FROM Sale")), DbError);
        }
    } else {
        // The read-only file alone, without any transaction.
        Db db = GuardedSource(gCompanyConn, name);
        EXPECT_THROW(db.exec(QStringLiteral("DELETE FROM Sale")), DbError);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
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
    EXPECT_EQ(dates.params.size(), 2);
    const GuardedResult r = RunGuardedNow(gCompanyConn, dates.sql, dates.params);
    EXPECT_EQ(Column0(r), (QStringList{"S1", "S2"}));
    EXPECT_EQ(r.rows.first().at(1).toString(), "F:'O'B'");
    // Lower-case placeholders are not placeholders.
    EXPECT_EQ(
        BindReportPlaceholders(QStringLiteral("SELECT '$filter$'"), v, gCompanyConn.engine()).sql,
        "SELECT '$filter$'");
}
