/*
 * Runs the stock conversion functions, which use up loose goods to make units of a packed item,
 * against a scratch company. A test builds a ConvDocument in memory, adds loose lines to it and
 * then calls SaveConversion, which checks everything again before it writes. In Sld a conversion
 * is one K row for the packs and one M row for each loose line, all under one PKT number. Saving
 * takes the loose quantities out of their batches and puts the packs into a batch of the packed
 * item. Refusals come back as message text, while a used-up number series throws.
 */
#include "inventory/stock_conversion.h"

#include <QSqlDatabase>
#include <atomic>
#include <cmath>
#include <functional>
#include <mutex>
#include <thread>

#include "db/app_error.h"
#include "inventory_fixture.h"
#include "posting/stored_batch.h"
#include "table_rows.h"
#include "workstations.h"

namespace {

// PK01 is set up without a batch, so a PK01 batch found later must come from a save. The two loose
// batches start with 8 and 50, the stocks the tests pass to AddConvLine.
struct ConversionTest : InventoryFixture {
    void SetUp() override {
        InventoryFixture::SetUp();
        exec("INSERT INTO Product (ICode, IName, STax, MRP, SRate) VALUES "
             "('PK01', 'RICE PACKET', 'GST5', 30, 28)");
        exec(
            "INSERT INTO Batch (ICode, Bhno, IName, OpQty, CurQty, PRate, SRate, MRP) VALUES "
            "('RIC001', 'B1', 'RICE BAG', 8, 8, 40, 50, 45), "
            "('SOAP01', 'B2', 'SOAP', 50, 50, 3, 5, 6)");
    }
    // Here q is the quantity that goes into one packed unit, not the quantity for the whole
    // conversion. The totals are left unset, since they depend on the number of units.
    static ConvLine loose(const char* icode, const char* iname, const char* bhno, double q,
                          double rate) {
        ConvLine l;
        l.icode = QString::fromUtf8(icode);
        l.iname = QString::fromUtf8(iname);
        l.bhno = QString::fromUtf8(bhno);
        l.q = q;
        l.rate = rate;
        return l;
    }
    // The number is a proposal read from the database at this moment, so two calls with no save
    // between them give the same one. The cost rate fprate is left out: it comes from the lines,
    // or a test without lines sets it by hand.
    static ConvDocument packed(double units = 10) {
        ConvDocument d;
        d.srNo = NextConversionNumber(gCompanyConn);
        d.vdate = QDate(2026, 4, 5);
        d.ficode = QStringLiteral("PK01");
        d.finame = QStringLiteral("RICE PACKET");
        d.fmrp = 30;
        d.fsrate = 28;
        d.fqty = units;
        return d;
    }
    static double batchQty(const char* icode, const char* bhno) {
        return num("SELECT CurQty FROM Batch WHERE ICode = ? AND Bhno = ?",
                   {QString::fromUtf8(icode), QString::fromUtf8(bhno)});
    }
    // The two-line conversion of ten packets.
    static ConvDocument twoLines() {
        ConvDocument d = packed();
        EXPECT_EQ(AddConvLine(gCompanyConn, d, loose("RIC001", "RICE BAG", "B1", 0.5, 40), 8), "");
        EXPECT_EQ(AddConvLine(gCompanyConn, d, loose("SOAP01", "SOAP", "B2", 2, 3), 50), "");
        return d;
    }
};

TEST_F(ConversionTest, GridCellsAndCostRate) {
    ConvDocument d = twoLines();
    const QStringList a = ConvGridCells(d.lines[0], 1), b = ConvGridCells(d.lines[1], 2);
    EXPECT_EQ(a.size(), 16);
    // For one pack, 0.5 at 40 costs 20 and 2 at 3 costs 6, so the cost rate is 26. For ten packs
    // the lines need 5 and 20, worth 200 and 60.
    EXPECT_EQ(a[6], "20.00");
    EXPECT_EQ(b[6], "6.00");
    EXPECT_EQ(a[7], "5");
    EXPECT_EQ(b[7], "20");
    EXPECT_EQ(a[8], "200.00");
    EXPECT_EQ(b[8], "60.00");
    EXPECT_DOUBLE_EQ(d.fprate, 26);

    d.fqty = 12;
    // Changing fqty alone leaves the line totals as they were; this call brings them up to 12
    // units: 6 and 24, worth 240 and 72. The cost rate is per pack and stays 26.
    RecalcGridTotals(d);
    EXPECT_EQ(d.lines[0].totalQty, "6");
    EXPECT_EQ(d.lines[1].totalQty, "24");
    EXPECT_EQ(d.lines[0].totalValue, "240");
    EXPECT_EQ(d.lines[1].totalValue, "72");
    EXPECT_DOUBLE_EQ(d.fprate, 26);
}

TEST_F(ConversionTest, SaveWritesTheLinesAndMovesTheStockAtOnce) {
    ConvDocument d = twoLines();
    const ConvSaveResult r = SaveConversion(gCompanyConn, d);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.billno, "PKT00001");
    // The packs' batch number is built from the item code and the MRP with two decimals, PK01 and
    // 30.00. Packs with another MRP would go into another batch.
    EXPECT_EQ(text("SELECT Bhno FROM Sld WHERE Rec_Type = 'K'"), "PK0130.00");
    EXPECT_EQ(count("SELECT Srno FROM Sld WHERE Rec_Type = 'K'"), 1);
    EXPECT_DOUBLE_EQ(num("SELECT Qnty FROM Sld WHERE Rec_Type = 'K'"), 10);
    EXPECT_DOUBLE_EQ(num("SELECT Rate FROM Sld WHERE Rec_Type = 'K'"), 26);
    // Ten packs at the cost rate of 26.
    EXPECT_DOUBLE_EQ(num("SELECT Total FROM Sld WHERE Rec_Type = 'K'"), 260);
    EXPECT_DOUBLE_EQ(num("SELECT STKIN FROM Sld WHERE Rec_Type = 'K'"), 10);
    const auto m = gCompanyConn.rows(QStringLiteral(
        "SELECT Srno, Qnty, Extra1, Extra2, Total, SR, Acname, Acno, Tax FROM Sld "
        "WHERE Rec_Type = 'M' ORDER BY Srno"));
    ASSERT_EQ(m.size(), 2);
    EXPECT_EQ(m[0][0].toInt(), 1);
    EXPECT_EQ(m[1][0].toInt(), 2);
    EXPECT_DOUBLE_EQ(m[0][1].toDouble(), 5);
    EXPECT_DOUBLE_EQ(m[1][1].toDouble(), 20);
    // On an M row Extra1 keeps the quantity for one pack and Extra2 its cost, while Qnty and Total
    // cover the whole conversion. A reload can rebuild the grid from these.
    EXPECT_EQ(m[0][2].toString(), "0.5");
    EXPECT_EQ(m[1][2].toString(), "2");
    EXPECT_EQ(m[0][3].toString(), "20.00");
    EXPECT_EQ(m[1][3].toString(), "6.00");
    EXPECT_DOUBLE_EQ(m[0][4].toDouble(), 200);
    EXPECT_DOUBLE_EQ(m[1][4].toDouble(), 60);
    EXPECT_EQ(m[0][5].toString(), "K");
    EXPECT_EQ(m[0][6].toString(), "PACKING");
    EXPECT_EQ(m[0][7].toString(), "PKT");
    EXPECT_EQ(m[0][8].toString(), "P0%");
    // 8 - 5 leaves 3 of the rice, 50 - 20 leaves 30 of the soap, and the ten packs come in.
    EXPECT_DOUBLE_EQ(batchQty("RIC001", "B1"), 3);
    EXPECT_DOUBLE_EQ(batchQty("SOAP01", "B2"), 30);
    EXPECT_DOUBLE_EQ(batchQty("PK01", "PK0130.00"), 10);
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Product WHERE ICode = 'PK01'"), 10);
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Product WHERE ICode = 'RIC001'"), 3);
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Product WHERE ICode = 'SOAP01'"), 30);
    EXPECT_EQ(NextConversionNumber(gCompanyConn), "PKT00002");
}

