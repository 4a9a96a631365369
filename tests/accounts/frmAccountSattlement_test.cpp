// The settlement screen driven by keys, with the rows it stores read back.
#include "accounts/frmAccountSattlement.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTreeWidget>

#include "form_keys.h"
#include "layout_check.h"
#include "settlement_fixture.h"
#include "ui/entry_boxes_ui.h"

namespace {

using namespace form_keys;

// Drives the form by focus and key presses over the rows the base fixture stores. A failed ASSERT
// in a helper here returns from that helper only, so the calling test goes on to its own checks.
struct SettlementScreenTest : SettlementFixture {
    // The customer taken from the list by typing the start of the name.
    static void pickCustomer(frmAccountSattlement& f, const QString& start) {
        // Typing opens the list under the box. Down moves the focus into it, and Return takes the
        // entry, hides the list and hands the focus back.
        fill(f.txtCustomer, start);
        ASSERT_TRUE(f.LV1->isVisible());
        press(Qt::Key_Down);
        ASSERT_EQ(focus(), f.LV1);
        press(Qt::Key_Return);
        EXPECT_EQ(focus(), f.txtCustomer);
        EXPECT_FALSE(f.LV1->isVisible());
    }
    // An absent item reads as empty text, so a grid with fewer cells fails a comparison instead of
    // crashing on a null pointer.
    static QString cell(QTableWidget* g, int r, int c) {
        return g->item(r, c) ? g->item(r, c)->text() : QString();
    }
};

}  // namespace

// One customer from Show to the stored settlement. The same filled screen is answered No and then
// Yes, so the only difference between the two runs is the answer.
TEST_F(SettlementScreenTest, CustomerWiseByKeysAsksThenSettles) {
    frmAccountSattlement f;
    SHOW_OR_SKIP(f);
    EXPECT_EQ(f.windowTitle(), "Account Sattlement");
    EXPECT_TRUE(LayoutProblems(&f).isEmpty()) << LayoutProblems(&f).join('\n').toStdString();

    pickCustomer(f, "RAV");
    EXPECT_EQ(f.currentAccount(), "CUS2");
    EXPECT_EQ(f.txtCustomer->text(), "RAVI TRADERS");
    // The Return inside pickCustomer was used up by the list; this second one, with the list
    // closed, moves on to Show.
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), f.cmdShow);
    enterOnButton();
    settle();
    // Row 1 holds the bill and row 2 the total. The count is asserted first because the later
    // checks rely on that layout.
    ASSERT_EQ(f.MSGrid->rowCount(), 3);
    EXPECT_EQ(cell(f.MSGrid, 1, 2), "S000000005");
    EXPECT_EQ(cell(f.MSGrid, 2, 4), "TOTAL");
    EXPECT_EQ(cell(f.MSGrid, 2, 5), "1500.00");
    EXPECT_EQ(f.txtTotalSale->text(), "1500.00");
    EXPECT_EQ(f.txtReceipt->text(), "500.00");
    EXPECT_EQ(cell(f.MSGrid2, 2, 6), "Closing Balances");
    EXPECT_EQ(cell(f.MSGrid2, 2, 9), "900.00 Dr");
    EXPECT_EQ(cell(f.MSGRID3, 0, 4), "18");
    EXPECT_EQ(f.txtSrno->text(), "A00001");

    into(f.txtAdjestment);
    // Return rewrites the typed 100 as 100.00 and leaves the closing at 1500.00 - 500.00 - 100.00
    // = 900.00, the figure the second grid already gives as 900.00 Dr.
    type("100");
    press(Qt::Key_Return);
    EXPECT_EQ(f.txtAdjestment->text(), "100.00");
    EXPECT_EQ(f.txtClosing->text(), "900.00");
    into(f.txtRemark);
    type("SETTLED");

    // Answered No: nothing changes.
    const QStringList before = everything();
    // The answer is queued before the button is pressed, because the question is asked while the
    // press is being handled.
    inst.prompts.answers.push_back(Answer::No);
    into(f.cmdSettlement);
    enterOnButton();
    settle();
    // Asserted, not expected, since the next lines index the first question.
    ASSERT_EQ(inst.prompts.asked.size(), 1);
    EXPECT_TRUE(inst.prompts.asked[0].contains("RAVI TRADERS"));
    EXPECT_TRUE(inst.prompts.asked[0].contains("cannot be undone"));
    EXPECT_EQ(everything(), before);

    // The No left the remark and the adjustment in their boxes, so nothing has to be typed again.
    inst.prompts.answers.push_back(Answer::Yes);
    into(f.cmdSettlement);
    enterOnButton();
    settle();
    EXPECT_TRUE(inst.prompts.told.contains(acc::kSettleDone))
        << inst.prompts.told.join('\n').toStdString();
    // The checks below go by column position: 2 is the name, 4 the receipts, 6 the closing and 7
    // the remark.
    const auto sett =
        gCompanyConn.rows(QStringLiteral("SELECT SRNo, AcNo, AcName, TOTALSALE, TOTALRECEIPT, "
                                         "TOTALADJ, TOTALCLOSING, REMARK FROM SETTTBL"));
    ASSERT_EQ(sett.size(), 1);
    EXPECT_EQ(sett[0][2].toString(), "RAVI TRADERS");
    EXPECT_DOUBLE_EQ(sett[0][4].toDouble(), 500);
    EXPECT_DOUBLE_EQ(sett[0][6].toDouble(), 900);
    EXPECT_EQ(sett[0][7].toString(), "SETTLED");
    // The 900 left after settling is carried as the customer's bill balance.
    EXPECT_DOUBLE_EQ(num("SELECT BalAmt FROM LBill WHERE Acno = 'CUS2'"), 900);
    EXPECT_DOUBLE_EQ(batchQty("B1"), 91);
    // Shown again: the carried balance alone.
    ASSERT_EQ(f.MSGrid->rowCount(), 2);
    EXPECT_EQ(cell(f.MSGrid, 0, 1), "CUS2");
    // The number moves on for the next settlement. The one just stored was shown as A00001 but is
    // listed as plain 1.
    EXPECT_EQ(f.txtSrno->text(), "A00002");

    // The settlement list shows it.
    into(f.Command1);
    enterOnButton();
    settle();
    ASSERT_TRUE(f.Frame3->isVisible());
    ASSERT_EQ(f.MSGRID4->rowCount(), 1);
    EXPECT_EQ(cell(f.MSGRID4, 0, 1), "1");
    EXPECT_EQ(cell(f.MSGRID4, 0, 8), "900");
    // Checked a second time because the settlement list is now visible over the form.
    EXPECT_TRUE(LayoutProblems(&f).isEmpty()) << LayoutProblems(&f).join('\n').toStdString();
}

