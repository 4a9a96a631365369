// The alternate billing screen driven by keys alone: lines go to the grid
// only (nothing is stored before the save), settings, colours, the close
// guard and the hand-over to the sale-order list.
#include "billing/frmSale1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include "alt_screen_keys.h"
#include "billing/alternate_bill_save.h"
#include "billing/frmSale2.h"
#include "billing_fixture.h"
#include "common/clock.h"
#include "common/dates.h"
#include "common/nulls.h"
#include "common/parameters.h"
#include "common/text_format.h"
#include "form_keys.h"
#include "layout_check.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_manager_ui.h"

using namespace form_keys;

namespace {

struct AltScreen : BillingFixture {
    Db main;
    void SetUp() override {
        BillingFixture::SetUp();
        main = openMain();
        atTill();
        settings({});
        tax("G18", 18);
        item("A1", "BLUE SHIRT", "G18", 250);
        batch("A1", "B1", "8901", 20, 300, 250, 200);
    }
    void TearDown() override {
        gComputerName.clear();
        gUserName.clear();
        gInstDir.clear();
    }
    void settings(std::function<void(Parameters&)> change) {
        Parameters p;
        p.SaleRate = QStringLiteral("SRate");
        if (change) change(p);
        SaveParameters(main, gInstDir, p);
    }
    static void settle() { form_keys::settle(); }
};

}  // namespace

TEST_F(AltScreen, ALineByKeysGoesToTheGridOnly) {
    frmSale1 f;
    SHOW_OR_SKIP(f);
    settle();
    EXPECT_EQ(f.windowTitle(), "Sale Billing Entry ");
    EXPECT_EQ(f.txtBillno->text(), "S000000001");
    EXPECT_FALSE(f.txtRate->isEnabled());
    EXPECT_TRUE(f.txtBillno->isEnabled());
    into(f.txtICode);
    EXPECT_EQ(f.status(), "Enter Item Code or BarCode");
    type("A1");
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), f.txtIName);
    EXPECT_EQ(f.txtIName->text(), "BLUE SHIRT");
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), f.txtQty);
    EXPECT_EQ(f.status(), "Entre Qnty ");
    EXPECT_EQ(f.txtRate->text(), "250");
    EXPECT_EQ(f.txtBHNo->text(), "B1");
    fill(f.txtQty, "2");
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), f.txtFree);
    press(Qt::Key_Return);  // the rate box is locked: discount
    EXPECT_EQ(focus(), f.txtDisc);
    type("10");
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), f.cmdAdd);
    EXPECT_EQ(f.status(), "Press Entre for Add Record");
    press(Qt::Key_Return);
    settle();
    EXPECT_EQ(focus(), f.txtICode);
    EXPECT_TRUE(f.txtICode->text().isEmpty());
    ASSERT_EQ(f.MSGrid->rowCount(), 2);
    EXPECT_EQ(f.MSGrid->item(0, ColICode)->text(), "A1");
    EXPECT_EQ(f.MSGrid->item(0, ColQty)->text(), "2");
    EXPECT_EQ(f.MSGrid->item(0, ColTotal)->text(), "500.00");
    EXPECT_EQ(f.MSGrid->item(1, ColSr)->text(), "2");
    EXPECT_EQ(f.txtSAmt->text(), "500");
    EXPECT_EQ(f.txtTaxAmt->text(), "81");  // 450 x 18 %
    EXPECT_EQ(f.txtBamt->text(), "531");
    // Nothing is stored until the save.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tempSld"), 0);
    // Leaving a started bill asks first; No keeps the screen and the grid.
    inst.prompts.answers = {Answer::No};
    EXPECT_FALSE(f.close());
    EXPECT_EQ(inst.prompts.asked.last(), "Discard this bill's lines?");
    EXPECT_EQ(f.MSGrid->rowCount(), 2);
    // Escape in the quantity box drops the line being keyed.
    into(f.txtICode);
    type("A1");
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    press(Qt::Key_Escape);
    EXPECT_EQ(focus(), f.txtICode);
    EXPECT_TRUE(f.txtIName->text().isEmpty());
    // Remove by keys, asked first.
    f.MSGrid->setCurrentCell(0, 1);
    inst.prompts.answers = {Answer::Yes};
    into(f.cmdRemove);
    press(Qt::Key_Return);
    EXPECT_EQ(inst.prompts.asked.last(), "Do you want to delete this entry ?");
    EXPECT_EQ(f.MSGrid->rowCount(), 1);
    EXPECT_EQ(f.txtSAmt->text(), "0");
    // An empty grid leaves without a question.
    inst.prompts.asked.clear();
    EXPECT_TRUE(f.close());
    EXPECT_TRUE(inst.prompts.asked.isEmpty());
}

