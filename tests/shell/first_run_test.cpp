// A shop's first run, offscreen and by keys only: no main database yet, the
// workstation's series, the first company, and its first item with opening
// stock. The item form is driven through its controls' names.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QSqlQuery>
#include <QTest>

#include "company_test_support.h"
#include "form_keys.h"
#include "shell/company_forms_ui.h"
#include "shell/first_window_ui.h"
#include "shell/form_manager_ui.h"
#include "shell/frmCompanyCreation.h"
#include "shell/frmGetComputerSR.h"
#include "shell/frmmainho.h"
#include "shell/menu_commands.h"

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
    }
};

}  // namespace

TEST_F(FirstRunTest, FromNoMainDatabaseToTheFirstItemsOpeningStock) {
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

    // The first company, typed into the form the start-up went on to.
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

    // Master > Create Product Master, by the keyboard.
    auto* main = qobject_cast<frmmainho*>(forms.find("frmmainho"));
    ASSERT_NE(main, nullptr);
    activate(main);
    QTest::keyClick(main, Qt::Key_M, Qt::AltModifier);
    QMenu* master = main->topMenu("Master");
    ASSERT_TRUE(QTest::qWaitFor([master] { return master->isVisible(); }, 500));
    QAction* product = main->menuItem("MASTER_MENU", 5);
    for (int i = 0; i < 20 && master->activeAction() != product; ++i)
        QTest::keyClick(master, Qt::Key_Down);
    ASSERT_EQ(master->activeAction(), product);
    QTest::keyClick(master, Qt::Key_Return);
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
