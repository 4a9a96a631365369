#include "inventory/stock_adjustment.h"

#include <QSqlDatabase>
#include <atomic>
#include <cmath>
#include <functional>
#include <mutex>
#include <thread>

#include "db/app_error.h"
#include "inventory_fixture.h"
#include "workstations.h"
#include "printing/report_template.h"
#include "xlsx_cells.h"

namespace {

struct AdjustmentTest : InventoryFixture {
    void SetUp() override {
        InventoryFixture::SetUp();
        exec(
            "INSERT INTO Batch (ICode, Bhno, IName, OpQty, CurQty, PRate, SRate, MRP) VALUES "
            "('ABC001', 'B1', 'SHIRT', 10, 10, 20, 30, 35), "
            "('ABC001', 'B2', 'SHIRT', 5, 5, 20, 30, 35), "
            "('ABC001', 'B3', 'SHIRT', 4, 4, 20, 30, 35), "
            "('JNS001', 'J1', 'JEANS', 3, 3, 700, 900, 999)");
    }
    static AdjLineEntry entry(const QString& bhno, std::optional<double> actual, double rate = 20) {
        AdjLineEntry e;
        e.billno = QStringLiteral("A00001");
        e.iname = QStringLiteral("SHIRT");
        e.icode = QStringLiteral("ABC001");
        e.bhno = bhno;
        e.actual = actual;
        e.rate = rate;
        e.vdate = QDate(2026, 4, 5);
        return e;
    }
    static double batchQty(const char* bhno) {
        return num("SELECT CurQty FROM Batch WHERE ICode = 'ABC001' AND Bhno = ?",
                   {QString::fromUtf8(bhno)});
    }
};

TEST_F(AdjustmentTest, NumbersFollowTheLargestALineSettlementsIncluded) {
    EXPECT_EQ(NextAdjustmentNumber(gCompanyConn), "A00001");
    exec(
        "INSERT INTO Sld (Billno, Rec_Type, ICode, Qnty, Acname) VALUES "
        "('A00041', 'A', 'ABC001', -2, 'Account Sattlement'), ('A00099', 'P', 'ABC001', 1, 'X')");
    EXPECT_EQ(NextAdjustmentNumber(gCompanyConn), "A00042");

    // Storing lines does not move the number of the document being entered.
    AdjLineEntry e = entry("B1", 7);
    e.billno = QStringLiteral("A00042");
    const AdjLineResult first = SaveAdjLine(gCompanyConn, e);
    ASSERT_TRUE(first.error.isEmpty());
    EXPECT_EQ(first.billno, "A00042");
    e.numberTaken = true;
    e.bhno = QStringLiteral("B2");
    EXPECT_EQ(SaveAdjLine(gCompanyConn, e).billno, "A00042");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'A00042'"), 2);
    EXPECT_EQ(NextAdjustmentNumber(gCompanyConn), "A00043");

    // A proposal another workstation (or a settlement) took meanwhile: the next.
    AdjLineEntry late = entry("B3", 1);
    late.billno = QStringLiteral("A00042");
    EXPECT_EQ(SaveAdjLine(gCompanyConn, late).billno, "A00043");
}

TEST_F(AdjustmentTest, FullSeriesWritesNothing) {
    exec("INSERT INTO Sld (Billno, Rec_Type, ICode, Qnty) VALUES ('A99999', 'A', 'ABC001', 1)");
    AdjLineEntry e = entry("B1", 7);
    e.billno = QStringLiteral("A99999");
    EXPECT_THROW(SaveAdjLine(gCompanyConn, e), AppError);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 1);
}

