// The touch billing screen driven by presses and keys: category and item
// buttons, a scanned code through the pad, a cell edit, the tender pad and
// the save by F3 and F2, read back from the stored rows.
#include "billing/frmTuch.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

#include "billing_fixture.h"
#include "common/clock.h"
#include "common/parameters.h"
#include "common/text_format.h"
#include "form_keys.h"
#include "layout_check.h"
#include "printing/report_stream.h"
#include "schema/staging_file.h"
#include "scoped_changes.h"
#include "ui/entry_boxes_ui.h"

using namespace form_keys;

namespace {

struct TouchScreen : BillingFixture {
    Db main;
    QStringList viewed;
    void SetUp() override {
        BillingFixture::SetUp();
        main = openMain();
        atTill();
        settings("");
        tax("G18", 18);
        db.exec(
            QStringLiteral("INSERT INTO IGroup (GCode, GName) VALUES ('1', 'DRINKS'), ('2', "
                           "'SNACKS')"));
        item("A1", "TEA", "G18", 100);
        item("B2", "CHIPS", "G18", 50);
        db.exec(QStringLiteral("UPDATE Product SET IGroup = 'DRINKS' WHERE ICode = 'A1'"));
        db.exec(QStringLiteral("UPDATE Product SET IGroup = 'SNACKS' WHERE ICode = 'B2'"));
        batch("A1", "B1", "8901", 20, 120, 100);
        batch("B2", "C1", "8902", 10, 60, 50);
        OpenTempConnection();
        SetViewerHook([this](const QString& path) { viewed << path; });
    }
    void TearDown() override {
        SetViewerHook(nullptr);
        gTempConn.close();
        gComputerName.clear();
        gUserName.clear();
        gInstDir.clear();
    }
    void settings(const QString& format) {
        Parameters p;
        p.SaleBillFormat = format;
        SaveParameters(main, gInstDir, p);
    }
    static void settle() { form_keys::settle(); }
    static void tap(QTableWidget* g, int row, int col) {
        QTableWidgetItem* it = g->item(row, col);
        ASSERT_TRUE(it);
        g->scrollToItem(it);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualItemRect(it).center());
        settle();
    }
    static void tap(QPushButton* b) {
        QTest::mouseClick(b, Qt::LeftButton);
        settle();
    }
};

}  // namespace

