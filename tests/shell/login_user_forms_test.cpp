// The login, user master and password forms driven as the operator would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "company_test_support.h"
#include "form_keys.h"
#include "shell/company_forms_ui.h"
#include "ui/form_manager_ui.h"
#include "shell/frmChangePassword.h"
#include "shell/frmLoging.h"
#include "shell/frmUserID.h"
#include "shell/frmmainho.h"
#include "shell/users.h"

namespace {

// Every test starts with gInstDir set to SHOP1, which has the users ravi (super user) and meena.
// Since kiran belongs to SHOP2, a form that forgets to filter by installation gives itself away by
// listing a third name.
class LoginFormsTest : public ::testing::Test {
protected:
    // The order matters: addUser writes through gMainConn, so the main database has to be made
    // first, and forms can be opened by name only once they are registered.
    void SetUp() override {
        inst = std::make_unique<TestInstallation>();
        MakeMainDatabase(*inst);
        RegisterShellForms();
        RegisterCompanyAndUserForms();
        // Counts the request to end the program so that the test process lives on. The lambda
        // holds this, so it must not outlast the fixture.
        SetEndProgramHook([this] { ++ended; });
        gInstDir = "SHOP1";
        addUser("SHOP1", "ravi", "Secret1", true);
        addUser("SHOP1", "meena", "Meena#22", false);
        addUser("SHOP2", "kiran", "Kiran#33", false);
    }

    void TearDown() override {
        // Taken off first, so that closing the forms below can neither raise the count nor reach a
        // fixture that is going away.
        SetEndProgramHook(nullptr);
        FormManager& forms = FormManager::instance();
        // Closing one form may open another, as the main window does with its exit backup, so the
        // open forms are listed afresh in each round. Forms waiting for deferred deletion go only
        // when those events are sent, since no event loop runs here.
        for (int round = 0; round < 3; ++round) {
            for (const QString& name : forms.openForms()) forms.close(name);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        QApplication::processEvents();
        // These globals outlive the fixture; a name left here would break the next test that
        // expects nobody to be logged in.
        gUserName.clear();
        gUserType.clear();
        // Released after the forms, which may still need its prompts while they close.
        inst.reset();
    }

    // SaveUser gives an empty optional on success. A failing ASSERT returns only from this helper,
    // so the calling test carries on without the user.
    static void addUser(const QString& instDir, const QString& name, const QString& password,
                        bool super) {
        UserEntry e;
        e.userId = name;
        e.password = e.confirmation = password;
        e.question = "Q";
        e.answer = "A";
        e.superUser = super;
        ASSERT_FALSE(SaveUser(gMainConn, instDir, e, QString()).has_value());
    }

    // Keeps the order on screen, so comparing with a list checks the sorting as well as the names.
    static QStringList items(const QComboBox* c) {
        QStringList out;
        for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
        return out;
    }

    static QStringList items(const QTreeWidget* t) {
        QStringList out;
        for (int i = 0; i < t->topLevelItemCount(); ++i) out << t->topLevelItem(i)->text(0);
        return out;
    }

    // The cast gives null when the name opens nothing or a form of another class, which is why
    // callers assert on the pointer before using it.
    template <typename Form>
    Form* open(const char* name) {
        return qobject_cast<Form*>(FormManager::instance().open(QLatin1String(name)));
    }

    std::unique_ptr<TestInstallation> inst;
    // Stays 0 after a good login, although the login form closes then too; only Exit may raise it.
    int ended = 0;
};

}  // namespace

TEST_F(LoginFormsTest, LoginRefusesThenLetsTheRightUserIn) {
    // Opened first so that the login has a main window to replace.
    FormManager::instance().open(QStringLiteral("frmmainho"));
    auto* f = open<frmLoging>("frmLoging");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Login");
    EXPECT_FALSE(f->cmdCreate->isEnabled());
    // The login stands in for the main window.
    EXPECT_EQ(FormManager::instance().find("frmmainho"), nullptr);
    // ravi was added before meena, so this order shows that the list is sorted by name.
    EXPECT_EQ(items(f->lstUserId), QStringList({"meena", "ravi"}));

    f->lstUserId->setCurrentText("ravi");
    // The first try differs from Secret1 only in letter case. The second holds quotes and an OR,
    // and must be compared as plain text, not become part of a condition.
    for (const char* wrong : {"secret1", "x' OR 'a'='a"}) {
        f->txtMasterPassword->setText(wrong);
        f->cmdSubmit->click();
        EXPECT_EQ(inst->prompts.told.last(),
                  "One or more error occured. Invalid User ID or Master Password.");
    }
    EXPECT_EQ(gUserName, "");
    EXPECT_NE(FormManager::instance().find("frmLoging"), nullptr);

    // Enter in the password box logs in.
    f->txtMasterPassword->setText("Secret1");
    form_keys::key(f->txtMasterPassword, Qt::Key_Return);
    // The name is kept in capitals although it is listed and saved as "ravi".
    EXPECT_EQ(gUserName, "RAVI");
    EXPECT_EQ(gUserType, "T");
    EXPECT_FALSE(gLoginTime.isEmpty());
    // The earlier main window was gone while the login stood open, so this one was opened by the
    // login itself.
    QWidget* main = FormManager::instance().find("frmmainho");
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isEnabled());
    EXPECT_EQ(FormManager::instance().find("frmLoging"), nullptr);
    EXPECT_EQ(ended, 0);
}

