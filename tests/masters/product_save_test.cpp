/*
 * Exercises saving, loading and deleting items at the database level, without a form. `entry`
 * builds a valid item, a test changes what it is about, and the save either returns a refusal with
 * a message and a field, or returns nothing and has written the item with its barcode, batch and
 * stock. The entry is passed by reference and comes back with the code, name and barcode that were
 * stored. Database errors are thrown and not returned. Calling `save` with false stands for Edit;
 * tests about proposed codes fill ProductSaveOptions themselves.
 */
#include <QSqlQuery>

#include "masters/master_code.h"
#include "posting/stock_recompute.h"
#include "product_fixture.h"

namespace {

// One way to spoil a valid entry, with the message and the field the refusal must name. `change`
// often breaks two fields at once, so the case also shows which check comes first.
struct RefusalCase {
    const char* what;
    std::function<void(ProductEntry&)> change;
    const char* message;
    ProductField field;
};

}  // namespace

TEST_F(ProductFixture, SaveRefusesInTheFormsOrderAndWritesNothing) {
    ProductEntry held = entry("HLD001", "HELD");
    held.barcode = QStringLiteral("8901");
    ASSERT_FALSE(save(held));
    // Put in by SQL so that 7777 is a main barcode without a row in PRODUCT_BR. The last case
    // needs this to show that both places are searched.
    gCompanyConn.exec(QStringLiteral(
        "INSERT INTO Product (ICode, IName, LotNo) VALUES ('MAI001', 'MAIN ONLY', '7777')"));
    const int items = count("SELECT COUNT(*) FROM Product");
    const int barcodes = count("SELECT COUNT(*) FROM PRODUCT_BR");

    const std::vector<RefusalCase> cases = {
        {"existing code under New, before an empty name",
         [](ProductEntry& e) {
             // Small letters still hit the stored HLD001, and the message gives the stored
             // spelling. The refusal points to the name field, not to the code.
             e.code = QStringLiteral("hld001");
             e.name.clear();
         },
         "Product Code Exits !! Please Type New Product Code !!\nCode HLD001 belongs to HELD",
         ProductField::Name},
        {"zero sale rate with Add Stock, before an empty name",
         [](ProductEntry& e) {
             e.addStock = true;
             e.saleRate = 0;
             e.name.clear();
         },
         "Invalid Sale Rate !!", ProductField::SaleRate},
        {"no MRP with Add Stock",
         [](ProductEntry& e) {
             // Both rates are missing, and the MRP must be the one reported. The next case breaks
             // the purchase rate alone.
             e.addStock = true;
             e.mrp = 0;
             e.purRate = 0;
         },
         "Invalid MRP Rate !!", ProductField::Mrp},
        {"no purchase rate with Add Stock",
         [](ProductEntry& e) {
             e.addStock = true;
             e.purRate = 0;
         },
         "Invalid Pur Rate !!", ProductField::PurRate},
        {"Add Stock without an opening quantity",
         [](ProductEntry& e) {
             e.addStock = true;
             e.opQty = 0;
         },
         "Type the Opening qty, or untick Add Stock", ProductField::OpQty},
        {"blank name",
         [](ProductEntry& e) {
             // From here to the sale tax, each case also breaks the field that the following check
             // looks at: name and code, code and packing, packing and category, category and sale
             // tax, sale tax and purchase tax. Swapping two checks in the save makes one of these
             // cases fail.
             e.name = QStringLiteral("  ");
             e.code.clear();
         },
         "Invalid Item Name ", ProductField::Name},
        {"empty code",
         [](ProductEntry& e) {
             e.code.clear();
             e.packing.clear();
         },
         "Invalid Item Code", ProductField::Code},
        {"empty packing",
         [](ProductEntry& e) {
             e.packing.clear();
             e.category.clear();
         },
         "Invalid Item Packing", ProductField::Packing},
        {"empty category",
         [](ProductEntry& e) {
             e.category.clear();
             e.stax = QStringLiteral("X");
         },
         "Invalid Item Categry", ProductField::Category},
        {"unknown sale tax",
         [](ProductEntry& e) {
             e.stax = QStringLiteral("S99%");
             e.ptax.clear();
         },
         "Invalid Sale Tax", ProductField::STax},
        {"unknown purchase tax", [](ProductEntry& e) { e.ptax = QStringLiteral("P99%"); },
         "Invalid Purchase Tax", ProductField::PTax},
        {"barcode of another item's extra barcodes",
         [](ProductEntry& e) { e.barcode = QStringLiteral("8901"); },
         "your current barcode already assigned in Product, Code:HLD001\nName:HELD",
         ProductField::Barcode},
        {"barcode that is only another item's main barcode",
         [](ProductEntry& e) { e.barcode = QStringLiteral("7777"); },
         "your current barcode already assigned in Product, Code:MAI001\nName:MAIN ONLY",
         ProductField::Barcode},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        ProductEntry e = entry("NEW001", "NEW ITEM");
        // Gives the Add Stock cases an opening quantity, so they are stopped by the rate they are
        // about. The case about the quantity sets it back to 0.
        e.opQty = 5;
        c.change(e);
        const auto refusal = save(e);
        // Has to be a fatal check, as the lines below read through the refusal.
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->message, QString::fromUtf8(c.message));
        EXPECT_EQ(refusal->field, int(c.field));
        // The counts taken before the loop must still hold after every case, so a refusal that had
        // already written something shows up in the case that caused it.
        EXPECT_EQ(count("SELECT COUNT(*) FROM Product"), items);
        EXPECT_EQ(count("SELECT COUNT(*) FROM PRODUCT_BR"), barcodes);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Batch"), 0);
    }

    // The item's own barcode passes its update.
    ProductEntry again = entry("HLD001", "HELD");
    // The same barcode that was refused for NEW001 is accepted here because its owner is the item
    // being saved. The count below shows it is not registered a second time.
    again.barcode = QStringLiteral("8901");
    EXPECT_FALSE(save(again, false));
    EXPECT_EQ(count("SELECT COUNT(*) FROM PRODUCT_BR"), barcodes);
}