// A figure typed on a line reaches the saved line as the box reads it; a
// figure no shop means is refused naming its box, the cursor goes back there
// and nothing reaches the grid or the tables.
TEST_F(AltScreen, TypedFiguresReachTheSavedLineOrAreRefused) {
    settings([](Parameters& p) { p.ChangeSaleRate = QStringLiteral("1"); });
    EnsureCounterSaleAccount(db);
    struct Case {
        const char* name;
        const char *qty, *free, *rate, *disc;  // nullptr: the box as the look-up left it
        double qnty, rate_;                    // the saved line
        const char* told;                      // the refusal; nullptr when the line is added
        const char* box;                       // the box with the cursor after it
    } cases[] = {
        {"grouped quantity", "1,299", nullptr, nullptr, nullptr, 1299, 250, nullptr, nullptr},
        {"grouped rate", "1", nullptr, "1,250", nullptr, 1, 1250, nullptr, nullptr},
        {"Indian grouping", "1,50,000", nullptr, nullptr, nullptr, 150000, 250, nullptr, nullptr},
        {"grouping out of place", "12,34", nullptr, nullptr, nullptr, 0, 0, "Invalid Data",
         "txtQty"},
        {"discount above 100 %", "1", nullptr, nullptr, "150", 0, 0,
         "Disc must be from 0 to 100 % !!", "txtDisc"},
        {"quantity below 0", "-1", nullptr, nullptr, nullptr, 0, 0, "Invalid Qty !!", "txtQty"},
        {"quantity below 0, free above it", "-1", "2", nullptr, nullptr, 0, 0,
         "Qty must be more than 0 !!", "txtQty"},
        {"quantity too large", "10000000000", nullptr, nullptr, nullptr, 0, 0,
         "Qty is too large (above 1,00,00,00,000) !!", "txtQty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = rowsOf({"Sale", "Sld", "Batch"});
        frmSale1 f;
        SHOW_OR_SKIP(f);
        settle();
        into(f.txtICode);
        type("A1");
        press(Qt::Key_Return);
        press(Qt::Key_Return);  // the name: on to the quantity
        ASSERT_EQ(focus(), f.txtQty);
        const qsizetype told = inst.prompts.told.size();
        // Each box typed over, Enter on to the next; a box refusing its text
        // keeps the cursor.
        for (const auto& [box, text] : {std::pair<QWidget*, const char*>{f.txtQty, c.qty},
                                        {f.txtFree, c.free},
                                        {f.txtRate, c.rate},
                                        {f.txtDisc, c.disc}}) {
            if (focus() != box) break;
            if (text) fill(box, QString::fromUtf8(text));
            press(Qt::Key_Return);
        }
        if (focus() == f.cmdAdd) {
            press(Qt::Key_Return);
            settle();
        }
        if (c.told) {
            ASSERT_GT(inst.prompts.told.size(), told);
            EXPECT_EQ(inst.prompts.told.last(), c.told);
            ASSERT_TRUE(focus());
            EXPECT_EQ(focus()->objectName(), c.box);
            EXPECT_EQ(f.model().sale.lineCount(), 0);
            EXPECT_EQ(rowsOf({"Sale", "Sld", "Batch"}), before);
        } else {
            ASSERT_EQ(f.model().sale.lineCount(), 1) << inst.prompts.told.last().toStdString();
            press(Qt::Key_F5);  // tender: the whole bill in cash
            settle();
            press(Qt::Key_F5);  // the save
            settle();
            const QList<QVariantList> line = db.rows("SELECT QNTY, RATE FROM Sld");
            ASSERT_EQ(line.size(), 1) << inst.prompts.told.last().toStdString();
            EXPECT_DOUBLE_EQ(NullVal(line[0][0]), c.qnty);
            EXPECT_DOUBLE_EQ(NullVal(line[0][1]), c.rate_);
        }
        // The next case starts without a saved bill.
        for (const char* t : {"Sale", "Sld", "LedTbl"})
            db.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        UpdateBatchStock(db, "A1", "B1");
        UpdateProductStock(db, "A1");
    }
}

TEST_F(AltScreen, TheItemListFollowsTheNameAsItStands) {
    item("B2", "BLACK BELT", "G18", 100);
    item("R3", "RED CAP", "G18", 100);
    frmSale1 f;
    SHOW_OR_SKIP(f);
    settle();
    into(f.txtICode);
    type("R3");
    into(f.txtIName);
    f.txtIName->clear();
    type("B");
    settle();
    EXPECT_EQ(f.txtICode->text(), "R3");  // the first key does not refill
    type("LA");
    settle();
    EXPECT_EQ(f.itemList()->filter(), "BLA");
    EXPECT_TRUE(f.txtICode->text().isEmpty());
    EXPECT_EQ(f.itemList()->rowCount(), 1);
    press(Qt::Key_F4);
    EXPECT_TRUE(f.ListofItem->isVisible());
    press(Qt::Key_Down);
    EXPECT_EQ(focus(), f.ListofItem);
    f.ListofItem->setCurrentIndex(f.itemList()->index(0, 0));
    press(Qt::Key_Return);
    EXPECT_EQ(f.txtICode->text(), "B2");
    EXPECT_EQ(f.txtIName->text(), "BLACK BELT");
    EXPECT_EQ(focus(), f.txtIName);
}

TEST_F(AltScreen, SettingsColoursAndLayout) {
    settings([](Parameters& p) {
        p.AllowModify = QStringLiteral("1");
        p.ChangeSaleRate = QStringLiteral("1");
    });
    main.exec(
        QStringLiteral("INSERT INTO TblColour (FormName, FormColor) VALUES ('Sale Entry', ?)"),
        {"12640511"});
    frmSale1 f;
    SHOW_OR_SKIP(f);
    settle();
    EXPECT_FALSE(f.txtBillno->isEnabled());
    EXPECT_FALSE(f.cmdEdit->isEnabled());
    EXPECT_FALSE(f.cmdDelete->isEnabled());
    EXPECT_TRUE(f.txtRate->isEnabled());
    EXPECT_EQ(f.palette().color(QPalette::Window), QColor(255, 224, 192));
    f.cmdRefresh->click();
    EXPECT_FALSE(f.txtBillno->isEnabled());
    into(f.cmdRefresh);
    EXPECT_EQ(f.status(), "Refresh Current Entry  ");
    EXPECT_TRUE(f.RefreshSape->styleSheet().contains("#ff0000"));
    EXPECT_TRUE(f.exitSape->styleSheet().contains("#000000"));
    EXPECT_EQ(LayoutProblems(&f, CutText::Checked).join("\n").toStdString(), "");
}

TEST_F(AltScreen, CloseGuardAndImportFromOrder) {
    frmSale1 f;
    SHOW_OR_SKIP(f);
    settle();
    db.exec(
        QStringLiteral("INSERT INTO Sld (Billno, SR, COUNTERNO, ComputerName, Rec_Type) VALUES "
                       "('S000000001', 'S', '1', 'TILL-1', 'S')"));
    // Leaving asks first; No keeps the screen and the line.
    EXPECT_FALSE(f.close());
    EXPECT_EQ(inst.prompts.asked.last(), "Discard this bill's lines?");
    // Nor does a bill opened from a report replace it unasked.
    inst.prompts.asked.clear();
    EXPECT_TRUE(f.keepsUnsavedDocument());
    EXPECT_EQ(inst.prompts.asked, QStringList{"Discard this bill's lines?"});
    EXPECT_EQ(f.txtBillno->text(), "S000000001");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 1);
    // Yes discards this workstation's line; another till's stays.
    db.exec(
        QStringLiteral("INSERT INTO Sld (Billno, SR, COUNTERNO, ComputerName, Rec_Type) VALUES "
                       "('S000000001', 'S', '1', 'TILL-2', 'S')"));
    inst.prompts.answers = {Answer::Yes};
    EXPECT_FALSE(f.keepsUnsavedDocument());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE ComputerName = 'TILL-1'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE ComputerName = 'TILL-2'"), 1);
    db.exec(QStringLiteral("DELETE FROM Sld"));

    QAction* import = nullptr;
    for (QAction* a : f.Popup->actions())
        if (a->text() == "Import From Order") import = a;
    ASSERT_TRUE(import);
    import->trigger();
    EXPECT_EQ(inst.prompts.told.last(), "Invalid Customer !!");
    EnsureCounterSaleAccount(db);
    SaleOrderImportRequest got;
    SetOrderListOpener([&](const SaleOrderImportRequest& r) { got = r; });
    import->trigger();
    SetOrderListOpener(nullptr);
    const SaleOrderImportRequest want{"CSALE",          "S",  "S000000001", "COUNTER SALE", "1",
                                      f.Avdate->text(), false};
    EXPECT_EQ(got, want);
    EXPECT_TRUE(f.close());
}

