// Timings, not a check: run with
//   --gtest_also_run_disabled_tests --gtest_filter='*SaleReturnBenchmark*'
// on each engine. 300,000 batches of 30,000 items and 1,000,000 sale lines
// on them; times the Add of a return's 50th line and the save of the
// 50-line return.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <cstdio>

#include "common/parameters.h"
#include "db/app_context.h"
#include "sales/sale_line_entry.h"
#include "sales/sale_return.h"
#include "test_env.h"

namespace {

// The item count is a tenth of this. The sale lines below repeat that count as a literal 30000, so
// the two must change together or lines will name items that don't exist.
constexpr int kReturnBatches = 300000;
constexpr int kSaleReturnLines = 1000000;

// The rows go in under one unit of work. ANALYZE runs after the commit, so that the planner's
// statistics describe the filled tables when the timings start.
void fillSaleReturn(const Db& db) {
    UnitOfWork uow(db);
    db.exec(
        QStringLiteral("INSERT INTO Tax (TaxCode, taxname, taxRate, Stax, Cst, OnInclusive) "
                       "VALUES ('G18', 'G18', 18, 0, 0, '0')"));
    db.exec(
        QStringLiteral("INSERT INTO Head (Acno, ACName, CType) VALUES ('C1', 'RAM TRADERS', '')"));
    db.exec(QStringLiteral(
                "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < ?) "
                "INSERT INTO Product (ICode, IName, STax, SRate, Packing) SELECT 'I' || CAST(n AS "
                "TEXT), 'ITEM ' || CAST(n AS TEXT), 'G18', 100, 'PCS' FROM s"),
            {kReturnBatches / 10});
    // Integer division gives ten batches in a row to one item: n = 1 to 10 go to I1 with B1 to B9
    // and B0, and n = 11 starts I2. Lot numbers are unique.
    db.exec(
        QStringLiteral(
            "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < ?) "
            "INSERT INTO Batch (ICode, IName, Bhno, LotNo, OpQty, CurQty, SRate) SELECT 'I' || "
            "CAST((n - 1) / 10 + 1 AS TEXT), 'ITEM', 'B' || CAST(n % 10 AS TEXT), 'L' || CAST(n "
            "AS TEXT), 100, 100, 100 FROM s"),
        {kReturnBatches});
    // Ten lines make a bill, so the million lines fill S1 to S100000. Items run from I1 to I30000
    // and batches from B0 to B9, so each line names a batch that was inserted above.
    db.exec(QStringLiteral(
                "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < ?) "
                "INSERT INTO Sld (SR, Billno, ICode, Iname, Bhno, Qnty, Rate, Total, Rec_Type, "
                "COUNTERNO) SELECT 'S', 'S' || CAST((n - 1) / 10 + 1 AS TEXT), 'I' || CAST(n % "
                "30000 + 1 AS TEXT), 'ITEM', 'B' || CAST(n % 10 AS TEXT), 1, 100, 100, 'S', 'B' "
                "FROM s"),
            {kSaleReturnLines});
    uow.commit();
    db.execPlain(QStringLiteral("ANALYZE"));
}

TEST(SaleReturnBenchmark, DISABLED_FiftyLinesAddedAndSaved) {
    TestInstallation inst;
    OpenScratchCompany(inst);
    QElapsedTimer load;
    load.start();
    fillSaleReturn(gCompanyConn);
    std::printf("[%s] filled in %lld ms\n", TestEngineName(),
                static_cast<long long>(load.elapsed()));
    Parameters params;
    params.rowFound = true;
    SaleLineEntry e(gCompanyConn, QStringLiteral("TILL-1"), SaleReturnKind());
    e.header.series = QStringLiteral("L");
    e.header.billNo = NextSaleReturnNo(gCompanyConn, QStringLiteral("L"));
    e.header.counter = QString();
    e.header.dateText = QStringLiteral("13/12/2026");
    e.header.acNo = QStringLiteral("C1");
    e.header.acName = QStringLiteral("RAM TRADERS");
    e.settings.roundf = 1;
    double fiftieth = 0;
    for (int i = 1; i <= 50; ++i) {
        e.line = SaleEntryLine{};
        // Steps of 397 spread the lines over the items, from I397 to I19850, with no item twice,
        // so no add can merge into an earlier line.
        e.line.icode = QStringLiteral("I%1").arg(i * 397);
        // The item is loaded before the batch, quantity and rate are filled in, as an operator
        // would do it.
        e.leaveCode();
        e.line.bhno = QStringLiteral("B%1").arg(i % 10);
        e.line.qty = 1;
        e.line.rate = 100;
        // Started after the entry row is filled, so that just the Add is timed, not the item
        // look-up.
        QElapsedTimer t;
        t.start();
        ASSERT_TRUE(e.add().written);
        if (i == 50) fiftieth = t.nsecsElapsed() / 1e6;
    }
    SaleReturnContext ctx;
    ctx.params = &params;
    ctx.userName = QStringLiteral("RAVI");
    ctx.now = QDateTime(QDate(2026, 12, 13), QTime(10, 0));
    QElapsedTimer t;
    t.start();
    const SaleReturnOutcome o = SaveSaleReturn(e, {}, ctx);
    const double save = t.nsecsElapsed() / 1e6;
    ASSERT_TRUE(o.done) << o.refusal.toStdString();
    // 50 lines of 100 make 5000, and 18 % of it is 900. This confirms that the timed save held all
    // fifty lines.
    EXPECT_DOUBLE_EQ(o.billAmt, 5900);
    std::printf("[%s] Add of the 50th line: %.2f ms; save of the 50-line return: %.2f ms\n",
                TestEngineName(), fiftieth, save);
}

}  // namespace
