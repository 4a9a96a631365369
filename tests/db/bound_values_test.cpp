// Every reading and writing call binds a value and reads a column as the
// driver's own query does: the same stored kind and text, Null read as the
// driver reads it, the same column names, the same error for a broken key.
#include "db/database.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "db/app_context.h"
#include "test_env.h"

namespace {

struct BoundValues : ::testing::Test {
    TestInstallation inst;
    Db db;
    void SetUp() override { db = OpenScratchDatabase(inst, QStringLiteral("Bound"), kCompanyConnName); }
    void TearDown() override { db.close(); }

    // The driver's own query, bound and read as the program did before.
    QVariantList driverRow(const QString& sql, const QVariantList& params) {
        QSqlQuery q(db.handle());
        q.setForwardOnly(true);
        EXPECT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
        for (int i = 0; i < params.size(); ++i) q.bindValue(i, params[i]);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        QVariantList out;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i) out << q.value(i);
        return out;
    }
    static std::string show(const QVariant& v) {
        return std::string(v.typeName() ? v.typeName() : "invalid") + (v.isNull() ? " null " : " ") +
               v.toString().toStdString();
    }
};

}  // namespace

TEST_F(BoundValues, ValuesGoInAndComeBackAsTheDriversOwn) {
    const QString kind = db.isPg() ? QStringLiteral("pg_typeof(CAST(? AS TEXT))")
                                   : QStringLiteral("typeof(?)");
    const QList<QPair<const char*, QVariant>> values = {
        {"text", QStringLiteral("SHIRT")},
        {"empty text", QStringLiteral("")},
        {"unicode", QStringLiteral("\u0915\u092A\u0921\u093C\u093E \u20B9")},
        {"int", 42},
        {"long long", qlonglong(9000000000LL)},
        {"unsigned", uint(7)},
        {"double", 1234.5678},
        {"whole double", 100.0},
        {"negative", -0.01},
        {"bool", true},
        {"date", QDate(2026, 12, 13)},
        {"date and time", QDateTime(QDate(2026, 12, 13), QTime(15, 4, 5, 6))},
        {"time", QTime(9, 30)},
        {"bytes", QByteArray("\x01\x02", 2)},
        {"null int", QVariant(QMetaType::fromType<int>())},
        {"null date", QVariant(QMetaType::fromType<QDate>())},
        {"invalid", QVariant()},
    };
    for (const auto& [what, v] : values) {
        SCOPED_TRACE(what);
        const QString sql = QStringLiteral("SELECT %1, ?").arg(kind);
        const QVariantList mine = db.rows(sql, {v, v}).value(0);
        const QVariantList theirs = driverRow(sql, {v, v});
        ASSERT_EQ(mine.size(), 2);
        ASSERT_EQ(theirs.size(), 2);
        for (int c = 0; c < 2; ++c) EXPECT_EQ(show(mine[c]), show(theirs[c])) << "column " << c;
        EXPECT_EQ(show(db.scalar(QStringLiteral("SELECT ?"), {v})), show(theirs[1]));
    }
    // A null text is the program's empty text; a NUL inside a text goes.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT ?"), {QString()}).toString(), QString());
    EXPECT_FALSE(db.scalar(QStringLiteral("SELECT ?"), {QString()}).isNull());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT ?"), {QStringLiteral("A") + QChar(0) + QStringLiteral("B")})
                  .toString(),
              QStringLiteral("AB"));
    // Null reads as the driver reads it, and a missing row is no value.
    EXPECT_EQ(show(db.scalar(QStringLiteral("SELECT NULL"))), show(driverRow("SELECT NULL", {}).value(0)));
    EXPECT_FALSE(db.scalar(QStringLiteral("SELECT 1 WHERE 1 = 0")).isValid());
}

TEST_F(BoundValues, NamesCountsAndErrorsAreTheDrivers) {
    db.execDdl(QStringLiteral("CREATE TABLE BV (Code VARCHAR(10), Qty DOUBLE PRECISION)"));
    db.execDdl(QStringLiteral("CREATE UNIQUE INDEX UX_BV_Code ON BV (Code)"));
    EXPECT_EQ(db.execCount(QStringLiteral("INSERT INTO BV (Code, Qty) VALUES (?, ?), (?, ?)"),
                           {QStringLiteral("A"), 1.5, QStringLiteral("B"), 2}),
              2);
    EXPECT_EQ(db.execCount(QStringLiteral("UPDATE BV SET Qty = Qty + 1")), 2);
    EXPECT_EQ(db.execCount(QStringLiteral("UPDATE BV SET Qty = 0 WHERE Code = ?"), {QStringLiteral("Z")}), 0);

    const QString sql = QStringLiteral("SELECT b.Code, b.Qty AS \"Per.Unit\", COUNT(*) AS n FROM BV b "
                                       "WHERE b.Qty > ? GROUP BY b.Code, b.Qty ORDER BY b.Code");
    QStringList mine;
    bool more = true;
    EXPECT_EQ(db.rowsUpTo(sql, {100}, 10, &mine, &more).size(), 0);
    EXPECT_FALSE(more);
    QSqlQuery q(db.handle());
    ASSERT_TRUE(q.prepare(sql));
    q.bindValue(0, 100);
    ASSERT_TRUE(q.exec());
    QStringList theirs;
    for (int i = 0; i < q.record().count(); ++i) theirs << q.record().fieldName(i);
    EXPECT_EQ(mine, theirs) << "names even of an empty result";
    EXPECT_EQ(db.rowsUpTo(sql, {0}, 1, &mine, &more).size(), 1);
    EXPECT_TRUE(more);

    // A broken key: the driver's text and code, and the statement runs
    // again afterwards.
    const QString insert = QStringLiteral("INSERT INTO BV (Code, Qty) VALUES (?, ?)");
    QString text, code;
    try {
        db.execCount(insert, {QStringLiteral("A"), 9});
        ADD_FAILURE() << "a repeated key was written";
    } catch (const DbError& e) {
        text = e.text();
        code = e.sqlState();
        EXPECT_TRUE(e.uniqueViolation()) << text.toStdString() << " " << code.toStdString();
    }
    QSqlQuery raw(db.handle());
    ASSERT_TRUE(raw.prepare(insert));
    raw.bindValue(0, QStringLiteral("A"));
    raw.bindValue(1, 9);
    ASSERT_FALSE(raw.exec());
    EXPECT_EQ(code, raw.lastError().nativeErrorCode());
    EXPECT_EQ(text, DbError(raw.lastError().databaseText().trimmed(), code).text());
    EXPECT_EQ(db.execCount(insert, {QStringLiteral("C"), 3}), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM BV")).toInt(), 3);
    // A statement given too few values runs nothing, as the SQLite driver
    // refuses it.
    if (!db.isPg()) {
        EXPECT_THROW(db.execCount(insert, {QStringLiteral("D")}), DbError);
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM BV")).toInt(), 3);
    }
}