TEST_F(ProductFixture, NewItemWithAddStockWritesOneOpeningBatch) {
    ProductEntry e = entry("RIC001", "RICE BAG");
    e.barcode = QStringLiteral("ABC123");
    e.addStock = true;
    e.opQty = 12;
    e.minLevel = 2;
    // The second rate is left at 0 between two filled ones, to check further down that it is
    // stored as a number and not as null.
    e.rates = {10, 0, 12.5, 0, 0};
    ASSERT_FALSE(save(e));
    EXPECT_EQ(e.barcode, "ABC123");  // the batch barcode comes back into the box

    QSqlQuery b = gCompanyConn.exec(QStringLiteral(
        "SELECT Bhno, BILLNO, PCODE, SR, GODOWN, OpQty, CurQty, LotNo, Mrp, SRate, PRate, NRate, "
        "STax, PURDATE, MFG, EXP, SSize, IName FROM Batch"));
    ASSERT_TRUE(b.next());
    // The number is the code and the MRP of 499 with two decimals.
    EXPECT_EQ(b.value(0).toString(), "RIC001499.00");
    EXPECT_EQ(b.value(1).toString(), "OPN");
    EXPECT_EQ(b.value(2).toString(), "P1");
    EXPECT_EQ(b.value(3).toString(), "P");
    EXPECT_EQ(b.value(4).toString(), "MAIN");
    EXPECT_DOUBLE_EQ(NullVal(b.value(5)), 12);
    EXPECT_DOUBLE_EQ(NullVal(b.value(6)), 12);
    EXPECT_EQ(b.value(7).toString(), "ABC123");
    EXPECT_DOUBLE_EQ(NullVal(b.value(8)), 499);
    EXPECT_DOUBLE_EQ(NullVal(b.value(9)), 450);
    EXPECT_DOUBLE_EQ(NullVal(b.value(10)), 400);
    // The net rate is the purchase rate of 400 here.
    EXPECT_DOUBLE_EQ(NullVal(b.value(11)), 400);
    EXPECT_EQ(b.value(12).toString(), "S5%");
    // The purchase date is read in ISO form, while the two dates below are stored as text with the
    // day first. All three are the same day.
    EXPECT_EQ(NullText(b.value(13)), "2026-12-13");
    EXPECT_EQ(b.value(14).toString(), "13/12/2026");
    EXPECT_EQ(b.value(15).toString(), "13/12/2026");
    EXPECT_EQ(b.value(16).toString(), "NILL");
    EXPECT_EQ(b.value(17).toString(), "RICE BAG");
    EXPECT_FALSE(b.next());
    // Assigning an empty query lets go of the finished result before the next statements run.
    b = QSqlQuery();

    QSqlQuery p = gCompanyConn.exec(QStringLiteral(
        "SELECT OpQty, CurQty, IType, LotNo, MinQty, Rate1, Rate2, Rate3, BoxSize FROM Product"));
    ASSERT_TRUE(p.next());
    EXPECT_DOUBLE_EQ(NullVal(p.value(0)), 12);
    EXPECT_DOUBLE_EQ(NullVal(p.value(1)), 12);
    EXPECT_EQ(p.value(2).toString(), "0");
    EXPECT_EQ(p.value(3).toString(), "ABC123");
    EXPECT_EQ(NullVal(p.value(4)), 2);
    EXPECT_DOUBLE_EQ(NullVal(p.value(5)), 10);
    EXPECT_FALSE(p.value(6).isNull());  // an empty rate box is stored as 0
    EXPECT_DOUBLE_EQ(NullVal(p.value(7)), 12.5);
    EXPECT_EQ(NullVal(p.value(8)), 1);
    p = QSqlQuery();
    EXPECT_EQ(count("SELECT COUNT(*) FROM PRODUCT_BR WHERE ICODE = 'RIC001' AND LOTNO = 'ABC123'"),
              1);
}