TEST_F(TouchScreen, ButtonsScanEditTenderAndSave) {
    frmTuch f;
    SHOW_OR_SKIP(f);
    settle();
    EXPECT_EQ(f.windowTitle(), "Touch Billing");
    EXPECT_EQ(f.txtSr->text(), "S");
    EXPECT_EQ(f.txtBillno->text(), "S000000001");
    EXPECT_EQ(f.MSG->columnCount(), 3);
    EXPECT_EQ(LayoutProblems(&f, CutText::Checked).join("\n").toStdString(), "");

    // A category, then its item twice.
    tap(f.MSG, 0, 0);
    EXPECT_EQ(f.MSGITEM->item(0, 0)->text(), "TEA");
    tap(f.MSGITEM, 0, 0);
    tap(f.MSGITEM, 0, 0);
    EXPECT_EQ(f.MSGRID1->item(0, 3)->text(), "2");
    EXPECT_EQ(f.txtTOTALBILL->text(), "236.00");

    // A scanned item code opens the pad; Enter in the boxes adds the line.
    into(f.txtBarCode);
    type("B2");
    press(Qt::Key_Return);
    settle();
    EXPECT_TRUE(f.Frame5->isVisible());
    EXPECT_EQ(focus(), f.txtQty);
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), f.txtRate);
    press(Qt::Key_Return);
    settle();
    EXPECT_FALSE(f.Frame5->isVisible());
    EXPECT_EQ(f.MSGRID1->item(0, 2)->text(), "CHIPS");

    // The quantity cell of the chips line: 3, then its rate 12.5.
    tap(f.MSGRID1, 0, 3);
    EXPECT_TRUE(f.Text1->isVisible());
    EXPECT_EQ(f.Text1->text(), "1");
    QTest::keyClick(f.Text1, Qt::Key_A, Qt::ControlModifier);
    type("3");
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), f.Text1);
    QTest::keyClick(f.Text1, Qt::Key_A, Qt::ControlModifier);
    type("12.5");
    press(Qt::Key_Return);
    settle();
    const QList<QVariantList> chips =
        db.rows(QStringLiteral("SELECT Qnty, Rate, Total FROM Sld WHERE ICode = 'B2'"));
    ASSERT_EQ(chips.size(), 1);
    EXPECT_EQ(NullVal(chips[0][0]), 3);
    EXPECT_EQ(NullVal(chips[0][1]), 12.5);
    EXPECT_EQ(NullVal(chips[0][2]), 37.5);
    // 200 + 37.5 at 18 %: 280.25 rounds to 280.
    EXPECT_EQ(f.txtTOTALBILL->text(), "280.00");

    // Closing with lines on the counter asks first; No keeps them and the screen.
    inst.prompts.answers = {Answer::No};
    f.close();
    settle();
    EXPECT_EQ(inst.prompts.asked.last(), "Discard this bill's lines?");
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE ICode = 'B2'"), 1);

    // Tender by the pad: 200 cash, 80 on card 1.
    tap(f.cmdTender);
    EXPECT_TRUE(f.Ftender->isVisible());
    EXPECT_EQ(f.KeyTarget, "C1");
    for (QPushButton* b : {f.Command[2], f.Command[12], f.Command[12]}) tap(b);
    EXPECT_EQ(f.txtCash->text(), "200");
    tap(f.Command[11]);
    EXPECT_EQ(f.KeyTarget, "C2");
    for (QPushButton* b : {f.Command[8], f.Command[12]}) tap(b);
    EXPECT_EQ(f.txtCard1->text(), "80");
    EXPECT_EQ(f.txtBalance->text(), "0");
    press(Qt::Key_F3);
    settle();
    const QList<QVariantList> sale =
        db.rows(QStringLiteral("SELECT Billno, Bamt, CASHAMT, CARDAMT, CounterNo FROM Sale"));
    ASSERT_EQ(sale.size(), 1);
    EXPECT_EQ(NullText(sale[0][0]), "S000000001");
    EXPECT_EQ(NullVal(sale[0][1]), 280);
    EXPECT_EQ(NullVal(sale[0][2]), 200);
    EXPECT_EQ(NullVal(sale[0][3]), 80);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE COUNTERNO = 'B'"), 2);
    EXPECT_EQ(f.txtBillno->text(), "S000000002");
    EXPECT_EQ(f.txtCounter->text(), "1");
    EXPECT_EQ(f.MSGRID1->rowCount(), 1);
    EXPECT_FALSE(f.Ftender->isVisible());
    EXPECT_TRUE(viewed.isEmpty());

    // Save and print in "SFormat5": the viewer.
    settings("SFormat5");
    tap(f.MSGITEM, 0, 0);
    tap(f.cmdTender);
    fill(f.txtCash, "118");
    press(Qt::Key_F2);
    settle();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sale"), 2);
    EXPECT_EQ(viewed.size(), 1);
    // "SFormat2": saved, nothing printed.
    settings("SFormat2");
    tap(f.MSGITEM, 0, 0);
    tap(f.cmdTender);
    fill(f.txtCash, "118");
    press(Qt::Key_F2);
    settle();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sale"), 3);
    EXPECT_EQ(viewed.size(), 1);
    // "RPTFormat" without a template: saved, its message.
    settings("RPTFormat");
    tap(f.MSGITEM, 0, 0);
    tap(f.cmdTender);
    fill(f.txtCash, "118");
    press(Qt::Key_F2);
    settle();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sale"), 4);
    EXPECT_EQ(inst.prompts.told.last(),
              QStringLiteral("Invalid File Name!!") + QChar(13) +
                  QStringLiteral(" Please Define File !! System Parameter"));
}

