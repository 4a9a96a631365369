// The computer, company and company list forms driven as the operator would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include "common/clock.h"
#include "ui/entry_boxes_ui.h"
#include "common/nulls.h"
#include "company_test_support.h"
#include "form_keys.h"
#include "shell/company_forms_ui.h"
#include "shell/company_selection.h"
#include "shell/computer_series.h"
#include "ui/form_manager_ui.h"
#include "shell/frmCompanyCreation.h"
#include "shell/frmCompanyList.h"
#include "shell/frmGetComputerSR.h"
#include "shell/frmStartdays.h"
#include "shell/frmmainho.h"
#include "shell/company_load.h"

namespace {

using form_keys::altKey;
using form_keys::key;
using form_keys::leave;

// Fixture for driving the shell forms without a real operator or a real exit. The installation
// holds scripted answers and records what was asked and told, and a hook counts requests to end
// the program, so a test can check that leaving a form would have quit while the test process runs
// on.
class CompanyFormsTest : public ::testing::Test {
protected:
    // The installation comes first because the main database is made from it. The forms must be
    // registered before a test opens one, since the manager creates them by name.
    void SetUp() override {
        inst = std::make_unique<TestInstallation>();
        MakeMainDatabase(*inst);
        RegisterShellForms();
        RegisterCompanyAndUserForms();
        // The hook captures this fixture, so it must not outlive it; TearDown clears it before
        // anything else.
        SetEndProgramHook([this] { ++ended; });
    }

    // The order matters: the hook goes before the forms, so closing a start-up window here no
    // longer reaches the counter, and the forms go before the installation whose database and
    // prompts they use.
    void TearDown() override {
        SetEndProgramHook(nullptr);
        FormManager& forms = FormManager::instance();
        // The open forms are listed anew in each round, so one that appears while another closes
        // is caught in the next. The fixed bound keeps a form that refuses to close from hanging
        // the teardown.
        for (int round = 0; round < 3; ++round) {
            for (const QString& name : forms.openForms()) forms.close(name);
            // Qt carries out deleteLater only from an event loop, and none is running between
            // tests, so the deferred deletions are delivered by hand.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // Events still queued are handled now, while the installation exists, rather than during
        // the next test.
        QApplication::processEvents();
        // The prefix is process-wide and would otherwise carry over into the next test.
        SetCompanyDbPrefix(QString());
        inst.reset();
    }

    // Opens a form by its registered name and returns it as its own type, or null when the manager
    // gives nothing or a form of another class. With startup set, the form counts as the program's
    // first window, so leaving it is expected to raise the ended counter; without it, closing only
    // closes.
    template <typename Form>
    Form* open(const char* name, bool startup) {
        auto* f = qobject_cast<Form*>(FormManager::instance().open(QLatin1String(name)));
        if (f && startup) MarkStartupWindow(f);
        return f;
    }

    // Reads the company names from column 1 in row order. A row with no item there is skipped, so
    // the result can be shorter than the grid's row count.
    static QStringList gridNames(const QTableWidget* grid) {
        QStringList out;
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->item(r, 1)) out << grid->item(r, 1)->text();
        return out;
    }

    // Held by pointer so that TearDown can destroy it at a chosen moment, after the forms, instead
    // of with the fixture's members.
    std::unique_ptr<TestInstallation> inst;
    // Counts end-program requests over the whole test and is not reset in between, so a later
    // check for 1 can also mean that nothing was added.
    int ended = 0;
};

}  // namespace