TEST_F(AdjustmentTest, LineStoresTheSignedDifferenceAndSetsTheStock) {
    struct Case {
        double actual, rate, qnty, total;
    } cases[] = {{7, 20, -3, -60}, {7, 30, -3, -90}, {12, 20, 2, 40}, {10, 20, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.actual);
        exec("DELETE FROM Sld");
        exec("UPDATE Batch SET CurQty = 99 WHERE Bhno = 'B1'");  // stale: recomputed first
        const AdjLineResult r = SaveAdjLine(gCompanyConn, entry("B1", c.actual, c.rate));
        ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
        EXPECT_EQ(text("SELECT Extra2 FROM Sld"), "10");
        EXPECT_DOUBLE_EQ(num("SELECT Qnty FROM Sld"), c.qnty);
        EXPECT_DOUBLE_EQ(num("SELECT Rate FROM Sld"), c.rate);
        EXPECT_DOUBLE_EQ(num("SELECT Total FROM Sld"), c.total);
        EXPECT_EQ(text("SELECT Acname FROM Sld"), "Adj Stock");
        EXPECT_EQ(text("SELECT Acno FROM Sld"), "");
        EXPECT_EQ(text("SELECT Tax FROM Sld"), "GST5");
        EXPECT_EQ(count("SELECT Srno FROM Sld"), 1);
        EXPECT_DOUBLE_EQ(batchQty("B1"), c.actual);
        EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Product WHERE ICode = 'ABC001'"),
                         c.actual + 5 + 4);
    }
}

TEST_F(AdjustmentTest, RefusalsStoreNothing) {
    struct Case {
        AdjLineEntry e;
        QString message, focus;
    };
    AdjLineEntry noItem = entry("B1", 7);
    noItem.iname = QStringLiteral("NO SUCH");
    AdjLineEntry otherItemsBatch = entry("J1", 7);
    AdjLineEntry blank = entry("B1", std::nullopt);
    AdjLineEntry badDate = entry("B1", 7);
    badDate.vdate = QDate();
    const QString noFocus;
    const Case cases[] = {
        {noItem, kAdjInvalidProduct, noFocus},
        {otherItemsBatch, kAdjInvalidBatch, noFocus},
        {blank, kAdjInvalidEntry, noFocus},
        {badDate, kAdjInvalidDate, noFocus},
        // The counted quantity is not signed; it and the rate are figures a shop means.
        {entry("B1", -1), QStringLiteral("Actual qty cannot be below 0 !!"), "txtActQty"},
        {entry("B1", std::nan("")), QStringLiteral("Actual qty is not a number !!"), "txtActQty"},
        {entry("B1", 1e10), QStringLiteral("Actual qty is too large (above 1,00,00,00,000) !!"),
         "txtActQty"},
        {entry("B1", 7, INFINITY), QStringLiteral("Rate is not a number !!"), "aRate"}};
    for (const Case& c : cases) {
        const AdjLineResult r = SaveAdjLine(gCompanyConn, c.e);
        EXPECT_EQ(r.error, c.message);
        EXPECT_EQ(r.focus, c.focus) << c.message.toStdString();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 0);
    EXPECT_DOUBLE_EQ(batchQty("B1"), 10);
}

TEST_F(AdjustmentTest, SecondLineNumberedTwoAndTotalled) {
    SaveAdjLine(gCompanyConn, entry("B1", 7));
    AdjLineEntry e = entry("B2", 6);
    e.numberTaken = true;
    EXPECT_EQ(SaveAdjLine(gCompanyConn, e).srno, 2);
    const auto lines = LoadAdjDocument(gCompanyConn, QStringLiteral("A00001"));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_DOUBLE_EQ(AdjDocumentTotal(lines), -60 + 20);
    EXPECT_EQ(AdjDocumentCells(lines[0]),
              (QStringList{"SHIRT", "ABC001", "B1", "10", "-3", "20", "-60.00", "1", ""}));
    EXPECT_EQ(LoadAdjList(gCompanyConn).size(), 2);
}

TEST_F(AdjustmentTest, StockMovedAfterItWasShownIsCountedInTheLine) {
    // The screen showed 10; a sale of 4 lands before the counted 7 is stored.
    exec("INSERT INTO Sld (Billno, Rec_Type, ICode, Bhno, Qnty, Free) VALUES "
         "('S1', 'S', 'ABC001', 'B1', 4, 0)");
    const AdjLineResult r = SaveAdjLine(gCompanyConn, entry("B1", 7));
    EXPECT_DOUBLE_EQ(r.current, 6);
    EXPECT_DOUBLE_EQ(num("SELECT Qnty FROM Sld WHERE Rec_Type = 'A'"), 1);
    EXPECT_EQ(text("SELECT Extra2 FROM Sld WHERE Rec_Type = 'A'"), "6");
    EXPECT_DOUBLE_EQ(batchQty("B1"), 7);
}

