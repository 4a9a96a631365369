// The account ledger screens driven by keys as staff do, with the sheet the
// ledger is copied to read back.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

#include "accounts/frmLedSchreen.h"
#include "accounts/frmLedger1.h"
#include "accounts/ledger_figures.h"
#include "common/grid_export.h"
#include "form_keys.h"
#include "layout_check.h"
#include "ledger_fixture.h"
#include "reports/report_grid_view_ui.h"
#include "shell/ledger_report_forms_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/open_document_ui.h"
#include "xlsx_cells.h"
#include "export_told.h"

namespace {

using namespace form_keys;

// Each test gets fresh forms on the ledger data. Documents the screens would open are caught by a
// hook, so a test can read the exported sheet back from its path.
struct LedgerForms : LedgerFixture {
    QStringList opened;
    // Turns null by itself once the form is deleted, which lets a test see that a key closed it
    // and keeps TearDown from deleting it twice.
    QPointer<frmLedger1> form;

    // The base sets up first, then the forms are registered, because openForm and screen reach
    // them by name through the form manager.
    void SetUp() override {
        LedgerFixture::SetUp();
        RegisterLedgerReportForms();
        // Returning true reports the document as opened. The lambda holds this, so TearDown has to
        // take the hook out before the fixture goes.
        SetOpenDocumentHook([this](const QString& t) {
            opened << t;
            return true;
        });
    }
    void TearDown() override {
        // A test that stopped early leaves no screen for the next one.
        FormManager::instance().close(QStringLiteral("frmLedSchreen"));
        // Deleting null does nothing, so a test that already closed the form passes through here
        // too.
        delete form.data();
        SetOpenDocumentHook({});
    }

    // Gives null when the manager opens nothing or a form of another type, so callers assert on
    // the result before using it.
    frmLedger1* openForm() {
        form = qobject_cast<frmLedger1*>(FormManager::instance().open(QStringLiteral("frmLedger1")));
        return form;
    }
    static frmLedSchreen* screen() {
        return qobject_cast<frmLedSchreen*>(FormManager::instance().find(QStringLiteral("frmLedSchreen")));
    }
    // Waits for the ledger drawn on the screen.
    static frmLedSchreen* drawn() {
        frmLedSchreen* s = nullptr;
        // Both conditions are needed: the run must be over and the grid must hold a closing row.
        // If the wait runs out the result is null, even when a screen exists.
        const bool done = waitUntil([&] {
            s = screen();
            return s && !s->running() && acc::LedgerGridClosingRow(s->grid()) > 0;
        });
        return done ? s : nullptr;
    }
    // Row 0 holds the headings and the closing row is no voucher, so the loop takes the rows
    // between: with the closing row at 4, rows 1 to 3.
    static QStringList vnos(const frmLedSchreen& s) {
        QStringList out;
        for (int r = 1; r < acc::LedgerGridClosingRow(s.grid()); ++r)
            out << s.grid().text(r, acc::kLedVno);
        return out;
    }
};

TEST_F(LedgerForms, PickByLettersShowTheLedgerAndCopyItToASheet) {
    // A head without a name must not put a blank line in the list; the first entry is still
    // expected to be BANK ACCOUNT.
    exec("INSERT INTO Head (Acno, AcName, GName) VALUES ('NONAME', NULL, 'Sundry Debtors')");
    frmLedger1* f = openForm();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "Ledger");
    EXPECT_EQ(f->aFrom->text(), "01/04/2024") << "the year's first day";
    EXPECT_EQ(f->aUpto->text(), "31/03/2025") << "today";
    ASSERT_EQ(f->ListofCustomer->count(), accounts().size());
    EXPECT_EQ(f->ListofCustomer->item(0)->text(), "BANK ACCOUNT");
    EXPECT_EQ(f->ListofCustomer->item(f->ListofCustomer->count() - 1)->text(), "SHOP RENT");
    EXPECT_FALSE(f->ListofCustomer->isVisible());
    SHOW_OR_SKIP(*f);

