// The reports' date indexes serve their statements on a filled company:
// the date-wise sale's grouped statement and a statement over counted lines.
#include <gtest/gtest.h>

#include <QDate>
#include <iostream>

#include "db/app_context.h"
#include <QSqlQuery>
#include "reports/report_sql.h"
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
        {
            UnitOfWork days(db);
            for (int d = 0; d < 730; ++d)
                db.exec(QStringLiteral("INSERT INTO Sale (Billno, SR, Vdate, Bamt) VALUES (?, 'A', ?, ?)"),
                        {QStringLiteral("D%1").arg(d), SqlDateParam(QDate(2024, 4, 1).addDays(d)), d});
            days.commit();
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
            for (const QVariantList& r : db.rows(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, params))
                out += r.value(3).toString() + QLatin1Char('\n');
        }
        if (qEnvironmentVariableIsSet("RETAIL_SHOW_PLANS"))
            std::cout << TestEngineName() << ":\n" << sql.toStdString() << "\n"
                      << out.toStdString() << std::endl;
        return out;
    }
};

TEST_F(ReportPlans, TheDateWiseSaleReadsItsPeriodThroughTheDateIndex) {
    const SqlPart p = PeriodSql(QStringLiteral("Vdate"), QDate(2024, 4, 1), QDate(2024, 4, 10));
    const QString explained =
        plan(QStringLiteral("SELECT Vdate, SUM(COALESCE(Bamt, 0)) FROM Sale WHERE ") + p.sql +
                 QStringLiteral(" GROUP BY Vdate ORDER BY Vdate"),
             p.params);
    EXPECT_TRUE(explained.contains(QLatin1String("ix_sale_vdate"), Qt::CaseInsensitive))
        << explained.toStdString();
}

TEST_F(ReportPlans, CountedLinesOfAPeriodGoThroughTheKindAndDateIndex) {
    const SqlPart period = PeriodSql(QStringLiteral("l.Vdate"), QDate(2024, 4, 1), QDate(2024, 4, 10));
    const SqlPart counted = CountedLinesSql(LineKind::Sale, QStringLiteral("l"));
    const QString sql = QStringLiteral("SELECT l.ICode, SUM(l.Total) FROM Sld l WHERE ") +
                        period.sql + QStringLiteral(" AND ") + counted.sql +
                        QStringLiteral(" GROUP BY l.ICode ORDER BY l.ICode");
    const QString explained = plan(sql, period.params + counted.params);
    EXPECT_TRUE(explained.contains(QLatin1String("ix_sld_kind_date"), Qt::CaseInsensitive))
        << explained.toStdString();
    // The header of each line is found by its number, never read whole.
    if (!db.isPg())
        EXPECT_TRUE(explained.contains(QLatin1String("UX_Sale_Billno_SR"))) << explained.toStdString();

    // And the statement reads what it should: ten days of 30 bills of 3 lines.
    const QList<QVariantList> rows = db.rows(sql, period.params + counted.params);
    ASSERT_EQ(rows.size(), 3);
    const double perLine = 30 * (0 + 9) * 10 / 2.0 + 10 * (29 * 30 / 2.0);
    for (const QVariantList& r : rows) EXPECT_DOUBLE_EQ(r[1].toDouble(), perLine);
}

}  // namespace
