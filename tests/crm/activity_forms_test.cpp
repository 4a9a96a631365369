/*
 * Drives the activity entry, enquiry, update and list forms with key presses, clicks and direct
 * calls, then checks focus, panels, recorded messages and the stored CRMACTIVITY rows. Fixture
 * data sets the starting point: three parties, a clock standing at 5 April 2025 10:20 and a
 * scratch store with no activities. Entry and enquiry tests build their forms directly, while the
 * list test opens forms by name through FormManager, because its buttons open further forms there.
 * Messages pile up in inst.prompts during a test, so a check either compares the whole list, looks
 * at its last item or clears it first.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QTreeWidget>

#include "common/dates.h"
#include "crm/conversation_history_ui.h"
#include "crm/frmActivityEnquiry.h"
#include "crm/frmActivityEntry.h"
#include "crm/frmActivityList.h"
#include "crm/frmActivityUpdate.h"
#include "crm/frmActivitylistofCustomer.h"
#include "crm_fixture.h"
#include "form_keys.h"
#include "layout_check.h"
#include "reports/report_grid_view_ui.h"
#include "shell/crm_forms_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/open_document_ui.h"
#include "xlsx_cells.h"

namespace {

using namespace form_keys;

// Adds the forms to the company data of CrmFixture. The helpers read tree lists by column, so a
// check can compare a whole column, order included, in one step.
struct ActivityForms : CrmFixture {
    void SetUp() override {
        CrmFixture::SetUp();
        // Makes the form names known to FormManager. It comes after the base SetUp, so the store,
        // the user and the parties are in place before a form can be opened by name.
        RegisterCrmForms();
    }
    void TearDown() override {
        // Forms opened by name belong to the manager and outlive the test body, unlike the forms
        // held as local variables. They are closed here so that none stays open into the next
        // test, and before the base class puts the user name back.
        for (const QString& name : FormManager::instance().openForms())
            FormManager::instance().close(name);
        CrmFixture::TearDown();
    }
    QStringList told() const { return inst.prompts.told; }
    static QStringList listColumn(const QTreeWidget* list, int col) {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i) out << list->topLevelItem(i)->text(col);
        return out;
    }
    // Matches the text of column 1 exactly and ticks the box in column 0. A name that is not
    // listed changes nothing, so a product hidden by the filter can't be ticked this way.
    static void tick(QTreeWidget* list, const QString& name) {
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(1) == name)
                list->topLevelItem(i)->setCheckState(0, Qt::Checked);
    }
};

TEST_F(ActivityForms, EntryByKeysWithTheLookUp) {
    frmActivityEntry f;
    SHOW_OR_SKIP(f);
    EXPECT_TRUE(f.OpProspect->isChecked());
    EXPECT_TRUE(f.OpTelephonic->isChecked());
    EXPECT_FALSE(f.LVCustomer->isVisible());
    // Date and time start from the fixture's clock, 05/04/2025 10:20:00, not from the real day,
    // which keeps these values the same on each run.
    EXPECT_EQ(f.txtCallDate->date(), QDate(2025, 4, 5));
    EXPECT_EQ(f.txtCallTime->time(), QTime(10, 20, 0));
    EXPECT_EQ(f.lblReminderHeading->font().pointSize(), 14);
    ASSERT_EQ(focus(), f.txtMobile);

    // Enter on the empty box shows the prospects by mobile; typing follows the box.
    press(Qt::Key_Return);
    ASSERT_TRUE(f.LVCustomer->isVisible());
    // The customer 9876543210 is left out because the prospect option is on. The two prospects
    // come in order of mobile, although the fixture adds 9812345678 first.
    EXPECT_EQ(listColumn(f.LVCustomer, 0),
              (QStringList{QStringLiteral("9712345678"), QStringLiteral("9812345678")}));
    EXPECT_GE(f.LVCustomer->geometry().top(), f.txtMobile->geometry().bottom());
    // "98" fits only 9812345678. Backspace then leaves "9", which both mobiles begin with, so the
    // second row must come back: the list has to follow shortened text as well as added text.
    type(QStringLiteral("98"));
    EXPECT_EQ(listColumn(f.LVCustomer, 0), QStringList{QStringLiteral("9812345678")});
    press(Qt::Key_Backspace);
    EXPECT_EQ(listColumn(f.LVCustomer, 0),
              (QStringList{QStringLiteral("9712345678"), QStringLiteral("9812345678")}));
    press(Qt::Key_Escape);
    EXPECT_FALSE(f.LVCustomer->isVisible());
    // Esc leaves the "9" in the box, and Enter on a filled box moves on instead of opening the
    // list. The box is emptied first so that Enter opens the list again.
    fill(f.txtMobile, QString());
    press(Qt::Key_Return);
    // The same box also finds parties by name. The apostrophe in O'N would end a quoted SQL text
    // early if the typed text were joined into a statement unescaped.
    fill(f.txtMobile, QStringLiteral("O'N"));
    EXPECT_EQ(listColumn(f.LVCustomer, 1), QStringList{QStringLiteral("O'NEIL")});
    press(Qt::Key_Down);
    EXPECT_EQ(focus(), f.LVCustomer);
    // Taking the row replaces the typed "O'N" with the party's mobile and fills name and e-mail.
    // Focus returns to the mobile box, so the next Enter finds it filled and goes on to the
    // activity boxes.
    press(Qt::Key_Return);
    EXPECT_FALSE(f.LVCustomer->isVisible());
    EXPECT_EQ(f.txtMobile->text(), QStringLiteral("9812345678"));
    EXPECT_EQ(f.txtName->text(), QStringLiteral("O'NEIL"));
    EXPECT_EQ(f.txtEmail->text(), QStringLiteral("o'n@shop.in"));
    EXPECT_EQ(focus(), f.txtMobile);

    // Enter through the activity boxes to Save.
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), f.txtActivitySecification);
    type(QStringLiteral("DEMO CALL"));
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), f.txtActivityindetails);
    type(QStringLiteral("Show new range"));
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), f.txtCallDate);
    f.txtCallDate->setDate(QDate(2025, 4, 7));
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), f.txtCallTime);
    f.txtCallTime->setTime(QTime(10, 30, 0));
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), f.txtReminderTime);
    f.txtReminderTime->setTime(QTime(10, 15, 0));
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), f.cmdSave);
    press(Qt::Key_Return);
    // Waits for the stored row before looking at messages and boxes, so the checks below start
    // from a finished save.
    ASSERT_TRUE(waitUntil([&] { return count() == 1; }));
    EXPECT_EQ(told(), QStringList{kActSaved});
    EXPECT_EQ(inst.prompts.shown.back().icon, Icon::Information);
    // Text values are bound, so O'NEIL needs no escaping. Times are compared as hh:mm:ss text.
    // CUSTOMERTYPE 1 and ACTIVITYTYPE 'T' are what the untouched prospect and telephonic options
    // store.
    EXPECT_EQ(
        count(
            QStringLiteral(
                "MOBILE = ? AND CNAME = ? AND ACTIVITYSPEC = ? AND ACTIVITYTIME = '10:30:00' "
                "AND REMINDERTIME = '10:15:00' AND CUSTOMERTYPE = 1 AND ACTIVITYTYPE = 'T'"),
            {QStringLiteral("9812345678"), QStringLiteral("O'NEIL"), QStringLiteral("DEMO CALL")}),
        1);
    // Emptied for the next entry; the choices and pickers stay.
    EXPECT_EQ(f.txtMobile->text(), QString());
    EXPECT_EQ(f.txtName->text(), QString());
    EXPECT_EQ(f.txtActivityindetails->text(), QString());
    EXPECT_EQ(f.txtActivitySecification->currentText(), QString());
    // Still the 7 April chosen above, not the clock's 5 April: a save doesn't set the date picker
    // back to today.
    EXPECT_EQ(f.txtCallDate->date(), QDate(2025, 4, 7));
    EXPECT_TRUE(f.OpProspect->isChecked());
    // The specification just saved is offered at once, without opening the form again. It sits at
    // index 0 because no other activity has been stored.
    EXPECT_EQ(f.txtActivitySecification->findText(QStringLiteral("DEMO CALL")), 0);
    EXPECT_EQ(focus(), f.txtMobile);
}

TEST_F(ActivityForms, EntryRefusalsWriteNothing) {
    frmActivityEntry f;
    SHOW_OR_SKIP(f);
    // One refused save: the three inputs, the message expected for them and the box that must get
    // the focus.
    struct Case {
        QString mobile, spec, details, message;
        QWidget* box;
    };
    // The cases fix the order of the checks. The first has only a mobile of no party; the second
    // lacks both specification and details, yet must name the specification; the third gets as far
    // as the details.
    const Case cases[] = {
        {QStringLiteral("9000000000"), QStringLiteral("X"), QStringLiteral("Y"), kActInvalidParty,
         f.txtMobile},
        {QStringLiteral("9876543210"), QString(), QString(), kActInvalidSpec,
         f.txtActivitySecification},
        {QStringLiteral("9876543210"), QStringLiteral("X"), QString(), kActInvalidDetails,
         f.txtActivityindetails},
    };
    for (const Case& c : cases) {
        f.txtMobile->setText(c.mobile);
        f.txtActivitySecification->setCurrentText(c.spec);
        f.txtActivityindetails->setText(c.details);
        // Cleared on each pass, so that the comparison below proves that exactly one message was
        // given for this case.
        inst.prompts.told.clear();
        f.cmdSave_Click();
        EXPECT_EQ(told(), QStringList{c.message});
        EXPECT_EQ(inst.prompts.shown.back().icon, Icon::Critical);
        EXPECT_EQ(inst.prompts.shown.back().title, kAppTitle);
        EXPECT_EQ(focus(), c.box) << c.message.toStdString();
        // A refusal keeps what was typed, so the user corrects one box instead of starting over.
        EXPECT_EQ(f.txtMobile->text(), c.mobile);
    }
    EXPECT_EQ(count(), 0);
    // Cancel closes without asking.
    QPointer<frmActivityEntry> guard(&f);
    f.Command2->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(inst.prompts.asked.isEmpty());
}

TEST_F(ActivityForms, EnquiryPickPanelSameDayAndSave) {
    addProduct(QStringLiteral("P1"), QStringLiteral("SOAP"), 25);
    addProduct(QStringLiteral("P2"), QStringLiteral("COMB"), 10);
    addProduct(QStringLiteral("P3"), QStringLiteral("SHAMPOO"), 120);
    // Stored for the clock's own day and already completed. It sets off the same-day question
    // further down, which shows that a finished activity counts too.
    addActivity(QStringLiteral("9876543210"), QDate(2025, 4, 5), kActivityCompleted);
    frmActivityEnquiry f;
    SHOW_OR_SKIP(f);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Enquiry / Lead Entry"));
    EXPECT_EQ(f.Label14->font().pointSize(), 18);
    EXPECT_FALSE(f.Frame2->isVisible());

    // A filled mobile box moves on to the products.
    fill(f.txtMobile, QStringLiteral("9876543210"));
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), f.txtProductName);

    f.cmdSelectProduct->click();
    ASSERT_TRUE(f.Frame2->isVisible());
    EXPECT_GE(f.Frame2->geometry().top(), f.txtProductName->geometry().bottom());
    EXPECT_EQ(
        listColumn(f.ListofItem, 1),
        (QStringList{QStringLiteral("COMB"), QStringLiteral("SHAMPOO"), QStringLiteral("SOAP")}));
    EXPECT_EQ(f.ListofItem->topLevelItem(0)->text(5), QStringLiteral("10.00"));
    // Ticked as SOAP, then COMB, while the list is sorted by name. The result "COMB, SOAP" shows
    // that the order of ticking doesn't matter.
    tick(f.ListofItem, QStringLiteral("SOAP"));
    tick(f.ListofItem, QStringLiteral("COMB"));
    f.cmdAdd->click();
    // In list order.
    EXPECT_EQ(f.txtProductName->text(), QStringLiteral("COMB, SOAP"));
    EXPECT_FALSE(f.Frame2->isVisible());
    EXPECT_EQ(focus(), f.txtProductName);
    // Typed in the opposite of list order on purpose. Adding SHAMPOO later must give "SOAP, COMB,
    // SHAMPOO": new names are appended and the existing text is neither sorted nor replaced.
    f.txtProductName->setText(QStringLiteral("SOAP, COMB"));
    f.cmdSelectProduct->click();
    // Lower-case "sham" must find SHAMPOO, so the filter ignores case. SOAP and COMB are not
    // listed while it is on, yet they must stay in the product box.
    typeInto(f.txtfilter, QStringLiteral("sham"));
    EXPECT_EQ(listColumn(f.ListofItem, 1), QStringList{QStringLiteral("SHAMPOO")});
    // Space ticks the row the cursor is on.
    press(Qt::Key_Down);
    EXPECT_EQ(focus(), f.ListofItem);
    press(Qt::Key_Space);
    f.cmdAdd->click();
    EXPECT_EQ(f.txtProductName->text(), QStringLiteral("SOAP, COMB, SHAMPOO"));
    // Esc in the panel hides it; the button toggles it.
    f.cmdSelectProduct->click();
    into(f.txtfilter);
    press(Qt::Key_Escape);
    EXPECT_FALSE(f.Frame2->isVisible());
    f.cmdSelectProduct->click();
    f.cmdSelectProduct->click();
    EXPECT_FALSE(f.Frame2->isVisible());

    // The same day asks first; No writes nothing.
    f.txtCallDate->setDate(QDate(2025, 4, 5));
    f.txtActivitySecification->setCurrentText(QStringLiteral("DEMO"));
    f.txtActivityindetails->setText(QStringLiteral("New range"));
    // Answers are queued before the save, since the question is put while cmdSave_Click runs. The
    // count stays at 1, which is the activity added at the start.
    inst.prompts.answers = {Answer::No};
    f.cmdSave_Click();
    EXPECT_EQ(inst.prompts.asked, QStringList{kActSameDay});
    EXPECT_EQ(inst.prompts.shown.back().icon, Icon::Critical);
    EXPECT_EQ(count(), 1);
    // Yes goes on to the product check.
    const QString products = f.txtProductName->text();
    f.txtProductName->clear();
    // With the products emptied, Yes must lead to the product message and still write nothing.
    // That places the same-day question before the product check, and the question comes again on
    // each save attempt.
    inst.prompts.answers = {Answer::Yes};
    f.cmdSave_Click();
    EXPECT_EQ(told(), QStringList{kActInvalidProducts});
    EXPECT_EQ(focus(), f.txtProductName);
    EXPECT_EQ(count(), 1);

    f.txtProductName->setText(products);
    inst.prompts.answers = {Answer::Yes};
    f.cmdSave_Click();
    EXPECT_EQ(told().last(), kEnqSaved);
    EXPECT_EQ(
        count(QStringLiteral("ENQ = '1' AND INAME = ? AND MOBILE = '9876543210'"), {products}), 1);
    // The products stay for the next enquiry while the mobile is emptied, so several parties can
    // be entered for the same goods.
    EXPECT_EQ(f.txtProductName->text(), products);
    EXPECT_EQ(f.txtMobile->text(), QString());
}

TEST_F(ActivityForms, UpdateLoadsOutcomesAndSchedulesNext) {
    const qint64 id = addActivity(QStringLiteral("9812345678"), QDate(2025, 4, 1), kActivityPending,
                                  QStringLiteral("DEMO"), QStringLiteral("11:45:00"));
    // Sets the party type and e-mail directly in the row, so that the form's prospect option and
    // e-mail box can be checked against values known to be stored.
    gCompanyConn.exec(
        QStringLiteral("UPDATE CRMACTIVITY SET CUSTOMERTYPE = 1, EMAIL = 'o@x.in' WHERE id = ?"),
        {id});
    frmActivityUpdate f;
    SHOW_OR_SKIP(f);
    EXPECT_TRUE(f.Opcompleted->isChecked());
    EXPECT_FALSE(f.CHKNEWSCHEDULE->isChecked());
    EXPECT_FALSE(f.Frame3->isVisible());

    // An id without a row leaves the boxes empty.
    f.LoadActivity(id + 50);
    EXPECT_EQ(f.txtMobile->text(), QString());
    // Loads after the missing id on the same form, so a failed load must not stop a later one. The
    // stored 2025-04-01 shows as 01/04/2025, day first.
    f.LoadActivity(id);
    EXPECT_EQ(f.txtMobile->text(), QStringLiteral("9812345678"));
    EXPECT_EQ(f.txtEmail->text(), QStringLiteral("o@x.in"));
    EXPECT_TRUE(f.OpProspect->isChecked());
    EXPECT_TRUE(f.OpTelephonic->isChecked());
    EXPECT_EQ(f.txtActivitySecification->currentText(), QStringLiteral("DEMO"));
    EXPECT_EQ(f.txtAssignTo->currentText(), QStringLiteral("RAVI"));
    EXPECT_EQ(f.txtCallDate1->text(), QStringLiteral("01/04/2025"));
    EXPECT_EQ(f.txtcalltime1->text(), QStringLiteral("11:45:00"));

    // The outcome options drive New Schedule, which drives the panel.
    f.Opreschedule->click();
    EXPECT_TRUE(f.CHKNEWSCHEDULE->isChecked());
    EXPECT_TRUE(f.Frame3->isVisible());
    f.OpClosed->click();
    EXPECT_FALSE(f.Frame3->isVisible());
    f.Opcompleted->click();
    // Completed doesn't bring up the panel by itself, as the form's starting state shows, so New
    // Schedule is ticked by hand. This covers the second way to the panel, independent of the
    // outcome options.
    f.CHKNEWSCHEDULE->click();
    EXPECT_TRUE(f.Frame3->isVisible());
    EXPECT_EQ(f.txtActivitySecificationNew->findText(QStringLiteral("DEMO")), 0);

    // By keys: the outcome, then its day and time.
    into(f.txtActivityUpdate);
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), f.txtUpdateDate);
    // Three refused saves follow, each filling the box that the one before asked for: outcome,
    // then the new specification, then the new details. The order of the checks is therefore
    // fixed.
    f.cmdSave_Click();
    EXPECT_EQ(told(), QStringList{kActInvalidOutcome});
    EXPECT_EQ(focus(), f.txtActivityUpdate);
    f.txtActivityUpdate->setText(QStringLiteral("Liked it"));
    f.cmdSave_Click();
    EXPECT_EQ(told().last(), kActInvalidSpec);
    EXPECT_EQ(focus(), f.txtActivitySecificationNew);
    f.txtActivitySecificationNew->setCurrentText(QStringLiteral("FOLLOW UP"));
    f.cmdSave_Click();
    EXPECT_EQ(told().last(), kActInvalidDetails);
    // The row is still the only Pending one after the refusals. The new activity's boxes are
    // checked before the old row is updated, so a refusal can't leave the outcome saved without
    // its follow-up.
    EXPECT_EQ(count(QStringLiteral("ACTIVITYSTATUS = 'Pending'")), 1);
    f.txtActivityindetailsNew->setText(QStringLiteral("Bring samples"));
    f.txtCallDate->setDate(QDate(2025, 4, 9));
    f.txtCallTime->setTime(QTime(16, 0, 0));
    f.txtReceived->setText(QStringLiteral("500"));
    QPointer<frmActivityUpdate> alive(&f);
    f.cmdSave_Click();
    EXPECT_EQ(told().last(), kActStatusUpdated);
    EXPECT_EQ(inst.prompts.shown.back().icon, Icon::Critical);
    EXPECT_FALSE(f.isVisible());
    // One save does two things: it closes the old row with its outcome and amount, and inserts a
    // second row for 9 April 16:00 that takes over the mobile and the party type.
    EXPECT_EQ(field(id, "ACTIVITYSTATUS").toString(), kActivityCompleted);
    EXPECT_EQ(field(id, "ACTIVIYUPDATES").toString(), QStringLiteral("Liked it"));
    EXPECT_DOUBLE_EQ(field(id, "RECAMT").toDouble(), 500);
    EXPECT_EQ(
        count(QStringLiteral(
                  "ACTIVITYSTATUS = 'Pending' AND MOBILE = '9812345678' AND ACTIVITYSPEC = "
                  "'FOLLOW UP' AND ACTIVITYDETAILS = 'Bring samples' AND ACTIVITYTIME = '16:00:00' "
                  "AND CUSTOMERTYPE = 1 AND ACTIVITYDATE = ?"),
              {SqlDateParam(QDate(2025, 4, 9))}),
        1);

    // Reschedule without New Schedule; the empty received box keeps 500.
    frmActivityUpdate g;
    SHOW_OR_SKIP(g);
    g.LoadActivity(id);
    g.Opreschedule->click();
    // Reschedule has just ticked New Schedule, so this click unticks it. The status must then
    // change without a follow-up row, and the count below stays at the two rows from the first
    // half.
    g.CHKNEWSCHEDULE->click();
    g.txtActivityUpdate->setText(QStringLiteral("Busy"));
    g.cmdSave_Click();
    EXPECT_EQ(field(id, "ACTIVITYSTATUS").toString(), kActivityReschedule);
    EXPECT_DOUBLE_EQ(field(id, "RECAMT").toDouble(), 500);
    EXPECT_EQ(count(), 2);
}

TEST_F(ActivityForms, ListsUpdateHistoryAndExport) {
    addActivity(QStringLiteral("9876543210"), QDate(2025, 4, 1));
    // Kept because the update form must later open exactly this row, and not the completed one of
    // the same mobile and day.
    const qint64 a5 = addActivity(QStringLiteral("9876543210"), QDate(2025, 4, 5));
    addActivity(QStringLiteral("9712345678"), QDate(2025, 4, 10));
    addActivity(QStringLiteral("9876543210"), QDate(2025, 4, 5), kActivityCompleted);

    auto* list = qobject_cast<frmActivityList*>(
        FormManager::instance().open(QStringLiteral("frmActivityList")));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Activity List"));
    EXPECT_EQ(list->txtFrom->date(), QDate(2025, 4, 5));
    EXPECT_EQ(list->MSGRID->grid().text(1, 1), QString());  // nothing until Filter
    list->txtUpto->setDate(QDate(2025, 4, 10));
    list->cmdFilter->click();
    // Of the four rows, that of 1 April lies before the From date and the completed one is not
    // listed. That leaves the pending ones of 5 and 10 April, in date order.
    EXPECT_EQ(gridColumn(list->MSGRID->grid(), 5),
              (QStringList{QStringLiteral("9876543210"), QStringLiteral("9712345678")}));
    // Update Activity on the heading-less trailing row does nothing; on a row it opens that
    // activity.
    list->MSGRID->setCurrentIndex(list->MSGRID->model()->index(2, 1));
    list->Command1_Click();
    EXPECT_FALSE(FormManager::instance().isOpen(QStringLiteral("frmActivityUpdate")));
    // Model rows count from 0 without the heading, while grid rows count the heading as row 0.
    // Model row 0 is thus grid row 1, the first activity, and with two activities model row 2 was
    // the empty trailing row.
    list->MSGRID->setCurrentIndex(list->MSGRID->model()->index(0, 1));
    list->Command1_Click();
    auto* update = qobject_cast<frmActivityUpdate*>(
        FormManager::instance().find(QStringLiteral("frmActivityUpdate")));
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(update->activityId(), a5);
    EXPECT_EQ(update->txtMobile->text(), QStringLiteral("9876543210"));
    list->Command2->click();
    EXPECT_TRUE(FormManager::instance().isOpen(QStringLiteral("frmActivityEntry")));

    auto* customers = qobject_cast<frmActivitylistofCustomer*>(
        FormManager::instance().open(QStringLiteral("frmActivitylistofCustomer")));
    ASSERT_NE(customers, nullptr);
    EXPECT_EQ(customers->partyType(), 0);
    customers->txtFrom->setDate(QDate(2025, 4, 1));
    customers->txtUpto->setDate(QDate(2025, 4, 30));
    customers->cmdFilter->click();
    // Unlike the activity list, this one includes completed rows: 1 April, 5 April pending and 5
    // April completed. The 9712345678 row falls within the dates but belongs to a prospect.
    EXPECT_EQ(gridColumn(customers->MSGRID->grid(), 5).size(), 3);
    ConversationHistoryPanel* panel = customers->Frame3;
    customers->MSGRID->setCurrentIndex(customers->MSGRID->model()->index(0, 1));
    customers->Command1->click();
    ASSERT_TRUE(panel->isVisible());
    const ReportGrid& h = panel->MSGRID1->grid();
    // The history follows the mobile of the current row and lists all three of its activities,
    // whatever their status.
    EXPECT_EQ(gridColumn(h, 10), (QStringList{QStringLiteral("Pending"), QStringLiteral("Pending"),
                                              QStringLiteral("Completed")}));
    EXPECT_EQ(panel->MSGRID1->model()->index(0, 3).data(Qt::ForegroundRole).value<QBrush>().color(),
              QColor(255, 0, 0));
    EXPECT_TRUE(panel->geometry().intersects(customers->MSGRID->geometry()));
    customers->Command1->click();
    EXPECT_FALSE(panel->isVisible());
    // On the trailing empty row the history lists none.
    customers->MSGRID->setCurrentIndex(customers->MSGRID->model()->index(3, 1));
    customers->Command1->click();
    // Heading plus one spare row, so no activity is listed. The history of the earlier row must
    // not remain when the current row has no mobile.
    EXPECT_EQ(panel->MSGRID1->grid().rowCount(), 2);
    panel->Command4->click();
    EXPECT_FALSE(panel->isVisible());
    // Goes back to a filled row and shows the history again, because the export further down needs
    // data rows in the panel.
    customers->MSGRID->setCurrentIndex(customers->MSGRID->model()->index(0, 1));
    customers->Command1->click();

    QString opened;
    // Catches the path of the exported workbook instead of opening it, and returns true to report
    // success. The lambda holds a reference to opened, which must therefore be declared before the
    // hook so that it is destroyed after it.
    const auto hook = ScopedHook(SetOpenDocumentHook, [&](const QString& target) {
        opened = target;
        return true;
    });
    customers->cmdExport->click();
    ASSERT_FALSE(opened.isEmpty());
    const QMap<QString, QString> sheet = cells(opened);
    // Sheet columns follow grid columns from 0: A is the column without a heading, F is column 5
    // with the mobile and K is column 10 with the status. Sheet row 1 holds the headings, so data
    // starts in row 2.
    EXPECT_EQ(sheet.value(QStringLiteral("A1")), QString());
    EXPECT_EQ(sheet.value(QStringLiteral("B1")), QStringLiteral("Activity ID"));
    EXPECT_EQ(sheet.value(QStringLiteral("F2")), QStringLiteral("9876543210"));
    // Emptied so that the next check proves the history export opened a file of its own, not that
    // the first path is still there.
    opened.clear();
    panel->Command3->click();
    ASSERT_FALSE(opened.isEmpty());
    const QMap<QString, QString> history = cells(opened);
    EXPECT_EQ(history.value(QStringLiteral("A1")), QString());
    EXPECT_EQ(history.value(QStringLiteral("K1")), QStringLiteral("Activity Status"));
    EXPECT_EQ(history.value(QStringLiteral("K2")), QStringLiteral("Pending"));

    // A failed read is told and the screen stays open with its grid.
    {
        Db::setStatementObserver([](const QString& sql, const QVariantList&) {
            if (sql.contains(QStringLiteral("FROM CRMACTIVITY")))
                throw DbError(QStringLiteral("no server"), QString());
        });
        // Removes the throwing observer at the end of this block. The prospect list below reads
        // CRMACTIVITY again and would fail if it stayed set.
        ScopeGuard undo([] { Db::setStatementObserver(nullptr); });
        customers->cmdFilter->click();
    }
    EXPECT_EQ(told().last(), QStringLiteral("Error :no server"));
    EXPECT_TRUE(customers->isVisible());
    EXPECT_EQ(gridColumn(customers->MSGRID->grid(), 5).size(), 3);

    // The same form class under another name, which sets its title and party type. It leaves just
    // the 10 April activity of SUNITA's mobile.
    auto* prospects = qobject_cast<frmActivitylistofCustomer*>(
        FormManager::instance().open(QStringLiteral("frmActivitylistofProspect")));
    ASSERT_NE(prospects, nullptr);
    EXPECT_EQ(prospects->windowTitle(), QStringLiteral("Activitiy List of Prospect"));
    prospects->txtFrom->setDate(QDate(2025, 4, 1));
    prospects->txtUpto->setDate(QDate(2025, 4, 30));
    prospects->cmdFilter->click();
    EXPECT_EQ(gridColumn(prospects->MSGRID->grid(), 5), QStringList{QStringLiteral("9712345678")});
}

TEST_F(ActivityForms, ListFilterByKeys) {
    addActivity(QStringLiteral("9812345678"), QDate(2025, 4, 5));
    frmActivitylistofCustomer f(1);
    SHOW_OR_SKIP(f);
    ASSERT_EQ(focus(), f.txtFrom);
    // Enter moves From -> Upto -> Filter -> the Filter button, which runs it.
    ASSERT_TRUE(enterUntil(f.cmdFilter, {{QStringLiteral("txtFilter"), QStringLiteral("O'NE")}}));
    press(Qt::Key_Return);
    // The single activity must survive the filter text O'NE, whose apostrophe has to reach the
    // query without breaking it.
    EXPECT_EQ(gridColumn(f.MSGRID->grid(), 4).size(), 1);
    // 31 February has the right form but is no day. It is set as text, since a QDate could not
    // carry it into the box.
    f.txtUpto->setText(QStringLiteral("31/02/2025"));
    f.cmdFilter->click();
    EXPECT_EQ(gridColumn(f.MSGRID->grid(), 4).size(),
              1);  // an unreadable date is refused, the grid kept
    EXPECT_FALSE(told().isEmpty());
}

TEST_F(ActivityForms, FitTheSmallScreen) {
    {
        frmActivityEntry f;
        f.txtMobile->setText(QStringLiteral("9876543210"));
        EXPECT_EQ(LayoutProblems(&f), QStringList());
    }
    {
        frmActivityEnquiry f;
        EXPECT_EQ(LayoutProblems(&f), QStringList());
    }
    {
        frmActivityUpdate f;
        // Ticked so that the schedule panel is shown and measured as well; it is hidden when the
        // form starts.
        f.CHKNEWSCHEDULE->setChecked(true);
        EXPECT_EQ(LayoutProblems(&f), QStringList());
    }
    {
        frmActivityList f;
        EXPECT_EQ(LayoutProblems(&f), QStringList());
    }
    {
        frmActivitylistofCustomer f(0);
        EXPECT_EQ(LayoutProblems(&f), QStringList());
    }
}

}  // namespace
