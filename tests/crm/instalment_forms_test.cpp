/*
 * Drives the instalment, due list, prospect and complaint screens as a user would, by keys and
 * clicks, and checks the widgets, the prompts told and the rows left in CRMACTIVITY. The
 * installation screen carries most of the tests: a bill is selected in MSGrid, Command1 opens
 * either the create panel Frame3 or the series panel Frame4, and the buttons there write or delete
 * the series. Prompts are scripted and recorded through inst.prompts, so an answer has to be in
 * place before the click that asks. Steps within a test build on the rows and box contents left by
 * the steps before them.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

#include "crm/conversation_history_ui.h"
#include "crm/frmActivityDueInst.h"
#include "crm/frmActivityInstallation.h"
#include "crm/frmActivityLeadList.h"
#include "crm/frmActivityLogComplaint.h"
#include "form_keys.h"
#include "instalment_fixture.h"
#include "layout_check.h"
#include "reports/report_grid_view_ui.h"
#include "shell/crm_forms_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/open_document_ui.h"
#include "xlsx_cells.h"

namespace {

using namespace form_keys;

struct InstalmentForms : InstalmentFixture {
    void SetUp() override {
        InstalmentFixture::SetUp();
        RegisterCrmForms();
    }
    // Forms opened through the FormManager outlive the test body, so they are closed here while
    // the fixture they read from still stands; the base TearDown must come last.
    void TearDown() override {
        for (const QString& name : FormManager::instance().openForms())
            FormManager::instance().close(name);
        InstalmentFixture::TearDown();
    }
    QStringList told() const { return inst.prompts.told; }
    // Grid rows count the heading as row 0 while the model starts at the first data row, so grid
    // row 1 is model row 0. Column 1 is used because column 0 can be hidden.
    static void selectRow(ReportGridView* grid, int gridRow) {
        grid->setCurrentIndex(grid->model()->index(gridRow - 1, 1));
    }
    // Starts below the heading and returns -1 when the bill is not listed, so a test that needs
    // the row should check the result before selecting it.
    static int rowOf(const ReportGridView* grid, const QString& bill) {
        for (int r = 1; r < grid->grid().rowCount(); ++r)
            if (grid->grid().text(r, 1) == bill) return r;
        return -1;
    }
};

TEST_F(InstalmentForms, InstalmentsCreatedListedAndDeletedByKeys) {
    frmActivityInstallation f;
    SHOW_OR_SKIP(f);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Activity Installation"));
    // The period starts out at the working day of the fixture, the same day that a written series
    // carries in VDATE.
    EXPECT_EQ(f.txtFrom->date(), QDate(2025, 4, 5));
    EXPECT_FALSE(f.Frame3->isVisible());
    EXPECT_FALSE(f.Frame4->isVisible());
    EXPECT_EQ(f.Label3->font().pointSize(), 12);
    EXPECT_TRUE(f.Label3->font().bold());
    EXPECT_EQ(f.Label16->font().pointSize(), 12);
    ASSERT_EQ(focus(), f.txtFilter);
    // Enter moves from box to box, the listed boxes are filled on the way, and the walk ends with
    // the focus on CMDSHOW1, so the Return that follows presses it.
    ASSERT_TRUE(
        enterUntil(f.CMDSHOW1, {{QStringLiteral("txtFrom"), QStringLiteral("03/04/2025")},
                                {QStringLiteral("txtUpto"), QStringLiteral("07/04/2025")}}));
    press(Qt::Key_Return);
    // S000000103 lies in the period too, but it has no credit part and so is not listed.
    EXPECT_EQ(CrmFixture::gridColumn(f.MSGrid->grid(), 1),
              (QStringList{kBill1, QStringLiteral("S000000102"), kBill4}));

    // The totals row does nothing.
    ASSERT_EQ(f.MSGrid->grid().text(4, 5), QStringLiteral("Total"));
    selectRow(f.MSGrid, 4);
    f.Command1->click();
    EXPECT_FALSE(f.Frame3->isVisible());
    EXPECT_FALSE(f.Frame4->isVisible());

    // The row is looked up by bill number, so the step does not depend on the order of the list.
    selectRow(f.MSGrid, rowOf(f.MSGrid, kBill1));
    into(f.Command1);
    press(Qt::Key_Return);
    ASSERT_TRUE(f.Frame3->isVisible());
    // Both geometries are relative to the same parent, so an overlap shows that the panel opens
    // over the list and not beside it.
    EXPECT_TRUE(f.Frame3->geometry().intersects(f.MSGrid->geometry()));
    EXPECT_EQ(f.txtBillno->text(), kBill1);
    EXPECT_EQ(f.txtMobile->text(), QStringLiteral("9876543210"));
    EXPECT_EQ(f.txtName->text(), QStringLiteral("ANIL KUMAR"));
    // The proposed first date is the working day, 5 April, and not the bill's own date, 3 April.
    EXPECT_EQ(f.txtActivityDate->date(), QDate(2025, 4, 5));
    EXPECT_EQ(f.txtTotalAmount->number(), 1000);
    ASSERT_EQ(focus(), f.txtNoInstalment);
    // Typing the count is enough to work out the share: 1000 / 3 rounds to 333.33.
    type(QStringLiteral("3"));
    EXPECT_EQ(f.txtInstalmentamt->text(), QStringLiteral("333.33"));
    ASSERT_TRUE(enterUntil(
        f.cmdCreate, {{QStringLiteral("txtActivityDate"), QStringLiteral("31/01/2025")},
                      {QStringLiteral("txtContactPerson"), QStringLiteral("MR SHARMA")},
                      {QStringLiteral("txtAssignTo"), QStringLiteral("RAVI")},
                      {QStringLiteral("txtActivityindetails"), QStringLiteral("Monthly due")}}));
    press(Qt::Key_Return);
    // The rows are polled for before the prompts and amounts are read, as those checks mean
    // nothing until the series is written.
    ASSERT_TRUE(waitUntil([&] { return count() == 3; }));
    EXPECT_EQ(told(), QStringList{kInstCreated});
    EXPECT_EQ(inst.prompts.shown.back().icon, Icon::Information);
    EXPECT_FALSE(f.Frame3->isVisible());
    // The last row takes what rounding left over: 1000 - 2 x 333.33 = 333.34.
    EXPECT_EQ(amountsOf(kBill1), (QList<double>{333.33, 333.33, 333.34}));
    // Looks for the second row of the series: one month after 31 January is 28 February.
    EXPECT_EQ(count(QStringLiteral("BILLNO = ? AND CONTACTPERSON = 'MR SHARMA' AND HandleBy = "
                                   "'RAVI' AND ACTIVITYTIME = '10:20:00' AND ACTIVITYDATE = ?"),
                    {kBill1, SqlDateParam(QDate(2025, 2, 28))}),
              1);

    // The next press shows the series.
    selectRow(f.MSGrid, rowOf(f.MSGrid, kBill1));
    // Command1 chooses by the state of the bill: without a series it opens Frame3, with one it
    // opens Frame4. While a panel is open the same button only hides it.
    f.Command1->click();
    ASSERT_TRUE(f.Frame4->isVisible());
    EXPECT_FALSE(f.Frame3->isVisible());
    EXPECT_EQ(f.txtBillno1->text(), kBill1);
    // Five rows are the heading, the three instalments and an empty row at the end.
    EXPECT_EQ(f.MSGRIDINST->grid().rowCount(), 5);
    // The third date is 28 March and not 31 March, because each step counts from the date before
    // it, which February had cut to the 28th.
    EXPECT_EQ(f.MSGRIDINST->grid().text(3, 2), QStringLiteral("28-Mar-2025"));
    f.Command1->click();
    EXPECT_FALSE(f.Frame4->isVisible());

    // Another bill with the count box untouched: the amount is this bill's.
    selectRow(f.MSGrid, rowOf(f.MSGrid, kBill4));
    f.Command1->click();
    ASSERT_TRUE(f.Frame3->isVisible());
    // The count of 3 stays in the box from the last bill, so the share has to be worked out again
    // when the panel opens: 450.50 / 3 rounds to 150.17. Keeping the old text would show 333.33
    // for this bill.
    EXPECT_EQ(f.txtNoInstalment->text(), QStringLiteral("3"));
    EXPECT_EQ(f.txtInstalmentamt->text(), QStringLiteral("150.17"));
    EXPECT_EQ(f.txtActivityindetails->text(), QStringLiteral("Monthly due"));
    // Unlike the details, the handler is not kept between openings and has to be chosen again, or
    // the series is refused.
    f.txtAssignTo->setCurrentText(QStringLiteral("RAVI"));
    f.cmdCreate->click();
    // Here rounding went up, so the last row is the smaller one: 450.50 - 2 x 150.17 = 150.16.
    EXPECT_EQ(amountsOf(kBill4), (QList<double>{150.17, 150.17, 150.16}));
    EXPECT_EQ(count(QStringLiteral("BILLNO = ? AND MOBILE = '9812345678'"), {kBill4}), 3);

    // Delete asks; No keeps the rows, Yes takes them and the panel lists none.
    selectRow(f.MSGrid, rowOf(f.MSGrid, kBill1));
    f.Command1->click();
    ASSERT_TRUE(f.Frame4->isVisible());
    // The answer is queued before the click, because the question is asked and answered while the
    // click is being handled.
    inst.prompts.answers = {Answer::No};
    f.Command4->click();
    EXPECT_EQ(inst.prompts.asked.last(), kInstDeleteQuestion);
    EXPECT_EQ(inst.prompts.shown.back().icon, Icon::Critical);
    EXPECT_EQ(count(QStringLiteral("BILLNO = ?"), {kBill1}), 3);
    inst.prompts.answers = {Answer::Yes};
    f.Command4->click();
    EXPECT_EQ(count(QStringLiteral("BILLNO = ?"), {kBill1}), 0);
    // The delete is bound to one bill; the series of the other bill must survive it.
    EXPECT_EQ(count(QStringLiteral("BILLNO = ?"), {kBill4}), 3);
    // Only the heading and the empty row are left, and the panel stays open to show that.
    EXPECT_EQ(f.MSGRIDINST->grid().rowCount(), 2);
    EXPECT_TRUE(f.Frame4->isVisible());
    // Command3 puts the panel away. Were Frame4 still open, the next press of Command1 would only
    // hide it; as it is, the press finds no series and opens the create panel.
    f.Command3->click();
    f.Command1->click();
    EXPECT_TRUE(f.Frame3->isVisible());
    EXPECT_FALSE(f.Frame4->isVisible());
}

TEST_F(InstalmentForms, CreateRefusalsKeepThePanelOrHideIt) {
    frmActivityInstallation f;
    SHOW_OR_SKIP(f);
    f.txtFrom->setText(QStringLiteral("03/04/2025"));
    f.txtUpto->setText(QStringLiteral("06/04/2025"));
    f.CMDSHOW1->click();
    const int walkIn = rowOf(f.MSGrid, QStringLiteral("S000000102"));
    ASSERT_GT(walkIn, 0);
    selectRow(f.MSGrid, walkIn);
    f.Command1->click();
    ASSERT_TRUE(f.Frame3->isVisible());
    // The bill does carry mobile 9999999999, but no party has it, so the box is left empty for the
    // user to fill.
    EXPECT_EQ(f.txtMobile->text(), QString());
    // The sum to split is the credit part, 600, and not the bill amount of 1500.
    EXPECT_EQ(f.txtTotalAmount->number(), 600);
    f.txtNoInstalment->setText(QStringLiteral("2"));
    f.txtContactPerson->setText(QStringLiteral("SELF"));
    f.txtActivityindetails->setText(QStringLiteral("Due"));
    f.txtAssignTo->setCurrentText(QStringLiteral("RAVI"));
    // A missing party is the one refusal here that also hides the panel; the cases below keep it
    // open and put the focus on the box at fault.
    f.cmdCreate->click();
    EXPECT_EQ(told().last(), kActInvalidParty);
    EXPECT_FALSE(f.Frame3->isVisible());

    // One bad entry with the message it must bring and the box that must have the focus
    // afterwards. In the date case 31 February is well formed but is no day of the calendar.
    struct Case {
        QLineEdit* box;
        QString typed;
        QString message;
        QWidget* focusTo;
    } cases[] = {
        {f.txtNoInstalment, QStringLiteral("2.5"), kInstInvalidCount, f.txtNoInstalment},
        {f.txtNoInstalment, QStringLiteral("0"), kInstInvalidCount, f.txtNoInstalment},
        {f.txtTotalAmount, QStringLiteral("0.50"), kInstInvalidAmount, f.txtTotalAmount},
        {f.txtActivityindetails, QString(), kActInvalidDetails, f.txtActivityindetails},
        {f.txtActivityDate, QStringLiteral("31/02/2025"), kInstInvalidDate, f.txtActivityDate},
    };
    for (const Case& c : cases) {
        // A refused case leaves the panel open, so it is hidden first and the next press opens it
        // afresh. In the first round it is already hidden by the party refusal.
        if (f.Frame3->isVisible()) f.Command1->click();
        f.Command1->click();
        ASSERT_TRUE(f.Frame3->isVisible());
        f.txtMobile->setText(QStringLiteral("9876543210"));
        f.txtNoInstalment->setText(QStringLiteral("2"));
        f.txtActivityindetails->setText(QStringLiteral("Due"));
        f.txtAssignTo->setCurrentText(QStringLiteral("RAVI"));
        // Set last, over a form that is otherwise complete, so that just this one entry can cause
        // the refusal.
        c.box->setText(c.typed);
        f.cmdCreate->click();
        EXPECT_EQ(told().last(), c.message) << c.typed.toStdString();
        EXPECT_EQ(inst.prompts.shown.back().icon, Icon::Critical);
        EXPECT_TRUE(f.Frame3->isVisible());
        EXPECT_EQ(focus(), c.focusTo) << c.typed.toStdString();
    }
    // One press hides the panel left open by the last case, the next reopens it with the handler
    // box empty.
    f.Command1->click();
    f.Command1->click();
    f.txtMobile->setText(QStringLiteral("9876543210"));
    f.txtNoInstalment->setText(QStringLiteral("2"));
    f.txtActivityindetails->setText(QStringLiteral("Due"));
    f.cmdCreate->click();  // the handler list came back empty
    EXPECT_EQ(told().last(), kInstInvalidHandler);
    // None of the refusals above may have left a row behind.
    EXPECT_EQ(count(), 0);

    // The mobile of a party typed into the box is taken.
    f.txtAssignTo->setCurrentText(QStringLiteral("RAVI"));
    f.cmdCreate->click();
    EXPECT_EQ(told().last(), kInstCreated);
    EXPECT_EQ(amountsOf(QStringLiteral("S000000102")), (QList<double>{300, 300}));

    // The two Export buttons copy their grids.
    QString opened;
    // Takes the place of opening the exported workbook: it records the path, so the cells can be
    // read back, and returns true to report the document as opened.
    const auto hook = ScopedHook(SetOpenDocumentHook, [&](const QString& target) {
        opened = target;
        return true;
    });
    f.cmdExport->click();
    ASSERT_FALSE(opened.isEmpty());
    QMap<QString, QString> sheet = cells(opened);
    // Sheet columns follow the grid from column 0 = A, hidden one included, so N is grid column 13
    // and F is column 5. Sheet row 1 is the heading, which puts the totals of two bills in row 4.
    EXPECT_EQ(sheet.value(QStringLiteral("N1")), QStringLiteral("Credit Amt"));
    EXPECT_EQ(sheet.value(QStringLiteral("F4")), QStringLiteral("Total"));
    f.Command1->click();  // the bill now has its series
    ASSERT_TRUE(f.Frame4->isVisible());
    opened.clear();
    f.Command2->click();
    ASSERT_FALSE(opened.isEmpty());
    sheet = cells(opened);
    EXPECT_EQ(sheet.value(QStringLiteral("D1")), QStringLiteral("Amount"));
    // Row 3 is the second instalment, and a whole amount is exported without decimals.
    EXPECT_EQ(sheet.value(QStringLiteral("D3")), QStringLiteral("300"));

    // A failed read is told and the screen keeps its list.
    {
        // Makes just the statements that read Sale fail, as a lost server would.
        Db::setStatementObserver([](const QString& sql, const QVariantList&) {
            if (sql.contains(QStringLiteral("FROM Sale")))
                throw DbError(QStringLiteral("no server"), QString());
        });
        // The observer is global to Db, so it must be removed when the block ends, or later reads
        // of Sale would fail as well.
        ScopeGuard undo([] { Db::setStatementObserver(nullptr); });
        f.CMDSHOW1->click();
    }
    EXPECT_EQ(told().last(), QStringLiteral("Error :no server"));
    EXPECT_EQ(CrmFixture::gridColumn(f.MSGrid->grid(), 1).size(), 2);

    // Unreadable period dates list nothing new.
    f.txtUpto->setText(QStringLiteral("32/04/2025"));
    f.CMDSHOW1->click();
    EXPECT_EQ(told().last(), kInstInvalidDate);
    EXPECT_EQ(CrmFixture::gridColumn(f.MSGrid->grid(), 1).size(), 2);
}

// Checks the moment between opening the create panel and pressing Create. The panel was chosen
// while the bill had no series, so the write itself has to look again and refuse. No key presses
// are needed, so a plain show() will do.
TEST_F(InstalmentForms, SeriesAlreadyWrittenElsewhereIsTold) {
    frmActivityInstallation f;
    f.show();
    f.txtFrom->setText(QStringLiteral("03/04/2025"));
    f.CMDSHOW1->click();
    selectRow(f.MSGrid, rowOf(f.MSGrid, kBill1));
    f.Command1->click();
    ASSERT_TRUE(f.Frame3->isVisible());
    // Another workstation writes the bill's series meanwhile.
    ASSERT_TRUE(CreateInstalmentSeries(gCompanyConn,
                                       series(kBill1, QStringLiteral("9876543210"), 1000, 2)));
    f.txtNoInstalment->setText(QStringLiteral("3"));
    f.txtActivityindetails->setText(QStringLiteral("Due"));
    f.txtAssignTo->setCurrentText(QStringLiteral("RAVI"));
    f.cmdCreate->click();
    EXPECT_EQ(told().last(), kInstAlreadyCreated);
    // The two rows of the other workstation remain and none of the three asked for here is added.
    EXPECT_EQ(count(QStringLiteral("BILLNO = ?"), {kBill1}), 2);
}

TEST_F(InstalmentForms, DueListFromBothMenuEntriesWithHistory) {
    ASSERT_TRUE(CreateInstalmentSeries(gCompanyConn,
                                       series(kBill1, QStringLiteral("9876543210"), 1000, 3)));
    // Opened by name through the FormManager, which keeps the form; TearDown closes it.
    auto* due = qobject_cast<frmActivityDueInst*>(
        FormManager::instance().open(QStringLiteral("frmActivityDueInst")));
    ASSERT_NE(due, nullptr);
    EXPECT_EQ(due->windowTitle(), QStringLiteral("Pending Installment List"));
    // The list stays empty until the filter button is pressed.
    EXPECT_EQ(due->MSGRID->grid().text(1, 1), QString());
    due->txtFrom->setDate(QDate(2025, 2, 1));
    due->txtUpto->setDate(QDate(2025, 2, 28));
    due->cmdFilter->click();
    // The series falls on 31 January, 28 February and 28 March, so a February period holds one
    // row.
    EXPECT_EQ(CrmFixture::gridColumn(due->MSGRID->grid(), 2),
              QStringList{QStringLiteral("28-Feb-2025")});
    selectRow(due->MSGRID, 1);
    due->Command1->click();
    ASSERT_TRUE(due->Frame3->isVisible());
    // The history shows the whole series of the mobile, not just the row within the period.
    EXPECT_EQ(CrmFixture::gridColumn(due->Frame3->MSGRID1->grid(), 5).size(), 3);

    QString opened;
    const auto hook = ScopedHook(SetOpenDocumentHook, [&](const QString& target) {
        opened = target;
        return true;
    });
    due->cmdExport->click();
    ASSERT_FALSE(opened.isEmpty());
    EXPECT_EQ(cells(opened).value(QStringLiteral("K1")), QStringLiteral("Inst. Amt"));
    EXPECT_EQ(cells(opened).value(QStringLiteral("M2")), kBill1);

    // A failed read is told; the screen stays with its list.
    {
        Db::setStatementObserver([](const QString& sql, const QVariantList&) {
            if (sql.contains(QStringLiteral("FROM CRMACTIVITY")))
                throw DbError(QStringLiteral("no server"), QString());
        });
        ScopeGuard undo([] { Db::setStatementObserver(nullptr); });
        due->cmdFilter->click();
    }
    // The failed read brings a prompt and leaves the one February row in the grid.
    EXPECT_EQ(told().last(), QStringLiteral("Error :no server"));
    EXPECT_EQ(CrmFixture::gridColumn(due->MSGRID->grid(), 2).size(), 1);
}

TEST_F(InstalmentForms, ProspectListByLeadSourceWithHistory) {
    addActivity(QStringLiteral("9812345678"), QDate(2025, 4, 5));
    frmActivityLeadList f;
    SHOW_OR_SKIP(f);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Prospect List"));
    QStringList items;
    for (int i = 0; i < f.txtLeadby->count(); ++i) items << f.txtLeadby->itemText(i);
    // The empty item comes from the prospect whose lead source is NULL and doubles as the choice
    // for all sources.
    EXPECT_EQ(items,
              (QStringList{QString(), QStringLiteral("FACEBOOK"), QStringLiteral("WALK-IN")}));
    EXPECT_EQ(f.MSGRID->grid().text(1, 1), QString());
    ASSERT_EQ(focus(), f.txtLeadby);
    // Enter leads from the source to the filter and on to the button; the third Return presses it.
    // With both boxes empty all three prospects are listed.
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), f.txtFilter);
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), f.cmdFilter);
    press(Qt::Key_Return);
    EXPECT_EQ(
        CrmFixture::gridColumn(f.MSGRID->grid(), 2),
        (QStringList{QStringLiteral("O'NEIL"), QStringLiteral("SUNITA"), QStringLiteral("ZOYA")}));
    f.txtLeadby->setCurrentText(QStringLiteral("WALK-IN"));
    f.cmdFilter->click();
    EXPECT_EQ(CrmFixture::gridColumn(f.MSGRID->grid(), 2), QStringList{QStringLiteral("O'NEIL")});
    // A source that no prospect has leaves just the heading and the empty row.
    f.txtLeadby->setCurrentText(QStringLiteral("REFERRAL"));
    f.cmdFilter->click();
    EXPECT_EQ(f.MSGRID->grid().rowCount(), 2);
    f.txtLeadby->setCurrentText(QString());
    // The source must be emptied first, as both conditions apply together. The filter 98 then
    // matches the start of mobile 9812345678.
    f.txtFilter->setText(QStringLiteral("98"));
    f.cmdFilter->click();
    EXPECT_EQ(CrmFixture::gridColumn(f.MSGRID->grid(), 1),
              QStringList{QStringLiteral("9812345678")});

    selectRow(f.MSGRID, 1);
    f.Command1->click();
    ASSERT_TRUE(f.Frame3->isVisible());
    const ReportGrid& h = f.Frame3->MSGRID1->grid();
    EXPECT_EQ(CrmFixture::gridColumn(h, 5), QStringList{QStringLiteral("CALL")});
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(h.column(c).width, 1200) << c;
    EXPECT_EQ(h.column(4).width, 1500);
    f.Command1->click();
    EXPECT_FALSE(f.Frame3->isVisible());
    // The entry form opened here is left to TearDown to close.
    f.Command2->click();
    EXPECT_TRUE(FormManager::instance().isOpen(QStringLiteral("frmActivityEntry")));
}

TEST_F(InstalmentForms, ComplaintLayoutWalksByEnterAndWritesNothing) {
    // On the heap, because WA_DeleteOnClose makes the form delete itself; a form on the stack
    // would be destroyed twice. The QPointer turns null once it is gone.
    auto* f = new frmActivityLogComplaint;
    f->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<frmActivityLogComplaint> alive(f);
    if (!show(*f)) {
        // The form was never closed, so it has to be deleted by hand before the skip leaves the
        // test.
        delete f;
        GTEST_SKIP() << "no active window on this platform";
    }
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Complaint"));
    EXPECT_EQ(f->Label40->font().pointSize(), 14);
    EXPECT_TRUE(f->Label40->font().bold());
    EXPECT_EQ(f->txtQuerytype->count(), 0);
    EXPECT_EQ(f->txtAssignto->count(), 0);
    const QList<QWidget*> order = f->tabOrder();
    ASSERT_EQ(focus(), order.first());
    for (int i = 1; i < order.size(); ++i) {
        press(Qt::Key_Return);
        EXPECT_EQ(focus(), order[i]) << order[i]->objectName().toStdString();
    }
    for (QPushButton* b : f->findChildren<QPushButton*>()) b->click();
    EXPECT_EQ(gCompanyConn.scalar(QStringLiteral("SELECT COUNT(*) FROM CRMCOMPLAINT")).toInt(), 0);
    EXPECT_EQ(f->LV1->topLevelItemCount(), 0);
    // The form must still exist here, or the wait below would pass without Escape having done
    // anything.
    ASSERT_TRUE(alive);
    into(f->txtMobile);
    press(Qt::Key_Escape);
    // Qt defers the deletion after a close to the event loop, so it has to be waited for.
    EXPECT_TRUE(waitUntil([&] { return alive.isNull(); }));
}

TEST_F(InstalmentForms, FitTheSmallScreen) {
    {
        frmActivityInstallation f;
        f.txtFrom->setText(QStringLiteral("01/04/2025"));
        f.txtUpto->setText(QStringLiteral("30/04/2025"));
        f.CMDSHOW1->click();
        selectRow(f.MSGrid, 1);
        f.Command1->click();
        // The forms in this test are not shown, so isVisible() would be false for every child;
        // isHidden() tells whether the panel itself was opened.
        ASSERT_FALSE(f.Frame3->isHidden());
        EXPECT_EQ(LayoutProblems(&f).join(QLatin1Char('\n')).toStdString(), "");
        // Hides the create panel. With the series written next, the following press opens Frame4,
        // so both panels get their layout checked.
        f.Command1->click();
        ASSERT_TRUE(CreateInstalmentSeries(gCompanyConn,
                                           series(kBill1, QStringLiteral("9876543210"), 1000, 3)));
        f.Command1->click();
        ASSERT_FALSE(f.Frame4->isHidden());
        EXPECT_EQ(LayoutProblems(&f).join(QLatin1Char('\n')).toStdString(), "");
    }
    {
        frmActivityDueInst f;
        EXPECT_EQ(LayoutProblems(&f).join(QLatin1Char('\n')).toStdString(), "");
    }
    {
        frmActivityLeadList f;
        EXPECT_EQ(LayoutProblems(&f).join(QLatin1Char('\n')).toStdString(), "");
    }
    {
        frmActivityLogComplaint f;
        EXPECT_EQ(LayoutProblems(&f).join(QLatin1Char('\n')).toStdString(), "");
    }
}

}  // namespace
