// "Multi Bill Printing" driven by keys: the bills of a date range, checked
// and printed one after the other to the viewer or the raw printer.
#include "printing/frmMultiBillPrinting.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

#include "ui/entry_boxes_ui.h"
#include "db/app_error.h"
#include "form_keys.h"
#include "layout_check.h"
#include "sale_bills_db_fixture.h"
#include "ui/form_manager_ui.h"

namespace {

using form_keys::altKey;
using form_keys::fill;
using form_keys::focus;
using form_keys::into;
using form_keys::press;

// Stores five bills around one day: three on it, one of them in series T, and one on each side.
// The day has to be the one the form opens on, because the first test expects 05/12/2026 in both
// date boxes without typing it.
class MultiBill : public SaleBillsDb {
protected:
    void SetUp() override {
        SaleBillsDb::SetUp();
        // Has to come before open(), which asks the FormManager for the form by its name.
        RegisterMultiBillPrinting();
        const QDate today(2026, 12, 5);
        storeBill("S000000001", today, 100, "ANITA DESAI");
        storeBill("S000000002", today, 200, "BHARAT PATEL");
        storeBill("T000000001", today, 300, "CHETAN SHAH", "T");  // another workstation's series
        storeBill("S000000003", today.addDays(-1), 400);          // yesterday
        storeBill("S000000004", today.addDays(1), 500);           // tomorrow
    }
    void TearDown() override {
        // The forms are closed and their deferred deletions delivered before the base tears down,
        // so no form outlives what the base set up.
        FormManager& forms = FormManager::instance();
        for (const QString& name : forms.openForms()) forms.close(name);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SaleBillsDb::TearDown();
    }
    frmMultiBillPrinting* open() {
        // The cast gives null for a form of another class. EXPECT only records the failure, since
        // ASSERT cannot be used in a function that returns a value, so each test asserts the
        // pointer again before using it.
        auto* f = qobject_cast<frmMultiBillPrinting*>(
            FormManager::instance().open(QStringLiteral("frmMultiBillPrinting")));
        EXPECT_TRUE(f);
        return f;
    }
    // Reads the first column from top to bottom, so a change in the sorting shows up in the
    // result.
    static QStringList bills(const QTreeWidget* list) {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i) out << list->topLevelItem(i)->text(0);
        return out;
    }
    static int checked(const QTreeWidget* list) {
        int n = 0;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            n += list->topLevelItem(i)->checkState(0) == Qt::Checked ? 1 : 0;
        return n;
    }
    // Space on the first n rows of the list, moving down.
    static void checkRows(frmMultiBillPrinting* f, int n) {
        // Starts from the top row whatever was current before. n must not be more than the rows in
        // the list: Down stays on the last row, and a second Space there would clear the check
        // just made.
        into(f->LV1);
        f->LV1->setCurrentItem(f->LV1->topLevelItem(0));
        for (int i = 0; i < n; ++i) {
            press(Qt::Key_Space);
            press(Qt::Key_Down);
        }
    }
    QStringList printedBills() const {
        QStringList out;
        for (const RecordingPrinter::Printed& p : printer.printed) {
            // The label is ten characters long with its two blanks, and so is a bill number such
            // as S000000001, hence the two tens below. Without the label indexOf gives -1 and the
            // cut starts at byte 9, so the comparison in the test fails instead of crashing.
            const qsizetype at = p.bytes.indexOf("Bill No.  ");
            out << QString::fromLatin1(p.bytes.mid(at + 10, 10));
        }
        return out;
    }
};

}  // namespace

