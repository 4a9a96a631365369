// Timing of one scan and one day's list on a large company (not run by
// default: --gtest_also_run_disabled_tests --gtest_filter='*TransferBench*').
#include <QElapsedTimer>

#include "batch_fixture.h"
#include "inventory/stock_transfer.h"
#include "inventory/store_master.h"

namespace {

// Adds nothing to BatchFixture; the separate name is what the '*TransferBench*' filter matches.
struct TransferBench : BatchFixture {};

TEST_F(TransferBench, DISABLED_ScanAndDailyListOnALargeCompany) {
    // Adding days to a date is written differently in the two engines. Either form gives day i %
    // 365 counted from 1 January 2024, so 5 March is the remainder 64.
    const bool pg = TestEngine() == Engine::PostgreSQL;
    const QString day = pg ? QStringLiteral("(DATE '2024-01-01' + (i % 365))")
                           : QStringLiteral("date('2024-01-01', '+' || (i % 365) || ' days')");
    QElapsedTimer seed;
    seed.start();
    exec(
        "INSERT INTO Product (ICode, IName, PRate, SRate, Packing) WITH RECURSIVE n(i) AS "
        "(SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) SELECT 'BI' || i, 'ITEM ' || i, "
        "40, 50, 'PCS' FROM n");
    // The lot is '5' followed by the row's number, so the scanned 5123456 is batch BB123456.
    exec(
        "INSERT INTO Batch (SR, ICode, Bhno, IName, PRate, SRate, NRate, OpQty, CurQty, LotNo) "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300000) "
        "SELECT 'P', 'BI' || (1 + i % 1000), 'BB' || i, 'ITEM', 40, 50, 42, 100, 100, '5' || i "
        "FROM n");
    // Each i gives one line, its kind chosen by i % 3, with about 20 lines sharing a number part.
    // The item is worked out as for the batches: 300000 is a multiple of 1000, so both remainders
    // agree.
    gCompanyConn.exec(
        QStringLiteral("INSERT INTO Sld (SR, Billno, Rec_Type, Vdate, ICode, Bhno, LotNo, Iname, "
                       "GODOWN, Qnty, STKIN, STKOUT, Rate, Total, Srno) WITH RECURSIVE n(i) AS "
                       "(SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000) SELECT "
                       "CASE WHEN i % 3 = 0 THEN 'Y' WHEN i % 3 = 1 THEN 'X' ELSE 'S' END, "
                       "CASE WHEN i % 3 = 0 THEN 'Y' WHEN i % 3 = 1 THEN 'X' ELSE 'S' END || "
                       "(1000000 + i / 20), CASE WHEN i % 3 = 0 THEN 'Y' WHEN i % 3 = 1 THEN 'X' "
                       "ELSE 'S' END, ") +
        day +
        QStringLiteral(", 'BI' || (1 + (i % 300000) % 1000), 'BB' || (i % 300000), '5' || "
                       "(i % 300000), 'ITEM', 'BR1', 1, 0, 1, 40, 40, i % 20 FROM n"));
    // The planner has no fresh statistics right after such a load, and without them could pick
    // plans that distort the timings.
    if (pg) gCompanyConn.execDdl(QStringLiteral("ANALYZE"));
    EnsureMainStore(gCompanyConn);
    SaveStore(gCompanyConn, [] {
        StoreRow s;
        s.code = QStringLiteral("BR1");
        s.name = QStringLiteral("BRANCH");
        return s;
    }());
    const qint64 seedMs = seed.elapsed();

    TransferSession s;
    s.number = NextTransferNumber(gCompanyConn, TransferKind::Out);
    // Times the lookup by lot and the adding of the line together, as one scan does both. A
    // failure of either gives -1, which no elapsed time can be.
    auto scan = [&](const QString& code) {
        QElapsedTimer t;
        t.start();
        TransferEntry e;
        e.store = QStringLiteral("BR1");
        e.date = QDate(2024, 3, 5);
        const auto b = TransferBatchByLot(gCompanyConn, code);
        if (!b) return qint64(-1);
        FillEntryFromBatch(e, *b);
        if (!AddTransferLine(gCompanyConn, s, e).ok) return qint64(-1);
        return t.elapsed();
    };
    const qint64 first = scan(QStringLiteral("5123456"));
    const qint64 insert = scan(QStringLiteral("5200001"));
    // The same lot again, so the line just added is raised instead of a second one being made.
    const qint64 raise = scan(QStringLiteral("5200001"));
    QElapsedTimer t;
    t.start();
    // 913 of the seeded 'Y' lines fall on this day: those with i = 429, 1524 and so on in steps of
    // 1095.
    const auto list = DailyTransferList(gCompanyConn, TransferKind::Out, QDate(2024, 3, 5),
                                        QDate(2024, 3, 5), {});
    const qint64 listMs = t.elapsed();
    std::printf(
        "engine %s: seed %lld ms; scan (new transfer) %lld ms, scan (new line) %lld ms, "
        "scan (raise) %lld ms; day's list %lld ms (%lld lines)\n",
        TestEngineName(), qint64(seedMs), first, insert, raise, listMs, qint64(list.size()));
    // No time limit is set, as that depends on the machine; these only catch the -1 of a failed
    // scan.
    EXPECT_GE(first, 0);
    EXPECT_GE(raise, 0);
}

}  // namespace