TEST_F(ConversionTest, ResaveReplacesTheLinesAndDeleteRestoresTheStock) {
    ConvDocument d = twoLines();
    ASSERT_EQ(SaveConversion(gCompanyConn, d).error, "");

    ConvDocument again = packed();
    // The number has to be set before the load, which finds the lines by it; packed() would have
    // proposed the next free one.
    again.srNo = QStringLiteral("PKT00001");
    LoadConversionLines(gCompanyConn, again);
    ASSERT_TRUE(again.loaded);
    ASSERT_EQ(again.lines.size(), 2);
    EXPECT_DOUBLE_EQ(again.fprate, 26);
    // Stock 3 is left of B1; the 5 this conversion took come back on its re-save.
    EXPECT_DOUBLE_EQ(ConvStockForLine(gCompanyConn, again, QStringLiteral("RIC001"),
                                      QStringLiteral("B1"), 3),
                     8);
    // A new document has taken nothing, so the same question gives the plain 3.
    EXPECT_DOUBLE_EQ(ConvStockForLine(gCompanyConn, packed(), QStringLiteral("RIC001"),
                                      QStringLiteral("B1"), 3),
                     3);
    TakeBackConvLine(again, 0);
    ASSERT_EQ(AddConvLine(gCompanyConn, again, loose("RIC001", "RICE BAG", "B1", 0.4, 40),
                          ConvStockForLine(gCompanyConn, again, QStringLiteral("RIC001"),
                                           QStringLiteral("B1"), 3)),
              "");
    const ConvSaveResult r = SaveConversion(gCompanyConn, again);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.billno, "PKT00001");
    // One K row and two M rows: the re-save replaced the earlier three. The rice now uses 0.4 x 10
    // = 4, so B1 stands at 8 - 4 = 4 and not at 3 - 4.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'PKT00001'"), 3);
    EXPECT_DOUBLE_EQ(batchQty("RIC001", "B1"), 4);
    EXPECT_DOUBLE_EQ(batchQty("PK01", "PK0130.00"), 10);

    // The stamp is taken from the document as it stands after its re-save.
    DeleteConversion(gCompanyConn, QStringLiteral("PKT00001"), again.stamp);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 0);
    EXPECT_DOUBLE_EQ(batchQty("RIC001", "B1"), 8);
    EXPECT_DOUBLE_EQ(batchQty("SOAP01", "B2"), 50);
    EXPECT_DOUBLE_EQ(batchQty("PK01", "PK0130.00"), 0);
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Product WHERE ICode = 'PK01'"), 0);
}

