/*
 * Drives the purchase screen's size grid, barcode panel and return frame, and the screen that
 * moves a bill to another series, by key presses, and then checks the rows, stock and ledger
 * behind them. The fixture stores the settings and sizes before a form is built, and tests that
 * need earlier bills write them through the fixture's helpers first. The helpers walk the entry
 * fields with Return, so the number of presses must match the order of the fields; checks of the
 * focus show where a walk went wrong. Messages are read from the captured prompts, and an answer
 * must be queued before the step that asks for it.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

#include "ui/entry_boxes_ui.h"
#include "form_keys.h"
#include "layout_check.h"
#include "masters/product_barcodes.h"
#include "purchase/frmChangePurchaseSerises.h"
#include "purchase/frmPurchase.h"
#include "purchase/purchase_return.h"
#include "purchase/purchase_series_change.h"
#include "purchase/size_grid_ui.h"
#include "purchase_fixture.h"
#include "table_rows.h"

namespace {

using namespace form_keys;

struct PurchaseFrames : PurchaseFixture {
    void SetUp() override {
        PurchaseFixture::SetUp();
        params.ChangePurRate = QStringLiteral("1");
        params.PurBillFormat = QStringLiteral("PFormat1");
        params.BARGEN = QStringLiteral("MANUAL");  // the grid's batch numbers stand
        SaveParameters(gMainConn, gInstDir, params);
        // The size grid of OIL001 is filled from these rows, so row 0 is S and row 3 is XL in the
        // tests below.
        exec(
            "INSERT INTO SSize (SRNO, SSize, CCode) VALUES (1, 'S', 'SHIRT'), (2, 'M', 'SHIRT'), "
            "(3, 'L', 'SHIRT'), (4, 'XL', 'SHIRT')");
        inst.prompts.told.clear();
    }
    // Select-all comes first so that the text replaces what the field holds. Without text the
    // field keeps its value and the focus just moves on, so this helper cannot empty a field.
    static void enter(const QString& text = QString()) {
        if (!text.isEmpty()) {
            press(Qt::Key_A, Qt::ControlModifier);
            type(text);
        }
        press(Qt::Key_Return);
    }
    static QString focusName() { return focus() ? focus()->objectName() : QString(); }
    // Leaves the focus in the barcode box of a new bill. The five bare Returns accept the fields
    // between the invoice number and the barcode.
    static void startBill(frmPurchase& f) {
        into(f.cmdnew);
        enterOnButton();
        ASSERT_EQ(focusName(), "txtAcName");
        enter(QStringLiteral("LOCAL TRADERS"));
        enter(QStringLiteral("INV-1"));
        for (int i = 0; i < 5; ++i) enter();
        ASSERT_EQ(focusName(), "txtBarcode");
    }
    // Types one complete line and adds it. The fields passed with a bare Return keep what the form
    // put there. A failed assertion ends only this helper, and the test that called it goes on.
    static void typeLine(frmPurchase& f, const QString& code, const QString& qty,
                         const QString& mrp, const QString& rate) {
        into(f.txtICode);
        enter(code);
        enter(qty);
        for (int i = 0; i < 4; ++i) enter();  // style, batch, size, colour
        ASSERT_EQ(focusName(), "txtMRP");
        enter(mrp);
        for (int i = 0; i < 8; ++i) enter();
        enter(rate);
        enter();
        enter();
        ASSERT_EQ(focusName(), "cmdAdd");
        enterOnButton();
    }
};

TEST_F(PurchaseFrames, EveryFrameFitsTheSmallScreen) {
    frmPurchase f;
    // The size grid is checked alone and hidden again before the other frames are shown together.
    f.Frame7->show();
    EXPECT_EQ(LayoutProblems(&f, kSmallScreen), QStringList());
    f.Frame7->hide();
    f.FramePurchaseReturn->show();
    f.F9->show();
    f.ListofItem1->show();
    // The longest item name is the hardest case for the check for cut text.
    f.TXTRINAME->setText(LongestItemName());
    EXPECT_EQ(LayoutProblems(&f, CutText::Checked), QStringList());
    frmChangePurchaseSerises c;
    EXPECT_EQ(c.windowTitle(), "Change Purchase ");
    EXPECT_EQ(LayoutProblems(&c, kSmallScreen), QStringList());
}

// Follows a set from the switch to the written lines. Two refusals come before the save that
// succeeds, and each must leave the tables empty, so the final counts come from the last attempt
// alone.
TEST_F(PurchaseFrames, ASizeSetTypedByKeysBecomesOneLinePerSize) {
    frmPurchase f;
    SHOW_OR_SKIP(f);
    startBill(f);
    into(f.txtICode);
    enter(QStringLiteral("OIL001"));
    ASSERT_EQ(focusName(), "txtQty");
    into(f.Check1);
    press(Qt::Key_Space);
    ASSERT_TRUE(f.Check1->isChecked());
    // Ticking the box for sizes disables the fields of the single line in Frame5.
    EXPECT_FALSE(f.Frame5->isEnabled());
    into(f.txtQty);
    // Return in the quantity box opens the grid in the place of the line list. The 6 is only the
    // line's quantity; the quantities for each size come later.
    enter(QStringLiteral("6"));
    SizeGridPanel* g = f.Frame7;
    ASSERT_TRUE(g->isVisible());
    EXPECT_FALSE(f.LV1->isVisible());
    ASSERT_EQ(focusName(), "txttempbhno");
    ASSERT_EQ(g->MSGrid->rowCount(), 4);
    EXPECT_EQ(g->MSGrid->item(3, 1)->text(), "XL");
    enter(QStringLiteral("ST9"));
    enter(QStringLiteral("RED"));
    enter();  // quantity per size: typed in the grid
    enter(QStringLiteral("500"));
    enter(QStringLiteral("300"));
    enter(QStringLiteral("450"));
    for (int i = 0; i < 4; ++i) enter();  // dates, brand, fit
    // The step is added to the MRP from size to size: 500, 550, 600 and 650.
    enter(QStringLiteral("50"));          // MRP up
    enter();
    enter();
    enter();  // round up
    enter();  // discount
    ASSERT_EQ(focusName(), "txtGST");
    enter(QStringLiteral("GST18"));
    ASSERT_EQ(focusName(), "MSGrid");
    // With this ticked, Return in the cell editor goes down the column, so the three quantities
    // below land on S, M and L.
    into(g->ChkbyRow);
    press(Qt::Key_Space);
    into(g->MSGrid);
    g->MSGrid->setCurrentCell(0, 2);
    press(Qt::Key_Return);
    ASSERT_EQ(focusName(), "Text1");
    enter(QStringLiteral("2"));
    enter(QStringLiteral("3"));
    enter(QStringLiteral("0"));
    press(Qt::Key_Escape);
    // 2 + 3 + 0 = 5; XL was left empty.
    EXPECT_EQ(g->txtTotalQty->text(), "5");
    // XL is three steps above S: 500 + 3 x 50 = 650.
    EXPECT_EQ(g->MSGrid->item(3, 3)->text(), "650");
    EXPECT_EQ(g->txtAvgRate->text(), "300.00");

    // A later size without a sale rate refuses the whole set: the size
    // before it is not written either.
    into(g->MSGrid);
    g->MSGrid->setCurrentCell(1, 5);
    press(Qt::Key_Return);
    enter(QStringLiteral("0"));
    press(Qt::Key_Escape);
    // The quantity is made to match the grid's total, so the missing sale rate is the only reason
    // left for a refusal.
    f.txtQty->setText(QStringLiteral("5"));
    into(g->Command1);
    enterOnButton();
    EXPECT_EQ(inst.prompts.told.last(), "Invalid Sale Rate !!");
    EXPECT_EQ(focusName(), "txtTempSRate");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch"), 0);
    // The sale rate is repaired and the quantity set to 6 against the grid's 5, so that the next
    // refusal can only be about the quantity.
    g->MSGrid->item(1, 5)->setText(QStringLiteral("450"));
    f.txtQty->setText(QStringLiteral("6"));

    // The line quantity must match the grid's.
    into(g->Command1);
    enterOnButton();
    EXPECT_EQ(inst.prompts.told.last(), "Qty Not Match !!");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 0);
    f.txtQty->setText(QStringLiteral("5"));
    inst.prompts.answers = {Answer::No};  // the item's sale rate stays
    into(g->Command1);
    enterOnButton();
    EXPECT_EQ(inst.prompts.told.last(), "Invalid Qty !!");  // the size of 0
    // A size with quantity 0 is reported but does not stop the others: S and M are written, which
    // makes two lines.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'P00001' AND Rec_Type = 'P'"), 2);
    // The batch number is joined from batch, size and colour, and the MRP is the second step, 500
    // + 50 = 550.
    EXPECT_DOUBLE_EQ(num("SELECT MRP FROM Sld WHERE Bhno = 'ST9-M-RED'"), 550);
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Batch WHERE Bhno = 'ST9-S-RED'"), 2);
    EXPECT_FALSE(g->isVisible());
    EXPECT_TRUE(f.LV1->isVisible());
    EXPECT_EQ(f.LV1->topLevelItemCount(), 2);
    EXPECT_EQ(focusName(), "txtIName");

    // The markup's rounding step is never 0.
    g->chkMarkup->setChecked(true);
    g->txtRUp->setText(QStringLiteral("0"));
    g->recompute();
    EXPECT_EQ(g->txtRUp->text(), "1");
}

TEST_F(PurchaseFrames, TheGridAndTheReturnFrameRefuseFiguresNoShopMeansByKeys) {
    const PurchaseHeader earlier = header(QStringLiteral("P00001"));
    PurchaseLineEntry rice = line("RIC001", 10, 40, 60, "GST5");
    rice.bhno = QStringLiteral("R1");
    add(earlier, rice);
    save(earlier);
    const QStringList tables{"Sld", "Batch", "Product"};
    // Taken after the earlier bill is saved, so it holds the rice stock; both halves of the test
    // must leave these tables exactly so.
    const QStringList before = TableRows(gCompanyConn, tables);

    frmPurchase f;
    SHOW_OR_SKIP(f);
    startBill(f);
    into(f.txtICode);
    enter(QStringLiteral("OIL001"));
    into(f.Check1);
    press(Qt::Key_Space);
    into(f.txtQty);
    // The 1000 agrees with the quantity typed in the grid later, so the discount is what the set
    // is refused for.
    enter(QStringLiteral("1000"));
    SizeGridPanel* g = f.Frame7;
    ASSERT_EQ(focusName(), "txttempbhno");
    enter(QStringLiteral("ST9"));
    enter(QStringLiteral("RED"));
    enter();
    enter(QStringLiteral("500"));
    enter(QStringLiteral("300"));
    enter(QStringLiteral("450"));
    // The same fields as in the size set test, passed without a step for the MRP.
    for (int i = 0; i < 8; ++i) enter();  // dates, brand, fit, steps, round up
    enter(QStringLiteral("150"));         // the set's discount
    ASSERT_EQ(focusName(), "txtGST");
    enter(QStringLiteral("GST18"));
    // A cell takes a number or nothing: a minus sign or a broken grouping
    // stays in the editor; a grouped number is the number.
    into(g->MSGrid);
    g->MSGrid->setCurrentCell(0, 2);
    press(Qt::Key_Return);
    for (const char* typed : {"-1", "12,34"}) {
        enter(QLatin1String(typed));
        EXPECT_EQ(inst.prompts.told.last(), "Invalid Data") << typed;
        EXPECT_EQ(focusName(), "Text1");
        // The refused text stays in the editor only; the cell is still empty.
        EXPECT_EQ(g->MSGrid->item(0, 2)->text(), "") << typed;
    }
    enter(QStringLiteral("1,000"));
    press(Qt::Key_Escape);
    // The comma is dropped when the number is taken, so the cell holds plain digits that can be
    // added up.
    EXPECT_EQ(g->MSGrid->item(0, 2)->text(), "1000");
    EXPECT_EQ(g->txtTotalQty->text(), "1000");
    into(g->Command1);
    enterOnButton();
    // A discount of 150 could be typed and left; it is refused when the set is added, and the
    // focus goes back to its box.
    EXPECT_EQ(inst.prompts.told.last(), "Disc % must be from 0 to 100 % !!");
    EXPECT_EQ(focusName(), "txtDisc1");
    EXPECT_EQ(TableRows(gCompanyConn, tables), before);
    press(Qt::Key_Escape);
    // Space clears the box again, so the return frame is tested without the size set.
    into(f.Check1);
    press(Qt::Key_Space);

    // The return frame: a discount of 150 % and a quantity no shop means.
    into(f.Check3);
    press(Qt::Key_Space);
    ASSERT_EQ(focusName(), "txtRICODE");
    enter(QStringLiteral("RIC001"));
    ASSERT_EQ(focusName(), "TXTRINAME");
    enter();
    ASSERT_EQ(focusName(), "lVBatch");
    press(Qt::Key_Return);
    enter();
    struct Case {
        const char *qty, *disc, *told, *focus;
    };
    // Each case has one bad figure and otherwise acceptable ones, so the message belongs to that
    // figure. The limit is 1,000,000,000 pieces and the second case types ten times that.
    for (const Case& c :
         {Case{"2", "150", "Disc % must be from 0 to 100 % !!", "txtRDisc"},
          Case{"10000000000", "0", "Qty is too large (above 1,00,00,00,000) !!", "TXTRQTY"}}) {
        into(f.TXTRQTY);
        enter(QLatin1String(c.qty));
        enter();
        enter();
        enter(QLatin1String(c.disc));
        ASSERT_EQ(focusName(), "cmdRAdd");
        // Both figures get through the fields; the check comes with the button, which then puts
        // the focus on the field at fault.
        enterOnButton();
        EXPECT_EQ(inst.prompts.told.last(), c.told);
        EXPECT_EQ(focusName(), c.focus);
    }
    EXPECT_EQ(f.LVR->topLevelItemCount(), 0);
    EXPECT_EQ(TableRows(gCompanyConn, tables), before);
}

TEST_F(PurchaseFrames, ANewBarcodeIsRefusedWhenAnotherItemHoldsIt) {
    frmPurchase f;
    SHOW_OR_SKIP(f);
    startBill(f);
    into(f.Command2);
    enterOnButton();
    // The panel needs an item to work on. Without one it stays shut and the focus goes to the item
    // code, which the next step types into.
    EXPECT_EQ(inst.prompts.told.last(), "Invalid Product Name, Please Select  Product !!");
    EXPECT_EQ(focusName(), "txtICode");
    enter(QStringLiteral("OIL001"));
    // The prices come from the purchase line; the sale rate of 110 is looked for in the product
    // afterwards.
    f.txtMRP->setText(QStringLiteral("130"));
    f.txtSRate->setText(QStringLiteral("110"));
    into(f.Command2);
    enterOnButton();
    ASSERT_TRUE(f.F9->isVisible());
    EXPECT_EQ(f.F9->txtUpdateicode->text(), "OIL001");
    EXPECT_EQ(focusName(), "txtUpdatebarcode");
    enter(QStringLiteral("AB"));  // the soap's own barcode
    into(f.F9->Command3);
    enterOnButton();
    EXPECT_EQ(inst.prompts.told.last(),
              BarcodeAssignedMessage({QStringLiteral("SOAP01"), QStringLiteral("SOAP")}));
    // The helper for Return would leave the old text standing, so the box is emptied with fill.
    fill(f.F9->txtUpdatebarcode, QString());
    into(f.F9->Command3);
    enterOnButton();
    EXPECT_EQ(inst.prompts.told.last(), "Invalid Barcode !!");
    // Neither the barcode of another item nor an empty one may leave a row behind.
    EXPECT_EQ(count("SELECT COUNT(*) FROM PRODUCT_BR"), 0);
    fill(f.F9->txtUpdatebarcode, QStringLiteral("OL-5"));
    into(f.F9->Command3);
    enterOnButton();
    EXPECT_EQ(inst.prompts.told.last(), "Your Barcode Updated Successfully ");
    EXPECT_EQ(count("SELECT COUNT(*) FROM PRODUCT_BR WHERE ICODE = 'OIL001' AND LOTNO = 'OL-5'"),
              1);
    // Besides its row in PRODUCT_BR, the accepted barcode becomes the product's own lot number,
    // and the sale rate from the line is stored with it.
    EXPECT_EQ(NullText(value("SELECT Lotno FROM Product WHERE ICode = 'OIL001'")), "OL-5");
    EXPECT_DOUBLE_EQ(num("SELECT SRate FROM Product WHERE ICode = 'OIL001'"), 110);
    // The purchase line takes over the new barcode and the focus goes on to the quantity, so the
    // entry can continue.
    EXPECT_EQ(f.txtBarcode->text(), "OL-5");
    EXPECT_FALSE(f.F9->isVisible());
    EXPECT_EQ(focusName(), "txtQty");
}

// The stock of one rice batch is followed through the test: 10 bought, 7 after three scans, 4
// after a typed return, 5 after one line is removed. The amount set off runs beside it: 126, 210
// and 168.
TEST_F(PurchaseFrames, ReturnsTypedByKeysLeaveStockAndAreSetOffAgainstTheBill) {
    const PurchaseHeader earlier = header(QStringLiteral("P00001"));
    PurchaseLineEntry rice = line("RIC001", 10, 40, 60, "GST5");
    rice.bhno = QStringLiteral("R1");
    add(earlier, rice);
    save(earlier);
    const QString lot = NullText(value("SELECT LotNo FROM Batch WHERE ICode = 'RIC001'"));
    // Reads the rice batch afresh at each call; the earlier bill made only one, so the item code
    // is enough to find it.
    auto stock = [] { return num("SELECT CurQty FROM Batch WHERE ICode = 'RIC001'"); };

    frmPurchase f;
    SHOW_OR_SKIP(f);
    startBill(f);
    EXPECT_EQ(f.txtSRNo->text(), "P00002");
    typeLine(f, QStringLiteral("SOAP01"), QStringLiteral("4"), QStringLiteral("30"),
             QStringLiteral("20"));
    into(f.Check3);
    press(Qt::Key_Space);
    ASSERT_TRUE(f.FramePurchaseReturn->isVisible());
    ASSERT_EQ(focusName(), "txtRICODE");
    // Three scans of a lot: three lines of one piece.
    for (int i = 0; i < 3; ++i) {
        // A scanned lot needs no further keys: the line is added and the focus stays ready for the
        // next scan.
        enter(lot);
        ASSERT_EQ(focusName(), "txtRICODE");
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'P00002' AND Rec_Type = 'R' AND "
                    "Qnty = 1"),
              3);
    EXPECT_DOUBLE_EQ(stock(), 7);
    EXPECT_EQ(f.LVR->topLevelItemCount(), 3);
    // 3 x 40 = 120, and 5 % of that is 6, which gives 126.
    EXPECT_EQ(f.txtRNetTotal->text(), "126");  // 120 and 5 % GST
    EXPECT_EQ(f.txtDRCr->text(), "126");

    // The item-name list holds the items' names.
    into(f.TXTRINAME);
    enter();
    EXPECT_TRUE(f.ListofItem1->isVisible());
    EXPECT_EQ(f.ListofItem1->count(), 3);
    EXPECT_EQ(focusName(), "ListofItem1");
    press(Qt::Key_Escape);
    f.ListofItem1->hide();
    into(f.txtRICODE);

    // A return typed by code, its batch picked, with a free piece.
    enter(QStringLiteral("RIC001"));
    ASSERT_EQ(focusName(), "TXTRINAME");
    EXPECT_EQ(f.TXTRINAME->text(), "RICE BAG");
    enter();
    // The code alone does not name a batch, so the form offers the list and Return takes the one
    // selected in it.
    ASSERT_EQ(focusName(), "lVBatch");  // the batch list for the empty batch box
    press(Qt::Key_Return);
    ASSERT_EQ(focusName(), "TXTRBhno");
    enter();
    ASSERT_EQ(focusName(), "TXTRQTY");
    // Two pieces are charged; the next entry is the one free piece.
    enter(QStringLiteral("2"));
    enter(QStringLiteral("1"));
    EXPECT_EQ(f.TXTRRATE->text(), "40.00");
    enter();
    enter();
    ASSERT_EQ(focusName(), "cmdRAdd");
    enterOnButton();
    EXPECT_DOUBLE_EQ(stock(), 4);
    // The free piece leaves the stock as well: 2 + 1 = 3.
    EXPECT_DOUBLE_EQ(num("SELECT STKOut FROM Sld WHERE Rec_Type = 'R' AND Srno = 4"), 3);
    // The free piece is not credited: 2 x 40 = 80 with 5 % is 84, and 126 + 84 = 210.
    EXPECT_EQ(f.txtDRCr->text(), "210");

    // Remove one scanned line: its batch goes back by one.
    into(f.LVR);
    f.LVR->setCurrentItem(f.LVR->topLevelItem(1));
    // Deleting a return asks first, so the answer is queued before the key.
    inst.prompts.answers = {Answer::Yes};
    press(Qt::Key_Delete);
    // Three scanned lines and the typed one made four; one is gone.
    EXPECT_EQ(f.LVR->topLevelItemCount(), 3);
    EXPECT_DOUBLE_EQ(stock(), 5);

    // A pick from the return list leaves the purchase entry adding new lines.
    into(f.LVR);
    f.LVR->setCurrentItem(f.LVR->topLevelItem(0));
    press(Qt::Key_Return);
    EXPECT_EQ(focusName(), "txtRICODE");
    typeLine(f, QStringLiteral("OIL001"), QStringLiteral("1"), QStringLiteral("120"),
             QStringLiteral("80"));
    // The line typed after the pick was added as a second purchase line, and the picked return was
    // not overwritten or lost.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'P00002' AND Rec_Type = 'P'"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'P00002' AND Rec_Type = 'R'"), 3);

    const double drcr = f.txtDRCr->number();
    // The removed scan was worth 40 with 5 %, which is 42, so 210 - 42 = 168.
    EXPECT_DOUBLE_EQ(drcr, 168);
    into(f.cmdnew);
    // Starting a new bill finishes the one on the screen, which is why its totals and ledger
    // entries can be read next.
    enterOnButton();
    EXPECT_DOUBLE_EQ(num("SELECT DRCR FROM Pur WHERE Billno = 'P00002'"), 168);
    EXPECT_EQ(ledgerImbalance(QStringLiteral("P00002")), 0);
    // Two purchase lines and three returns make five, and none of them still carries a computer
    // name.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'P00002' AND ComputerName IS NULL"),
              5);
}

TEST_F(PurchaseFrames, TheSeriesScreenMovesABillByKeys) {
    for (const char* bill : {"P00001", "P00002", "B00001"}) {
        PurchaseHeader h = header(QString::fromLatin1(bill));
        // The series is the first letter of the number, so these bills fill P up to 2 and B up to
        // 1.
        h.sr = h.billNo.left(1);
        add(h, line("RIC001", 2, 40, 60, "GST5"));
        add(h, line("SOAP01", 2, 20, 30));
        save(h);
    }
    frmChangePurchaseSerises c;
    SHOW_OR_SKIP(c);
    into(c.txtSR1);
    enter(QStringLiteral("p"));
    // The small p is taken as series P, and the form proposes the next free number. The bill to be
    // moved is an existing one, so its number is typed over the proposal.
    EXPECT_EQ(c.txtBillno1->text(), "P00003");
    ASSERT_EQ(focusName(), "txtBillno1");
    enter(QStringLiteral("P00002"));
    enter(QStringLiteral("B"));
    // The target is the next free number of series B, after B00001.
    EXPECT_EQ(c.txtBillno2->text(), "B00002");
    into(c.Command1);
    // This button only shows the bill, with its supplier and number of items; the next one moves
    // it.
    enterOnButton();
    ASSERT_TRUE(c.MSGRID->item(5, 2));
    EXPECT_EQ(c.MSGRID->item(5, 1)->text(), "TOTAL ITEMS");
    EXPECT_EQ(c.MSGRID->item(5, 2)->text(), "2");
    EXPECT_EQ(c.MSGRID->item(3, 2)->text(), "LOCAL TRADERS");
    into(c.Command2);
    enterOnButton();
    EXPECT_EQ(inst.prompts.told.last(), "RECORD CHANGE ");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'B00002' AND SR = 'B'"), 2);
    // The ledger entries must leave the old number completely and balance under the new one.
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl WHERE Billno = 'P00002'"), 0);
    EXPECT_EQ(ledgerImbalance(QStringLiteral("B00002")), 0);
    // Again onto the number just used: refused.
    fill(c.txtBillno1, QStringLiteral("P00001"));
    into(c.Command2);
    enterOnButton();
    EXPECT_EQ(inst.prompts.told.last(), SeriesNumberUsedMessage(QStringLiteral("B00002")));
    // The refused bill is still found under its old number.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Pur WHERE Billno = 'P00001'"), 1);
}

}  // namespace
