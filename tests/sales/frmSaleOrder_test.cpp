// The sale order screen driven by keys alone; the stored lines read back.
#include "sales/frmSaleOrder.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

#include "ui/entry_boxes_ui.h"
#include "common/parameters.h"
#include "form_keys.h"
#include "posting/working_drafts.h"
#include "layout_check.h"
#include "sale_order_fixture.h"

using namespace form_keys;

namespace {

struct SaleOrderScreen : SaleOrderFixture {
    void SetUp() override {
        SaleOrderFixture::SetUp();
        gInstDir = QStringLiteral("R1");
        gComputerName = QStringLiteral("TILL-1");
        gUserName = QStringLiteral("RAVI");
        Parameters p;
        p.SaleRate = QStringLiteral("SRate");
        p.FocusQty = QStringLiteral("1");
        p.Roundf = QStringLiteral("1");
        SaveParameters(gMainConn, gInstDir, p);
        db.exec("INSERT INTO Head (Acno, AcName, CType, Status, MNo) VALUES "
                "('CSALE', 'COUNTER SALE', 'Local', '0', ''), "
                "('A2', 'SHAM TRADERS', '', '1', '9800000002')");
        db.exec("INSERT INTO Customer (Mobile, CName, Email, Disc) VALUES "
                "('9811111111', 'ANU', 'anu@x.in', 5)");
    }
    void TearDown() override {
        gComputerName.clear();
        gUserName.clear();
        gInstDir.clear();
    }
    static void settle() { form_keys::settle(); }
};

}  // namespace

TEST_F(SaleOrderScreen, ALineByKeysThenTheCloseCheck) {
    auto* f = new frmSaleOrder;
    SHOW_OR_SKIP(*f);
    settle();
    EXPECT_EQ(f->windowTitle(), "Sale Order Entry");
    EXPECT_EQ(f->txtBillno->text(), "SO00000001");
    EXPECT_EQ(f->txtAcName->text(), "COUNTER SALE");
    EXPECT_EQ(f->txtCustomerType->text(), "Local");
    EXPECT_EQ(f->txtBillingRate->currentText(), "SRate");
    EXPECT_FALSE(f->txtRate->isEnabled());
    EXPECT_TRUE(LayoutProblems(f).isEmpty()) << LayoutProblems(f).join("; ").toStdString();

    into(f->txtICode);
    type("A001");
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), f->txtIName);
    EXPECT_EQ(f->txtIName->text(), "BLUE SHIRT");
    press(Qt::Key_Return);  // two batches: the batch list
    settle();
    EXPECT_EQ(focus(), f->lVBatch);
    press(Qt::Key_Down);
    press(Qt::Key_Return);  // B1
    settle();
    EXPECT_EQ(focus(), f->txtQty);
    EXPECT_EQ(f->txtBHNo->text(), "B1");
    EXPECT_EQ(f->txtRate->text(), "100");
    type("2");
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), f->txtFree);
    press(Qt::Key_Return);  // the rate box is locked: discount
    EXPECT_EQ(focus(), f->txtDisc);
    type("5");
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), f->cmdAdd);
    enterOnButton();
    settle();
    EXPECT_EQ(focus(), f->txtICode);
    const QList<QVariantList> rows = db.rows(
        "SELECT ICode, Bhno, Qnty, Rate, Disc, Total, Srno, COUNTERNO, ComputerName, Rec_Type, "
        "Billno, SR FROM Sld");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0].toString(), "A001");
    EXPECT_EQ(rows[0][1].toString(), "B1");
    EXPECT_EQ(rows[0][2].toDouble(), 2);
    EXPECT_EQ(rows[0][3].toDouble(), 100);
    EXPECT_EQ(rows[0][4].toDouble(), 5);
    EXPECT_EQ(rows[0][5].toDouble(), 200);
    EXPECT_EQ(rows[0][6].toInt(), 1);
    EXPECT_EQ(rows[0][7].toString(), "1");
    EXPECT_EQ(rows[0][8].toString(), "TILL-1");
    EXPECT_EQ(rows[0][9].toString(), "O");
    EXPECT_EQ(rows[0][10].toString(), "SO00000001");
    EXPECT_EQ(rows[0][11].toString(), "SO");
    EXPECT_EQ(f->LV1->topLevelItemCount(), 1);
    EXPECT_EQ(f->txtSAmt->text(), "200");
    EXPECT_EQ(f->txtBamt->text(), "224");  // 190 + 34.2, rounded

    // 19 rupees off the lines' 190 is 10 %.
    fill(f->txtDiscRs, "19");
    into(f->txtRecAmt);
    settle();
    EXPECT_EQ(f->txtDiscRate->text(), "10");
    EXPECT_EQ(f->txtDiscAmt->text(), "30");  // 10 of the line, 10 % of the sub total

    // Closing with lines on this counter asks; No keeps the screen and its lines.
    f->close();
    settle();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(inst.prompts.shown.back().text, kDiscardDraftQuestion);
    // Refresh answered No keeps them; Escape answered Yes removes them.
    inst.prompts.asked.clear();
    into(f->cmdRefresh);
    enterOnButton();
    EXPECT_EQ(inst.prompts.asked, QStringList{kDiscardDraftQuestion});
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 1);
    EXPECT_EQ(f->LV1->topLevelItemCount(), 1);
    inst.prompts.answers = {Answer::Yes};
    into(f->cmdNew);
    press(Qt::Key_Escape);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 0);
    EXPECT_EQ(f->LV1->topLevelItemCount(), 0);
    EXPECT_EQ(f->txtBillno->text(), "SO00000001");
    // Lines parked on counter 1: on another counter it closes without a question.
    auto parked = entry();
    ASSERT_TRUE(addLine(*parked, "A003", "1", "50").written);
    inst.prompts.asked.clear();
    into(f->cmdNExt);
    press(Qt::Key_Space);
    EXPECT_EQ(f->txtCounter->text(), "2");
    QPointer<frmSaleOrder> alive(f);
    f->close();
    settle();
    EXPECT_TRUE(alive.isNull() || !alive->isVisible());
    EXPECT_TRUE(inst.prompts.asked.isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 1);
    if (alive) delete alive.data();
}

