// A shop's first run, offscreen and by keys only: no main database yet, the
// workstation's series, the first company, and its first item with opening
// stock or its first user and login. The item form is driven through its
// controls' names.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>

#include "company_test_support.h"
#include "form_keys.h"
#include "shell/company_forms_ui.h"
#include "shell/first_window_ui.h"
#include "shell/form_manager_ui.h"
#include "shell/frmCompanyCreation.h"
#include "shell/frmGetComputerSR.h"
#include "shell/frmLoging.h"
#include "shell/frmUserID.h"
#include "shell/frmmainho.h"
#include "shell/menu_commands.h"
#include "shell/users.h"

namespace {

void activate(QWidget* w) {
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w)) << w->objectName().toStdString();
}

using form_keys::altKey;

void type(QWidget* form, const char* box, const QString& text) {
    QWidget* w = form->findChild<QWidget*>(QLatin1String(box));
    ASSERT_NE(w, nullptr) << box;
    if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit()) w = c->lineEdit();
    w->setFocus();
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
    QTest::keyClicks(w, text);
    QTest::keyClick(w, Qt::Key_Tab);
}

void press(QWidget* form, const char* button) {
    auto* b = form->findChild<QAbstractButton*>(QLatin1String(button));
    ASSERT_NE(b, nullptr) << button;
    b->setFocus();
    QTest::keyClick(b, Qt::Key_Space);
}

struct FirstRunTest : ::testing::Test {
    TestInstallation inst;
    CompanyPrefixReset reset;
    int ended = 0;

    void SetUp() override {
        SetCompanyDbPrefix(inst.dbName(QStringLiteral("VR")));
        SetMachineNameOverride(QStringLiteral("TILL-1"));
        SetEndProgramHook([this] { ++ended; });
    }
    void TearDown() override {
        FormManager& forms = FormManager::instance();
        inst.prompts.answers.assign(20, Answer::Yes);
        for (int round = 0; round < 3; ++round) {
            for (const QString& name : forms.openForms()) forms.close(name);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        QApplication::processEvents();
        SetEndProgramHook(nullptr);
        SetAccessHook(nullptr);
        gUserName.clear();
        gUserType.clear();
    }

    // From no main database to the main window of the first company, typed
    // into the forms the start-up leads through.
    void createFirstCompany() {
        FormManager& forms = FormManager::instance();
        inst.prompts.answers = {Answer::Yes};  // create the main database
        const FirstWindow first = RunStartup(inst.folder());
        ASSERT_EQ(first, FirstWindow::ComputerForm);
        EXPECT_EQ(inst.prompts.told, QStringList{"Please Define computer Name !!"});

        // The workstation's series; the start-up goes on by itself.
        auto* computer = qobject_cast<frmGetComputerSR*>(ShowFirstWindow(first));
        ASSERT_NE(computer, nullptr);
        activate(computer);
        press(computer, "Command1");  // "Get Computer"
        EXPECT_EQ(computer->txtComputerName->text(), "TILL-1");
        type(computer, "txtSr", "a");
        altKey(computer, Qt::Key_A);
        ASSERT_EQ(forms.find("frmGetComputerSR"), nullptr);

        auto* company = qobject_cast<frmCompanyCreation*>(forms.find("frmCompanyCreation"));
        ASSERT_NE(company, nullptr);
        activate(company);
        type(company, "RegName", "R PATEL");
        type(company, "acompany", "anand stores");
        type(company, "acity", "SURAT");
        type(company, "acountry", "INDIA");
        company->txtOrg->setFocus();
        QTest::keyClick(company->txtOrg, Qt::Key_Down);
        inst.prompts.told.clear();
        inst.prompts.answers = {Answer::Yes};  // create the company database
        press(company, "Command2");
        ASSERT_EQ(inst.prompts.told, QStringList());
        EXPECT_EQ(gCompanyName, "ANAND STORES");
        EXPECT_EQ(ended, 0);
    }

    // Opens a top menu by its Alt key and runs the item by arrows and Enter.
    void runMenuItem(frmmainho* main, Qt::Key altKey, const char* top, const char* array,
                     int index) {
        activate(main);
        QTest::keyClick(main, altKey, Qt::AltModifier);
        QMenu* menu = main->topMenu(QLatin1String(top));
        ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 500));
        QAction* item = main->menuItem(QLatin1String(array), index);
        for (int i = 0; i < 20 && menu->activeAction() != item; ++i)
            QTest::keyClick(menu, Qt::Key_Down);
        ASSERT_EQ(menu->activeAction(), item);
        QTest::keyClick(menu, Qt::Key_Return);
    }
};

}  // namespace

