// The billing screen driven by keys alone; the stored working lines read back.
#include "billing/frmSale2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "billing_fixture.h"
#include "ui/entry_boxes_ui.h"
#include "common/parameters.h"
#include "form_keys.h"
#include "layout_check.h"
#include "scoped_changes.h"

using namespace form_keys;

namespace {

struct SaleScreen : BillingFixture {
    Db main;
    void SetUp() override {
        BillingFixture::SetUp();
        main = openMain();
        atTill();
        Parameters p;
        p.SaleRate = QStringLiteral("SRate");
        SaveParameters(main, gInstDir, p);
        item("A1", "BLUE SHIRT", "", 250);
        batch("A1", "B1", "8901", 20, 300, 250, 200);
    }
    void TearDown() override {
        gComputerName.clear();
        gUserName.clear();
        gInstDir.clear();
    }
    static void settle() { form_keys::settle(); }
};

}  // namespace

TEST_F(SaleScreen, AnItemByCodeAndNameThenByBarcode) {
    frmSale2 f;
    SHOW_OR_SKIP(f);
    settle();
    EXPECT_EQ(f.txtBillno->text(), "S000000001");
    EXPECT_EQ(f.txtAcNo->text(), "CSALE");
    into(f.txtICode);
    EXPECT_EQ(f.hint(), "Enter Item Code or BarCode");
    type("A1");
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), f.txtIName);
    EXPECT_EQ(f.txtIName->text(), "BLUE SHIRT");
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), f.txtQty);
    EXPECT_EQ(f.txtRate->text(), "250");
    EXPECT_EQ(f.txtBHNo->currentText(), "B1");
    type("3");
    press(Qt::Key_Return);  // free
    press(Qt::Key_Return);  // the rate box is locked: discount
    EXPECT_EQ(focus(), f.txtDisc);
    type("10");
    press(Qt::Key_Return);
    press(Qt::Key_Return);  // remark: Add
    EXPECT_EQ(focus(), f.cmdAdd);
    press(Qt::Key_Return);
    settle();
    EXPECT_EQ(focus(), f.txtICode);
    EXPECT_TRUE(f.txtICode->text().isEmpty());
    const QList<QVariantList> rows = db.rows(QStringLiteral(
        "SELECT ICODE, BHNO, QNTY, RATE, DISC, TOTAL, SRNO, COUNTERNO, ComputerName FROM tempSld"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0].toString(), "A1");
    EXPECT_EQ(rows[0][1].toString(), "B1");
    EXPECT_DOUBLE_EQ(rows[0][2].toDouble(), 3);
    EXPECT_DOUBLE_EQ(rows[0][3].toDouble(), 250);
    EXPECT_DOUBLE_EQ(rows[0][4].toDouble(), 10);
    EXPECT_DOUBLE_EQ(rows[0][5].toDouble(), 750);
    EXPECT_EQ(rows[0][7].toString(), "1");
    EXPECT_EQ(rows[0][8].toString(), "TILL-1");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE COUNTERNO = '1' AND ComputerName = 'TILL-1'"),
              1);
    EXPECT_DOUBLE_EQ(curQty("A1", "B1"), 17);
    EXPECT_EQ(f.LV1->topLevelItemCount(), 1);
    EXPECT_EQ(f.txtNITEM->text(), "ITEMS: 1");
    EXPECT_TRUE(f.lblCounter[0]->styleSheet().contains("#00c000"));
    EXPECT_EQ(f.lblCounter[0]->text(), "1");

    // A scanned batch barcode is added at once with quantity 1, merged into the line.
    type("8901");
    press(Qt::Key_Return);
    settle();
    EXPECT_DOUBLE_EQ(value("SELECT QNTY FROM tempSld").toDouble(), 4);
    EXPECT_EQ(focus(), f.txtICode);

    // "Check total" ticked: the totals follow.
    f.chktotal->click();
    settle();
    EXPECT_EQ(f.txtSAmt->text(), "1000.00");
    // The barcode's entry rewrote the line's discount with its own (none).
    EXPECT_EQ(f.txtCashAmt->text(), "1000.00");
}