TEST_F(AltScreen, LotNumbersBatchListNewItemAndVouchersOnRefresh) {
    item("Q1", "QUILL", "G18", 40);
    batch("Q1", "C1", "TWIN", 5, 50, 40, 30);
    batch("Q1", "C2", "TWIN", 5, 60, 45, 30);
    frmSale1 f;
    SHOW_OR_SKIP(f);
    settle();
    into(f.txtICode);
    type("TWIN");
    press(Qt::Key_Return);
    settle();
    ASSERT_TRUE(f.LVBatch->isVisible());
    EXPECT_EQ(f.LVBatch->topLevelItemCount(), 2);
    EXPECT_EQ(focus(), f.LVBatch);
    press(Qt::Key_Down);
    press(Qt::Key_Return);  // the second batch: it stops at the quantity
    settle();
    ASSERT_EQ(focus(), f.txtQty);
    EXPECT_EQ(f.txtQty->text(), "1");
    EXPECT_EQ(f.MSGrid->rowCount(), 1);
    for (int i = 0; i < 5 && focus() != f.cmdAdd; ++i) press(Qt::Key_Return);
    ASSERT_EQ(focus(), f.cmdAdd);
    press(Qt::Key_Return);
    settle();
    ASSERT_EQ(f.MSGrid->rowCount(), 2);
    EXPECT_EQ(f.MSGrid->item(0, ColBHNo)->text(), "C2");
    EXPECT_EQ(f.MSGrid->item(0, ColRate)->text(), "45.00");
    EXPECT_EQ(f.MSGrid->item(0, ColMRP)->text(), "60.00");
    EXPECT_EQ(focus(), f.txtICode);

    // F10 in the name box opens the item master through the form manager.
    into(f.txtIName);
    press(Qt::Key_F10);
    EXPECT_TRUE(FormManager::instance().isOpen("frmProduct"));
    FormManager::instance().close("frmProduct");

    // A started bill with vouchers under its number: Refresh asks first, and
    // No keeps the grid, the vouchers and the screen.
    db.exec(QStringLiteral("INSERT INTO VOUCHERS (BILLNO, VOUCHERAMT) VALUES ('S000000001', 50)"));
    inst.prompts.answers = {Answer::No};
    f.cmdRefresh->click();
    EXPECT_EQ(inst.prompts.asked.last(), "Discard this bill's lines?");
    EXPECT_EQ(f.MSGrid->rowCount(), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM VOUCHERS"), 1);
    EXPECT_FALSE(f.close());
    inst.prompts.answers = {Answer::Yes};
    f.cmdRefresh->click();
    EXPECT_EQ(f.MSGrid->rowCount(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM VOUCHERS"), 0);
    EXPECT_TRUE(f.close());
}

TEST_F(AltScreen, PaymentPanelByKeys) {
    settings([](Parameters& p) { p.CLimit = QStringLiteral("10000"); });
    db.exec(
        "INSERT INTO Head (Acno, AcName, MNO, Add1) VALUES ('P1', 'RAMAN', '', ''), "
        "('P2', 'BETA', '', '')");
    db.exec("INSERT INTO Sale (Billno, SR, Vdate, Acno, Bamt) VALUES ('X1', 'X', ?, 'P1', 4000)",
            {SqlDateParam(Today())});
    db.exec(
        "INSERT INTO CUSTOMER (MOBILE, CNAME, AREA, OPPOINT, DISC, DOB) VALUES "
        "('9876543210', 'ASHA', 'MG Road', 100, 0, '01/01/1990'), ('9811111111', 'B', '', 0, "
        "0, '')");
    db.exec(
        "INSERT INTO Sale (Billno, SR, Mobile, POINTCR, POINTDR) VALUES ('X2', 'X', "
        "'9876543210', 30, 10)");
    frmSale1 f;
    SHOW_OR_SKIP(f);
    settle();
    // F5 on an empty bill does nothing.
    into(f.txtICode);
    press(Qt::Key_F5);
    EXPECT_TRUE(f.Frame9->isHidden());
    type("A1");
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    fill(f.txtQty, "2");
    into(f.cmdAdd);
    press(Qt::Key_Return);
    settle();
    EXPECT_EQ(f.txtBamt->text(), "590");
    press(Qt::Key_F5);
    settle();
    ASSERT_TRUE(f.Frame9->isVisible());
    EXPECT_EQ(focus(), f.txtRecAmt);
    EXPECT_EQ(f.txtCashAmt->text(), "590");
    EXPECT_EQ(f.txtUpto->text(), DateDMY(Today()));
    type("1000");
    fill(f.txtCardAmt, "100");
    into(f.txtCreditAmt);
    EXPECT_EQ(f.txtRefund->text(), "410");
    EXPECT_EQ(f.txtCashAmt->text(), "490");

    // The account: typed, listed with F2, taken with Enter; the credit summary on leaving.
    fill(f.txtAcName, "ra");
    EXPECT_EQ(f.status(),
              "Entre Customer Name , Press F10 for New Customer, Press F4 for Select Customer");
    press(Qt::Key_F2);
    ASSERT_TRUE(f.ListofCustomer->isVisible());
    ASSERT_EQ(f.ListofCustomer->topLevelItemCount(), 1);
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    EXPECT_EQ(f.txtAcName->text(), "RAMAN");
    EXPECT_EQ(f.txtAcNo->text(), "P1");
    into(f.txtAcNo);
    EXPECT_EQ(f.CLimit->text(), "C.Limit : 10000");
    EXPECT_EQ(f.TotalPurchase->text(), "Purchase : 4000");
    EXPECT_EQ(f.BALLIMIT->text(), "Balance  : 6000");

    // The shop customer: loaded on leaving the mobile, saved by Update.
    f.SSTab1->setCurrentIndex(1);
    fill(f.txtMobile, "98");
    settle();
    EXPECT_TRUE(f.LVCustomer->isVisible());
    EXPECT_EQ(f.LVCustomer->topLevelItemCount(), 2);
    type("7");  // the list follows the text as it stands, not the text before the key
    EXPECT_EQ(f.LVCustomer->topLevelItemCount(), 1);
    EXPECT_EQ(LayoutProblems(&f, CutText::Checked).join("\n").toStdString(), "");
    type("6543210");
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), f.txtEmail);
    EXPECT_EQ(f.txtCustomerName->text(), "ASHA");
    EXPECT_EQ(f.txtArea->text(), "MG Road");
    EXPECT_EQ(f.txtPoints->text(), "Point: 120");
    fill(f.txtMobile, "9123456780");
    into(f.txtEmail);
    EXPECT_EQ(f.txtArea->text(), "");  // not the previous customer's
    fill(f.txtCustomerName, "RAVI");
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), f.txtAdd1);
    fill(f.txtOpPoint, "5");
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), f.cmdUpdate);
    enterOnButton();
    EXPECT_EQ(inst.prompts.told.last(), "your record updated !!");
    const QList<QVariantList> c =
        db.rows("SELECT CNAME, AREA, OPPOINT FROM CUSTOMER WHERE MOBILE = '9123456780'");
    ASSERT_EQ(c.size(), 1);
    EXPECT_EQ(c[0][0].toString(), "RAVI");
    EXPECT_EQ(c[0][1].toString(), "");
    EXPECT_DOUBLE_EQ(c[0][2].toDouble(), 5);

    // A paper voucher taken by keys, then deleted.
    f.SSTab1->setCurrentIndex(0);
    into(f.Check7);
    press(Qt::Key_Space);
    ASSERT_TRUE(f.Frame5->isVisible());
    into(f.Option1);
    press(Qt::Key_Space);
    settle();
    ASSERT_TRUE(f.fSodexoVoucher->isVisible());
    fill(f.txtSodexoVoucherCode, "SX-1");
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), f.txtVoucherAmount);
    type("90");
    press(Qt::Key_Return);
    settle();
    const QList<QVariantList> v =
        db.rows("SELECT BILLNO, VOUCHERAMT, TRID, ComputerName FROM VOUCHERS");
    ASSERT_EQ(v.size(), 1);
    EXPECT_EQ(v[0][0].toString(), "S000000001");
    EXPECT_DOUBLE_EQ(v[0][1].toDouble(), 90);
    EXPECT_EQ(v[0][2].toString(), "00000001");
    EXPECT_EQ(v[0][3].toString(), "TILL-1");
    EXPECT_EQ(f.txtVoucher->text(), "90");
    EXPECT_EQ(f.txtCashAmt->text(), "400");
    EXPECT_EQ(f.MSGridSodexoVoucher->item(0, 2)->text(), "SX-1");
    EXPECT_EQ(LayoutProblems(&f, CutText::Checked).join("\n").toStdString(), "");

    f.MSGridSodexoVoucher->setCurrentCell(0, 1);
    inst.prompts.answers = {Answer::Yes};
    into(f.cmdSodexoDelete);
    enterOnButton();
    EXPECT_EQ(inst.prompts.asked.last(), "DO YOU WANT TO DELETE THIS ENTRY ? ");
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM VOUCHERS").toInt(), 0);
    EXPECT_EQ(f.txtVoucher->text(), "0");
    into(f.cmdSodexoClose);
    enterOnButton();
    EXPECT_FALSE(f.fSodexoVoucher->isVisible());
}

