/*
 * Drives the year closing screen with key presses and checks what it leaves in the databases, in
 * the prompts and on the other windows. The fixture opens the screen over a main window, which
 * stays disabled until the screen has gone. The closing runs in the background, so the tests wait
 * for running() to end or for the form pointer to become null. Statement observers make the
 * closing fail or hold it at a chosen SQL statement.
 */
#include "admin/frmClosingData.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

#include "closing_fixture.h"
#include "common/clock.h"
#include "form_keys.h"
#include "layout_check.h"
#include "scoped_changes.h"
#include "shell/company_forms_ui.h"
#include "shell/frmCompanyList.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/main_window_ui.h"

using namespace form_keys;

namespace {

// The screen opened from a main window (a stand-in) over Acme Stores.
class ClosingScreen : public ::testing::Test {
protected:
    // The order matters: the main database comes before the company in it, the forms are
    // registered before they are opened, and the main window is made the owner before the owned
    // screen opens.
    void SetUp() override {
        MakeMainDatabase(inst);
        acme = MakeAcme();
        FormManager& forms = FormManager::instance();
        RegisterCompanyAndUserForms();
        forms.registerForm(
            "frmmainho", [] { return new QWidget; }, FormPlacement::Independent);
        forms.registerForm(
            "frmClosingData", [] { return new frmClosingData; }, FormPlacement::Owned);
        main = forms.open("frmmainho");
        forms.setOwner(main);
        form = qobject_cast<frmClosingData*>(forms.open("frmClosingData"));
        // A fatal failure here skips the test body, but TearDown still runs, which is why it
        // checks form before using it.
        ASSERT_TRUE(form);
        ASSERT_TRUE(show(*form));
    }
    void TearDown() override {
        FormManager& forms = FormManager::instance();
        // A closing that is still running has to end before its form and its database connection
        // are taken away.
        if (form) waitUntil([&] { return !form || !form->running(); });
        for (int round = 0; round < 2; ++round) {
            for (const QString& name : forms.openForms()) forms.close(name);
            // Closed forms are freed by deferred deletion, which needs an event loop; sending the
            // events by hand frees them before the next test.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        forms.setOwner(nullptr);
        forms.unregisterForm("frmmainho");
        ForgetConnection(acme.db);
    }
    // The new company's rows in the main database.
    int companiesOf(const QString& code) {
        return gMainConn.scalar("SELECT COUNT(*) FROM MComp WHERE INSTDIR = ?", {code}).toInt();
    }
    // Types the company and leaves the box by Enter, as staff do.
    void chooseAcme() {
        into(form->txtOldCompany);
        type("Acme");
        // Acme is only the beginning of Acme Stores, so the list stays open for Enter to pick
        // from.
        EXPECT_TRUE(form->Lv1->isVisible());
        press(Qt::Key_Return);
    }

    TestInstallation inst;
    CompanyPrefixReset reset;
    // The clock stands still at 10:00 on kClosingToday, so the date on the screen can be compared
    // exactly.
    ScopedClock clock{QDateTime(kClosingToday, QTime(10, 0))};
    AcmeCompany acme;
    // Both pointers turn null when their widget is destroyed, and the tests take a null form as
    // proof that the screen has closed.
    QPointer<QWidget> main;
    QPointer<frmClosingData> form;
};

}  // namespace

TEST_F(ClosingScreen, OpensOverADisabledMainWindowAndFits) {
    EXPECT_EQ(form->windowTitle(), "Closing Data");
    EXPECT_FALSE(main->isEnabled());
    EXPECT_TRUE(form->isEnabled());
    EXPECT_EQ(form->txtAsonDate->date(), kClosingToday);
    // The ampersands give the shortcuts Alt+O and Alt+C that the tests press.
    EXPECT_EQ(form->cmdOk->text(), "&Ok");
    EXPECT_EQ(form->cmdCancel->text(), "&Cancel");
    EXPECT_EQ(form->Lv1->topLevelItemCount(), 1);
    EXPECT_EQ(form->Lv1->topLevelItem(0)->text(1), "A24001");
    EXPECT_EQ(form->Lv1->topLevelItem(0)->text(2), "01/04/2024");
    EXPECT_EQ(LayoutProblems(form), QStringList());
    // Cancel closes it, and the main window is usable again.
    press(Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(waitUntil([&] { return !form; }));
    EXPECT_TRUE(main->isEnabled());
}

// Follows the company box through its cases: an exact name hides the list, part of a name or an
// empty box with Enter shows it, Escape hides it, and Down moves into it.
TEST_F(ClosingScreen, PickingTheCompanyByKeys) {
    // The exact name needs no list.
    into(form->txtOldCompany);
    type("Acme Stores");
    EXPECT_FALSE(form->Lv1->isVisible());
    fill(form->txtOldCompany, "Acme");
    EXPECT_TRUE(form->Lv1->isVisible());
    press(Qt::Key_Escape);
    EXPECT_FALSE(form->Lv1->isVisible());
    into(form->txtOldCompany);
    press(Qt::Key_A, Qt::ControlModifier);
    press(Qt::Key_Backspace);
    press(Qt::Key_Return);  // an empty box shows the list
    EXPECT_TRUE(form->Lv1->isVisible());
    type("Ac");
    press(Qt::Key_Down);
    EXPECT_EQ(focus(), form->Lv1);
    press(Qt::Key_Return);
    EXPECT_EQ(form->txtOldCompany->text(), "Acme Stores");
    EXPECT_EQ(form->txtOlddir->text(), "A24001");
    EXPECT_FALSE(form->Lv1->isVisible());
    // The first Enter picked the company from the list; this one leaves the box and goes on to the
    // date.
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), form->txtAsonDate);
    EXPECT_EQ(form->txtNewCompany->text(), "Acme Stores");
    // The new code is worked out from the old one: A24001 becomes A25001.
    EXPECT_EQ(form->txtNewDir->text(), "A25001");
    // Elsewhere Escape goes to Cancel.
    press(Qt::Key_Escape);
    EXPECT_EQ(focus(), form->cmdCancel);
}