TEST_F(ConversionTest, NumbersEmptyGridAndFullSeries) {
    // An M row counts towards the conversion numbers, so PKT00009 leads to PKT00010. P0000099 has
    // another prefix and is ignored.
    exec("INSERT INTO Sld (Billno, Rec_Type, ICode, Qnty) VALUES ('PKT00009', 'M', 'X', 1), "
         "('P0000099', 'P', 'X', 1)");
    EXPECT_EQ(NextConversionNumber(gCompanyConn), "PKT00010");
    ConvDocument d = packed();
    // With no loose lines there is nothing to work the cost out from, so it is given by hand. Such
    // a conversion may be saved, and writes its K row alone.
    d.fprate = 5;
    const ConvSaveResult r = SaveConversion(gCompanyConn, d);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.billno, "PKT00010");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'PKT00010'"), 1);

    // packed() asks for a number itself, so it runs while the series still has one to give.
    ConvDocument full = packed();
    exec("INSERT INTO Sld (Billno, Rec_Type, ICode, Qnty) VALUES ('PKT99999', 'K', 'X', 1)");
    full.srNo = QStringLiteral("PKT99999");
    full.fprate = 5;
    EXPECT_THROW(SaveConversion(gCompanyConn, full), AppError);
    // The two seeded rows, the saved K row and PKT99999; the refused save added none.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 4);
}

