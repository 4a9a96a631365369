#include "purchase/frmpurreturn.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "common/entry_boxes_ui.h"
#include "form_keys.h"
#include "layout_check.h"
#include "purchase_fixture.h"

namespace {

using namespace form_keys;

struct PurReturnForm : PurchaseFixture {
    void SetUp() override {
        PurchaseFixture::SetUp();
        const PurchaseHeader earlier = header(QStringLiteral("P00001"));
        add(earlier, line("SOAP01", 10, 20, 30));
        save(earlier);
        SaveParameters(gMainConn, gInstDir, params);
        inst.prompts.told.clear();
        inst.prompts.shown.clear();
    }
    static void enter(const QString& text = QString()) {
        if (!text.isEmpty()) {
            press(Qt::Key_A, Qt::ControlModifier);
            type(text);
        }
        press(Qt::Key_Return);
    }
    static QString focusName() { return focus() ? focus()->objectName() : QString(); }
};

TEST_F(PurReturnForm, FitsTheSmallScreen) {
    frmpurreturn f;
    EXPECT_EQ(f.windowTitle(), "Purchase Return");
    EXPECT_EQ(LayoutProblems(&f, kSmallScreen), QStringList());
    f.Frame2->show();
    EXPECT_EQ(LayoutProblems(&f, kSmallScreen), QStringList());
    f.Frame2->hide();
    f.Frame3->show();
    EXPECT_EQ(LayoutProblems(&f, kSmallScreen).join("\n").toStdString(), "");
    f.Frame3->hide();
    f.F3->show();
    EXPECT_EQ(LayoutProblems(&f, kSmallScreen).join("\n").toStdString(), "");
}

TEST_F(PurReturnForm, GetCopiesAPurchaseLineAndSetOffTakesABill) {
    exec("UPDATE Pur SET DiscRate = 5 WHERE Billno = 'P00001'");
    frmpurreturn f;
    SHOW_OR_SKIP(f);
    f.cmdnew->click();
    fill(f.txtAcName, QStringLiteral("LOCAL TRADERS"));
    enter();
    f.Command1->click();
    EXPECT_EQ(inst.prompts.told.value(0), "Please entry purchase no !!");
    EXPECT_TRUE(f.Frame3->isVisible());
    ASSERT_EQ(f.LVPUR->topLevelItemCount(), 1);
    fill(f.txtRefNo, QStringLiteral("P00001"));
    f.Command2->click();
    EXPECT_FALSE(f.Frame3->isVisible());
    EXPECT_EQ(f.txtICode->text(), "SOAP01");
    EXPECT_EQ(f.txtDiscRate->text(), "5");
    EXPECT_FALSE(f.txtBHNo->text().isEmpty());
    fill(f.txtQty, QStringLiteral("2"));
    fill(f.txtTotal, QString());
    f.cmdAdd->click();
    ASSERT_EQ(f.LV1->topLevelItemCount(), 1);
    const double grand = QString(f.txtBamt->text()).remove(',').toDouble();
    EXPECT_GT(grand, 0);

    f.Command4->click();
    ASSERT_TRUE(f.F3->isVisible());
    ASSERT_EQ(f.LV3->topLevelItemCount(), 1);
    fill(f.txtBillno, QStringLiteral("P00001"));
    fill(f.txtRecAmt, QStringLiteral("100000"));
    f.Command5->click();
    EXPECT_EQ(num("SELECT RECAMT FROM Paym WHERE SRNo = 'R00001' AND Refno = 'R'"), grand)
        << "capped by the return";
    EXPECT_EQ(f.txtBalance->text(), "0.00");
    EXPECT_EQ(f.MSGrid1->topLevelItemCount(), 1);
}

TEST_F(PurReturnForm, AReturnTypedByKeysIsStoredWithStockAndLedger) {
    frmpurreturn f;
    SHOW_OR_SKIP(f);
    EXPECT_TRUE(f.txtSRNo->text().isEmpty());
    into(f.cmdnew);
    press(Qt::Key_Return);
    EXPECT_EQ(f.txtSRNo->text(), "R00001");
    EXPECT_EQ(f.cmdnew->text(), "&Save");
    ASSERT_EQ(focusName(), "aVdate");
    enter();
    ASSERT_EQ(focusName(), "txtAcName");
    enter(QStringLiteral("LOCAL TRADERS"));
    EXPECT_EQ(f.txtAcNo->text(), "SUP1");
    EXPECT_EQ(f.txtCustomerType->text(), "Local");
    ASSERT_EQ(focusName(), "txtRefNo");
    enter(QStringLiteral("P00001"));
    enter();  // ref. date
    enter();  // bill discount
    ASSERT_EQ(focusName(), "optCredit");
    enter();
    ASSERT_EQ(focusName(), "txtICode");
    enter(QStringLiteral("SOAP01"));
    ASSERT_EQ(focusName(), "txtQty");
    enter(QStringLiteral("3"));
    enter(QStringLiteral("100"));  // rate
    enter();                       // discount
    f.txtTax->setCurrentText(QStringLiteral("GST18"));
    enter();  // tax
    EXPECT_EQ(f.txtTotal->text(), "300.00");
    enter();  // total
    ASSERT_EQ(focusName(), "cmdAdd");
    press(Qt::Key_Return);
    EXPECT_EQ(inst.prompts.told, QStringList());
    EXPECT_EQ(f.LV1->topLevelItemCount(), 1);
    EXPECT_EQ(f.txtBamt->text(), "354.00");
    EXPECT_EQ(num("SELECT CurQty FROM Batch WHERE ICode = 'SOAP01'"), 7);

    // A scanned barcode adds one piece at once.
    const QString lot = NullText(value("SELECT LotNo FROM Batch WHERE ICode = 'SOAP01'"));
    ASSERT_FALSE(lot.isEmpty());
    into(f.txtICode);
    enter(lot);
    EXPECT_EQ(inst.prompts.told, QStringList());
    EXPECT_EQ(num("SELECT Qnty FROM Sld WHERE Billno = 'R00001' AND Rec_Type = 'R'"), 4)
        << "merged into the line of the same batch";
    EXPECT_EQ(num("SELECT CurQty FROM Batch WHERE ICode = 'SOAP01'"), 6);
    // The merge takes the scanned batch's rate for the whole line: 4 x 20 + 18 %.
    EXPECT_EQ(f.txtBamt->text(), "94.00");

    // Closing with unsaved lines is refused.
    EXPECT_FALSE(f.close());
    EXPECT_EQ(inst.prompts.told.value(0), "Please Save your records !!");

    into(f.cmdnew);
    press(Qt::Key_Return);
    EXPECT_EQ(f.cmdnew->text(), "&New");
    EXPECT_EQ(f.lastSavedReturnNo(), "R00001");
    EXPECT_EQ(NullText(value("SELECT Refno FROM Purr WHERE Billno = 'R00001'")), "P00001");
    EXPECT_EQ(num("SELECT Bamt FROM Purr WHERE Billno = 'R00001'"), 94);
    EXPECT_EQ(NullText(value("SELECT Pamt_type FROM Purr")), "Credit");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'R00001' AND Rec_Type = 'R' AND "
                    "ComputerName IS NULL"),
              1);
    EXPECT_EQ(qRound64(100 * num("SELECT SUM(DrAmt) - SUM(CrAmt) FROM LedTbl WHERE Sts = 'U'")),
              0);
    EXPECT_EQ(f.Lv2->topLevelItemCount(), 1);
    EXPECT_TRUE(f.close());
}

