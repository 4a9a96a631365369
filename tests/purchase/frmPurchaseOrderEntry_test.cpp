/*
 * Drives the purchase order screen as staff do, with real key presses and button clicks, then
 * checks both the widgets and the rows left in the database. The fixtures write the settings
 * before a form is built, and their helpers type an order's header and lines. Messages and
 * questions go through inst.prompts, where a test queues answers beforehand and afterwards reads
 * what was told and asked. Several tests call the order functions directly under a second
 * workstation name, so that a stored order changes while the screen holds it. Lines typed into an
 * order go into RSld at once, marked with the workstation, and saving turns them into stored lines
 * with an empty ComputerName.
 */
#include "purchase/frmPurchaseOrderEntry.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTreeWidget>
#include <functional>

#include "form_keys.h"
#include "layout_check.h"
#include "masters/item_list_model.h"
#include "purchase/size_grid_ui.h"
#include "purchase_fixture.h"
#include "table_rows.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_manager_ui.h"

namespace {

using namespace form_keys;

// Fixture shared by the order tests. Its typing helpers assert the focus after the important
// steps, so a change in the Enter order of the boxes shows up here first. An ASSERT inside a
// helper leaves only that helper: the calling test runs on, and later failures in it may be mere
// consequences of the first.
struct OrderForm : PurchaseFixture {
    // The base set-up must run first, since it prepares the connections and params used here. The
    // settings are written before a test builds its form, because a form already open takes
    // changed settings only through LoadOrderSettings. The prompt records are emptied last, so
    // that a test sees only its own messages.
    void SetUp() override {
        PurchaseFixture::SetUp();
        params.ChangePurRate = QStringLiteral("1");
        params.PurBillFormat = QStringLiteral("PFormat1");
        SaveParameters(gMainConn, gInstDir, params);
        inst.prompts.told.clear();
        inst.prompts.shown.clear();
    }
    // Knows two settings only: "AllowModify", and for any other name the print format. A new
    // setting needs its own branch, or its value would land in PurBillFormat. A form that is
    // already open must be given LoadOrderSettings afterwards.
    void setting(const char* name, const char* value) {
        if (QLatin1String(name) == QLatin1String("AllowModify"))
            params.AllowModify = QString::fromUtf8(value);
        else
            params.PurBillFormat = QString::fromUtf8(value);
        SaveParameters(gMainConn, gInstDir, params);
    }

    // Replaces the text of the focused box and presses Enter. With an empty text nothing is typed
    // and the box keeps what it holds, so this cannot clear a box; the tests use fill with an
    // empty string for that.
    static void enter(const QString& text = QString()) {
        if (!text.isEmpty()) {
            // Select all first, so the typed text replaces a value the screen has already put in
            // the box instead of being added to it.
            press(Qt::Key_A, Qt::ControlModifier);
            type(text);
        }
        press(Qt::Key_Return);
    }
    // Gives an empty string when no widget has the focus, so a lost focus fails a comparison by
    // name instead of dereferencing null.
    static QString focusName() { return focus() ? focus()->objectName() : QString(); }

