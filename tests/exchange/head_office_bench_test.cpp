// Timings, not a test (run with --gtest_also_run_disabled_tests): three mapped
// databases of HO_BENCH_ITEMS items (10000), three batches each and ten bill
// lines per item; the consolidated stock against one hand-written grouped
// query per database, the daily totals' statements over a year, and the item
// copy into an empty database against hand-written multi-row inserts.
#include <QElapsedTimer>
#include <cstdio>

#include "copy_fixture.h"
#include "exchange/consolidated_reports.h"
#include "exchange/product_copy.h"

namespace {

// The Qt call yields 0 for an unset or non-numeric variable, so the n > 0 check sends those, along
// with zero and negative values, to the default of 10000.
int hoBenchItems() {
    const int n = qEnvironmentVariableIntValue("HO_BENCH_ITEMS");
    return n > 0 ? n : 10000;
}

// Rows are generated inside the database by recursive counters, so one statement fills each table.
// The values depend only on the counter, which gives each filled database the same item codes; the
// merge check in the benchmark relies on that.
void hoBenchFill(const Db& db, int items) {
    UnitOfWork uow(db);
    // Adding 100000 keeps the codes at six digits while items stays below 900000, so text order
    // matches numeric order: i = 1 gives I100001.
    db.execCount(
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
            "INSERT INTO Product (ICode, IName, IGroup, Company, SRate, OpQty, CurQty) "
            "SELECT 'I' || CAST(100000 + i AS TEXT), 'ITEM ' || CAST(i AS TEXT), "
            "'CAT' || CAST(i % 50 AS TEXT), 'MAKER' || CAST(i % 20 AS TEXT), i % 900, 0, 0 FROM n"),
        {items});
    // Integer division groups three counters per item: i = 1, 2, 3 all give I100001, with batches
    // B1, B2 and B0, and i = 4 starts I100002.
    db.execCount(QStringLiteral(
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                     "INSERT INTO Batch (ICode, Bhno, SRate, OpQty, CurQty) "
                     "SELECT 'I' || CAST(100000 + (i + 2) / 3 AS TEXT), 'B' || CAST(i % 3 AS "
                     "TEXT), 10, 5, i % 7 FROM n"),
                 {items * 3});
    // Parameters bind in textual order: the row limit inside the counter first, then the date.
    db.execCount(
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
            "INSERT INTO Sale (Billno, Vdate, Bamt) SELECT CAST(i AS TEXT), ?, i % 500 FROM n"),
        {items, SqlDateParam(QDate(2024, 4, 1))});
    // Bills spread over the year.
    db.execCount(QStringLiteral("UPDATE Sale SET Vdate = ? WHERE id % 2 = 0"),
                 {SqlDateParam(QDate(2024, 10, 1))});
    // The modulo wraps over the items, so items * 10 rows give every item ten lines. With 10000
    // items, i = 1 goes to I100002 and i = 10000 back to I100001.
    db.execCount(QStringLiteral(
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                     "INSERT INTO Sld (SR, Billno, ICode, Bhno, Qnty) "
                     "SELECT 'S', CAST(i % 1000 AS TEXT), 'I' || CAST(100000 + (i % ?) + 1 AS "
                     "TEXT), 'B1', 1 FROM n"),
                 {items * 10, items});
    uow.commit();
}

double hoBenchMs(const std::function<void()>& fn) {
    QElapsedTimer t;
    t.start();
    fn();
    return double(t.nsecsElapsed()) / 1e6;
}

using HeadOfficeBench = CopyFixture;

