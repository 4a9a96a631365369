// Goods taken back on the billing screen, by keys alone: the return mode's
// warning, the finder of sold lines and its Add; the working lines read back.
#include <QCheckBox>
#include <QPushButton>
#include <QFrame>
#include <QLineEdit>
#include <QTableWidget>
#include <QTreeWidget>

#include "billing/frmSale2.h"
#include "billing_fixture.h"
#include "ui/entry_boxes_ui.h"
#include "common/parameters.h"
#include "form_keys.h"
#include "layout_check.h"

using namespace form_keys;

namespace {

const QString kWarning =
    QStringLiteral("Please select customer so we can get last purchase history !!");

struct ReturnScreen : BillingFixture {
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
        // Sold earlier: 10 % off the line, 5 % off the bill.
        db.exec("INSERT INTO Sale (Billno, SR, Vdate, Mobile, CustName, DiscRate) VALUES "
                "('S000000012', 'S', '2026-11-02', '9876543210', 'ASHA', 5)");
        db.exec("INSERT INTO Sld (Billno, SR, Vdate, ICode, IName, Bhno, LotNo, Qnty, Free, Rate, "
                "Total, Disc, Rec_Type, COUNTERNO) VALUES ('S000000012', 'S', '2026-11-02', 'A1', "
                "'BLUE SHIRT', 'B1', '8901', 3, 0, 250, 750, 10, 'S', 'B')");
    }
    void TearDown() override {
        gComputerName.clear();
        gUserName.clear();
        gInstDir.clear();
    }
    static void settle() { form_keys::settle(); }
    int warnings() const {
        int n = 0;
        for (const auto& s : inst.prompts.shown)
            if (s.text == kWarning && s.title == kAppTitle) ++n;
        return n;
    }
};

}  // namespace

TEST_F(ReturnScreen, ASoldLineTakenBackThroughTheFinder) {
    frmSale2 f;
    SHOW_OR_SKIP(f);
    settle();
    into(f.ChkReturn);
    press(Qt::Key_Space);
    settle();
    ASSERT_TRUE(f.ChkReturn->isChecked());
    EXPECT_EQ(warnings(), 1) << "no mobile: warned once, the mode goes on";
    EXPECT_TRUE(f.LV2->isVisible());
    EXPECT_FALSE(f.LV1->isVisible());
    ASSERT_TRUE(f.Check1->isVisible());
    into(f.Check1);
    press(Qt::Key_Space);
    settle();
    ASSERT_TRUE(f.fmSalesReturn->isVisible());
    EXPECT_EQ(focus(), f.txtSearch);
    type("12");
    press(Qt::Key_Return);  // no option chosen: by bill number
    EXPECT_EQ(focus(), f.MSGRID);
    ASSERT_EQ(f.MSGRID->rowCount(), 4);
    EXPECT_EQ(f.MSGRID->item(1, 1)->text(), "S000000012");
    EXPECT_EQ(f.MSGRID->item(3, 3)->text(), "Total");
    press(Qt::Key_Return);  // Add
    settle();
    EXPECT_FALSE(f.fmSalesReturn->isVisible());
    EXPECT_FALSE(f.Check1->isChecked());
    if (focus() == f.txtQty) {  // the quantity box first when so set
        for (int i = 0; i < 5 && focus() != f.cmdAdd; ++i) press(Qt::Key_Return);
        press(Qt::Key_Return);
        settle();
    }
    const QList<QVariantList> rows =
        db.rows("SELECT REC_TYPE, ICODE, BHNO, QNTY, DISC FROM tempSld");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0].toString(), "L");
    EXPECT_EQ(rows[0][1].toString(), "A1");
    EXPECT_EQ(rows[0][2].toString(), "B1");
    EXPECT_DOUBLE_EQ(rows[0][3].toDouble(), 1);
    EXPECT_DOUBLE_EQ(rows[0][4].toDouble(), 15);
    EXPECT_EQ(f.LV2->topLevelItemCount(), 1);
    // Off and on again with a mobile: no warning.
    into(f.ChkReturn);
    press(Qt::Key_Space);
    f.txtMobile->setText("9876543210");
    into(f.ChkReturn);
    press(Qt::Key_Space);
    settle();
    EXPECT_TRUE(f.ChkReturn->isChecked());
    EXPECT_EQ(warnings(), 1);
}

TEST_F(ReturnScreen, TheFinderFitsTheSmallScreen) {
    frmSale2 f;
    f.resize(kSmallScreen);
    f.ChkReturn->setChecked(true);
    f.Check1->setChecked(true);
    f.Check1_Click();
    f.txtSearch->setText("S0");
    f.LoadSaledetails();
    EXPECT_EQ(LayoutProblems(&f, CutText::Checked).join("\n").toStdString(), "");
}
