// Timings, not a check: run with
//   --gtest_also_run_disabled_tests --gtest_filter='*PurReturnBenchmark*'
// on each engine. 100,000 items with 300,000 batches and one million
// document lines; then the 50th line added to a purchase return (both tax
// passes and the stock recompute of its batch and item).
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "purchase/pur_return_voucher.h"
#include "purchase_fixture.h"

namespace {

using PurReturnBenchmark = PurchaseFixture;

// What is timed is AddReturnLine alone, on a return that already holds 49 lines. It runs five
// times, and each added line is taken off again outside the timer.
TEST_F(PurReturnBenchmark, DISABLED_FiftiethLine) {
    const Db& db = gCompanyConn;
    {
        UnitOfWork uow(db);
        // Codes run from I1000001 to I1100000, all of one length, so lineOf can work a code out
        // from a plain number.
        db.exec(QStringLiteral(
                    "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < ?) "
                    "INSERT INTO Product (ICode, IName, PTax, PRate) SELECT 'I' || CAST(n + "
                    "1000000 AS TEXT), 'ITEM ' || CAST(n AS TEXT), 'GST18', 10 FROM s"),
                {100000});
        // Three batches an item, B1 to B3, with 1000 pieces each. The pattern I1% covers every
        // code loaded above.
        db.exec(QStringLiteral(
            "INSERT INTO Batch (ICode, Bhno, OpQty, CurQty, PRate) SELECT Product.ICode, 'B' || "
            "CAST(k.b AS TEXT), 1000, 1000, 10 FROM Product CROSS JOIN (SELECT 1 AS b UNION ALL "
            "SELECT 2 UNION ALL SELECT 3) k WHERE Product.ICode LIKE 'I1%'"));
        // The remainder and the division give each item ten lines spread over its three batches.
        // For n = 250000 the item is I1050001 and the batch number 2 % 3 + 1 = 3, so B3.
        db.exec(QStringLiteral(
                    "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < ?) "
                    "INSERT INTO Sld (ICode, Bhno, Rec_Type, Qnty, Free, Billno, SR, Rate) SELECT "
                    "'I' || CAST(n % 100000 + 1000001 AS TEXT), 'B' || CAST((n / 100000) % 3 + 1 "
                    "AS TEXT), substr('PALKXMRSYO', n % 10 + 1, 1), n % 5 + 1, 0, 'B' || CAST(n "
                    "AS TEXT), 'B', 10 FROM s"),
                {1000000});
        uow.commit();
    }
    // The planner works from table statistics, which know nothing of the rows just loaded until
    // ANALYZE has run.
    db.execDdl(QStringLiteral("ANALYZE"));
    purr::ReturnHeader h;
    h.billNo = QStringLiteral("R00001");
    h.vdate = QDate(2026, 4, 5);
    h.acno = QStringLiteral("SUP1");
    h.acname = QStringLiteral("LOCAL TRADERS");
    h.custType = QStringLiteral("Local");
    h.refNo = QStringLiteral("P00001");
    auto lineOf = [](int i) {
        purr::ReturnLineEntry e;
        // Steps of 997 keep the items apart, so no line merges into an earlier one. The highest, i
        // = 53, is I1052842, well inside the loaded range.
        e.icode = QStringLiteral("I%1").arg(1000001 + i * 997);
        e.bhno = QStringLiteral("B2");
        e.qty = 2;
        e.rate = 10;
        e.tax = QStringLiteral("GST18");
        return e;
    };
    for (int i = 0; i < 49; ++i) {
        auto r = purr::AddReturnLine(db, params, h, me, lineOf(i));
        ASSERT_TRUE(std::holds_alternative<purr::AddedReturnLine>(r));
    }
    std::vector<double> ms;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer t;
        t.start();
        auto r = purr::AddReturnLine(db, params, h, me, lineOf(49 + run));
        ms.push_back(t.nsecsElapsed() / 1.0e6);
        ASSERT_TRUE(std::holds_alternative<purr::AddedReturnLine>(r));
        // Back to 49 lines for the next run.
        ASSERT_TRUE(std::holds_alternative<RemovedLine>(
            purr::RemoveReturnLine(db, h, me, std::get<purr::AddedReturnLine>(r).srno)));
    }
    // Sorted, the five timings have their median at index 2 and their worst at index 4.
    std::sort(ms.begin(), ms.end());
    std::printf("50th return line added: median %.1f ms, worst %.1f ms\n", ms[2], ms[4]);
}

}  // namespace