// Lines this workstation left unsaved before are asked about as the screen
// proposes a new order: Yes goes on with them, No discards them.
TEST_F(SaleOrderScreen, ADraftLeftBeforeIsAskedAboutOnNew) {
    ASSERT_TRUE(addLine(*entry(), "A001", "2", "100", "B1").written);
    inst.prompts.answers = {Answer::Yes};
    {
        frmSaleOrder f;
        f.setAttribute(Qt::WA_DeleteOnClose, false);
        SHOW_OR_SKIP(f);
        EXPECT_EQ(inst.prompts.asked, QStringList{LeftDraftQuestion()});
        EXPECT_EQ(f.txtBillno->text(), "SO00000001");
        EXPECT_EQ(f.LV1->topLevelItemCount(), 1);
    }
    // Left again (the screen went without its close): No discards them.
    inst.prompts.asked.clear();
    {
        frmSaleOrder f;
        f.setAttribute(Qt::WA_DeleteOnClose, false);
        SHOW_OR_SKIP(f);
        EXPECT_EQ(inst.prompts.asked, QStringList{LeftDraftQuestion()});
        EXPECT_EQ(f.LV1->topLevelItemCount(), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 0);
        f.close();
    }
}

TEST_F(SaleOrderScreen, ModifyEscAndRemoveByKeys) {
    frmSaleOrder f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    SHOW_OR_SKIP(f);
    settle();
    auto& e = f.entry();
    e.header.billNo = f.txtBillno->text();
    e.header.series = f.txtSR->text();
    e.header.dateText = f.aVdate->text();
    ASSERT_TRUE(addLine(e, "A003", "1", "50").written);
    f.ListDocumentLines();
    ASSERT_EQ(f.LV1->topLevelItemCount(), 1);
    f.LV1->setCurrentItem(f.LV1->topLevelItem(0));
    f.cmdModify_Click();
    EXPECT_EQ(f.txtICode->text(), "A003");
    EXPECT_EQ(e.mode, "Edit");
    into(f.txtQty);
    press(Qt::Key_Escape);  // ends the edit
    EXPECT_EQ(e.mode, "New");
    EXPECT_EQ(focus(), f.txtICode);

    inst.prompts.answers = {Answer::Yes};
    f.cmdRemove_Click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 0);
    EXPECT_EQ(f.LV1->topLevelItemCount(), 0);
    f.close();
}