// The opening batch's stock and the new item's are written with the batch:
// they count what an earlier item of the same code left behind, as a
// recompute after the save would.
TEST_F(ProductFixture, NewItemsOpeningStockCountsLinesAndBatchesLeftUnderItsCode) {
    // Lines left from an earlier item of this code: 3 sold and 2 bought under the very batch
    // number that the new opening batch will get.
    gCompanyConn.exec(QStringLiteral(
        "INSERT INTO Sld (ICode, Bhno, Rec_Type, Qnty, Free, Billno, SR) VALUES "
        "('RIC001', 'RIC001499.00', 'S', 3, 0, 'S1', 'S'), "
        "('RIC001', 'RIC001499.00', 'P', 2, 0, 'P1', 'P')"));
    gCompanyConn.exec(QStringLiteral(
        "INSERT INTO Batch (ICode, Bhno, OpQty, CurQty) VALUES ('RIC001', 'OLD', 4, 4)"));
    ProductEntry e = entry("RIC001", "RICE BAG");
    e.addStock = true;
    e.opQty = 12;
    ASSERT_FALSE(save(e));
    const auto stock = [](const char* sql) {
        return NullVal(gCompanyConn.scalar(QString::fromLatin1(sql)));
    };
    // The batch gets 12 opening, less 3 sold, plus 2 bought, which is 11. The item adds the 4 of
    // the old batch and comes to 15.
    EXPECT_DOUBLE_EQ(stock("SELECT CurQty FROM Batch WHERE Bhno = 'RIC001499.00'"), 11);
    EXPECT_DOUBLE_EQ(stock("SELECT CurQty FROM Product WHERE ICode = 'RIC001'"), 15);
    // Runs the recompute over the same batch. The figures must not move, or stock would jump at
    // the first document saved after the item.
    UpdateDocumentStock(gCompanyConn,
                        QList<QPair<QString, QString>>{
                            {QStringLiteral("RIC001"), QStringLiteral("RIC001499.00")}});
    EXPECT_DOUBLE_EQ(stock("SELECT CurQty FROM Batch WHERE Bhno = 'RIC001499.00'"), 11);
    EXPECT_DOUBLE_EQ(stock("SELECT CurQty FROM Product WHERE ICode = 'RIC001'"), 15);
}