TEST_F(AltScreen, OffersBoxAndMyQuopns) {
    for (double onSale : {500.0, 900.0})
        db.exec(
            "INSERT INTO Loyalty (LOYALTYNAME, LOYALTYOFFER, LOYALTYONSALE, EARNPOINT, "
            "ISDEFAULT, ISACTIVE) VALUES ('P', 'O', ?, 1, 0, 1)",
            {onSale});
    frmSale1 f;
    SHOW_OR_SKIP(f);
    settle();
    KeyAltLine(f, "A1", "1");
    EXPECT_EQ(f.txtBamt->text(), "295");
    ASSERT_TRUE(f.Frame_Offers->isVisible());
    EXPECT_EQ(f.MSOffers->item(0, 3)->text(), "500");
    EXPECT_EQ(f.MSOffers->rowCount(), 3);
    QTest::mouseClick(f.Label52, Qt::LeftButton);
    EXPECT_FALSE(f.Frame_Offers->isVisible());
    press(Qt::Key_F5);
    settle();
    into(f.Check7);
    press(Qt::Key_Space);
    into(f.Option4);
    press(Qt::Key_Space);
    EXPECT_TRUE(f.MSOffer2->isVisible());
    EXPECT_TRUE(f.txtVoucher->isEnabled());
    EXPECT_EQ(f.MSOffer2->item(0, 0), nullptr);  // none reached at 295: the grid stays empty
}