// Each refusal must name its own reason, put the focus where the mistake is and leave the stored
// rows alone.
TEST_F(SettlementScreenTest, RefusalsKeepTheRowsAndPutTheCursorBack) {
    frmAccountSattlement f;
    SHOW_OR_SKIP(f);
    pickCustomer(f, "RAV");
    into(f.cmdShow);
    enterOnButton();
    settle();
    // Taken after Show, so one snapshot serves both refused settlements.
    const QStringList before = everything();

    // No remark.
    inst.prompts.told.clear();
    into(f.cmdSettlement);
    enterOnButton();
    settle();
    EXPECT_EQ(inst.prompts.told, QStringList({acc::kSettleInvalidRemark}));
    EXPECT_EQ(focus(), f.txtRemark);

    // Another customer picked after Show.
    into(f.txtRemark);
    // With the remark filled in, the next refusal can come only from the change of customer.
    type("SETTLED");
    pickCustomer(f, "CUSTOMER");
    // The grids still hold the rows of CUS2 while the form now stands on CUS1. Settling that mix
    // is refused before any question is asked.
    EXPECT_EQ(f.currentAccount(), "CUS1");
    inst.prompts.told.clear();
    into(f.cmdSettlement);
    enterOnButton();
    settle();
    EXPECT_EQ(inst.prompts.told, QStringList({acc::kSettleInvalidEntry}));
    EXPECT_EQ(focus(), f.txtCustomer);
    EXPECT_TRUE(inst.prompts.asked.isEmpty());
    EXPECT_EQ(everything(), before);

    // Escape with a remark typed asks first; No keeps the screen.
    inst.prompts.asked.clear();
    inst.prompts.answers.push_back(Answer::No);
    into(f.txtRemark);
    press(Qt::Key_Escape);
    EXPECT_EQ(inst.prompts.asked.size(), 1);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.txtRemark->text(), "SETTLED");

    // A typed date that is no date is refused, nothing read.
    fill(f.txtVDate, "31/02/2024");
    inst.prompts.told.clear();
    into(f.cmdShow);
    enterOnButton();
    settle();
    EXPECT_FALSE(inst.prompts.told.isEmpty());
    EXPECT_EQ(f.txtVDate->text(), "31/02/2024");
}

