// A shop's first run, offscreen and by keys only: no main database yet, the
// workstation's series, the first company, and its first item with opening
// stock or its first user and login. The item form is driven through its
// controls' names.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QSqlQuery>

#include "first_run_support.h"

namespace {

using first_run::pressButton;
using first_run::typeInBox;

struct FirstRunTest : first_run::FirstRunFixture {};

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
    pressButton(item, "cmdNew");
    typeInBox(item, "txtName", "POLO T-SHIRT");
    typeInBox(item, "txtCode", "TSH001");
    typeInBox(item, "txtCategry", "T-SHIRTS");
    typeInBox(item, "txtSRate", "499");
    typeInBox(item, "txtINSRate", "599");
    typeInBox(item, "txtPrate", "300");
    pressButton(item, "chkAddStock");
    typeInBox(item, "txtOpQty", "5");
    inst.prompts.told.clear();
    pressButton(item, "cmdSave");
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
    frmLoging* login = nullptr;
    ASSERT_NO_FATAL_FAILURE(openLogin(login));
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
    ASSERT_NO_FATAL_FAILURE(
        createUserFromLogin(login, QStringLiteral("ravi"), QStringLiteral("Secret1")));

    // Back at the login the new user is listed and the way to make one is shut.
    EXPECT_FALSE(login->cmdCreate->isEnabled());
    EXPECT_EQ(login->lstUserId->currentText(), "ravi");
    ASSERT_NO_FATAL_FAILURE(logIn(login, QStringLiteral("Secret1")));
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
