// Timings, not a check: run with
//   --gtest_also_run_disabled_tests --gtest_filter='*AlternateBillBenchmark*'
// on each engine. 100,000 items with three batches each; times leaving the
// code box with a lot number until the line stands in the grid with the
// bill's totals, for 50 lines.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

#include "billing/alternate_bill.h"
#include "db/app_context.h"
#include "test_env.h"

namespace {

constexpr int kItems = 100000;
constexpr int kBatches = 300000;

void fill(const Db& db) {
    UnitOfWork uow(db);
    db.exec(
        QStringLiteral("INSERT INTO Tax (TaxCode, taxname, TaxType, taxRate, Stax, Cst, "
                       "OnInclusive) VALUES ('G18', 'G18', 'Sale', 18, 0, 0, '0')"));
    db.exec(QStringLiteral(
                "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < ?) "
                "INSERT INTO Product (ICode, IName, STax, SRate, Packing) SELECT 'I' || CAST(n AS "
                "TEXT), 'ITEM ' || CAST(n AS TEXT), 'G18', 100, 'PCS' FROM s"),
            {kItems});
    db.exec(QStringLiteral(
                "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < ?) "
                "INSERT INTO Batch (ICode, IName, Bhno, LotNo, OpQty, CurQty, SRate, MRP) SELECT "
                "'I' || CAST((n - 1) / 3 + 1 AS TEXT), 'ITEM', 'B' || CAST(n % 3 AS TEXT), 'L' || "
                "CAST(n AS TEXT), 100, 100, 100, 120 FROM s"),
            {kBatches});
    uow.commit();
    db.execPlain(QStringLiteral("ANALYZE"));
}

TEST(AlternateBillBenchmark, DISABLED_LotNumberToTheGrid) {
    TestInstallation inst;
    OpenScratchCompany(inst);
    QElapsedTimer load;
    load.start();
    fill(gCompanyConn);
    std::printf("[%s] filled in %lld ms\n", TestEngineName(),
                static_cast<long long>(load.elapsed()));
    AlternateBillModel m(gCompanyConn, QStringLiteral("TILL-1"));
    m.header.dateText = QStringLiteral("13/12/2026");
    m.header.billingRate = QStringLiteral("SRate");
    m.settings.negative = 1;
    QList<double> times;
    for (int i = 1; i <= 50; ++i) {
        m.line.icode = QStringLiteral("L%1").arg(i * 5987);
        QElapsedTimer t;
        t.start();
        const AltLookup l = m.leaveCode();
        ASSERT_TRUE(l.runAdd);
        ASSERT_TRUE(m.add().written);
        times << t.nsecsElapsed() / 1e6;
    }
    ASSERT_EQ(m.sale.lineCount(), 50);
    QList<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    std::printf(
        "[%s] lot number to grid and totals: first %.2f ms, median %.2f ms, 50th %.2f ms, "
        "max %.2f ms\n",
        TestEngineName(), times.first(), sorted[25], times.last(), sorted.last());
}

}  // namespace
