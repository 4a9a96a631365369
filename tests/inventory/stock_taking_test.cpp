/*
 * Exercises stock taking by barcode: a scan finds the batch, checks its category and either starts
 * a count row in SBATCH or raises the existing one. The tests fill the fixture's company store
 * through one shared set of batches, scan against it, then read the result back both through the
 * list functions and by direct SQL. Lowering, deleting, truncating, exporting and listing
 * uncounted stock all work on the rows those scans leave. The last test runs the same scan from
 * several connections at once to show that no count is lost.
 */
#include "inventory/stock_taking.h"

#include <QSqlDatabase>
#include <atomic>
#include <mutex>
#include <thread>

#include "common/grid_export.h"
#include "inventory_fixture.h"
#include "xlsx_cells.h"

namespace {

using StockTaking = InventoryFixture;

// The rows are chosen for their clashes: S3 and S4 share barcode 333, J1 belongs to another
// category, and GONE01 is an item without a product on file. Tests depend on these quantities and
// prices, so a change here moves their expected figures.
void batches() {
    gCompanyConn.exec(QStringLiteral(
        "INSERT INTO Batch (ICode, IName, Bhno, LotNo, CurQty, PRate, Mrp, SRate, NRate, SSize, "
        "Colour, STax, PCode) VALUES "
        "('ABC001', 'SHIRT', 'S1', '111', 7, 10, 250, 240, 10.5, 'M', 'RED', 'GST5', 'S001'), "
        "('ABC001', 'SHIRT', 'S2', '222', 5, 4.5, 99, 90, 4.7, 'L', 'BLUE', 'GST5', 'S001'), "
        "('ABC001', 'SHIRT', 'S3', '333', 2, 8, 80, 70, 8, 'S', 'RED', 'GST5', 'S001'), "
        "('ABC001', 'SHIRT', 'S4', '333', 3, 9, 90, 80, 9, 'S', 'RED', 'GST5', 'S001'), "
        "('JNS001', 'JEANS', 'J1', '444', 1, 700, 999, 900, 700, '32', 'BLUE', 'GST5', 'S001'), "
        "('GONE01', 'GONE', 'G1', '555', 1, 1, 1, 1, 1, '', '', 'GST5', 'S001')"));
}

TEST_F(StockTaking, ScansCountABatchAndListTheCounts) {
    batches();
    const QString shirts = QStringLiteral("SHIRTS");
    ScanOutcome o = ScanStockBarcode(gCompanyConn, QStringLiteral("111"), shirts);
    EXPECT_EQ(o.kind, ScanOutcome::Counted);
    QList<CountRow> list = LoadCategoryCount(gCompanyConn, shirts);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(NullVal(list[0].count), 1);
    EXPECT_EQ(list[0].bhno, "S1");
    EXPECT_EQ(list[0].category, "SHIRTS");
    // The batch's values are copied with the first scan.
    EXPECT_EQ(text("SELECT Colour || '/' || PCode || '/' || STax FROM SBATCH"), "RED/S001/GST5");
    // SBATCH.ID holds the id of the counted batch, which ties a count to its batch; the count
    // row's own key is IID.
    EXPECT_EQ(count("SELECT COUNT(*) FROM SBATCH s JOIN Batch b ON b.id = s.ID AND b.Bhno = 'S1'"),
              1);
    ScanStockBarcode(gCompanyConn, QStringLiteral("111"), shirts);
    // Blanks around the barcode are ignored, so this is the third scan of S1 and not an unknown
    // barcode.
    ScanStockBarcode(gCompanyConn, QStringLiteral(" 111 "), shirts);
    ScanStockBarcode(gCompanyConn, QStringLiteral("222"), shirts);
    ScanStockBarcode(gCompanyConn, QStringLiteral("222"), shirts);
    list = LoadCategoryCount(gCompanyConn, shirts);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].bhno, "S2");  // newest first
    EXPECT_EQ(NullVal(list[0].count), 2);
    EXPECT_EQ(NullVal(list[1].count), 3);
    // Counts are valued at the purchase rate: 2 x 4.50 for S2 plus 3 x 10 for S1 gives 39.00.
    EXPECT_EQ(CountStockValue(list), "39.00");
    EXPECT_EQ(CountCells(list[0]).size(), 16);
    EXPECT_EQ(CountCells(list[0])[6], "2");

    // Nothing on an empty box or an unknown barcode.
    EXPECT_EQ(ScanStockBarcode(gCompanyConn, QString(), shirts).kind, ScanOutcome::Nothing);
    EXPECT_EQ(ScanStockBarcode(gCompanyConn, QStringLiteral("999"), shirts).kind,
              ScanOutcome::Nothing);

    // Another category's barcode: the message, nothing counted.
    o = ScanStockBarcode(gCompanyConn, QStringLiteral("444"), shirts);
    EXPECT_EQ(o.kind, ScanOutcome::WrongCategory);
    EXPECT_EQ(o.message, kInvalidCategory + QStringLiteral("JEANS"));
    EXPECT_TRUE(o.icode.isEmpty());

    // An item not on file passes, and shows only among all counts.
    EXPECT_EQ(ScanStockBarcode(gCompanyConn, QStringLiteral("555"), shirts).kind,
              ScanOutcome::Counted);
    EXPECT_EQ(LoadCategoryCount(gCompanyConn, shirts).size(), 2);
    list = LoadAllCount(gCompanyConn);
    // One row each for S1, S2 and G1, the last counted coming first.
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].icode, "GONE01");
    EXPECT_EQ(count("SELECT COUNT(*) FROM SBATCH"), 3);
}

