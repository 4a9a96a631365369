// The reports' date indexes serve their statements on a filled company:
// the date-wise sale's grouped statement and a statement over counted lines.
#include <gtest/gtest.h>

#include <QDate>
#include <QSqlQuery>
#include <iostream>

#include "db/app_context.h"
#include "reports/report_reader.h"
#include "reports/report_sql.h"
#include "reports/value_movement.h"
#include "schema/schema_engine.h"
#include "test_env.h"

namespace {

struct ReportPlans : ::testing::Test {
    TestInstallation inst;
    Db db;

    void SetUp() override {
        db = OpenScratchStore(inst, QStringLiteral("Plans"), kCompanyConnName,
                              schema::Store::Company);
        // Two years of days, thirty bills a day and three saved lines a bill,
        // made set-based from one row per day.
        for (int first = 0; first < 730; first += 146) {
            QStringList values;
            QVariantList params;
            for (int d = first; d < first + 146; ++d) {
                values << QStringLiteral("(?, 'A', ?, ?)");
                params << QStringLiteral("D%1").arg(d) << SqlDateParam(QDate(2024, 4, 1).addDays(d))
                       << d;
            }
            db.exec(QStringLiteral("INSERT INTO Sale (Billno, SR, Vdate, Bamt) VALUES ") +
                        values.join(QStringLiteral(", ")),
                    params);
        }
        db.exec(QStringLiteral(
            "INSERT INTO Sale (Billno, SR, Vdate, Bamt) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
            "SELECT i + 1 FROM n WHERE i < 29) SELECT s.Billno || '-' || CAST(n.i AS TEXT), s.SR, "
            "s.Vdate, s.Bamt + n.i FROM Sale s CROSS JOIN n"));
        db.exec(QStringLiteral(
            "INSERT INTO Sld (Billno, SR, Vdate, Rec_Type, COUNTERNO, ICode, Total) WITH RECURSIVE "
            "n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3) SELECT s.Billno, s.SR, "
            "s.Vdate, 'S', 'B', 'I' || CAST(n.i AS TEXT), s.Bamt FROM Sale s CROSS JOIN n"));
        db.execPlain(QStringLiteral("ANALYZE"));
    }