TEST_F(LoginFormsTest, LoginExitEndsTheProgram) {
    auto* f = open<frmLoging>("frmLoging");
    f->cmdExit->click();
    EXPECT_EQ(ended, 1);
}

TEST_F(LoginFormsTest, UserMasterEditsWithoutShowingThePassword) {
    auto* f = open<frmUserID>("frmUserID");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "User ID settings");
    EXPECT_EQ(items(f->LV1), QStringList({"meena", "ravi"}));
    // The lookup ignores letter case and returns the name as it was saved; a user of SHOP2 gives
    // an empty string.
    EXPECT_EQ(f->IsValidUserID("RAVI"), "ravi");
    EXPECT_EQ(f->IsValidUserID("kiran"), "");

    // Five characters are refused with the box's text selected.
    f->txtUserId->setText("asha");
    f->txtMasterPassword1->setText("abcde");
    f->txtMasterPassword2->setText("abcde");
    f->txtQuestion->setText("PET");
    f->txtAnswer->setText("TOM");
    f->cmdOK->click();
    EXPECT_EQ(inst->prompts.told.last(),
              "Master Password should consist of 6 characters at least.");
    EXPECT_EQ(f->txtMasterPassword1->selectedText(), "abcde");
    // Six characters is the shortest length accepted, so both sides of the limit are tried.
    f->txtMasterPassword1->setText("abcdef");
    f->txtMasterPassword2->setText("abcdef");
    f->chkDisplay->setChecked(true);
    f->cmdOK->click();
    EXPECT_EQ(items(f->LV1), QStringList({"asha", "meena", "ravi"}));
    // Saving empties the entry boxes for the next user but leaves the display choice as it was.
    EXPECT_EQ(f->txtUserId->text(), "");
    EXPECT_TRUE(f->chkDisplay->isChecked());

    // A double click loads the user; the password boxes stay empty and saving keeps it.
    f->LV1->setCurrentItem(f->LV1->topLevelItem(2));
    f->ShowSelectedUser();
    EXPECT_EQ(f->txtUserId->text(), "ravi");
    EXPECT_EQ(f->txtMasterPassword1->text(), "");
    EXPECT_EQ(f->txtQuestion->text(), "Q");
    EXPECT_EQ(f->txtAnswer->text(), "");  // only its hash is kept
    EXPECT_TRUE(f->chkSupperUser->isChecked());
    // Saved with empty password and answer boxes: the type turns from T to F, while the old
    // password and the old hint answer must still match.
    f->chkSupperUser->setChecked(false);
    f->cmdOK->click();
    EXPECT_EQ(CheckLogin(gMainConn, "SHOP1", "ravi", "Secret1").userType, "F");
    EXPECT_TRUE(HintAnswerMatches(gMainConn, "SHOP1", "ravi", "A"));

    // Delete asks with the loaded user's name and removes it from this installation only.
    f->LV1->setCurrentItem(f->LV1->topLevelItem(1));
    // The reply has to be in place before the click, because the question is asked during it.
    inst->prompts.answers = {Answer::Yes};
    f->cmdDeleteUserID->click();
    EXPECT_EQ(inst->prompts.asked.last(), DeleteUserQuestion("meena"));
    EXPECT_EQ(items(f->LV1), QStringList({"asha", "ravi"}));
    EXPECT_TRUE(FindUser(gMainConn, "SHOP2", "kiran").has_value());
}

TEST_F(LoginFormsTest, PasswordFormListsThisInstallationOnly) {
    auto* f = open<frmChangePassword>("frmChangePassword");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(items(f->lstUserId), QStringList({"meena", "ravi"}));

    f->lstUserId->setCurrentText("meena");
    f->txtOldPassWord->setText("wrong");
    f->txtNewPassword->setText("Fresh#1");
    f->txtConfigPassword->setText("Fresh#1");
    f->cmdChange->click();
    EXPECT_EQ(inst->prompts.told.last(), "Invalid password Please  enter other one");
    EXPECT_EQ(f->txtOldPassWord->selectedText(), "wrong");

    // Only the old password is typed again: a refusal selects that box and leaves the two new
    // entries standing.
    f->txtOldPassWord->setText("Meena#22");
    f->cmdChange->click();
    EXPECT_EQ(inst->prompts.told.last(), "your password Change Successfully");
    EXPECT_EQ(f->txtNewPassword->text(), "");
    // Read back through CheckLogin, so it proves the stored password and not just the message.
    EXPECT_EQ(CheckLogin(gMainConn, "SHOP1", "meena", "Fresh#1").check, LoginCheck::Ok);
}