TEST_F(ProductFixture, ItemWithoutBarcodeGetsLotFromBatchIdAndStoresNoEmptyBarcode) {
    // Two items, so that two different batch ids are seen. An id of 1 would give 90000001.
    for (const char* code : {"AAA001", "BBB001"}) {
        ProductEntry e = entry(code, "ITEM");
        e.addStock = true;
        e.opQty = 3;
        ASSERT_FALSE(save(e));
        const qint64 id =
            value("SELECT id FROM Batch WHERE ICode = ?", {QString::fromUtf8(code)}).toLongLong();
        const QString expected = QStringLiteral("9") + QString::number(id).rightJustified(7, u'0');
        EXPECT_EQ(e.barcode, expected);
        EXPECT_EQ(NullText(value("SELECT LotNo FROM Batch WHERE id = ?", {id})), expected);
    }
    // Neither an empty barcode nor the generated lot is registered as an extra barcode; a stored
    // empty one would clash at the second item without a barcode.
    EXPECT_EQ(count("SELECT COUNT(*) FROM PRODUCT_BR"), 0);
}

TEST_F(ProductFixture, EditKeepsOpeningQuantityAndRenamesLinesBatchesAndSchemes) {
    ProductEntry e = entry("RIC001", "RICE BAG");
    e.addStock = true;
    e.opQty = 10;
    ASSERT_FALSE(save(e));
    addLine("RIC001", "RIC001499.00", "S", 3, "RICE BAG");
    gCompanyConn.exec(QStringLiteral(
        "INSERT INTO Scheme (ICode, IName, Bhno) VALUES ('RIC001', 'RICE BAG', 'RIC001499.00')"));
    // The line was added behind the save's back, so the stock is brought up to date here: 10
    // opening less 3 sold leaves 7.
    UpdateBatchStock(gCompanyConn, QStringLiteral("RIC001"), QStringLiteral("RIC001499.00"));

    ProductEntry edit = entry("RIC001", "BASMATI BAG");
    // Add Stock is not ticked in this entry, so its zero must not overwrite the stored opening
    // quantity of 10.
    edit.opQty = 0;
    ASSERT_FALSE(save(edit, false));
    EXPECT_DOUBLE_EQ(NullVal(value("SELECT OpQty FROM Product WHERE ICode = 'RIC001'")), 10);
    EXPECT_DOUBLE_EQ(NullVal(value("SELECT CurQty FROM Product WHERE ICode = 'RIC001'")), 7);
    // The name is copied into lines, batches and schemes, so a rename has to reach all three
    // tables. Each holds one row of this item.
    for (const char* sql : {"SELECT COUNT(*) FROM Sld WHERE IName = 'BASMATI BAG'",
                            "SELECT COUNT(*) FROM Batch WHERE IName = 'BASMATI BAG'",
                            "SELECT COUNT(*) FROM Scheme WHERE IName = 'BASMATI BAG'"}) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(count(sql), 1);
    }

    // A second MRP adds a batch; the same MRP again adds nothing.
    ProductEntry more = entry("RIC001", "BASMATI BAG");
    more.addStock = true;
    more.mrp = 520;
    more.opQty = 5;
    ASSERT_FALSE(save(more, false));
    // The batch at MRP 520 already exists, so the 50 is ignored and the 5 stays.
    more.opQty = 50;
    ASSERT_FALSE(save(more, false));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch WHERE ICode = 'RIC001'"), 2);
    EXPECT_DOUBLE_EQ(NullVal(value("SELECT OpQty FROM Batch WHERE Bhno = 'RIC001520.00'")), 5);
    // 7 left of the first batch and 5 in the second.
    EXPECT_DOUBLE_EQ(NullVal(value("SELECT CurQty FROM Product WHERE ICode = 'RIC001'")), 12);
}