// A save returns the screen to selling: the next bill's first item is sold,
// not taken back, though the bill before ended on a return line.
TEST_F(AltScreen, ASaveLeavesTheReturnTick) {
    EnsureCounterSaleAccount(db);
    frmSale1 f;
    SHOW_OR_SKIP(f);
    settle();
    KeyAltLine(f, "A1", "2");
    into(f.ChkReturn);
    press(Qt::Key_Space);
    ASSERT_TRUE(f.ChkReturn->isChecked());
    KeyAltLine(f, "A1", "1");
    ASSERT_EQ(f.model().ret.lineCount(), 1);
    press(Qt::Key_F5);  // Tender
    settle();
    ASSERT_TRUE(f.Frame9->isVisible());
    fill(f.txtCashAmt, f.txtBamt->text());
    into(f.cmdnew);
    press(Qt::Key_F5);
    settle();
    ASSERT_EQ(count("SELECT COUNT(*) FROM Sale"), 1) << inst.prompts.told.join(" / ").toStdString();
    EXPECT_FALSE(f.ChkReturn->isChecked());
    EXPECT_TRUE(f.MSGrid->isVisibleTo(&f));
    KeyAltLine(f, "A1", "1");
    EXPECT_EQ(f.model().sale.lineCount(), 1);
    EXPECT_EQ(f.model().ret.lineCount(), 0);
}

