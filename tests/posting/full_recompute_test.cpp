// The whole-stock recompute takes a different road per engine; both must give
// what the per-batch recompute gives, with codes and kinds compared without
// letter case, and must read the lines from their index.
#include <gtest/gtest.h>

#include <QHash>

#include "posting/stock_recompute.h"
#include "schema/schema_engine.h"
#include "test_env.h"

namespace {

class FullRecompute : public ::testing::Test {
protected:
    void SetUp() override {
        db = OpenScratchStore(inst, QStringLiteral("Full"), QStringLiteral("full"), schema::Store::Company);
    }
    void batch(const char* icode, const char* bhno, const QVariant& opQty, const QVariant& curQty) {
        db.exec(QStringLiteral("INSERT INTO Batch (ICode, Bhno, OpQty, CurQty) VALUES (?, ?, ?, ?)"),
                {QString::fromUtf8(icode), QString::fromUtf8(bhno), opQty, curQty});
    }
    void line(const char* icode, const char* bhno, const char* kind, const QVariant& qty,
              const QVariant& free = 0) {
        db.exec(QStringLiteral("INSERT INTO Sld (ICode, Bhno, Rec_Type, Qnty, Free) VALUES (?, ?, ?, ?, ?)"),
                {QString::fromUtf8(icode), QString::fromUtf8(bhno), QString::fromUtf8(kind), qty, free});
    }
    QStringList quantities() {
        QStringList out;
        QSqlQuery q = db.exec(QStringLiteral("SELECT ICode, Bhno, CurQty FROM Batch ORDER BY id"));
        while (q.next())
            out << QStringLiteral("%1/%2=%3")
                       .arg(q.value(0).toString(), q.value(1).toString(),
                            q.value(2).isNull() ? QStringLiteral("null") : q.value(2).toString());
        return out;
    }

    TestInstallation inst;
    Db db;
};

}  // namespace

TEST_F(FullRecompute, GivesWhatEachBatchGivesWhateverTheLetterCase) {
    batch("A1", "B1", 5, 77);
    batch("a2", "b2", QVariant(), QVariant());  // never recomputed
    batch("A3", "B3", 2, 2);                    // already right
    batch("A4", "B4", 1, 9);                    // lines of other kinds only
    line("a1", "b1", "p", 10);          // purchase, codes and kind in other letter case
    line("A1", "B1", "S", 3, 1);        // sale with free
    line("A1", "b1", "x", 1);           // received from a branch
    line("A1", "B1", "o", 7);           // an order moves nothing
    line("A1", "B1", "A", -2, QVariant());  // adjustment, empty free
    line("A2", "B2", "m", 2);           // proforma sale
    line("A2", "B2", "R", QVariant(), 1);   // purchase return, empty quantity
    line("A4", "B4", "C", 5);
    line("A4", "B4", "N", 5);
    line("ZZ", "B1", "P", 50);          // a batch of another item

    UpdateAllBatchStock(db);
    const QStringList expected = {"A1/B1=10", "a2/b2=-3", "A3/B3=2", "A4/B4=1"};
    EXPECT_EQ(quantities(), expected);

    // The per-batch recompute agrees, from any stored quantity.
    db.exec(QStringLiteral("UPDATE Batch SET CurQty = 1000"));
    for (const auto& [icode, bhno] : {std::pair{"A1", "b1"}, {"A2", "B2"}, {"a3", "b3"}, {"A4", "B4"}})
        UpdateBatchStock(db, QString::fromUtf8(icode), QString::fromUtf8(bhno));
    EXPECT_EQ(quantities(), expected);

    // Run again with nothing changed: the same answer.
    UpdateAllBatchStock(db);
    EXPECT_EQ(quantities(), expected);

    // Re-Update one code a slice, items stored in another letter case than
    // their batches: each slice's bounds hold its batches and its items.
    for (const char* icode : {"a1", "A2", "A3", "a4", "A5"})
        db.exec(QStringLiteral("INSERT INTO Product (ICode, IName, CurQty) VALUES (?, ?, 99)"),
                {QString::fromUtf8(icode), QString::fromUtf8(icode)});
    db.exec(QStringLiteral("UPDATE Batch SET CurQty = 1000"));
    ASSERT_TRUE(ReUpdateStock(db, {}, 1));
    EXPECT_EQ(quantities(), expected);
    QStringList items;
    QSqlQuery q = db.exec(QStringLiteral("SELECT ICode, CurQty FROM Product ORDER BY id"));
    while (q.next()) items << q.value(0).toString() + QLatin1Char('=') + q.value(1).toString();
    EXPECT_EQ(items, (QStringList{"a1=10", "A2=-3", "A3=2", "a4=1", "A5=0"}));
}