// Without a company, Ok tells the user and asks nothing, and the screen stays. With a company and
// the answer No, the screen closes with neither a company row nor a database created.
TEST_F(ClosingScreen, OkWithoutCompanyOrAnsweredNoWritesNothing) {
    press(Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(inst.prompts.told, QStringList({"Please Select Company !!"}));
    EXPECT_TRUE(inst.prompts.asked.isEmpty());
    ASSERT_TRUE(form);

    chooseAcme();
    // The answer has to be queued before the key, because the question comes up while the key
    // press is handled.
    inst.prompts.answers = {Answer::No};
    press(Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(inst.prompts.asked, QStringList({"Do you want to closing Data ? Its take few time"}));
    EXPECT_EQ(inst.prompts.shown.back().title, "Vav Verovud");
    EXPECT_EQ(inst.prompts.shown.back().icon, Icon::Question);
    EXPECT_TRUE(waitUntil([&] { return !form; }));
    EXPECT_EQ(companiesOf("A25001"), 0);
    EXPECT_FALSE(DatabaseExists(CurrentServerSettings(), CompanyDbPrefix() + "A25001"));
    EXPECT_TRUE(main->isEnabled());
}

TEST_F(ClosingScreen, YesClosesTheYearAndListsTheNewCompany) {
    chooseAcme();
    // The shown-only boxes change nothing.
    form->Check4->setChecked(false);
    // A date in 2030 must not reach the closing, which still creates A25001.
    form->txtAsonDate->setDate(QDate(2030, 1, 1));
    inst.prompts.answers = {Answer::Yes};
    press(Qt::Key_O, Qt::AltModifier);
    ASSERT_TRUE(waitUntil([&] { return !form; }));
    EXPECT_EQ(inst.prompts.told, QStringList({"Process Complete  !!"}));
    EXPECT_EQ(inst.prompts.shown.back().icon, Icon::Information);
    EXPECT_EQ(companiesOf("A25001"), 1);
    auto* list = qobject_cast<frmCompanyList*>(FormManager::instance().find("frmCompanyList"));
    ASSERT_TRUE(list);
    QStringList codes;
    // Looks through every cell, so the check does not depend on the column of the code. A cell
    // without an item gives null and is passed over.
    for (int r = 0; r < list->MSGrid->rowCount(); ++r)
        for (int c = 0; c < list->MSGrid->columnCount(); ++c)
            if (auto* item = list->MSGrid->item(r, c)) codes << item->text();
    EXPECT_TRUE(codes.contains("A25001")) << codes.join(',').toStdString();
    // Leaving the list gives the main window back.
    list->close();
    EXPECT_TRUE(main->isEnabled());
}

TEST_F(ClosingScreen, FailureIsToldAndTheFormStays) {
    chooseAcme();
    // Throwing from the observer stands in for a database error in the middle of the closing. The
    // object is held in a local, so it lives until the test ends.
    const auto observer =
        ScopedHook(Db::setStatementObserver, [](const QString& sql, const QVariantList&) {
            if (sql.startsWith("INSERT INTO COMPANY ("))
                throw AppError(QStringLiteral("disk full"));
        });
    inst.prompts.answers = {Answer::Yes};
    press(Qt::Key_O, Qt::AltModifier);
    // Waits for the run to end and not for the form to go, since the form must survive a failure
    // with Ok enabled for another try.
    ASSERT_TRUE(waitUntil([&] { return !form->running(); }));
    EXPECT_EQ(inst.prompts.told, QStringList({"Error :disk full"}));
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->cmdOk->isEnabled());
    EXPECT_EQ(companiesOf("A25001"), 0);
    // The screen is still open, so the main window stays blocked.
    EXPECT_FALSE(main->isEnabled());
}

TEST_F(ClosingScreen, CancelWhileRunningUndoesEverything) {
    chooseAcme();
    // Held at the first master copy until Cancel is pressed.
    std::atomic_bool reached{false}, release{false};
    const auto observer =
        ScopedHook(Db::setStatementObserver, [&](const QString& sql, const QVariantList&) {
            // The check of reached holds only the first matching statement; later ones pass
            // straight through.
            if (sql.startsWith("INSERT INTO PRODUCT (") && !reached) {
                reached = true;
                while (!release) QThread::msleep(1);
            }
        });
    inst.prompts.answers = {Answer::Yes};
    press(Qt::Key_O, Qt::AltModifier);
    ASSERT_TRUE(waitUntil([&] { return reached.load(); }));
    EXPECT_TRUE(form->running());
    // The progress value gets to the bar while the closing is held, which shows that the screen
    // still handles events.
    EXPECT_TRUE(waitUntil([&] { return form->PB1->value() >= 30; }));
    // The screen answers while the closing runs.
    into(form->cmdCancel);
    press(Qt::Key_Space);
    // Let go only after Cancel was pressed, so the request is already there when the closing goes
    // on.
    release = true;
    ASSERT_TRUE(waitUntil([&] { return !form; }));
    EXPECT_EQ(companiesOf("A25001"), 0);
    // The half-filled database has to go as well as the company row, and the user is told nothing.
    EXPECT_FALSE(DatabaseExists(CurrentServerSettings(), CompanyDbPrefix() + "A25001"));
    EXPECT_TRUE(main->isEnabled());
    EXPECT_TRUE(inst.prompts.told.isEmpty());
}