TEST_F(MultiBill, OpensOnTodaysBillsOfEverySeriesAndFitsTheSmallScreen) {
    frmMultiBillPrinting* f = open();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    EXPECT_EQ(f->windowTitle(), "Multi Bill Printing");
    EXPECT_EQ(f->txtFrom->text(), "05/12/2026");
    EXPECT_EQ(f->txtUpto->text(), "05/12/2026");
    // Checked sends the run to the viewer and unchecked sends it to the printer, as the next two
    // tests show.
    EXPECT_TRUE(f->ChkPrinter->isChecked());
    EXPECT_EQ(f->txtCopy->text(), "1");
    // The T bill is listed although it is of another series. The bills of the day before and the
    // day after are left out.
    EXPECT_EQ(bills(f->LV1), (QStringList{"S000000001", "S000000002", "T000000001"}));
    const QTreeWidgetItem* row = f->LV1->topLevelItem(1);
    EXPECT_EQ(row->text(1), "05/12/2026");
    EXPECT_EQ(row->text(2), "BHARAT PATEL");
    EXPECT_EQ(row->text(3), "200.00");
    EXPECT_EQ(row->text(6), "200.00");
    EXPECT_EQ(checked(f->LV1), 0);
    EXPECT_EQ(LayoutProblems(f), QStringList());

    // The range takes its Upto day and leaves out the day before From.
    fill(f->txtFrom, "05/12/2026");
    fill(f->txtUpto, "06/12/2026");
    altKey(f, Qt::Key_F);
    // The order is by bill number and not by date: S000000004 is dated a day later than T000000001
    // and still stands before it.
    EXPECT_EQ(bills(f->LV1), (QStringList{"S000000001", "S000000002", "S000000004", "T000000001"}));

    // A date box taking the cursor selects its text.
    into(f->txtFrom);
    // Pending events are delivered first, so a selection made after the focus event has returned
    // still counts.
    QCoreApplication::processEvents();
    EXPECT_EQ(f->txtFrom->selectedText(), "05/12/2026");

    // An Upto that is no date: the message, the cursor in Upto, the old rows.
    fill(f->txtUpto, "31/02/2026");
    altKey(f, Qt::Key_F);
    ASSERT_FALSE(inst.prompts.shown.empty());
    EXPECT_EQ(inst.prompts.shown.back().text, "Invalid Date !!");
    EXPECT_EQ(inst.prompts.shown.back().icon, Icon::Critical);
    EXPECT_EQ(focus(), f->txtUpto);
    // The four rows of the search for 5 to 6 December, which show that the refused date did not
    // touch the list.
    EXPECT_EQ(f->LV1->topLevelItemCount(), 4);
}

TEST_F(MultiBill, OnTheScreenEachBillReplacesTheLastInTheViewer) {
    frmMultiBillPrinting* f = open();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    checkRows(f, 3);
    EXPECT_EQ(checked(f->LV1), 3);
    altKey(f, Qt::Key_P);
    // One entry for each checked bill, in list order, so the last one holds the bill of the third
    // row.
    ASSERT_EQ(viewed.size(), 3);
    EXPECT_TRUE(viewed.back().contains("T000000001"));
    EXPECT_TRUE(printer.printed.isEmpty());
    EXPECT_TRUE(inst.prompts.shown.empty());
}

TEST_F(MultiBill, OnThePrinterInListOrderThenInTheSortedOrderWithTheCopies) {
    frmMultiBillPrinting* f = open();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    into(f->ChkPrinter);
    // Space clears the box, which was checked on opening, and so turns the run to the printer.
    press(Qt::Key_Space);
    EXPECT_FALSE(f->ChkPrinter->isChecked());
    altKey(f, Qt::Key_A);  // Select All
    EXPECT_EQ(checked(f->LV1), 3);
    altKey(f, Qt::Key_P);
    EXPECT_EQ(printedBills(), (QStringList{"S000000001", "S000000002", "T000000001"}));
    EXPECT_TRUE(viewed.isEmpty());

    // Two heading clicks: descending bill numbers.
    printer.printed.clear();
    QHeaderView* h = f->LV1->header();
    // The first click sorts upwards, which is how the list already stood, and the second turns it
    // round. The point clicked is 10 pixels inside the first column, at half the height of the
    // heading.
    for (int i = 0; i < 2; ++i)
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(0) + 10, h->height() / 2));
    EXPECT_EQ(bills(f->LV1), (QStringList{"T000000001", "S000000002", "S000000001"}));
    fill(f->txtCopy, "2");
    // Nothing is selected again here, so the checks have to survive both the first run and the
    // sorting.
    altKey(f, Qt::Key_P);
    // Both copies of a bill come out together before the next bill starts: 3 bills with 2 copies
    // make 6 jobs, not the whole list run twice.
    EXPECT_EQ(printedBills(), (QStringList{"T000000001", "T000000001", "S000000002", "S000000002",
                                           "S000000001", "S000000001"}));
    // The form repeats the job itself. If it also passed the number on, two copies would become
    // four.
    for (const RecordingPrinter::Printed& p : printer.printed) EXPECT_EQ(p.copies, 1);
}

TEST_F(MultiBill, InvertAllClearsEveryRowAndAnEmptyListPrintsNothing) {
    frmMultiBillPrinting* f = open();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    fill(f->txtFrom, "04/12/2026");
    fill(f->txtUpto, "06/12/2026");
    altKey(f, Qt::Key_F);
    // From 4 to 6 December takes in all five stored bills, the T one included.
    ASSERT_EQ(f->LV1->topLevelItemCount(), 5);
    checkRows(f, 2);
    EXPECT_EQ(checked(f->LV1), 2);
    altKey(f, Qt::Key_I);
    EXPECT_EQ(checked(f->LV1), 0);
    altKey(f, Qt::Key_P);  // nothing checked
    EXPECT_TRUE(viewed.isEmpty());

    // No bill is stored on this day, so the search empties the list. Printing from it is silent:
    // no page, no job and no message.
    fill(f->txtFrom, "01/01/2026");
    fill(f->txtUpto, "01/01/2026");
    altKey(f, Qt::Key_F);
    EXPECT_EQ(f->LV1->topLevelItemCount(), 0);
    altKey(f, Qt::Key_P);
    EXPECT_TRUE(viewed.isEmpty());
    EXPECT_TRUE(printer.printed.isEmpty());
    EXPECT_TRUE(inst.prompts.shown.empty());
}