// Most batches off at once (a restored backup, an imported sheet): PostgreSQL
// then groups every line once rather than summing batch by batch.
TEST_F(FullRecompute, ManyBatchesOffAtOnceGetTheirLinesAndTheirItemsTheirBatches) {
    const QString numbers = QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) ");
    // 600 batches of 200 items, each stored wrong; half the lines name them in
    // other letters, a fifth of the batches also sold.
    db.exec(
        numbers.arg(1).arg(600) +
        QStringLiteral("INSERT INTO Batch (ICode, Bhno, OpQty, CurQty) SELECT 'I' || (i % 200), "
                       "'B' || i, i % 3, -1 FROM n"));
    db.exec(
        numbers.arg(1).arg(600) +
        QStringLiteral("INSERT INTO Sld (ICode, Bhno, Rec_Type, Qnty, Free) SELECT CASE WHEN "
                       "i % 2 = 0 THEN 'i' ELSE 'I' END || (i % 200), 'b' || i, 'p', 10 + i % 7, "
                       "1 FROM n"));
    db.exec(numbers.arg(5).arg(600) +
            QStringLiteral("INSERT INTO Sld (ICode, Bhno, Rec_Type, Qnty, Free) SELECT 'I' || (i % "
                           "200), 'B' || i, 'S', 3, 0 FROM n WHERE i % 5 = 0"));
    db.exec(numbers.arg(0).arg(200) +
            QStringLiteral("INSERT INTO Product (ICode, IName, CurQty) SELECT 'I' || i, 'ITEM', 99 "
                           "FROM n"));

    UpdateAllBatchStock(db);
    QHash<int, double> items;
    int wrong = 0;
    for (int i = 1; i <= 600; ++i) {
        const double q = i % 3 + 10 + i % 7 + 1 - (i % 5 == 0 ? 3 : 0);
        items[i % 200] += q;
        if (db.scalar(QStringLiteral("SELECT CurQty FROM Batch WHERE Bhno = ?"),
                      {QStringLiteral("B%1").arg(i)})
                .toDouble() != q)
            ++wrong;
    }
    EXPECT_EQ(wrong, 0);
    // I200 has no batch: no batch of it was off, and it keeps what it holds.
    for (int i = 0; i <= 200; ++i)
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT CurQty FROM Product WHERE ICode = ?"),
                            {QStringLiteral("I%1").arg(i)})
                      .toDouble(),
                  i == 200 ? 99 : items.value(i))
            << i;
}

// Without the covering index SQLite reads a table row per line (or builds a
// temporary index for a join): the full recompute of a large company took
// several times as long.
TEST_F(FullRecompute, SqliteReadsTheLinesFromTheirCoveringIndex) {
    if (db.isPg()) GTEST_SKIP() << "PostgreSQL chooses by its statistics";
    auto plan = [&](const QString& sql, const QVariantList& params = {}) {
        QStringList out;
        QSqlQuery q = db.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, params);
        while (q.next()) out << q.value(3).toString();
        return out.join(QLatin1Char('\n'));
    };
    const QString all = plan(AllBatchStockSql(Engine::SQLite));
    EXPECT_TRUE(all.contains(QStringLiteral("COVERING INDEX IX_Sld_Batch_Stock"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("AUTOMATIC"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("TEMP B-TREE"))) << all.toStdString();
}

// Re-Update works slice by slice of item codes: each slice must be read,
// and its rows locked and written, through the code indexes and row ids,
// not by a scan of every batch and item per slice (twenty slices made it
// twenty passes over both tables).
TEST_F(FullRecompute, SqliteReadsEachReUpdateSliceThroughTheCodeIndexes) {
    if (db.isPg()) GTEST_SKIP() << "PostgreSQL chooses by its statistics";
    for (const char* icode : {"A1", "A2", "B1", "B2", "C1", "C2"}) {
        batch(icode, "X", 1, 0);
        line(icode, "X", "P", 2);
    }
    QList<QPair<QString, QVariantList>> sent;
    Db::setStatementObserver([&](const QString& sql, const QVariantList& params) {
        // Each slice's statements carry its bounds or the ids it found.
        if (!params.isEmpty()) sent.append({sql, params});
    });
    const bool done = ReUpdateStock(db, {}, 2);
    Db::setStatementObserver(nullptr);
    ASSERT_TRUE(done);
    EXPECT_EQ(quantities().first(), QStringLiteral("A1/X=3"));
    // Three slices, each read for batches and items off their figures, then
    // its batches (every one here is off) locked and stored and their items
    // looked up.
    ASSERT_GE(sent.size(), 15);
    for (const auto& [sql, params] : sent) {
        QSqlQuery q = db.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, params);
        while (q.next()) {
            const QString step = q.value(3).toString();
            EXPECT_FALSE(step.startsWith(QLatin1String("SCAN b")) ||
                         step.startsWith(QLatin1String("SCAN p")) ||
                         step.startsWith(QLatin1String("SCAN Batch")) ||
                         step.startsWith(QLatin1String("SCAN Product")))
                << step.toStdString() << "\n" << sql.toStdString();
        }
    }
}