    // A new order with its supplier and reference, typed as staff do.
    static void startOrder(frmPurchaseOrderEntry& f, const QString& supplier, const QString& ref) {
        // The one button cmdnew is New on an idle screen and Save while an order is held, so this
        // helper needs an idle screen; otherwise it would save.
        into(f.cmdnew);
        enterOnButton();
        ASSERT_EQ(focusName(), "txtAcName");
        enter(supplier);
        ASSERT_EQ(focusName(), "txtBillno");
        enter(ref);
        ASSERT_EQ(focusName(), "aVPdate");
        enter();
        // Holds only for a supplier whose order starts on cash. One whose own pay kind is credit
        // puts the focus on OptionCredit here, and the pay kind test at the end therefore types
        // its header by hand.
        ASSERT_EQ(focusName(), "OptionCash");
        enter();
        ASSERT_EQ(focusName(), "txtDiscRate");
        enter();
        ASSERT_EQ(focusName(), "txtBarcode");
    }
    // One line from the item code to Add, through the batch details.
    static void typeLine(frmPurchaseOrderEntry& f, const QString& code, const QString& qty,
                         const QString& mrp, const QString& rate,
                         const QString& colour = QString()) {
        // Going straight to the item code lets the helper start from any box, such as after a line
        // was taken back from the list. It needs "Set Multiple Size" unticked: with it ticked,
        // Enter in the quantity opens Frame7 and not the Frame5 expected below.
        into(f.txtICode);
        enter(code);
        ASSERT_EQ(focusName(), "txtQty");
        enter(qty);
        ASSERT_TRUE(f.Frame5->isVisible());
        ASSERT_EQ(focusName(), "txtBatchStyle");
        enter();  // style
        enter();  // size
        ASSERT_EQ(focusName(), "txtMRP");
        enter(mrp);
        ASSERT_EQ(focusName(), "txtNRate");
        // The net rate is passed unchanged; the rate that counts for the line is typed later, into
        // txtRate.
        enter();
        ASSERT_EQ(focusName(), "txtColour");
        // Without a colour the box is only passed, so a line with none is stored under whatever
        // the screen puts in for an empty one.
        enter(colour);
        // Seven boxes are passed without a check in between. A box added to or taken from this
        // stretch shows up only in the txtRate assertion that follows.
        for (int i = 0; i < 7; ++i) enter();  // mfg .. brand, free
        ASSERT_EQ(focusName(), "txtRate");
        enter(rate);
        enter();  // the sale rate
        ASSERT_EQ(focusName(), "txtDisc");
        enter();
        ASSERT_EQ(focusName(), "cmdAdd");
        enterOnButton();
    }
    // Counts through gMainConn, where the action log ViewLog is kept, while orders and their lines
    // are read from gCompanyConn.
    static int mainCount(const char* sql) {
        return gMainConn.scalar(QString::fromUtf8(sql)).toInt();
    }
};

// Checks the fixed captions and column counts, then the layout twice: with the panels as they
// start and with the four floating ones open together. LayoutProblems returns its findings as a
// list, so an empty list is the pass and a failure prints what is wrong.
TEST_F(OrderForm, FitsTheSmallScreenWithItsPanelsOpen) {
    frmPurchaseOrderEntry f;
    EXPECT_EQ(f.windowTitle(), "Purchase Order Entry");
    EXPECT_EQ(f.l2->text(), "Purchase Order Entry");
    EXPECT_EQ(f.l2->font().pointSize(), 22);
    EXPECT_EQ(f.cmdCheckOrderLevel->text(), "&Check Order Level");
    EXPECT_EQ(f.LVBatch->columnCount(), 13);
    EXPECT_EQ(f.LV1->columnCount(), 21);
    EXPECT_EQ(LayoutProblems(&f, kSmallScreen), QStringList());
    // The form itself is not shown in this test. Calling show on a child of a hidden window only
    // marks it as to be shown, so no active window or focus is needed.
    f.Frame5->show();
    f.ListofItem->show();
    f.LVBatch->show();
    f.ListofSupp->show();
    EXPECT_EQ(LayoutProblems(&f, kSmallScreen), QStringList());
}

// Follows one order through its whole life: typed, held as a draft, saved, opened again by number
// in a second screen and closed untouched. The database is checked at each stage, because the same
// RSld rows change meaning through ComputerName: set while a workstation holds them, NULL once
// they are stored.
TEST_F(OrderForm, AnOrderTypedByKeysIsStoredAndComesBackThroughTheOpener) {
    frmPurchaseOrderEntry f;
    SHOW_OR_SKIP(f);
    EXPECT_EQ(f.txtS->text(), "P");
    startOrder(f, QStringLiteral("LOCAL TRADERS"), QStringLiteral("REF-1"));
    EXPECT_EQ(f.txtSRNo->text(), "P00001");
    EXPECT_EQ(f.txtAcNo->text(), "SUP1");
    EXPECT_EQ(f.cmdnew->text(), "&Save");
    typeLine(f, QStringLiteral("RIC001"), QStringLiteral("10"), QStringLiteral("60"),
             QStringLiteral("40"));
    EXPECT_EQ(focusName(), "txtICode");
    EXPECT_FALSE(f.Frame5->isVisible());
    typeLine(f, QStringLiteral("SOAP01"), QStringLiteral("4"), QStringLiteral("30"),
             QStringLiteral("20"), QStringLiteral("RED"));
    ASSERT_EQ(f.LV1->topLevelItemCount(), 2);
    EXPECT_EQ(f.LV1->topLevelItem(0)->text(0), "SOAP01");  // newest first
    // The total adds the quantities of both items: 10 + 4 = 14.
    EXPECT_EQ(f.txtTQty->text(), "Total Qty: 14");
    // 400 at 5 % and 80 at 18 %: 480 + 34.4, shown rounded.
    EXPECT_EQ(f.txtSAmt->text(), "480");
    EXPECT_EQ(f.txtBamt->text(), "514");

    // The lines are in RSld at once, each with its batch, and move no stock.
    EXPECT_EQ(count("SELECT COUNT(*) FROM RSld WHERE Billno = 'P00001' AND Rec_Type = 'P' AND "
                    "SR = 'P' AND ComputerName = 'TILL-1'"),
              2);
    // The batch number here is the item code followed by the MRP with two decimals: RIC001 and 60
    // give RIC00160.00, SOAP01 and 30 give SOAP0130.00.
    EXPECT_EQ(NullText(value("SELECT Bhno FROM RSld WHERE ICode = 'RIC001'")), "RIC00160.00");
    // The size was passed without typing, and an empty size is stored as the text NILL, not as
    // NULL or an empty string.
    EXPECT_EQ(NullText(value("SELECT SSize FROM RSld WHERE ICode = 'RIC001'")), "NILL");
    EXPECT_EQ(NullText(value("SELECT Colour FROM RSld WHERE ICode = 'SOAP01'")), "RED");
    EXPECT_EQ(NullText(value("SELECT LotNo FROM RSld WHERE ICode = 'SOAP01'")), "AB");
    // SrNo follows the order of entry, so the soap is 2 although the list shows it on top.
    EXPECT_EQ(NullText(value("SELECT SrNo FROM RSld WHERE ICode = 'SOAP01'")), "2");
    EXPECT_DOUBLE_EQ(num("SELECT STKIn FROM RSld WHERE ICode = 'RIC001'"), 10);
    EXPECT_DOUBLE_EQ(num("SELECT Rate FROM RSld WHERE ICode = 'SOAP01'"), 20);
    EXPECT_DOUBLE_EQ(num("SELECT MRP FROM Batch WHERE Bhno = 'SOAP0130.00'"), 30);
    // SUM gives NULL when there is no row or every CurQty is NULL; COALESCE makes that 0. The
    // lines carry 10 and 4 in STKIn, so a sum above 0 would mean that ordering had moved stock.
    EXPECT_DOUBLE_EQ(num("SELECT COALESCE(SUM(CurQty), 0) FROM Batch"), 0);

    // The button's caption is "&Save" at this point, so Alt+S presses it. After the save its
    // caption is "&New" and the same shortcut no longer reaches it.
    altKey(&f, Qt::Key_S);
    EXPECT_EQ(f.cmdnew->text(), "&New");
    EXPECT_TRUE(f.txtSRNo->text().isEmpty());
    EXPECT_EQ(f.LV1->topLevelItemCount(), 0);
    // The number box is emptied by the save, so the number just stored is read from here; Print
    // also works on the order saved last.
    EXPECT_EQ(f.lastSavedOrderNo(), "P00001");
    EXPECT_EQ(count("SELECT COUNT(*) FROM PORD WHERE Billno = 'P00001' AND Sr = 'P'"), 1);
    EXPECT_EQ(NullText(value("SELECT PBillNo FROM PORD")), "REF-1");
    EXPECT_EQ(NullText(value("SELECT PDate FROM PORD")), "2026-04-05");
    EXPECT_EQ(NullText(value("SELECT Pamt_Type FROM PORD")), "Cash");
    // The stored amount is the rounded one, 514 and not 514.4. On cash the whole of it counts as
    // received and the balance is 0; the credit case further down is the reverse.
    EXPECT_DOUBLE_EQ(num("SELECT Bamt FROM PORD"), 514);
    EXPECT_DOUBLE_EQ(num("SELECT RecAmt FROM PORD"), 514);
    EXPECT_DOUBLE_EQ(num("SELECT BalAmt FROM PORD"), 0);
    EXPECT_EQ(NullText(value("SELECT InvUser FROM PORD")), "ADMIN");
    EXPECT_FALSE(NullText(value("SELECT InvTime FROM PORD")).isEmpty());
    // Saving releases the lines: ComputerName becomes NULL, and the supplier's code and name are
    // written to both of them.
    EXPECT_EQ(count("SELECT COUNT(*) FROM RSld WHERE ComputerName IS NULL AND AcNo = 'SUP1' AND "
                    "AcName = 'LOCAL TRADERS'"),
              2);
    // The log entry carries the supplier's reference as its remark, not the order number.
    EXPECT_EQ(mainCount("SELECT COUNT(*) FROM ViewLog WHERE Disc = 'Create' AND Type = "
                        "'Purchase Order' AND Remark = 'REF-1'"),
              1);

    // The finder's pick reaches the screen through the document opener.
    RegisterPurchaseOrderForm();
    // The form must be registered before this call, since the manager finds it by name. The
    // request names the series and the number apart: P and P00001.
    ASSERT_TRUE(FormManager::instance().openDocument(
        {QStringLiteral("frmPurchaseOrderEntry"), QStringLiteral("Purchaseord"),
         QStringLiteral("P"), QStringLiteral("P00001"), QStringLiteral("frmPurchaseOrderEntry")}));
    // The manager holds its own screen, separate from f, which is still open and idle. The pointer
    // g must not be used after the manager closes the form below.
    auto* g = qobject_cast<frmPurchaseOrderEntry*>(
        FormManager::instance().find(QStringLiteral("frmPurchaseOrderEntry")));
    ASSERT_TRUE(g);
    EXPECT_EQ(g->txtSRNo->text(), "P00001");
    EXPECT_EQ(g->txtAcName->text(), "LOCAL TRADERS");
    EXPECT_EQ(g->txtAcNo->text(), "SUP1");
    EXPECT_EQ(g->txtBillno->text(), "REF-1");
    EXPECT_TRUE(g->OptionCash->isChecked());
    EXPECT_EQ(g->LV1->topLevelItemCount(), 2);
    EXPECT_EQ(g->txtBamt->text(), "514");
    EXPECT_EQ(g->cmdnew->text(), "&Save");
    EXPECT_FALSE(g->cmdEdit->isEnabled());
    EXPECT_TRUE(g->cmdDelete->isEnabled());
    // The loaded order is this workstation's working copy until it is
    // saved; left without a change it goes without a word.
    EXPECT_EQ(count("SELECT COUNT(*) FROM RSld WHERE ComputerName = 'TILL-1' AND WorkCopy = 1"), 2);
    // Both records are emptied so that the two empty lists expected below speak of the closing
    // alone.
    inst.prompts.told.clear();
    inst.prompts.asked.clear();
    FormManager::instance().close(QStringLiteral("frmPurchaseOrderEntry"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(FormManager::instance().isOpen(QStringLiteral("frmPurchaseOrderEntry")));
    EXPECT_EQ(inst.prompts.told, QStringList());
    EXPECT_EQ(inst.prompts.asked, QStringList());
    // Opening copied the two lines under this workstation's name beside the stored two. Closing
    // removes the copies, so no row has a ComputerName and exactly the two stored lines remain.
    EXPECT_EQ(count("SELECT COUNT(*) FROM RSld WHERE ComputerName IS NOT NULL"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RSld WHERE Billno = 'P00001'"), 2);
}

// As on the purchase bill: F4 opens the supplier and item lists the hints
// name, and what is typed into the batch details is stored without the
// spaces around it.
TEST_F(OrderForm, F4OpensTheListsAndTypedDetailsAreStoredTrimmed) {
    // Works through both lists with the same keys, then enters one line with spaces around its
    // colour.
    frmPurchaseOrderEntry f;
    SHOW_OR_SKIP(f);
    into(f.cmdnew);
    enterOnButton();
    ASSERT_EQ(focusName(), "txtAcName");
    // The pairs are spelled out as QWidget pointers because the boxes and lists have different
    // types, and a braced list in a range-for needs a single type. Each box is paired with the
    // list F4 must open from it.
    for (auto [box, list] : {std::pair<QWidget*, QWidget*>{f.txtAcName, f.ListofSupp},
                             std::pair<QWidget*, QWidget*>{f.txtIName, f.ListofItem}}) {
        into(box);
        press(Qt::Key_F4);
        EXPECT_TRUE(list->isVisible()) << list->objectName().toStdString();
        EXPECT_EQ(focus(), list) << list->objectName().toStdString();
        // With a list open, Escape closes just that list and returns to its box. The new order
        // survives it, which the supplier typed after the loop relies on.
        press(Qt::Key_Escape);
        EXPECT_FALSE(list->isVisible()) << list->objectName().toStdString();
        EXPECT_EQ(focus(), box) << list->objectName().toStdString();
    }
    into(f.txtAcName);
    enter(QStringLiteral("LOCAL TRADERS"));
    ASSERT_EQ(focusName(), "txtBillno");
    typeLine(f, QStringLiteral("SOAP01"), QStringLiteral("4"), QStringLiteral("30"),
             QStringLiteral("20"), QStringLiteral("  RED "));
    ASSERT_EQ(f.LV1->topLevelItemCount(), 1);
    EXPECT_EQ(NullText(value("SELECT Colour FROM RSld WHERE ICode = 'SOAP01'")), "RED");
}

// A new order's lines are this workstation's draft: Escape, Exit and Refresh
// ask before they go (No keeps them and the screen), Yes discards them; a
// draft left from before is asked for at New.
TEST_F(OrderForm, EscapeExitAndRefreshAskBeforeANewOrdersLinesGo) {
    // Created with new because the screen is deleted when it finally closes; a local object would
    // then be destroyed twice. The QPointer turns null at that moment, which is how the end of the
    // test sees it.
    auto* f = new frmPurchaseOrderEntry;
    SHOW_OR_SKIP(*f);
    QPointer<frmPurchaseOrderEntry> alive(f);
    startOrder(*f, QStringLiteral("LOCAL TRADERS"), QStringLiteral("REF-2"));
    typeLine(*f, QStringLiteral("RIC001"), QStringLiteral("2"), QStringLiteral("60"),
             QStringLiteral("40"));
    typeLine(*f, QStringLiteral("SOAP01"), QStringLiteral("3"), QStringLiteral("30"),
             QStringLiteral("20"));

    // Escape, Exit and Refresh answered No: everything stays.
    const auto keptAfter = [&](const char* what, const std::function<void()>& leave) {
        SCOPED_TRACE(what);
        // Each way of leaving starts with an empty record and one queued No, so the comparison
        // after it proves that the question came exactly once.
        inst.prompts.asked.clear();
        inst.prompts.answers = {Answer::No};
        leave();
        EXPECT_EQ(inst.prompts.asked, QStringList{kDiscardDraftQuestion});
        // Checked before f is used again: if the refusal were ignored and the screen closed, f
        // would point to a deleted object. The ASSERT ends just this lambda.
        ASSERT_TRUE(alive);
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(f->txtAcName->text(), "LOCAL TRADERS");
        EXPECT_EQ(f->txtBillno->text(), "REF-2");
        EXPECT_EQ(f->txtSRNo->text(), "P00001");
        EXPECT_EQ(f->cmdnew->text(), "&Save");
        EXPECT_EQ(f->LV1->topLevelItemCount(), 2);
        // Counts all rows of the number without looking at ComputerName. A new order has no stored
        // lines beside its draft, so two typed lines are two rows; an opened saved order would
        // show twice as many.
        EXPECT_EQ(count("SELECT COUNT(*) FROM RSld WHERE Billno = 'P00001'"), 2);
        // A new order is neither picked nor deleted while it is held.
        EXPECT_FALSE(f->cmdEdit->isEnabled());
        EXPECT_FALSE(f->cmdDelete->isEnabled());
    };
    keptAfter("Escape", [&] {
        into(f->txtBillno);
        press(Qt::Key_Escape);
    });
    keptAfter("Exit", [&] { f->cmdLogOff->click(); });
    // A close can be refused: with No the window stays open and visible, which keptAfter checks.
    keptAfter("the window's close", [&] { f->close(); });
    keptAfter("Refresh", [&] { f->cmdRefresh->click(); });
    // Escape from a product detail box only closes the panel.
    into(f->txtQty);
    // F2 in the quantity opens the batch details at the size box. Escape belongs to the innermost
    // panel first, so here it closes Frame5 and goes back to the quantity without the question
    // about the draft.
    press(Qt::Key_F2);
    ASSERT_EQ(focusName(), "txtSize");
    inst.prompts.asked.clear();
    press(Qt::Key_Escape);
    EXPECT_FALSE(f->Frame5->isVisible());
    EXPECT_EQ(focusName(), "txtQty");
    EXPECT_EQ(inst.prompts.asked, QStringList());

    // Yes: the lines go with the header.
    into(f->aVdate);
    inst.prompts.answers = {Answer::Yes};
    press(Qt::Key_Escape);
    EXPECT_TRUE(f->txtAcName->text().isEmpty());
    EXPECT_TRUE(f->txtSRNo->text().isEmpty());
    EXPECT_EQ(f->LV1->topLevelItemCount(), 0);
    // With Yes the draft goes completely. The counts have no WHERE, because at this point no order
    // has been saved and the tables must be empty again.
    EXPECT_EQ(count("SELECT COUNT(*) FROM RSld"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch"), 0) << "the batches its lines made go too";
    EXPECT_EQ(count("SELECT COUNT(*) FROM DRAFTBATCH"), 0);

    // A draft left from before (another number of the series): New asks first;
    // Yes takes its lines under the new number, No discards them.
    for (const Answer answer : {Answer::Yes, Answer::No}) {
        SCOPED_TRACE(answer == Answer::Yes ? "Yes" : "No");
        f->cmdRefresh_Click();
        // Builds the header of the older draft under P00007, a number the screen would not choose
        // here, so that the change of number can be seen.
        OrderHeader left = [&] {
            OrderHeader h;
            h.sr = QStringLiteral("P");
            h.billNo = QStringLiteral("P00007");
            h.vdate = QDate(2026, 4, 5);
            h.acno = QStringLiteral("SUP1");
            h.acname = QStringLiteral("LOCAL TRADERS");
            return h;
        }();
        OrderLineEntry e;
        e.icode = QStringLiteral("RIC001");
        e.qty = 4;
        e.rate = 40;
        e.mrp = 60;
        e.tax = QStringLiteral("GST5");
        // Writes the draft line past the screen, under this workstation's name me, as if an
        // earlier session had left it. The function returns a variant; holding AddedOrderLine
        // means the line was written and not refused.
        ASSERT_TRUE(std::holds_alternative<AddedOrderLine>(
            AddOrderLine(gCompanyConn, left, params, me, e)));
        inst.prompts.asked.clear();
        inst.prompts.answers = {answer};
        into(f->cmdnew);
        enterOnButton();
        EXPECT_EQ(inst.prompts.asked, QStringList{LeftDraftQuestion()});
        // The new order takes P00001 although the draft was numbered P00007: no order is stored
        // yet, and a draft does not use up numbers.
        EXPECT_EQ(f->txtSRNo->text(), "P00001");
        // After Yes the one line of P00007 is listed under P00001; after No both the list and RSld
        // are empty.
        EXPECT_EQ(f->LV1->topLevelItemCount(), answer == Answer::Yes ? 1 : 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM RSld"), answer == Answer::Yes ? 1 : 0);
        // The question comes once: the lines are the order's now (or gone).
        inst.prompts.answers = {Answer::Yes};
        f->cmdRefresh_Click();
        // The queued Yes lets the refresh discard the line taken over in the first pass, which
        // leaves RSld empty for the second.
        EXPECT_EQ(count("SELECT COUNT(*) FROM RSld"), 0);
    }

    // A new order saved on credit: the balance carries the amount.
    inst.prompts.answers.clear();
    // The answers are cleared first, so one left over from the loop cannot answer a question in
    // the part that follows.
    f->cmdRefresh_Click();
    startOrder(*f, QStringLiteral("DELHI MILLS"), QStringLiteral("REF-3"));
    typeLine(*f, QStringLiteral("SOAP01"), QStringLiteral("3"), QStringLiteral("30"),
             QStringLiteral("20"));
    into(f->OptionCredit);
    // Space selects the focused radio button. The header was passed on cash, so this also shows
    // that the pay kind can change after the lines are typed.
    press(Qt::Key_Space);
    inst.prompts.asked.clear();
    altKey(f, Qt::Key_S);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RSld WHERE Billno = 'P00001' AND AcNo = 'SUP2'"), 1);
    EXPECT_EQ(NullText(value("SELECT Pamt_Type FROM PORD")), "Credit");
    EXPECT_DOUBLE_EQ(num("SELECT RecAmt FROM PORD"), 0);
    // Compared with the stored Bamt instead of a fixed number, so the check does not depend on
    // rounding: 3 at 20 with 18 % tax is 70.8 before it. On credit nothing is received and the
    // whole amount is the balance.
    EXPECT_DOUBLE_EQ(num("SELECT BalAmt FROM PORD"), num("SELECT Bamt FROM PORD"));
    // Nothing unsaved: the screen closes without a question.
    f->close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(alive);
    EXPECT_EQ(inst.prompts.asked, QStringList());
}

// An order another workstation changed while this screen held it: the
// screen's save is refused with the question. No keeps the lines as a new
// order of a fresh number; Yes shows the stored order, without the line
// this screen added to its copy; one deleted elsewhere is told and the
// screen starts afresh.
TEST_F(OrderForm, AnOrderChangedElsewhereIsLoadedOrKeptAsNew) {
    // The name of the second workstation. Passing it where the screen passes its own makes the
    // same order functions act as another till on the same database.
    const QString other = QStringLiteral("TILL-9");
    OrderHeader stored;
    stored.sr = QStringLiteral("P");
    stored.billNo = QStringLiteral("P00001");
    stored.vdate = QDate(2026, 4, 5);
    stored.pdate = QDate(2026, 4, 3);
    stored.acno = QStringLiteral("SUP1");
    stored.acname = QStringLiteral("LOCAL TRADERS");
    stored.pbillNo = QStringLiteral("REF-1");
    OrderLineEntry rice;
    rice.icode = QStringLiteral("RIC001");
    rice.qty = 2;
    rice.rate = 40;
    rice.mrp = 60;
    rice.srate = 60;
    rice.tax = QStringLiteral("GST5");
    ASSERT_TRUE(std::holds_alternative<AddedOrderLine>(
        AddOrderLine(gCompanyConn, stored, params, other, rice)));
    // The order is stored by the other workstation before the screen exists. The last argument is
    // false for an order saved for the first time and true below, where one already stored is
    // written again.
    ASSERT_TRUE(std::holds_alternative<SavedOrder>(
        SavePurchaseOrder(gCompanyConn, gMainConn, stored, params, other, gUserName, false)));
    // Plays a complete edit on the other workstation: read the stored order, take a working copy,
    // save it with new charges. It must run after open(), since the screen has to hold the older
    // state for its own save to be refused.
    const auto changeElsewhere = [&](double charges) {
        auto rec = ReadPurchaseOrder(gCompanyConn, QStringLiteral("P"), QStringLiteral("P00001"));
        ASSERT_TRUE(rec.has_value());
        rec->header.other = charges;
        // Marks the header as one of an order already stored, before its copy is opened and saved
        // over it.
        rec->header.saved = true;
        OpenOrderCopy(gCompanyConn, rec->header, other);
        ASSERT_TRUE(std::holds_alternative<SavedOrder>(SavePurchaseOrder(
            gCompanyConn, gMainConn, rec->header, params, other, gUserName, true)));
    };
    const QString changed = ChangedElsewhereText(guarded::purchaseOrder(), "P00001");

    frmPurchaseOrderEntry f;
    SHOW_OR_SKIP(f);
    const auto open = [&] {
        // Only the series and the number are filled in; the other parts of the request stay empty,
        // and the screen still loads the order.
        f.openDocument(DocumentRequest{QString(), QString(), QStringLiteral("P"),
                                       QStringLiteral("P00001"), QString()});
        ASSERT_EQ(f.cmdnew->text(), "&Save");
        ASSERT_EQ(f.LV1->topLevelItemCount(), 1);
    };
    open();
    changeElsewhere(7);
    // The screen's 3 differs from the other workstation's 7, so the stored values below show whose
    // change each order carries.
    fill(f.txtOther, QStringLiteral("3"));
    inst.prompts.answers = {Answer::No};
    into(f.cmdnew);
    enterOnButton();
    EXPECT_EQ(inst.prompts.asked, QStringList{changed});
    EXPECT_EQ(num("SELECT Other FROM PORD WHERE Billno = 'P00001'"), 7) << "nothing saved";
    // After No the screen still holds the line, now as P00002, and has not saved it: the caption
    // is still "&Save". The next press of the button stores it with its own charges of 3, while
    // P00001 keeps 7.
    EXPECT_EQ(f.txtSRNo->text(), "P00002");
    EXPECT_EQ(f.cmdnew->text(), "&Save");
    ASSERT_EQ(f.LV1->topLevelItemCount(), 1);
    into(f.cmdnew);
    enterOnButton();
    EXPECT_EQ(f.lastSavedOrderNo(), "P00002");
    EXPECT_EQ(num("SELECT Other FROM PORD WHERE Billno = 'P00002'"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RSld WHERE Billno = 'P00002' AND ComputerName IS NULL"),
              1);

    // A line added to the copy; the save refused: Yes shows the stored
    // order, its stamp with it.
    inst.prompts.asked.clear();
    open();
    // The stored order changes before the line is added. Adding writes just to this workstation's
    // copy and so asks nothing; the conflict comes up at the save.
    changeElsewhere(8);
    typeLine(f, QStringLiteral("SOAP01"), QStringLiteral("3"), QStringLiteral("30"),
             QStringLiteral("20"));
    EXPECT_EQ(inst.prompts.asked, QStringList());
    EXPECT_EQ(f.LV1->topLevelItemCount(), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RSld WHERE Billno = 'P00001' AND ComputerName IS NULL"),
              1)
        << "the stored order has not taken it";
    inst.prompts.answers = {Answer::Yes};
    f.cmdnew->click();
    EXPECT_EQ(inst.prompts.asked, QStringList{changed});
    // The stored order replaces the screen's copy: the charges are the other workstation's 8, and
    // of the two lines only the stored one is left.
    EXPECT_EQ(f.txtOther->text(), "8");
    EXPECT_EQ(f.LV1->topLevelItemCount(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RSld WHERE Billno = 'P00001' AND ComputerName IS NULL"),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch WHERE ICode = 'SOAP01'"), 0)
        << "the batch the dropped line made is gone with it";
    inst.prompts.asked.clear();
    // The screen now holds the stored order together with its current stamp, so the same button
    // saves without a question, and under the old number P00001.
    f.cmdnew->click();
    EXPECT_EQ(inst.prompts.asked, QStringList());
    EXPECT_EQ(f.lastSavedOrderNo(), "P00001");

    // Deleted elsewhere: told, and the screen is idle again.
    open();
    auto rec = ReadPurchaseOrder(gCompanyConn, QStringLiteral("P"), QStringLiteral("P00001"));
    rec->header.saved = true;
    // The other workstation also opens its copy first and then deletes. Holding Warnings means
    // that the delete went through.
    OpenOrderCopy(gCompanyConn, rec->header, other);
    ASSERT_TRUE(std::holds_alternative<Warnings>(
        DeletePurchaseOrder(gCompanyConn, gMainConn, rec->header, params, other, gUserName)));
    inst.prompts.told.clear();
    inst.prompts.answers = {Answer::Yes};
    // There is no stored order left to show, so the screen is emptied and its button becomes New
    // again. The order P00002 made earlier still exists, which is why the last count names P00001.
    f.cmdnew->click();
    EXPECT_EQ(inst.prompts.told,
              QStringList{DeletedElsewhereText(guarded::purchaseOrder(), "P00001")});
    EXPECT_EQ(f.cmdnew->text(), "&New");
    EXPECT_EQ(f.txtSRNo->text(), "");
    EXPECT_EQ(count("SELECT COUNT(*) FROM PORD WHERE Billno = 'P00001'"), 0);
}

// A saved order opened for change and its lines changed by keys (one taken
// back with a new quantity, one removed, one of a new batch added, another
// typed but not added): Refresh, Escape, Exit and the window's close, each
// answered Yes, leave the order, its lines, batches and items exactly as
// stored. Opened and left without a change, nothing is asked but the
// Escape's own cancel question, and nothing is left behind.
TEST_F(OrderForm, ChangesLeftUnsavedLeaveTheStoredOrderAsStored) {
    // Items as the item master makes them: no stock is 0, not empty.
    exec("UPDATE Product SET CurQty = 0 WHERE CurQty IS NULL");
    {
        // The inner block destroys the first screen before the tables are read, so the snapshot
        // holds just the saved order and nothing the screen might still keep.
        frmPurchaseOrderEntry f;
        SHOW_OR_SKIP(f);
        startOrder(f, QStringLiteral("LOCAL TRADERS"), QStringLiteral("REF-1"));
        typeLine(f, QStringLiteral("RIC001"), QStringLiteral("2"), QStringLiteral("60"),
                 QStringLiteral("40"));
        typeLine(f, QStringLiteral("SOAP01"), QStringLiteral("3"), QStringLiteral("30"),
                 QStringLiteral("20"));
        altKey(&f, Qt::Key_S);
        ASSERT_EQ(f.lastSavedOrderNo(), "P00001");
    }
    const QStringList tables{"PORD", "RSld", "Batch", "Product", "DOCSTAMP", "DRAFTBATCH"};
    // The text each later state must match exactly. It is one string with a row on each line, so a
    // failing comparison can show which row differs. DOCSTAMP and DRAFTBATCH are included, so a
    // stamp or draft record left behind fails the test too.
    const std::string stored = TableRows(gCompanyConn, tables).join('\n').toStdString();
    // One way of leaving the screen, with what is expected of it.
    struct Way {
        const char* name;
        std::function<void(frmPurchaseOrderEntry&)> leave;
        // The questions expected when nothing was changed. With changes, all the ways ask the
        // discard question instead, Escape included.
        QStringList unchangedAsks;
        // False where the screen stays open and idle; the test must then close it itself.
        bool closes;
    };
    const Way ways[] = {
        {"Refresh",
         [](frmPurchaseOrderEntry& f) { into(f.cmdRefresh), enterOnButton(); },
         {},
         false},
        {"Escape",
         [](frmPurchaseOrderEntry& f) {
             into(f.aVdate);
             press(Qt::Key_Escape);
         },
         {"Cancel operation?"},
         false},
        {"Exit", [](frmPurchaseOrderEntry& f) { into(f.cmdLogOff), enterOnButton(); }, {}, true},
        {"the window's close", [](frmPurchaseOrderEntry& f) { f.close(); }, {}, true},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        // Each pass relies on the one before having restored the stored state, since the order is
        // saved just once, ahead of the loops. The four ways with and without changes make eight
        // passes.
        for (const bool change : {false, true}) {
            SCOPED_TRACE(change ? "changed" : "unchanged");
            auto* f = new frmPurchaseOrderEntry;
            // Set here so that closing deletes the screen in all the passes, which the check of
            // alive needs. That is also why the form is made with new.
            f->setAttribute(Qt::WA_DeleteOnClose);
            QPointer<frmPurchaseOrderEntry> alive(f);
            SHOW_OR_SKIP(*f);
            // Putting a stored number into the number box loads that order for change.
            fill(f->txtSRNo, QStringLiteral("P00001"));
            ASSERT_EQ(f->cmdnew->text(), "&Save");
            ASSERT_EQ(f->LV1->topLevelItemCount(), 2);
            if (change) {
                // The rice line (listed second) back with a new quantity.
                into(f->LV1);
                f->LV1->setCurrentItem(f->LV1->topLevelItem(1));
                press(Qt::Key_Return);
                ASSERT_EQ(f->txtICode->text(), "RIC001");
                typeLine(*f, QStringLiteral("RIC001"), QStringLiteral("7"), QStringLiteral("60"),
                         QStringLiteral("40"));
                // The soap line removed.
                into(f->LV1);
                // The rewritten rice line keeps its place, so the soap is still the first item of
                // the list.
                f->LV1->setCurrentItem(f->LV1->topLevelItem(0));
                inst.prompts.answers = {Answer::Yes};
                press(Qt::Key_Delete);
                // A line of a batch not made yet.
                typeLine(*f, QStringLiteral("OIL001"), QStringLiteral("5"), QStringLiteral("130"),
                         QStringLiteral("90"));
                // Two lines again: the rice and the new oil, the soap being gone from the copy.
                ASSERT_EQ(f->LV1->topLevelItemCount(), 2);
                // The batch of the new line is in Batch at once, before any save. Leaving without
                // saving must therefore take it out again, which the snapshot comparison checks.
                ASSERT_EQ(count("SELECT COUNT(*) FROM Batch WHERE ICode = 'OIL001'"), 1);
                EXPECT_EQ(count("SELECT COUNT(*) FROM RSld WHERE Billno = 'P00001' AND "
                                "ComputerName IS NULL"),
                          2)
                    << "the stored order keeps its lines";
                // One more typed, not added.
                into(f->txtICode);
                enter(QStringLiteral("SOAP01"));
                // No Enter follows, so the item is only in the boxes and has not reached RSld.
                type(QStringLiteral("4"));
            }
            // The delete question asked above must not be counted with those of leaving.
            inst.prompts.asked.clear();
            inst.prompts.answers = {Answer::Yes};
            w.leave(*f);
            EXPECT_EQ(inst.prompts.asked,
                      change ? QStringList{kDiscardDraftQuestion} : w.unchangedAsks);
            // Compared once while the screen may still be open and again after it is deleted, so
            // the destructor is held to the same rule as the way of leaving.
            EXPECT_EQ(TableRows(gCompanyConn, tables).join('\n').toStdString(), stored);
            if (!w.closes) {
                EXPECT_TRUE(f->txtSRNo->text().isEmpty());
                EXPECT_EQ(f->LV1->topLevelItemCount(), 0);
                f->close();
            }
            // Delivers the deletion that the close has posted. No event loop runs in the test, so
            // the screen could otherwise still exist at the next check.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_FALSE(alive);
            EXPECT_EQ(TableRows(gCompanyConn, tables).join('\n').toStdString(), stored);
        }
    }
}

// A delete refused because another workstation changed the order since it
// was opened is only told: the stored order is shown, nothing is asked and
// no line is kept as a new order.
TEST_F(OrderForm, ARefusedDeleteIsToldAndShowsTheStoredOrder) {
    {
        // Stores the order to be deleted, in a screen of its own that is gone before the second
        // one opens it.
        frmPurchaseOrderEntry f;
        SHOW_OR_SKIP(f);
        startOrder(f, QStringLiteral("LOCAL TRADERS"), QStringLiteral("REF-1"));
        typeLine(f, QStringLiteral("RIC001"), QStringLiteral("2"), QStringLiteral("60"),
                 QStringLiteral("40"));
        altKey(&f, Qt::Key_S);
    }
    frmPurchaseOrderEntry f;
    SHOW_OR_SKIP(f);
    // The order is loaded before the other workstation saves it, so the screen holds an outdated
    // state when its delete is pressed.
    fill(f.txtSRNo, QStringLiteral("P00001"));
    ASSERT_TRUE(f.cmdDelete->isEnabled());
    // Another workstation saves it with other charges meanwhile.
    auto rec = ReadPurchaseOrder(gCompanyConn, QStringLiteral("P"), QStringLiteral("P00001"));
    ASSERT_TRUE(rec.has_value());
    rec->header.saved = true;
    rec->header.other = 9;
    OpenOrderCopy(gCompanyConn, rec->header, QStringLiteral("TILL-9"));
    ASSERT_TRUE(std::holds_alternative<SavedOrder>(SavePurchaseOrder(
        gCompanyConn, gMainConn, rec->header, params, QStringLiteral("TILL-9"), gUserName, true)));
    const QStringList tables{"PORD", "RSld", "Batch", "DOCSTAMP"};
    // Taken after the other workstation's save, as the state that the refused delete starts from.
    const QStringList before = TableRows(gCompanyConn, tables);
    inst.prompts.asked.clear();
    inst.prompts.told.clear();
    // One Yes for the confirmation. The refusal itself is a message, so the list of questions must
    // hold just that one entry.
    inst.prompts.answers = {Answer::Yes};
    into(f.cmdDelete);
    enterOnButton();
    EXPECT_EQ(inst.prompts.asked, QStringList{"Are you sure to delete    \nThis Entry  P00001"});
    EXPECT_EQ(inst.prompts.told,
              QStringList{DeleteRefusedText(guarded::purchaseOrder(), "P00001")});
    EXPECT_EQ(count("SELECT COUNT(*) FROM PORD"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RSld WHERE ComputerName IS NULL"), 1);
    EXPECT_EQ(f.txtSRNo->text(), "P00001");
    EXPECT_EQ(f.txtOther->text(), "9") << "the stored order shown";
    // Shown afresh, its delete now goes through.
    inst.prompts.answers = {Answer::Yes};
    into(f.cmdDelete);
    enterOnButton();
    EXPECT_EQ(count("SELECT COUNT(*) FROM PORD"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RSld"), 0);
    // Confirms that TableRows does see the deletion, as the counterpart of the counts above it.
    EXPECT_NE(TableRows(gCompanyConn, tables), before);
}

// Works on lines from the list with Enter and Delete. The list shows the newest line first, so
// after rice and soap the soap is item 0 and the rice item 1.
TEST_F(OrderForm, ALineIsChangedAndRemovedFromTheListByKeys) {
    frmPurchaseOrderEntry f;
    SHOW_OR_SKIP(f);
    startOrder(f, QStringLiteral("LOCAL TRADERS"), QStringLiteral("REF-4"));
    typeLine(f, QStringLiteral("RIC001"), QStringLiteral("2"), QStringLiteral("60"),
             QStringLiteral("40"));
    typeLine(f, QStringLiteral("SOAP01"), QStringLiteral("3"), QStringLiteral("30"),
             QStringLiteral("20"));
    // Enter on the rice line takes it back; a new quantity rewrites line 1.
    into(f.LV1);
    f.LV1->setCurrentItem(f.LV1->topLevelItem(1));
    press(Qt::Key_Return);
    EXPECT_EQ(focusName(), "txtBarcode");
    EXPECT_EQ(f.txtICode->text(), "RIC001");
    typeLine(f, QStringLiteral("RIC001"), QStringLiteral("7"), QStringLiteral("60"),
             QStringLiteral("40"));
    // The line taken back is rewritten and not added: there are still two rows, and number 1 is
    // still the rice. The total goes from 2 + 3 = 5 to 7 + 3 = 10.
    EXPECT_EQ(count("SELECT COUNT(*) FROM RSld"), 2);
    EXPECT_DOUBLE_EQ(num("SELECT Qnty FROM RSld WHERE SrNo = '1'"), 7);
    EXPECT_EQ(NullText(value("SELECT ICode FROM RSld WHERE SrNo = '1'")), "RIC001");
    EXPECT_EQ(f.txtTQty->text(), "Total Qty: 10");

    // Delete on the soap line, No then Yes.
    into(f.LV1);
    f.LV1->setCurrentItem(f.LV1->topLevelItem(0));
    inst.prompts.answers = {Answer::No};
    press(Qt::Key_Delete);
    EXPECT_EQ(inst.prompts.asked.last(), "Are you sure to delete this entry ?");
    EXPECT_EQ(count("SELECT COUNT(*) FROM RSld"), 2);
    inst.prompts.answers = {Answer::Yes};
    press(Qt::Key_Delete);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RSld"), 1);
    EXPECT_EQ(f.LV1->topLevelItemCount(), 1);
    // With the soap's 3 gone from 10, the rice's 7 remain.
    EXPECT_EQ(f.txtTQty->text(), "Total Qty: 7");
    f.cmdRefresh_Click();
}

// Goes through the messages of Add and Save and checks after each what was written. They do not
// all stop the work: a rate of 0 is just told, the MRP question leaves the choice to the user, and
// an empty reference or an unknown supplier stops the save.
TEST_F(OrderForm, AddAndSaveRefusalsAndTheMrpQuestion) {
    frmPurchaseOrderEntry f;
    SHOW_OR_SKIP(f);
    startOrder(f, QStringLiteral("LOCAL TRADERS"), QStringLiteral("REF-5"));
    // Rate 0 is told and the line is still written.
    typeLine(f, QStringLiteral("RIC001"), QStringLiteral("1"), QStringLiteral("60"),
             QStringLiteral("0"));
    EXPECT_TRUE(inst.prompts.told.contains(QStringLiteral("Invalid Rate !!")));
    EXPECT_DOUBLE_EQ(num("SELECT Total FROM RSld WHERE ICode = 'RIC001'"), 0);
    // A batch of the number the scheme builds, at another MRP: the question
    // comes first, and No writes nothing.
    params.BARGEN = QStringLiteral("ICODE+MRP+SSIZE+COLOUR+STYLE");
    SaveParameters(gMainConn, gInstDir, params);
    // The form is already open, so it must read the changed batch number scheme again.
    f.LoadOrderSettings();
    // There is no WHERE because the first line has made the only batch. Its number becomes the one
    // the scheme builds for the next line, RIC001 + 60 + NILL + NILL, while its MRP is 55; that
    // mismatch brings the question.
    exec("UPDATE Batch SET Bhno = 'RIC00160NILLNILL', MRP = 55");
    inst.prompts.answers = {Answer::No};
    typeLine(f, QStringLiteral("RIC001"), QStringLiteral("2"), QStringLiteral("60"),
             QStringLiteral("40"));
    ASSERT_TRUE(inst.prompts.asked.last().startsWith(
        QStringLiteral("Do you want to Change Mrp !!     \rOld MRP : 55\rNew MRP : 60")));
    // After No the typed details stay in their boxes, so the Yes case below just presses Add again
    // instead of typing the line anew.
    EXPECT_EQ(focusName(), "txtBatchStyle");
    EXPECT_EQ(count("SELECT COUNT(*) FROM RSld"), 1);
    // Yes writes the line and the batch takes the new MRP.
    inst.prompts.answers = {Answer::Yes};
    into(f.cmdAdd);
    enterOnButton();
    EXPECT_EQ(count("SELECT COUNT(*) FROM RSld"), 2);
    EXPECT_DOUBLE_EQ(num("SELECT MRP FROM Batch WHERE Bhno = 'RIC00160NILLNILL'"), 60);

    // Save with an empty reference: told, nothing written, nothing to print.
    fill(f.txtBillno, QString());
    altKey(&f, Qt::Key_P);
    // Alt+P saves before it prints. The save is refused for the empty reference, and as no order
    // has been saved in this screen the print then adds its own message, which is why that one
    // comes last.
    EXPECT_TRUE(inst.prompts.told.contains(QStringLiteral("Invalid refno !!")));
    EXPECT_EQ(inst.prompts.told.last(), "Invalid Bill No !!");
    EXPECT_EQ(count("SELECT COUNT(*) FROM PORD"), 0);
    // An unknown supplier code.
    fill(f.txtBillno, QStringLiteral("REF-5"));
    fill(f.txtAcNo, QStringLiteral("NOBODY"));
    altKey(&f, Qt::Key_S);
    // The supplier code is checked at the save, and the focus is sent to the box that has to be
    // corrected.
    EXPECT_EQ(inst.prompts.told.last(), "Invalid Party Head !!");
    EXPECT_EQ(focusName(), "txtAcNo");
    EXPECT_EQ(count("SELECT COUNT(*) FROM PORD"), 0);
    f.cmdRefresh_Click();
}

// Types figures outside the allowed range and checks three things: the message, the focus on the
// box at fault, and that the tables stay as they were. One proper line is entered first, so the
// order could be saved but for the figure under test.
TEST_F(OrderForm, FiguresNoShopMeansAreRefusedAtTheirBoxByKeysAndWriteNothing) {
    frmPurchaseOrderEntry f;
    SHOW_OR_SKIP(f);
    startOrder(f, QStringLiteral("LOCAL TRADERS"), QStringLiteral("REF-5"));
    typeLine(f, QStringLiteral("RIC001"), QStringLiteral("2"), QStringLiteral("60"),
             QStringLiteral("40"));
    const QStringList tables{"RSld", "Batch", "PORD"};
    const QStringList before = TableRows(gCompanyConn, tables);
    // A box by its object name, the text typed into it and the message expected.
    struct Case {
        const char *box, *typed, *told;
    };
    for (const Case& c :
         {Case{"txtDisc", "150", "Disc % must be from 0 to 100 % !!"},
          Case{"txtQty", "10000000000", "Qty is too large (above 1,00,00,00,000) !!"},
          Case{"txtLotDisc", "500", "Disc Rs cannot be more than the amount (80.00) !!"}}) {
        // Acceptable values for the soap line by box name; the case then replaces one of them. For
        // the last case the line is worth 4 × 20 = 80.00, so a discount of 500 is more than the
        // amount. The quantity case is ten times the limit.
        QHash<QString, QString> typed{{"txtQty", "4"},
                                      {"txtMRP", "30"},
                                      {"txtRate", "20"},
                                      {"txtDisc", "0"},
                                      {"txtLotDisc", "0"}};
        typed[QLatin1String(c.box)] = QLatin1String(c.typed);
        into(f.txtICode);
        enter(QStringLiteral("SOAP01"));
        // Types by the name of the focused box, and for a box not in the table value gives an
        // empty string, so it is just passed. The bound of 20 ends the loop if the focus stays in
        // one place.
        for (int i = 0; i < 20 && focusName() != "cmdAdd"; ++i) enter(typed.value(focusName()));
        ASSERT_EQ(focusName(), "cmdAdd");
        enterOnButton();
        EXPECT_EQ(inst.prompts.told.last(), c.told) << c.box;
        EXPECT_EQ(focusName(), c.box);
    }
    // The order's discount is told as its box is left, and again at Save.
    into(f.txtDiscRate);
    enter(QStringLiteral("150"));
    EXPECT_EQ(inst.prompts.told.last(), "Disc @ must be from 0 to 100 % !!");
    EXPECT_EQ(focusName(), "txtDiscRate");
    altKey(&f, Qt::Key_S);
    EXPECT_EQ(inst.prompts.told.last(), "Disc @ must be from 0 to 100 % !!");
    EXPECT_EQ(focusName(), "txtDiscRate");
    // Covers the three refused lines and the refused save together: no line, batch or order was
    // written.
    EXPECT_EQ(TableRows(gCompanyConn, tables), before);
    // The focus is still in the discount box, so the correction goes straight into it and the same
    // order can then be saved.
    enter(QStringLiteral("5"));
    altKey(&f, Qt::Key_S);
    EXPECT_DOUBLE_EQ(num("SELECT DiscRate FROM PORD"), 5);
}

// Alt+P saves what is held and copies the order saved last to the LOCALSALE and LOCALSLD tables of
// gTempConn. The format setting then decides whether a preview opens.
TEST_F(OrderForm, PrintStagesTheOrderSavedLastAndShowsItsTemplate) {
    frmPurchaseOrderEntry f;
    SHOW_OR_SKIP(f);
    // Nothing saved yet: a new order starts and there is nothing to print.
    altKey(&f, Qt::Key_P);
    EXPECT_EQ(inst.prompts.told.last(), "Invalid Bill No !!");
    EXPECT_EQ(f.cmdnew->text(), "&Save");
    EXPECT_EQ(f.txtSRNo->text(), "P00001");
    f.cmdRefresh_Click();

    startOrder(f, QStringLiteral("LOCAL TRADERS"), QStringLiteral("REF-6"));
    typeLine(f, QStringLiteral("RIC001"), QStringLiteral("2"), QStringLiteral("60"),
             QStringLiteral("40"));
    typeLine(f, QStringLiteral("SOAP01"), QStringLiteral("1"), QStringLiteral("30"),
             QStringLiteral("20"));
    // The print call hands back no window, so the preview is looked for among the application's
    // top-level widgets. The result is null when none is visible, which is what the last format
    // expects.
    auto previewShown = [] {
        QPrintPreviewDialog* shown = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QPrintPreviewDialog*>(w); d && d->isVisible()) shown = d;
        return shown;
    };
    // "PFormat1": saved, staged and shown in the order's template.
    altKey(&f, Qt::Key_P);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PORD WHERE Billno = 'P00001'"), 1);
    EXPECT_EQ(gTempConn.scalar(QStringLiteral("SELECT COUNT(*) FROM LOCALSALE")).toInt(), 1);
    EXPECT_EQ(gTempConn.scalar(QStringLiteral("SELECT COUNT(*) FROM LOCALSLD")).toInt(), 3);
    QPrintPreviewDialog* shown = previewShown();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->windowTitle(), "Purchase Order");
    // The preview must be gone before the next print, or previewShown could find the old one and
    // pass without a new window.
    delete shown;
    ASSERT_TRUE(form_keys::show(f));  // the screen active again, as after closing the preview
    f.cmdRefresh_Click();

    // "RPTFormat": the order's template in a preview window.
    setting("PurBillFormat", "RPTFormat");
    // The screen f is open and must read the new format itself; g further down is built after its
    // setting is written and needs no such call.
    f.LoadOrderSettings();
    // Removes the header staged by the print before, so that the count of 1 proves a new staging.
    gTempConn.exec(QStringLiteral("DELETE FROM LOCALSALE"));
    // No order has been typed since the refresh, so the one printed is the last saved, P00001.
    altKey(&f, Qt::Key_P);
    EXPECT_EQ(gTempConn.scalar(QStringLiteral("SELECT COUNT(*) FROM LOCALSALE")).toInt(), 1);
    shown = previewShown();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->windowTitle(), "Purchase Order");
    delete shown;
    f.cmdRefresh_Click();

    // Another format: saved and staged, nothing shown, and said where the
    // format is chosen.
    setting("PurBillFormat", "PFormat2");
    frmPurchaseOrderEntry g;
    SHOW_OR_SKIP(g);
    startOrder(g, QStringLiteral("LOCAL TRADERS"), QStringLiteral("REF-7"));
    typeLine(g, QStringLiteral("RIC001"), QStringLiteral("1"), QStringLiteral("60"),
             QStringLiteral("40"));
    gTempConn.exec(QStringLiteral("DELETE FROM LOCALSALE"));
    altKey(&g, Qt::Key_P);
    // The order is stored and staged as with the other formats; only the window is left out, with
    // a message instead.
    EXPECT_EQ(count("SELECT COUNT(*) FROM PORD"), 2);
    EXPECT_EQ(gTempConn.scalar(QStringLiteral("SELECT COUNT(*) FROM LOCALSALE")).toInt(), 1);
    EXPECT_EQ(inst.prompts.told.last(), NoPrintLayoutText("PFormat2", "Purchase Format"));
    EXPECT_FALSE(previewShown());
}

// Two lookups that fill boxes: a batch found by its barcode or picked from the item's list, and
// the amount still open on a supplier's return.
TEST_F(OrderForm, AScannedBatchAndADebitNoteFillTheirBoxes) {
    exec(
        "INSERT INTO Batch (ICode, IName, Bhno, MRP, SRate, PRate, NRate, SSize, Colour, LotNo, "
        "Style, Fit, Company, CurQty) VALUES ('SOAP01', 'SOAP', 'S-1', 35, 32, 21, 24, 'L', "
        "'BLUE', '90000077', 'ST', 'SLIM', 'LUX', 5)");
    exec(
        "INSERT INTO Purr (SR, Billno, Acno, Bamt, Pamt_type) VALUES ('U', 'R00003', 'SUP1', "
        "1180, 'Credit'), ('U', 'R00004', 'SUP1', 500, 'Cash')");
    // An earlier order that has already used 180 of return R00003, so that less than its full 1180
    // is left for the new one.
    exec("INSERT INTO PORD (Sr, Billno, DRCRNO, DRCR) VALUES ('Q', 'Q00001', 'R00003', 180)");
    frmPurchaseOrderEntry f;
    SHOW_OR_SKIP(f);
    startOrder(f, QStringLiteral("LOCAL TRADERS"), QStringLiteral("REF-8"));
    // The batch's own barcode brings the batch.
    enter(QStringLiteral("90000077"));
    // The scan skips the item code and goes on to the quantity, because the batch already settles
    // the item and its details.
    EXPECT_EQ(focusName(), "txtQty");
    EXPECT_EQ(f.txtICode->text(), "SOAP01");
    EXPECT_EQ(f.txtBHNo->text(), "S-1");
    EXPECT_EQ(f.txtMRP->text(), "35");
    // This box takes the batch's PRate of 21, not its SRate of 32; the rate picked from the list
    // below is the same 21.
    EXPECT_EQ(f.txtSRate->text(), "21");
    EXPECT_EQ(f.txtColour->text(), "BLUE");
    EXPECT_EQ(f.txtTax->currentText(), "GST18");
    EXPECT_EQ(f.txtBrand->currentText(), "LUX");
    // The item's batches in stock, picked from the list.
    f.Frame5->show();
    QTest::mouseClick(f.Label25, Qt::LeftButton);
    ASSERT_TRUE(f.LVBatch->isVisible());
    // One batch of the item has stock, the one inserted above with CurQty 5.
    ASSERT_EQ(f.LVBatch->topLevelItemCount(), 1);
    press(Qt::Key_Return);
    EXPECT_FALSE(f.LVBatch->isVisible());
    EXPECT_EQ(f.txtRate->text(), "21.00");
    EXPECT_EQ(focusName(), "txtBatchStyle");

    // A credit return of the supplier, less what orders took of it.
    fill(f.txtDRcrNoteNo, QStringLiteral("R00003"));
    // The note is looked up when its box is left, so Tab is needed after the number is put in.
    press(Qt::Key_Tab);
    // 1180 of the return less the 180 taken by order Q00001 leaves 1000. The order has no lines
    // yet, so its amount is 0 - 1000 = -1000.
    EXPECT_EQ(f.txtDRCr->text(), "1000");
    EXPECT_EQ(f.txtBamt->text(), "-1000");
    // A cash return empties the amount.
    fill(f.txtDRcrNoteNo, QStringLiteral("R00004"));
    press(Qt::Key_Tab);
    // Only a credit return can be set against an order. For a cash one the amount is emptied and
    // the total goes back to 0.
    EXPECT_TRUE(f.txtDRCr->text().isEmpty());
    EXPECT_EQ(f.txtBamt->text(), "0");
    f.cmdRefresh_Click();
}

// With AllowModify at "1" a saved order can be opened and looked at but not changed. Saving,
// removing a line and deleting are tried in turn; each is told kSavedOrderLocked and leaves the
// database as it was.
TEST_F(OrderForm, AllowModifyKeepsASavedOrderAsSaved) {
    OrderHeader h;
    h.billNo = QStringLiteral("P00001");
    h.vdate = QDate(2026, 4, 5);
    h.acno = QStringLiteral("SUP1");
    h.acname = QStringLiteral("LOCAL TRADERS");
    h.pbillNo = QStringLiteral("REF-7");
    h.pdate = QDate(2026, 4, 5);
    OrderLineEntry e;
    e.icode = QStringLiteral("RIC001");
    e.qty = 2;
    e.rate = 40;
    e.mrp = 60;
    e.tax = QStringLiteral("GST5");
    ASSERT_TRUE(
        std::holds_alternative<AddedOrderLine>(AddOrderLine(gCompanyConn, h, params, me, e)));
    ASSERT_TRUE(std::holds_alternative<SavedOrder>(
        SavePurchaseOrder(gCompanyConn, gMainConn, h, params, me, gUserName, false)));
    // Set after the order is stored and before the form is built, so that the form reads it at its
    // start.
    setting("AllowModify", "1");
    frmPurchaseOrderEntry f;
    SHOW_OR_SKIP(f);
    EXPECT_FALSE(f.cmdEdit->isEnabled());
    EXPECT_FALSE(f.cmdDelete->isEnabled());
    // Typed into the number box, the saved order loads.
    fill(f.txtSRNo, QStringLiteral("P00001"));
    EXPECT_EQ(f.txtBillno->text(), "REF-7");
    EXPECT_EQ(f.cmdnew->text(), "&Save");
    fill(f.txtBillno, QStringLiteral("CHANGED"));
    altKey(&f, Qt::Key_S);
    EXPECT_EQ(inst.prompts.told.last(), kSavedOrderLocked);
    EXPECT_EQ(NullText(value("SELECT PBillNo FROM PORD")), "REF-7");
    into(f.LV1);
    inst.prompts.answers = {Answer::Yes};
    press(Qt::Key_Delete);
    EXPECT_EQ(inst.prompts.told.last(), kSavedOrderLocked);
    // Both rows are still there: the stored line and this workstation's copy of it. The refused
    // Delete key took away neither.
    EXPECT_EQ(count("SELECT COUNT(*) FROM RSld WHERE ComputerName IS NULL"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RSld WHERE WorkCopy = 1"), 1);
    inst.prompts.answers = {Answer::Yes};
    // The handler is called directly, so the lock is tested in the handler itself and not through
    // the state of the button. The confirmation comes first and the refusal after the Yes.
    f.cmdDelete_Click();
    EXPECT_EQ(inst.prompts.asked.last(), "Are you sure to delete    \nThis Entry  P00001");
    EXPECT_EQ(inst.prompts.told.last(), kSavedOrderLocked);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PORD"), 1);
    // "&Check Order Level" opens the reorder list through the form manager.
    f.cmdCheckOrderLevel_Click();
    EXPECT_TRUE(FormManager::instance().isOpen(QStringLiteral("frmPurchaseOrder")));
    FormManager::instance().close(QStringLiteral("frmPurchaseOrder"));
    f.cmdRefresh_Click();
}

// --- Several sizes at once ---------------------------------------------------------

struct OrderSizesForm : OrderForm {
    // Adds to the order fixture a batch number scheme that includes size, colour and style, so
    // that each size of one item gets a batch of its own, and an item and sizes for the grid.
    void SetUp() override {
        OrderForm::SetUp();
        params.BARGEN = QStringLiteral("ICODE+MRP+SSIZE+COLOUR+STYLE");
        SaveParameters(gMainConn, gInstDir, params);
        exec(
            "INSERT INTO Product (ICode, IName, PTax, SRate, MRP, Prate, Lotno, Company) VALUES "
            "('ABC001', 'SHIRT', 'GST5', 450, 500, 100, '', 'ACME')");
        // The sizes are inserted out of order and under two different CCode values. The tests
        // expect the grid to have all three rows by SRNO, S, M, L, so M belongs in it although its
        // CCode is JEANS.
        exec(
            "INSERT INTO SSize (SRNO, SSize, CCode) VALUES (3, 'L', 'SHIRT'), (1, 'S', 'SHIRT'), "
            "(2, 'M', 'JEANS')");
    }
    // A table cell that was never filled has no item and gives a null pointer; it reads as empty
    // text here, the same as a cell holding nothing.
    static QString cell(const SizeGridPanel* g, int row, int column) {
        const QTableWidgetItem* i = g->MSGrid->item(row, column);
        return i ? i->text() : QString();
    }
    // From the grid's editor: the cell's text replaced, Enter.
    static void cellText(const QString& text) {
        // Unlike enter, this can leave a cell empty: the old text is deleted before anything is
        // typed.
        press(Qt::Key_A, Qt::ControlModifier);
        press(Qt::Key_Delete);
        if (!text.isEmpty()) type(text);
        press(Qt::Key_Return);
    }
    // "Set Multiple Size" ticked, the item and the line quantity typed, the
    // panel's common boxes filled down to the grid's first quantity.
    static void openSizes(frmPurchaseOrderEntry& f, const QString& lineQty, const QString& mrp) {
        into(f.Check1);
        press(Qt::Key_Space);
        ASSERT_TRUE(f.Check1->isChecked());
        // Ticking the sizes disables the single batch panel, and Enter in the quantity then opens
        // the size panel in its place.
        EXPECT_FALSE(f.Frame5->isEnabled());
        into(f.txtICode);
        enter(QStringLiteral("ABC001"));
        ASSERT_EQ(focusName(), "txtQty");
        enter(lineQty);
        ASSERT_TRUE(f.Frame7->isVisible());
        EXPECT_FALSE(f.Frame5->isVisible());
        ASSERT_EQ(focusName(), "txttempbhno");
        // This text is stored as the style of the lines, whatever the box is called: it ends up in
        // the Style column and at the end of the batch number.
        enter(QStringLiteral("X1"));
        enter(QStringLiteral("RED"));
        ASSERT_EQ(focusName(), "txttempqty");
        // The quantity per size, which goes into each of the three rows, while lineQty is the
        // total the rows have to match.
        enter(QStringLiteral("2"));
        enter(mrp);
        ASSERT_EQ(focusName(), "txttempPrate");
        EXPECT_EQ(f.Frame7->txttempPrate->text(), "100") << "the line's rate";
        enter();
        enter(QStringLiteral("450"));
        for (int i = 0; i < 4; ++i) enter();  // mfg, exp, brand, fit
        ASSERT_EQ(focusName(), "txtDisc1");
        enter();
        ASSERT_EQ(focus(), f.Frame7->MSGrid);
    }
};

// Takes one size set through two mismatches to a successful write. The grid's columns used here
// are 1 for the size, 2 for the quantity and 6 for the amount.
TEST_F(OrderSizesForm, ASizeSetTypedByKeysBecomesOrderLines) {
    frmPurchaseOrderEntry f;
    SHOW_OR_SKIP(f);
    startOrder(f, QStringLiteral("LOCAL TRADERS"), QStringLiteral("REF-9"));
    openSizes(f, QStringLiteral("6"), QStringLiteral("500"));
    SizeGridPanel* g = f.Frame7;
    ASSERT_EQ(g->MSGrid->rowCount(), 3);
    EXPECT_EQ(cell(g, 0, 1), "S");
    EXPECT_EQ(cell(g, 2, 1), "L");
    EXPECT_EQ(g->txtTempBrand->text(), "ACME");
    for (int r = 0; r < 3; ++r) EXPECT_EQ(cell(g, r, 2), "2");
    // The totals wait for a confirmed cell: 6 against nothing.
    into(g->Command1);
    // The rows show 2 each, which would make the 6 of the line, but the total is built from
    // confirmed cells and none has been confirmed.
    enterOnButton();
    EXPECT_EQ(inst.prompts.told.last(), "Qty Not Match !!");
    EXPECT_EQ(count("SELECT COUNT(*) FROM RSld"), 0);

    // S 2, M 0, L emptied, along the rows.
    into(g->MSGrid);
    // Enter on a cell opens the editor Text1 over it. From there Enter confirms a cell and goes on
    // to the next one along the row, and after the sale rate to the following row.
    g->MSGrid->setCurrentCell(0, 2);
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), g->Text1);
    for (int i = 0; i < 4; ++i) press(Qt::Key_Return);  // S: Qty .. Sale Rate
    ASSERT_EQ(g->MSGrid->currentRow(), 1);
    cellText(QStringLiteral("0"));
    for (int i = 0; i < 3; ++i) press(Qt::Key_Return);
    ASSERT_EQ(g->MSGrid->currentRow(), 2);
    cellText(QString());
    press(Qt::Key_Escape);
    ASSERT_EQ(focus(), g->MSGrid);
    // S counts 2, M was made 0 and L emptied, so the total is 2, the amount 2 × 100 = 200 and the
    // average rate 200 / 2 = 100.00.
    EXPECT_EQ(g->txtTotalQty->text(), "2");
    EXPECT_EQ(g->txttotalAmount->text(), "200");
    EXPECT_EQ(g->txtAvgRate->text(), "100.00");
    EXPECT_EQ((QStringList{cell(g, 0, 6), cell(g, 1, 6), cell(g, 2, 6)}),
              (QStringList{"200", "0", "0"}));
    // Still 6 on the line.
    into(g->Command1);
    enterOnButton();
    EXPECT_EQ(inst.prompts.told.last(), "Qty Not Match !!");
    EXPECT_EQ(count("SELECT COUNT(*) FROM RSld"), 0);

    // The line's quantity made 2: S is written, M refused after the action,
    // L left out.
    into(f.txtQty);
    enter(QStringLiteral("2"));
    ASSERT_EQ(focusName(), "txttempbhno");
    EXPECT_EQ(cell(g, 1, 2), "0") << "opening again keeps the grid";
    inst.prompts.told.clear();
    into(g->Command1);
    enterOnButton();
    // One message only: M with its 0 is told, while L with its empty quantity is passed over
    // silently. The refusal of M does not undo the line already written for S.
    EXPECT_EQ(inst.prompts.told, QStringList{QStringLiteral("Invalid Qty !!")});
    const QList<QVariantList> rows = gCompanyConn.rows(QStringLiteral(
        "SELECT ICode, Qnty, SSize, Colour, Bhno, MRP, Rate, Style, Billno, SR FROM RSld"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(NullText(rows[0][0]), "ABC001");
    EXPECT_DOUBLE_EQ(NullVal(rows[0][1]), 2);
    EXPECT_EQ(NullText(rows[0][2]), "S");
    EXPECT_EQ(NullText(rows[0][3]), "RED");
    // Built by the scheme without separators: ABC001 + 500 + S + RED + X1.
    EXPECT_EQ(NullText(rows[0][4]), "ABC001500SREDX1");
    EXPECT_DOUBLE_EQ(NullVal(rows[0][5]), 500);
    EXPECT_DOUBLE_EQ(NullVal(rows[0][6]), 100);
    EXPECT_EQ(NullText(rows[0][7]), "X1");
    EXPECT_EQ(NullText(rows[0][8]), "P00001");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch WHERE ICode = 'ABC001' AND Bhno = "
                    "'ABC001500SREDX1' AND SSize = 'S' AND Colour = 'RED' AND MRP = 500"),
              1);
    // Neither M nor L may leave a batch behind, so the item has just the one made for S.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch WHERE ICode = 'ABC001'"), 1);
    // The panel is done: boxes emptied, grid rebuilt, the line listed.
    EXPECT_FALSE(g->isVisible());
    EXPECT_EQ(focusName(), "txtIName");
    EXPECT_TRUE(f.txtICode->text().isEmpty());
    EXPECT_TRUE(f.txtIName->text().isEmpty());
    // The grid is new and its quantities are empty, whereas the common boxes keep their text for
    // the next item.
    EXPECT_EQ(cell(g, 0, 2), "");
    EXPECT_EQ(g->txttempbhno->text(), "X1") << "the common boxes keep their text";
    EXPECT_EQ(f.LV1->topLevelItemCount(), 1);
    EXPECT_EQ(f.txtTQty->text(), "Total Qty: 2");

    // Taking the line for change unticks the sizes.
    into(f.LV1);
    press(Qt::Key_Return);
    EXPECT_FALSE(f.Check1->isChecked());
    EXPECT_TRUE(f.Frame5->isEnabled());
    f.cmdRefresh_Click();
}

// Covers a refusal that stops the whole set, and the two meanings Escape has in the size panel.
// Which one applies depends on where the focus has been: the MRP box switches the form's key
// preview on and the grid switches it off.
TEST_F(OrderSizesForm, ARefusedSizeWritesNothingAndTheKeyPreviewAsksBeforeCancelling) {
    frmPurchaseOrderEntry f;
    SHOW_OR_SKIP(f);
    startOrder(f, QStringLiteral("LOCAL TRADERS"), QStringLiteral("REF-10"));
    openSizes(f, QStringLiteral("6"), QStringLiteral("500"));
    SizeGridPanel* g = f.Frame7;
    // Every row confirmed at 2, L's MRP made 0: refused, nothing written.
    g->ChkbyRow->setChecked(true);
    into(g->MSGrid);
    g->MSGrid->setCurrentCell(0, 2);
    press(Qt::Key_Return);
    for (int i = 0; i < 3; ++i) press(Qt::Key_Return);
    press(Qt::Key_Escape);
    // Row 2 is L and column 3 its MRP.
    g->MSGrid->setCurrentCell(2, 3);
    press(Qt::Key_Return);
    cellText(QStringLiteral("0"));
    press(Qt::Key_Escape);
    // The total matches the line's 6, so the quantity check passes and it is the MRP that gets
    // refused.
    ASSERT_EQ(g->txtTotalQty->text(), "6");
    into(g->Command1);
    enterOnButton();
    EXPECT_EQ(inst.prompts.told.last(), "Invalid MRP !!");
    EXPECT_EQ(focusName(), "txttempmrp");
    // S and M are correct and are still not written. A bad MRP stops the set before the first
    // write, unlike the zero quantity in the test before, which comes up after S is stored.
    EXPECT_EQ(count("SELECT COUNT(*) FROM RSld"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch"), 0);

    // The MRP box switched the form's key preview on: Escape asks first.
    inst.prompts.answers = {Answer::No};
    press(Qt::Key_Escape);
    EXPECT_EQ(inst.prompts.asked.last(), "Cancel operation?");
    EXPECT_TRUE(g->isVisible());
    EXPECT_EQ(f.txtSRNo->text(), "P00001");
    // The grid switched it off: Escape in a box only closes the panel.
    into(g->MSGrid);
    // Passing through the grid first switches the preview off. Going directly from the MRP box to
    // the colour would leave it on, and Escape would ask again.
    into(g->txttempColour);
    const int asked = inst.prompts.asked.size();
    press(Qt::Key_Escape);
    EXPECT_EQ(inst.prompts.asked.size(), asked);
    EXPECT_FALSE(g->isVisible());
    // "Hide" closes it too; Enter in the quantity brings it back.
    into(f.txtQty);
    // The quantity still holds its text, so Enter alone opens the panel again.
    press(Qt::Key_Return);
    ASSERT_TRUE(g->isVisible());
    into(g->Check2);
    press(Qt::Key_Space);
    EXPECT_FALSE(g->isVisible());
    f.cmdRefresh_Click();
}

// The same layout check as for the other panels, made apart because the size panel takes the place
// of the batch panel. The row count comes first, so that the layout is judged with a filled grid.
TEST_F(OrderSizesForm, FitsTheSmallScreenWithTheSizePanelOpen) {
    frmPurchaseOrderEntry f;
    f.Check1->setChecked(true);
    f.Frame7->show();
    ASSERT_EQ(f.Frame7->MSGrid->rowCount(), 3);
    EXPECT_EQ(LayoutProblems(&f, kSmallScreen).join("\n").toStdString(), "");
}

// The caption for colour is a shop setting, which must be written before the form builds its
// labels. Searching the children of Frame7 finds the label at any depth, without relying on its
// name.
TEST_F(OrderSizesForm, TheSizePanelNamesColourAsTheShopDoes) {
    params.CAP_COLOUR = QStringLiteral("Shade");
    SaveParameters(gMainConn, gInstDir, params);
    frmPurchaseOrderEntry f;
    bool found = false;
    for (const QLabel* l : f.Frame7->findChildren<QLabel*>())
        found = found || l->text() == QLatin1String("Shade");
    EXPECT_TRUE(found);
}

}  // namespace

// An order is placed on its supplier's own pay kind, chosen by name or by
// code, as the purchase bill is; staff may change it, and passing the box of
// the same supplier again keeps what they chose.
TEST_F(OrderForm, AnOrderTakesItsSuppliersOwnPayKind) {
    // Two suppliers that differ in PaymentType: by the checks below, C starts an order on credit
    // and P on cash.
    exec(
        "INSERT INTO Head (AcNo, ACName, ACType, CType, PaymentType) VALUES ('SUP3', 'RAJ "
        "AGENCIES', 'S', 'Local', 'C'), ('SUP4', 'NEW CASH MART', 'S', 'Local', 'P')");
    frmPurchaseOrderEntry f;
    SHOW_OR_SKIP(f);
    into(f.cmdnew);
    enterOnButton();
    ASSERT_EQ(focusName(), "txtAcName");
    enter(QStringLiteral("RAJ AGENCIES"));
    EXPECT_TRUE(f.OptionCredit->isChecked());
    fill(f.txtAcNo, QStringLiteral("SUP4"));
    // Leaving the code box is what looks the supplier up, so the name and the pay kind are read
    // after the focus has moved on.
    into(f.txtAcName);
    EXPECT_EQ(f.txtAcName->text(), "NEW CASH MART");
    EXPECT_TRUE(f.OptionCash->isChecked());
    // Staff choose credit; the same supplier's name passed again keeps it.
    into(f.OptionCredit);
    press(Qt::Key_Space);
    into(f.txtAcName);
    // The name box still holds NEW CASH MART, a cash supplier. Enter passes it again without a
    // change of supplier, and the credit chosen by hand must stay.
    enter();
    EXPECT_TRUE(f.OptionCredit->isChecked());
    enter(QStringLiteral("REF-9"));
    enter();
    // Enter goes to the pay kind that is selected, so here the focus is on OptionCredit and not on
    // OptionCash as startOrder expects.
    ASSERT_EQ(focusName(), "OptionCredit");
    enter();
    enter();
    ASSERT_EQ(focusName(), "txtBarcode");
    typeLine(f, QStringLiteral("RIC001"), QStringLiteral("2"), QStringLiteral("60"),
             QStringLiteral("40"));
    altKey(&f, Qt::Key_S);
    const QList<QVariantList> o =
        gCompanyConn.rows(QStringLiteral("SELECT AcNo, Pamt_Type, RecAmt, BalAmt, Bamt FROM PORD"));
    // On failure the messages told are printed, which shows why the save was refused.
    ASSERT_EQ(o.size(), 1) << inst.prompts.told.join('|').toStdString();
    EXPECT_EQ(o[0][0].toString(), "SUP4");
    EXPECT_EQ(o[0][1].toString(), "Credit");
    EXPECT_DOUBLE_EQ(NullVal(o[0][2]), 0);
    // The choice made by hand is what counts: nothing received and the whole amount as balance,
    // although the supplier's own kind is cash.
    EXPECT_DOUBLE_EQ(NullVal(o[0][3]), NullVal(o[0][4]));
    // A new order of the credit supplier by code starts on credit.
    into(f.cmdnew);
    enterOnButton();
    fill(f.txtAcNo, QStringLiteral("SUP3"));
    into(f.txtAcName);
    EXPECT_TRUE(f.OptionCredit->isChecked());
    // A real change of supplier on the same order does replace the pay kind, from SUP3's credit to
    // SUP4's cash.
    fill(f.txtAcNo, QStringLiteral("SUP4"));
    into(f.txtAcName);
    EXPECT_TRUE(f.OptionCash->isChecked());
}