// A figure typed on the pad, the line's cell editor or the discount box
// reaches the line as the box reads it; a figure no shop means is refused
// naming its box, the cursor goes back there and nothing is written.
TEST_F(TouchScreen, TypedFiguresReachTheLineOrAreRefused) {
    enum Where { Pad, RateCell, Discount };
    struct Case {
        const char* name;
        Where where;
        const char* text;
        double qnty, rate;  // the stored line
        const char* told;   // the refusal; nullptr when the line is written
        const char* box;    // the box with the cursor after it
    } cases[] = {
        {"grouped quantity", Pad, "1,299", 1299, 100, nullptr, nullptr},
        {"Indian grouping", Pad, "1,50,000", 150000, 100, nullptr, nullptr},
        {"grouped rate", RateCell, "1,250", 1, 1250, nullptr, nullptr},
        {"grouping out of place", Pad, "12,34", 0, 0, "Invalid Data", "txtQty"},
        {"grouping out of place in a cell", RateCell, "12,34", 0, 0, "Invalid Data", "Text1"},
        {"quantity below 0", Pad, "-1", 0, 0, "Qty must be more than 0 !!", "txtQty"},
        {"quantity too large", Pad, "10000000000", 0, 0,
         "Qty is too large (above 1,00,00,00,000) !!", "txtQty"},
        {"rate too large", RateCell, "10000000000", 0, 0,
         "Rate is too large (above 1,00,00,00,000) !!", "Text1"},
        {"discount above 100 %", Discount, "150", 0, 0, "Discount % must be from 0 to 100 % !!",
         "txtDiscRAte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmTuch f;
        SHOW_OR_SKIP(f);
        settle();
        if (c.where != Pad) {
            // A line of one tea at its rate of 100 to change.
            tap(f.MSG, 0, 0);
            tap(f.MSGITEM, 0, 0);
        }
        const QStringList before = rowsOf({"Sld", "Sale", "Batch"});
        const qsizetype told = inst.prompts.told.size();
        const QString text = QString::fromUtf8(c.text);
        switch (c.where) {
            case Pad:
                into(f.txtBarCode);
                type("A1");
                press(Qt::Key_Return);
                settle();
                ASSERT_EQ(focus(), f.txtQty);
                fill(f.txtQty, text);
                press(Qt::Key_Return);  // on to the rate, whose Enter adds
                if (focus() == f.txtRate) press(Qt::Key_Return);
                break;
            case RateCell:
                tap(f.MSGRID1, 0, 4);
                ASSERT_EQ(focus(), f.Text1);
                fill(f.Text1, text);
                press(Qt::Key_Return);
                break;
            case Discount:
                fill(f.txtDiscRAte, text);
                into(f.txtBarCode);
                break;
        }
        settle();
        if (c.told) {
            ASSERT_GT(inst.prompts.told.size(), told);
            EXPECT_EQ(inst.prompts.told.last(), c.told);
            ASSERT_TRUE(focus());
            EXPECT_EQ(focus()->objectName(), c.box);
            EXPECT_EQ(rowsOf({"Sld", "Sale", "Batch"}), before);
        } else {
            EXPECT_EQ(inst.prompts.told.size(), told) << inst.prompts.told.last().toStdString();
            const QList<QVariantList> line = db.rows("SELECT QNTY, RATE FROM Sld");
            ASSERT_EQ(line.size(), 1);
            EXPECT_DOUBLE_EQ(NullVal(line[0][0]), c.qnty);
            EXPECT_DOUBLE_EQ(NullVal(line[0][1]), c.rate);
        }
        // The next case starts on an empty counter.
        db.exec("DELETE FROM Sld");
        UpdateBatchStock(db, "A1", "B1");
        UpdateProductStock(db, "A1");
    }
}

// With negative stock not allowed, a line from the pad and a quantity
// changed in the grid are weighed against the batch: 21 of 20 is refused
// with the stock message and nothing moves, 20 goes in.
TEST_F(TouchScreen, LinesPastTheStockAreRefusedByKeys) {
    Parameters p;
    p.Negative = QStringLiteral("1");
    SaveParameters(main, gInstDir, p);
    const QString shortOf =
        QStringLiteral("Not sufficient stock for sale !!\rCurrent Qty :20\rSale Qty    :21");
    frmTuch f;
    SHOW_OR_SKIP(f);
    settle();
    const auto pad = [&](const char* qty) {
        fill(f.txtBarCode, QStringLiteral("A1"));
        press(Qt::Key_Return);
        settle();
        ASSERT_EQ(focus(), f.txtQty);
        fill(f.txtQty, QString::fromLatin1(qty));
        press(Qt::Key_Return);
        if (focus() == f.txtRate) press(Qt::Key_Return);
        settle();
    };
    QStringList before = rowsOf({"Sld", "Batch"});
    qsizetype told = inst.prompts.told.size();
    pad("21");
    ASSERT_GT(inst.prompts.told.size(), told);
    EXPECT_EQ(inst.prompts.told.last(), shortOf);
    EXPECT_EQ(rowsOf({"Sld", "Batch"}), before);
    pad("20");
    ASSERT_EQ(count("SELECT COUNT(*) FROM Sld"), 1) << inst.prompts.told.last().toStdString();
    EXPECT_DOUBLE_EQ(curQty("A1", "B1"), 0);
    // The line's quantity cell typed over, then Enter on its rate.
    before = rowsOf({"Sld", "Batch"});
    told = inst.prompts.told.size();
    tap(f.MSGRID1, 0, 3);
    ASSERT_EQ(focus(), f.Text1);
    fill(f.Text1, QStringLiteral("21"));
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    settle();
    ASSERT_GT(inst.prompts.told.size(), told);
    EXPECT_EQ(inst.prompts.told.last(), shortOf);
    EXPECT_EQ(rowsOf({"Sld", "Batch"}), before);
}

TEST_F(TouchScreen, HoldReleaseAndCancel) {
    frmTuch f;
    SHOW_OR_SKIP(f);
    settle();
    tap(f.MSG, 0, 0);
    tap(f.MSGITEM, 0, 0);
    tap(f.Command16);  // hold: counter 2
    EXPECT_EQ(f.txtCounter->text(), "2");
    EXPECT_EQ(f.MSGRID1->rowCount(), 1);
    tap(f.MSG, 0, 1);
    tap(f.MSGITEM, 0, 0);
    tap(f.Command17);
    ASSERT_TRUE(f.Frame2->isVisible());
    ASSERT_EQ(f.MSGRel->rowCount(), 2);
    tap(f.MSGRel, 0, 0);
    EXPECT_EQ(f.txtCounter->text(), "1");
    EXPECT_FALSE(f.Frame2->isVisible());
    EXPECT_EQ(f.MSGRID1->item(0, 2)->text(), "TEA");
    inst.prompts.answers = {Answer::Yes};
    tap(f.Command18);
    EXPECT_EQ(inst.prompts.asked.last(), "DO YOU WANT TO CANCEL THIS BILL ");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE COUNTERNO = '1'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE COUNTERNO = '2'"), 1);
    EXPECT_DOUBLE_EQ(curQty("A1", "B1"), 20);
    f.close();  // counter 2's lines do not stop the close
    settle();
    EXPECT_FALSE(f.isVisible());
}

TEST_F(TouchScreen, CustomerPanelByKeys) {
    frmTuch f;
    SHOW_OR_SKIP(f);
    settle();
    tap(f.MSG, 0, 0);
    tap(f.MSGITEM, 0, 0);
    tap(f.cmdTender);
    fill(f.txtCash, "50");
    QTest::mouseClick(f.Check1, Qt::LeftButton);
    settle();
    ASSERT_TRUE(f.Frame6->isVisible());
    EXPECT_EQ(LayoutProblems(&f, CutText::Checked).join("\n").toStdString(), "");
    // The checks in order, nothing written.
    tap(f.cmdUpdate);
    EXPECT_EQ(inst.prompts.told.last(), "Invalid Mobile !!");
    EXPECT_EQ(focus(), f.txtMobile);
    type("9876543210");
    tap(f.cmdUpdate);
    EXPECT_EQ(inst.prompts.told.last(), "Invalid first name !!");
    EXPECT_EQ(count("SELECT COUNT(*) FROM CUSTOMER"), 0);
    fill(f.txtFName, "Ravi");
    fill(f.txtLName, "Shah");
    fill(f.txtFlatNo, "A-1");
    fill(f.txtEmail, "RAVI@SHOP.IN");
    leave(f.txtEmail);
    EXPECT_EQ(f.txtEmail->text(), "ravi@shop.in");
    tap(f.cmdUpdate);
    EXPECT_EQ(inst.prompts.told.last(), "INSERT");
    EXPECT_EQ(NullText(value("SELECT FNAME FROM CUSTOMER WHERE MOBILE = '9876543210'")), "Ravi");

    // Hiding the panel empties the tender, keeps the names.
    QTest::mouseClick(f.Check1, Qt::LeftButton);
    settle();
    EXPECT_FALSE(f.Frame6->isVisible());
    EXPECT_EQ(f.txtCash->text(), "");
    EXPECT_EQ(f.txtMobile->text(), "");
    EXPECT_EQ(f.txtFName->text(), "Ravi");

    // The look-up by mobile, then the bill with the customer.
    QTest::mouseClick(f.Check1, Qt::LeftButton);
    settle();
    fill(f.txtMobile, "9876543210");
    leave(f.txtMobile);
    EXPECT_EQ(f.cmdUpdate->text(), "&Update");
    EXPECT_EQ(f.txtFlatNo->text(), "A-1");
    fill(f.txtCash, "118");
    press(Qt::Key_F3);
    settle();
    const QList<QVariantList> s =
        db.rows(QStringLiteral("SELECT CustName, Mobile, Add1 FROM Sale"));
    ASSERT_EQ(s.size(), 1);
    EXPECT_EQ(NullText(s[0][0]), "Ravi-Shah");
    EXPECT_EQ(NullText(s[0][1]), "9876543210");
    EXPECT_EQ(NullText(s[0][2]), "A-1 ");
    EXPECT_EQ(f.txtFName->text(), "");
    EXPECT_EQ(f.cmdUpdate->text(), "&Save");
}

// Cotton towels from two batches, 250 (MRP 299) and 260 (MRP 319), sold at
// the item's own 260 from the first batch in stock. The batch list that a
// press brings up closes by Esc, by a click and by Enter, leaves the batch
// as it was, and goes with the bill it belonged to.
TEST_F(TouchScreen, TwoBatchesTheBatchListAndTheLinesGst) {
    ScopedClock clock(QDateTime(QDate(2026, 12, 13), QTime(11, 30)));
    gLoginTime = QStringLiteral("13/12/2026 09:00:00");
    const ScopeGuard loginTime([] { gLoginTime.clear(); });
    tax("G5", 5);
    db.exec("INSERT INTO IGroup (GCode, GName) VALUES ('3', 'LINEN')");
    item("T1", "COTTON TOWEL", "G5", 260, 319);
    db.exec("UPDATE Product SET IGroup = 'LINEN' WHERE ICode = 'T1'");
    batch("T1", "OPN", "L1", 10, 299, 250);
    batch("T1", "P1", "L2", 5, 319, 260);
    frmTuch f;
    SHOW_OR_SKIP(f);
    settle();
    // TIME is the bill's, not the login's.
    EXPECT_EQ(f.txtTime->text(), "11:30:00 AM");
    EXPECT_EQ(f.Ftender->title(), "");

    tap(f.MSG, 0, 1);
    ASSERT_EQ(f.MSGITEM->item(0, 0)->text(), "COTTON TOWEL");
    auto press_item = [&] {
        tap(f.MSGITEM, 0, 0);
        EXPECT_TRUE(f.LVBatch->isVisible());
        EXPECT_EQ(focus(), f.LVBatch);
        EXPECT_EQ(f.LVBatch->topLevelItemCount(), 2);
    };
    press_item();
    EXPECT_EQ(LayoutProblems(&f, CutText::Checked).join("\n").toStdString(), "");
    press(Qt::Key_Escape);
    EXPECT_FALSE(f.LVBatch->isVisible());
    EXPECT_EQ(focus(), f.txtBarCode);
    press_item();
    QTreeWidgetItem* second = f.LVBatch->topLevelItem(1);
    ASSERT_EQ(second->text(0), "P1");
    // A tap on the row's first cell, as a finger would.
    const QRect row = f.LVBatch->visualItemRect(second);
    QTest::mouseClick(f.LVBatch->viewport(), Qt::LeftButton, {},
                      QPoint(row.left() + 10, row.center().y()));
    settle();
    EXPECT_FALSE(f.LVBatch->isVisible());
    press_item();
    press(Qt::Key_Return);
    EXPECT_FALSE(f.LVBatch->isVisible());

    // Three towels at 260 from the opening batch, each line's GST stored.
    const QList<QVariantList> l =
        db.rows("SELECT Bhno, Qnty, Rate, Total, TaxValue, SGSTAMT, CGSTAMT FROM Sld");
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(NullText(l[0][0]), "OPN");
    EXPECT_DOUBLE_EQ(NullVal(l[0][1]), 3);
    EXPECT_DOUBLE_EQ(NullVal(l[0][2]), 260);
    EXPECT_DOUBLE_EQ(NullVal(l[0][3]), 780);
    EXPECT_DOUBLE_EQ(NullVal(l[0][4]), 780);
    EXPECT_DOUBLE_EQ(NullVal(l[0][5]), 19.5);
    EXPECT_DOUBLE_EQ(NullVal(l[0][6]), 19.5);
    EXPECT_EQ(f.txtTaxAmt->text(), "39.00");
    EXPECT_EQ(f.txtTOTALBILL->text(), "819.00");
    EXPECT_DOUBLE_EQ(curQty("T1", "OPN"), 7);
    EXPECT_DOUBLE_EQ(curQty("T1", "P1"), 5);

    // The list of a fourth press is open when the bill is paid and saved.
    press_item();
    tap(f.cmdTender);
    fill(f.txtCash, "1100");
    EXPECT_EQ(f.txtBalance->text(), "8");
    press(Qt::Key_F3);
    settle();
    const QList<QVariantList> sale =
        db.rows("SELECT Bamt, TaxAmt, SGSTAMT, CGSTAMT, CASHAMT FROM Sale");
    ASSERT_EQ(sale.size(), 1);
    EXPECT_DOUBLE_EQ(NullVal(sale[0][0]), 1092);
    EXPECT_DOUBLE_EQ(NullVal(sale[0][1]), 52);
    EXPECT_DOUBLE_EQ(NullVal(value("SELECT SUM(SGSTAMT) + SUM(CGSTAMT) FROM Sld")), 52);
    EXPECT_DOUBLE_EQ(NullVal(sale[0][4]), 1092);
    EXPECT_DOUBLE_EQ(curQty("T1", "OPN"), 6);
    EXPECT_FALSE(f.LVBatch->isVisible());
    EXPECT_FALSE(f.Ftender->isVisible());
    EXPECT_EQ(f.txtBillno->text(), "S000000002");
}

// Two bottles of 48.49 at 18 %, scanned: a line's tax is 8.7282, its halves
// 4.3641, 4.36 to the paisa; the bill's tax is 17.44 as the save stores it,
// where the lines' tax unrounded comes to 17.46. The screen shows 17.44.
TEST_F(TouchScreen, TheTaxShownIsTheTaxSaved) {
    item("W1", "MINERAL WATER", "G18", 48.49);
    item("W2", "SODA WATER", "G18", 48.49);
    batch("W1", "M1", "8921", 20, 50, 48.49);
    batch("W2", "M2", "8922", 20, 50, 48.49);
    frmTuch f;
    SHOW_OR_SKIP(f);
    settle();
    for (const char* code : {"W1", "W2"}) {
        into(f.txtBarCode);
        type(QLatin1String(code));
        press(Qt::Key_Return);
        settle();
        press(Qt::Key_Return);  // the quantity, 1
        press(Qt::Key_Return);  // the rate
        settle();
    }
    ASSERT_EQ(f.MSGRID1->rowCount(), 3) << "two lines and the empty row";
    const QString shown = f.txtTaxAmt->text();
    EXPECT_EQ(shown, "17.44");
    // 96.98 and 17.44 to the rupee.
    EXPECT_EQ(f.txtTOTALBILL->text(), "114.00");
    tap(f.cmdTender);
    fill(f.txtCash, "114");
    press(Qt::Key_F3);
    settle();
    const QList<QVariantList> sale = db.rows("SELECT TaxAmt, SGSTAMT, CGSTAMT, Bamt FROM Sale");
    ASSERT_EQ(sale.size(), 1);
    EXPECT_EQ(Money(NullVal(sale[0][0])), shown);
    EXPECT_EQ(Money(NullVal(sale[0][1]) + NullVal(sale[0][2])), shown);
    EXPECT_DOUBLE_EQ(NullVal(sale[0][3]), 114);
}

// A bill of 403 paid with 500 in cash: taken, 97 shown to give back.
TEST_F(TouchScreen, CashAboveTheBillGivesChange) {
    db.exec("INSERT INTO Tax (TaxCode, taxRate) VALUES ('NIL', 0)");
    item("S9", "SOAP BOX", "NIL", 403);
    db.exec("UPDATE Product SET IGroup = 'SNACKS' WHERE ICode = 'S9'");
    frmTuch f;
    SHOW_OR_SKIP(f);
    settle();
    tap(f.MSG, 0, 1);
    ASSERT_EQ(f.MSGITEM->item(1, 0)->text(), "SOAP BOX");
    tap(f.MSGITEM, 1, 0);
    EXPECT_EQ(f.txtTOTALBILL->text(), "403.00");
    tap(f.cmdTender);
    // Short first: refused, nothing stored.
    for (QPushButton* b : {f.Command[4], f.Command[12], f.Command[12]}) tap(b);
    EXPECT_EQ(f.txtBalance->text(), "-3");
    press(Qt::Key_F3);
    settle();
    EXPECT_TRUE(inst.prompts.told.last().startsWith("Received  amount not match"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sale"), 0);
    fill(f.txtCash, "500");
    EXPECT_EQ(f.txtBalance->text(), "97");
    press(Qt::Key_F3);
    settle();
    const QList<QVariantList> sale = db.rows("SELECT Bamt, CASHAMT FROM Sale");
    ASSERT_EQ(sale.size(), 1);
    EXPECT_DOUBLE_EQ(NullVal(sale[0][0]), 403);
    EXPECT_DOUBLE_EQ(NullVal(sale[0][1]), 403);
    EXPECT_EQ(f.txtBillno->text(), "S000000002");
}

// Leaving by Escape with lines on the counter: Yes discards them with their
// hold on the stock, and the screen goes; lines parked on another counter stay.
TEST_F(TouchScreen, LeavingWithLinesDiscardsThemWhenAgreed) {
    frmTuch f;
    SHOW_OR_SKIP(f);
    settle();
    tap(f.MSG, 0, 1);
    tap(f.MSGITEM, 0, 0);
    tap(f.Command16);  // hold: counter 2
    tap(f.MSG, 0, 0);
    tap(f.MSGITEM, 0, 0);
    ASSERT_DOUBLE_EQ(curQty("A1", "B1"), 19);
    inst.prompts.answers = {Answer::Yes};
    QTest::keyClick(&f, Qt::Key_Escape);
    settle();
    EXPECT_EQ(inst.prompts.asked.last(), "Discard this bill's lines?");
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE ICode = 'A1'"), 0);
    EXPECT_DOUBLE_EQ(curQty("A1", "B1"), 20);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE ICode = 'B2' AND COUNTERNO = '1'"), 1);
}