TEST_F(SaleOrderScreen, HeaderByKeys) {
    frmSaleOrder f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    SHOW_OR_SKIP(f);
    settle();
    // F2 in the account name shows the list; typing picks the first match.
    fill(f.txtAcName, "");
    press(Qt::Key_F2);
    EXPECT_TRUE(f.ListofCustomer->isVisible());
    type("co");
    ASSERT_TRUE(f.ListofCustomer->currentItem());
    EXPECT_EQ(f.ListofCustomer->currentItem()->text(), "COUNTER SALE");
    press(Qt::Key_Return);
    EXPECT_FALSE(f.ListofCustomer->isVisible());
    EXPECT_EQ(f.txtAcName->text(), "COUNTER SALE");
    EXPECT_EQ(focus(), f.txtPOBy);

    // A typed mobile stays; the blocked account is warned about and stays.
    fill(f.txtMobile, "9000000000");
    fill(f.txtAcName, "SHAM TRADERS");
    into(f.txtEmail);
    settle();
    EXPECT_EQ(f.txtAcNo->text(), "A2");
    EXPECT_EQ(f.txtAcName->text(), "SHAM TRADERS");
    EXPECT_EQ(f.txtMobile->text(), "9000000000");
    EXPECT_EQ(f.txtCustomerType->text(), "Local");
    ASSERT_FALSE(inst.prompts.shown.empty());
    EXPECT_EQ(inst.prompts.shown.back().text, "SHAM TRADERS is a blocked customer ");
    EXPECT_EQ(inst.prompts.shown.back().icon, Icon::Critical);

    // A customer with a discount sets the document's percent.
    fill(f.txtMobile, "9811111111");
    into(f.txtEmail);
    settle();
    EXPECT_EQ(f.txtCustomerName->text(), "ANU");
    EXPECT_EQ(f.txtDiscRate->text(), "5");

    // F8 and a new series.
    into(f.txtBillno);
    press(Qt::Key_F8);
    EXPECT_EQ(focus(), f.txtSR);
    type("ko");
    into(f.txtBillno);
    EXPECT_EQ(f.txtSR->text(), "KO");
    EXPECT_EQ(f.txtBillno->text(), "KO00000001");

    // Counters stay within 1 to 5.
    into(f.cmdPerv);
    press(Qt::Key_Space);
    EXPECT_EQ(f.txtCounter->text(), "1");

    // Schedules: an empty name is refused, then two are saved.
    f.cmdSchedule->click();
    settle();
    f.Command1->click();
    EXPECT_EQ(inst.prompts.shown.back().text, "Invalid Schedule ");
    EXPECT_EQ(f.txtINDEX->text(), "0");
    fill(f.txtSchedule, "MORNING");
    f.Command1->click();
    fill(f.txtSchedule, "EVENING");
    f.Command1->click();
    EXPECT_EQ(f.txtTime->count(), 2);
    EXPECT_EQ(f.txtINDEX->text(), "2");
    EXPECT_EQ(count("SELECT COUNT(*) FROM DELIVERYSCH WHERE SCHNAME = 'EVENING' AND SCHINDEX = 1"),
              1);
    EXPECT_EQ(f.MSGRID1->rowCount(), 3);
    f.close();
}