TEST_F(StockTaking, BarcodeOnTwoBatchesOpensThePickList) {
    batches();
    const ScanOutcome o =
        ScanStockBarcode(gCompanyConn, QStringLiteral("333"), QStringLiteral("SHIRTS"));
    ASSERT_EQ(o.kind, ScanOutcome::PickBatch);
    ASSERT_EQ(o.batches.size(), 2);
    // The outcome already names the first of the two batches, while nothing is counted until one
    // is picked.
    EXPECT_EQ(o.bhno, "S3");
    EXPECT_EQ(count("SELECT COUNT(*) FROM SBATCH"), 0);
    EXPECT_EQ(BarcodeBatchCells(o.batches[1]).size(), 12);
    // The second cell shows the batch's stock, 3 for S4.
    EXPECT_EQ(BarcodeBatchCells(o.batches[1])[1], "3");
    // The second picked, then "&Add".
    CountBatch(gCompanyConn, o.icode, o.batches[1].bhno);
    // Item code and batch number together identify the pick, since the barcode alone fits both
    // batches. The new row starts at 1, not at the batch's stock of 3.
    EXPECT_EQ(text("SELECT Bhno FROM SBATCH"), "S4");
    EXPECT_EQ(num("SELECT CurQty FROM SBATCH"), 1);
}

TEST_F(StockTaking, LowerDeleteAndTruncate) {
    batches();
    const QString shirts = QStringLiteral("SHIRTS");
    ScanStockBarcode(gCompanyConn, QStringLiteral("111"), shirts);
    ScanStockBarcode(gCompanyConn, QStringLiteral("222"), shirts);
    ScanStockBarcode(gCompanyConn, QStringLiteral("222"), shirts);
    const qint64 once = value("SELECT IID FROM SBATCH WHERE Bhno = 'S1'").toLongLong();
    const qint64 twice = value("SELECT IID FROM SBATCH WHERE Bhno = 'S2'").toLongLong();
    // A count of 1 is the floor: the call reports false and leaves the row as it was. Taking the
    // row away needs DeleteCountRow.
    EXPECT_FALSE(LowerCount(gCompanyConn, once));
    EXPECT_EQ(num("SELECT CurQty FROM SBATCH WHERE IID = ?", {once}), 1);
    EXPECT_TRUE(LowerCount(gCompanyConn, twice));
    EXPECT_EQ(num("SELECT CurQty FROM SBATCH WHERE IID = ?", {twice}), 1);
    // A row counted once can be deleted.
    DeleteCountRow(gCompanyConn, once);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SBATCH"), 1);

    TruncateCounts(gCompanyConn);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SBATCH"), 0);
    ScanStockBarcode(gCompanyConn, QStringLiteral("111"), shirts);
    // Truncating also restarts the IID numbering, which plain deletion of the rows would not do,
    // so the next scan gets 1 again.
    EXPECT_EQ(value("SELECT IID FROM SBATCH").toLongLong(), 1);
}

