// Timings, not a test (run with --gtest_also_run_disabled_tests): the item
// refresh against a set-based reference (rows staged, one UPDATE ... FROM and
// one INSERT ... SELECT) in the same run, and a large head-office document
// received. RETAIL_REFRESH_BENCH_ROWS sets the items (100000).
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <cstdio>

#include "common/clock.h"
#include "db/app_context.h"
#include "exchange/ho_stock_inward.h"
#include "exchange/master_refresh.h"
#include "test_env.h"

namespace {

// qEnvironmentVariableIntValue gives 0 for an unset or non-numeric variable, so these cases fall
// back to the default along with zero and negative values.
int refreshBenchRows() {
    const int n = qEnvironmentVariableIntValue("RETAIL_REFRESH_BENCH_ROWS");
    return n > 0 ? n : 100000;
}

// Items I0000001.. on the server.
void refreshBenchItems(const Db& server, int n) {
    // The code is built as 1000000 + i, so i = 1 gives I1000001, ITEM 1, group G1, SRate 101 and
    // Prate 81. The offset keeps the codes equally long for the sizes in use.
    server.exec(QStringLiteral(
                    "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < ?) "
                    "INSERT INTO Product (ICode, IName, IGroup, SRate, Prate) SELECT 'I' || "
                    "(1000000 + i), 'ITEM ' || i, 'G' || (i % 50), 100 + i % 900, "
                    "80 + i % 900 FROM k"),
                {n});
}

// The columns the item refresh writes, so that both sides do the same work.
const QStringList kRefreshBenchColumns{
    "ICode",   "IName",   "IGroup", "Company",  "MinQty",    "MaxQty", "Stax",  "PTax",
    "Packing", "BoxSize", "SRate",  "Prate",    "OpQty",     "Lotno",  "Rate1", "Rate2",
    "Rate3",   "Rate4",   "Rate5",  "ITEMDISC", "IMAGEPATH", "IType"};

// Rows cross from one connection to the other through memory, are staged in a temporary table, and
// are then merged by ICode with two statements, whatever the number of items.
void refreshBenchReference(const Db& server, const Db& local) {
    const QString cols = kRefreshBenchColumns.join(QStringLiteral(", "));
    RunAction(local, [&](UnitOfWork&) {
        // The condition is false for each row, so the table takes the column names of Product and
        // starts empty.
        local.execPlain(QStringLiteral("CREATE TEMP TABLE refstage AS SELECT %1 FROM Product "
                                       "WHERE 1 = 0")
                            .arg(cols));
        const QList<QVariantList> rows =
            server.rows(QStringLiteral("SELECT %1 FROM Product ORDER BY id").arg(cols));
        // One bound value goes to each column of each row: 30000 / 22 columns gives 1363 rows and
        // 29986 values per INSERT, under SQLite's default limit of 32766 parameters.
        const int per = 30000 / kRefreshBenchColumns.size();
        QStringList mark;
        for (int c = 0; c < kRefreshBenchColumns.size(); ++c) mark << QStringLiteral("?");
        const QString one = QLatin1Char('(') + mark.join(u',') + QLatin1Char(')');
        for (int at = 0; at < rows.size(); at += per) {
            // The last batch is shorter: 100000 rows make 73 full batches and one of 501.
            const int count = std::min<int>(per, rows.size() - at);
            QStringList marks;
            QVariantList values;
            for (int i = 0; i < count; ++i) {
                marks << one;
                values += rows[at + i];
            }
            local.exec(QStringLiteral("INSERT INTO refstage VALUES ") + marks.join(u','), values);
        }
        // The index is built after the load, so the staging inserts don't have to maintain it, and
        // the UPDATE can look up its staged row by code.
        local.execPlain(QStringLiteral("CREATE INDEX refstage_icode ON refstage (ICode)"));
        QStringList sets;
        for (const QString& c : kRefreshBenchColumns) sets << c + QStringLiteral(" = s.") + c;
        // The update runs before the insert. In the other order the freshly inserted rows would
        // match as well and be written twice.
        local.exec(QStringLiteral("UPDATE Product SET %1 FROM refstage s WHERE Product.ICode = "
                                  "s.ICode")
                       .arg(sets.join(QStringLiteral(", "))));
        local.exec(QStringLiteral("INSERT INTO Product (%1) SELECT %1 FROM refstage s WHERE NOT "
                                  "EXISTS (SELECT 1 FROM Product p WHERE p.ICode = s.ICode)")
                       .arg(cols));
        local.execPlain(QStringLiteral("DROP TABLE refstage"));
    });
}

}  // namespace

