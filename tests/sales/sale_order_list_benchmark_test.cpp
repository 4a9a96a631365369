// Timings, not a check: run with
//   --gtest_also_run_disabled_tests --gtest_filter='*OrderListBenchmark*'
// on each engine. 100,000 order lines on 10,000 saved orders of 1,000
// accounts, 1,000,000 saved sale lines made from them (ten of quantity 1 per
// order line); half the order lines are of 10 (billed), half of 12 (2 left).
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "db/app_context.h"
#include "sales/sale_order_list.h"
#include "test_env.h"

namespace {

constexpr int kOrderLines = 100000;
constexpr int kSaleLines = 1000000;

// The rows go in as one unit of work, and ANALYZE runs after the commit so that the planner has
// statistics on the filled tables before anything is timed.
void fillSaleOrderList(const Db& db) {
    UnitOfWork uow(db);
    // Order n belongs to account n % 1000, so the 10,000 orders give AC0 to AC999 ten orders each.
    db.exec(QStringLiteral(
                "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < ?) "
                "INSERT INTO SORD (SR, Billno, Acno, COUNTERNO, CUSTNAME, Mobile) SELECT 'SO', "
                "'SO' || CAST(n AS TEXT), 'AC' || CAST(n % 1000 AS TEXT), 'B', 'CUSTOMER' || "
                "CAST(n AS TEXT), '98' || CAST(n AS TEXT) FROM s"),
            {kOrderLines / 10});
    db.exec(QStringLiteral(
                "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < ?) "
                "INSERT INTO Sld (SR, Billno, Acno, ICode, Iname, Qnty, Rate, Total, Rec_Type, "
                "COUNTERNO) SELECT 'SO', 'SO' || CAST((n - 1) / 10 + 1 AS TEXT), 'AC' || "
                "CAST(((n - 1) / 10 + 1) % 1000 AS TEXT), 'I1', 'ITEM', 10 + 2 * (n % 2), 10, 100, "
                "'O', 'B' FROM s"),
            {kOrderLines});
    db.exec(
        QStringLiteral(
            "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < ?) "
            "INSERT INTO Sld (SR, Billno, ICode, Iname, Qnty, Rate, Total, Rec_Type, COUNTERNO, "
            "POID) SELECT 'S', 'S' || CAST((n - 1) / 10 + 1 AS TEXT), 'I1', 'ITEM', 1, 10, 10, "
            "'S', 'B', (n - 1) / 10 + 1 FROM s"),
        {kSaleLines});
    uow.commit();
    db.execPlain(QStringLiteral("ANALYZE"));
}

// Needs at least one run, as the median and maximum are read from the sorted times: ms[2] of 5
// runs, ms[5] of 11. The line count printed is that of the last run.
template <typename F>
void time(const char* what, int runs, F f) {
    std::vector<double> ms;
    int listed = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        listed = f(i);
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("[%s] %s: %d lines, median %.1f ms, max %.1f ms\n", TestEngineName(), what, listed,
                ms[ms.size() / 2], ms.back());
}

TEST(OrderListBenchmark, DISABLED_PendingOrderLines) {
    TestInstallation inst;
    OpenScratchCompany(inst);
    QElapsedTimer load;
    load.start();
    fillSaleOrderList(gCompanyConn);
    std::printf("[%s] filled in %lld ms\n", TestEngineName(),
                static_cast<long long>(load.elapsed()));
    EXPECT_EQ(ListAllPendingLines(gCompanyConn, QStringLiteral("TILL-1"), QString()).size(),
              kOrderLines / 2);
    time("every account", 5, [](int) {
        return int(ListAllPendingLines(gCompanyConn, QStringLiteral("TILL-1"), QString()).size());
    });
    // A mobile is 98 followed by the order number, so orders 12, 120 to 129 and 1200 to 1299 have
    // one that starts with 9812.
    time("every account, filter \"9812\"", 5, [](int) {
        return int(
            ListAllPendingLines(gCompanyConn, QStringLiteral("TILL-1"), QStringLiteral("9812"))
                .size());
    });
    // Each run asks for another account, AC1 to AC11. Each has ten orders of ten lines, half of
    // them still pending.
    time("one account", 11, [](int i) {
        return int(ListCustomerPendingLines(gCompanyConn, QStringLiteral("TILL-1"),
                                            QStringLiteral("AC%1").arg(i + 1), QString())
                       .size());
    });
}

}  // namespace