// The steps share their databases and their order matters: the reports read all three filled ones,
// and the last step empties and rewrites two tables of the third.
TEST_F(HeadOfficeBench, DISABLED_StockDailyAndCopy) {
    const int items = hoBenchItems();
    Db third = OpenScratchStore(inst, QStringLiteral("B3"), QStringLiteral("hoBench3"),
                                schema::Store::Company);
    Db empty = OpenScratchStore(inst, QStringLiteral("B4"), QStringLiteral("hoBench4"),
                                schema::Store::Company);
    for (const Db& db : {server, local, third}) hoBenchFill(db, items);
    // Slot order matters below, since itemCounts[0] is checked against the first entry.
    const ReportSlots mapped{ReportSlot{server, QStringLiteral("S1"), true},
                             ReportSlot{local, QStringLiteral("S2"), true},
                             ReportSlot{third, QStringLiteral("S3"), true}};

    int bar = 0;
    CompanyStockReport report;
    const double stockMs = hoBenchMs([&] {
        report = CompanyStock(mapped, StockFilterColumn::Name, QString());
        bar = report.itemCounts[0] + 5;  // each bar's maximum
    });
    // Each database is read separately and nothing is merged, so this counts 30000 rows at the
    // default size where the report gives 10000.
    int referenceRows = 0;
    const double referenceMs = hoBenchMs([&] {
        for (const ReportSlot& s : mapped)
            referenceRows +=
                s.db.rows(QStringLiteral(
                              "SELECT p.ICode, p.IName, p.IGroup, p.Company, SUM(b.CurQty) FROM "
                              "Product p "
                              "LEFT JOIN Batch b ON b.ICode = p.ICode "
                              "GROUP BY p.ICode, p.IName, p.IGroup, p.Company ORDER BY p.ICode"))
                    .size();
    });
    EXPECT_EQ(int(report.rows.size()), items);
    EXPECT_EQ(referenceRows, 3 * items);
    EXPECT_EQ(bar, items + 5);

    int statements = 0;
    // The observer holds a reference to the local counter, and is removed straight after the timed
    // call so that the copy's statements don't reach the printed count.
    Db::setStatementObserver([&](const QString&, const QVariantList&) { ++statements; });
    const double dailyMs = hoBenchMs([&] {
        DailyTotals(mapped, BillKind::Sale, QDate(2024, 4, 1), QDate(2025, 3, 31),
                    QDate(2024, 4, 1));
    });
    Db::setStatementObserver(nullptr);
    // One statement per mapped database, however many days the range covers.
    EXPECT_EQ(statements, 3);

    int copyMax = 0, copyLast = 0;
    const double copyMs = hoBenchMs([&] {
        CopyProductsTo(server, empty, true, [&](int v, int m) {
            copyMax = m;
            copyLast = v;
        });
    });
    EXPECT_EQ(CopyCount(empty, QStringLiteral("Batch")), 3 * items);
    // The last progress value reported must equal the maximum reported with it.
    EXPECT_EQ(copyLast, copyMax);
    // Reference: every row read at once and written in multi-row statements of 200.
    const double bulkMs = hoBenchMs([&] {
        // The third database already holds the same item codes as the source, so both tables are
        // emptied first; the deletes count towards the reference time.
        UnitOfWork uow(third);
        third.execCount(QStringLiteral("DELETE FROM Batch"));
        third.execCount(QStringLiteral("DELETE FROM Product"));
        // n must equal the number of columns named in cols, because it sets the placeholders per
        // row while the bound values come from the selected columns.
        const auto bulk = [&](const QString& table, const QString& cols, int n) {
            const QList<QVariantList> rows =
                server.rows(QStringLiteral("SELECT %1 FROM %2").arg(cols, table));
            const QString one =
                QStringLiteral("(") + QStringLiteral("?, ").repeated(n - 1) + QStringLiteral("?)");
            // The last chunk may be shorter: 450 rows go out as 200, 200 and 50. An empty table
            // runs no insert.
            for (qsizetype from = 0; from < rows.size(); from += 200) {
                const qsizetype k = std::min<qsizetype>(200, rows.size() - from);
                QVariantList v;
                // Appending a list to a list of the same type joins their elements, so v becomes
                // one flat run of values in placeholder order: 1400 for a full Product chunk.
                for (qsizetype i = 0; i < k; ++i) v << rows.at(from + i);
                third.execCount(
                    QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                        .arg(table, cols, QStringList(int(k), one).join(QLatin1Char(','))),
                    v);
            }
        };
        bulk(QStringLiteral("Product"),
             QStringLiteral("ICode, IName, IGroup, Company, SRate, OpQty, CurQty"), 7);
        bulk(QStringLiteral("Batch"), QStringLiteral("ICode, Bhno, SRate, OpQty, CurQty"), 5);
        uow.commit();
    });
    // Each ratio divides the program's time by its reference, so a value above 1 means slower than
    // the hand-written SQL.
    std::printf(
        "[bench %s] items %d: stock %.0f ms vs reference %.0f ms (x%.2f); daily over a year %d "
        "statements %.0f ms; copy %.0f ms vs bulk %.0f ms (x%.2f)\n",
        TestEngineName(), items, stockMs, referenceMs, stockMs / referenceMs, statements, dailyMs,
        copyMs, bulkMs, copyMs / bulkMs);
    third.close();
    empty.close();
}

}  // namespace