TEST_F(AdjustmentTest, DeleteTakesOnlyTheItemsALinesAndRecomputesTheirBatches) {
    SaveAdjLine(gCompanyConn, entry("B1", 8));  // -2
    AdjLineEntry e = entry("B2", 6);            // +1
    e.numberTaken = true;
    SaveAdjLine(gCompanyConn, e);
    exec("INSERT INTO Sld (Billno, Rec_Type, ICode, Bhno, Qnty, Free) VALUES "
         "('A00001', 'P', 'ABC001', 'B3', 2, 0)");
    exec("UPDATE Batch SET CurQty = 0");

    EXPECT_EQ(DeleteAdjItemLines(gCompanyConn, QStringLiteral("A00001"), QStringLiteral("ABC001"),
                                 ShowAdjDocument(gCompanyConn, QStringLiteral("A00001")).stamp)
                  .lines,
              2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'A00001' AND Rec_Type = 'P'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Rec_Type = 'A'"), 0);
    EXPECT_DOUBLE_EQ(batchQty("B1"), 10);
    EXPECT_DOUBLE_EQ(batchQty("B2"), 5);
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Product WHERE ICode = 'ABC001'"), 10 + 5);
}

TEST_F(AdjustmentTest, RemoveDeletesTheDocumentAndRecomputesEveryBatch) {
    const char* batches[] = {"B1", "B2", "B3"};
    bool taken = false;
    for (const char* b : batches) {
        AdjLineEntry e = entry(QString::fromUtf8(b), 1);
        e.numberTaken = taken;
        taken = true;
        SaveAdjLine(gCompanyConn, e);
    }
    EXPECT_DOUBLE_EQ(batchQty("B3"), 1);
    exec("UPDATE Batch SET CurQty = 0");
    EXPECT_EQ(RemoveAdjDocument(gCompanyConn, QStringLiteral("A00001"),
                                ShowAdjDocument(gCompanyConn, QStringLiteral("A00001")).stamp)
                  .lines,
              3);
    EXPECT_DOUBLE_EQ(batchQty("B1"), 10);
    EXPECT_DOUBLE_EQ(batchQty("B2"), 5);
    EXPECT_DOUBLE_EQ(batchQty("B3"), 4);
    EXPECT_EQ(NextAdjustmentNumber(gCompanyConn), "A00001");
}

TEST_F(AdjustmentTest, WorkstationsStartingOneNumberGetOneEach) {
    const int workers = TestEngine() == Engine::PostgreSQL ? 8 : 4;
    const QStringList errors =
        RunWorkstations(inst.settings(), gCompanyConn.recordedName(), gMainConn.recordedName(), workers, [](int, const Db& c, const Db&) { SaveAdjLine(c, entry("B1", 7)); });
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(count("SELECT COUNT(DISTINCT Billno) FROM Sld WHERE Rec_Type = 'A'"), workers);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Rec_Type = 'A'"), workers);
    EXPECT_DOUBLE_EQ(batchQty("B1"), 7);
}

TEST_F(AdjustmentTest, PrintStagesTheShownLinesAndTheCompanyRowLast) {
    gCompanyName = QStringLiteral("MY SHOP");
    FillAdjReport(gTempConn, {}, QStringLiteral("05/04/2026"), QStringLiteral("A00001"));
    EXPECT_EQ(gTempConn.scalar(QStringLiteral("SELECT COUNT(*) FROM TEMPREP")).toInt(), 1);

    SaveAdjLine(gCompanyConn, entry("B1", 7));
    AdjLineEntry e = entry("J1", 2, 700);
    e.iname = QStringLiteral("JEANS");
    e.icode = QStringLiteral("JNS001");
    e.numberTaken = true;
    ASSERT_EQ(SaveAdjLine(gCompanyConn, e).error, "");
    QList<QStringList> shown;
    for (const AdjLine& l : LoadAdjDocument(gCompanyConn, QStringLiteral("A00001")))
        shown << AdjDocumentCells(l);
    FillAdjReport(gTempConn, shown, QStringLiteral("05/04/2026"), QStringLiteral("A00001"));
    const auto rows = gTempConn.rows(QStringLiteral(
        "SELECT COMPANY, DATEPERIOD, COL1, COL7, COL10, COL11 FROM TEMPREP"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0][1].toString(), "As On Date : 05/04/2026");
    EXPECT_EQ(rows[0][2].toString(), "SHIRT");
    EXPECT_EQ(rows[0][3].toString(), "-60.00");
    EXPECT_EQ(rows[1][5].toString(), "A00001");
    EXPECT_EQ(rows[2][0].toString(), "MY SHOP");
    for (int c = 1; c < 6; ++c) EXPECT_TRUE(rows[2][c].isNull()) << c;

    // The shipped template lays out a page with both items.
    const PreparedReport report =
        PrepareReport(LoadTemplate(kAdjReportTemplate), gTempConn, kAdjReportQuery);
    ASSERT_FALSE(report.pages.isEmpty());
    const QString page = PageText(report.pages[0]);
    EXPECT_TRUE(page.contains("SHIRT")) << page.toStdString();
    EXPECT_TRUE(page.contains("JEANS")) << page.toStdString();

    const QString path = inst.folder() + QStringLiteral("/adj.xlsx");
    QList<QStringList> list;
    for (const AdjLine& l : LoadAdjList(gCompanyConn)) list << AdjListCells(l);
    ExportAdjList(path, list);
    QMap<QString, QString> c = cells(path);
    EXPECT_EQ(c.value("A1"), "SrNo");
    EXPECT_EQ(c.value("I1"), "TOTAL");
    EXPECT_FALSE(c.contains("J1"));
    EXPECT_FALSE(c.contains("A2"));
    EXPECT_EQ(c.value("A3"), "A00001");
    EXPECT_EQ(c.value("E4"), "J1");
    EXPECT_FALSE(c.contains("J3"));
    EXPECT_FALSE(c.contains("A5"));

    ExportAdjList(path, {});
    c = cells(path);
    EXPECT_EQ(c.value("A1"), "SrNo");
    EXPECT_EQ(c.size(), 9);
}

TEST_F(AdjustmentTest, BatchBoxRecomputesAndTakesTheBasisRate) {
    exec("UPDATE Batch SET CurQty = 99, LotNo = '555' WHERE Bhno = 'B1'");
    AdjBatchStock p = LeaveAdjBatch(gCompanyConn, QStringLiteral("ABC001"), QStringLiteral("B1"),
                                    QStringLiteral("PRate"));
    EXPECT_TRUE(p.found);
    EXPECT_DOUBLE_EQ(p.curQty, 10);
    EXPECT_DOUBLE_EQ(p.rate, 20);
    EXPECT_DOUBLE_EQ(LeaveAdjBatch(gCompanyConn, QStringLiteral("ABC001"), QStringLiteral("B1"),
                                   QStringLiteral("SRate"))
                         .rate,
                     30);
    EXPECT_FALSE(LeaveAdjBatch(gCompanyConn, QStringLiteral("ABC001"), QStringLiteral("J1"),
                               QStringLiteral("PRate"))
                     .found);
    const AdjBarcodeHit h = AdjBatchOfBarcode(gCompanyConn, QStringLiteral("555"));
    EXPECT_TRUE(h.found);
    EXPECT_EQ(h.iname, "SHIRT");
    EXPECT_EQ(h.bhno, "B1");
    EXPECT_DOUBLE_EQ(h.curQty, 10);
    EXPECT_FALSE(AdjBatchOfBarcode(gCompanyConn, QStringLiteral("556")).found);
}

}  // namespace