// A password typed with blanks around it is saved without them and compared
// the same way at login: the user gets in with what was saved.
TEST_F(LoginFormsTest, APasswordSavedWithBlanksLogsInAsSaved) {
    auto* u = open<frmUserID>("frmUserID");
    ASSERT_NE(u, nullptr);
    QApplication::setActiveWindow(u);
    QTest::keyClicks(u->txtUserId, "asha");
    QTest::keyClicks(u->txtMasterPassword1, "  padded99  ");
    QTest::keyClicks(u->txtMasterPassword2, "  padded99  ");
    QTest::keyClicks(u->txtQuestion, "PET");
    QTest::keyClicks(u->txtAnswer, "TOM");
    // Space presses a focused push button, so the save runs from the keyboard like the rest.
    QTest::keyClick(u->cmdOK, Qt::Key_Space);
    EXPECT_EQ(items(u->LV1), QStringList({"asha", "meena", "ravi"}));
    // Saved: nothing typed is pending, so Escape closes without a question.
    QTest::keyClick(u->txtUserId, Qt::Key_Escape);
    EXPECT_EQ(FormManager::instance().find("frmUserID"), nullptr);
    EXPECT_TRUE(inst->prompts.asked.isEmpty());

    for (const char* typed : {"  padded99  ", "padded99"}) {
        SCOPED_TRACE(typed);
        // Cleared for each round, otherwise the second could pass on the name left by the first.
        gUserName.clear();
        auto* f = open<frmLoging>("frmLoging");
        ASSERT_NE(f, nullptr);
        QApplication::setActiveWindow(f);
        f->lstUserId->setCurrentText("asha");
        QTest::keyClicks(f->txtMasterPassword, typed);
        QTest::keyClick(f->txtMasterPassword, Qt::Key_Return);
        EXPECT_EQ(gUserName, "ASHA");
        EXPECT_EQ(FormManager::instance().find("frmLoging"), nullptr);
    }
    EXPECT_TRUE(inst->prompts.told.isEmpty()) << inst->prompts.told.join('|').toStdString();
}

TEST_F(LoginFormsTest, UserFormsAskBeforeLosingWhatIsTyped) {
    auto* u = open<frmUserID>("frmUserID");
    QTest::keyClicks(u->txtQuestion, "PET");
    inst->prompts.answers = {Answer::No};
    QTest::keyClick(u->txtQuestion, Qt::Key_Escape);
    EXPECT_EQ(inst->prompts.asked, QStringList{"Do you want to Cancel operation ?"});
    EXPECT_EQ(FormManager::instance().find("frmUserID"), u);
    EXPECT_EQ(u->txtQuestion->text(), "PET");
    inst->prompts.answers = {Answer::Yes};
    u->cmdCancel->click();
    EXPECT_EQ(FormManager::instance().find("frmUserID"), nullptr);

    // Nothing has been typed here, so Escape must close the form without a question.
    auto* p = open<frmChangePassword>("frmChangePassword");
    QTest::keyClick(p->txtOldPassWord, Qt::Key_Escape);
    EXPECT_EQ(FormManager::instance().find("frmChangePassword"), nullptr);
    p = open<frmChangePassword>("frmChangePassword");
    QTest::keyClicks(p->txtNewPassword, "Fresh#1");
    inst->prompts.answers = {Answer::No};
    p->close();
    // Two questions came from the user form and one from this close(); the untouched password form
    // added none.
    EXPECT_EQ(inst->prompts.asked.size(), 3);
    EXPECT_EQ(FormManager::instance().find("frmChangePassword"), p);
    inst->prompts.answers = {Answer::Yes};
    QTest::keyClick(p->txtNewPassword, Qt::Key_Escape);
    EXPECT_EQ(FormManager::instance().find("frmChangePassword"), nullptr);
}

// "Create new User ID" works only while the installation has no user, checked
// again when pressed: a user made meanwhile elsewhere shuts it.
TEST_F(LoginFormsTest, CreateUserOnlyWhileTheInstallationHasNone) {
    gInstDir = "SHOP9";
    auto* f = open<frmLoging>("frmLoging");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->lstUserId->count(), 0);
    EXPECT_TRUE(f->cmdCreate->isEnabled());

    // Added behind the open form's back: its button is still enabled, and only the check made on
    // the click can find asha.
    addUser("SHOP9", "asha", "Asha#123", false);
    f->cmdCreate->click();
    EXPECT_EQ(FormManager::instance().find("frmUserID"), nullptr);
    EXPECT_EQ(items(f->lstUserId), QStringList({"asha"}));
    EXPECT_FALSE(f->cmdCreate->isEnabled());

    // Forgot shows the chosen user's hint question.
    f->lblForgotMasterPassword->click();
    EXPECT_EQ(inst->prompts.shown.back().title, "Forgot your Master Password?");
    EXPECT_TRUE(inst->prompts.told.last().startsWith("Your hint question: Q\n"));
}