TEST_F(AltScreen, SaveByKeysStoresTheBillAndARefusalKeepsTheGrid) {
    EnsureCounterSaleAccount(db);
    frmSale1 f;
    SHOW_OR_SKIP(f);
    settle();
    KeyAltLine(f, "A1", "2");
    ASSERT_EQ(f.txtBamt->text(), "590");
    press(Qt::Key_F5);  // the panel is hidden: Tender
    settle();
    ASSERT_TRUE(f.Frame9->isVisible());
    // The panel with its save button.
    EXPECT_EQ(LayoutProblems(&f, CutText::Checked).join("\n").toStdString(), "");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sale"), 0);

    // Short tender, Ctrl+S: refused, nothing stored, the grid kept.
    fill(f.txtCashAmt, "100");
    press(Qt::Key_S, Qt::ControlModifier);
    settle();
    EXPECT_EQ(inst.prompts.told.last(),
              "Please Check , Invalid Recived Amount !!\nAmount to receive : 590.00");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sale"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 0);
    EXPECT_EQ(f.MSGrid->item(0, ColICode)->text(), "A1");
    EXPECT_TRUE(f.Frame9->isVisible());

    // Paid in full, F5 with the panel shown saves.
    fill(f.txtCashAmt, "590");
    into(f.cmdnew);
    EXPECT_EQ(f.status(), "Add New Sale Invoices ");
    press(Qt::Key_F5);
    settle();
    const auto sale = db.rows("SELECT Billno, Sr, CounterNo, Bamt, CASHAMT FROM Sale");
    ASSERT_EQ(sale.size(), 1) << inst.prompts.told.join(" / ").toStdString();
    EXPECT_EQ(sale[0][0].toString(), "S000000001");
    EXPECT_EQ(sale[0][1].toString(), "S");
    EXPECT_EQ(sale[0][2].toString(), "B");
    EXPECT_DOUBLE_EQ(NullVal(sale[0][3]), 590);
    EXPECT_DOUBLE_EQ(NullVal(sale[0][4]), 590);
    const auto lines = db.rows("SELECT Billno, CounterNo, Rec_Type, ICode, STKOut, Srno FROM Sld");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0][0].toString(), "S000000001");
    EXPECT_EQ(lines[0][1].toString(), "B");
    EXPECT_EQ(lines[0][2].toString(), "S");
    EXPECT_EQ(lines[0][3].toString(), "A1");
    EXPECT_DOUBLE_EQ(NullVal(lines[0][4]), 2);
    EXPECT_EQ(lines[0][5].toInt(), 1);
    EXPECT_TRUE(inst.prompts.told.last().contains("S000000001"));
    // Refreshed for the next bill.
    EXPECT_TRUE(f.Frame9->isHidden());
    EXPECT_EQ(f.txtBillno->text(), "S000000002");
    EXPECT_EQ(f.model().sale.lineCount(), 0);
    EXPECT_TRUE(f.MSGrid->item(0, ColICode) == nullptr || f.MSGrid->item(0, ColICode)->text().isEmpty());
    EXPECT_TRUE(f.txtBamt->text().isEmpty());

    // Typing the saved number loads it; Delete asks, No keeps it, Yes removes it.
    fill(f.txtBillno, "S000000001");
    settle();
    ASSERT_EQ(f.MSGrid->item(0, ColICode)->text(), "A1");
    EXPECT_EQ(f.txtBamt->text(), "590");
    inst.prompts.answers = {Answer::No};
    f.cmdDelete->click();
    EXPECT_EQ(inst.prompts.asked.last(),
              QStringLiteral("Are you sure to delete    \nThis Entry  S000000001"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sale"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 1);
    inst.prompts.answers = {Answer::Yes};
    into(f.cmdDelete);
    press(Qt::Key_Return);
    settle();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sale"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl WHERE Billno = 'S000000001'"), 0);
}