TEST_F(CompanyFormsTest, ComputerSeriesForm) {
    // Fixes the name that Command1 is expected to fill in, whatever machine runs the test.
    SetMachineNameOverride("TILL-7");
    auto* f = open<frmGetComputerSR>("frmGetComputerSR", false);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Get Computer Series");

    // setText does not emit textEdited, so the change to a capital cannot depend on that signal.
    f->txtSr->setText("s");
    EXPECT_EQ(f->txtSr->text(), "S");
    // The series is filled but no name is, which gives the general refusal; a blank series beside
    // a valid name has its own message below.
    f->cmdAdd->click();
    EXPECT_EQ(inst->prompts.told, QStringList({"Invalid Entry !!"}));
    f->Command1->click();
    EXPECT_EQ(f->txtComputerName->text(), "TILL-7");
    // Spaces alone count as no series, even though the box is not empty.
    f->txtSr->setText("   ");
    f->cmdAdd->click();
    EXPECT_EQ(inst->prompts.told.last(), "Invalid SR !!");

    f->txtSr->setText("a");
    f->cmdAdd->click();
    ASSERT_EQ(f->LV1->topLevelItemCount(), 1);
    EXPECT_EQ(f->LV1->topLevelItem(0)->text(0), "TILL-7");
    EXPECT_EQ(f->LV1->topLevelItem(0)->text(1), "A");
    // A successful add empties both boxes, ready for the next workstation.
    EXPECT_EQ(f->txtComputerName->text(), "");
    EXPECT_EQ(f->txtSr->text(), "");

    // The question is asked and answered inside the click, so the answer must be queued before it.
    inst->prompts.answers = {Answer::Yes};
    f->LV1->setCurrentItem(f->LV1->topLevelItem(0));
    f->cmdDelete->click();
    EXPECT_EQ(inst->prompts.asked.last(), "Do you want to Delete ?");
    EXPECT_EQ(f->LV1->topLevelItemCount(), 0);
    f->close();
    EXPECT_EQ(ended, 0);
}

// The first run: once this workstation has its series, the start-up goes on
// by itself; Escape and closing ask only for something typed, and without
// this workstation's series the program cannot go on.
TEST_F(CompanyFormsTest, StartupComputerFormGoesOnOnceThisComputerIsAdded) {
    auto* f = open<frmGetComputerSR>("frmGetComputerSR", true);
    ASSERT_NE(f, nullptr);
    f->activateWindow();
    // Alt shortcuts reach a button only in the active window, so the test waits for activation
    // before it relies on altKey.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    QTest::keyClicks(f->txtComputerName, "TILL-9");
    inst->prompts.answers = {Answer::No};
    QTest::keyClick(f->txtComputerName, Qt::Key_Escape);
    EXPECT_EQ(inst->prompts.asked, QStringList{"Do you want to Cancel operation ?"});
    EXPECT_EQ(FormManager::instance().find("frmGetComputerSR"), f);

    // Another workstation's series: the road still waits for this one.
    QTest::keyClicks(f->txtSr, "b");
    // Only the series was typed: answering No to the Escape question kept TILL-9 in the name box,
    // so this add completes that row.
    altKey(f, Qt::Key_A);
    EXPECT_EQ(ComputerSeriesOf(gMainConn, "TILL-9"), "B");
    EXPECT_EQ(FormManager::instance().find("frmGetComputerSR"), f);
    EXPECT_EQ(FormManager::instance().find("frmCompanyCreation"), nullptr);

    // This is the name the start-up waits for, and it matches although typed in small letters.
    // Unlike TILL-9, adding it closes the form and opens the next one.
    QTest::keyClicks(f->txtComputerName, "till-1");
    QTest::keyClicks(f->txtSr, "a");
    altKey(f, Qt::Key_A);
    EXPECT_EQ(ComputerSeriesOf(gMainConn, "TILL-1"), "A");
    EXPECT_EQ(FormManager::instance().find("frmGetComputerSR"), nullptr);
    QWidget* next = FormManager::instance().find("frmCompanyCreation");
    ASSERT_NE(next, nullptr);
    // The start-up mark passes on to the company form; without it, leaving that form would merely
    // close it and the program would be left with no window.
    EXPECT_TRUE(IsStartupWindow(next));
    EXPECT_EQ(ended, 0);
    // Still the one question from the Escape above: moving on after a successful add asks nothing.
    EXPECT_EQ(inst->prompts.asked.size(), 1);

    // The company form is the first window now: leaving it ends the program.
    QTest::keyClick(next, Qt::Key_Escape);
    EXPECT_EQ(ended, 1);
}

TEST_F(CompanyFormsTest, EscapeOnTheStartupComputerFormEndsTheProgram) {
    auto* f = open<frmGetComputerSR>("frmGetComputerSR", true);
    QTest::keyClick(f->txtComputerName, Qt::Key_Escape);
    EXPECT_TRUE(inst->prompts.asked.isEmpty());
    EXPECT_EQ(ended, 1);
}

