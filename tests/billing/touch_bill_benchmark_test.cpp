// Timings, not a check: run with
//   --gtest_also_run_disabled_tests --gtest_filter='*TouchBillBenchmark*'
// on each engine. 100,000 items with three batches each and 1,000,000 saved
// lines; times an item button press on a counter of 50 lines until the grid
// and the total are refreshed, and the save of the 50-line bill.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

#include "billing/touch_bill.h"
#include "common/nulls.h"
#include "common/parameters.h"
#include "db/app_context.h"
#include "test_env.h"

namespace {

// The three counts hang together: the batch fill below works out its item as (n - 1) / 3 + 1, so
// 300,000 batches reach exactly I1 to I100000. Changing one count alone leaves items without
// batches, or batches without items.
constexpr int kTouchItems = 100000;
constexpr int kTouchBatches = 300000;
constexpr int kTouchBillLines = 1000000;

// Everything goes in under one unit of work, committed at the end. ANALYZE follows the commit, so
// the planner's statistics cover the filled rows before anything is timed.
void fillTouchBill(const Db& db) {
    UnitOfWork uow(db);
    db.exec(
        QStringLiteral("INSERT INTO Tax (TaxCode, taxname, TaxType, taxRate, Stax, Cst, "
                       "OnInclusive) VALUES ('G18', 'G18', 'Sale', 18, 0, 0, '0')"));
    db.exec(QStringLiteral(
                "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < ?) "
                "INSERT INTO Product (ICode, IName, STax, SRate, Packing, IGroup) SELECT 'I' || "
                "CAST(n AS TEXT), 'ITEM ' || CAST(n AS TEXT), 'G18', 100, 'PCS', 'G' || CAST(n % "
                "50 AS TEXT) FROM s"),
            {kTouchItems});
    // Integer division gives three neighbouring rows one item: n = 1, 2 and 3 all belong to I1,
    // with batch numbers B1, B2 and B0.
    db.exec(QStringLiteral(
                "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < ?) "
                "INSERT INTO Batch (ICode, IName, Bhno, LotNo, OpQty, CurQty, SRate, MRP) SELECT "
                "'I' || CAST((n - 1) / 3 + 1 AS TEXT), 'ITEM', 'B' || CAST(n % 3 AS TEXT), 'L' || "
                "CAST(n AS TEXT), 100000, 100000, 100, 120 FROM s"),
            {kTouchBatches});
    // n / 10 puts up to ten lines on a bill, and n % 100000 + 1 spreads them over all the items.
    // They carry COUNTERNO 'B', as saved lines do, and a series of their own, 'X'.
    db.exec(QStringLiteral(
                "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < ?) "
                "INSERT INTO Sld (Billno, SR, Rec_Type, COUNTERNO, ICode, Bhno, Qnty, Free, Rate, "
                "Total, Tax, Srno) SELECT 'X' || CAST(n / 10 AS TEXT), 'X', 'S', 'B', 'I' || "
                "CAST(n % 100000 + 1 AS TEXT), 'B1', 1, 0, 100, 100, 'G18', n % 10 FROM s"),
            {kTouchBillLines});
    uow.commit();
    db.execPlain(QStringLiteral("ANALYZE"));
}

TEST(TouchBillBenchmark, DISABLED_ItemButtonAndSave) {
    TestInstallation inst;
    OpenScratchCompany(inst);
    QElapsedTimer load;
    load.start();
    fillTouchBill(gCompanyConn);
    std::printf("[%s] filled in %lld ms\n", TestEngineName(),
                static_cast<long long>(load.elapsed()));
    EnsureCounterSaleAccount(gCompanyConn);
    TouchBillModel m(gCompanyConn, QStringLiteral("TILL-1"));
    m.dateText = QStringLiteral("13/12/2026");
    m.nextBillNo();
    QList<double> times;
    // The highest name asked for is ITEM 98481 (51 * 1931), still within the 100,000 items. All 51
    // names differ, so each press makes a new line and the count checked below equals i.
    for (int i = 1; i <= 51; ++i) {
        QElapsedTimer t;
        t.start();
        ASSERT_FALSE(m.PickItemButton(QStringLiteral("ITEM %1").arg(i * 1931)));
        const QList<TouchLine> lines = m.LOADSLD();
        // The time is taken before the check on the lines, which keeps the check out of the
        // figure.
        times << t.nsecsElapsed() / 1e6;
        ASSERT_EQ(lines.size(), i);
    }
    QList<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    // With 51 timings sorted, index 25 is the middle one, with 25 on either side. The unsorted
    // list still has the last press at its end.
    std::printf(
        "[%s] item button to grid and total: median %.2f ms, 51st (on 50 lines) %.2f ms, "
        "max %.2f ms\n",
        TestEngineName(), sorted[25], times.last(), sorted.last());
    Parameters params;
    params.rowFound = true;
    SaveContext ctx;
    ctx.params = &params;
    ctx.userName = QStringLiteral("B");
    ctx.now = QDateTime(QDate(2026, 12, 13), QTime(10, 0));
    // The tender is read back from the total's text, so the cash equals the rounded bill and the
    // save is not refused for a mismatch.
    m.RecalcTouchBill();
    m.cash = LeadingNumber(m.totalBill);
    QElapsedTimer s;
    s.start();
    const TouchSaveOutcome o = m.save(ctx);
    const double ms = s.nsecsElapsed() / 1e6;
    ASSERT_TRUE(o.saved) << o.error.toStdString();
    std::printf("[%s] save of a 51-line touch bill: %.2f ms\n", TestEngineName(), ms);
}

}  // namespace
