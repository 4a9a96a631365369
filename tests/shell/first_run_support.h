#pragma once
// A shop's first run driven through the windows the start-up opens: no main
// database, the workstation's series, the first company, its first user and
// login, and the main window's menus by keys.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "company_test_support.h"
#include "form_keys.h"
#include "shell/company_forms_ui.h"
#include "shell/first_window_ui.h"
#include "ui/form_manager_ui.h"
#include "shell/frmCompanyCreation.h"
#include "shell/frmGetComputerSR.h"
#include "shell/frmLoging.h"
#include "shell/frmUserID.h"
#include "shell/frmmainho.h"
#include "shell/menu_commands.h"
#include "shell/users.h"

namespace first_run {

inline void activate(QWidget* w) {
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w)) << w->objectName().toStdString();
}

// Types into the named box of the form and leaves it by Tab.
inline void typeInBox(QWidget* form, const char* box, const QString& text) {
    QWidget* w = form->findChild<QWidget*>(QLatin1String(box));
    ASSERT_NE(w, nullptr) << box;
    if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit()) w = c->lineEdit();
    w->setFocus();
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
    QTest::keyClicks(w, text);
    QTest::keyClick(w, Qt::Key_Tab);
}

// Space on the named button.
inline void pressButton(QWidget* form, const char* button) {
    auto* b = form->findChild<QAbstractButton*>(QLatin1String(button));
    ASSERT_NE(b, nullptr) << button;
    b->setFocus();
    QTest::keyClick(b, Qt::Key_Space);
}

struct FirstRunFixture : ::testing::Test {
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

    static frmmainho* mainWindow() {
        return qobject_cast<frmmainho*>(FormManager::instance().find("frmmainho"));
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
        pressButton(computer, "Command1");  // "Get Computer"
        EXPECT_EQ(computer->txtComputerName->text(), "TILL-1");
        typeInBox(computer, "txtSr", "a");
        form_keys::altKey(computer, Qt::Key_A);
        ASSERT_EQ(forms.find("frmGetComputerSR"), nullptr);

        auto* company = qobject_cast<frmCompanyCreation*>(forms.find("frmCompanyCreation"));
        ASSERT_NE(company, nullptr);
        activate(company);
        typeInBox(company, "RegName", "R PATEL");
        typeInBox(company, "acompany", "anand stores");
        typeInBox(company, "acity", "SURAT");
        typeInBox(company, "acountry", "INDIA");
        company->txtOrg->setFocus();
        QTest::keyClick(company->txtOrg, Qt::Key_Down);
        inst.prompts.told.clear();
        inst.prompts.answers = {Answer::Yes};  // create the company database
        pressButton(company, "Command2");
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

    // Creation > Change Login: the main window closes and the login opens.
    void openLogin(frmLoging*& login) {
        using namespace form_keys;
        FormManager& forms = FormManager::instance();
        frmmainho* main = mainWindow();
        ASSERT_NE(main, nullptr);
        ASSERT_NO_FATAL_FAILURE(runMenuItem(main, Qt::Key_E, "Creation", "Create_company", 3));
        ASSERT_TRUE(waitUntil(
            [&] { return (login = qobject_cast<frmLoging*>(forms.find("frmLoging"))) != nullptr; }));
        ASSERT_TRUE(waitUntil([&] { return forms.find("frmmainho") == nullptr; }));
        activate(login);
    }

    // Enter on the login's "Create new User ID": the first user, a super
    // user, typed into the user form, which Escape then leaves.
    void createUserFromLogin(frmLoging* login, const QString& id, const QString& password) {
        using namespace form_keys;
        FormManager& forms = FormManager::instance();
        login->cmdCreate->setFocus();
        press(Qt::Key_Return);
        frmUserID* users = nullptr;
        ASSERT_TRUE(waitUntil(
            [&] { return (users = qobject_cast<frmUserID*>(forms.find("frmUserID"))) != nullptr; }));
        activate(users);
        EXPECT_TRUE(users->chkSupperUser->isChecked());
        EXPECT_FALSE(users->chkSupperUser->isEnabled());
        into(users->txtUserId);
        for (const QString& typed : {id, password, password, QStringLiteral("PET")}) {
            type(typed);
            press(Qt::Key_Return);
        }
        type(QStringLiteral("TOMMY"));
        altKey(users, Qt::Key_O);
        EXPECT_EQ(inst.prompts.told, QStringList()) << inst.prompts.told.join('|').toStdString();
        ASSERT_EQ(users->LV1->topLevelItemCount(), 1);
        press(Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return forms.find("frmUserID") == nullptr; }));
        ASSERT_TRUE(waitUntil([&] { return login->lstUserId->count() == 1; }));
        activate(login);
    }

    // The user picked in the list logs in with the password typed.
    void logIn(frmLoging* login, const QString& password) {
        using namespace form_keys;
        FormManager& forms = FormManager::instance();
        into(login->lstUserId);
        press(Qt::Key_Return);
        EXPECT_EQ(focus(), login->txtMasterPassword);
        type(password);
        press(Qt::Key_Return);
        EXPECT_EQ(inst.prompts.told, QStringList()) << inst.prompts.told.join('|').toStdString();
        ASSERT_TRUE(waitUntil([&] { return forms.find("frmmainho") != nullptr; }));
        EXPECT_EQ(forms.find("frmLoging"), nullptr);
    }
};

}  // namespace first_run