TEST_F(CompanyFormsTest, ComputerFormFromTheMenuGivesTheMainWindowBack) {
    QWidget* main = FormManager::instance().open(QStringLiteral("frmmainho"));
    auto* f = open<frmGetComputerSR>("frmGetComputerSR", false);
    // A form opened from the menu disables the main window while it is up, and closing it must
    // enable the window again or the operator could not go on.
    EXPECT_FALSE(main->isEnabled());
    f->close();
    EXPECT_TRUE(main->isEnabled());
    EXPECT_EQ(ended, 0);
}

TEST_F(CompanyFormsTest, NewCompanyOnTheStartupRoad) {
    auto* f = open<frmCompanyCreation>("frmCompanyCreation", true);
    ASSERT_NE(f, nullptr);
    // The default financial year starts in April of the current calendar year, whatever the month.
    // On a day in February 2026 the form would show 01/04/2026 to 31/03/2027.
    const int year = QDate::currentDate().year();
    EXPECT_EQ(f->FromDate->text(), QString("01/04/%1").arg(year));
    EXPECT_EQ(f->UpToDate->text(), QString("31/03/%1").arg(year + 1));
    EXPECT_EQ(f->mode(), "NEW");

    f->acompany->setText("anand's stores");
    leave(f->acompany);
    // The proposed code is the name's first letter, two digits of the year and a three-digit
    // number. ANAND'S STORES in 2025 gives A25001; the padding keeps the zero of a year such as
    // 2105, which gives 05. The number is 001 because no company exists yet.
    const QString code = "A" + QString::number(year % 100).rightJustified(2, QChar('0')) + "001";
    EXPECT_EQ(f->acompany->text(), "ANAND'S STORES");
    EXPECT_EQ(f->txtDir->text(), code);
    EXPECT_EQ(f->txtDatabaseName->text(), CompanyDbPrefix() + code);

    f->aEmail->setText("Shop@Mail");
    // The address is checked on leaving the box: one without a dotted domain is told and wiped,
    // while a good one is kept in small letters.
    leave(f->aEmail);
    EXPECT_EQ(inst->prompts.told, QStringList({"This is not valid email address !!"}));
    EXPECT_EQ(f->aEmail->text(), "");
    f->aEmail->setText("Shop@Mail.IN");
    leave(f->aEmail);
    EXPECT_EQ(f->aEmail->text(), "shop@mail.in");
    // setText puts text in the box even when a validator would refuse it as typing, so the bad
    // number shows only through hasAcceptableInput.
    f->amno->setText("98a25");
    EXPECT_FALSE(f->amno->hasAcceptableInput());

    // City, country and director are empty too, but the organisation is checked first and a save
    // reports only one refusal.
    f->Command2->click();
    EXPECT_EQ(inst->prompts.told.last(), "Please Select Org Name !!");
    f->txtOrg->setCurrentIndex(1);
    f->acity->setText("SURAT");
    f->acountry->setText("INDIA");
    f->RegName->setText("R PATEL");
    f->amno->setText("9825012345");
    // Cleared so that the check after the save sees only what that save told.
    inst->prompts.told.clear();
    inst->prompts.answers = {Answer::Yes};  // create the company database
    f->Command2->click();
    EXPECT_EQ(inst->prompts.told, QStringList());
    EXPECT_EQ(inst->prompts.asked.last(), CreateDatabaseQuestion(CompanyDbPrefix() + code));

    // The program goes on with the new company: no login with no user.
    EXPECT_EQ(ended, 0);
    // The save also makes the new company the current one: its code, names and open connection are
    // in the globals that the rest of the program reads.
    EXPECT_EQ(gInstDir, code);
    EXPECT_EQ(gCompanyName, "ANAND'S STORES");
    EXPECT_EQ(gOrgName, "Vir Idu");
    EXPECT_TRUE(gCompanyConn.tableExists("Product"));
    EXPECT_NE(FormManager::instance().find("frmmainho"), nullptr);
    EXPECT_EQ(FormManager::instance().find("frmCompanyCreation"), nullptr);
}

