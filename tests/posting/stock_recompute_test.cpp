#include "posting/stock_recompute.h"

#include <gtest/gtest.h>

#include "schema/schema_engine.h"
#include "test_env.h"

namespace {

class StockRecompute : public ::testing::Test {
protected:
    void SetUp() override {
        db = OpenScratchStore(inst, QStringLiteral("Stock"), QStringLiteral("stock"), schema::Store::Company);
        db.exec(QStringLiteral("INSERT INTO Product (ICode, IName, CurQty) VALUES ('A1', 'SHIRT', 99)"));
    }
    void batch(const QString& bhno, const QVariant& opQty) {
        db.exec(QStringLiteral("INSERT INTO Batch (ICode, Bhno, OpQty, CurQty) VALUES ('A1', ?, ?, 77)"),
                {bhno, opQty});
    }
    void line(const QString& bhno, const QString& kind, const QVariant& qty,
              const QVariant& free = QVariant(), const QString& date = QStringLiteral("2026-04-01"),
              const QVariant& rate = QVariant()) {
        db.exec(QStringLiteral("INSERT INTO Sld (ICode, Bhno, Rec_Type, Qnty, Free, Vdate, Rate) "
                               "VALUES ('A1', ?, ?, ?, ?, ?, ?)"),
                {bhno, kind, qty, free, date, rate});
    }
    double batchQty(const QString& bhno) {
        return db.scalar(QStringLiteral("SELECT CurQty FROM Batch WHERE ICode = 'A1' AND Bhno = ?"), {bhno})
            .toDouble();
    }
    double itemQty() {
        return db.scalar(QStringLiteral("SELECT CurQty FROM Product WHERE ICode = 'A1'")).toDouble();
    }

    TestInstallation inst;
    Db db;
};

}  // namespace

TEST_F(StockRecompute, EveryKindOfLineMovesTheBatchAsItsKindSays) {
    batch(QStringLiteral("B1"), 5);
    line("B1", "P", 10);
    line("B1", "A", -1);
    line("B1", "L", 2);
    line("B1", "K", 3);
    line("B1", "X", 4);
    line("B1", "M", 1);
    line("B1", "R", 1);
    line("B1", "S", 3, 1);
    line("B1", "Y", 2);
    line("B1", "O", 7);   // an order moves nothing
    line("B1", "S", QVariant(), 2);  // empty quantity counts as 0, its free still goes out
    batch(QStringLiteral("B2"), 4);
    batch(QStringLiteral("B3"), QVariant());

    UpdateBatchStock(db, "A1", "B1");
    // 5 + (10 - 1 + 2 + 3 + 4) - (1 + 1 + 4 + 2 + 2)
    EXPECT_DOUBLE_EQ(batchQty("B1"), 13);
    EXPECT_DOUBLE_EQ(batchQty("B2"), 77) << "only the named batch is touched";

    UpdateAllBatchStock(db);
    EXPECT_DOUBLE_EQ(batchQty("B2"), 4);
    EXPECT_DOUBLE_EQ(batchQty("B3"), 0);
    UpdateProductStock(db, "A1");
    EXPECT_DOUBLE_EQ(itemQty(), 17);

    // Removing a document's lines and recomputing gives back the earlier stock.
    db.exec(QStringLiteral("DELETE FROM Sld WHERE Bhno = 'B1' AND Rec_Type = 'P'"));
    UpdateBatchStock(db, "A1", "B1");
    UpdateProductStock(db, "A1");
    EXPECT_DOUBLE_EQ(batchQty("B1"), 3);
    EXPECT_DOUBLE_EQ(itemQty(), 7);
}

// The whole-stock recompute runs in an action of its own: a closed company
// connection is opened again for it.
TEST_F(StockRecompute, TheFullRecomputeOpensAClosedConnectionAgain) {
    batch(QStringLiteral("B1"), 5);
    line("B1", "S", 2);
    db.close();
    UpdateAllBatchStock(db);
    EXPECT_DOUBLE_EQ(batchQty("B1"), 3);
}

TEST_F(StockRecompute, ItemWithoutBatchesHasNoStockAndCodesAreBound) {
    UpdateProductStock(db, "A1");
    EXPECT_DOUBLE_EQ(itemQty(), 0);
    // A quote in a code is data, not SQL.
    db.exec(QStringLiteral("INSERT INTO Batch (ICode, Bhno, OpQty) VALUES ('O''NEIL', 'B''1', 2)"));
    UpdateBatchStock(db, "O'NEIL", "B'1");
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("SELECT CurQty FROM Batch WHERE ICode = 'O''NEIL'")).toDouble(), 2);
}