TEST_F(MultiBill, FormatsThatStopOrPrintNothing) {
    // "SFormat9" prints nothing and says nothing.
    setting("SaleBillFormat", "SFormat9");
    frmMultiBillPrinting* f = open();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    altKey(f, Qt::Key_A);
    altKey(f, Qt::Key_P);
    // Three rows are checked, yet neither output gets anything and no prompt is raised.
    EXPECT_TRUE(viewed.isEmpty());
    EXPECT_TRUE(printer.printed.isEmpty());
    EXPECT_TRUE(inst.prompts.shown.empty());
    // The first form is closed and really deleted before the format changes, so the second half
    // runs on a new form and not on one opened under the old setting.
    f->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // "RPTFormat" without a template: one message and the run stops.
    setting("SaleBillFormat", "RPTFormat");
    f = open();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    altKey(f, Qt::Key_A);
    altKey(f, Qt::Key_P);
    // Three bills are checked but there is one message, so the run ends at the first bill instead
    // of telling the same thing three times.
    ASSERT_EQ(inst.prompts.shown.size(), 1u);
    EXPECT_EQ(inst.prompts.shown[0].text,
              QStringLiteral("Invalid File Name!!\r Please Define File !! System Parameter"));
    EXPECT_TRUE(printer.printed.isEmpty());
}

namespace {

// Takes the first job and refuses the next, as a printer that jams.
class JammingPrinter : public RecordingPrinter {
public:
    bool print(const PrintJob& job) override {
        // Goes by the jobs already recorded: the base adds the first one to printed, and from then
        // on each call throws before anything is recorded.
        if (!printed.isEmpty())
            throw AppError(QStringLiteral("The printer did not take the document"));
        return RecordingPrinter::print(job);
    }
};

}  // namespace

TEST_F(MultiBill, TheFirstFailureEndsTheRunAfterTheBillsBeforeIt) {
    JammingPrinter jamming;
    // Puts the jamming printer in the place of the fixture's for this test. It is declared after
    // the printer it refers to, so it is destroyed first.
    ScopedPrinter use(jamming);
    frmMultiBillPrinting* f = open();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    into(f->ChkPrinter);
    press(Qt::Key_Space);
    altKey(f, Qt::Key_A);
    altKey(f, Qt::Key_P);
    // The first bill is printed, the second throws and the third is not tried. That leaves one job
    // and one message, made of "Error :" and the text of the exception.
    ASSERT_EQ(jamming.printed.size(), 1);
    EXPECT_TRUE(jamming.printed[0].bytes.contains("S000000001"));
    ASSERT_EQ(inst.prompts.shown.size(), 1u);
    EXPECT_EQ(inst.prompts.shown[0].text, "Error :The printer did not take the document");
}

TEST_F(MultiBill, ReportTemplateOpensOnePreviewPerBill) {
    setting("SaleBillFormat", "RPTFormat");
    // With a template named, the same format that stopped the run in the earlier test goes on to
    // the previews.
    setting("RPTSale", "SaleInvoice.rpt");
    frmMultiBillPrinting* f = open();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    checkRows(f, 2);
    altKey(f, Qt::Key_P);
    QList<QWidget*> previews;
    // The previews are found by class name among the top-level windows. Only visible ones count,
    // so a dialog that was made but not shown would fail the test.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QPrintPreviewDialog") && w->isVisible()) previews << w;
    EXPECT_EQ(previews.size(), 2);
    for (QWidget* w : previews) w->close();
    // The closed previews are deleted here, before the fixture goes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(printer.printed.isEmpty());
    EXPECT_TRUE(viewed.isEmpty());
    EXPECT_TRUE(inst.prompts.shown.empty());
}

TEST_F(MultiBill, CloseEnablesTheMainWindow) {
    FormManager& forms = FormManager::instance();
    // A bare widget under the main window's name is enough, as only its enabled state is looked
    // at. It is disabled by hand, so being enabled at the end can only come from closing the form.
    forms.registerForm(
        QStringLiteral("frmmainho"), [] { return new QWidget; }, FormPlacement::Independent);
    QWidget* main = forms.open(QStringLiteral("frmmainho"));
    ASSERT_TRUE(main);
    main->setEnabled(false);
    frmMultiBillPrinting* f = open();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    altKey(f, Qt::Key_C);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(forms.isOpen(QStringLiteral("frmMultiBillPrinting")));
    EXPECT_TRUE(main->isEnabled());
    // The FormManager is one instance shared by the tests, so the name is taken out again.
    forms.unregisterForm(QStringLiteral("frmmainho"));
}