// The form's "today" is the program's clock: the code's year, the default
// financial year, and the cash day of the new company all follow it.
TEST_F(CompanyFormsTest, TheClockDatesANewCompanyAndItsCashDay) {
    // The clock must be set before the form opens, because the default dates are already filled in
    // when it appears.
    ScopedClock clock(QDateTime(QDate(2025, 6, 10), QTime(10, 15, 30)));
    auto* f = open<frmCompanyCreation>("frmCompanyCreation", true);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->FromDate->text(), "01/04/2025");
    EXPECT_EQ(f->UpToDate->text(), "31/03/2026");
    f->acompany->setText("SHREE GANESH");
    leave(f->acompany);
    EXPECT_TRUE(f->txtDir->text().startsWith("S25")) << f->txtDir->text().toStdString();
    f->txtOrg->setCurrentIndex(0);
    f->acity->setText("SURAT");
    f->acountry->setText("INDIA");
    f->RegName->setText("R PATEL");
    inst->prompts.answers = {Answer::Yes};
    f->Command2->click();
    // Stops here if the save was refused, since the cash day below needs the company connection
    // that a successful save opens.
    ASSERT_EQ(inst->prompts.told, QStringList());

    QSqlQuery q = gMainConn.exec("SELECT INSTDIR, FromDate, UptoDate FROM MComp WHERE Company = ?",
                                 {"SHREE GANESH"});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "S25001");
    // The boxes show dd/mm/yyyy, but the row reads back in year-month-day order.
    EXPECT_EQ(NullText(q.value(1)), "2025-04-01");
    EXPECT_EQ(NullText(q.value(2)), "2026-03-31");
    EXPECT_EQ(gInstDir, "S25001");
    EXPECT_EQ(gFinYearFrom, QDate(2025, 4, 1));
    EXPECT_EQ(gFinYearUpto, QDate(2026, 3, 31));

    // The shop's first cash day, started and then closed on the set clock.
    {
        frmStartdays d;
        EXPECT_EQ(d.txtStartDatetime->text(), "10/06/2025 10:15:30");
        // The first box takes a count, not an amount: 2 typed here is stored as a starting amount
        // of 4000, so each piece counts for 2000.
        d.txtStart[0]->setText("2");
        d.cmdUpdate->click();
        // The clock moves while the form stays open, so the closing date and time must be read at
        // the click and not remembered from when the form was built.
        SetClock(QDateTime(QDate(2025, 6, 11), QTime(8, 0, 1)));
        d.cmdvarifyDayend->click();
    }
    EXPECT_EQ(inst->prompts.told, (QStringList{kCashDayUpdatedMessage, kCashDayClosedMessage}));
    q = gCompanyConn.exec(
        "SELECT Startdate, StartTime, StartwithAmount, Enddate, endTime, Dayend "
        "FROM DayStarandEnd");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(NullText(q.value(0)), "2025-06-10");
    EXPECT_EQ(q.value(1).toString(), "10:15:30");
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 4000);
    EXPECT_EQ(NullText(q.value(3)), "2025-06-11");
    EXPECT_EQ(q.value(4).toString(), "08:00:01");
    EXPECT_EQ(q.value(5).toInt(), 1);
    // Closing the day completes the row that starting it wrote; a second row would mean the day
    // had been recorded twice.
    EXPECT_FALSE(q.next());
}

TEST_F(CompanyFormsTest, RefusedOrFailedSaveKeepsTheTypedData) {
    // This company holds the code used for the clash below, and it is the single row that the
    // later counts expect.
    CreateCompany("BHARAT", "TAKEN1");
    auto* f = open<frmCompanyCreation>("frmCompanyCreation", false);
    f->acompany->setText("ANAND");
    leave(f->acompany);
    f->txtOrg->setCurrentIndex(0);
    f->acity->setText("SURAT");
    f->acountry->setText("INDIA");
    f->RegName->setText("R PATEL");

    // Declining the new database writes nothing.
    inst->prompts.answers = {Answer::No};
    f->Command2->click();
    EXPECT_EQ(gMainConn.scalar("SELECT COUNT(*) FROM MComp").toInt(), 1);
    EXPECT_EQ(f->acompany->text(), "ANAND");

    // A code another company holds is refused; the boxes stay filled.
    f->txtDir->setText("taken1");
    f->txtDatabaseName->setText(CompanyDbPrefix() + "TAKEN1");
    f->Command2->click();
    // The box holds taken1 and the other company TAKEN1, so codes are compared without regard to
    // letter case.
    EXPECT_EQ(inst->prompts.told.last(), "This installation directory already exists !!");
    EXPECT_EQ(f->acity->text(), "SURAT");
    EXPECT_EQ(gMainConn.scalar("SELECT COUNT(*) FROM MComp").toInt(), 1);

    // A code that cannot name a folder fails with its reason, nothing kept.
    f->txtDir->setText("A/B");
    f->Command2->click();
    // A clash is a refusal with its own message, but a malformed code makes the write throw, and
    // the form shows that error's text after its own prefix.
    EXPECT_TRUE(inst->prompts.told.last().startsWith("Error :Invalid installation code"));
    EXPECT_EQ(f->RegName->text(), "R PATEL");

    // Opened from a menu, Cancel only closes the form.
    f->cmdCancel->click();
    EXPECT_EQ(ended, 0);
}

