// Timings, not a check: run with
//   --gtest_also_run_disabled_tests --gtest_filter='*Benchmark*'
// on each engine. 1,000,000 sale lines on 100,000 bills of 1,000 accounts,
// 200,000 of the lines packed; times an account's unpacked lines ("Select
// from Invoice").
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "db/app_context.h"
#include "sales/packing_slip.h"
#include "test_env.h"

namespace {

// Ten lines go on each bill, so the bill count below is this divided by 10.
constexpr int kPackingSlipLines = 1000000;
// Covers bills 1 to 20,000 in full, which is 20 bills for each account.
constexpr int kPacked = 200000;

void fillPackingSlip(const Db& db) {
    UnitOfWork uow(db);
    // Bill n belongs to account n % 1000, so AC1 gets bills 1, 1001, 2001 and so on, 100 in all.
    db.exec(
        QStringLiteral(
            "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < ?) "
            "INSERT INTO Sale (SR, Billno, Acno, COUNTERNO) SELECT 'S', 'S' || CAST(n AS TEXT), "
            "'AC' || CAST(n % 1000 AS TEXT), 'B' FROM s"),
        {kPackingSlipLines / 10});
    // Integer division groups the lines: 1 to 10 fall on S1, 11 to 20 on S2.
    db.exec(
        QStringLiteral(
            "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < ?) "
            "INSERT INTO Sld (SR, Billno, ICode, Iname, Qnty, Rate, Total, Rec_Type, COUNTERNO) "
            "SELECT 'S', 'S' || CAST((n - 1) / 10 + 1 AS TEXT), 'I1', 'ITEM', 1, 10, 10, 'S', 'B' "
            "FROM s"),
        {kPackingSlipLines});
    // Relies on ids counting up from 1 in a fresh table. Ids 2 and 3 share slip 2.
    db.exec(
        QStringLiteral("INSERT INTO PSLIP (IID, SLIPNO, QNTY) SELECT id, id / 2 + 1, Qnty FROM Sld "
                       "WHERE id <= ?"),
        {kPacked});
    uow.commit();
    // Run after the commit so the planner's statistics describe the loaded rows.
    db.execPlain(QStringLiteral("ANALYZE"));
}

TEST(PackingSlipBenchmark, DISABLED_UnpackedLinesOfAnAccount) {
    TestInstallation inst;
    OpenScratchCompany(inst);
    QElapsedTimer load;
    load.start();
    fillPackingSlip(gCompanyConn);
    std::printf("[%s] filled in %lld ms\n", TestEngineName(),
                static_cast<long long>(load.elapsed()));
    std::vector<double> ms;
    int offered = 0;
    // Each pass asks for a different account, AC1 to AC21, so no query is simply repeated.
    for (int i = 0; i < 21; ++i) {
        QElapsedTimer t;
        t.start();
        // Overwritten on each pass, so the check below sees the last account's count.
        offered =
            static_cast<int>(UnpackedLines(gCompanyConn, QStringLiteral("AC%1").arg(i + 1)).size());
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    // Each account has 100 bills of 10 lines; its first 20 bills are packed.
    EXPECT_EQ(offered, 800);
    // With 21 sorted samples, index 10 is the true median.
    std::printf("[%s] unpacked lines of an account (800 of 1,000): median %.2f ms, max %.2f ms\n",
                TestEngineName(), ms[ms.size() / 2], ms.back());
}

}  // namespace