TEST_F(ProductFixture, ChangedCodeUnderEditIsSavedAsNewItem) {
    ProductEntry e = entry("RIC001", "RICE BAG");
    ASSERT_FALSE(save(e));
    ProductEntry changed = entry("RIC002", "RICE BAG NEW");
    // Saved as Edit, but no item has the code RIC002, so it becomes a second item and RIC001 keeps
    // its name.
    ASSERT_FALSE(save(changed, false));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Product"), 2);
    EXPECT_EQ(NullText(value("SELECT IName FROM Product WHERE ICode = 'RIC001'")), "RICE BAG");
}

TEST_F(ProductFixture, ProposedCodeTakenMeanwhileIsTakenAfresh) {
    const QString proposed =
        ProposeMasterCode(gCompanyConn, MasterCode::Product, QStringLiteral("RICE BAG"));
    ASSERT_EQ(proposed, "RIC001");
    ProductEntry other = entry("RIC001", "RICE OTHER");
    // Takes the proposed code between the proposal and the save, as another screen could.
    ASSERT_FALSE(save(other));

    ProductEntry e = entry("RIC001", "RICE BAG");
    ProductSaveOptions o;
    o.newMode = true;
    // Marks the code as one the form made up. That allows the save to move on to RIC002; with a
    // typed code the same clash is a refusal.
    o.codeProposed = true;
    o.today = today;
    ASSERT_FALSE(SaveProduct(gCompanyConn, e, o));
    EXPECT_EQ(e.code, "RIC002");
    EXPECT_EQ(NullText(value("SELECT IName FROM Product WHERE ICode = 'RIC002'")), "RICE BAG");
}