// The company's GSTIN typed by keys: one the GST rules refuse is told and
// the cursor goes back to its box, nothing saved; a right one typed in small
// letters is kept in capitals.
TEST_F(CompanyFormsTest, TheCompanysGstinIsCheckedAtTheSave) {
    auto* f = open<frmCompanyCreation>("frmCompanyCreation", false);
    ASSERT_NE(f, nullptr);
    // Without an active window QApplication reports no focus widget, and the check on where the
    // cursor went could not pass.
    QApplication::setActiveWindow(f);
    QTest::keyClicks(f->RegName, "R PATEL");
    QTest::keyClicks(f->acompany, "ANAND");
    leave(f->acompany);
    QTest::keyClicks(f->acity, "SURAT");
    QTest::keyClicks(f->acountry, "INDIA");
    f->txtOrg->setCurrentIndex(0);
    // Each number breaks one rule: the first has a state code, 00, that is not in the list, and
    // the second has a good state code but ends in W where the check character is V.
    for (const char* wrong : {"00AAPFU0939F1ZB", "27AAPFU0939F1ZW"}) {
        SCOPED_TRACE(wrong);
        inst->prompts.told.clear();
        f->avat->selectAll();
        QTest::keyClicks(f->avat, wrong);
        QTest::keyClick(f->Command2, Qt::Key_Space);
        ASSERT_EQ(inst->prompts.told.size(), 1);
        EXPECT_TRUE(inst->prompts.told[0].contains(QString("Invalid GSTIN ") + wrong))
            << inst->prompts.told[0].toStdString();
        // QTest sends keys straight to a widget without moving the focus, so it is the form that
        // must have put the cursor in this box.
        EXPECT_EQ(QApplication::focusWidget(), f->avat);
        EXPECT_EQ(gMainConn.scalar("SELECT COUNT(*) FROM MComp").toInt(), 0);
    }
    f->avat->selectAll();
    QTest::keyClicks(f->avat, "27aapfu0939f1zv");
    inst->prompts.told.clear();
    inst->prompts.answers = {Answer::Yes};  // create the company database
    QTest::keyClick(f->Command2, Qt::Key_Space);
    EXPECT_EQ(inst->prompts.told, QStringList());
    // The GSTIN is kept in the VatNo column, in capitals although it was typed in small letters.
    EXPECT_EQ(NullText(gMainConn.scalar("SELECT VatNo FROM MComp WHERE Company = 'ANAND'")),
              "27AAPFU0939F1ZV");
}

