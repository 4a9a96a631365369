// The bank statement screen driven by keys as staff do, with the marks it
// stores and the sheet it writes read back.
#include "accounts/frmBankReco.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include "form_keys.h"
#include "layout_check.h"
#include "reco_fixture.h"
#include "reports/report_grid_view_ui.h"
#include "shell/account_tool_forms_ui.h"
#include "table_rows.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/open_document_ui.h"
#include "xlsx_cells.h"
#include "export_told.h"

namespace {

using namespace form_keys;

// Opens the screen through the form manager and catches the files it would open. Grid rows count
// from 1: the opening, the vouchers, two balance rows, then the spare row.
struct BankRecoForm : RecoFixture {
    QStringList opened;
    // Goes null by itself when the form is destroyed, so the delete in TearDown does nothing after
    // a test that closed its screen.
    QPointer<frmBankReco> form;

    void SetUp() override {
        RecoFixture::SetUp();
        // The hook keeps the path of each exported workbook, so that a test can read the file
        // back.
        SetOpenDocumentHook([this](const QString& t) {
            opened << t;
            return true;
        });
    }
    void TearDown() override {
        // A test that stopped early leaves no screen for the next one.
        delete form.data();
        // The hook holds a pointer to this fixture, so it must be gone before the fixture is.
        SetOpenDocumentHook({});
    }

