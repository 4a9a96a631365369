/*
 * Checks how an item's opening stock becomes a batch: the batch number, the barcode it gets, when
 * no batch is written, and how weighed items differ. Most tests call the functions directly, and
 * the writing ones take a UnitOfWork opened by the caller, who also commits it.
 */
#include "masters/product_opening_batch.h"

#include "common/numbering.h"
#include "product_fixture.h"

TEST_F(ProductFixture, OpeningBatchNumberIsCodeAndMrpOrStarForWeighedItems) {
    struct Case {
        const char* code;
        double mrp;
        const char* bhno;
    };
    // The number is the trimmed code followed by the MRP with two decimals, so 45 gives
    // RIC00145.00. The last case rounds 2.675 up to 2.68, although the nearest double lies
    // slightly below 2.675.
    for (const Case& c : {Case{"RIC001", 45, "RIC00145.00"}, Case{"RIC001", 45.5, "RIC00145.50"},
                          Case{" RIC001 ", 2.675, "RIC0012.68"}}) {
        SCOPED_TRACE(c.bhno);
        EXPECT_EQ(OpeningBatchNumber(gCompanyConn, QString::fromUtf8(c.code), c.mrp), c.bhno);
    }
    gCompanyConn.exec(QStringLiteral(
        "INSERT INTO Product (ICode, IName, Weighingscale) VALUES ('SUG001', 'SUGAR', 1)"));
    EXPECT_EQ(OpeningBatchNumber(gCompanyConn, QStringLiteral("SUG001"), 40), "*");
}

TEST_F(ProductFixture, OpeningBatchLotNoRules) {
    gCompanyConn.exec(
        QStringLiteral("INSERT INTO Product (ICode, IName, LotNo) VALUES ('TWO001', 'A', 'AB'), "
                       "('ONE001', 'B', 'A')"));
    gCompanyConn.exec(
        QStringLiteral("INSERT INTO PRODUCT_BR (ICODE, LOTNO) VALUES ('ONE001', 'TYPED')"));
    UnitOfWork uow(gCompanyConn);
    struct Case {
        const char* typed;
        const char* code;
        qint64 id;
        const char* lot;
    };
    // The typed barcode wins if PRODUCT_BR holds it for this item. Otherwise the item's main
    // barcode is used: AB is accepted, the single letter A is not. Failing that, it is 9 and the
    // id padded to seven digits, so 42 gives 90000042; an eight-digit id does not fit and gives
    // 90000001.
    for (const Case& c :
         {Case{"TYPED", "ONE001", 5, "TYPED"}, Case{"", "TWO001", 5, "AB"},
          Case{"NOTHELD", "TWO001", 5, "AB"}, Case{"", "ONE001", 42, "90000042"},
          Case{"", "ONE001", 123, "90000123"}, Case{"", "ONE001", 12345678, "90000001"}}) {
        SCOPED_TRACE(c.lot);
        EXPECT_EQ(OpeningBatchLotNo(gCompanyConn, uow, QString::fromUtf8(c.typed),
                                    QString::fromUtf8(c.code), c.id),
                  c.lot);
    }
}

TEST_F(ProductFixture, NoOpeningBatchWithoutQuantityOrWhenTheMrpHasStock) {
    ProductEntry e = entry("RIC001", "RICE");
    ASSERT_FALSE(save(e));
    OpeningStock s;
    s.code = QStringLiteral("RIC001");
    s.name = QStringLiteral("RICE");
    s.mrp = 45;
    s.saleRate = 40;
    s.purRate = 35;
    s.today = today;
    {
        UnitOfWork uow(gCompanyConn);
        // The quantity is zero here, so the number is worked out and returned but the id stays 0,
        // which means no batch was written.
        const OpeningBatchResult r = WriteBatchNew_StorePro(gCompanyConn, uow, s);
        uow.commit();
        EXPECT_EQ(r.bhno, "RIC00145.00");
        EXPECT_EQ(r.id, 0);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch"), 0);

    // A purchase batch at that MRP under another number: nothing is written.
    gCompanyConn.exec(
        QStringLiteral("INSERT INTO Batch (ICode, Bhno, Mrp, OpQty, CurQty) "
                       "VALUES ('RIC001', 'PUR1', 45, 2, 2)"));
    EXPECT_EQ(ExistingStockNotice(gCompanyConn, QStringLiteral("RIC001"), 45, QStringLiteral("45")),
              "ALLREDY STOCK EXIST IN MRP : 45\nCURRENT QTY : 2");
    EXPECT_FALSE(
        ExistingStockNotice(gCompanyConn, QStringLiteral("RIC001"), 46, QStringLiteral("46")));
    // With a quantity set, the stock already held at MRP 45 is the one thing left to stop the
    // batch, although that batch has another number.
    s.opQty = 9;
    UnitOfWork uow(gCompanyConn);
    EXPECT_EQ(WriteBatchNew_StorePro(gCompanyConn, uow, s).id, 0);
    uow.commit();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch"), 1);
}

TEST_F(ProductFixture, WeighedItemKeepsOneBatchAndItsBarcode) {
    ProductEntry e = entry("SUG001", "SUGAR");
    e.weighingScale = true;
    e.addStock = true;
    e.mrp = 40;
    e.opQty = 25;
    ASSERT_FALSE(save(e));
    // No barcode was typed, so the lot was made from the batch id and starts with 9.
    const QString lot = NullText(value("SELECT LotNo FROM Batch WHERE ICode = 'SUG001'"));
    ASSERT_TRUE(lot.startsWith(u'9'));

    ProductEntry again = entry("SUG001", "SUGAR");
    again.weighingScale = true;
    again.addStock = true;
    // For an ordinary item another MRP would add a second batch. A weighed item has the single
    // number *, so its batch is rewritten: MRP 42 and quantity 30 replace 40 and 25, and the lot
    // stays, so printed labels still match.
    again.mrp = 42;
    again.opQty = 30;
    ASSERT_FALSE(save(again, false));
    EXPECT_EQ(again.barcode, lot);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch WHERE ICode = 'SUG001' AND Bhno = '*'"), 1);
    EXPECT_EQ(NullText(value("SELECT LotNo FROM Batch WHERE ICode = 'SUG001'")), lot);
    EXPECT_DOUBLE_EQ(NullVal(value("SELECT Mrp FROM Batch WHERE ICode = 'SUG001'")), 42);
    EXPECT_DOUBLE_EQ(NullVal(value("SELECT CurQty FROM Product WHERE ICode = 'SUG001'")), 30);
}