// Figures typed into the entry row reach the stored line as the numbers
// they are ("1,299" is 1299); figures no shop means are told naming their
// box, the cursor goes back there and no row changes.
TEST_F(SaleOrderScreen, TypedFiguresReachTheLineOrAreRefusedByKeys) {
    Parameters p = LoadParameters(gMainConn, gInstDir);
    p.ChangeSaleRate = QStringLiteral("1");
    SaveParameters(gMainConn, gInstDir, p);
    struct Case {
        const char* what;
        QString qty, free, rate, disc;
        QString told;  // "" : the line is written
        QString box;   // where the cursor is after a refusal
        double qnty = 0, storedRate = 0;
    };
    const QString tooLarge = QStringLiteral(" is too large (above 1,00,00,00,000) !!");
    const QList<Case> cases{
        {"grouped quantity", "1,299", "", "", "", "", "", 1299, 50},
        {"grouped rate", "2", "", "1,250", "", "", "", 2, 1250},
        {"Indian grouping", "1,50,000", "", "", "", "", "", 150000, 50},
        {"a comma that groups nothing", "12,34", "", "", "", "Invalid Data", "txtQty"},
        {"discount above 100 %", "1", "", "", "150", "Disc% must be from 0 to 100 % !!", "txtDisc"},
        {"a quantity below 0 with free goods", "-1", "2", "", "", "Qty must be more than 0 !!",
         "txtQty"},
        {"free goods below 0", "1", "-2", "", "", "Free cannot be below 0 !!", "txtFree"},
        {"a quantity past the bound", "10000000000", "", "", "", "Qty" + tooLarge, "txtQty"},
        {"a rate past the bound", "1", "", "10000000000", "", "Rate" + tooLarge, "txtRate"},
        {"a total no column holds", "1,00,00,00,000", "", "1,00,000", "", "Total is too large !!",
         "txtQty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db.exec("DELETE FROM Sld");
        frmSaleOrder f;
        f.setAttribute(Qt::WA_DeleteOnClose, false);
        SHOW_OR_SKIP(f);
        const QStringList before = TableRows(db, {"Sld"});
        inst.prompts.told.clear();
        // An item without batches by its code and name: the cursor waits in
        // the quantity at the item's rate.
        into(f.txtICode);
        type("A003");
        press(Qt::Key_Return);
        press(Qt::Key_Return);
        ASSERT_EQ(focus(), f.txtQty);
        // Each box in turn, Enter moving on; a box that refuses stops it.
        const QList<QPair<QLineEdit*, QString>> boxes{
            {f.txtQty, c.qty}, {f.txtFree, c.free}, {f.txtRate, c.rate}, {f.txtDisc, c.disc}};
        for (const auto& [box, text] : boxes) {
            if (!inst.prompts.told.isEmpty()) break;
            ASSERT_EQ(focus(), box);
            if (!text.isEmpty()) fill(box, text);
            press(Qt::Key_Return);
        }
        if (inst.prompts.told.isEmpty()) {
            ASSERT_EQ(focus(), f.txtIRemark);
            press(Qt::Key_Return);
            ASSERT_EQ(focus(), f.cmdAdd);
            press(Qt::Key_Space);
        }
        if (c.told.isEmpty()) {
            EXPECT_TRUE(inst.prompts.told.isEmpty()) << inst.prompts.told.join("; ").toStdString();
            const QList<QVariantList> rows = db.rows("SELECT Qnty, Rate, Total FROM Sld");
            ASSERT_EQ(rows.size(), 1);
            EXPECT_DOUBLE_EQ(rows[0][0].toDouble(), c.qnty);
            EXPECT_DOUBLE_EQ(rows[0][1].toDouble(), c.storedRate);
            EXPECT_DOUBLE_EQ(rows[0][2].toDouble(), c.qnty * c.storedRate);
            EXPECT_EQ(focus(), f.txtICode);
            continue;
        }
        EXPECT_EQ(inst.prompts.told, QStringList{c.told});
        ASSERT_TRUE(focus());
        EXPECT_EQ(focus()->objectName(), c.box);
        EXPECT_EQ(TableRows(db, {"Sld"}), before);
    }
}

// A lot scanned with FocusQty 0 is added at once; a batch picked from the
// list stops at the quantity first and is added by Enter through the boxes.
// A rate no shop means is refused and the cursor goes to the rate box only
// where the shop may change the rate, else to the quantity. Nothing is
// written either way.
TEST_F(SaleOrderScreen, ARefusedRateOfAnItemTakenAtOnceLeavesTheCursorWhereTheShopMayType) {
    db.exec("UPDATE Batch SET SRate = 10000000000 WHERE Bhno IN ('B1', 'T1')");
    struct Case {
        const char* what;
        bool rateOpen;   // ChangeSaleRate 1
        bool byBatch;    // by name and the batch list, else the lot scanned
        const char* box;
    };
    const Case cases[] = {
        {"a lot scanned, the rate locked", false, false, "txtQty"},
        {"a batch picked, the rate locked", false, true, "txtQty"},
        {"a lot scanned, the rate open", true, false, "txtRate"},
        {"a batch picked, the rate open", true, true, "txtRate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Parameters p = LoadParameters(gMainConn, gInstDir);
        p.FocusQty = QStringLiteral("0");
        p.ChangeSaleRate = c.rateOpen ? QStringLiteral("1") : QStringLiteral("0");
        SaveParameters(gMainConn, gInstDir, p);
        frmSaleOrder f;
        f.setAttribute(Qt::WA_DeleteOnClose, false);
        SHOW_OR_SKIP(f);
        ASSERT_EQ(f.txtRate->isEnabled(), c.rateOpen);
        inst.prompts.told.clear();
        into(f.txtICode);
        if (c.byBatch) {
            type("A001");
            press(Qt::Key_Return);
            press(Qt::Key_Return);
            ASSERT_EQ(focus(), f.lVBatch);
            press(Qt::Key_Down);
            press(Qt::Key_Return);  // B1
            ASSERT_EQ(focus(), f.txtQty);
            EXPECT_TRUE(inst.prompts.told.isEmpty());
            EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 0);
            for (int i = 0; i < 8 && focus() != f.cmdAdd && inst.prompts.told.isEmpty(); ++i)
                press(Qt::Key_Return);
            if (focus() == f.cmdAdd) press(Qt::Key_Space);
        } else {
            type("8000");  // T1's lot
            press(Qt::Key_Return);
        }
        EXPECT_EQ(inst.prompts.told,
                  QStringList{"Rate is too large (above 1,00,00,00,000) !!"});
        EXPECT_EQ(focusName().toStdString(), c.box);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 0);
    }
}