TEST_F(ConversionTest, AddRefusals) {
    struct Case {
        double units;
        ConvLine line;
        double stock;
        QString message;
    };
    const double nan = std::nan("");
    // Each case spoils one figure or name and keeps the rest valid, so the message shows which
    // check answered. In the shortage case 5 units of 2 need 10 against a stock of 3, and the
    // message ends with that stock. In the last one 1 x 2e9 is above the limit of 1,000,000,000.
    const Case cases[] = {
        {10, loose("RIC001", "RICE BAG", "NONE", 1, 1), 8,
         "Batch NONE of item RIC001 does not exist."},
        {10, loose("RIC001", "RICE BAG", "B1", 0, 1), 8, kConvInvalidLineQty},
        {0, loose("RIC001", "RICE BAG", "B1", 1, 1), 8, kConvInvalidQty},
        {5, loose("RIC001", "RICE BAG", "B1", 2, 1), 3, kConvStockShort + "3"},
        {10, loose("RIC001", "NO SUCH", "B1", 1, 1), 8, kConvInvalidProduct},
        // Figures no shop means, each after its own check.
        {nan, loose("RIC001", "RICE BAG", "B1", 1, 1), 8, "Qty is not a number !!"},
        {10, loose("RIC001", "RICE BAG", "B1", nan, 1), 8, "Qty / Unit is not a number !!"},
        {1, loose("RIC001", "RICE BAG", "B1", 1, 2e9), 8,
         "PRATE is too large (above 1,00,00,00,000) !!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // A fresh document for each case, so a line that slipped in could not hide behind an
        // earlier one.
        ConvDocument d = packed(c.units);
        EXPECT_EQ(AddConvLine(gCompanyConn, d, c.line, c.stock), c.message);
        EXPECT_TRUE(d.lines.isEmpty());
    }
    // The packed item as its own loose item, with a batch of its own.
    exec("INSERT INTO Batch (ICode, Bhno, OpQty, CurQty) VALUES ('PK01', 'P1', 9, 9)");
    ConvDocument d = packed();
    EXPECT_EQ(AddConvLine(gCompanyConn, d, loose("PK01", "RICE PACKET", "P1", 1, 1), 9),
              kConvInvalidItemCode);
}

TEST_F(ConversionTest, SaveChecksTheStockAgainForTheUnitsMadeNow) {
    exec("UPDATE Batch SET OpQty = 3, CurQty = 3 WHERE Bhno = 'B1'");
    ConvDocument d = packed(10);
    ASSERT_EQ(AddConvLine(gCompanyConn, d, loose("RIC001", "RICE BAG", "B1", 0.3, 40), 3), "");
    // The line was accepted for 10 packs, 0.3 x 10 = 3, which just uses up the stock. For 20 packs
    // it needs 6, so the check made at the add no longer holds and the save has to repeat it.
    d.fqty = 20;
    RecalcGridTotals(d);
    EXPECT_EQ(SaveConversion(gCompanyConn, d).error, kConvStockShort + "3");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 0);
    // The packs' batch is not created either, so the refusal leaves no half-made conversion.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch WHERE ICode = 'PK01'"), 0);
}