TEST_F(FirstRunTest, FromNoMainDatabaseToTheFirstItemsOpeningStock) {
    FormManager& forms = FormManager::instance();
    ASSERT_NO_FATAL_FAILURE(createFirstCompany());

    // Master > Create Product Master, by the keyboard.
    auto* main = qobject_cast<frmmainho*>(forms.find("frmmainho"));
    ASSERT_NE(main, nullptr);
    ASSERT_NO_FATAL_FAILURE(runMenuItem(main, Qt::Key_M, "Master", "MASTER_MENU", 5));
    QWidget* item = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (item = forms.find("frmProduct")) != nullptr; }, 500));

    // The first item, proposed taxes and unit kept, with 5 in opening stock.
    press(item, "cmdNew");
    type(item, "txtName", "POLO T-SHIRT");
    type(item, "txtCode", "TSH001");
    type(item, "txtCategry", "T-SHIRTS");
    type(item, "txtSRate", "499");
    type(item, "txtINSRate", "599");
    type(item, "txtPrate", "300");
    press(item, "chkAddStock");
    type(item, "txtOpQty", "5");
    inst.prompts.told.clear();
    press(item, "cmdSave");
    EXPECT_EQ(inst.prompts.told, QStringList());

    QSqlQuery q = gCompanyConn.exec("SELECT ICode, Stax, PTax, Packing FROM Product");
    ASSERT_TRUE(q.next());
    const QString code = q.value(0).toString();
    EXPECT_EQ(code, "TSH001");
    EXPECT_EQ(q.value(1).toString(), "S0%");
    EXPECT_EQ(q.value(2).toString(), "P0%");
    EXPECT_EQ(q.value(3).toString(), "PCS");
    EXPECT_FALSE(q.next());
    q = gCompanyConn.exec("SELECT CurQty FROM Batch WHERE ICode = ?", {code});
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 5);
    EXPECT_FALSE(q.next());
}

// A new company has no user and opens without a login. Change Login there
// offers to make the first user (a super user, its password kept as a hash
// only), who then logs in to the main window.
TEST_F(FirstRunTest, FirstCompanyThenItsFirstUserLogsIn) {
    using namespace form_keys;
    FormManager& forms = FormManager::instance();
    ASSERT_NO_FATAL_FAILURE(createFirstCompany());
    auto* main = qobject_cast<frmmainho*>(forms.find("frmmainho"));
    ASSERT_NE(main, nullptr);
    ASSERT_NO_FATAL_FAILURE(runMenuItem(main, Qt::Key_E, "Creation", "Create_company", 3));

    frmLoging* login = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] { return (login = qobject_cast<frmLoging*>(forms.find("frmLoging"))) != nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return forms.find("frmmainho") == nullptr; }));
    activate(login);
    EXPECT_EQ(login->lstUserId->count(), 0);
    ASSERT_TRUE(login->cmdCreate->isEnabled());
    EXPECT_EQ(focus(), login->cmdCreate);

    // Forgot tells what to do; Enter on "Create new User ID" opens the user form.
    inst.prompts.told.clear();
    login->lblForgotMasterPassword->setFocus();
    press(Qt::Key_Space);
    ASSERT_EQ(inst.prompts.told.size(), 1);
    EXPECT_TRUE(inst.prompts.told.last().contains("Create new User ID"));
    inst.prompts.told.clear();
    login->cmdCreate->setFocus();
    press(Qt::Key_Return);
    frmUserID* users = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] { return (users = qobject_cast<frmUserID*>(forms.find("frmUserID"))) != nullptr; }));
    activate(users);
    EXPECT_TRUE(users->chkSupperUser->isChecked());
    EXPECT_FALSE(users->chkSupperUser->isEnabled());
    into(users->txtUserId);
    for (const char* typed : {"ravi", "Secret1", "Secret1", "PET"}) {
        type(QString::fromLatin1(typed));
        press(Qt::Key_Return);
    }
    type("TOMMY");
    altKey(users, Qt::Key_O);
    EXPECT_EQ(inst.prompts.told, QStringList()) << inst.prompts.told.join('|').toStdString();
    ASSERT_EQ(users->LV1->topLevelItemCount(), 1);
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return forms.find("frmUserID") == nullptr; }));

    // Back at the login the new user is listed and the way to make one is shut.
    ASSERT_TRUE(waitUntil([&] { return login->lstUserId->count() == 1; }));
    activate(login);
    EXPECT_FALSE(login->cmdCreate->isEnabled());
    EXPECT_EQ(login->lstUserId->currentText(), "ravi");
    into(login->lstUserId);
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), login->txtMasterPassword);
    type("Secret1");
    press(Qt::Key_Return);
    EXPECT_EQ(inst.prompts.told, QStringList()) << inst.prompts.told.join('|').toStdString();
    ASSERT_TRUE(waitUntil([&] { return forms.find("frmmainho") != nullptr; }));
    EXPECT_EQ(forms.find("frmLoging"), nullptr);
    EXPECT_TRUE(forms.find("frmmainho")->isEnabled());
    EXPECT_EQ(gUserName, "RAVI");
    EXPECT_EQ(gUserType, "T");

    QSqlQuery q =
        gMainConn.exec("SELECT Password1, UserType FROM UserMaster WHERE INSTDIR = ?", {gInstDir});
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(q.value(0).toString().startsWith("$argon2"));
    EXPECT_FALSE(q.value(0).toString().contains("Secret1"));
    EXPECT_EQ(q.value(1).toString(), " 1");
    EXPECT_FALSE(q.next());
}
