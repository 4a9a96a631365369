/*
 * Exercises AddItemBarcode, ItemBarcodes and DeleteItemBarcode against two saved items, checking
 * that a barcode held by one item cannot be given to another. An empty result means the call was
 * accepted, which covers repeats and blanks that store nothing; a refusal carries a message and a
 * field. The steps share one database, so each count depends on the rows left by the steps before
 * it.
 */
#include "masters/product_barcodes.h"

#include "product_fixture.h"

TEST_F(ProductFixture, ExtraBarcodesBelongToOneItem) {
    for (const char* code : {"AAA001", "BBB001"}) {
        ProductEntry e = entry(code, code);
        e.barcode = QString::fromUtf8(code) + QStringLiteral("-MAIN");
        ASSERT_FALSE(save(e));
    }
    // Written straight to Product, so ONLYMAIN has no PRODUCT_BR row; the last case below is
    // refused on LotNo alone.
    gCompanyConn.exec(
        QStringLiteral("UPDATE Product SET LotNo = 'ONLYMAIN' WHERE ICode = 'BBB001'"));
    const QString a = QStringLiteral("AAA001");

    EXPECT_FALSE(AddItemBarcode(gCompanyConn, a, QStringLiteral("111")));
    EXPECT_FALSE(AddItemBarcode(gCompanyConn, a, QStringLiteral(" 222 ")));
    EXPECT_FALSE(AddItemBarcode(gCompanyConn, a, QStringLiteral("111")));  // already the item's
    EXPECT_FALSE(AddItemBarcode(gCompanyConn, a, QStringLiteral("   ")));  // blank: not stored
    EXPECT_EQ(ItemBarcodes(gCompanyConn, a), (QStringList{"AAA001-MAIN", "111", "222"}));

    struct Case {
        const char* code;
        const char* barcode;
        const char* message;
        BarcodeField field;
    };
    for (const Case& c :
         {Case{"ZZZ001", "333", "Product Code not Exist  !!", BarcodeField::Name},
          Case{"AAA001", "bbb001-main",
               "your current barcode already assigned in Product, Code:BBB001\nName:BBB001",
               BarcodeField::Barcode},
          Case{"AAA001", "ONLYMAIN",
               "your current barcode already assigned in Product, Code:BBB001\nName:BBB001",
               BarcodeField::Barcode}}) {
        SCOPED_TRACE(c.barcode);
        const auto r =
            AddItemBarcode(gCompanyConn, QString::fromUtf8(c.code), QString::fromUtf8(c.barcode));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->message, QString::fromUtf8(c.message));
        EXPECT_EQ(r->field, int(c.field));
    }
    // The two -MAIN barcodes from the saves plus 111 and 222; the repeat, the blank and the three
    // refusals added no row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM PRODUCT_BR"), 4);

    DeleteItemBarcode(gCompanyConn, a, QStringLiteral("111"));
    DeleteItemBarcode(gCompanyConn, a, QStringLiteral("BBB001-MAIN"));  // not the item's: stays
    EXPECT_EQ(ItemBarcodes(gCompanyConn, a), (QStringList{"AAA001-MAIN", "222"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM PRODUCT_BR"), 3);
}