// Two bottles of 48.49 at 18 %: a line's halves are 4.3641 each, 4.36 to the
// paisa, so the bill's are 8.72 each and its tax 17.44 as the save stores
// it, and it comes to 114.44 (96.98 and 17.4564 to the paisa). The screen
// shows those figures by keys, and the stored bill holds them.
TEST_F(AltScreen, TheTaxShownIsTheTaxSaved) {
    EnsureCounterSaleAccount(db);
    item("W1", "MINERAL WATER", "G18", 48.49);
    item("W2", "SODA WATER", "G18", 48.49);
    batch("W1", "M1", "8921", 20, 50, 48.49);
    batch("W2", "M2", "8922", 20, 50, 48.49);
    frmSale1 f;
    SHOW_OR_SKIP(f);
    settle();
    KeyAltLine(f, "W1", "1");
    KeyAltLine(f, "W2", "1");
    settle();
    const QString shown[] = {f.txtTaxAmt->text(), f.txtSGSTAmt->text(), f.txtCGSTAmt->text(),
                             f.txtBamt->text()};
    EXPECT_EQ(shown[0], "17.44");
    EXPECT_EQ(shown[1], "8.72");
    EXPECT_EQ(shown[2], "8.72");
    EXPECT_EQ(shown[3], "114.44");
    press(Qt::Key_F5);  // the tender panel
    settle();
    fill(f.txtCashAmt, shown[3]);
    press(Qt::Key_F5);
    settle();
    const QList<QVariantList> sale = db.rows("SELECT TaxAmt, SGSTAMT, CGSTAMT, Bamt FROM Sale");
    ASSERT_EQ(sale.size(), 1) << inst.prompts.told.join(" / ").toStdString();
    for (int k = 0; k < 4; ++k) EXPECT_EQ(PlainNumber(NullVal(sale[0][k])), shown[k]) << k;
}