TEST_F(ConversionTest, SaveChecksTheOutputBoxesFirst) {
    struct Case {
        // Each row has one wrong output figure or name. The documents carry no loose lines, so the
        // refusal can come only from the output boxes.
        double mrp, srate, prate;
        const char* name;
        double units;
        QString message;
    } cases[] = {
        {0, 28, 5, "RICE PACKET", 10, kConvInvalidMrp},
        {30, 0, 5, "RICE PACKET", 10, kConvInvalidSaleRate},
        {30, 28, 0, "RICE PACKET", 10, kConvInvalidCostRate},
        {30, 28, 5, "NOPE", 10, kConvInvalidProduct},
        {30, 28, 5, "RICE PACKET", 0, kConvInvalidQty},
        // Figures no shop means, each after its own check.
        {2e9, 28, 5, "RICE PACKET", 10,
         QStringLiteral("Mrp is too large (above 1,00,00,00,000) !!")},
        {30, 28, std::nan(""), "RICE PACKET", 10, QStringLiteral("Pur Rate is not a number !!")},
        {30, 28, 5, "RICE PACKET", 1e10,
         QStringLiteral("Qty is too large (above 1,00,00,00,000) !!")}};
    for (const Case& c : cases) {
        ConvDocument d = packed(c.units);
        d.fmrp = c.mrp;
        d.fsrate = c.srate;
        d.fprate = c.prate;
        d.finame = QString::fromUtf8(c.name);
        EXPECT_EQ(SaveConversion(gCompanyConn, d).error, c.message);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 0);
}

TEST_F(ConversionTest, PackedNameTypedOverAnotherItemsCodeIsRefused) {
    // The code box is set only from the pick list: a name typed in full after
    // another item was taken would put the packs under the wrong item.
    ConvDocument d = packed();
    d.ficode = QStringLiteral("SOAP01");
    d.fprate = 5;
    EXPECT_EQ(AddConvLine(gCompanyConn, d, loose("RIC001", "RICE BAG", "B1", 0.5, 40), 8),
              kConvInvalidProduct);
    EXPECT_EQ(SaveConversion(gCompanyConn, d).error, kConvInvalidProduct);
    // An empty code is refused as well: a valid name alone is not enough to find the item.
    d.ficode.clear();
    EXPECT_EQ(SaveConversion(gCompanyConn, d).error, kConvInvalidProduct);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 0);
    // The one batch counted is B2 of SOAP01 from SetUp, so no batch was made under any of the
    // three codes.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch WHERE ICode IN ('PK01', 'SOAP01', '')"), 1);
}

TEST_F(ConversionTest, WorkstationsSavingFromOneNumberGetOneEach) {
    // Each worker uses one bag, and the raised stock keeps a shortage from refusing any of them,
    // so that the number is all they compete for.
    exec("UPDATE Batch SET OpQty = 100, CurQty = 100 WHERE Bhno = 'B1'");
    const int workers = TestEngine() == Engine::PostgreSQL ? 8 : 4;
    const QString shown = NextConversionNumber(gCompanyConn);
    ConvDocument doc = packed(1);
    doc.srNo = shown;
    ConvLine l = loose("RIC001", "RICE BAG", "B1", 1, 40);
    // The line is put together without AddConvLine, so its totals for one unit and then the
    // document's cost rate must be worked out here. Without a cost rate the save would be refused.
    ConvLineTotals(l, 1);
    doc.lines.push_back(l);
    SumCostRate(doc);
    const QStringList errors = RunWorkstations(inst.settings(), gCompanyConn.recordedName(), gMainConn.recordedName(), workers, [&](int, const Db& c, const Db&) {
        // SaveConversion works on the document it is given, so each thread needs its own copy of
        // the shared one.
        ConvDocument d = doc;
        const ConvSaveResult r = SaveConversion(c, d);
        if (!r.error.isEmpty()) throw AppError(r.error);
    });
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(count("SELECT COUNT(DISTINCT Billno) FROM Sld WHERE Billno LIKE 'PKT%'"), workers);
    // Each conversion writes a K row and one M row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 2 * workers);
    EXPECT_DOUBLE_EQ(batchQty("RIC001", "B1"), 100 - workers);
}