// Financial-year dates typed as shop staff type them: a short year is this
// century's, a day that does not exist or a word is refused naming the box,
// nothing is saved and the other date stays as typed.
TEST_F(CompanyFormsTest, FinancialYearDatesAreReadAsTypedOrRefused) {
    auto* f = open<frmCompanyCreation>("frmCompanyCreation", false);
    ASSERT_NE(f, nullptr);
    QApplication::setActiveWindow(f);
    QTest::keyClicks(f->RegName, "R PATEL");
    QTest::keyClicks(f->acompany, "ANAND");
    leave(f->acompany);
    QTest::keyClicks(f->acity, "SURAT");
    QTest::keyClicks(f->acountry, "INDIA");
    f->txtOrg->setFocus();
    // The organisation box starts with nothing chosen, so one Down picks an entry, as an operator
    // at the keyboard would.
    QTest::keyClick(f->txtOrg, Qt::Key_Down);
    ASSERT_EQ(f->txtOrg->currentText(), "Single Ver");
    f->UpToDate->selectAll();
    // This date is typed but its box is never left, so it stays in its short form until a save
    // succeeds.
    QTest::keyClicks(f->UpToDate, "31/3/27");
    // The first has the right shape but names a day February lacks; the second is no date at all.
    for (const char* wrong : {"31/02/2026", "abc"}) {
        SCOPED_TRACE(wrong);
        inst->prompts.told.clear();
        f->FromDate->selectAll();
        QTest::keyClicks(f->FromDate, wrong);
        QTest::keyClick(f->Command2, Qt::Key_Space);
        ASSERT_EQ(inst->prompts.told.size(), 1);
        EXPECT_TRUE(inst->prompts.told[0].contains("Financial year From"))
            << inst->prompts.told[0].toStdString();
        // The refused text stays in the box for the operator to correct, instead of being replaced
        // by a default.
        EXPECT_EQ(f->FromDate->text(), wrong);
        EXPECT_EQ(f->UpToDate->text(), "31/3/27");
        EXPECT_EQ(gMainConn.scalar("SELECT COUNT(*) FROM MComp").toInt(), 0);
    }
    f->FromDate->selectAll();
    QTest::keyClicks(f->FromDate, "1/4/26");
    // Leaving the box expands the short year, 1/4/26 to 01/04/2026. The other date was not left,
    // so its 31/3/27 reaches the row as 2027-03-31 through the save itself.
    QTest::keyClick(f->FromDate, Qt::Key_Tab);
    EXPECT_EQ(f->FromDate->text(), "01/04/2026");
    inst->prompts.answers = {Answer::Yes};  // create the company database
    QTest::keyClick(f->Command2, Qt::Key_Space);
    QSqlQuery q = gMainConn.exec("SELECT FromDate, UptoDate FROM MComp WHERE Company = 'ANAND'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(NullText(q.value(0)), "2026-04-01");
    EXPECT_EQ(NullText(q.value(1)), "2027-03-31");
}

TEST_F(CompanyFormsTest, EscapeOnTheCompanyFormAsksOnlyWhenSomethingIsTyped) {
    auto* f = open<frmCompanyCreation>("frmCompanyCreation", true);
    QTest::keyClicks(f->acity, "SURAT");
    inst->prompts.answers = {Answer::No};
    QTest::keyClick(f->acity, Qt::Key_Escape);
    EXPECT_EQ(inst->prompts.asked, QStringList{"Do you want to Cancel operation ?"});
    EXPECT_EQ(FormManager::instance().find("frmCompanyCreation"), f);
    EXPECT_EQ(f->acity->text(), "SURAT");
    EXPECT_EQ(ended, 0);
    // Cancel asks the same; Yes leaves, and on the start-up road that ends the program.
    inst->prompts.answers = {Answer::Yes};
    f->cmdCancel->click();
    EXPECT_EQ(inst->prompts.asked.size(), 2);
    EXPECT_EQ(ended, 1);

    // Nothing typed: Escape closes at once.
    f = open<frmCompanyCreation>("frmCompanyCreation", false);
    QTest::keyClick(f->acity, Qt::Key_Escape);
    // The count has not moved since Cancel, so this Escape asked nothing.
    EXPECT_EQ(inst->prompts.asked.size(), 2);
    EXPECT_EQ(FormManager::instance().find("frmCompanyCreation"), nullptr);
}

TEST_F(CompanyFormsTest, CompanyListSelectEditHideDelete) {
    CreateCompany("ANAND", "SHOP1");
    CreateCompany("BHARAT", "SHOP2");
    // Users belong to a company through INSTDIR. SHOP2 gets two so that choosing it must stop at
    // the login, whereas a company with no user goes straight to the main window.
    for (const char* u : {"ravi", "meena"})
        gMainConn.exec("INSERT INTO UserMaster (INSTDIR, UserName1) VALUES (?, ?)", {"SHOP2", u});

    QWidget* main = FormManager::instance().open(QStringLiteral("frmmainho"));
    auto* list = open<frmCompanyList>("frmCompanyList", true);
    EXPECT_FALSE(main->isEnabled());
    EXPECT_EQ(gridNames(list->MSGrid), QStringList({"ANAND", "BHARAT"}));
    EXPECT_FALSE(list->cmdDelete->isEnabled());

    // Hide with F3, all with F5, show again with F6.
    list->MSGrid->setCurrentCell(1, 1);
    inst->prompts.answers = {Answer::Yes};
    // F3 acts on the current row, here BHARAT, and the grid then leaves it out until F5 lists
    // hidden companies as well.
    key(list->MSGrid, Qt::Key_F3);
    EXPECT_EQ(inst->prompts.asked.last(), "Do you want to Hide this Company !!");
    EXPECT_EQ(gridNames(list->MSGrid), QStringList({"ANAND"}));
    key(list->MSGrid, Qt::Key_F5);
    EXPECT_EQ(gridNames(list->MSGrid), QStringList({"ANAND", "BHARAT"}));
    // The grid has been filled again since the last choice, so the row is chosen anew before F6
    // acts on it.
    list->MSGrid->setCurrentCell(1, 1);
    inst->prompts.answers = {Answer::Yes};
    key(list->MSGrid, Qt::Key_F6);
    EXPECT_EQ(inst->prompts.asked.last(), "Do you want to Show this Company !!");
    EXPECT_EQ(gridNames(list->MSGrid), QStringList({"ANAND", "BHARAT"}));

    // Edit opens the company form on that row without touching the current company.
    gInstDir = "CURRENT";
    list->MSGrid->setCurrentCell(0, 1);
    list->cmdEdit->click();
    auto* form =
        qobject_cast<frmCompanyCreation*>(FormManager::instance().find("frmCompanyCreation"));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->mode(), "EDIT");
    EXPECT_EQ(form->acompany->text(), "ANAND");
    EXPECT_EQ(form->txtDir->text(), "SHOP1");
    // Editing must not switch companies: the globals describe the one being worked in, and only
    // choosing a row with Return replaces them.
    EXPECT_EQ(gInstDir, "CURRENT");
    form->close();
    // The list is the start-up window, but the edit form opened from it is not, so closing that
    // form ends nothing.
    EXPECT_EQ(ended, 0);

    // Delete waits for F2 and asks first.
    key(list->MSGrid, Qt::Key_F2);
    EXPECT_TRUE(list->cmdDelete->isEnabled());
    list->MSGrid->setCurrentCell(0, 1);
    inst->prompts.answers = {Answer::No};
    list->cmdDelete->click();
    // The question is compared exactly, including its run of spaces and the carriage return at its
    // end.
    EXPECT_EQ(inst->prompts.asked.last(), "Are you sure Delete Company    :  ANAND\r");
    EXPECT_EQ(gridNames(list->MSGrid), QStringList({"ANAND", "BHARAT"}));

    // Choosing the company with two users leads to the login.
    list->MSGrid->setCurrentCell(1, 1);
    key(list->MSGrid, Qt::Key_Return);
    EXPECT_EQ(gInstDir, "SHOP2");
    EXPECT_EQ(gCompanyName, "BHARAT");
    EXPECT_NE(FormManager::instance().find("frmLoging"), nullptr);
    // The start-up list closes here without ending the program, because choosing a company moves
    // on to the next window; only leaving without a choice ends it.
    EXPECT_EQ(FormManager::instance().find("frmCompanyList"), nullptr);
    EXPECT_EQ(ended, 0);
}

TEST_F(CompanyFormsTest, LeavingTheStartupListEndsTheProgram) {
    CreateCompany("ANAND", "SHOP1");
    auto* list = open<frmCompanyList>("frmCompanyList", true);
    list->cmdExit->click();
    EXPECT_EQ(ended, 1);

    // From the menu the list only closes and the main window comes back.
    QWidget* main = FormManager::instance().open(QStringLiteral("frmmainho"));
    // The earlier list was closed by its Exit button, so the pointer is set to a newly opened form
    // before it is used again.
    list = open<frmCompanyList>("frmCompanyList", false);
    EXPECT_FALSE(main->isEnabled());
    list->cmdExit->click();
    EXPECT_TRUE(main->isEnabled());
    // Still 1 from the start-up list: the exit from the menu's list added nothing.
    EXPECT_EQ(ended, 1);
}