    // The plan as the engine explains it, one line per step. PostgreSQL
    // cannot prepare EXPLAIN, so the values go into its text here alone.
    QString plan(QString sql, const QVariantList& params) {
        QString out;
        if (db.isPg()) {
            for (const QVariant& v : params)
                sql.replace(sql.indexOf(QLatin1Char('?')), 1,
                            QLatin1Char('\'') + v.toString() + QLatin1Char('\''));
            QSqlQuery q = db.execPlain(QStringLiteral("EXPLAIN ") + sql);
            while (q.next()) out += q.value(0).toString() + QLatin1Char('\n');
        } else {
            for (const QVariantList& r :
                 db.rows(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, params))
                out += r.value(3).toString() + QLatin1Char('\n');
        }
        if (qEnvironmentVariableIsSet("RETAIL_SHOW_PLANS"))
            std::cout << TestEngineName() << ":\n"
                      << sql.toStdString() << "\n"
                      << out.toStdString() << std::endl;
        return out;
    }
};

TEST_F(ReportPlans, TheDateIndexesServeTheReportStatements) {
    // The date-wise sale's grouped statement.
    const SqlPart p = PeriodSql(QStringLiteral("Vdate"), QDate(2024, 4, 1), QDate(2024, 4, 10));
    QString explained =
        plan(QStringLiteral("SELECT Vdate, SUM(COALESCE(Bamt, 0)) FROM Sale WHERE ") + p.sql +
                 QStringLiteral(" GROUP BY Vdate ORDER BY Vdate"),
             p.params);
    EXPECT_TRUE(explained.contains(QLatin1String("ix_sale_vdate"), Qt::CaseInsensitive))
        << explained.toStdString();

    // Counted lines of a period: through the kind and date index.
    const SqlPart period =
        PeriodSql(QStringLiteral("l.Vdate"), QDate(2024, 4, 1), QDate(2024, 4, 10));
    const SqlPart counted = CountedLinesSql(LineKind::Sale, QStringLiteral("l"));
    const QString sql = QStringLiteral("SELECT l.ICode, SUM(l.Total) FROM Sld l WHERE ") +
                        period.sql + QStringLiteral(" AND ") + counted.sql +
                        QStringLiteral(" GROUP BY l.ICode ORDER BY l.ICode");
    explained = plan(sql, period.params + counted.params);
    EXPECT_TRUE(explained.contains(QLatin1String("ix_sld_kind_date"), Qt::CaseInsensitive))
        << explained.toStdString();
    // SQLite finds each line's bill by its number (PostgreSQL may hash the bills).
    if (!db.isPg()) {
        EXPECT_TRUE(explained.contains(QLatin1String("UX_Sale_Billno_SR")))
            << explained.toStdString();
    }

    // And it reads what it should: per item, day d (0 to 9) holds bills of
    // d + i (i 0 to 29), 30d + 435 a day, 5700 in all.
    const QList<QVariantList> rows = db.rows(sql, period.params + counted.params);
    ASSERT_EQ(rows.size(), 3);
    for (const QVariantList& r : rows) EXPECT_DOUBLE_EQ(r[1].toDouble(), 5700);
}

// A salesman's bills of a period: through the salesman and date index.
TEST_F(ReportPlans, ASalesmansBillsOfAPeriod) {
    db.exec(QStringLiteral("UPDATE Sale SET SMan = 'S' || CAST(id % 8 AS TEXT)"));
    db.execPlain(QStringLiteral("ANALYZE"));
    const SqlPart p = PeriodSql(QStringLiteral("h.Vdate"), QDate(2024, 4, 1), QDate(2024, 4, 30));
    const QString explained =
        plan(QStringLiteral("SELECT h.Billno, h.BAMT FROM Sale h WHERE ") + p.sql +
                 QStringLiteral(" AND h.SMan = ? ORDER BY h.Vdate, h.id"),
             p.params + QVariantList{QStringLiteral("S3")});
    EXPECT_TRUE(explained.contains(QLatin1String("ix_sale_sman_vdate"), Qt::CaseInsensitive))
        << explained.toStdString();
}

// Values product wise over every line: SQLite reads the valued kinds' lines
// and sorts them by item, never walking an item index with a table look-up
// per line (a year's lines in the index's order, not the table's).
TEST_F(ReportPlans, ValuesProductWiseReadLinesInTheirStoredOrder) {
    QList<QPair<QString, QVariantList>> sent;
    Db::setStatementObserver(
        [&](const QString& sql, const QVariantList& params) { sent.append({sql, params}); });
    ReportCriteria c;
    c.from = QDate(2024, 4, 1);
    c.upto = QDate(2024, 4, 30);
    RunReportNow(LoadValueByProduct, c, db);
    Db::setStatementObserver(nullptr);
    ASSERT_EQ(sent.size(), 1);
    const QString explained = plan(sent[0].first, sent[0].second);
    if (!db.isPg()) {
        EXPECT_FALSE(explained.contains(QLatin1String("SCAN Sld USING INDEX")))
            << explained.toStdString();
    }
}

// A company database of an earlier catalogue gains the date indexes when it
// is opened, and keeps its rows.
TEST(ReportIndexes, AnOlderCompanyGainsThemOnOpen) {
    TestInstallation inst;
    Db db =
        OpenScratchStore(inst, QStringLiteral("OlderIx"), kCompanyConnName, schema::Store::Company);
    const QStringList reportIndexes{"IX_Sale_Vdate",        "IX_Pur_Vdate",   "IX_SalR_Vdate",
                                    "IX_Purr_Vdate",        "IX_Pur_PDate",   "IX_PerForma_SR_Vdate",
                                    "IX_Pur_PBillno",       "IX_Sld_Kind_Date"};
    for (const QString& ix : reportIndexes) db.execDdl(QStringLiteral("DROP INDEX ") + ix);
    db.exec(QStringLiteral("INSERT INTO Sale (Billno, SR, Vdate) VALUES ('A1', 'A', ?)"),
            {SqlDateParam(QDate(2024, 4, 2))});
    const int stamp = schema::CatalogueStamp(schema::Store::Company, db.engine());
    db.exec(QStringLiteral("UPDATE SCHEMAINFO SET CATALOGUE = ?"), {stamp == 1 ? 2 : stamp - 1});

    const schema::EnsureReport r = schema::EnsureStoreOnOpen(db, schema::Store::Company);
    EXPECT_EQ(r.createdIndexes, reportIndexes);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Sale")).toInt(), 1);
    EXPECT_FALSE(schema::EnsureStoreOnOpen(db, schema::Store::Company).changed());
}

}  // namespace