TEST(RefreshBench, DISABLED_ItemRefreshAgainstASetBasedReference) {
    TestInstallation inst;
    OpenScratchCompany(inst);
    const Db server = gCompanyConn;
    Db local = OpenScratchStore(inst, QStringLiteral("Lo"), QStringLiteral("benchLocal"),
                                schema::Store::Company);
    Db ref = OpenScratchStore(inst, QStringLiteral("Rf"), QStringLiteral("benchRef"),
                              schema::Store::Company);
    const int n = refreshBenchRows();
    // All three stores start without products, because the row count is later compared with n
    // exactly.
    for (const Db& db : {server, local, ref}) db.exec(QStringLiteral("DELETE FROM Product"));
    refreshBenchItems(server, n);
    // Even numbers give half of the items an outdated local row, so a refresh has to update 50000
    // rows and insert 50000 at the default size. The local and reference stores get the same
    // start.
    const QString half = QStringLiteral(
        "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < ?) "
        "INSERT INTO Product (ICode, IName, SRate) SELECT 'I' || (1000000 + i), "
        "'OLD', 1 FROM k WHERE i % 2 = 0");
    local.exec(half, {n});
    ref.exec(half, {n});

    QElapsedTimer t;
    t.start();
    refreshBenchReference(server, ref);
    const qint64 reference = t.elapsed();

    // Counting restarts after the reference run, and the total is read before the checks below
    // issue queries of their own.
    Db::resetCounts();
    t.restart();
    RefreshMasters(server, local, {RefreshMaster::Items});
    const qint64 refresh = t.elapsed();
    const int statements = Db::statementCount();

    // A count of n shows that missing items were inserted without duplicates, and no remaining OLD
    // name shows that the existing ones were updated.
    EXPECT_EQ(local.scalar(QStringLiteral("SELECT COUNT(*) FROM Product")).toInt(), n);
    EXPECT_EQ(
        local.scalar(QStringLiteral("SELECT COUNT(*) FROM Product WHERE IName = 'OLD'")).toInt(),
        0);
    std::printf(
        "items %d (half local): refresh %lld ms, %d statements; reference %lld ms; "
        "ratio %.2f\n",
        n, static_cast<long long>(refresh), statements, static_cast<long long>(reference),
        reference > 0 ? double(refresh) / double(reference) : 0.0);
    // The limit grows with the items, 10000 statements for 100000 rows, so batched work passes and
    // a statement for each row fails.
    EXPECT_LT(statements, n / 10) << "no statement per row";
    local.close();
    ref.close();
}

TEST(RefreshBench, DISABLED_ReceivingALargeHeadOfficeDocument) {
    ScopedClock clock{QDateTime(QDate(2024, 4, 30), QTime(10, 0))};
    TestInstallation inst;
    OpenScratchCompany(inst);
    Db ho = OpenScratchStore(inst, QStringLiteral("Ho"), QStringLiteral("benchHo"),
                             schema::Store::Company);
    constexpr int kLines = 2000;
    ho.exec(QStringLiteral(
                "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < ?) "
                "INSERT INTO Sld (Billno, Rec_Type, SR, Vdate, LotNo, ICode, Bhno, Qnty, Rate, "
                "Total, GODOWN, Srno) SELECT 'Y0000001', 'Y', 'Y', ?, '77' || i, 'I' || i, 'B1', "
                "1, 10, 10, 'BR1', i FROM k"),
            {kLines, SqlDateParam(QDate(2024, 4, 10))});
    // The batches are derived from the document lines, so those must be inserted first. Each line
    // then finds a batch with the same item, batch number and lot.
    ho.exec(
        QStringLiteral("INSERT INTO Batch (ICode, IName, Bhno, LotNo, BRAND) SELECT ICode, "
                       "ICode, Bhno, LotNo, 'ACME' FROM Sld WHERE Billno = 'Y0000001'"));
    // The clock starts after the document is set up, so the time covers the import alone.
    QElapsedTimer t;
    t.start();
    const HoImportOutcome r =
        ImportHoDocument(ho, gCompanyConn, QStringLiteral("BR1"), QStringLiteral("Y0000001"));
    const qint64 ms = t.elapsed();
    // A refused import ends the test here, so no time is printed for a document that was not
    // received.
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    std::printf("document of %d lines received in %lld ms\n", kLines, static_cast<long long>(ms));
    ho.close();
}