    ASSERT_EQ(focus(), f->aAcName);
    // Small letters find a name in capitals by its beginning, and Enter then takes the whole name
    // and moves on to the OK button.
    type("ra");
    EXPECT_TRUE(f->ListofCustomer->isVisible());
    ASSERT_TRUE(f->ListofCustomer->currentItem());
    EXPECT_EQ(f->ListofCustomer->currentItem()->text(), "RAVI TRADERS");
    press(Qt::Key_Return);
    EXPECT_EQ(f->aAcName->text(), "RAVI TRADERS");
    EXPECT_FALSE(f->ListofCustomer->isVisible());
    ASSERT_EQ(focus(), f->cmdOk);
    press(Qt::Key_Return);
    settle();

    frmLedSchreen* s = drawn();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->windowTitle(), "Party Ledger");
    EXPECT_EQ(s->txtAccount->text(), "RAVI TRADERS");
    EXPECT_EQ(s->Label1->text(), "Account");
    EXPECT_EQ(s->aFrom->text(), "01-04-2024");
    EXPECT_EQ(s->aUpto->text(), "31-03-2025");
    EXPECT_EQ(s->aOpn->text(), "5000.00 Dr");
    EXPECT_EQ(vnos(*s), QStringList({"V0000001", "V0000004", "V0000008"}));
    // Opening 5000 Dr plus the sale of 4720 gives 9720 Dr, and credits of 1000 leave 8720 Dr.
    EXPECT_EQ(s->grid().text(4, acc::kLedBalance), "8720.00 Dr");
    EXPECT_TRUE(s->MSGrid->isColumnHidden(0));
    EXPECT_EQ(s->MSGrid->currentGridRow(), 4) << "the closing row is the current row";
    EXPECT_FALSE(form.isNull()) << "the ledger form stays open for the next account";

    into(s->cmdExport);
    press(Qt::Key_Return);
    ASSERT_EQ(opened.size(), 1);
    const QMap<QString, QString> c = cells(opened[0]);
    // The sheet has a title row above the headings, so grid row n lands on sheet row n + 2: the
    // closing row 4 is sheet row 6. Its debit total 9720 includes the opening 5000.
    const QMap<QString, QString> want{
        {"A1", "Account"},     {"B1", "RAVI TRADERS"},  {"D1", "From :01-04-2024"},
        {"E1", "Upto :31-03-2025"}, {"H1", "Opening Balance"}, {"I1", "5000.00 Dr"},
        {"A2", "VNo"},         {"F2", "Account"},       {"K2", "Reco"},
        {"A3", "V0000001"},    {"B3", "05-Apr-2024"},   {"D3", "S1"},
        {"E3", "Sale"},        {"F3", "SALE ACCOUNT"},  {"G3", "4720"},
        {"H3", "0"},           {"I3", "9720.00 Dr"},    {"A5", "V0000008"},
        {"F6", "Closing Balances"}, {"G6", "9720"},      {"H6", "1000"},
        {"I6", "8720.00 Dr"}};
    for (auto it = want.begin(); it != want.end(); ++it)
        EXPECT_EQ(c.value(it.key()), it.value()) << it.key().toStdString();
    // These cells guard against stray text: gaps in the title row, a voucher number on the closing
    // row, or anything below it.
    for (const char* empty : {"C1", "F1", "G1", "J1", "A6", "A7", "F7"})
        EXPECT_EQ(c.value(empty), "") << empty;
    // Amounts are numbers; a balance with its side stays text.
    const XlsxSheet typed = xlsxSheet(opened[0], "Sheet1");
    EXPECT_EQ(typed.cells.value("G3").type, "n");
    EXPECT_EQ(typed.cells.value("G3").format, "0.00");
    EXPECT_EQ(typed.cells.value("I3").type, "s");
    EXPECT_EQ(inst.prompts.told, SavedTold(opened));

    // The next account from the same form leaves nothing of the first.
    fill(f->aAcName, "MEHTA & SONS");
    altKey(f, Qt::Key_O);
    // The new name is awaited first, since drawn() alone could be satisfied by the finished ledger
    // of the account before. It then returns the same screen, which is reused and not opened
    // twice.
    ASSERT_TRUE(waitUntil([&] { return s->txtAccount->text() == "MEHTA & SONS"; }));
    ASSERT_EQ(drawn(), s);
    EXPECT_EQ(s->aOpn->text(), "1200.00 Cr");
    // A voucher with two lines for the account takes two rows, so its number comes twice.
    EXPECT_EQ(vnos(*s), QStringList({"V0000002", "V0000002", "V0000010"}));
    EXPECT_EQ(acc::LedgerGridClosingRow(s->grid()), 4);
    // Rows 0 to 5: headings, three entries, the closing row at 4 and one row after it. A longer
    // count would mean rows left from an earlier ledger.
    EXPECT_EQ(s->grid().rowCount(), 6);

    // An account made meanwhile is in the list when the cursor comes back.
    exec("INSERT INTO Head (Acno, AcName, GName) VALUES ('C003', 'ANKIT STORES', 'Sundry Debtors')");
    // The screen is deleted some time after the key, so s may dangle from here on; the guarded
    // pointer is what can still be asked.
    QPointer<frmLedSchreen> alive(s);
    into(s->cmdClose);
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return alive.isNull(); }));
    EXPECT_FALSE(form.isNull());
    into(f->aAcName);
    // ANKIT STORES sorts before BANK ACCOUNT, so the reloaded list shows it as the first item.
    EXPECT_TRUE(waitUntil([&] { return f->ListofCustomer->item(0)->text() == "ANKIT STORES"; }));
    altKey(f, Qt::Key_C);
    ASSERT_TRUE(waitUntil([&] { return form.isNull(); }));
}