TEST_F(StockRecompute, LastPurchaseRateIsTheNewestPurchaseLine) {
    batch(QStringLiteral("B1"), 0);
    EXPECT_FALSE(LastPurchaseRate(db, "A1"));
    line("B1", "P", 1, QVariant(), "2026-04-01", 90.5);
    line("B1", "S", 1, QVariant(), "2026-06-01", 150);
    line("B1", "P", 1, QVariant(), "2026-05-01", 95.25);
    EXPECT_EQ(LastPurchaseRate(db, "A1").value_or(-1), 95.25);
    line("B1", "P", 1, QVariant(), "2026-05-02", QVariant());
    EXPECT_FALSE(LastPurchaseRate(db, "A1")) << "an empty newest rate gives no rate";
}

TEST_F(StockRecompute, OlderRecomputeAlsoStoresTheAverageRate) {
    batch(QStringLiteral("B1"), 2);
    db.exec(QStringLiteral("INSERT INTO Sld (ICode, Bhno, Rec_Type, Qnty, Free, Total) VALUES "
                           "('A1', 'B1', 'P', 3, 1, 400), ('A1', 'B1', 'P', 6, 0, 600), "
                           "('A1', 'B1', 'X', 5, 0, 0), ('A1', 'B1', 'S', 1, 0, 0)"));
    RecalcBatchStockAndAvgRate(db, "A1", "B1");
    EXPECT_DOUBLE_EQ(batchQty("B1"), 11) << "branch receipts are not counted by the older rule";
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("SELECT AVGRate FROM Batch WHERE Bhno = 'B1'")).toDouble(), 100);
    EXPECT_DOUBLE_EQ(itemQty(), 11);
}

TEST_F(StockRecompute, ADocumentsBatchesAndItemsAtOnce) {
    db.exec(QStringLiteral("INSERT INTO Product (ICode, IName, CurQty) VALUES ('B2', 'CAP', 99)"));
    batch(QStringLiteral("B1"), 5);
    batch(QStringLiteral("B2"), 4);
    batch(QStringLiteral("B3"), 9);  // not named: left as it was
    db.exec(QStringLiteral("INSERT INTO Batch (ICode, Bhno, OpQty, CurQty) VALUES ('B2', 'C1', 6, 0)"));
    line("B1", "S", 2);
    line("B2", "L", 1);
    db.exec(QStringLiteral("INSERT INTO Sld (ICode, Bhno, Rec_Type, Qnty) VALUES ('B2', 'C1', 'S', 1)"));
    UpdateDocumentStock(db, {{"A1", "B1"}, {"a1", "b1"}, {"A1", "B2"}, {"B2", "C1"}});
    EXPECT_DOUBLE_EQ(batchQty("B1"), 3);
    EXPECT_DOUBLE_EQ(batchQty("B2"), 5);
    EXPECT_DOUBLE_EQ(batchQty("B3"), 77);
    EXPECT_DOUBLE_EQ(itemQty(), 3 + 5 + 77);
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("SELECT CurQty FROM Product WHERE ICode = 'B2'")).toDouble(), 5);
    UpdateDocumentStock(db, {});
}

// A document of many batches: the statements that lock and sum them are cut
// in parts, and every batch and item still comes out right.
TEST_F(StockRecompute, ADocumentOfManyBatchesIsRecomputedWhole) {
    constexpr int kBatches = 1600;
    db.exec(QStringLiteral("INSERT INTO Product (ICode, IName) VALUES ('B2', 'CAP'), ('C3', 'BELT')"));
    // Batch n of item A1, B2 or C3 opens with n and sells 1.
    db.exec(QStringLiteral("WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < ?) "
                           "INSERT INTO Batch (ICode, Bhno, OpQty, CurQty) SELECT CASE n % 3 WHEN 0 "
                           "THEN 'A1' WHEN 1 THEN 'B2' ELSE 'C3' END, 'N' || n, n, 0 FROM s"),
            {kBatches});
    db.exec(QStringLiteral("INSERT INTO Sld (ICode, Bhno, Rec_Type, Qnty) SELECT ICode, Bhno, 'S', 1 FROM Batch"));
    QList<QPair<QString, QString>> named;
    for (const QVariantList& r : db.rows(QStringLiteral("SELECT ICode, Bhno FROM Batch ORDER BY Bhno")))
        named.append({r[0].toString(), r[1].toString()});
    named.append({QStringLiteral("a1"), QStringLiteral("n3")});  // named twice, in other letters
    UpdateDocumentStock(db, named);

    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Batch WHERE CurQty <> OpQty - 1")).toInt(), 0);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Product p WHERE CurQty IS NULL OR CurQty <> "
                                       "(SELECT SUM(OpQty) - COUNT(*) FROM Batch b WHERE b.ICode = p.ICode)"))
                  .toInt(),
              0);
    EXPECT_DOUBLE_EQ(itemQty(), 0.0 + [] {
        double sum = 0;
        for (int n = 3; n <= kBatches; n += 3) sum += n - 1;
        return sum;
    }());
}