TEST_F(StockTaking, ExportWritesCaptionsThenRowsFromRowThree) {
    batches();
    ScanStockBarcode(gCompanyConn, QStringLiteral("111"), QStringLiteral("SHIRTS"));
    ScanStockBarcode(gCompanyConn, QStringLiteral("222"), QStringLiteral("SHIRTS"));
    const QString path = inst.folder() + QStringLiteral("/count.xlsx");
    ExportCountList(path, LoadAllCount(gCompanyConn));
    const QMap<QString, QString> c = cells(path);
    EXPECT_EQ(c.value("A1"), "ID");
    EXPECT_EQ(c.value("O1"), "SRATE");
    // The sheet has fifteen columns, A to O, one fewer than the sixteen cells CountCells gives for
    // the list.
    EXPECT_FALSE(c.contains("P1"));
    // Row 2 stays blank between the captions and the first count, so two counts fill rows 3 and 4,
    // newest first.
    EXPECT_FALSE(c.contains("A2"));
    EXPECT_EQ(c.value("E3"), "S2");
    EXPECT_EQ(c.value("E4"), "S1");
    EXPECT_EQ(c.value("O4"), "240");
    EXPECT_FALSE(c.contains("P3"));
    EXPECT_FALSE(c.contains("A5"));
}

TEST_F(StockTaking, UncountedStockListsTheCategorysBatchesNotYetCounted) {
    batches();
    // Leaves S4 without stock. With S1 counted and J1 in another category, only S2 and S3 remain
    // to be listed.
    exec("UPDATE Batch SET CurQty = 0 WHERE Bhno = 'S4'");
    ScanStockBarcode(gCompanyConn, QStringLiteral("111"), QStringLiteral("SHIRTS"));
    QStringList seen;
    for (const CountRow& r : UncountedStock(gCompanyConn, QStringLiteral("SHIRTS"))) seen << r.bhno;
    EXPECT_EQ(seen, (QStringList{"S2", "S3"}));
}

TEST_F(StockTaking, WorkstationsScanningOneNewBarcodeMakeOneRow) {
    batches();
    // Fewer writers are used on the other engine; the expected total is computed from this number,
    // so it can be changed freely.
    const int workers = TestEngine() == Engine::PostgreSQL ? 8 : 4;
    const int scans = 50;
    const ServerSettings s = inst.settings();
    const QString company = gCompanyConn.recordedName();
    std::atomic<int> failures{0};
    std::mutex m;
    QStringList errors;
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w) {
        // The worker number is captured by value because the loop variable moves on while the
        // threads run. The rest is captured by reference and outlives the threads, which are
        // joined below.
        threads.emplace_back([&, w] {
            const QString cn = QStringLiteral("count_ws_%1").arg(w);
            try {
                // A Qt database connection may be used only in the thread that created it, so each
                // worker opens its own under its own name.
                Db c = OpenDatabase(s, company, cn);
                for (int i = 0; i < scans; ++i)
                    ScanStockBarcode(c, QStringLiteral("111"), QStringLiteral("SHIRTS"));
                c.close();
            } catch (const std::exception& e) {
                ++failures;
                std::lock_guard<std::mutex> l(m);
                errors << QString::fromUtf8(e.what());
            }
            // Stands after the try block so that the Db object is already destroyed; Qt warns when
            // a connection is removed while still in use.
            QSqlDatabase::removeDatabase(cn);
        });
    }
    for (std::thread& t : threads) t.join();
    ASSERT_EQ(failures.load(), 0) << errors.join(QLatin1Char('\n')).toStdString();
    // One row holding the full total, 4 x 50 = 200 or 8 x 50 = 400, shows that simultaneous first
    // scans neither add a second row nor overwrite each other's count.
    EXPECT_EQ(count("SELECT COUNT(*) FROM SBATCH"), 1);
    EXPECT_EQ(num("SELECT CurQty FROM SBATCH"), workers * scans);
}

}  // namespace