// The code the form showed is kept while it is free, even when a lower one
// came free meanwhile; one of another prefix is proposed again.
TEST_F(ProductFixture, ShownCodeIsKeptWhileFree) {
    struct Case {
        const char* shown;
        // RIC003 is kept although RIC001 is free. ric004 passes too, in the case it was given, as
        // the prefix is compared without case. DAL does not fit RICE BAG, RIC has no number and
        // the last is empty, so these three get RIC001.
        const char* saved;
    } cases[] = {{"RIC003", "RIC003"}, {"ric004", "ric004"}, {"DAL001", "RIC001"}, {"RIC", "RIC001"},
                 {"", "RIC001"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        ProductEntry e = entry(c.shown, "RICE BAG");
        ProductSaveOptions o;
        o.newMode = true;
        o.codeProposed = true;
        o.today = today;
        ASSERT_FALSE(SaveProduct(gCompanyConn, e, o));
        EXPECT_EQ(e.code, QString::fromLatin1(c.saved));
        // Empties the table so that every case starts with all codes free.
        gCompanyConn.exec(QStringLiteral("DELETE FROM Product"));
    }
}

// The save itself keeps names in upper case, whatever the form did with the box.
TEST_F(ProductFixture, NameIsStoredInUpperCaseHoweverItWasTyped) {
    // The blanks and small letters are there to be removed. The code RIC001 fits the prefix only
    // if the name is compared in its cleaned form, and the batch has to get that form as well.
    ProductEntry e = entry("RIC001", " rice bag ");
    e.addStock = true;
    e.opQty = 3;
    ProductSaveOptions o;
    o.newMode = true;
    o.codeProposed = true;
    o.today = today;
    ASSERT_FALSE(SaveProduct(gCompanyConn, e, o));
    EXPECT_EQ(e.code, "RIC001");
    EXPECT_EQ(e.name, "RICE BAG");
    EXPECT_EQ(NullText(value("SELECT IName FROM Product WHERE ICode = 'RIC001'")), "RICE BAG");
    EXPECT_EQ(NullText(value("SELECT IName FROM Batch WHERE ICode = 'RIC001'")), "RICE BAG");

    // This line is added without a name, so the name found in it later was written by the rename.
    addLine("RIC001", "RIC001499.00", "S", 1);
    ProductEntry edit = entry("RIC001", "basmati");
    ASSERT_FALSE(save(edit, false));
    EXPECT_EQ(NullText(value("SELECT IName FROM Product WHERE ICode = 'RIC001'")), "BASMATI");
    EXPECT_EQ(NullText(value("SELECT Iname FROM Sld WHERE ICode = 'RIC001'")), "BASMATI");
    EXPECT_EQ(ItemNameForm(QStringLiteral(" dal  ")), "DAL");
}

TEST_F(ProductFixture, FailedStepLeavesEverythingAsItWas) {
    // The first save is valid and stores the item without a barcode or batch, so the zero counts
    // at the end speak for the edit alone.
    ProductEntry e = entry("RIC001", "RICE BAG");
    ASSERT_FALSE(save(e));
    gCompanyConn.execDdl(QStringLiteral("DROP TABLE Scheme"));  // the rename's last step fails
    ProductEntry edit = entry("RIC001", "BASMATI");
    // The edit also brings a barcode and stock, so that the failing save has more than the name to
    // take back.
    edit.barcode = QStringLiteral("555");
    edit.addStock = true;
    edit.opQty = 4;
    // A missing table is not a refusal the user could answer, so it comes out as an exception and
    // not as a returned message.
    EXPECT_THROW(save(edit, false), DbError);
    EXPECT_EQ(NullText(value("SELECT IName FROM Product WHERE ICode = 'RIC001'")), "RICE BAG");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PRODUCT_BR"), 0);
}

TEST_F(ProductFixture, LoadShowsRatesAsMoneyAndReportsNullColumns) {
    // HSNCODE is null by name and EXTRA1 by being left out; both must be reported as null fields.
    // EXTRA2 has a value, so it must not be.
    gCompanyConn.exec(QStringLiteral(
        "INSERT INTO Product (ICode, IName, SRate, PRate, MRP, Weighingscale, HSNCODE, EXTRA2) "
        "VALUES ('RIC001', 'RICE', 45.5, 40, 49.75, 1, NULL, 'x')"));
    // The code is found in small letters, and the entry carries the stored spelling.
    const auto p = LoadProduct(gCompanyConn, QStringLiteral("ric001"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->entry.code, "RIC001");
    EXPECT_DOUBLE_EQ(p->entry.saleRate, 45.5);
    EXPECT_DOUBLE_EQ(p->entry.purRate, 40);
    EXPECT_DOUBLE_EQ(p->entry.mrp, 49.75);
    EXPECT_TRUE(p->entry.weighingScale);
    // The extras count from zero, so EXTRA2 is at index 1.
    EXPECT_EQ(p->entry.extras[1], "x");
    EXPECT_TRUE(p->nullFields.count(ProductField::Hsn));
    EXPECT_TRUE(p->nullFields.count(ProductField::Extra1));
    EXPECT_FALSE(p->nullFields.count(ProductField::Extra2));
    // An unknown code gives an empty result, not an error.
    EXPECT_FALSE(LoadProduct(gCompanyConn, QStringLiteral("NONE")));
}

TEST_F(ProductFixture, DeleteIsRefusedWhileLinesUseTheItem) {
    for (const char* code : {"AAA001", "BBB001", "CCC001"}) {
        ProductEntry e = entry(code, "ITEM");
        // Each item gets its own barcode and a batch, so the checks below can tell which of its
        // rows go with it and which stay.
        e.barcode = QString::fromUtf8(code) + QStringLiteral("X");
        e.addStock = true;
        e.opQty = 1;
        ASSERT_FALSE(save(e));
    }
    addLine("AAA001", "AAA001499.00", "O", 1);
    // A refused delete returns its message; an empty result means the item was deleted.
    EXPECT_EQ(DeleteProduct(gCompanyConn, QStringLiteral("AAA001")),
              "Transaction  exist in this Product !! Can't Delete");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Product WHERE ICode = 'AAA001'"), 1);

    EXPECT_FALSE(DeleteProduct(gCompanyConn, QStringLiteral("BBB001")));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Product WHERE ICode = 'BBB001'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PRODUCT_BR WHERE ICODE = 'BBB001'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch WHERE ICode = 'BBB001'"), 1);  // batches stay

    // Returns how many items went. AAA001 still has its line and is passed over without stopping
    // the others, so only CCC001 counts.
    EXPECT_EQ(DeleteProductsWithoutLines(gCompanyConn,
                                         {QStringLiteral("AAA001"), QStringLiteral("CCC001")}),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Product"), 1);
}
