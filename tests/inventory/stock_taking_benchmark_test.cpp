// Timings, not a check: run with
//   --gtest_also_run_disabled_tests --gtest_filter='*Benchmark*'
// on each engine. 300,000 batches of 1,000 items in 20 categories, 20,000 of
// them counted; times one scan (look-up, count, list reload) of a counted
// batch and of a first count.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "db/app_context.h"
#include "inventory/stock_taking.h"
#include "schema/schema_engine.h"
#include "test_env.h"

namespace {

constexpr int kBatches = 300000;
constexpr int kCounted = 20000;

// Everything is inserted in one unit of work, so the 300,000 batches cost a single commit. Item n
// gets category CAT(n % 20), for example I25 is in CAT5.
void fillStockTaking(const Db& db) {
    UnitOfWork uow(db);
    db.exec(QStringLiteral(
                "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < ?) "
                "INSERT INTO Product (ICode, IName, IGroup) SELECT 'I' || CAST(n AS TEXT), "
                "'ITEM ' || CAST(n AS TEXT), 'CAT' || CAST(n % 20 AS TEXT) FROM s"),
            {1000});
    // Batch n belongs to item I(n % 1000 + 1) and has lot number 80000000 + n: batch 1 is item I2
    // with barcode 80000001. The timing loop rebuilds barcodes and categories from these same
    // formulas, so change both together.
    db.exec(QStringLiteral(
                "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < ?) "
                "INSERT INTO Batch (ICode, IName, Bhno, LotNo, CurQty, PRate, Mrp) "
                "SELECT 'I' || CAST(n % 1000 + 1 AS TEXT), 'ITEM', 'B' || CAST(n AS TEXT), "
                "CAST(n + 80000000 AS TEXT), 5, 10, 20 FROM s"),
            {kBatches});
    db.exec(QStringLiteral(
                "INSERT INTO SBATCH (ID, ICode, IName, Bhno, LotNo, CurQty, PRate, Mrp) "
                "SELECT id, ICode, IName, Bhno, LotNo, 1, PRate, Mrp FROM Batch WHERE id <= ?"),
            {kCounted});
    uow.commit();
    // The planner needs fresh statistics after a bulk load; without them PostgreSQL could choose
    // plans that distort the timings.
    if (db.engine() == Engine::PostgreSQL) db.execPlain(QStringLiteral("ANALYZE"));
}

// Takes its own copy to sort. The list must not be empty; with 21 samples the result is element
// 10, the true middle.
double medianMs(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

TEST(StockTakingBenchmark, DISABLED_OneScan) {
    TestInstallation inst;
    gCompanyConn = OpenScratchStore(inst, QStringLiteral("Co"), kCompanyConnName, schema::Store::Company);
    fillStockTaking(gCompanyConn);
    std::vector<double> counted, first;
    // Counted batches run 1, 8, 15 up to 141 and uncounted ones 100000 to 100020, so no batch is
    // scanned twice.
    for (int i = 0; i < 21; ++i) {
        QElapsedTimer t;
        t.start();
        // Batch n has the barcode 80000000 + n and the item's category; the
        // first 20,000 are counted already.
        for (const int n : {i * 7 + 1, 100000 + i}) {
            // Must match the batch's item or the scan is refused as the wrong category: n = 8 is
            // item I9, hence CAT9.
            const QString category = QStringLiteral("CAT%1").arg((n % 1000 + 1) % 20);
            // Restarted here so that building the category text is not timed.
            t.restart();
            ScanStockBarcode(gCompanyConn, QString::number(80000000 + n), category);
            CountStockValue(LoadCategoryCount(gCompanyConn, category));
            (n <= kCounted ? counted : first).push_back(t.nsecsElapsed() / 1e6);
        }
    }
    std::printf("[%s] scan of a counted batch + category list reload: %.1f ms (median of 21)\n",
                TestEngineName(), medianMs(counted));
    std::printf("[%s] first scan of a batch + category list reload: %.1f ms (median of 21)\n",
                TestEngineName(), medianMs(first));
    QElapsedTimer t;
    t.start();
    CountStockValue(LoadAllCount(gCompanyConn));
    std::printf("[%s] \"Taked Stock\" list of every counted row: %.1f ms\n", TestEngineName(),
                t.nsecsElapsed() / 1e6);
}

}  // namespace