    frmBankReco* openForm() {
        RegisterAccountToolForms();
        form =
            qobject_cast<frmBankReco*>(FormManager::instance().open(QStringLiteral("frmBankReco")));
        // Null if the form was not opened or is of another type; the tests assert on it before
        // use.
        return form;
    }
    // Waits for the drawn statement.
    static bool drawn(frmBankReco& f) {
        // The spare row is looked at once, after the reader has ended. A statement without
        // vouchers has it at 4 and still counts as drawn; an unfilled grid does not.
        return waitUntil([&] { return !f.running(); }) && f.grid().spareRow() > 3;
    }
    static QStringList vnos(const frmBankReco& f) {
        QStringList out;
        // Skips the opening row and stops before the two balance rows. With the spare row at 6, it
        // reads rows 2 and 3.
        for (int r = 2; r < f.grid().spareRow() - 2; ++r) out << f.grid().text(r, acc::kStmtVno);
        return out;
    }
    // The available balance is the last row before the spare one, and it moves only with the
    // marks.
    static QString avail(const frmBankReco& f) {
        return f.grid().text(f.grid().spareRow() - 1, acc::kStmtBalance);
    }
    // The period typed box by box.
    static void typePeriod(frmBankReco& f, const QString& from, const QString& upto) {
        fill(f.txtFrom, from);
        fill(f.txtUpto, upto);
    }
    // The bank picked from its list by the first letters, then Show by Enter.
    static bool showBank(frmBankReco& f, const QString& letters) {
        fill(f.txtBank, letters);
        press(Qt::Key_Return);
        if (focus() != f.cmdShow) return false;
        press(Qt::Key_Return);
        return drawn(f);
    }
};

// Follows one withdrawal through marking and unmarking, checking the ledger row and the balance
// after each step, then the two buttons that work on more than the selected row.
TEST_F(BankRecoForm, MarkUnmarkUpdateDateExportAndExitByKeys) {
    frmBankReco* f = openForm();
    ASSERT_TRUE(f);
    QPointer<frmBankReco> alive(f);
    EXPECT_EQ(f->windowTitle(), "Bank Statment");
    for (DateBox* box : {f->txtFrom, f->txtUpto, f->txtRecoDate})
        EXPECT_EQ(box->text(), "20/04/2024");
    EXPECT_FALSE(f->ListofBank->isVisible());
    QStringList banks;
    for (int i = 0; i < f->ListofBank->count(); ++i) banks << f->ListofBank->item(i)->text();
    EXPECT_EQ(banks, QStringList({"HDFC BANK", "STATE BANK"}));
    SHOW_OR_SKIP(*f);

    typePeriod(*f, "01/04/2024", "21/04/2024");
    // Small letters find the bank too: the match is on the start of the name, whatever the case.
    fill(f->txtBank, "sta");
    EXPECT_TRUE(f->ListofBank->isVisible());
    ASSERT_TRUE(f->ListofBank->currentItem());
    EXPECT_EQ(f->ListofBank->currentItem()->text(), "STATE BANK");
    press(Qt::Key_Return);
    EXPECT_EQ(f->txtBank->text(), "STATE BANK");
    EXPECT_EQ(f->txtAcNo->text(), "BANK1");
    EXPECT_FALSE(f->ListofBank->isVisible());
    ASSERT_EQ(focus(), f->cmdShow);
    press(Qt::Key_Return);
    ASSERT_TRUE(drawn(*f));
    EXPECT_EQ(f->grid().text(1, acc::kStmtAccount), "OPENING AMOUNT ");
    // V0000008 is not among these, as the period ends on 21/04; that matters for the Update Date
    // check below.
    EXPECT_EQ(vnos(*f), QStringList({"V0000003", "V0000004"}));
    EXPECT_EQ(avail(*f), "50000.00 Dr");
    EXPECT_TRUE(f->MSGrid->isColumnHidden(acc::kStmtId));

    // The withdrawal's row, F2 to the clearing date, Alt+U.
    into(f->MSGrid);
    // The first Down goes from the opening row to row 2, the first voucher.
    press(Qt::Key_Down);
    ASSERT_EQ(f->MSGrid->currentGridRow(), 2);
    press(Qt::Key_F2);
    ASSERT_EQ(focus(), f->txtRecoDate);
    press(Qt::Key_A, Qt::ControlModifier);
    type("25/04/2024");
    // Marking takes the withdrawal off the available balance, 50000 - 2000 = 48000. Only the
    // bank's side of the voucher is marked; the RENT side keeps its N and its date.
    altKey(f, Qt::Key_U);
    ASSERT_TRUE(drawn(*f));
    EXPECT_EQ(mark("V0000003", "BANK1"), "Y 2024-04-25");
    EXPECT_EQ(mark("V0000003", "RENT"), "N 2024-04-18");
    EXPECT_EQ(avail(*f), "48000.00 Dr");
    EXPECT_EQ(f->grid().text(2, acc::kStmtReco), "Y");
    EXPECT_EQ(f->MSGrid->currentGridRow(), 2) << "the marked row stays selected";
    // The same key takes the mark back. The flag returns to N and the balance to 50000, but the
    // clearing date typed for the mark stays.
    altKey(f, Qt::Key_U);
    ASSERT_TRUE(drawn(*f));
    EXPECT_EQ(mark("V0000003", "BANK1"), "N 2024-04-25");
    EXPECT_EQ(avail(*f), "50000.00 Dr");

    // The opening and the balance rows stand for no ledger row.
    const QStringList before = TableRows(gCompanyConn, {"LedTbl"});
    for (int row : {1, 4, 5}) {
        // The model counts rows from 0 and the grid from 1, hence the row - 1.
        f->MSGrid->setCurrentIndex(f->MSGrid->model()->index(row - 1, 1));
        altKey(f, Qt::Key_U);
        // Waits only for the reader to be idle, since these rows need not cause a redraw.
        ASSERT_TRUE(waitUntil([&] { return !f->running(); }));
    }
    EXPECT_EQ(TableRows(gCompanyConn, {"LedTbl"}), before);

    into(f->cmdUpdateDate);
    press(Qt::Key_Return);
    // The voucher lies outside the drawn period and still gets its date, so the button is not
    // limited to the rows on screen. The flag stays unset and the SALE side is untouched.
    EXPECT_EQ(mark("V0000008", "BANK1"), "<none> 2024-04-22");
    EXPECT_EQ(mark("V0000008", "SALE"), "<none> <none>");

    into(f->cmdExport);
    press(Qt::Key_Return);
    ASSERT_EQ(opened.size(), 1);
    // Row 2 of the sheet is blank, so grid row 1 lands in sheet row 3 and the available balance,
    // grid row 5, in sheet row 7.
    const QMap<QString, QString> c = cells(opened[0]);
    EXPECT_EQ(c.value("A1"), "VNo");
    EXPECT_EQ(c.value("J1"), "Narration");
    EXPECT_FALSE(c.contains("K1"));
    EXPECT_EQ(c.value("A2"), "");
    EXPECT_EQ(c.value("F3"), "OPENING AMOUNT ");
    EXPECT_EQ(c.value("A4"), "V0000003");
    // The running balance counts the withdrawal even though its mark was taken back; only the
    // available balance depends on marks.
    EXPECT_EQ(c.value("I4"), "48000.00 Dr");
    EXPECT_EQ(c.value("F7"), "Avlable Balance");
    EXPECT_FALSE(c.contains("K4"));
    // The messages were not cleared during this test, so the comparison covers everything told
    // since the start.
    EXPECT_EQ(inst.prompts.told, SavedTold(opened));

    altKey(f, Qt::Key_X);
    ASSERT_TRUE(waitUntil([&] { return alive.isNull(); }));
}

// The tick box decides the order only for Show; a redraw after Update ignores it even while it
// stays ticked.
TEST_F(BankRecoForm, ClearingDateOrderAndUpdateRedrawingByVoucherDate) {
    frmBankReco* f = openForm();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    typePeriod(*f, "01/04/2024", "30/04/2024");
    into(f->CHKBal_ClrDate);
    press(Qt::Key_Space);
    ASSERT_TRUE(f->CHKBal_ClrDate->isChecked());
    // Any code may be typed: the name follows.
    fill(f->txtAcNo, "bank1");
    press(Qt::Key_Tab);
    EXPECT_EQ(f->txtBank->text(), "STATE BANK");
    into(f->cmdShow);
    press(Qt::Key_Return);
    ASSERT_TRUE(drawn(*f));
    EXPECT_EQ(vnos(*f), QStringList({"V0000003", "V0000004", "V0000008"}));
    // The row above the available balance counts all three vouchers, marked or not: 50000 less the
    // 2000 withdrawal plus 1500 from the other two.
    EXPECT_EQ(f->grid().text(f->grid().spareRow() - 2, acc::kStmtBalance), "49500.00 Dr");

    // Cleared on 25/04 the withdrawal would come last by clearing date; the
    // redraw after Update is by voucher date.
    into(f->MSGrid);
    press(Qt::Key_Down);
    fill(f->txtRecoDate, "25/04/2024");
    altKey(f, Qt::Key_U);
    ASSERT_TRUE(drawn(*f));
    EXPECT_EQ(mark("V0000003", "BANK1"), "Y 2024-04-25");
    EXPECT_EQ(vnos(*f), QStringList({"V0000003", "V0000004", "V0000008"}));
    // The box is still ticked, so Show sorts by clearing date again and the withdrawal of 25/04
    // moves behind the other two.
    into(f->cmdShow);
    press(Qt::Key_Return);
    ASSERT_TRUE(drawn(*f));
    EXPECT_EQ(vnos(*f), QStringList({"V0000004", "V0000008", "V0000003"}));
    f->close();
}

TEST_F(BankRecoForm, RefusalsWriteNothing) {
    frmBankReco* f = openForm();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    // Compared once at the very end, so it covers every refusal in this test.
    const QStringList before = TableRows(gCompanyConn, {"LedTbl"});
    const struct {
        const char *from, *upto, *message;
    } shows[] = {
        {"", "21/04/2024", "Invalid From Date !!"},
        {"01/04/2024", "", "Invalid Upto Date !!"},
        {"22/04/2024", "21/04/2024", "From Date can't Be Greater Than Upto Date !!"},
    };
    // The bank is valid throughout, which leaves the dates as the only reason to refuse.
    fill(f->txtAcNo, "BANK1");
    for (const auto& s : shows) {
        inst.prompts.told.clear();
        typePeriod(*f, s.from, s.upto);
        into(f->cmdShow);
        press(Qt::Key_Return);
        EXPECT_EQ(inst.prompts.told, QStringList({s.message}));
        // The refusal comes before the reader is started.
        EXPECT_FALSE(f->running());
    }

    // A clearing date outside the year is refused on leaving the box.
    inst.prompts.told.clear();
    // One day past the year's end. The Tab does not get away: the focus is back in the box
    // afterwards.
    fill(f->txtRecoDate, "01/04/2025");
    press(Qt::Key_Tab);
    EXPECT_EQ(inst.prompts.told,
              QStringList({"Invalid Date !! Valid Date Between ( 01/04/2024 To 31/03/2025)"}));
    EXPECT_EQ(focus(), f->txtRecoDate);

    // Update without a clearing date, on a drawn statement with a row selected.
    fill(f->txtRecoDate, "25/04/2024");
    // The clearing date was made valid first, since leaving the box with a bad one would be
    // refused again.
    typePeriod(*f, "01/04/2024", "21/04/2024");
    into(f->cmdShow);
    press(Qt::Key_Return);
    ASSERT_TRUE(drawn(*f));
    into(f->MSGrid);
    press(Qt::Key_Down);
    inst.prompts.told.clear();
    // Update is pressed with the focus still in the emptied box, so the short message is its own
    // and not the range message given on leaving.
    fill(f->txtRecoDate, "");
    altKey(f, Qt::Key_U);
    EXPECT_EQ(inst.prompts.told, QStringList({"Invalid Date !!"}));
    EXPECT_EQ(focus(), f->txtRecoDate);
    EXPECT_EQ(TableRows(gCompanyConn, {"LedTbl"}), before);
    f->close();
}

TEST_F(BankRecoForm, BankListKeysAndLayoutOnASmallScreen) {
    frmBankReco* f = openForm();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    // Enter in an empty box opens the list, Down goes into it, Escape closes it.
    into(f->txtBank);
    press(Qt::Key_Return);
    EXPECT_TRUE(f->ListofBank->isVisible());
    press(Qt::Key_Down);
    ASSERT_EQ(focus(), f->ListofBank);
    // Escape inside the list closes only the list and returns to the box; the form stays open.
    press(Qt::Key_Escape);
    EXPECT_FALSE(f->ListofBank->isVisible());
    EXPECT_EQ(focus(), f->txtBank);
    type("H");
    EXPECT_TRUE(f->ListofBank->isVisible());
    EXPECT_EQ(f->ListofBank->currentItem()->text(), "HDFC BANK");
    press(Qt::Key_Escape);
    EXPECT_FALSE(f->ListofBank->isVisible());
    EXPECT_EQ(f->txtBank->text(), "H");
    // Down into the list, Enter takes its entry.
    type("D");
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    EXPECT_EQ(f->txtBank->text(), "HDFC BANK");
    EXPECT_EQ(f->txtAcNo->text(), "HDFC");
    EXPECT_EQ(focus(), f->cmdShow);
    press(Qt::Key_Return);
    ASSERT_TRUE(drawn(*f));
    // A zero balance is written with Dr.
    EXPECT_EQ(avail(*f), "0.00 Dr");

    // A name of no account takes the code with it, and a code its name.
    fill(f->txtBank, "NO SUCH BANK");
    // The list opens even when no name matches. Leaving the box then closes it and clears the
    // code, so an old code cannot stay beside a wrong name.
    EXPECT_TRUE(f->ListofBank->isVisible());
    press(Qt::Key_Tab);
    EXPECT_FALSE(f->ListofBank->isVisible());
    EXPECT_EQ(f->txtAcNo->text(), "");
    // RENT is not in the bank list, yet its code is accepted here and brings its name.
    fill(f->txtAcNo, "RENT");
    press(Qt::Key_Tab);
    EXPECT_EQ(f->txtBank->text(), "RENT");
    fill(f->txtAcNo, "ZZZ");
    press(Qt::Key_Tab);
    EXPECT_EQ(f->txtBank->text(), "");

    EXPECT_EQ(LayoutProblems(f), QStringList());
    f->close();
}

}  // namespace
