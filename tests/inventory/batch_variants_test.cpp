/*
 * Checks how batches are numbered and stored when they come from opening stock, a purchase order,
 * a proforma or a conversion. Each source has its own struct, which a matching function turns into
 * a common BatchRequest. PlannedBatchNumber then tells the number without a write, while
 * WriteBatchNew_StorePro stores the batch inside a unit of work. The tests cover the number
 * schemes, the choice of lot number and brand barcode, and what an existing batch keeps when it is
 * written again.
 */
#include "masters/batch_variants.h"

#include "inventory_fixture.h"
#include "posting/stock_recompute.h"

namespace {

using BatchVariants = InventoryFixture;

// Field values are chosen to be recognisable in a built number: M, RED and X1 can each be picked
// out of ABC001250MREDX1. The bargen argument is the numbering scheme, and bhno stays unset so
// that a test can supply it.
OpeningStockBatch opening(const QString& bargen, const char* code = "ABC001") {
    OpeningStockBatch b;
    b.bargen = bargen;
    b.icode = QString::fromUtf8(code);
    b.iname = b.icode;
    b.mrp = 250;
    b.size = QStringLiteral("M");
    b.colour = QStringLiteral("RED");
    b.style = QStringLiteral("X1");
    b.exp = QStringLiteral("12/2026");
    b.pcode = QStringLiteral("S001");
    b.tax = QStringLiteral("GST5");
    b.today = QDate(2026, 4, 5);
    return b;
}

// Same goods as opening(), so differences in the resulting number come from the source. It carries
// an order number and an account, S001, where the opening entry has a supplier code and tax.
PurchaseOrderBatch order(const QString& bargen, const char* code = "ABC001") {
    PurchaseOrderBatch b;
    b.bargen = bargen;
    b.icode = QString::fromUtf8(code);
    b.mrp = 250;
    b.size = QStringLiteral("M");
    b.colour = QStringLiteral("RED");
    b.style = QStringLiteral("X1");
    b.exp = QStringLiteral("12/2026");
    b.orderNo = QStringLiteral("P00007");
    b.acno = QStringLiteral("S001");
    return b;
}

// The write needs a UnitOfWork, which RunAction supplies; the batch result is passed back out
// through it.
BatchResult write(const BatchRequest& r) {
    return RunAction(gCompanyConn,
                     [&](UnitOfWork& uow) { return WriteBatchNew_StorePro(gCompanyConn, uow, r); });
}

TEST_F(BatchVariants, BatchNumberBySchemeAndScreen) {
    struct Case {
        const char* scheme;
        const char* onOrder;
        const char* onOpening;
    };
    // Scheme names are matched trimmed and without regard to case. SRNO yields the order number
    // P00007 and PCODE yields S001 on an order, but both add nothing on opening stock, even though
    // opening() fills pcode. ICODE+MRP alone writes the price with two decimals, the longer
    // schemes as a whole number. An unlisted scheme such as XYZ leaves the typed number.
    const Case cases[] = {
        {"ICODE+MRP+SSIZE+COLOUR+STYLE", "ABC001250MREDX1", "ABC001250MREDX1"},
        {" icode+mrp ", "ABC001250.00", "ABC001250.00"},
        {"ICODE+MRP+SRNO+SSIZE+COLOUR", "ABC001250P00007MRED", "ABC001250MRED"},
        {"ICODE+MRP+SRNO+SSIZE+COLOUR+EXP", "ABC001250P00007MRED12/2026", "ABC001250MRED12/2026"},
        {"ICODE+MRP+PCODE+SSIZE+COLOUR", "ABC001250S001MRED", "ABC001250MRED"},
        {"XYZ", "B7", "B7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scheme);
        PurchaseOrderBatch o = order(QString::fromUtf8(c.scheme));
        // A number is typed in every case, so the rows with a known scheme also prove that the
        // built number replaces it.
        o.bhno = QStringLiteral("B7");
        OpeningStockBatch s = opening(QString::fromUtf8(c.scheme));
        s.bhno = QStringLiteral("B7");
        EXPECT_EQ(PlannedBatchNumber(gCompanyConn, PurchaseOrderBatchRequest(o)), c.onOrder);
        EXPECT_EQ(PlannedBatchNumber(gCompanyConn, OpeningStockBatchRequest(s)), c.onOpening);
    }
    // In another mode a filled box stands; an empty one is built.
    OpeningStockBatch s = opening(QStringLiteral("ICODE+MRP"));
    s.mode = QStringLiteral("EDIT");
    s.bhno = QStringLiteral("OLD1");
    EXPECT_EQ(PlannedBatchNumber(gCompanyConn, OpeningStockBatchRequest(s)), "OLD1");
    s.bhno.clear();
    EXPECT_EQ(PlannedBatchNumber(gCompanyConn, OpeningStockBatchRequest(s)), "ABC001250.00");
    // The "#0" schemes round 249.6 up to the number of 250.
    s = opening(QStringLiteral("ICODE+MRP+SSIZE+COLOUR+STYLE"));
    s.mrp = 249.6;
    EXPECT_EQ(PlannedBatchNumber(gCompanyConn, OpeningStockBatchRequest(s)), "ABC001250MREDX1");

    ProformaBatch p;
    p.icode = QStringLiteral("ABC001");
    p.mrp = 250;
    p.bhno = QStringLiteral("B7");
    // A proforma keeps the typed number, and the request repeats it as the style.
    const BatchRequest pr = ProformaBatchRequest(gCompanyConn, p);
    EXPECT_EQ(PlannedBatchNumber(gCompanyConn, pr), "B7");
    EXPECT_EQ(pr.style, "B7");

    ConversionBatch k;
    // The blanks around the code must not reach the number: PK01 and 30 give PK0130.00.
    k.icode = QStringLiteral(" PK01 ");
    k.mrp = 30;
    k.bhno = kConversionBatchPlaceholder;
    const BatchRequest kr = ConversionBatchRequest(gCompanyConn, k);
    EXPECT_EQ(PlannedBatchNumber(gCompanyConn, kr), "PK0130.00");
    EXPECT_EQ(kr.tax, "P0%");
    EXPECT_EQ(kr.batchType, "K");
    EXPECT_EQ(kr.acno, "STK");
    EXPECT_EQ(kr.style, "PK0130.00");
    // The placeholder counts as an empty box even in EDIT mode, so the number is built again; only
    // a real one such as KEEP stands.
    k.mode = QStringLiteral("EDIT");
    EXPECT_EQ(PlannedBatchNumber(gCompanyConn, ConversionBatchRequest(gCompanyConn, k)),
              "PK0130.00");
    k.bhno = QStringLiteral("KEEP");
    EXPECT_EQ(PlannedBatchNumber(gCompanyConn, ConversionBatchRequest(gCompanyConn, k)), "KEEP");
}

TEST_F(BatchVariants, WeighedItemTakesTheStarOnEveryScreen) {
    // Each source is given something that would otherwise decide the number: a scheme, a typed B7
    // or the placeholder. The star has to win over all of them.
    OpeningStockBatch s = opening(QStringLiteral("ICODE+MRP"), "SUG001");
    PurchaseOrderBatch o = order(QStringLiteral("LOTNO"), "SUG001");
    ProformaBatch p;
    p.icode = QStringLiteral("SUG001");
    p.bhno = QStringLiteral("B7");
    ConversionBatch k;
    k.icode = QStringLiteral("SUG001");
    k.bhno = kConversionBatchPlaceholder;
    EXPECT_EQ(PlannedBatchNumber(gCompanyConn, OpeningStockBatchRequest(s)), "*");
    EXPECT_EQ(PlannedBatchNumber(gCompanyConn, PurchaseOrderBatchRequest(o)), "*");
    EXPECT_EQ(PlannedBatchNumber(gCompanyConn, ProformaBatchRequest(gCompanyConn, p)), "*");
    EXPECT_EQ(PlannedBatchNumber(gCompanyConn, ConversionBatchRequest(gCompanyConn, k)), "*");
}

TEST_F(BatchVariants, LotSchemeOnAnEmptyTableNamesTheBatchAfterItsLot) {
    // The first row of an empty table gets id 1, and the lot is 9 followed by the id in seven
    // digits, hence 90000001. The scheme uses that same text as the batch number.
    const BatchResult b = write(OpeningStockBatchRequest(opening(QStringLiteral("LOTNO"))));
    EXPECT_EQ(b.bhno, "90000001");
    EXPECT_EQ(b.lotNo, "90000001");
    EXPECT_EQ(text("SELECT Bhno || '/' || LotNo FROM Batch"), "90000001/90000001");
}

TEST_F(BatchVariants, LotOfANewOpeningBatchAndItsBrandBarcode) {
    // Only barcodes held in this table for the item are taken as its lot. NOTHELD is left out on
    // purpose, so its case falls back to the number made from the id.
    exec("INSERT INTO PRODUCT_BR (ICODE, LOTNO) VALUES ('ONE001', 'TYPED'), ('ONE001', '9876')");
    struct Case {
        const char* code;
        const char* barcode;
        const char* lot;  // "" for the identity rule
        bool brand;
    };
    const Case cases[] = {{"ONE001", "TYPED", "TYPED", true},
                          // Held in PRODUCT_BR although it starts with 9.
                          {"ONE001", "9876", "9876", true},
                          {"SOAP01", "", "AB", true},
                          {"ONE001", "NOTHELD", "", false}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.barcode);
        OpeningStockBatch s = opening(QStringLiteral("XYZ"), c.code);
        // L1, L2 and so on keep the cases apart, so that each write creates a new batch instead of
        // finding the one before.
        s.bhno = QStringLiteral("L%1").arg(++n);
        s.barcode = QString::fromUtf8(c.barcode);
        s.opQty = 4;
        const BatchResult b = write(OpeningStockBatchRequest(s));
        // The id is known only after the write, so the expected lot is built here: id 4 gives
        // 90000004.
        const QString lot = *c.lot ? QString::fromUtf8(c.lot)
                                   : QStringLiteral("9%1").arg(b.id, 7, 10, QLatin1Char('0'));
        EXPECT_EQ(b.lotNo, lot);
        EXPECT_EQ(text("SELECT LotNo FROM Batch WHERE id = ?", {b.id}), lot);
        // Comparing with QString() accepts an empty text as well as NULL; the order's check
        // further down asks for NULL itself.
        EXPECT_EQ(text("SELECT BRANDBARCODE FROM Batch WHERE id = ?", {b.id}),
                  c.brand ? lot : QString());
        EXPECT_EQ(num("SELECT OpQty FROM Batch WHERE id = ?", {b.id}), 4);
    }
    // The order takes the typed barcode the same way, without the brand barcode.
    PurchaseOrderBatch o = order(QStringLiteral("XYZ"), "ONE001");
    o.bhno = QStringLiteral("O1");
    o.barcode = QStringLiteral("TYPED");
    const BatchResult b = write(PurchaseOrderBatchRequest(o));
    EXPECT_EQ(b.lotNo, "TYPED");
    EXPECT_TRUE(value("SELECT BRANDBARCODE FROM Batch WHERE id = ?", {b.id}).isNull());
}

TEST_F(BatchVariants, ExistingOpeningBatchKeepsItsStoredBarcode) {
    // Inserted directly, so the rows exist before the write and hold lots that a new batch would
    // not get. The leading zeros of 00123 show that the lot is handled as text, not as a number.
    exec(
        "INSERT INTO Batch (ICode, Bhno, LotNo) VALUES ('ABC001', 'Z1', '00123'), "
        "('ABC001', 'Z2', 'AB12'), ('ABC001', 'Z3', NULL)");
    // Read before the write because the missing lot of Z3 is filled from the id of its own row.
    const qint64 third = value("SELECT id FROM Batch WHERE Bhno = 'Z3'").toLongLong();
    struct Case {
        const char* bhno;
        QString lot;
    };
    for (const Case& c : {Case{"Z1", QStringLiteral("00123")}, Case{"Z2", QStringLiteral("AB12")},
                          Case{"Z3", QStringLiteral("9%1").arg(third, 7, 10, QLatin1Char('0'))}}) {
        SCOPED_TRACE(c.bhno);
        OpeningStockBatch s = opening(QStringLiteral("XYZ"));
        s.bhno = QString::fromUtf8(c.bhno);
        const BatchResult b = write(OpeningStockBatchRequest(s));
        EXPECT_FALSE(b.created);
        EXPECT_EQ(b.lotNo, c.lot);
        // Read back from the table as well: Z1 and Z2 are unchanged, while the NULL of Z3 has been
        // replaced by the lot that was returned.
        EXPECT_EQ(text("SELECT LotNo FROM Batch WHERE Bhno = ?", {s.bhno}), c.lot);
    }
}

TEST_F(BatchVariants, ProformaOnAnOpeningBatchKeepsItsOpeningQuantity) {
    OpeningStockBatch s = opening(QStringLiteral("XYZ"));
    s.bhno = QStringLiteral("B7");
    // The proforma below carries no opening quantity, so writing it to the same batch must not
    // reset this 12.
    s.opQty = 12;
    write(OpeningStockBatchRequest(s));
    ProformaBatch p;
    p.icode = QStringLiteral("ABC001");
    p.iname = QStringLiteral("SHIRT");
    p.mrp = 250;
    p.bhno = QStringLiteral("B7");
    p.tax = QStringLiteral("GST5");
    p.billNo = QStringLiteral("K00001");
    // Batch, line and recompute run in one action, as a posting would.
    RunAction(gCompanyConn, [&](UnitOfWork& uow) {
        WriteBatchNew_StorePro(gCompanyConn, uow, ProformaBatchRequest(gCompanyConn, p));
        gCompanyConn.exec(
            QStringLiteral("INSERT INTO Sld (Billno, Rec_Type, ICode, Bhno, Qnty, "
                           "Free) VALUES ('K00001', 'K', 'ABC001', 'B7', 5, 0)"));
        // Has to come after the line is inserted, since the stock is worked out from the stored
        // lines: 12 opening + 5 on the K line = 17.
        UpdateBatchStock(gCompanyConn, QStringLiteral("ABC001"), QStringLiteral("B7"));
    });
    EXPECT_EQ(num("SELECT OpQty FROM Batch WHERE Bhno = 'B7'"), 12);
    EXPECT_EQ(num("SELECT CurQty FROM Batch WHERE Bhno = 'B7'"), 17);
}

}  // namespace