// Two customers buy on one day, 500 and 700, so the day's figures must add up to 1200 and both
// must be settled together.
TEST_F(SettlementScreenTest, DateWiseByKeysSettlesTheDay) {
    sale("S", "S000000007", "2024-04-15", "CUS3", "CUSTOMER E", 500, 0);
    line("S", "S000000007", "2024-04-15", "CUS3", "B3", "S", 4, 1);
    sale("S", "S000000008", "2024-04-15", "CUS4", "CUSTOMER F", 700, 0);
    // Fixes the batch at a known quantity, to show later that settling leaves it unchanged.
    exec("UPDATE Batch SET CurQty = 25 WHERE Bhno = 'B3'");
    frmAccountSattlement f;
    SHOW_OR_SKIP(f);
    into(f.OpDatewise);
    press(Qt::Key_Space);
    ASSERT_TRUE(f.OpDatewise->isChecked());
    EXPECT_TRUE(f.Frame6->isVisible());
    EXPECT_FALSE(f.Frame5->isVisible());
    EXPECT_EQ(f.txtSr->text(), "S");
    EXPECT_EQ(f.Label9->text(), "Select your Invoice Series");
    into(f.Check1);
    // Ticking swaps the series S for the terminal M1. The second Space unticks the same box, which
    // still has the focus, so Show runs on series S, where the sales were stored.
    press(Qt::Key_Space);
    EXPECT_EQ(f.txtSr->text(), "M1");
    EXPECT_EQ(f.Label9->text(), "Select your Counter Terminal No.");
    press(Qt::Key_Space);
    EXPECT_EQ(f.txtSr->text(), "S");

    fill(f.txtVDate, "15/04/2024");
    into(f.cmdShow);
    enterOnButton();
    settle();
    // One row for each customer and a total row, which has no account code.
    ASSERT_EQ(f.MSGrid->rowCount(), 3);
    EXPECT_EQ(cell(f.MSGrid, 0, 1), "CUS3");
    EXPECT_EQ(cell(f.MSGrid, 2, 1), "");
    EXPECT_EQ(f.txtTotalSale->text(), "1200.00");
    // With no receipt the box stays empty rather than showing 0.00, and the closing equals the
    // sale.
    EXPECT_EQ(f.txtReceipt->text(), "");
    EXPECT_EQ(f.txtClosing->text(), "1200.00");
    // The 4 and the 1 of the stored sale line are shown as one quantity, 5.
    EXPECT_EQ(cell(f.MSGRID3, 0, 4), "5");
    EXPECT_TRUE(LayoutProblems(&f).isEmpty()) << LayoutProblems(&f).join('\n').toStdString();

    into(f.txtRemark);
    type("DAY CLOSED");
    inst.prompts.answers.push_back(Answer::Yes);
    into(f.cmdSettlement);
    enterOnButton();
    settle();
    ASSERT_EQ(inst.prompts.asked.size(), 1);
    EXPECT_TRUE(inst.prompts.asked[0].contains("15/04/2024"));
    // Both customers share settlement number 1, one row each, and the day's bills are gone from
    // Sale.
    EXPECT_EQ(count("SELECT COUNT(*) FROM SETTTBL WHERE SRNo = 1"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sale WHERE Vdate = '2024-04-15'"), 0);
    EXPECT_DOUBLE_EQ(batchQty("B3"), 25);
    EXPECT_EQ(f.MSGrid->rowCount(), 1);
    EXPECT_EQ(f.currentAccount(), "CUS4");
}
