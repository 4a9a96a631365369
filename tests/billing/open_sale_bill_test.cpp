// A saved sale bill opened from a report or list: through the cash-day gate,
// on the shop's billing screen, never over a bill being typed there.
#include <QLineEdit>

#include "billing/frmSale2.h"
#include "billing_fixture.h"
#include "common/parameters.h"
#include "form_keys.h"
#include "scoped_changes.h"
#include "shell/frmmainho.h"
#include "ui/form_manager_ui.h"
#include "ui/main_window_ui.h"

using namespace form_keys;

namespace {

struct OpenSaleBillTest : BillingFixture {
    Db main;
    int savedDayEnd = gDayEndFlag;
    QString savedOrg = gOrgName;

    void SetUp() override {
        BillingFixture::SetUp();
        main = openMain();
        atTill();
        Parameters p;
        p.SaleRate = QStringLiteral("SRate");
        SaveParameters(main, gInstDir, p);
        item("A1", "BLUE SHIRT", "", 250);
        batch("A1", "B1", "8901", 20, 300, 250, 200);
        // A saved bill of two shirts.
        db.exec(
            QStringLiteral("INSERT INTO Sale (Billno, SR, Vdate, Acno, Acname, Bamt) VALUES "
                           "('S000000002', 'S', '2026-12-12', 'CSALE', 'COUNTER SALE', 500)"));
        db.exec(
            QStringLiteral("INSERT INTO Sld (Rec_Type, Billno, SR, Vdate, ICode, Iname, Bhno, "
                           "Qnty, Rate, Total, COUNTERNO, Srno) VALUES ('S', 'S000000002', "
                           "'S', '2026-12-12', 'A1', 'BLUE SHIRT', 'B1', 2, 250, 500, 'B', 1)"));
        gOrgName.clear();
        gDayEndFlag = 0;
        RegisterBillingForms();
    }
    void TearDown() override {
        // A bill left typed would keep its screen open.
        db.exec(QStringLiteral("DELETE FROM tempSld"));
        FormManager::instance().close(QStringLiteral("frmSale2"));
        FormManager::instance().close(QStringLiteral("frmStartdays"));
        settle();
        gDayEndFlag = savedDayEnd;
        gOrgName = savedOrg;
        gComputerName.clear();
        gUserName.clear();
        gInstDir.clear();
    }
    static frmSale2* billingScreen() {
        return qobject_cast<frmSale2*>(FormManager::instance().find(QStringLiteral("frmSale2")));
    }
};

TEST_F(OpenSaleBillTest, TheDayFormWhileNoDayIsOpen) {
    gDayEndFlag = 1;
    EXPECT_FALSE(OpenSaleBill(QStringLiteral("S"), QStringLiteral("S000000002")));
    EXPECT_EQ(inst.prompts.told, QStringList{"Please Start your Day !!"});
    EXPECT_TRUE(FormManager::instance().isOpen(QStringLiteral("frmStartdays")));
    EXPECT_FALSE(billingScreen());
}

TEST_F(OpenSaleBillTest, TheBillOnTheBillingScreenButNotOverOneBeingTyped) {
    // Reached from outside the shell through the main window's seam.
    RegisterShellForms();
    const ScopeGuard shellHooks([] {
        SetSaleBillOpener({});
        FormManager::instance().setOpenCheck({});
    });
    ASSERT_TRUE(OpenSaleBillOnBillingScreen(QStringLiteral("s"), QStringLiteral(" S000000002 ")));
    frmSale2* f = billingScreen();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->txtSR->text(), "S");
    EXPECT_EQ(f->txtBillno->text(), "S000000002");
    EXPECT_TRUE(inst.prompts.told.isEmpty());

    // A new bill with a line typed at the counter.
    FormManager::instance().close(QStringLiteral("frmSale2"));
    settle();
    f = qobject_cast<frmSale2*>(FormManager::instance().open(QStringLiteral("frmSale2")));
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    settle();
    const QString typing = f->txtBillno->text();
    into(f->txtICode);
    type("8901");
    press(Qt::Key_Return);
    settle();
    ASSERT_EQ(count("SELECT COUNT(*) FROM tempSld"), 1);
    // Asked first; No keeps the bill being typed.
    EXPECT_FALSE(OpenSaleBill(QStringLiteral("S"), QStringLiteral("S000000002")));
    ASSERT_FALSE(inst.prompts.asked.isEmpty());
    EXPECT_EQ(inst.prompts.asked.last(), "Discard this bill's lines?");
    EXPECT_EQ(billingScreen(), f);
    EXPECT_EQ(f->txtBillno->text(), typing);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tempSld"), 1);
}

}  // namespace