// The document's discount boxes: a percent no shop means, or rupees beyond
// the lines' worth, are told naming the box, the cursor goes back and the
// lines' tax columns stay as they were.
TEST_F(SaleOrderScreen, DocumentDiscountsNoShopMeansAreRefusedByKeys) {
    frmSaleOrder f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    SHOW_OR_SKIP(f);
    into(f.txtICode);
    type("A003");
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    fill(f.txtQty, "4");
    into(f.cmdAdd);
    press(Qt::Key_Space);
    ASSERT_EQ(count("SELECT COUNT(*) FROM Sld"), 1);
    struct Case {
        const char* what;
        QLineEdit* box;
        QString text, told;
    };
    const QList<Case> cases{
        {"a percent above 100", f.txtDiscRate, "150", "Disc% must be from 0 to 100 % !!"},
        {"a percent below 0", f.txtDiscRate, "-5", "Disc% must be from 0 to 100 % !!"},
        {"rupees beyond the lines", f.txtDiscRs, "1,000", "Disc% must be from 0 to 100 % !!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList before = TableRows(db, {"Sld"});
        inst.prompts.told.clear();
        fill(c.box, c.text);
        press(Qt::Key_Return);  // moves on: the totals are worked out
        EXPECT_EQ(inst.prompts.told, QStringList{c.told});
        EXPECT_EQ(focus(), c.box);
        EXPECT_EQ(TableRows(db, {"Sld"}), before);
        fill(c.box, "");
    }
    // A percent a shop gives is taken.
    fill(f.txtDiscRate, "10");
    press(Qt::Key_Return);
    EXPECT_NEAR(value("SELECT NetSRate FROM Sld").toDouble(), 45, 1e-9);
}
