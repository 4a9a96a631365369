// The store master and the branch transfers, read back from the stored rows.
#include "inventory/stock_transfer.h"

#include <atomic>
#include <cmath>
#include <functional>
#include <mutex>
#include <thread>

#include "batch_fixture.h"
#include "db/app_error.h"
#include "inventory/store_master.h"
#include "posting/stored_batch.h"
#include "store_rows.h"
#include "table_rows.h"

namespace {

// Starts each test with a main store, branch BR1, three items and one batch: B1 of item I1,
// barcode 890001, with 10 in stock. Expected stock figures in the tests count from that 10.
struct TransferFixture : BatchFixture {
    void SetUp() override {
        BatchFixture::SetUp();
        exec(
            "INSERT INTO Product (ICode, IName, PRate, SRate, MRP, Packing, STax) VALUES "
            "('I1', 'SHIRT', 40, 50, 60, 'PCS', 'G5'), ('I2', 'TROUSER', 70, 90, 99, 'PCS', 'G5'),"
            "('10025', 'SUGAR', 100, 120, 130, 'KGS', 'G0')");
        EnsureMainStore(gCompanyConn);
        SaveStore(gCompanyConn, st(QStringLiteral("BR1"), QStringLiteral("BRANCH ONE")));
        batch(QStringLiteral("I1"), QStringLiteral("B1"), QStringLiteral("890001"), 60, 10, 42, 10);
    }
    // Builds the entry as if the barcode had been typed in. A known barcode fills item, batch and
    // rates from its batch; an unknown one leaves them at their defaults. The quantity is not set
    // here, and the tests rely on it being 1.
    TransferEntry entry(const QString& barcode, const QString& store = QStringLiteral("BR1")) {
        TransferEntry e;
        e.store = store;
        e.date = QDate(2026, 4, 5);
        e.barcode = barcode;
        if (const auto b = TransferBatchByLot(gCompanyConn, barcode)) FillEntryFromBatch(e, *b);
        return e;
    }
    // Looks up by batch number alone, so a test must not reuse a batch number for two items.
    static double stock(const char* bhno) {
        return num("SELECT CurQty FROM Batch WHERE Bhno = ?", {QString::fromLatin1(bhno)});
    }
};

TEST_F(TransferFixture, StoreMasterKeepsOneRowPerCodeAndRefusesStoresInUse) {
    // Removes the stores made by SetUp, so that the main store is created from an empty table.
    exec("DELETE FROM GND");
    EnsureMainStore(gCompanyConn);
    EXPECT_EQ(StoreCount(gCompanyConn), 1);
    // City and pin must be stored as NULL, not as empty text, when the main store is created
    // without them.
    EXPECT_TRUE(value("SELECT City FROM GND WHERE CODE = 'MAIN'").isNull());
    EXPECT_TRUE(value("SELECT Pin FROM GND WHERE CODE = 'MAIN'").isNull());
    // A repeated call must find the existing row and not add a second one.
    EnsureMainStore(gCompanyConn);
    EXPECT_EQ(StoreCount(gCompanyConn), 1);

    // The name is typed in lower case here and read back below as BRANCH ONE, because saving
    // converts it to capitals.
    SaveStore(gCompanyConn, st(QStringLiteral("BR1"), QStringLiteral("branch one"),
                               QStringLiteral("A1"), {}, {}, QStringLiteral("123")));
    const auto found = FindStore(gCompanyConn, QStringLiteral("br1"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->code, QStringLiteral("BR1"));
    StoreRow changed = *found;
    // Differs from the stored code by case and a trailing blank. Saving must reduce it to BR1 and
    // update that row; otherwise the same branch would appear twice.
    changed.code = QStringLiteral("br1 ");
    changed.phone = QStringLiteral("999");
    SaveStore(gCompanyConn, changed);
    EXPECT_EQ(count("SELECT COUNT(*) FROM GND WHERE CODE = 'BR1'"), 1);
    EXPECT_EQ(text("SELECT PHONE FROM GND WHERE CODE = 'BR1'"), QStringLiteral("999"));
    EXPECT_EQ(text("SELECT NAME FROM GND WHERE CODE = 'BR1'"), QStringLiteral("BRANCH ONE"));

    EXPECT_EQ(StoreSaveProblem(st(QStringLiteral("X"), QStringLiteral(" "))),
              QStringLiteral("Invalid Name !!"));
    EXPECT_EQ(StoreSaveProblem(st(QStringLiteral(""), QStringLiteral("N"))),
              QStringLiteral("Invalid code !!"));
    EXPECT_THROW(SaveStore(gCompanyConn, st(QStringLiteral(""), QStringLiteral("N"))), AppError);
    // Still MAIN and BR1: the refused save added nothing.
    EXPECT_EQ(StoreCount(gCompanyConn), 2);
    // Letters are dropped while digits and the point are kept, so 98a.7b becomes 98.7.
    EXPECT_EQ(StorePhoneText(QStringLiteral("98a.7b")), QStringLiteral("98.7"));

    exec("INSERT INTO Pin (pin, City) VALUES ('400001', 'MUMBAI')");
    EXPECT_EQ(PinCity(gCompanyConn, QStringLiteral("400001")), QStringLiteral("MUMBAI"));
    EXPECT_FALSE(PinCity(gCompanyConn, QStringLiteral("999999")));
    EXPECT_FALSE(PinCity(gCompanyConn, QStringLiteral("")));

    EXPECT_THROW(DeleteStore(gCompanyConn, QStringLiteral("MAIN")), AppError);
    TransferSession s;
    s.number = NextTransferNumber(gCompanyConn, TransferKind::Out);
    TransferEntry e = entry(QStringLiteral("890001"));
    // This line makes BR1 a store in use, which is what blocks its deletion below.
    ASSERT_TRUE(AddTransferLine(gCompanyConn, s, e).ok);
    // The check gives a reason as text, and DeleteStore throws for the same store, so a caller can
    // ask first or handle the error. BR2 has no lines and goes without complaint.
    EXPECT_NE(StoreDeleteProblem(gCompanyConn, QStringLiteral("BR1")), QString());
    EXPECT_THROW(DeleteStore(gCompanyConn, QStringLiteral("BR1")), AppError);
    SaveStore(gCompanyConn, st(QStringLiteral("BR2"), QStringLiteral("TWO")));
    DeleteStore(gCompanyConn, QStringLiteral("BR2"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM GND"), 2);
}

TEST_F(TransferFixture, NumbersFollowTheLargestOfTheirKind) {
    EXPECT_EQ(NextTransferNumber(gCompanyConn, TransferKind::Out), QStringLiteral("Y0000001"));
    EXPECT_EQ(NextTransferNumber(gCompanyConn, TransferKind::In), QStringLiteral("X0000001"));
    // Leaves a gap after the unused number 1. The next number follows the largest one, 9, so gaps
    // are not filled and the result is Y0000010.
    exec("INSERT INTO Sld (Billno, Rec_Type) VALUES ('Y0000009', 'Y')");
    EXPECT_EQ(NextTransferNumber(gCompanyConn, TransferKind::Out), QStringLiteral("Y0000010"));
    // The head-office import's stock-in lines.
    exec(
        "INSERT INTO Sld (Billno, Rec_Type, GODOWN, SBILLNO) VALUES ('X0000004', 'X', 'MAIN', "
        "'Y0000077')");
    // Stock-in numbers follow Billno, here X0000004. The Y number carried in SBILLNO plays no part
    // in it.
    EXPECT_EQ(NextTransferNumber(gCompanyConn, TransferKind::In), QStringLiteral("X0000005"));
    // Uses up the last seven-digit number, so the next one cannot be formed and asking for it
    // throws.
    exec("INSERT INTO Sld (Billno, Rec_Type) VALUES ('Y9999999', 'Y')");
    EXPECT_THROW(NextTransferNumber(gCompanyConn, TransferKind::Out), AppError);
    TransferSession s;
    // The session proposes a number that a stored transfer already has. Starting would need the
    // next one, which does not exist, so the add throws and leaves no line behind.
    s.number = QStringLiteral("Y9999999");
    EXPECT_THROW(AddTransferLine(gCompanyConn, s, entry(QStringLiteral("890001"))), AppError);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE LotNo = '890001'"), 0);
}

TEST_F(TransferFixture, StockOutRaisesOneLinePerBarcodeAndMovesStockAtOnce) {
    TransferSession s;
    s.computer = QStringLiteral("TILL-1");
    s.number = NextTransferNumber(gCompanyConn, TransferKind::Out);
    ASSERT_TRUE(AddTransferLine(gCompanyConn, s, entry(QStringLiteral("890001"))).ok);
    // The same barcode again raises the existing line to 2 instead of adding a second one, and the
    // session keeps its number.
    ASSERT_TRUE(AddTransferLine(gCompanyConn, s, entry(QStringLiteral("890001"))).ok);
    EXPECT_EQ(s.number, QStringLiteral("Y0000001"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 1);
    const QList<QVariantList> r = gCompanyConn.rows(QStringLiteral(
        "SELECT Qnty, STKOUT, STKIN, Rate, Total, NetSAmt, NetPAmt, ITotal, GODOWN, SR, ACTYPE, "
        "Srno, id FROM Sld"));
    // The columns follow the SELECT order. For a quantity of 2, Total and ITotal are 2 x 40 = 80
    // at the line's rate, NetSAmt is 2 x 50 = 100 and NetPAmt is 2 x 42 = 84. A stock-out fills
    // STKOUT and leaves STKIN at 0.
    EXPECT_EQ(r[0][0].toDouble(), 2);
    EXPECT_EQ(r[0][1].toDouble(), 2);
    EXPECT_EQ(r[0][2].toDouble(), 0);
    EXPECT_EQ(r[0][3].toDouble(), 40);
    EXPECT_EQ(r[0][4].toDouble(), 80);
    EXPECT_EQ(r[0][5].toDouble(), 100);
    EXPECT_EQ(r[0][6].toDouble(), 84);
    EXPECT_EQ(r[0][7].toDouble(), 80);
    EXPECT_EQ(r[0][8].toString(), QStringLiteral("BR1"));
    EXPECT_EQ(r[0][9].toString(), QStringLiteral("Y"));
    EXPECT_EQ(r[0][10].toString(), QStringLiteral("Y"));
    EXPECT_EQ(r[0][11].toInt(), 1);
    // Stock drops from 10 to 8 as soon as the lines are added, before any save.
    EXPECT_EQ(stock("B1"), 8);
    // Kept to show later that an opened transfer is edited through rows with other ids.
    const qint64 id = r[0][12].toLongLong();

    // One more piece must carry through to the amount, 3 x 40 = 120, the stock-out column and the
    // batch, 10 - 3 = 7.
    EXPECT_TRUE(ChangeTransferQty(gCompanyConn, s, id, +1));
    EXPECT_EQ(num("SELECT Qnty FROM Sld"), 3);
    EXPECT_EQ(num("SELECT Total FROM Sld"), 120);
    EXPECT_EQ(num("SELECT STKOUT FROM Sld"), 3);
    EXPECT_EQ(stock("B1"), 7);
    // Sets the quantity directly to reach the lower limit. A step from 1 to 0 is refused with
    // false; removing a line is DeleteTransferLine's job.
    exec("UPDATE Sld SET Qnty = 1");
    EXPECT_FALSE(ChangeTransferQty(gCompanyConn, s, id, -1));
    EXPECT_EQ(num("SELECT Qnty FROM Sld"), 1);

    // Edit then Add: the line of 5 takes the 2 added.
    exec("UPDATE Sld SET Qnty = 5");
    TransferEntry e = entry(QStringLiteral("890001"));
    e.qty = 2;
    ASSERT_TRUE(AddTransferLine(gCompanyConn, s, e).ok);
    EXPECT_EQ(num("SELECT Qnty FROM Sld"), 7);
    // The batch ends at 10 - 7 = 3, not at 7 - 2 = 5: stock follows the line's whole quantity,
    // including the 5 set by SQL, and not just the 2 added.
    EXPECT_EQ(stock("B1"), 3);

    // A second branch, so that the save can be seen to move the transfer away from the store its
    // line was entered with.
    SaveStore(gCompanyConn, st(QStringLiteral("BR9"), QStringLiteral("NINE")));
    EXPECT_EQ(SaveTransfer(gCompanyConn, s, QStringLiteral("ZZ"), QDate(2026, 4, 6)).message,
              QStringLiteral("Invalid Entry !!"));
    // The store and date given to the save replace those of the line, which was entered for BR1 on
    // 5 April.
    EXPECT_TRUE(SaveTransfer(gCompanyConn, s, QStringLiteral("BR9"), QDate(2026, 4, 6)).ok);
    EXPECT_EQ(text("SELECT GODOWN FROM Sld"), QStringLiteral("BR9"));
    EXPECT_EQ(value("SELECT Vdate FROM Sld").toDate(), QDate(2026, 4, 6));
    EXPECT_EQ(NextTransferNumber(gCompanyConn, TransferKind::Out), QStringLiteral("Y0000002"));

    // An empty transfer: nothing written, the same number offered.
    TransferSession empty;
    empty.number = QStringLiteral("Y0000002");
    EXPECT_TRUE(SaveTransfer(gCompanyConn, empty, QStringLiteral("BR1"), QDate(2026, 4, 6)).ok);
    EXPECT_EQ(NextTransferNumber(gCompanyConn, TransferKind::Out), QStringLiteral("Y0000002"));

    // Opened again: the line deleted from the working copy moves nothing
    // until the save puts the copy in place.
    OpenTransfer(gCompanyConn, s, QStringLiteral("Y0000001"));
    // Opening a stored transfer copies its lines under new ids for editing. The saved rows stay as
    // they are and keep counting for stock until the save.
    ASSERT_TRUE(s.stored);
    const QList<TransferLine> copy = TransferLines(gCompanyConn, s);
    ASSERT_EQ(copy.size(), 1);
    EXPECT_NE(copy[0].id, id);
    // The id of the saved row is not part of the working copy, so the session refuses to delete
    // it.
    EXPECT_FALSE(DeleteTransferLine(gCompanyConn, s, id));
    EXPECT_TRUE(DeleteTransferLine(gCompanyConn, s, copy[0].id));
    EXPECT_EQ(stock("B1"), 3);
    // Saved rows have no ComputerName, which sets them apart from a workstation's working copy;
    // the saved line is still there.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'Y0000001' AND ComputerName IS NULL"),
              1);
    // The working copy is now empty, so saving removes the saved line and its 7 pieces return to
    // the batch.
    EXPECT_TRUE(SaveTransfer(gCompanyConn, s, QStringLiteral("BR9"), QDate(2026, 4, 6)).ok);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 0);
    EXPECT_EQ(stock("B1"), 10);
}

TEST_F(TransferFixture, AddRefusalsWriteNothing) {
    // Batch of item I1 with nothing in stock, used at the end of the test.
    batch(QStringLiteral("I1"), QStringLiteral("B0"), QStringLiteral("890000"), 60, 0, 42, 0);
    // Each case starts from a valid entry and replaces store, barcode and item. The last one pairs
    // the existing item I2 with a barcode of I1, so it is the barcode that is refused and not the
    // product.
    struct Case {
        const char* store;
        const char* barcode;
        const char* icode;
        const char* message;
    } cases[] = {
        {"XX", "890001", "I1", "Invalid Store / Branch !!"},
        {"BR1", "890001", "NOPE", "Invalid Product !!"},
        {"BR1", "555", "I1", "Invalid Barcode !!"},
        {"BR1", "", "I1", "Invalid Barcode !!"},
        {"BR1", "890001", "I2", "Invalid Barcode !!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        TransferSession s;
        // Earlier refusals wrote nothing, so the same number is offered each time.
        s.number = NextTransferNumber(gCompanyConn, TransferKind::Out);
        TransferEntry e = entry(QStringLiteral("890001"), QString::fromLatin1(c.store));
        e.barcode = QString::fromLatin1(c.barcode);
        e.icode = QString::fromLatin1(c.icode);
        const TransferOutcome o = AddTransferLine(gCompanyConn, s, e);
        EXPECT_FALSE(o.ok);
        EXPECT_EQ(o.message, QString::fromLatin1(c.message));
        EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 0);
    }
    EXPECT_FALSE(TransferBatchByLot(gCompanyConn, QStringLiteral("555")));
    // A batch without stock is found and sent.
    TransferSession s;
    // Stock is allowed to go negative: sending 1 from a batch holding 0 leaves -1.
    s.number = NextTransferNumber(gCompanyConn, TransferKind::Out);
    ASSERT_TRUE(AddTransferLine(gCompanyConn, s, entry(QStringLiteral("890000"))).ok);
    EXPECT_EQ(stock("B0"), -1);
}

TEST_F(TransferFixture, FiguresNoShopMeansAreRefusedNamingTheirBoxAndWriteNothing) {
    using F = TransferOutcome::Focus;
    // Holds a change that spoils one figure of a valid entry, with the message and the input box
    // the refusal must point to.
    struct Case {
        std::function<void(TransferEntry&)> spoil;
        const char* message;
        F focus;
    };
    const QList<Case> cases{
        {[](TransferEntry& e) { e.qty = 0; }, "Qty must be more than 0 !!", F::Qty},
        {[](TransferEntry& e) { e.qty = -1; }, "Qty must be more than 0 !!", F::Qty},
        {[](TransferEntry& e) { e.qty = std::nan(""); }, "Qty is not a number !!", F::Qty},
        {[](TransferEntry& e) { e.qty = 1e10; }, "Qty is too large (above 1,00,00,00,000) !!",
         F::Qty},
        {[](TransferEntry& e) { e.rate = INFINITY; }, "Rate is not a number !!", F::Rate},
        {[](TransferEntry& e) { e.total = std::nan(""); }, "Amount is not a number !!", F::Amount},
        {[](TransferEntry& e) { e.mrp = 2e9; }, "MRP is too large (above 1,00,00,00,000) !!",
         F::Mrp}};
    // The limits must hold in both directions. The largest figure allowed, written with Indian
    // digit grouping, is 1,000,000,000, so 1e10 and 2e9 are both beyond it. NaN needs its own
    // check, as any comparison with it using less or greater is false.
    for (const TransferKind kind : {TransferKind::Out, TransferKind::In})
        for (const Case& c : cases) {
            SCOPED_TRACE(c.message);
            TransferSession s;
            s.kind = kind;
            s.number = NextTransferNumber(gCompanyConn, kind);
            TransferEntry e = entry(QStringLiteral("890001"));
            c.spoil(e);
            const TransferOutcome o = AddTransferLine(gCompanyConn, s, e);
            EXPECT_FALSE(o.ok);
            EXPECT_EQ(o.message, QLatin1String(c.message));
            EXPECT_EQ(o.focus, c.focus);
            // A refused first line must not start the transfer, or the session would hold a number
            // without lines.
            EXPECT_FALSE(s.started);
        }
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 0);
    EXPECT_EQ(stock("B1"), 10);
}

TEST_F(TransferFixture, WeighingScaleBarcodeReadsCodeAndWeight) {
    // The scale barcode carries the item code and not this lot number, so the batch has to be
    // found through the item.
    batch(QStringLiteral("10025"), QStringLiteral("S1"), QStringLiteral("SUG1"), 130, 50, 100, 50);
    TransferEntry base;
    base.store = QStringLiteral("BR1");
    base.date = QDate(2026, 4, 5);
    // The label splits into the prefix 2, five digits of item code, 10025, and five digits of
    // weight, 01250. The two fives passed are those lengths.
    const auto e =
        ScaleEntry(gCompanyConn, base, QStringLiteral("21002501250"), QStringLiteral("2"), 5, 5);
    ASSERT_TRUE(e);
    // For an item packed in KGS the weight is read in thousandths: 1250 becomes 1.25, and 1.25 x
    // 120 = 150.
    EXPECT_DOUBLE_EQ(e->qty, 1.25);
    EXPECT_EQ(e->rate, 120);
    EXPECT_DOUBLE_EQ(e->total, 150);
    EXPECT_EQ(e->barcode, QStringLiteral("SUG1"));
    TransferSession s;
    s.number = NextTransferNumber(gCompanyConn, TransferKind::Out);
    ASSERT_TRUE(AddTransferLine(gCompanyConn, s, *e).ok);
    EXPECT_DOUBLE_EQ(num("SELECT Total FROM Sld"), 150);
    // The fractional quantity reaches the stock unrounded: 50 - 1.25 = 48.75.
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Batch WHERE Bhno = 'S1'"), 48.75);

    // For an item sold by the piece the same digits are a plain count, so 1250 is not divided.
    exec("UPDATE Product SET Packing = 'PCS' WHERE ICode = '10025'");
    const auto pcs =
        ScaleEntry(gCompanyConn, base, QStringLiteral("21002501250"), QStringLiteral("2"), 5, 5);
    ASSERT_TRUE(pcs);
    EXPECT_EQ(pcs->qty, 1250);
    // This label begins with 3 and not with the prefix 2, so no entry is made.
    EXPECT_FALSE(
        ScaleEntry(gCompanyConn, base, QStringLiteral("31002501250"), QStringLiteral("2"), 5, 5));
}

TEST_F(TransferFixture, StockInCreatesTheBatchOfANewBarcodeAndRefusesAnotherItems) {
    TransferSession s;
    s.kind = TransferKind::In;
    s.number = NextTransferNumber(gCompanyConn, TransferKind::In);
    TransferEntry other = entry(QStringLiteral("890001"));
    // The barcode belongs to item I1. Booking it for I2 would put one barcode on two items, so the
    // refusal names the item and batch that already have it.
    other.icode = QStringLiteral("I2");
    other.iname = QStringLiteral("TROUSER");
    const TransferOutcome refused = AddTransferLine(gCompanyConn, s, other);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message,
              kOtherProductBarcode + QStringLiteral("\rITEM CODE:I1\rITEM NAME:SHIRT\rBATCH:B1"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 0);

    // Filled by hand because barcode 7700 has no batch yet from which entry() could take the
    // values.
    TransferEntry e;
    e.store = QStringLiteral("BR1");
    e.date = QDate(2026, 4, 5);
    e.barcode = QStringLiteral("7700");
    e.icode = QStringLiteral("I1");
    e.iname = QStringLiteral("SHIRT");
    e.bhno = QStringLiteral("N1");
    e.qty = 3;
    e.rate = 40;
    e.total = 120;
    ASSERT_TRUE(AddTransferLine(gCompanyConn, s, e).ok);
    // The batch made by the line carries the transfer's kind and number. Its opening quantity is 0
    // and the 3 pieces count through the line alone; if they were also entered as opening stock,
    // they would count twice.
    const QList<QVariantList> b = gCompanyConn.rows(
        QStringLiteral("SELECT SR, OpQty, LotNo, BILLNO, CurQty FROM Batch WHERE Bhno = 'N1'"));
    ASSERT_EQ(b.size(), 1);
    EXPECT_EQ(b[0][0].toString(), QStringLiteral("X"));
    EXPECT_EQ(b[0][1].toDouble(), 0);
    EXPECT_EQ(b[0][2].toString(), QStringLiteral("7700"));
    EXPECT_EQ(b[0][3].toString(), QStringLiteral("X0000001"));
    EXPECT_EQ(b[0][4].toDouble(), 3);

    // The barcode now has a batch, so the entry is filled from it and adds 1 to the same line: 3 +
    // 1 = 4.
    TransferEntry again = entry(QStringLiteral("7700"));
    ASSERT_TRUE(AddTransferLine(gCompanyConn, s, again).ok);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch WHERE LotNo = '7700'"), 1);
    EXPECT_EQ(num("SELECT Qnty FROM Sld"), 4);
    EXPECT_EQ(num("SELECT STKIN FROM Sld"), 4);
    EXPECT_EQ(num("SELECT STKOUT FROM Sld"), 0);
    EXPECT_EQ(num("SELECT CurQty FROM Batch WHERE Bhno = 'N1'"), 4);
    const qint64 id = value("SELECT id FROM Sld").toLongLong();
    // Lowering a stock-in line must reduce STKIN and leave STKOUT at 0, the reverse of a
    // stock-out.
    ASSERT_TRUE(ChangeTransferQty(gCompanyConn, s, id, -1));
    EXPECT_EQ(num("SELECT STKIN FROM Sld"), 3);
    EXPECT_EQ(num("SELECT STKOUT FROM Sld"), 0);

    // A barcode of the same item typed with another batch number books to its own batch.
    TransferEntry wrongBatch = entry(QStringLiteral("890001"));
    // Replaces the batch number that entry() filled in. The barcode decides, so no batch NOSUCH is
    // made and B1 goes from 10 to 11.
    wrongBatch.bhno = QStringLiteral("NOSUCH");
    ASSERT_TRUE(AddTransferLine(gCompanyConn, s, wrongBatch).ok);
    EXPECT_EQ(text("SELECT Bhno FROM Sld WHERE LotNo = '890001'"), QStringLiteral("B1"));
    EXPECT_EQ(stock("B1"), 11);
}

// A stock-in line of a barcode new to the file makes its batch; lines left
// unsaved (a new transfer's, or a saved transfer's working copy) take the
// batch away with them, a saved line keeps it.
TEST_F(TransferFixture, ABatchMadeByAnUnsavedStockInLineGoesWithIt) {
    // Entry for a barcode that has no batch yet, so the item, batch number and rate are given here
    // and the total follows the quantity.
    const auto newBarcode = [](double qty) {
        TransferEntry e;
        e.store = QStringLiteral("BR1");
        e.date = QDate(2026, 4, 5);
        e.barcode = QStringLiteral("7700");
        e.icode = QStringLiteral("I1");
        e.iname = QStringLiteral("SHIRT");
        e.bhno = QStringLiteral("N1");
        e.qty = qty;
        e.rate = 40;
        e.total = qty * 40;
        return e;
    };
    const auto batches = [] { return count("SELECT COUNT(*) FROM Batch WHERE LotNo = '7700'"); };
    TransferSession s;
    s.kind = TransferKind::In;
    s.computer = QStringLiteral("TILL-1");
    // The number is not in use yet, so opening it begins a new transfer.
    OpenTransfer(gCompanyConn, s, NextTransferNumber(gCompanyConn, TransferKind::In));
    ASSERT_TRUE(AddTransferLine(gCompanyConn, s, newBarcode(3)).ok);
    EXPECT_EQ(batches(), 1);
    EXPECT_EQ(num("SELECT CurQty FROM Batch WHERE LotNo = '7700'"), 3);
    // Leaving without a save takes back the line, the batch it made and the DRAFTBATCH row that
    // recorded the batch as unsaved.
    LeaveTransfer(gCompanyConn, s);
    EXPECT_EQ(batches(), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DRAFTBATCH"), 0);

    // Saved with its transfer: the batch stays, nothing journalled is left.
    ASSERT_TRUE(AddTransferLine(gCompanyConn, s, newBarcode(2)).ok);
    // Saving clears the DRAFTBATCH entry, and from then on leaving a transfer no longer removes
    // this batch.
    ASSERT_TRUE(SaveTransfer(gCompanyConn, s, QStringLiteral("BR1"), QDate(2026, 4, 5)).ok);
    EXPECT_EQ(batches(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DRAFTBATCH"), 0);

    // The saved transfer opened again: a new barcode's batch made on its
    // copy counts no stock and goes when the copy is left.
    OpenTransfer(gCompanyConn, s, s.number);
    // True because the transfer now exists in saved form, so the lines added next go to a working
    // copy.
    ASSERT_TRUE(s.stored);
    TransferEntry other = newBarcode(4);
    other.barcode = QStringLiteral("7701");
    other.bhno = QStringLiteral("N2");
    ASSERT_TRUE(AddTransferLine(gCompanyConn, s, other).ok);
    // The batch is needed for the line to refer to, but its 4 pieces are not stock until the copy
    // is saved.
    EXPECT_EQ(num("SELECT CurQty FROM Batch WHERE LotNo = '7701'"), 0);
    EXPECT_TRUE(TransferChanged(gCompanyConn, s));
    LeaveTransfer(gCompanyConn, s);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch WHERE LotNo = '7701'"), 0);
    // Only the batch made on the copy has gone. The saved one keeps its 2 pieces and the saved
    // transfer its one line.
    EXPECT_EQ(batches(), 1);
    EXPECT_EQ(num("SELECT CurQty FROM Batch WHERE LotNo = '7700'"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 1);
}

TEST_F(TransferFixture, ATypedNumberOfAnotherKindListsAndChangesNothing) {
    // A row of another kind whose number and id are both real, so the refusals below come from its
    // kind and not from a missing row.
    exec(
        "INSERT INTO Sld (Billno, Rec_Type, ICode, Bhno, Qnty) VALUES ('S0001', 'S', 'I1', "
        "'B1', 1)");
    const qint64 id = value("SELECT id FROM Sld").toLongLong();
    TransferSession s;
    OpenTransfer(gCompanyConn, s, QStringLiteral("S0001"));
    // The session does not start on a number that is not a transfer's. Listing, deleting and
    // changing then do nothing, even when given the id of an existing row.
    EXPECT_FALSE(s.started);
    EXPECT_TRUE(TransferLines(gCompanyConn, s).isEmpty());
    EXPECT_FALSE(DeleteTransferLine(gCompanyConn, s, id));
    EXPECT_FALSE(ChangeTransferQty(gCompanyConn, s, id, 1));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 1);
}

TEST_F(TransferFixture, DailyListsShowTheirKindInTheRange) {
    // Two stock-outs and one stock-in fall on 5 March and one stock-out on the day after. The
    // doubled quote stores the name O'NEIL CAP.
    exec(
        "INSERT INTO Sld (Billno, Rec_Type, Vdate, Iname, GODOWN, Qnty) VALUES "
        "('Y0000001', 'Y', '2024-03-05', 'SHIRT', 'BR1', 2), "
        "('Y0000002', 'Y', '2024-03-05', 'O''NEIL CAP', 'MAIN', 1), "
        "('X0000001', 'X', '2024-03-05', 'SHIRT', 'BR1', 3), "
        "('Y0000003', 'Y', '2024-03-06', 'SHIRT', 'BR1', 1)");
    // A workstation's draft is no transfer yet.
    exec(
        "INSERT INTO Sld (Billno, Rec_Type, Vdate, Iname, GODOWN, Qnty, ComputerName) VALUES "
        "('Y0000004', 'Y', '2024-03-05', 'SHIRT', 'BR1', 5, 'TILL-1')");
    const QDate d(2024, 3, 5);
    // Y0000001 and Y0000002. The next day's transfer is outside the range, and the draft is left
    // out because it has a ComputerName.
    EXPECT_EQ(DailyTransferList(gCompanyConn, TransferKind::Out, d, d, {}).size(), 2);
    const auto in = DailyTransferList(gCompanyConn, TransferKind::In, d, d, {});
    ASSERT_EQ(in.size(), 1);
    EXPECT_EQ(in[0].billno, QStringLiteral("X0000001"));
    EXPECT_EQ(in[0].qty, 3);
    // The filter ignores case and matches the store: over both days it keeps the two BR1 rows and
    // drops the one for MAIN.
    EXPECT_EQ(
        DailyTransferList(gCompanyConn, TransferKind::Out, d, d.addDays(1), QStringLiteral("br"))
            .size(),
        2);
    // The filter also matches item names, and a quote in it must be treated as text; otherwise it
    // would break the SQL.
    EXPECT_EQ(DailyTransferList(gCompanyConn, TransferKind::Out, d, d, QStringLiteral("O'")).size(),
              1);
    EXPECT_TRUE(DailyTransferList(gCompanyConn, TransferKind::Out, d.addDays(5), d.addDays(9), {})
                    .isEmpty());
}

// Workstations starting a transfer from the same proposed number at once.
TEST_F(TransferFixture, WorkstationsStartingTogetherGetTheirOwnNumbers) {
    const bool pg = TestEngine() == Engine::PostgreSQL;
    const int workers = pg ? 8 : 4, lines = 20;
    // One batch of 100 for each line, so a worker's lines have different barcodes and are not
    // merged into one.
    for (int i = 0; i < lines; ++i)
        batch(QStringLiteral("I2"), QStringLiteral("C%1").arg(i), QStringLiteral("77%1").arg(i), 99,
              100, 60, 100);
    // Read once and given to all workers, so they compete for the same first number. Those who
    // find it taken must be moved to another one.
    const QString proposal = NextTransferNumber(gCompanyConn, TransferKind::Out);
    const ServerSettings st = inst.settings();
    const QString name = inst.dbName(QStringLiteral("Co"));
    std::atomic<int> failures{0};
    std::mutex mu;
    QStringList errors;
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w) {
        // The worker number is copied, as the loop goes on while the threads run. Each thread has
        // its own connection, which Qt requires.
        threads.emplace_back([&, w] {
            const QString cn = QStringLiteral("transfer_worker_%1").arg(w);
            try {
                Db c = OpenDatabase(st, name, cn);
                TransferSession s;
                s.number = proposal;
                for (int i = 0; i < lines; ++i) {
                    TransferEntry e;
                    e.store = QStringLiteral("BR1");
                    e.date = QDate(2026, 4, 5);
                    const auto b = TransferBatchByLot(c, QStringLiteral("77%1").arg(i));
                    // A missing batch or a refused line is turned into an exception, so that it is
                    // counted as a failure with its text and not silently skipped.
                    if (!b) throw AppError(QStringLiteral("no batch"));
                    FillEntryFromBatch(e, *b);
                    if (!AddTransferLine(c, s, e).ok) throw AppError(QStringLiteral("refused"));
                }
                c.close();
            } catch (const std::exception& ex) {
                ++failures;
                std::lock_guard<std::mutex> l(mu);
                errors << QString::fromUtf8(ex.what());
            }
            // Comes after the block that owns the Db object, because a Qt connection should not be
            // removed while something still uses it.
            QSqlDatabase::removeDatabase(cn);
        });
    }
    for (auto& t : threads) t.join();
    // Checked first, since a failed worker would make the counts below meaningless. The error list
    // can be read without the lock once all threads are joined.
    ASSERT_EQ(failures.load(), 0) << errors.join('\n').toStdString();
    EXPECT_EQ(count("SELECT COUNT(DISTINCT Billno) FROM Sld WHERE Rec_Type = 'Y'"), workers);
    // There is one number per worker and each number has exactly 20 lines, so no worker changed
    // its number midway or wrote into another's transfer.
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT Billno FROM Sld GROUP BY Billno HAVING "
                    "COUNT(*) = ?) x",
                    {lines}),
              workers);
    // A quantity above 1 would mean that two workers had shared a line.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Qnty <> 1"), 0);
    // Each worker takes one piece from each batch, so all 20 must end at 100 less the number of
    // workers, for example 92 with 8. A higher figure would be a lost update.
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM Batch WHERE ICode = 'I2' AND CurQty = ?", {100 - workers}),
        lines);
}

}  // namespace

// A batch removed after its line was added refuses the save naming it;
// nothing is written.
TEST_F(TransferFixture, ABatchGoneSinceItsLineRefusesTheSave) {
    TransferSession s;
    s.number = NextTransferNumber(gCompanyConn, TransferKind::Out);
    ASSERT_TRUE(AddTransferLine(gCompanyConn, s, entry(QStringLiteral("890001"))).ok);
    // Removes the batch behind the session's back, while its unsaved line still refers to it.
    exec("DELETE FROM Batch WHERE ICode = 'I1' AND Bhno = 'B1'");
    const QStringList tables{"Sld", "Batch", "Product", "DOCSTAMP", "DOCTOKEN", "DRAFTBATCH"};
    // Taken after the deletion, so the comparison at the end shows only what the save itself would
    // have written.
    const QStringList before = TableRows(gCompanyConn, tables);
    const TransferOutcome o =
        SaveTransfer(gCompanyConn, s, QStringLiteral("BR1"), QDate(2026, 4, 5));
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.message, "Batch B1 of item I1 does not exist.");
    // The refusal must leave the draft line as well as the number and stamp tables exactly as they
    // were; a partly written save would show up here.
    EXPECT_EQ(TableRows(gCompanyConn, tables), before);
}