TEST_F(LedgerForms, AnUnknownNameOrABoxWithoutADateShowsNothing) {
    frmLedger1* f = openForm();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    // The cases are a day that does not exist, an empty date, the mere beginning of a name, and no
    // name. Typing RAVI is not enough to mean RAVI TRADERS.
    const struct {
        const char *from, *upto, *name, *message;
    } refusals[] = {
        {"01/04/2024", "31/02/2025", "RAVI TRADERS", "INVALID DATE !!"},
        {"", "31/03/2025", "RAVI TRADERS", "INVALID DATE !!"},
        {"01/04/2024", "31/03/2025", "RAVI", "Invalid Account !!"},
        {"01/04/2024", "31/03/2025", "", "Invalid Account !!"},
    };
    for (const auto& r : refusals) {
        // Cleared for each case, so that the last prompt read below belongs to this case and not
        // to the one before.
        inst.prompts.told.clear();
        inst.prompts.shown.clear();
        f->aFrom->setText(QString::fromLatin1(r.from));
        f->aUpto->setText(QString::fromLatin1(r.upto));
        f->aAcName->setText(QString::fromLatin1(r.name));
        into(f->aAcName);
        altKey(f, Qt::Key_O);
        // Has to stop the test here, because back() on an empty list is undefined.
        ASSERT_FALSE(inst.prompts.shown.empty()) << r.message;
        EXPECT_EQ(inst.prompts.shown.back().text, r.message);
        EXPECT_EQ(inst.prompts.shown.back().icon, Icon::None) << "a plain box";
        EXPECT_EQ(screen(), nullptr) << r.message;
    }

    // A name no account holds after a ledger was shown: the shown one stays.
    f->aFrom->setText("01/04/2024");
    f->aUpto->setText("31/03/2025");
    f->aAcName->setText("RAVI TRADERS");
    into(f->aAcName);
    altKey(f, Qt::Key_O);
    frmLedSchreen* s = drawn();
    ASSERT_TRUE(s);
    inst.prompts.told.clear();
    fill(f->aAcName, "RAVI");
    altKey(f, Qt::Key_O);
    EXPECT_EQ(inst.prompts.told, QStringList({"Invalid Account !!"}));
    EXPECT_EQ(s->txtAccount->text(), "RAVI TRADERS");
    EXPECT_EQ(vnos(*s), QStringList({"V0000001", "V0000004", "V0000008"}));
}

