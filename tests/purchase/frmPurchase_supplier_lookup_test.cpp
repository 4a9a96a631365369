// The purchase screen's supplier look-up inside the main window, as a new
// shop uses it: a supplier made with F10 is found at once, and a name no
// supplier begins with is never swapped for another supplier's.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>

#include "form_keys.h"
#include "masters/frmAccount.h"
#include "purchase/frmPurchase.h"
#include "purchase_fixture.h"
#include "ui/form_manager_ui.h"

namespace {

using namespace form_keys;

// Runs the purchase screen inside a real MDI main window, so that F10 can open a second screen
// beside the bill. Both screens are made through the FormManager singleton, which outlives each
// test, so TearDown has to undo what SetUp put there.
struct PurchaseSupplierLookup : PurchaseFixture {
    QMainWindow main;
    // Owned by main through Qt parenting, so no test deletes it.
    QMdiArea* area = nullptr;
    // Remembers whether frmAccount was registered before SetUp, so TearDown removes only a
    // registration this fixture introduced.
    bool accountWasRegistered = false;

    void SetUp() override {
        PurchaseFixture::SetUp();
        // Stored before any screen is opened, so the parameters are in place when the tests create
        // one.
        SaveParameters(gMainConn, gInstDir, params);
        area = new QMdiArea(&main);
        main.setCentralWidget(area);
        main.resize(1366, 768);
        FormManager& forms = FormManager::instance();
        forms.setMdiArea(area);
        forms.registerForm(QStringLiteral("frmPurchase"), [] { return new frmPurchase; });
        accountWasRegistered = forms.isRegistered(QStringLiteral("frmAccount"));
        forms.registerForm(QStringLiteral("frmAccount"), [] { return new frmAccount; });
    }
    void TearDown() override {
        FormManager& forms = FormManager::instance();
        for (const QString& name : forms.openForms()) forms.close(name);
        // Deferred deletes normally wait for an event loop; sending them here destroys the closed
        // screens while the base fixture is still set up.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!accountWasRegistered) forms.unregisterForm(QStringLiteral("frmAccount"));
        // The area dies with main, after TearDown; without this the singleton would keep a
        // dangling pointer into the next test.
        forms.setMdiArea(nullptr);
        PurchaseFixture::TearDown();
    }
};

}  // namespace

// Follows one supplier through both screens: the code read from the account master must be the one
// the bill ends up with.
TEST_F(PurchaseSupplierLookup, ASupplierMadeWithF10IsFoundAtOnce) {
    SHOW_OR_SKIP(main);
    auto* f = qobject_cast<frmPurchase*>(FormManager::instance().open(QStringLiteral("frmPurchase")));
    ASSERT_TRUE(f);
    settle();
    into(f->cmdnew);
    enterOnButton();
    ASSERT_EQ(focusName(), "txtAcName");

    // F10: the account master opens beside the bill, in the same window.
    press(Qt::Key_F10);
    auto* account = qobject_cast<frmAccount*>(FormManager::instance().find(QStringLiteral("frmAccount")));
    ASSERT_TRUE(account);
    // A sub-window as parent shows that the account screen was docked in the area and did not open
    // as a separate top-level window.
    ASSERT_TRUE(qobject_cast<QMdiSubWindow*>(account->parentWidget()));
    into(account->txtGroup);
    type(QStringLiteral("Sundry Creditors"));
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), account->txtName);
    // Typed in small letters on purpose: the list and the bill must later show NAVKAR TEXTILES.
    type(QStringLiteral("navkar textiles"));
    press(Qt::Key_Return);
    const QString code = account->txtCode->text();
    ASSERT_FALSE(code.isEmpty());
    into(account->cmdAdd);
    enterOnButton();
    ASSERT_TRUE(inst.prompts.told.isEmpty()) << inst.prompts.told.join('|').toStdString();
    // Exactly one row of type 'S' shows that the Sundry Creditors group made the account a
    // supplier.
    ASSERT_EQ(count("SELECT COUNT(*) FROM Head WHERE AcNo = ? AND ACType = 'S'", {code}), 1);
    into(account->CMDEXIT);
    enterOnButton();
    // Finishes any deletion the exit deferred, before the test waits for the cursor to return to
    // the bill.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle();

    // Back on the bill, not reopened: the first letters find the new supplier.
    ASSERT_TRUE(waitUntil([&] { return focus() == f->txtAcName; })) << focusName().toStdString();
    type(QStringLiteral("NAV"));
    ASSERT_TRUE(f->ListofSupp->isVisible());
    ASSERT_TRUE(f->ListofSupp->currentItem());
    EXPECT_EQ(f->ListofSupp->currentItem()->text(), "NAVKAR TEXTILES");
    press(Qt::Key_Return);
    EXPECT_EQ(f->txtAcName->text(), "NAVKAR TEXTILES");
    EXPECT_EQ(f->txtAcNo->text(), code);
    EXPECT_EQ(focusName(), "txtBillno");
}

TEST_F(PurchaseSupplierLookup, ANameNoSupplierBeginsWithStaysAsTyped) {
    SHOW_OR_SKIP(main);
    auto* f = qobject_cast<frmPurchase*>(FormManager::instance().open(QStringLiteral("frmPurchase")));
    ASSERT_TRUE(f);
    settle();
    into(f->cmdnew);
    enterOnButton();
    type(QStringLiteral("DEL"));  // DELHI MILLS is offered
    ASSERT_TRUE(f->ListofSupp->currentItem());
    // Selects DEL so that the next letters replace it; otherwise the box would hold DELZED.
    press(Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("ZED"));
    // The earlier match must lose its selection too, or Enter could still take DELHI MILLS.
    EXPECT_EQ(f->ListofSupp->currentItem(), nullptr);
    press(Qt::Key_Return);
    EXPECT_EQ(f->txtAcName->text(), "ZED");
    // An empty account number shows that no supplier was attached to the typed name.
    EXPECT_TRUE(f->txtAcNo->text().isEmpty());
}