// A loaded bill deleted on another till: the refused save says so and the
// screen goes on with a fresh bill, nothing of the stale one in the tender.
TEST_F(AltScreen, ABillDeletedElsewhereLeavesAFreshBill) {
    EnsureCounterSaleAccount(db);
    frmSale1 f;
    SHOW_OR_SKIP(f);
    settle();
    KeyAltLine(f, "A1", "2");
    press(Qt::Key_F5);
    settle();
    fill(f.txtCashAmt, "590");
    into(f.cmdnew);
    press(Qt::Key_F5);
    settle();
    ASSERT_EQ(count("SELECT COUNT(*) FROM Sale"), 1);
    fill(f.txtBillno, "S000000001");
    settle();
    ASSERT_EQ(f.txtCounter->text(), "B");
    ASSERT_EQ(f.txtCashAmt->text(), "590");
    {
        AlternateBillModel other(db, QStringLiteral("TILL-2"));
        other.header.billNo = QStringLiteral("S000000001");
        ASSERT_TRUE(ReadAlternateBill(other));
        Parameters p;
        SaveContext c;
        c.mainDb = main;
        c.params = &p;
        ASSERT_TRUE(DeleteAlternateBill(other, c).deleted);
    }
    // A change on the stale copy, paid in cash and card, the customer's money typed.
    KeyAltLine(f, "A1", "1");
    ASSERT_EQ(f.txtBamt->text(), "885");
    press(Qt::Key_F5);
    settle();
    ASSERT_TRUE(f.Frame9->isVisible());
    type("1000");
    fill(f.txtCardAmt, "85");
    fill(f.txtCashAmt, "800");
    inst.prompts.answers = {Answer::Yes};
    into(f.cmdnew);
    press(Qt::Key_F5);
    settle();
    ASSERT_FALSE(inst.prompts.asked.isEmpty());
    EXPECT_TRUE(inst.prompts.asked.last().contains("was changed or deleted on another workstation"));
    EXPECT_EQ(inst.prompts.told.last(),
              "Bill No. S000000001 is no longer stored: it was deleted on another workstation.");

    EXPECT_EQ(count("SELECT COUNT(*) FROM Sale"), 0);
    EXPECT_EQ(f.model().sale.lineCount(), 0);
    EXPECT_TRUE(f.Frame9->isHidden());
    for (QLineEdit* box : std::initializer_list<QLineEdit*>{
             f.txtCashAmt, f.txtCardAmt, f.txtChequeAmt, f.txtCreditAmt, f.txtVoucher,
             f.txtDiscRs, f.txtRecAmt, f.txtDRamt, f.txtBamt, f.txtSAmt, f.txtTaxAmt})
        EXPECT_TRUE(box->text().isEmpty())
            << box->objectName().toStdString() << ": " << box->text().toStdString();
    EXPECT_TRUE(f.txtRefund->text().isEmpty()) << f.txtRefund->text().toStdString();
    EXPECT_TRUE(f.txtByCreditNoteno->currentText().isEmpty());

    // The fresh bill saves as any other.
    KeyAltLine(f, "A1", "1");
    press(Qt::Key_F5);
    settle();
    fill(f.txtCashAmt, f.txtBamt->text());
    into(f.cmdnew);
    press(Qt::Key_F5);
    settle();
    EXPECT_EQ(value("SELECT COUNT(*) FROM Sale WHERE CASHAMT = 295").toInt(), 1)
        << inst.prompts.told.join(" / ").toStdString();
}
