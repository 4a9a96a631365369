// Timings, not a check: run with
//   --gtest_also_run_disabled_tests --gtest_filter='*Benchmark*'
// on each engine. 300,000 batches of 30,000 items and 1,000,000 sale lines;
// times the Add of a proforma's 50th line (the write, the recompute of its
// batch and item, the line list and the totals).
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "db/app_context.h"
#include "sales/proforma_invoice.h"
#include "test_env.h"

namespace {

// Items are a tenth of this, so each item has ten batches.
constexpr int kBatches = 300000;
constexpr int kProformaInvoiceLines = 1000000;

// Runs as one unit of work, with each table filled by a single recursive statement, so the rows
// are generated inside the database instead of being sent one at a time.
void fillProformaInvoice(const Db& db) {
    UnitOfWork uow(db);
    db.exec(
        QStringLiteral("INSERT INTO Tax (TaxCode, taxname, taxtype, taxRate, Stax, Cst, "
                       "OnInclusive, OnMRP) VALUES ('G18', 'G18', 'Sale', 18, 0, 0, '0', '0')"));
    db.exec(QStringLiteral(
                "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < ?) "
                "INSERT INTO Product (ICode, IName, STax, SRate, CurQty) SELECT 'P' || CAST(n AS "
                "TEXT), 'ITEM ' || CAST(n AS TEXT), 'G18', 10, 1000 FROM s"),
            {kBatches / 10});
    // Integer division groups the batches: 1 to 10 belong to P1, 11 to 20 to P2.
    db.exec(QStringLiteral(
                "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < ?) "
                "INSERT INTO Batch (ICode, IName, Bhno, LotNo, OpQty, CurQty, MRP, SRate, PRate, "
                "NRate) SELECT 'P' || CAST((n - 1) / 10 + 1 AS TEXT), 'ITEM', 'B' || CAST(n AS "
                "TEXT), 'L' || CAST(n AS TEXT), 100, 100, 12, 10, 8, 9 FROM s"),
            {kBatches});
    db.exec(QStringLiteral(
                "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < ?) "
                "INSERT INTO Sld (SR, Billno, ICode, Iname, Bhno, Qnty, Free, Rate, Total, "
                "Rec_Type, COUNTERNO) SELECT 'S', 'S' || CAST(n / 10 AS TEXT), 'P' || CAST((n % "
                "? ) / 10 + 1 AS TEXT), 'ITEM', 'B' || CAST(n % ? + 1 AS TEXT), 1, 0, 10, 10, "
                "'S', 'B' FROM s"),
            {kProformaInvoiceLines, kBatches, kBatches});
    uow.commit();
    // Run after the commit so that the planner's statistics cover the rows just loaded; otherwise
    // the timings could reflect a poor query plan.
    db.execPlain(QStringLiteral("ANALYZE"));
}

TEST(ProformaInvoiceBenchmark, DISABLED_AddOfTheFiftiethLine) {
    TestInstallation inst;
    OpenScratchCompany(inst);
    QElapsedTimer load;
    load.start();
    fillProformaInvoice(gCompanyConn);
    std::printf("[%s] filled in %lld ms\n", TestEngineName(),
                static_cast<long long>(load.elapsed()));
    std::vector<double> ms;
    // An odd number of documents gives a true middle value: after sorting, index 11 / 2 = 5.
    for (int doc = 0; doc < 11; ++doc) {
        ProformaInvoice p(gCompanyConn, gMainConn, QStringLiteral("BENCH"),
                          QStringLiteral("ADMIN"));
        p.entry.header.dateText = QStringLiteral("13/12/2026");
        p.entry.header.acName = QStringLiteral("CUSTOMER");
        p.read(QStringLiteral("M%1").arg(doc + 1, 5, 10, QLatin1Char('0')));
        for (int l = 1; l <= 50; ++l) {
            // Lines step by 7 and documents by 1000, so no batch is used twice; the highest is 10
            // * 1000 + 350 = 10350, well within the data. The item is derived as in the fill:
            // batch 14 gives P2.
            const int b = doc * 1000 + l * 7;
            p.entry.line.icode = QStringLiteral("P%1").arg((b - 1) / 10 + 1);
            p.leaveCode();
            p.entry.line.bhno = QStringLiteral("B%1").arg(b);
            p.entry.line.qty = 1;
            QElapsedTimer t;
            t.start();
            const ProformaStep s = p.add();
            // Every Add is timed but only the last is kept, when the invoice already holds 49
            // lines. Nanoseconds are divided by a million to give milliseconds.
            if (l == 50) ms.push_back(t.nsecsElapsed() / 1e6);
            ASSERT_TRUE(s.written);
        }
        ASSERT_EQ(p.lines.size(), 50);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("[%s] proforma: Add of the 50th line: median %.2f ms, max %.2f ms\n",
                TestEngineName(), ms[ms.size() / 2], ms.back());
}

}  // namespace
