// The reorder list screen by keys: a list built, corrected, saved and
// printed, read back from Ord; a saved list brought back by its number.
#include "purchase/frmPurchaseOrder.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "form_keys.h"
#include "layout_check.h"
#include "printing/report_stream.h"
#include "purchase_fixture.h"
#include "shell/first_window_ui.h"
#include "table_rows.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_manager_ui.h"

namespace {

using namespace form_keys;

// Stock is chosen so that one product sits exactly on its limit: B002 holds 3 of a minimum 10,
// C003 holds 2 of 5, and A001 holds 10 of 10. The base SetUp must run first, because its own
// products are deleted here and replaced by these three. The captured messages are cleared last,
// so a test sees only what its own steps caused.
struct ReorderScreen : PurchaseFixture {
    QStringList viewed;
    void SetUp() override {
        PurchaseFixture::SetUp();
        exec("DELETE FROM Product");
        exec(
            "INSERT INTO Product (ICode, IName, Company, IGroup, MinQty, MaxQty, CurQty, PRate) "
            "VALUES ('B002', 'BISCUIT', 'ACME', 'FOOD', 10, 20, 3, 12.5), "
            "('A001', 'SOAP', 'ACME', 'BATH', 10, 20, 10, 25), "
            "('C003', 'CANDLE', 'NOVA', 'HOME', 5, 20, 2, 4)");
        exec("INSERT INTO Company (CompName) VALUES ('NOVA'), ('ACME')");
        gCompanyName = QStringLiteral("VAV STORES");
        // The hook keeps the path of each document sent to the viewer instead of opening it. It
        // captures this fixture, so TearDown has to remove it before the fixture is gone.
        SetViewerHook([this](const QString& path) { viewed << path; });
        inst.prompts.told.clear();
    }
    void TearDown() override {
        SetViewerHook(nullptr);
        PurchaseFixture::TearDown();
    }
    // A cell without an item reads as an empty string, so comparing with "" does not tell a
    // missing item from an empty one.
    static QString cellText(const frmPurchaseOrder& f, int row, int column) {
        const QTableWidgetItem* i = f.MSGrid->item(row, column);
        return i ? i->text() : QString();
    }
    static void enter(const QString& text) {
        type(text);
        press(Qt::Key_Return);
    }
};

// One pass through the life of a list. The steps build on each other: the saved row is checked
// with the figures typed earlier, and the reload needs the number given by the first save.
TEST_F(ReorderScreen, ListBuiltCorrectedSavedAndPrintedByKeys) {
    frmPurchaseOrder f;
    SHOW_OR_SKIP(f);
    EXPECT_EQ(f.windowTitle(), "Purchase Order");
    EXPECT_TRUE(LayoutProblems(&f).isEmpty()) << LayoutProblems(&f).join(", ").toStdString();
    EXPECT_EQ(f.txtOrderNo->text(), "O00001");
    EXPECT_EQ(f.txtVdate->text(), "05/04/2026");
    EXPECT_EQ(f.txtDDate->text(), "05/04/2026");
    // The companies were inserted NOVA first, so ACME standing above it shows that the box does
    // not keep the order of insertion.
    EXPECT_LT(f.txtCompany->findText(QStringLiteral("ACME")),
              f.txtCompany->findText(QStringLiteral("NOVA")));
    EXPECT_EQ(f.txtAcname->count(), 2);  // the two suppliers

    into(f.OpMin);
    press(Qt::Key_Space);
    ASSERT_TRUE(f.OpMin->isChecked());
    into(f.cmdShow);
    enterOnButton();
    // A001 is left out because its stock of 10 equals its minimum of 10; only stock below the
    // minimum is listed.
    ASSERT_EQ(f.MSGrid->rowCount(), 3);  // two items and the empty row
    EXPECT_EQ(cellText(f, 0, 1), "B002");
    // The proposed quantity fills up to the minimum and not to the maximum: 10 - 3 = 7, where
    // MaxQty would have given 17.
    EXPECT_EQ(cellText(f, 0, 6), "7");
    EXPECT_EQ(cellText(f, 1, 1), "C003");
    // Column 8, the value, stays blank until a quantity has been entered by hand.
    EXPECT_EQ(cellText(f, 0, 8), "");

    // Order Qty of the first row: "abc" refused, 5 taken, Values of every row, down one.
    into(f.MSGrid);
    f.MSGrid->setCurrentCell(0, 6);
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), f.Text1);
    fill(f.Text1, QStringLiteral("abc"));
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), f.Text1);
    // A refused entry keeps the editor open on the same row and leaves the 7 in the cell, so
    // nothing typed wrongly reaches the grid.
    EXPECT_EQ(f.MSGrid->currentRow(), 0);
    EXPECT_EQ(cellText(f, 0, 6), "7");
    fill(f.Text1, QStringLiteral("5"));
    press(Qt::Key_Return);
    EXPECT_EQ(cellText(f, 0, 6), "5");
    // One accepted quantity recalculates the other rows too: 5 x 12.5 = 62.5 here, 3 x 4 = 12 for
    // C003, and 0 for the empty last row.
    EXPECT_EQ(cellText(f, 0, 8), "62.5");
    EXPECT_EQ(cellText(f, 1, 8), "12");
    EXPECT_EQ(cellText(f, 2, 8), "0");
    EXPECT_EQ(f.MSGrid->currentRow(), 1);
    // The editor has moved down with the row and shows the proposal for C003, 5 - 2 = 3.
    EXPECT_EQ(f.Text1->text(), "3");
    press(Qt::Key_Escape);
    EXPECT_EQ(focus(), f.MSGrid);
    // Delete empties a cell, never the code.
    f.MSGrid->setCurrentCell(1, 6);
    press(Qt::Key_Delete);
    EXPECT_EQ(cellText(f, 1, 6), "");
    f.MSGrid->setCurrentCell(1, 1);
    press(Qt::Key_Delete);
    EXPECT_EQ(cellText(f, 1, 1), "C003");

    // Save: the frame, the supplier by name, a delivery date that is no date.
    into(f.cmdPrint);
    enterOnButton();
    ASSERT_TRUE(f.Frame4->isVisible());
    fill(f.txtAcname->lineEdit(), QStringLiteral("LOCAL TRADERS"));
    // February has no 31st, so the text has the right shape but names no day.
    f.txtDDate->setText(QStringLiteral("31/02/2024"));
    into(f.cmdSaveandPrint);
    enterOnButton();
    // The supplier's code is filled in from the typed name even though this save is then refused
    // for its date.
    EXPECT_EQ(f.txtAcno->text(), "SUP1");
    ASSERT_FALSE(inst.prompts.told.isEmpty());
    EXPECT_EQ(inst.prompts.told.last(), "Invalid Date !!");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Ord"), 0);
    f.txtDDate->setText(QStringLiteral("10/04/2026"));
    into(f.cmdSaveandPrint);
    enterOnButton();
    // The emptied C003 row is printed but not saved.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Ord"), 1);
    EXPECT_EQ(NullText(value("SELECT OrdNo FROM Ord")), "O00001");
    // The saved figures are the corrected ones, 5 and 62.5, not the proposed 7.
    EXPECT_EQ(num("SELECT OrdQty FROM Ord"), 5);
    EXPECT_EQ(num("SELECT Total FROM Ord"), 62.5);
    // The date is typed as day/month/year and stored as year-month-day, so 10/04/2026 is the tenth
    // of April.
    EXPECT_EQ(NullText(value("SELECT DDate FROM Ord")), "2026-04-10");
    EXPECT_EQ(NullText(value("SELECT AcNo FROM Ord")), "SUP1");
    ASSERT_EQ(viewed.size(), 1);
    QFile dev(viewed[0]);
    ASSERT_TRUE(dev.open(QIODevice::ReadOnly));
    const QByteArray doc = dev.readAll();
    EXPECT_TRUE(doc.contains("Order No :O00001"));
    EXPECT_TRUE(doc.contains("C003      CANDLE"));
    // Next number, today, the frame still open.
    EXPECT_EQ(f.txtOrderNo->text(), "O00002");
    // Only the empty entry row is left, which shows that the grid was cleared after the save.
    EXPECT_EQ(f.MSGrid->rowCount(), 1);
    EXPECT_EQ(f.txtDDate->text(), "05/04/2026");
    EXPECT_TRUE(f.Frame4->isVisible());

    // The saved list comes back by its number and is saved in place.
    fill(f.txtOrderNo, QStringLiteral("O00001"));
    ASSERT_TRUE(f.loadedList());
    // One saved row and the empty row: C003 had no quantity and so did not come back.
    ASSERT_EQ(f.MSGrid->rowCount(), 2);
    EXPECT_EQ(cellText(f, 0, 6), "5");
    EXPECT_EQ(f.txtAcno->text(), "SUP1");
    into(f.cmdSaveandPrint);
    enterOnButton();
    // Saving a loaded list replaces its row under the same number; a count of 2 would mean that it
    // had been added again.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Ord WHERE OrdNo = 'O00001'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Ord"), 1);
    EXPECT_EQ(f.txtOrderNo->text(), "O00002");
}