TEST_F(PurReturnForm, RefusalsAndDeleteFromTheList) {
    frmpurreturn f;
    SHOW_OR_SKIP(f);
    // Print on a fresh screen: a new return starts and there is nothing saved.
    params.PurReturnFormat = QStringLiteral("RPTFormat");
    f.cmdSavePrint->click();
    EXPECT_EQ(inst.prompts.told.value(0), "Invalid Bill No !!");
    EXPECT_EQ(f.cmdnew->text(), "&Save");
    inst.prompts.told.clear();
    f.cmdnew->click();
    EXPECT_EQ(inst.prompts.told.value(0), "Invalid Ref No. !!");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Purr"), 0);

    // A saved return deleted from the list: No keeps it, Yes removes it.
    fill(f.txtAcName, QStringLiteral("LOCAL TRADERS"));
    enter();
    enter(QStringLiteral("P00001"));
    f.Pt1->setEnabled(true);
    fill(f.txtICode, QStringLiteral("SOAP01"));
    enter();
    enter(QStringLiteral("2"));
    enter(QStringLiteral("50"));
    f.cmdAdd->click();
    f.cmdnew->click();
    ASSERT_EQ(count("SELECT COUNT(*) FROM Purr"), 1);
    inst.prompts.answers = {Answer::No};
    f.cmdDelete->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Purr"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl WHERE Sts = 'U'"), 3) << "No writes nothing";
    inst.prompts.answers = {Answer::Yes};
    f.cmdDelete->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Purr"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Rec_Type = 'R'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl WHERE Sts = 'U'"), 0);
    EXPECT_EQ(num("SELECT CurQty FROM Batch WHERE ICode = 'SOAP01'"), 10);
}

}  // namespace
