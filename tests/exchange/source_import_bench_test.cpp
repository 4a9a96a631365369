// Timings, not a test (run with --gtest_also_run_disabled_tests): sale bills
// of another database imported into an empty company, set against the same
// header and line rows put in by hand-written multi-row statements in one
// transaction; the posting is timed apart. RETAIL_SOURCE_BENCH_BILLS sets the
// bills (1000), of five lines each.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <cstdio>

#include "copy_fixture.h"
#include "exchange/chunked_copy.h"
#include "exchange/source_import.h"
#include "posting/ledger_posting.h"

namespace {

// Fills the fixture's local database with generated cash sales, copies their headers and lines
// into a scratch store by multi-row inserts, then imports the same bills into the server database
// and posts them there once more. The durations go out in one printed line; the number of lines
// that arrived is the only thing checked. The source is filled before any timing starts, and the
// separate posting needs the bills the import has just written. One timer serves the three phases
// in turn, so each reading must be taken before the next restart.
int sourceBenchBills() {
    const int n = qEnvironmentVariableIntValue("RETAIL_SOURCE_BENCH_BILLS");
    // An unset, non-numeric, zero or negative setting gives 1000, since the conversion returns 0
    // when it fails.
    return n > 0 ? n : 1000;
}

class SourceImportBench : public CopyFixture {};

TEST_F(SourceImportBench, DISABLED_SaleBills) {
    const int bills = sourceBenchBills();
    const Db& src = local;
    // The recursive query counts i from 1 to the bound number, one header for each: 1000 bills run
    // from S100001 to S101000.
    src.execCount(QStringLiteral(
                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                      "INSERT INTO Sale (SR, Billno, Vdate, Acno, Acname, Samt, TaxAmt, Bamt, "
                      "Pamt_type, CASHAMT) SELECT 'S', 'S' || CAST(100000 + i AS VARCHAR(10)), "
                      "'2024-04-10', 'C01', 'ONE', 100, 5, 105, 'Cash', 105 FROM n"),
                  {bills});
    // The join has no condition, so each header meets j = 1 to 5: 1000 bills get 5000 lines, with
    // items I1 to I5.
    src.execCount(QStringLiteral(
        "WITH RECURSIVE k(j) AS (SELECT 1 UNION ALL SELECT j + 1 FROM k WHERE j < 5) "
        "INSERT INTO Sld (SR, Billno, Vdate, Acno, ICode, Iname, Bhno, Qnty, Rate, Total, "
        "Rec_Type, Srno) SELECT 'S', s.Billno, s.Vdate, 'C01', 'I' || CAST(k.j AS VARCHAR(2)), "
        "'ITEM', 'B1', 1, 20, 20, 'S', k.j FROM Sale s, k"));
    src.execCount(QStringLiteral("INSERT INTO Head (Acno, Acname, ACType) VALUES ('C01', 'ONE', 'C')"));
    QList<SourceListRow> rows;
    for (const QVariantList& r : src.rows(QStringLiteral("SELECT Billno FROM Sale ORDER BY Billno")))
        rows << SourceListRow{r.at(0).toString(), true};

    // Hand-written: the rows read in two queries, written in multi-row statements.
    Db hand = OpenScratchStore(inst, QStringLiteral("Hand"), QStringLiteral("benchHand"),
                               schema::Store::Company);
    QElapsedTimer t;
    t.start();
    RunAction(hand, [&](UnitOfWork&) {
        const QString headCols = QStringLiteral(
            "Billno, Vdate, Acno, Acname, Samt, Discount, TaxAmt, Bamt, InvTime, InvUser, RecAmt, "
            "BalAmt, DiscRate, Pamt_Type, CardNo, CardExpiry, SR, CounterNo, Mobile, CustName, "
            "Add1, Add2, Roundoff, SMAN, IDiscamt, AddAmt");
        const QString lineCols = QStringLiteral(
            "Billno, Vdate, Acno, Acname, ICode, Iname, Bhno, Qnty, Free, Rate, Disc, Total, Tax, "
            "Rec_type, Srno, Extra1, STKIn, STKOut, Sr, CounterNo, NetSRate, NetPRate, NetSAmt, "
            "NetPAmt, IRate, ITotal, LotNo, AcType, Sman, IDISC");
        // Select and insert use the same column string, which keeps the values in place. The
        // widths 26 and 30 passed to write must equal the number of names in these strings.
        const QList<QVariantList> heads =
            src.rows(QStringLiteral("SELECT %1 FROM Sale").arg(headCols));
        const QList<QVariantList> lines =
            src.rows(QStringLiteral("SELECT %1 FROM Sld").arg(lineCols));
        auto write = [&](const QString& head, int width, const QList<QVariantList>& all) {
            // At most 200 rows a statement, fewer where the engine's limit on bound values asks
            // for it; 200 lines of 30 columns bind 6000 values.
            const int per = RowsPerInsert(hand.engine(), width, 200);
            const QString one = "(" + QStringList(width, "?").join(",") + ")";
            for (int at = 0; at < all.size(); at += per) {
                const int n = std::min(per, int(all.size()) - at);
                QVariantList p;
                for (int i = 0; i < n; ++i) p += all.at(at + i);
                hand.execCount(head + QStringList(n, one).join(","), p);
            }
        };
        write(QStringLiteral("INSERT INTO Sale (%1) VALUES ").arg(headCols), 26, heads);
        write(QStringLiteral("INSERT INTO Sld (%1) VALUES ").arg(lineCols), 30, lines);
    });
    const qint64 handMs = t.elapsed();

    Parameters params;
    ScriptedPrompts answers;
    // Zeroed here so that the seeding and the hand-written inserts stay out of the import's
    // statement count.
    Db::resetCounts();
    // Traced: the time until the next statement, by statement (roughly its own).
    QMap<QString, int> kinds;
    QMap<QString, qint64> spent;
    QElapsedTimer gap;
    QString previous;
    if (qEnvironmentVariableIsSet("RETAIL_SOURCE_BENCH_TRACE"))
        Db::setStatementObserver([&](const QString& sql, const QVariantList&) {
            // The time since the last call is charged to the statement before; the first call has
            // none and only starts the gap timer.
            if (!previous.isEmpty()) spent[previous] += gap.nsecsElapsed() / 1000;
            previous = sql.left(60);
            ++kinds[previous];
            gap.restart();
        });
    t.restart();
    ImportSourceSales(src, server, params, rows, answers);
    // The observer holds references to locals of this test, so it must be gone before they are,
    // and before the posting adds its own statements.
    Db::setStatementObserver({});
    for (auto it = kinds.cbegin(); it != kinds.cend(); ++it)
        std::printf("%5d %8lld us %s\n", it.value(), static_cast<long long>(spent.value(it.key())),
                    qPrintable(it.key()));
    const qint64 importMs = t.elapsed();
    const int statements = Db::statementCount();

    // The posting alone, as the import ran it.
    t.restart();
    // The import has already posted these bills, so each one is posted a second time here, all
    // within one action.
    RunAction(server, [&](UnitOfWork& uow) {
        Warnings w;
        for (const SourceListRow& r : rows) PostSaleLedger(server, uow, params, r.code, w);
    });
    const qint64 postMs = t.elapsed();
    std::printf("%s: %d bills x 5 lines: import %lld ms (%d statements), posting alone %lld ms, "
                "import without posting %lld ms, hand-written %lld ms\n",
                TestEngineName(), bills, static_cast<long long>(importMs), statements,
                static_cast<long long>(postMs), static_cast<long long>(importMs - postMs),
                static_cast<long long>(handMs));
    EXPECT_EQ(CopyCount(server, "Sld"), bills * 5);
    hand.close();
}

}  // namespace