// A saved list another workstation saved again while this screen held it:
// the screen's save is refused with the question and writes nothing. No
// keeps the rows as a new list of the next number; Yes shows the stored one.
TEST_F(ReorderScreen, AListChangedElsewhereIsLoadedOrKeptAsNew) {
    // The list is stored through SaveReorderList without a form, so the screen opened later finds
    // it as another user's work.
    ReorderSave s;
    s.orderNo = QStringLiteral("O00001");
    s.vdateText = s.ddateText = QStringLiteral("05/04/2026");
    s.acno = QStringLiteral("SUP1");
    s.acname = QStringLiteral("LOCAL TRADERS");
    ReorderRow row;
    row.icode = QStringLiteral("B002");
    row.iname = QStringLiteral("BISCUIT");
    row.ordQty = QStringLiteral("7");
    row.prate = QStringLiteral("12.5");
    s.rows = {row};
    ASSERT_TRUE(std::holds_alternative<SavedReorder>(SaveReorderList(gCompanyConn, s)));
    // The other workstation saves the list again with another quantity.
    const auto changeElsewhere = [&](const char* qty) {
        // The stamp is read afresh just before saving, so this save passes the check for changes.
        // It leaves the screen with an older stamp than the stored list, which is the conflict the
        // test needs.
        ReorderSave again = s;
        again.loaded = true;
        again.stamp = LoadReorderList(gCompanyConn, s.orderNo).stamp;
        again.rows[0].ordQty = QString::fromUtf8(qty);
        ASSERT_TRUE(std::holds_alternative<SavedReorder>(SaveReorderList(gCompanyConn, again)));
    };
    const QString changed = ChangedElsewhereText(guarded::reorderList(), "O00001");

    frmPurchaseOrder f;
    SHOW_OR_SKIP(f);
    fill(f.txtOrderNo, QStringLiteral("O00001"));
    ASSERT_TRUE(f.loadedList());
    changeElsewhere("8");
    // Taken after the other save, so the comparison below shows that the refused save altered
    // nothing.
    const QStringList before = TableRows(gCompanyConn, {"Ord"});
    inst.prompts.answers = {Answer::No};
    into(f.cmdSaveandPrint);
    enterOnButton();
    EXPECT_EQ(inst.prompts.asked, QStringList{changed});
    EXPECT_EQ(TableRows(gCompanyConn, {"Ord"}), before);
    EXPECT_TRUE(viewed.isEmpty()) << "nothing printed";
    EXPECT_EQ(f.txtOrderNo->text(), "O00002");
    EXPECT_FALSE(f.loadedList());
    ASSERT_GE(f.MSGrid->rowCount(), 2);
    EXPECT_EQ(cellText(f, 0, 6), "7") << "the rows as this screen had them";
    into(f.cmdSaveandPrint);
    enterOnButton();
    // Both versions survive the answer No: the screen's 7 under the new number and the other
    // workstation's 8 under the old one.
    EXPECT_EQ(num("SELECT OrdQty FROM Ord WHERE OrdNo = 'O00002'"), 7);
    EXPECT_EQ(num("SELECT OrdQty FROM Ord WHERE OrdNo = 'O00001'"), 8);

    fill(f.txtOrderNo, QStringLiteral("O00001"));
    ASSERT_TRUE(f.loadedList());
    changeElsewhere("9");
    // The list of questions is compared as a whole, so the question from the first half has to be
    // cleared.
    inst.prompts.asked.clear();
    inst.prompts.answers = {Answer::Yes};
    into(f.cmdSaveandPrint);
    enterOnButton();
    EXPECT_EQ(inst.prompts.asked, QStringList{changed});
    EXPECT_TRUE(f.loadedList());
    EXPECT_EQ(cellText(f, 0, 6), "9");
    // Its stamp loaded again: the screen's own save goes through.
    into(f.cmdSaveandPrint);
    enterOnButton();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Ord WHERE OrdNo = 'O00001'"), 1);
    // O00002 was used up by the copy kept above, so the next free number is O00003.
    EXPECT_EQ(f.txtOrderNo->text(), "O00003");
}

TEST_F(ReorderScreen, FiltersAndRegistration) {
    frmPurchaseOrder f;
    SHOW_OR_SKIP(f);
    EXPECT_FALSE(f.txtCompany->isVisible());
    into(f.OpCompany);
    press(Qt::Key_Space);
    EXPECT_TRUE(f.txtCompany->isVisible());
    EXPECT_FALSE(f.txtCategory->isVisible());
    f.txtCompany->setCurrentText(QStringLiteral("NOVA"));
    into(f.cmdShow);
    enterOnButton();
    // NOVA has one product, which gives one item row and the empty row.
    ASSERT_EQ(f.MSGrid->rowCount(), 2);
    EXPECT_EQ(cellText(f, 0, 1), "C003");
    // The company filter proposes no quantity, although C003 is below its minimum and would get 3
    // from the OpMin choice.
    EXPECT_EQ(cellText(f, 0, 6), "");
    into(f.OpCategory);
    press(Qt::Key_Space);
    EXPECT_TRUE(f.txtCategory->isVisible());
    EXPECT_FALSE(f.txtCompany->isVisible());

    RegisterAllForms();
    EXPECT_TRUE(FormManager::instance().isRegistered(QStringLiteral("frmPurchaseOrder")));
}

}  // namespace