TEST_F(ConversionTest, PackingListKeepsTheDateRangeBothEndsIncluded) {
    const QDate days[] = {QDate(2026, 4, 1), QDate(2026, 4, 5), QDate(2026, 4, 9)};
    for (const QDate& day : days) {
        ConvDocument d = packed(1);
        d.vdate = day;
        // These conversions have no loose lines, so the cost rate the save asks for is set
        // directly.
        d.fprate = 5;
        ASSERT_EQ(SaveConversion(gCompanyConn, d).error, "");
    }
    const auto rows = FillPackingList(gCompanyConn, QDate(2026, 4, 1), QDate(2026, 4, 5));
    // Of the three days, 1 and 5 April are the ends of the range and both are kept; 9 April falls
    // outside it.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].size(), 12);
    EXPECT_EQ(rows[0][1], "PKT00001");
    EXPECT_EQ(rows[1][1], "PKT00002");
    EXPECT_EQ(rows[1][7], "5.00");
    EXPECT_EQ(rows[1][9], "30.00");

    // Pick lists: every batch for the adjustment, those in stock here.
    exec("INSERT INTO Batch (ICode, Bhno, OpQty, CurQty) VALUES ('RIC001', 'A0', 0, 0)");
    EXPECT_EQ(ItemBatchRows(gCompanyConn, QStringLiteral("RIC001"), false).size(), 2);
    const auto inStock = ItemBatchRows(gCompanyConn, QStringLiteral("RIC001"), true);
    ASSERT_EQ(inStock.size(), 1);
    EXPECT_EQ(inStock[0][0], "B1");
    EXPECT_EQ(inStock[0][5], "40.00");
}

TEST_F(ConversionTest, EditRewritesTheRowInPlaceAndDeleteResumsTheCost) {
    ConvDocument d = twoLines();
    // Taking a line back switches the document to Edit mode and remembers the row. The next
    // accepted add writes to that row and returns the mode to New, so the line count stays 2.
    TakeBackConvLine(d, 0);
    EXPECT_EQ(d.mode, ConvLineMode::Edit);
    ASSERT_EQ(AddConvLine(gCompanyConn, d, loose("RIC001", "RICE BAG", "B1", 0.25, 40), 8), "");
    ASSERT_EQ(d.lines.size(), 2);
    EXPECT_EQ(d.mode, ConvLineMode::New);
    EXPECT_EQ(ConvGridCells(d.lines[0], 1)[6], "10.00");
    // The changed line costs 0.25 x 40 = 10 for one pack, and with the soap's 6 the rate is 16.
    // Deleting the soap line below brings it to 10.
    EXPECT_DOUBLE_EQ(d.fprate, 16);
    DeleteConvLine(d, 1);
    ASSERT_EQ(d.lines.size(), 1);
    EXPECT_DOUBLE_EQ(d.fprate, 10);
}

}  // namespace

// A loose batch removed after its line was added refuses the save naming it;
// nothing is written.
TEST_F(ConversionTest, ABatchGoneSinceItsLineRefusesTheSave) {
    // Both lines passed their checks while the batch was there, and the document has not been
    // saved yet. The save must look the batches up again instead of relying on the add.
    ConvDocument d = twoLines();
    exec("DELETE FROM Batch WHERE ICode = 'SOAP01' AND Bhno = 'B2'");
    const QStringList tables{"Sld", "Batch", "Product", "DOCSTAMP", "DOCTOKEN"};
    const QStringList before = TableRows(gCompanyConn, tables);
    const ConvSaveResult r = SaveConversion(gCompanyConn, d);
    // Unlike the adjustment's save, which throws, this one returns the refusal as text in the
    // result.
    EXPECT_EQ(r.error, "Batch B2 of item SOAP01 does not exist.");
    EXPECT_EQ(TableRows(gCompanyConn, tables), before);
}