TEST_F(SaleScreen, EscapeCountersRemoveAndTheUnloadGuard) {
    frmSale2 f;
    SHOW_OR_SKIP(f);
    settle();
    into(f.txtICode);
    type("A1");
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    press(Qt::Key_Escape);  // in the quantity box: the line is dropped
    EXPECT_EQ(focus(), f.txtICode);
    EXPECT_TRUE(f.txtIName->text().isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM tempSld"), 0);

    // A line under counter 3, then back to counter 1.
    f.cmdCounter[2]->click();
    settle();
    EXPECT_EQ(f.txtCounter->text(), "3");
    type("8901");
    press(Qt::Key_Return);
    settle();
    EXPECT_EQ(count("SELECT COUNT(*) FROM tempSld WHERE COUNTERNO = '3'"), 1);
    // Leaving asks before the counter's lines go; No keeps them and the screen.
    EXPECT_FALSE(f.close());
    ASSERT_FALSE(inst.prompts.asked.isEmpty());
    EXPECT_EQ(inst.prompts.asked.last(), "Discard this bill's lines?");
    EXPECT_EQ(count("SELECT COUNT(*) FROM tempSld WHERE COUNTERNO = '3'"), 1);
    f.cmdCounter[0]->click();
    settle();
    EXPECT_TRUE(f.lblCounter[2]->styleSheet().contains("#ff0000"));
    EXPECT_EQ(f.lblCounter[2]->text(), "1");
    EXPECT_TRUE(f.lblCounter[0]->styleSheet().contains("#00c000"));

    // Remove on counter 3 by keys: Modify loads it back, Remove asks first.
    f.cmdCounter[2]->click();
    settle();
    into(f.LV1);
    press(Qt::Key_Return);
    EXPECT_EQ(f.txtICode->text(), "A1");
    inst.prompts.answers = {Answer::Yes};
    into(f.cmdRemove);
    press(Qt::Key_Return);
    settle();
    EXPECT_EQ(inst.prompts.asked.last(), "Do you want to delete this entry ?");
    EXPECT_EQ(count("SELECT COUNT(*) FROM tempSld"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 0);
    EXPECT_DOUBLE_EQ(curQty("A1", "B1"), 20);
    EXPECT_TRUE(f.close());
}

TEST_F(SaleScreen, RefusalsKeepTheLine) {
    frmSale2 f;
    SHOW_OR_SKIP(f);
    settle();
    into(f.txtICode);
    type("ZZ");
    press(Qt::Key_Return);
    press(Qt::Key_Return);  // name: nothing found, on to the quantity
    type("2");
    into(f.cmdAdd);
    press(Qt::Key_Return);
    settle();
    EXPECT_EQ(inst.prompts.told.last(), "Invalid Item Code !!");
    EXPECT_EQ(focus(), f.txtICode);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tempSld"), 0);
}

// A figure typed on a line reaches the stored line as the box reads it; a
// figure no shop means is refused naming its box, the cursor goes back there
// and nothing is written.
TEST_F(SaleScreen, TypedFiguresReachTheLineOrAreRefused) {
    Parameters p;
    p.SaleRate = QStringLiteral("SRate");
    p.ChangeSaleRate = QStringLiteral("1");
    SaveParameters(main, gInstDir, p);
    struct Case {
        const char* name;
        const char *qty, *free, *rate, *disc;  // nullptr: the box as the look-up left it
        double qnty, rate_;                    // the stored line
        const char* told;                      // the refusal; nullptr when the line is written
        const char* box;                       // the box with the cursor after it
    } cases[] = {
        {"grouped quantity", "1,299", nullptr, nullptr, nullptr, 1299, 250, nullptr, nullptr},
        {"grouped rate", "1", nullptr, "1,250", nullptr, 1, 1250, nullptr, nullptr},
        {"Indian grouping", "1,50,000", nullptr, nullptr, nullptr, 150000, 250, nullptr, nullptr},
        {"grouping out of place", "12,34", nullptr, nullptr, nullptr, 0, 0, "Invalid Data",
         "txtQty"},
        {"discount above 100 %", "1", nullptr, nullptr, "150", 0, 0,
         "Dis% must be from 0 to 100 % !!", "txtDisc"},
        {"quantity below 0", "-1", nullptr, nullptr, nullptr, 0, 0, "Invalid Qty !!", "txtQty"},
        {"quantity below 0, free above it", "-1", "2", nullptr, nullptr, 0, 0,
         "Qty must be more than 0 !!", "txtQty"},
        {"quantity too large", "10000000000", nullptr, nullptr, nullptr, 0, 0,
         "Qty is too large (above 1,00,00,00,000) !!", "txtQty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = rowsOf({"tempSld", "Sld", "Batch", "Product"});
        frmSale2 f;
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
        if (focus() == f.txtIRemark) {
            press(Qt::Key_Return);  // to Add
            press(Qt::Key_Return);
            settle();
        }
        if (c.told) {
            ASSERT_GT(inst.prompts.told.size(), told);
            EXPECT_EQ(inst.prompts.told.last(), c.told);
            ASSERT_TRUE(focus());
            EXPECT_EQ(focus()->objectName(), c.box);
            EXPECT_EQ(rowsOf({"tempSld", "Sld", "Batch", "Product"}), before);
        } else {
            EXPECT_EQ(inst.prompts.told.size(), told) << inst.prompts.told.last().toStdString();
            const QList<QVariantList> line = db.rows("SELECT QNTY, RATE FROM Sld");
            ASSERT_EQ(line.size(), 1);
            EXPECT_DOUBLE_EQ(NullVal(line[0][0]), c.qnty);
            EXPECT_DOUBLE_EQ(NullVal(line[0][1]), c.rate_);
        }
        // The next case starts on an empty counter.
        db.exec("DELETE FROM tempSld");
        db.exec("DELETE FROM Sld");
        UpdateBatchStock(db, "A1", "B1");
        UpdateProductStock(db, "A1");
    }
}

// With the stock check on, free pieces typed on a line count against the
// batch as sold ones do: 3 with 18 free against 20 is refused as 21 would be.
TEST_F(SaleScreen, FreePiecesTypedCountAgainstTheBatchsStock) {
    Parameters p;
    p.SaleRate = QStringLiteral("SRate");
    p.Negative = QStringLiteral("1");
    SaveParameters(main, gInstDir, p);
    struct Case {
        const char *qty, *free;
        const char* told;  // nullptr: the line is written
    } cases[] = {
        {"3", "18", "Not sufficient stock for sale !!\rCurrent Qty :20\rSale Qty    :21"},
        {"21", nullptr, "Not sufficient stock for sale !!\rCurrent Qty :20\rSale Qty    :21"},
        {"3", "17", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.qty) + "+" + (c.free ? c.free : "0"));
        frmSale2 f;
        SHOW_OR_SKIP(f);
        settle();
        into(f.txtICode);
        type("A1");
        press(Qt::Key_Return);
        press(Qt::Key_Return);  // the name: on to the quantity
        ASSERT_EQ(focus(), f.txtQty);
        fill(f.txtQty, QString::fromUtf8(c.qty));
        const qsizetype told = inst.prompts.told.size();
        press(Qt::Key_Return);
        // A quantity beyond the stock is told as the free box is entered;
        // free pieces typed there are told at Add.
        if (focus() == f.txtFree) {
            if (c.free) fill(f.txtFree, QString::fromUtf8(c.free));
            for (int i = 0; i < 4 && focus() != f.cmdAdd; ++i) press(Qt::Key_Return);
            ASSERT_EQ(focus(), f.cmdAdd);
            press(Qt::Key_Return);
            settle();
        }
        if (c.told) {
            ASSERT_GT(inst.prompts.told.size(), told);
            EXPECT_EQ(inst.prompts.told.last(), c.told);
            EXPECT_EQ(focus(), f.txtQty);
            EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 0);
        } else {
            EXPECT_EQ(inst.prompts.told.size(), told) << inst.prompts.told.last().toStdString();
            const QList<QVariantList> line = db.rows("SELECT QNTY, FREE FROM Sld");
            ASSERT_EQ(line.size(), 1);
            EXPECT_DOUBLE_EQ(NullVal(line[0][0]), 3);
            EXPECT_DOUBLE_EQ(NullVal(line[0][1]), 17);
            EXPECT_DOUBLE_EQ(NullVal(db.scalar("SELECT CurQty FROM Batch WHERE Bhno = 'B1'")), 0);
        }
        db.exec("DELETE FROM tempSld");
        db.exec("DELETE FROM Sld");
        UpdateBatchStock(db, "A1", "B1");
        UpdateProductStock(db, "A1");
    }
}

TEST_F(SaleScreen, LockClockPickListAndHandOver) {
    Parameters p;
    p.SaleRate = QStringLiteral("SRate");
    p.AllowModify = QStringLiteral("1");
    SaveParameters(main, gInstDir, p);
    item("B2", "RED SHIRT", "", 150);
    item("C3", "CAP", "", 50);
    frmSale2 f;
    SHOW_OR_SKIP(f);
    settle();
    f.cmdRefresh->click();
    settle();
    for (QWidget* w :
         std::initializer_list<QWidget*>{f.txtBillno, f.aVdate, f.cmdEdit, f.cmdDelete})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_EQ(f.txtBillno->text(), "S000000001");

    // The change label stays for fifty ticks of 100 ms.
    f.ShowChange(QStringLiteral("20.00"));
    for (int i = 0; i < 50; ++i) f.Timer1_Timer();
    EXPECT_EQ(f.findChild<QLabel*>("txtRefund")->text(), "20.00");
    f.Timer1_Timer();
    EXPECT_TRUE(f.findChild<QLabel*>("txtRefund")->text().isEmpty());

    // The pick list follows the name as typed, and Enter on it takes the item.
    into(f.txtIName);
    type("SHI");
    press(Qt::Key_F4);
    QAbstractItemView* list = f.findChild<QAbstractItemView*>("ListofItem");
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(list->model()->rowCount(), 2);
    // "B" alone would also list the blue shirt: the list is not a key behind.
    fill(f.txtIName, "B2");
    EXPECT_EQ(list->model()->rowCount(), 1);
    press(Qt::Key_Down);
    EXPECT_EQ(focus(), list);
    press(Qt::Key_Return);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(f.txtICode->text(), "B2");
    EXPECT_EQ(focus(), f.txtIName);

    // A recalled bill (counter "B") greens no counter.
    f.CounterSet(0);
    for (QLabel* l : f.lblCounter) EXPECT_FALSE(l->styleSheet().contains("#00c000"));

    // The finder hands a bill over by series and number.
    f.openDocument({"frmSale2", "Sale2", "S", "S000000015", "frmViewer"});
    EXPECT_EQ(f.txtSR->text(), "S");
    EXPECT_EQ(f.txtBillno->text(), "S000000015");
}

TEST_F(SaleScreen, FitsTheSmallScreen) {
    frmSale2 f;
    EXPECT_EQ(LayoutProblems(&f, CutText::Checked).join("\n").toStdString(), "");
}
