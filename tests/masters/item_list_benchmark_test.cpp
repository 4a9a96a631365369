// Timings, not a check: run with
//   --gtest_also_run_disabled_tests --gtest_filter='*Benchmark*'
// on each engine. It fills 100,000 items, 300,000 batches and one million
// document lines, then times one keystroke of the item pick list and the
// recompute of every batch.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "masters/item_list_model.h"
#include "masters/item_stock_card.h"
#include "posting/stock_recompute.h"
#include "schema/schema_engine.h"
#include "db/app_context.h"
#include "test_env.h"

namespace {

constexpr int kItems = 100000;
constexpr int kItemListLines = 1000000;

// Rows made by the database from a counted series, in one statement each.
void fillItemList(const Db& db) {
    UnitOfWork uow(db);
    // Names begin with two letters spread over the alphabet, so a one-letter
    // keystroke matches about 1/26 of the items and two letters 1/676.
    db.exec(QStringLiteral(
                "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < ?) "
                "INSERT INTO Product (ICode, IName, IGroup, Company, Stax, SRate, Lotno) "
                "SELECT 'I' || CAST(n + 1000000 AS TEXT), "
                "substr('ABCDEFGHIJKLMNOPQRSTUVWXYZ', (n * 7) % 26 + 1, 1) || "
                "substr('ABCDEFGHIJKLMNOPQRSTUVWXYZ', ((n / 26) * 11) % 26 + 1, 1) || "
                "' ITEM ' || CAST(n AS TEXT), 'GENERAL', 'ACME', 'G5', n % 500 + 0.5, "
                "CAST(n + 89000000 AS TEXT) FROM s"),
            {kItems});
    db.exec(QStringLiteral(
        "INSERT INTO Batch (ICode, Bhno, OpQty, CurQty, Mrp) "
        "SELECT Product.ICode, 'B' || CAST(k.b AS TEXT), k.b * 2, 0, 100 FROM Product "
        "CROSS JOIN (SELECT 1 AS b UNION ALL SELECT 2 UNION ALL SELECT 3) k"));
    // Lines of every kind, the order kind "O" among them, over all batches.
    db.exec(QStringLiteral(
                "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < ?) "
                "INSERT INTO Sld (ICode, Bhno, Rec_Type, Qnty, Free, Billno, Rate) "
                "SELECT 'I' || CAST(n % ? + 1000001 AS TEXT), 'B' || CAST((n / ?) % 3 + 1 AS TEXT), "
                "substr('PALKXMRSYO', n % 10 + 1, 1), n % 5 + 1, n % 2, "
                "'B' || CAST(n AS TEXT), 10 FROM s"),
            {kItemListLines, kItems, kItems});
    uow.commit();
}

double msSince(const QElapsedTimer& t) { return t.nsecsElapsed() / 1.0e6; }

// Each typed text five times (the server is shared): median and worst.
void timeKeystrokes(ItemListModel& m, const char* label) {
    for (const char* typed : {"K", "KQ", "KQ ITEM 1", "I10500", "", "8900123"}) {
        std::vector<double> ms;
        for (int i = 0; i < 5; ++i) {
            m.setFilter(QStringLiteral("#"));
            QElapsedTimer t;
            t.start();
            m.setFilter(QString::fromLatin1(typed));
            ms.push_back(msSince(t));
        }
        std::sort(ms.begin(), ms.end());
        std::printf("[%s] %s \"%s\": median %.1f ms, worst %.1f ms, %d rows shown\n",
                    TestEngineName(), label, typed, ms[2], ms[4], m.rowCount());
    }
}

}  // namespace

TEST(ItemListBenchmark, DISABLED_KeystrokeAndFullRecompute) {
    TestInstallation inst;
    Db db = OpenScratchStore(inst, QStringLiteral("Bench"), kCompanyConnName, schema::Store::Company);
    QElapsedTimer t;
    t.start();
    fillItemList(db);
    if (db.isPg()) QSqlQuery(db.handle()).exec(QStringLiteral("ANALYZE"));  // cannot be prepared
    std::printf("[%s] fill: %.0f ms (%d items, %d batches, %d lines)\n", TestEngineName(),
                msSince(t), db.scalar(QStringLiteral("SELECT COUNT(*) FROM Product")).toInt(),
                db.scalar(QStringLiteral("SELECT COUNT(*) FROM Batch")).toInt(),
                db.scalar(QStringLiteral("SELECT COUNT(*) FROM Sld")).toInt());

    // (a) One keystroke: the filter changes and the first page is read.
    ItemListModel m(db, ItemPickListSpec());
    timeKeystrokes(m, "keystroke");
    m.setFilter(QStringLiteral("K"));
    t.restart();
    m.fetchMore();
    std::printf("[%s] next page of \"K\": %.1f ms\n", TestEngineName(), msSince(t));

    // (b) The full recompute, one statement over every batch.
    t.restart();
    UpdateBatchStock(db, QStringLiteral("I1000001"), QStringLiteral("B1"));
    std::printf("[%s] UpdateBatchStock, one batch: %.1f ms\n", TestEngineName(), msSince(t));
    t.restart();
    UpdateAllBatchStock(db);
    std::printf("[%s] UpdateAllBatchStock: %.0f ms\n", TestEngineName(), msSince(t));
    t.restart();
    UpdateAllBatchStock(db);
    std::printf("[%s] UpdateAllBatchStock again, nothing changed: %.0f ms\n", TestEngineName(),
                msSince(t));

    // Proposed for PostgreSQL (a LIKE on citext cannot use an index): the
    // lowered item name, code and barcode indexed for prefix matching, and the
    // list's own order indexed for the unfiltered list.
    if (db.isPg()) {
        db.execDdl(QStringLiteral("CREATE INDEX IX_Product_IName_Order ON Product (IName NULLS FIRST, id)"));
        for (const char* c : {"IName", "ICode", "Lotno"})
            db.execDdl(QStringLiteral("CREATE INDEX IX_Product_%1_Lower ON Product "
                                      "(lower(CAST(%1 AS TEXT)) text_pattern_ops)")
                           .arg(QLatin1String(c)));
        QSqlQuery(db.handle()).exec(QStringLiteral("ANALYZE Product"));
        timeKeystrokes(m, "with the proposed indexes, keystroke");
    }

    // The recompute gave the stock rule's answer for a sample batch.
    const double expected =
        db.scalar(QStringLiteral("SELECT OpQty FROM Batch WHERE ICode = 'I1000007' AND Bhno = 'B1'"))
            .toDouble() +
        db.scalar(QStringLiteral("SELECT COALESCE(SUM(CASE WHEN Rec_Type IN ('P','A','L','K','X') "
                                 "THEN Qnty + Free WHEN Rec_Type IN ('M','R','S','Y') THEN -(Qnty "
                                 "+ Free) ELSE 0 END), 0) FROM Sld WHERE ICode = 'I1000007' AND "
                                 "Bhno = 'B1'"))
            .toDouble();
    EXPECT_DOUBLE_EQ(
        db.scalar(QStringLiteral("SELECT CurQty FROM Batch WHERE ICode = 'I1000007' AND Bhno = 'B1'"))
            .toDouble(),
        expected);
}