TEST_F(LedgerForms, ListKeysAndEscapeLoseNothing) {
    frmLedger1* f = openForm();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    into(f->aAcName);
    press(Qt::Key_Return);
    EXPECT_TRUE(f->ListofCustomer->isVisible()) << "Enter in the empty box shows the list";
    press(Qt::Key_Escape);
    EXPECT_FALSE(f->ListofCustomer->isVisible());
    type("m");
    ASSERT_TRUE(f->ListofCustomer->isVisible());
    EXPECT_EQ(f->ListofCustomer->currentItem()->text(), "MEHTA & SONS");
    // The first Down hands the focus from the box to the list; the second moves the choice within
    // it.
    press(Qt::Key_Down);
    ASSERT_EQ(focus(), f->ListofCustomer);
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    EXPECT_EQ(f->aAcName->text(), "PROPRIETOR CAPITAL");
    // A name taken inside the list returns the focus to the name box, whereas Enter pressed in the
    // box itself went on to OK.
    EXPECT_EQ(focus(), f->aAcName);
    EXPECT_FALSE(f->ListofCustomer->isVisible());
    // Letters no name begins with: the list shows without a choice, the text kept.
    fill(f->aAcName, "zz");
    EXPECT_EQ(f->ListofCustomer->currentRow(), -1);
    // With the list showing, Escape puts away the list and leaves both the typed text and the form
    // alone.
    press(Qt::Key_Escape);
    EXPECT_EQ(f->aAcName->text(), "zz");
    EXPECT_FALSE(form.isNull());

    // Enter moves from the dates to the name, each date selected whole.
    into(f->aFrom);
    // The selection may come after the focus does, so it is waited for.
    ASSERT_TRUE(waitUntil([&] { return f->aFrom->selectedText() == f->aFrom->text(); }));
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), f->aUpto);
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), f->aAcName);
}

TEST_F(LedgerForms, AnExportThatCannotBeWrittenTellsWhy) {
    frmLedger1* f = openForm();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    f->aAcName->setText("RAVI TRADERS");
    into(f->aAcName);
    altKey(f, Qt::Key_O);
    frmLedSchreen* s = drawn();
    ASSERT_TRUE(s);
    // The export folder's name taken by a file.
    QFile blocker(ExportFolder());
    // Opening for writing creates an empty file at the folder's path, so no sheet can be written
    // inside it.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    into(s->cmdExport);
    press(Qt::Key_Return);
    // A failed export must not reach the open hook; the one message told is the error.
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(inst.prompts.told.size(), 1);
    EXPECT_TRUE(inst.prompts.told[0].startsWith("Error :")) << inst.prompts.told[0].toStdString();
    EXPECT_EQ(vnos(*s).size(), 3) << "the screen stays as it was";
}

TEST_F(LedgerForms, BothScreensFitASmallScreen) {
    frmLedger1* f = openForm();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    // Checked while the form is shown. The helper returns a list of problems, and comparing it
    // with an empty list prints them when the test fails.
    EXPECT_EQ(LayoutProblems(f), QStringList());
    f->aAcName->setText("MEHTA & SONS");
    into(f->aAcName);
    altKey(f, Qt::Key_O);
    frmLedSchreen* s = drawn();
    ASSERT_TRUE(s);
    EXPECT_EQ(LayoutProblems(s), QStringList());
}

}  // namespace
