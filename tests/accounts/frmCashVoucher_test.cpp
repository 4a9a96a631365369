// The cash payment and cash receipt screens, driven by keys as staff do, with
// the rows they store read back.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QToolBar>

#include "accounts/cash_voucher.h"
#include "accounts/cash_voucher_screen_ui.h"
#include "accounts/voucher_work.h"
#include "common/nulls.h"
#include "voucher_screen_keys.h"

namespace {

using namespace voucher_keys;

// What differs between the two screens for the same walk through them.
struct CashScreenCase {
    const char* form;
    const char* caption;
    const char* label;
    const char* vtype;
    // The first three letters differ between the kinds. Tests work out later numbers by replacing
    // "0001", which occurs once at the end: AAP0000001 becomes AAP0000002.
    const char* firstNumber;
    const char* party;       // code of the first line's party
    const char* partyName;   // typed in full: the look-up offers it alone
    const char* otherName;   // the second line's party
    const char* allocTable;  // Paym or Recv
    const char* bill;        // the party's one pending bill
    // A number here, since it is compared both as the proposed amount ("700") and as the list
    // shows it ("700.00").
    double billBal;
    const char* partyMode;  // VMode of the party row
    // Positions in LV1. The amounts stand in amountColumn; the other column has zeros in its cells
    // and the running total in its heading.
    int amountColumn, totalColumn;
    const char* totalHeading;  // after lines of 500 and 250
    int listKind;              // entry of the voucher list's kinds
};

// A payment debits the supplier and credits the cash book. The bill of 700 is larger than the line
// of 500, so here the line limits the allocation.
const CashScreenCase kCashPaymentCase{"frmCashPayment",
                                      "Cash Payment",
                                      "Payment",
                                      "Payment",
                                      "AAP0000001",
                                      "SUP1",
                                      "SUPPLIER A",
                                      "SUPPLIER C",
                                      "Paym",
                                      "P1",
                                      700,
                                      "D",
                                      2,
                                      3,
                                      "750 Cr",
                                      1};
// A receipt credits the customer and debits the cash book, so the two list columns change places
// and the total ends in Dr.
const CashScreenCase kCashReceiptCase{"frmCashReceived",
                                      "Cash Received",
                                      "Received",
                                      "Received",
                                      "AAR0000001",
                                      "CUS1",
                                      "CUSTOMER B",
                                      "CUSTOMER D",
                                      "Recv",
                                      "S1",
                                      1180,
                                      "C",
                                      3,
                                      2,
                                      "750 Dr",
                                      0};

void PrintTo(const CashScreenCase& c, std::ostream* os) { *os << c.form; }

// Each kind has two parties, one with a pending bill and one without. The helpers drive the screen
// by keys and the tests then read the tables, so both the screen and the stored rows are checked.
struct CashScreenForm : VoucherScreenTest<::testing::TestWithParam<CashScreenCase>> {
    void SetUp() override {
        VoucherScreenTest::SetUp();
        // The opening 10000 Dr of CASH is the base of all balances expected later, such as 9250 Dr
        // after payments of 750.
        gCompanyConn.exec(
            QStringLiteral("INSERT INTO Head (Acno, AcName, GName, Dr, Cr, ACType, Add1) VALUES "
                           "('CASH', 'CASH IN HAND', 'Cash-in-Hand', 10000, 0, '', ''), "
                           "('SUP1', 'SUPPLIER A', 'Sundry Creditors', 0, 5000, 'S', 'MG ROAD'), "
                           "('SUP2', 'SUPPLIER C', 'Sundry Creditors', 0, 0, 'S', ''), "
                           "('CUS1', 'CUSTOMER B', 'Sundry Debtors', 3000, 0, 'C', ''), "
                           "('CUS2', 'CUSTOMER D', 'Sundry Debtors', 0, 0, 'C', '')"));
        gCompanyConn.exec(
            QStringLiteral("INSERT INTO Pur (Billno, Vdate, Acno, Bamt, Pamt_Type) VALUES "
                           "('P1', '2024-04-05', 'SUP1', 700, 'Credit')"));
        // Nothing was paid at the counter, so the whole 1180 is pending.
        gCompanyConn.exec(
            QStringLiteral("INSERT INTO Sale (Billno, SR, Vdate, Acno, Bamt, CREDTAMT) VALUES "
                           "('S1', 'A', '2024-04-06', 'CUS1', 1180, 1180)"));
    }
    void TearDown() override {
        // A typed line asks before it is dropped.
        inst.prompts.answers = {Answer::Yes, Answer::Yes};
        for (const char* name : {"frmCashPayment", "frmCashReceived"})
            FormManager::instance().close(QString::fromLatin1(name));
        VoucherScreenTest::TearDown();
    }

    CashVoucherScreen* openScreen() { return openForm<CashVoucherScreen>(GetParam().form); }
    // One line from the account box on: the account picked in the look-up,
    // the amount, bill by bill the first pending bill at the amount proposed,
    // the narration, Add.
    static void lineByKeys(CashVoucherScreen& f, const QString& name, const QString& amount,
                           bool billByBill, const QString& narration) {
        // Picking an account must leave the focus in the amount box, and the bill frame appears
        // only once an amount is entered. Each stop is asserted because the next keys go wherever
        // the focus is.
        pickFromLookUp(f.txtAccountName, f.LVHEAD, name);
        ASSERT_EQ(focus(), f.txtAmount);
        type(amount);
        press(Qt::Key_Return);
        ASSERT_TRUE(f.F3->isVisible());
        ASSERT_EQ(focus(), f.F3->txtRefby);
        if (billByBill) {
            // Down is pressed without looking at the present choice, so the box has to stand on
            // its first entry. That holds as long as a bill by bill line is the first one entered
            // on a freshly opened screen.
            press(Qt::Key_Down);
            allocateFirstBillByKeys(*f.F3, f.txtNarr);
        } else {
            press(Qt::Key_Return);
        }
        ASSERT_EQ(focus(), f.txtNarr);
        type(narration);
        press(Qt::Key_Return);
        ASSERT_EQ(focus(), f.cmdAdd);
        press(Qt::Key_Return);
    }

    // Stored order, two rows to a line. SYN is column 9 counted from 0, a position the update test
    // passes on, so a column added before it changes that number too.
    static QStringList ledgerRows() {
        return rowsAsText(QStringLiteral(
            "SELECT Billno, VNO, Acno, Vmode, DrAmt, CrAmt, Sacno, Vtype, Narr1, SYN "
            "FROM LedTbl ORDER BY id"));
    }
    // ComputerName comes last: it is empty on a stored allocation and holds the workstation's name
    // on one still waiting for the save.
    QStringList allocationRows() const {
        return rowsAsText(
            QStringLiteral("SELECT SRNo, Refno, ACNO, Billno, RECAMT, COALESCE(ComputerName, '') "
                           "FROM %1 ORDER BY id")
                .arg(QString::fromLatin1(GetParam().allocTable)));
    }
    // The screen's voucher saved, then the first voucher opened again as a
    // list hands it over.
    void saveAndReopen(CashVoucherScreen& f) {
        // After the save the screen stands on a new number, so the first voucher has to be asked
        // for by its own. A failed ASSERT in here returns from this helper only; callers wrap it
        // in ASSERT_NO_FATAL_FAILURE where they depend on it.
        f.cmdSave->click();
        ASSERT_TRUE(FormManager::instance().openDocument(DocumentRequest{
            QString::fromLatin1(GetParam().form), QString(), QString(),
            QString::fromLatin1(GetParam().firstNumber), QStringLiteral("frmAccountlisthelp")}));
    }
    // Lines of 500 (first party, allocated to its bill) and 250 (second
    // party) entered by keys.
    void twoLines(CashVoucherScreen& f) {
        // The quote, the percent sign and the double dash, which starts a comment in SQL, must all
        // be stored as plain text.
        lineByKeys(f, QString::fromLatin1(GetParam().partyName), QStringLiteral("500"), true,
                   QStringLiteral("O'Brien's 100% -- paid"));
        lineByKeys(f, QString::fromLatin1(GetParam().otherName), QStringLiteral("250"), false,
                   QStringLiteral("second"));
    }
};

TEST_P(CashScreenForm, OpensWithItsCaptionsAndANewVoucher) {
    const CashScreenCase& c = GetParam();
    CashVoucherScreen* f = openScreen();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), c.caption);
    EXPECT_EQ(f->Label9->text(), "Cash");
    EXPECT_EQ(f->Label10->text(), c.label);
    EXPECT_EQ(f->txtSRNo->text(), c.firstNumber);
    EXPECT_EQ(f->txtVoucherNo->text(), "V0000001");
    EXPECT_EQ(f->aVdate->text(), "20/04/2024");
    // With one cash account in the company it is chosen at once, with its code, name and balance
    // shown together.
    EXPECT_EQ(f->txtBookCode->currentText(), "CASH");
    EXPECT_EQ(f->txtBookName->currentText(), "CASH IN HAND");
    EXPECT_EQ(f->txtCashBal->text(), "10000 Dr");
    EXPECT_EQ(f->F3->title(), "Bill by Bill ");
    EXPECT_FALSE(f->F3->isVisible());
    EXPECT_EQ(f->F3->txtRefby->currentText(), "On account");
    EXPECT_EQ(f->LV1->columnCount(), 8);
    EXPECT_EQ(f->F3->LV2->columnCount(), 7);
    EXPECT_EQ(f->F3->MSGrid1->columnCount(), 10);
    // This heading is filled on the receipt screen only; on the payment screen the column is there
    // without a title.
    EXPECT_EQ(f->F3->MSGrid1->headerItem()->text(7),
              c.allocTable == QStringLiteral("Recv") ? "VNO" : "");
    QStringList captions;
    for (QPushButton* b : {f->cmdAdd, f->cmdSave, f->cmdPrint, f->cmdDelete, f->cmdEdit, f->cmdExit,
                           f->Command3, f->F3->Command1, f->F3->Command5})
        captions << b->text();
    EXPECT_EQ(captions, QStringList({"&Add", "&Save", "&Print", "&Delete", "&Edit", "E&xit",
                                     "&List of Voucher", "&Add", "Delete"}));
    // The look-up offers parties, never the cash book.
    const QStringList offered = listed(f->LVHEAD, 0);
    // Customers and suppliers are offered on both screens: the kind of voucher does not narrow the
    // list of parties.
    for (const char* party : {"CUS1", "CUS2", "SUP1", "SUP2"})
        EXPECT_TRUE(offered.contains(party)) << party;
    EXPECT_FALSE(offered.contains("CASH"));
    EXPECT_TRUE(inst.prompts.shown.empty());
}

TEST_P(CashScreenForm, LinesByKeysAreStoredWithTheirAllocation) {
    const CashScreenCase& c = GetParam();
    CashVoucherScreen* f = openScreen();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    ASSERT_EQ(focus(), f->aVdate);
    // The date typed differs from the 20/04/2024 the screen opens with, so the check of Vdate
    // below proves that the typed one was stored.
    press(Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("21/04/2024"));
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), f->txtAccountName);
    EXPECT_EQ(f->StBar1->currentMessage(),
              "Select Account ,Press F4 for Select Bank ,Press F10 For Add New Account");
    twoLines(*f);
    EXPECT_TRUE(inst.prompts.shown.empty()) << inst.prompts.told.join("\n").toStdString();

    const QString n = QString::fromLatin1(c.firstNumber);
    // The book takes the side opposite to the party: credit for a payment, debit for a receipt.
    const QString book = c.partyMode == QStringLiteral("D") ? "C" : "D";
    // Gives one ledger row as ledgerRows() prints it, with the amount on the side named by the
    // mode and 0 on the other. The first payment row reads
    // "AAP0000001|V0000001|CASH|C|500|0|SUP1|..." with its two amounts changed over: 0 in DrAmt
    // and 500 in CrAmt.
    const auto row = [&](const char* vno, const char* acno, const QString& mode, int amount,
                         const char* sacno, const QString& narr) {
        const bool dr = mode == QStringLiteral("D");
        return QStringList{n,
                           vno,
                           acno,
                           mode,
                           QString::number(dr ? amount : 0),
                           QString::number(dr ? 0 : amount),
                           sacno,
                           c.vtype,
                           narr,
                           "0"}
            .join(QLatin1Char('|'));
    };
    const QString other = c.party == QStringLiteral("SUP1") ? "SUP2" : "CUS2";
    EXPECT_EQ(ledgerRows(), QStringList()) << "the ledger takes the voucher at its save";
    // One row to a line here, showing the party; the row of the book appears only in the ledger.
    EXPECT_EQ(listed(f->LV1, 0), QStringList({c.party, other}));
    EXPECT_EQ(listed(f->LV1, c.amountColumn), QStringList({"500.00", "250.00"}));
    EXPECT_EQ(listed(f->LV1, c.totalColumn), QStringList({"0", "0"}));
    EXPECT_EQ(f->LV1->headerItem()->text(c.totalColumn), c.totalHeading);
    // Adding lines leaves the voucher number alone and moves on the line number, which is ready
    // for the third line.
    EXPECT_EQ(f->txtSRNo->text(), n);
    EXPECT_EQ(f->txtVoucherNo->text(), "V0000003");
    EXPECT_EQ(f->cmdAdd->text(), "&Add");
    EXPECT_FALSE(f->F3->isVisible());
    EXPECT_EQ(focus(), f->txtAccountName);
    EXPECT_TRUE(f->txtAccountName->text().isEmpty());
    EXPECT_TRUE(f->txtAmount->text().isEmpty());

    f->cmdSave->click();
    EXPECT_TRUE(inst.prompts.shown.empty()) << inst.prompts.told.join("\n").toStdString();
    const QString narr = QStringLiteral("O'Brien's 100% -- paid");
    // The row of the book is stored first, then that of the party, and each names the other in
    // Sacno. Both carry the same line number, which ties them together.
    EXPECT_EQ(ledgerRows(),
              QStringList({row("V0000001", "CASH", book, 500, c.party, narr),
                           row("V0000001", c.party, c.partyMode, 500, "CASH", narr),
                           row("V0000002", "CASH", book, 250, other.toLatin1(), "second"),
                           row("V0000002", other.toLatin1(), c.partyMode, 250, "CASH", "second")}));
    // The earliest date is enough here: had any row kept the opening date of the 20th, it would be
    // the minimum.
    EXPECT_EQ(gCompanyConn.scalar(QStringLiteral("SELECT MIN(Vdate) FROM LedTbl")).toDate(),
              QDate(2024, 4, 21));
    // The bill's balance above the line's 500: the line's whole amount, the row its own.
    EXPECT_EQ(allocationRows(), QStringList({n + "|V0000001|" + c.party + "|" + c.bill + "|500|"}));

    // The balance follows the save: 10000 - 750 = 9250 for payments, 10000 + 750 = 10750 for
    // receipts.
    EXPECT_EQ(f->txtCashBal->text(), c.partyMode == QStringLiteral("D") ? "9250 Dr" : "10750 Dr");
}

TEST_P(CashScreenForm, TheBookIsChosenFromTheListOfCashBooks) {
    const CashScreenCase& c = GetParam();
    // PETTY is in a group written 'CASH IN HAND' and CASH in 'Cash-in-Hand'. Both spellings must
    // count as cash books, and the bank must not, which gives the two entries expected below.
    gCompanyConn.exec(
        QStringLiteral("INSERT INTO Head (Acno, AcName, GName, Dr, Cr) VALUES "
                       "('PETTY', 'PETTY CASH', 'CASH IN HAND', 500, 0), "
                       "('HDFC', 'HDFC BANK', 'Bank Accounts', 0, 0)"));
    CashVoucherScreen* f = openScreen();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    EXPECT_EQ(f->txtBookName->count(), 2);
    into(f->txtBookName);
    press(Qt::Key_Down);
    EXPECT_EQ(f->txtBookName->currentText(), "PETTY CASH");
    // Choosing by name has to bring the code and the balance along, since the code is what the
    // ledger row stores.
    EXPECT_EQ(f->txtBookCode->currentText(), "PETTY");
    EXPECT_EQ(f->txtCashBal->text(), "500 Dr");
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), f->txtAccountName);
    lineByKeys(*f, QString::fromLatin1(c.partyName), QStringLiteral("40"), false,
               QStringLiteral("petty"));
    f->cmdSave->click();
    into(f->txtAccountName);
    // Sacno names the party only in the row of the book, so this finds the account that the money
    // was booked to.
    EXPECT_EQ(
        gCompanyConn.scalar(QStringLiteral("SELECT Acno FROM LedTbl WHERE Sacno = ?"), {c.party})
            .toString(),
        "PETTY");
    // The book chosen by hand stays for the next voucher and does not fall back to the first in
    // the list.
    EXPECT_EQ(f->txtBookCode->currentText(), "PETTY");
    // A bank is no cash book, and neither book is offered as a party.
    ASSERT_EQ(focus(), f->txtAccountName);
    press(Qt::Key_F4);
    ASSERT_TRUE(f->LVHEAD->isVisible());
    const QStringList offered = listed(f->LVHEAD, 0);
    EXPECT_TRUE(offered.contains("HDFC"));
    EXPECT_FALSE(offered.contains("PETTY"));
}

TEST_P(CashScreenForm, UpdateByKeysRewritesAmountNeverAccounts) {
    const CashScreenCase& c = GetParam();
    CashVoucherScreen* f = openScreen();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    twoLines(*f);
    f->cmdSave->click();
    // Stored rows begin with SYN 0. With 1 everywhere, the rows that the update writes anew can be
    // told from those it leaves alone.
    gCompanyConn.exec(QStringLiteral("UPDATE LedTbl SET SYN = 1"));
    const QStringList before = ledgerRows();
    ASSERT_NO_FATAL_FAILURE(saveAndReopen(*f));

    into(f->LV1);
    // The first row of the list is the line of 500, whose line number V0000001 is checked below.
    f->LV1->setCurrentItem(f->LV1->topLevelItem(0));
    press(Qt::Key_Return);
    EXPECT_EQ(f->cmdAdd->text(), "&Update");
    EXPECT_FALSE(f->txtAccountName->isEnabled());
    EXPECT_FALSE(f->txtAccountCode->isEnabled());
    EXPECT_EQ(f->txtAmount->text(), "500");
    EXPECT_EQ(f->txtVoucherNo->text(), "V0000001");
    // The stored line shows its stored allocation.
    EXPECT_EQ(listed(f->F3->MSGrid1, 2), QStringList({c.bill, ""}));
    EXPECT_EQ(f->F3->txtAdjAmount->text(), "500");
    ASSERT_EQ(focus(), f->txtAmount);
    // Other text in the disabled boxes changes no account.
    f->txtAccountCode->setText(QStringLiteral("SUP2"));
    f->txtAccountName->setText(QStringLiteral("SUPPLIER C"));
    press(Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("650"));
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), f->F3->txtRefby);
    // On this choice Return goes straight on to the narration, which leaves the stored allocation
    // as it is.
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), f->txtNarr);
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), f->cmdAdd);
    press(Qt::Key_Return);
    EXPECT_TRUE(inst.prompts.shown.empty()) << inst.prompts.told.join("\n").toStdString();

    EXPECT_EQ(ledgerRows(), before) << "the ledger takes the change at the save";
    EXPECT_EQ(f->cmdAdd->text(), "&Add");
    EXPECT_TRUE(f->txtAccountName->isEnabled());
    // 650 + 250 = 900, so the expected heading is the first total with its figure replaced.
    EXPECT_EQ(f->LV1->headerItem()->text(c.totalColumn),
              QString::fromLatin1(c.totalHeading).replace("750", "900"));
    f->cmdSave->click();
    // Compares with the snapshot in which just the first line is changed; the second line must
    // keep its SYN of 1. The 9 is the column of SYN in ledgerRows().
    EXPECT_EQ(ledgerRows(), withFirstLineRewritten(before, QStringLiteral("650"), 9));
}

// Removing a line by the button or the Delete key of the list, Yes or No.
struct CashDeleteCase {
    bool byKey;
    Answer answer;
};

TEST_P(CashScreenForm, DeleteByButtonOrKeyRemovesTheLineWithItsAllocations) {
    for (const CashDeleteCase& d :
         {CashDeleteCase{false, Answer::No}, CashDeleteCase{true, Answer::No},
          CashDeleteCase{false, Answer::Yes}, CashDeleteCase{true, Answer::Yes}}) {
        SCOPED_TRACE(testing::Message() << (d.byKey ? "Delete key" : "&Delete") << " "
                                        << (d.answer == Answer::Yes ? "Yes" : "No"));
        // Four passes use the same voucher number, so ledger and allocations are emptied before
        // each one.
        gCompanyConn.exec(QStringLiteral("DELETE FROM LedTbl"));
        gCompanyConn.exec(
            QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(GetParam().allocTable)));
        CashVoucherScreen* f = openScreen();
        ASSERT_TRUE(f);
        SHOW_OR_SKIP(*f);
        twoLines(*f);
        ASSERT_NO_FATAL_FAILURE(saveAndReopen(*f));
        const QStringList rowsBefore = ledgerRows();
        const QStringList allocBefore = allocationRows();
        // Opening a stored voucher makes a working copy of its allocations in the same table.
        // Until the save there are thus two rows for one allocation.
        ASSERT_EQ(allocBefore.size(), 2) << "the stored allocation and its copy";
        inst.prompts.shown.clear();
        inst.prompts.answers = {d.answer};

        into(f->LV1);
        f->LV1->setCurrentItem(f->LV1->topLevelItem(0));
        if (d.byKey) {
            press(Qt::Key_Delete);
        } else {
            // The button takes the line selected in the list, so the selection must survive the
            // focus leaving the list.
            f->cmdDelete->setFocus();
            press(Qt::Key_Return);
        }
        expectOnlyShown(inst.prompts, "Are you sure to delete this entry ?\n ", kAppTitle,
                        Icon::Critical);
        EXPECT_EQ(ledgerRows(), rowsBefore) << "the ledger changes at the save";
        // Holds for both answers: a deleted line does not give its number back, so the next one
        // stays V0000003.
        EXPECT_EQ(f->txtVoucherNo->text(), "V0000003");
        if (d.answer == Answer::No) {
            EXPECT_EQ(allocationRows(), allocBefore);
            EXPECT_EQ(f->LV1->topLevelItemCount(), 2);
        } else {
            // Yes removes the working copy at once, while the stored allocation goes only with the
            // save. Leaving without saving would thus lose nothing.
            EXPECT_EQ(allocationRows().size(), 1) << "the stored one only";
            EXPECT_EQ(listed(f->LV1, 5), QStringList({"V0000002"}));
        }
        f->cmdSave->click();
        if (d.answer == Answer::No) {
            EXPECT_EQ(ledgerRows(), rowsBefore);
            // The save puts the working copy in place of the stored allocation, so one row is left
            // and not two.
            EXPECT_EQ(allocationRows().size(), 1);
        } else {
            EXPECT_EQ(
                gCompanyConn
                    .scalar(QStringLiteral("SELECT COUNT(*) FROM LedTbl WHERE VNO = 'V0000001'"))
                    .toInt(),
                0);
            // The two rows of the second line, which the delete must not touch.
            EXPECT_EQ(ledgerRows().size(), 2);
            EXPECT_EQ(allocationRows(), QStringList());
        }
        FormManager::instance().close(QString::fromLatin1(GetParam().form));
        QCoreApplication::processEvents();
    }
}

TEST_P(CashScreenForm, SaveShowsTheNextNumberAndDropsWaitingAllocations) {
    const CashScreenCase& c = GetParam();
    CashVoucherScreen* f = openScreen();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    // Save on an empty voucher keeps its number.
    f->cmdSave->setFocus();
    press(Qt::Key_Return);
    EXPECT_EQ(f->txtSRNo->text(), c.firstNumber);
    twoLines(*f);

    // An allocation of a line never added: Save leaves no row of it.
    into(f->txtAccountName);
    type(QString::fromLatin1(c.partyName));
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), f->txtAmount);
    type(QStringLiteral("100"));
    press(Qt::Key_Return);
    // The frame is filled directly here and not by keys, as the test is about what becomes of the
    // row and not about how it is typed.
    f->F3->txtRefby->setCurrentIndex(1);
    f->F3->txtBillno->setText(QString::fromLatin1(c.bill));
    f->F3->txtRecAmt->setText(QStringLiteral("100"));
    f->F3->Command1->click();
    // One for the first line of 500 and one for the line of 100 that is still in the boxes. Add in
    // the frame stores an allocation at once, before its line is added.
    ASSERT_EQ(allocationRows().size(), 2);
    EXPECT_EQ(f->F3->txtAdjAmount->text(), "100");
    // The workstation's name marks the row as waiting. It lets the save tell its own leftovers
    // from stored allocations.
    EXPECT_TRUE(allocationRows().last().endsWith("|DESK1"));

    f->cmdSave->click();
    const QString next = QString::fromLatin1(c.firstNumber).replace("0001", "0002");
    EXPECT_EQ(f->txtSRNo->text(), next);
    EXPECT_EQ(f->LV1->topLevelItemCount(), 0);
    // The allocation of the line never added is gone; the one belonging to the first line stays.
    EXPECT_EQ(allocationRows().size(), 1);
    // Two lines were added, each with a row for the book and one for the party. The 100 still in
    // the boxes was not booked.
    EXPECT_EQ(ledgerRows().size(), 4);
}

TEST_P(CashScreenForm, AllocationDeleteAsksAndTheEmptyRowRemovesNothing) {
    const CashScreenCase& c = GetParam();
    CashVoucherScreen* f = openScreen();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    into(f->txtAccountName);
    type(QString::fromLatin1(c.partyName));
    press(Qt::Key_Return);
    type(QStringLiteral("300"));
    press(Qt::Key_Return);
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), f->F3->txtBillno);
    press(Qt::Key_F4);
    ASSERT_TRUE(f->F3->LV2->isVisible());
    EXPECT_EQ(listed(f->F3->LV2, 0), QStringList({c.bill}));
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    // The box proposes all that is pending on the bill, 700 or 1180, although the line is for only
    // 300. The cut to the line's amount comes when the allocation is added.
    EXPECT_EQ(f->F3->txtRecAmt->text(), QString::number(c.billBal));
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), f->F3->Command1);
    press(Qt::Key_Return);
    // Capped at the line's 300.
    EXPECT_EQ(
        allocationRows(),
        QStringList(
            {QStringLiteral("%1|V0000001|%2|%3|300|DESK1").arg(c.firstNumber, c.party, c.bill)}));
    EXPECT_EQ(f->F3->txtAdjAmount->text(), "300");
    // The allocation and the blank row after it, which is the one the first removal below tries.
    ASSERT_EQ(f->F3->MSGrid1->topLevelItemCount(), 2);

    struct Removal {
        int row;
        Answer answer;
        int left;
    };
    // The order matters, as the passes share one allocation: the blank row with Yes removes
    // nothing, the real row with No stays, and the real row with Yes goes.
    for (const Removal& r :
         {Removal{1, Answer::Yes, 1}, Removal{0, Answer::No, 1}, Removal{0, Answer::Yes, 0}}) {
        SCOPED_TRACE(r.row);
        inst.prompts.shown.clear();
        inst.prompts.answers = {r.answer};
        f->F3->MSGrid1->setCurrentItem(f->F3->MSGrid1->topLevelItem(r.row));
        f->F3->Command5->click();
        // The question comes even for the blank row, so a missing row is no reason to skip it.
        ASSERT_EQ(inst.prompts.shown.size(), 1u);
        EXPECT_EQ(inst.prompts.shown[0].text, "Are you sure to delete record ?");
        EXPECT_EQ(allocationRows().size(), r.left);
    }
    // With no allocation left the total is blank and not 0, and the grid is back to its one empty
    // row.
    EXPECT_EQ(f->F3->txtAdjAmount->text(), "");
    EXPECT_EQ(f->F3->MSGrid1->topLevelItemCount(), 1);
    into(f->F3->txtBillno);
    press(Qt::Key_F4);
    // Removing the allocation gives the bill its full balance again in the pending list, not one
    // lowered by the 300.
    EXPECT_EQ(listed(f->F3->LV2, 4), QStringList({QString::number(c.billBal, 'f', 2)}));
}

TEST_P(CashScreenForm, PrintShowsTheSlipOfThisVoucher) {
    CashVoucherScreen* f = openScreen();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    // A voucher without lines prints nothing, so the one document counted below is the printed
    // voucher.
    f->cmdPrint->click();
    EXPECT_TRUE(viewed.isEmpty());
    twoLines(*f);
    f->cmdPrint->setFocus();
    press(Qt::Key_Return);
    ASSERT_EQ(viewed.size(), 1);
    // Neither line has been saved, and the slip must still name both parties and the cash book.
    for (const char* name :
         {"Voucher Slip", GetParam().partyName, GetParam().otherName, "CASH IN HAND"})
        EXPECT_TRUE(viewed[0].contains(QString::fromLatin1(name))) << name << "\n"
                                                                   << viewed[0].toStdString();
    EXPECT_TRUE(inst.prompts.shown.empty()) << inst.prompts.told.join("\n").toStdString();
}

TEST_P(CashScreenForm, EscapeAsksBeforeLeavingAndNoKeepsEverything) {
    CashVoucherScreen* f = openScreen();
    ASSERT_TRUE(f);
    // Goes null when the screen is destroyed, which allows the checks after Escape to ask about a
    // screen that may be gone.
    QPointer<CashVoucherScreen> alive(f);
    SHOW_OR_SKIP(*f);
    into(f->txtAccountName);
    type(QString::fromLatin1(GetParam().partyName));
    press(Qt::Key_Return);
    type(QStringLiteral("125"));
    inst.prompts.answers = {Answer::No};
    // On this screen Escape in the amount box asks to leave at once, with no stop at the Exit
    // button.
    press(Qt::Key_Escape);
    expectOnlyShown(inst.prompts, "Do you want to Exit ? ", kAppTitle, Icon::Question);
    ASSERT_TRUE(alive);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->txtAccountName->text(), GetParam().partyName);
    EXPECT_EQ(f->txtAmount->text(), "125");

    inst.prompts.answers = {Answer::Yes};
    press(Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return !alive || !alive->isVisible(); }));
}

// Exit drops no typed line unasked; Yes closes the screen.
TEST_P(CashScreenForm, ExitAsksBeforeDroppingATypedLine) {
    CashVoucherScreen* f = openScreen();
    ASSERT_TRUE(f);
    QPointer<CashVoucherScreen> alive(f);
    SHOW_OR_SKIP(*f);
    f->cmdExit->click();
    // Waits for the object to be destroyed and not merely hidden, so the next openScreen() gives a
    // new screen.
    EXPECT_TRUE(waitUntil([&] { return !alive; })) << "nothing typed: closed unasked";
    EXPECT_TRUE(inst.prompts.shown.empty());

    f = openScreen();
    ASSERT_TRUE(f);
    // The guard was emptied when the first screen went and has to be pointed at the new one.
    alive = f;
    SHOW_OR_SKIP(*f);
    into(f->txtAccountName);
    type(QString::fromLatin1(GetParam().partyName));
    press(Qt::Key_Return);
    type(QStringLiteral("125"));
    inst.prompts.answers = {Answer::No};
    f->cmdExit->click();
    expectOnlyShown(inst.prompts, "Do you want to Exit ? ", kAppTitle, Icon::Question);
    ASSERT_TRUE(alive);
    EXPECT_EQ(f->txtAmount->text(), "125");
    inst.prompts.answers = {Answer::Yes};
    f->cmdExit->click();
    EXPECT_TRUE(waitUntil([&] { return !alive || !alive->isVisible(); }));
}

// Another workstation saved a change of the voucher opened here: this
// screen's lines never reached the ledger, and its Save is refused; Yes
// shows the stored voucher (the other's save), No keeps this screen's lines
// as a new voucher, the line typed still in its boxes, saved by Save.
TEST_P(CashScreenForm, AVoucherChangedElsewhereIsLoadedOrKeptAsNew) {
    const CashScreenCase& c = GetParam();
    // Compared as text: the fields are plain char pointers. The kind found here is what the calls
    // below use to play the other workstation.
    const acc::VoucherKind& k =
        QLatin1String(c.vtype) == QLatin1String("Payment") ? acc::kCashPayment : acc::kCashReceipt;
    CashVoucherScreen* f = openScreen();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    lineByKeys(*f, QString::fromLatin1(c.partyName), QStringLiteral("500"), false,
               QStringLiteral("first"));
    f->cmdSave->click();
    const QString no = QString::fromLatin1(c.firstNumber);
    // A second connection to the same company database. What it saves reaches this screen only
    // through the tables, just as from another machine.
    const Db other = OpenDatabase(inst.settings(), gCompanyConn.recordedName(),
                                  QStringLiteral("cash_screen_other"));
    // Read back from the stored voucher, so that the other workstation rewrites the very line this
    // screen saved.
    const QString vno = acc::LoadVoucherRows(other, k, no).first().vno;
    auto open = [&] {
        // An ASSERT in a lambda ends the lambda only, so a failure here is recorded and the test
        // still goes on.
        ASSERT_TRUE(FormManager::instance().openDocument(
            DocumentRequest{QString::fromLatin1(c.form), QString(), QString(), no,
                            QStringLiteral("frmAccountlisthelp")}));
        ASSERT_EQ(f->txtSRNo->text(), no);
    };
    // The other workstation opens the voucher, rewrites its line and saves.
    auto changeElsewhere = [&](double amount) {
        // The order is that of a real session: note the stamp of the stored voucher, make the
        // working copy, rewrite the line in it, then save against the stamp. The copy, the change
        // and the save must all use the name DESK2, or the save would not find the rows.
        acc::DocumentHold h = acc::VoucherHold(k);
        h.loaded = acc::ReadVoucherStamp(other, k, no);
        acc::OpenVoucherCopy(other, k, no, QStringLiteral("DESK2"));
        acc::VoucherLineEntry e;
        e.voucherNo = no;
        e.vno = vno;
        e.vdate = QDate(2024, 4, 20);
        e.amount = amount;
        e.narration = QStringLiteral("elsewhere");
        acc::RewriteVoucherLine(other, k, e, QStringLiteral("DESK2"));
        acc::SaveWorkingVoucher(other, k, no, QStringLiteral("DESK2"), &h);
    };
    const QString question = ChangedElsewhereText(guarded::voucher(), no);
    const int amountColumn = c.amountColumn;

    open();
    // Added after this screen loaded the voucher and before the other save, so the loaded state is
    // out of date when Save is clicked.
    lineByKeys(*f, QString::fromLatin1(c.otherName), QStringLiteral("250"), false,
               QStringLiteral("second"));
    changeElsewhere(600);
    // Taken after the other workstation's save. Equality with it later proves that the refused
    // save wrote nothing.
    const QStringList savedElsewhere = ledgerRows();
    inst.prompts.answers = {Answer::Yes};
    f->cmdSave->click();
    EXPECT_EQ(inst.prompts.asked, QStringList{question});
    EXPECT_EQ(ledgerRows(), savedElsewhere);
    EXPECT_EQ(f->txtSRNo->text(), no);
    // Yes gives up the line of 250: the list shows only the stored line, now at 600.
    EXPECT_EQ(listed(f->LV1, amountColumn), QStringList{"600.00"});

    // The stored voucher as shown: this screen's line added again, then the
    // other workstation saves once more; No keeps the lines as a new voucher.
    lineByKeys(*f, QString::fromLatin1(c.otherName), QStringLiteral("250"), false,
               QStringLiteral("second"));
    // This screen still holds 600 and 250 while the ledger gets 700, so the question must come a
    // second time.
    changeElsewhere(700);
    inst.prompts.asked.clear();
    // Left in the boxes without Add, to see that a half-entered line survives the change to a new
    // number.
    pickFromLookUp(f->txtAccountName, f->LVHEAD, QString::fromLatin1(c.partyName));
    type(QStringLiteral("30"));
    inst.prompts.answers = {Answer::No};
    f->cmdSave->click();
    EXPECT_EQ(inst.prompts.asked, QStringList{question});
    // The letters of the kind with the next free number: AAP0000001 gives AAP0000002.
    const QString kept = no.left(3) + QStringLiteral("0000002");
    EXPECT_EQ(f->txtSRNo->text(), kept);
    // The amounts are those this screen had loaded and added, 600 and 250. The 700 saved elsewhere
    // must not slip in.
    EXPECT_EQ(listed(f->LV1, amountColumn), QStringList({"600.00", "250.00"}));
    EXPECT_EQ(f->txtAccountName->text(), c.partyName);
    EXPECT_EQ(f->txtAmount->text(), "30");
    // Choosing No moves the lines to the new number on the screen, but the ledger has no row of it
    // until Save is pressed again.
    EXPECT_EQ(rowsAsText(QStringLiteral("SELECT DISTINCT Billno FROM LedTbl")), QStringList{no});
    f->cmdAdd->click();
    f->cmdSave->click();
    // One of the two amounts is 0 in each row, so their sum is the amount for either kind. The old
    // voucher keeps the other workstation's 700; the new one holds 600, 250 and the 30 added last,
    // whose narration is empty.
    EXPECT_EQ(
        rowsAsText(QStringLiteral("SELECT Billno, Acno, DrAmt + CrAmt, Narr1 FROM LedTbl "
                                  "WHERE Vmode = '%1' ORDER BY id")
                       .arg(QLatin1String(c.partyMode))),
        QStringList({no + "|" + c.party + "|700|elsewhere", kept + "|" + c.party + "|600|elsewhere",
                     kept + "|" + acc::AccountCodeOf(gCompanyConn, c.otherName).value_or("") +
                         "|250|second",
                     kept + "|" + c.party + "|30|"}));
}

TEST_P(CashScreenForm, RefusalsTellAndWriteNothing) {
    CashVoucherScreen* f = openScreen();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    struct Refused {
        const char* code;
        const char* name;
        const char* amount;
        const char* text;
        QWidget* focus;
    };
    // The cash book as its own party, an unknown account, and amounts of zero and below. In each
    // case the first bad field decides which message is told and where the focus goes.
    for (const Refused& r :
         {Refused{"CASH", "CASH IN HAND", "100", "Invalid Account !!", f->txtAccountName},
          Refused{"NOBODY", "NOBODY", "100", "Account not exist in Recordset ", f->txtAccountName},
          Refused{GetParam().party, GetParam().partyName, "0", "Invalid Amount !! ", f->txtAmount},
          Refused{GetParam().party, GetParam().partyName, "-5", "Invalid Amount !! ",
                  f->txtAmount}}) {
        SCOPED_TRACE(r.text);
        inst.prompts.told.clear();
        // Set directly because the look-up would not offer the cash book or an unknown code.
        f->txtAccountCode->setText(QString::fromLatin1(r.code));
        f->txtAccountName->setText(QString::fromLatin1(r.name));
        f->txtAmount->setText(QString::fromLatin1(r.amount));
        f->cmdAdd->setFocus();
        press(Qt::Key_Return);
        // The whole list is compared, so a second message for the same mistake would fail too.
        EXPECT_EQ(inst.prompts.told, QStringList({r.text}));
        EXPECT_EQ(focus(), r.focus);
        EXPECT_EQ(ledgerRows(), QStringList());
    }
    // A date outside the year is told on leaving the date box.
    inst.prompts.told.clear();
    // One day after the end of the year shown in the message. The 31st of March is still inside,
    // and leaving the box with Tab is what sets off the check.
    fill(f->aVdate, QStringLiteral("01/04/2025"));
    press(Qt::Key_Tab);
    EXPECT_EQ(inst.prompts.told,
              QStringList({"Invalid Date !! Valid Date Between ( 01/04/2024 To 31/03/2025)"}));
    // The focus comes back to the date, so the entry cannot go on with a date outside the year.
    EXPECT_EQ(focus(), f->aVdate);
}

TEST_P(CashScreenForm, ANumberTakenMeanwhileIsTold) {
    const CashScreenCase& c = GetParam();
    const acc::VoucherKind& k =
        c.vtype == QStringLiteral("Payment") ? acc::kCashPayment : acc::kCashReceipt;
    CashVoucherScreen* f = openScreen();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    lineByKeys(*f, QString::fromLatin1(c.partyName), QStringLiteral("500"), false,
               QStringLiteral("mine"));
    lineByKeys(*f, QString::fromLatin1(c.otherName), QStringLiteral("20"), false,
               QStringLiteral("again"));
    EXPECT_TRUE(inst.prompts.told.isEmpty()) << inst.prompts.told.join("\n").toStdString();
    // Another workstation saves a voucher under the number this screen shows.
    acc::VoucherLineEntry other;
    other.voucherNo = QString::fromLatin1(c.firstNumber);
    // The same voucher number and line number as this screen's first line. Both are free in the
    // ledger, since this screen's lines are not saved yet.
    other.vno = QStringLiteral("V0000001");
    other.vdate = QDate(2024, 4, 20);
    other.bookCode = QStringLiteral("CASH");
    other.bookName = QStringLiteral("CASH IN HAND");
    other.partyCode = c.party == QStringLiteral("SUP1") ? "SUP2" : "CUS2";
    other.amount = 10;
    // The result is a variant, and AddedLine is the outcome in which the line was taken. Without
    // it the save below would have nothing to store and no number would be used.
    ASSERT_TRUE(std::holds_alternative<acc::AddedLine>(
        acc::AddVoucherLine(gCompanyConn, k, other, QStringLiteral("DESK2"))));
    // A new hold with no stamp loaded, as for a voucher that was never stored before.
    acc::DocumentHold h = acc::VoucherHold(k);
    acc::SaveWorkingVoucher(gCompanyConn, k, other.voucherNo, QStringLiteral("DESK2"), &h);

    // The save takes the next number and says so.
    f->cmdSave->click();
    const QString taken = QString::fromLatin1(c.firstNumber).replace("0001", "0002");
    ASSERT_EQ(inst.prompts.told.size(), 1);
    // The message has to name both the number shown until now and the one really used, since staff
    // may have noted the first on paper.
    EXPECT_TRUE(inst.prompts.told[0].contains(QString::fromLatin1(c.firstNumber)));
    EXPECT_TRUE(inst.prompts.told[0].contains(taken));
    // The first row is the other workstation's, with its empty narration. Both lines of this
    // screen move together to the new number, in the order they were entered.
    EXPECT_EQ(
        rowsAsText(QStringLiteral("SELECT Billno, Narr1 FROM LedTbl WHERE Vmode = '%1' "
                                  "ORDER BY id")
                       .arg(QLatin1String(c.partyMode))),
        QStringList({QString::fromLatin1(c.firstNumber) + "|", taken + "|mine", taken + "|again"}));
    // 0001 went to the other workstation and 0002 to this save, so 0003 is next.
    EXPECT_EQ(f->txtSRNo->text(), QString::fromLatin1(c.firstNumber).replace("0001", "0003"));
}

TEST_P(CashScreenForm, AVoucherReopenedFromAListShowsItsBookAndTakesMoreLines) {
    const CashScreenCase& c = GetParam();
    // 100 in the petty cash covers the lines of 60 and 15, so a payment raises no question about
    // cash below zero and the prompts can be expected empty.
    gCompanyConn.exec(
        QStringLiteral("INSERT INTO Head (Acno, AcName, GName, Dr, Cr) VALUES "
                       "('PETTY', 'PETTY CASH', 'Cash-in-Hand', 100, 0)"));
    CashVoucherScreen* f = openScreen();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    f->txtBookCode->setCurrentIndex(f->txtBookCode->findText(QStringLiteral("PETTY")));
    lineByKeys(*f, QString::fromLatin1(c.partyName), QStringLiteral("60"), false,
               QStringLiteral("first"));
    f->cmdSave->click();
    // The book is changed back on purpose. Otherwise PETTY would still be showing, and the check
    // after the reopening would pass without the voucher bringing back its own book.
    f->txtBookCode->setCurrentIndex(f->txtBookCode->findText(QStringLiteral("CASH")));
    ASSERT_EQ(f->LV1->topLevelItemCount(), 0);

    const QString first = QString::fromLatin1(c.firstNumber);
    ASSERT_TRUE(FormManager::instance().openDocument(
        DocumentRequest{QString::fromLatin1(c.form), QString(), QString(), first,
                        QStringLiteral("frmAccountlisthelp")}));
    EXPECT_EQ(f->txtSRNo->text(), first);
    EXPECT_EQ(f->txtBookCode->currentText(), "PETTY");
    EXPECT_EQ(f->txtBookName->currentText(), "PETTY CASH");
    EXPECT_EQ(listed(f->LV1, 4), QStringList({"first"}));
    // A voucher opened from a list is this screen's own: its number is kept.
    lineByKeys(*f, QString::fromLatin1(c.otherName), QStringLiteral("15"), false,
               QStringLiteral("more"));
    EXPECT_TRUE(inst.prompts.shown.empty()) << inst.prompts.told.join("\n").toStdString();
    EXPECT_EQ(f->txtSRNo->text(), first);
    EXPECT_EQ(listed(f->LV1, 4), QStringList({"first", "more"}));
    // Counts the rows stored under the voucher's number: two for each line, so 2 before the second
    // save and 4 after it.
    const auto stored = [&] {
        return gCompanyConn
            .scalar(QStringLiteral("SELECT COUNT(*) FROM LedTbl WHERE Billno = ?"), {first})
            .toInt();
    };
    EXPECT_EQ(stored(), 2) << "the line added waits for the save";
    f->cmdSave->click();
    EXPECT_TRUE(inst.prompts.shown.empty()) << inst.prompts.told.join("\n").toStdString();
    EXPECT_EQ(stored(), 4);
}

// A payment that would take cash in hand below zero asks first: No writes
// nothing and leaves the line to be changed, Yes writes it. A receipt never
// asks.
TEST_P(CashScreenForm, CashBelowZeroAsksBeforeTheLineIsWritten) {
    const CashScreenCase& c = GetParam();
    const bool payment = c.partyMode == QStringLiteral("D");
    CashVoucherScreen* f = openScreen();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    into(f->txtAccountName);
    // An answer is queued for the payment only. The receipt has to get through without any
    // question.
    if (payment) inst.prompts.answers = {Answer::No};
    // 10000 - 11591.55 = -1591.55, which the question shows as 1591.55 Cr. For a receipt the same
    // amount gives 21591.55 Dr.
    lineByKeys(*f, QString::fromLatin1(c.partyName), QStringLiteral("11591.55"), false,
               QStringLiteral("rent"));
    const QString question = QStringLiteral(
        "This entry takes CASH IN HAND below zero: its balance will be 1591.55 Cr.\n"
        "Do you want to save it anyway ?");
    // The line's rows as written: the workstation's working rows until the save.
    const auto stored = [] {
        // Counted in the working rows, because the question comes at Add and the ledger is empty
        // until the save either way. One added line makes two rows.
        return gCompanyConn.scalar(QStringLiteral("SELECT COUNT(*) FROM LedWork")).toInt();
    };
    if (!payment) {
        EXPECT_TRUE(inst.prompts.asked.isEmpty());
        EXPECT_EQ(stored(), 2);
        f->cmdSave->click();
        EXPECT_EQ(f->txtCashBal->text(), "21591.55 Dr");
        return;
    }
    EXPECT_EQ(inst.prompts.asked, QStringList{question});
    EXPECT_EQ(stored(), 0);
    // After No the focus is on the amount with its text kept, so it can be corrected or added
    // again.
    EXPECT_EQ(focus(), f->txtAmount);
    EXPECT_EQ(f->txtAmount->text(), "11591.55");

    inst.prompts.answers = {Answer::Yes};
    into(f->cmdAdd);
    press(Qt::Key_Return);
    // The first No is not remembered: the same Add asks again, which makes two equal questions in
    // the record.
    EXPECT_EQ(inst.prompts.asked, (QStringList{question, question}));
    EXPECT_EQ(stored(), 2);
    f->cmdSave->click();
    // A credit of the cash account, as the payment goes out. The amount is read as a number, so
    // the check does not depend on how the database prints decimals.
    EXPECT_DOUBLE_EQ(NullVal(gCompanyConn.scalar(
                         QStringLiteral("SELECT CrAmt FROM LedTbl WHERE Acno = 'CASH'"))),
                     11591.55);
    EXPECT_EQ(f->txtCashBal->text(), "1591.55 Cr");
    EXPECT_TRUE(inst.prompts.told.isEmpty()) << inst.prompts.told.join("\n").toStdString();
}

TEST_P(CashScreenForm, ListOfVoucherOpensTheListOfItsKind) {
    CashVoucherScreen* f = openScreen();
    ASSERT_TRUE(f);
    expectListOfVoucherOpens(f->Command3, GetParam().listKind);
    // Closed here because the fixture's TearDown closes only the two cash screens.
    FormManager::instance().close(QStringLiteral("frmAccountlisthelp"));
}

TEST_P(CashScreenForm, FitsTheSmallScreen) {
    CashVoucherScreen* f = openScreen();
    ASSERT_TRUE(f);
    expectFitsSmallScreen(f);
    // The second round of checks puts the bill frame and a long balance text on the screen, the
    // case that needs the most room.
    showFrameAtItsWidest(*f->F3);
    f->txtAccountName->setText(QStringLiteral("SUPPLIER A"));
    f->txtBal->setText(QStringLiteral("99999999.99 Cr"));
    expectFitsSmallScreen(f);
    expectBillsInSight(*f->F3);
    // The pick lists open inside the screen.
    f->resize(kSmallScreen);
    SHOW_OR_SKIP(*f);
    expectPickListsFit(f, f->txtAccountName, f->LVHEAD, f->txtAccountCode,
                       QString::fromLatin1(GetParam().party), *f->F3);
}

// Cash Received at the size it opens: the bill-by-bill list shows every
// open bill of the customer with what is still owed on it, its credit
// returns taken off, and the bill picked proposes that.
struct CashReceiptBillsForm : VoucherScreenTest<> {
    void SetUp() override {
        VoucherScreenTest::SetUp();
        gCompanyConn.exec(
            QStringLiteral("INSERT INTO Head (Acno, AcName, GName, Dr, Cr, ACType, Add1) VALUES "
                           "('CASH', 'CASH IN HAND', 'Cash-in-Hand', 10000, 0, '', ''), "
                           "('CUS1', 'CUSTOMER B', 'Sundry Debtors', 0, 0, 'C', ''), "
                           "('CUS2', 'CUSTOMER D', 'Sundry Debtors', 0, 0, 'C', '')"));
        // For CUS1, bills 3 and 4 stay open. Bill 1 has nothing on credit. Bill 6 has 100 on
        // credit, which the receipt entered below pays in full.
        gCompanyConn.exec(QStringLiteral(
            "INSERT INTO Sale (Billno, SR, Vdate, Acno, Bamt, CREDTAMT) VALUES "
            "('A000000001', 'A', '2024-04-02', 'CUS1', 500, 0), "  // paid at the counter
            "('A000000003', 'A', '2024-04-06', 'CUS1', 1144.50, 1144.50), "
            "('A000000004', 'A', '2024-04-07', 'CUS1', 800, 800), "
            "('A000000005', 'A', '2024-04-08', 'CUS2', 300, 300), "   // another customer's
            "('A000000006', 'A', '2024-04-09', 'CUS1', 200, 100)"));  // with a credit note
        // The return R0003 of 50 is used up on this bill as its credit note. Nothing is on credit
        // here, so the bill is not listed.
        gCompanyConn.exec(QStringLiteral(
            "INSERT INTO Sale (Billno, SR, Vdate, Acno, Bamt, CREDTAMT, DRCRNO, DrCr) VALUES "
            "('A000000007', 'A', '2024-04-10', 'CUS1', 100, 0, 'R0003', 50)"));
        // Only R0001 lowers a balance: 1144.50 - 157.50 = 987.00 for bill 3. Bill 4 stays at 800,
        // since one of its returns was refunded in cash and the other was used on bill 7; taking
        // R0003 off here as well would count it twice.
        gCompanyConn.exec(QStringLiteral(
            "INSERT INTO SalR (Billno, SR, Vdate, Acno, Bamt, Pamt_type, REFNO) VALUES "
            "('R0001', 'R', '2024-04-08', 'CUS1', 157.50, 'Credit', 'A000000003'), "
            // Refunded in cash: nothing owed is lowered.
            "('R0002', 'R', '2024-04-08', 'CUS1', 100, 'Cash', 'A000000004'), "
            // Taken as the credit note of a later bill.
            "('R0003', 'R', '2024-04-09', 'CUS1', 50, 'Credit', 'A000000004')"));
        // Pays the 100 that bill 6 had on credit. It has a voucher number of its own, so the test
        // can tell it from the allocation it makes.
        gCompanyConn.exec(
            QStringLiteral("INSERT INTO Recv (SRNO, RDATE, BILLNO, RECAMT, ACNO, REFNO) VALUES "
                           "('AAR0000009', '2024-04-09', 'A000000006', 100, 'CUS1', 'V0000009')"));
    }
    void TearDown() override {
        inst.prompts.answers = {Answer::Yes};
        FormManager::instance().close(QStringLiteral("frmCashReceived"));
        VoucherScreenTest::TearDown();
    }
};

TEST_F(CashReceiptBillsForm, TheListShowsEveryOpenBillWithWhatIsStillOwed) {
    auto* f = openForm<CashVoucherScreen>("frmCashReceived");
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    pickFromLookUp(f->txtAccountName, f->LVHEAD, QStringLiteral("CUSTOMER B"));
    ASSERT_EQ(focus(), f->txtAmount);
    // More than the 1787 owed on both bills together, so the amount of the line never cuts down
    // what a bill proposes.
    type(QStringLiteral("2000"));
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), f->F3->txtRefby);
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), f->F3->txtBillno);
    // Return in the empty bill box opens the pending list.
    press(Qt::Key_Return);
    BillByBillFrame& bills = *f->F3;
    ASSERT_TRUE(bills.LV2->isVisible());
    EXPECT_EQ(listed(bills.LV2, 0), QStringList({"A000000003", "A000000004"}));
    // Column 2 has the amounts of the bills and column 4 what is still owed. Only bill 3 differs
    // between them, by its credit return.
    EXPECT_EQ(listed(bills.LV2, 2), QStringList({"1144.50", "800.00"}));
    EXPECT_EQ(listed(bills.LV2, 4), QStringList({"987.00", "800.00"}));
    // Both bills in sight in the list, and room for the adjusted ones,
    // without maximising the window.
    EXPECT_FALSE(f->isMaximized());
    // The height of one row as the list itself works it out. The visible part must hold two of
    // them, one for each open bill, without scrolling.
    const int row = bills.LV2->sizeHintForRow(0);
    ASSERT_GT(row, 0);
    EXPECT_GE(bills.LV2->viewport()->height(), 2 * row);
    expectBillsInSight(bills);
    expectFitsSmallScreen(f);

    // The first bill picked proposes what is owed on it, and is allocated so.
    press(Qt::Key_Down);
    ASSERT_EQ(focus(), bills.LV2);
    press(Qt::Key_Return);
    EXPECT_EQ(bills.txtBillno->text(), "A000000003");
    EXPECT_EQ(bills.txtRecAmt->text(), "987");
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), bills.Command1);
    press(Qt::Key_Return);
    EXPECT_TRUE(inst.prompts.shown.empty()) << inst.prompts.told.join('|').toStdString();
    // Limited to this voucher, because the table already has the receipt of AAR0000009 from the
    // set-up.
    EXPECT_EQ(rowsAsText(QStringLiteral("SELECT BILLNO, RECAMT FROM Recv WHERE SRNO = "
                                        "'AAR0000001'")),
              QStringList({"A000000003|987"}));
    EXPECT_EQ(bills.txtAdjAmount->text(), "987");
}

// Opened from the menu inside the main window of a 1366x768 screen, not
// maximised: once bill by bill is chosen the adjusted bills' grid has its
// rows in sight and nothing of the screen lies outside its window.
TEST_F(CashReceiptBillsForm, TheBillGridShowsInsideTheMainWindowOfASmallScreen) {
    QMainWindow mainWindow;
    auto* area = new QMdiArea(&mainWindow);
    mainWindow.setCentralWidget(area);
    // Menu, tool bar and status bar are here for the height they take. The area left for the
    // screen is smaller than the window, as in real use.
    mainWindow.menuBar()->addMenu(QStringLiteral("&Master"));
    mainWindow.addToolBar(QStringLiteral("Picture4"))
        ->addWidget(new QLabel(QStringLiteral("Tiles")));
    mainWindow.statusBar()->showMessage(QStringLiteral("ANAND STORES"));
    mainWindow.resize(kSmallScreen);
    // Has to come before the screen is opened, so that it opens inside the area and not as a
    // window of its own.
    FormManager::instance().setMdiArea(area);
    // Its destructor runs however the test ends, also after a failed ASSERT or a skip. Being
    // declared after the main window, it goes first, so the manager never keeps a pointer to an
    // area already destroyed.
    struct AreaReset {
        ~AreaReset() { FormManager::instance().setMdiArea(nullptr); }
    } areaReset;
    SHOW_OR_SKIP(mainWindow);
    auto* f = openForm<CashVoucherScreen>("frmCashReceived");
    ASSERT_TRUE(f);
    // Proves that the screen really sits inside the main window; otherwise the measurements below
    // would say nothing about it.
    ASSERT_EQ(f->window(), &mainWindow);
    ASSERT_FALSE(f->parentWidget()->isMaximized());
    expectFitsSmallScreen(f);
    pickFromLookUp(f->txtAccountName, f->LVHEAD, QStringLiteral("CUSTOMER B"));
    ASSERT_EQ(focus(), f->txtAmount);
    type(QStringLiteral("2000"));
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), f->F3->txtRefby);
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), f->F3->txtBillno);
    // Choosing bill by bill changes the layout, and the pending events have to run before
    // positions and sizes are measured.
    QCoreApplication::processEvents();
    expectBillsInSight(*f->F3);
    expectFitsSmallScreen(f);
    // The parent is the frame around the screen inside the area. Its geometry is in the
    // coordinates of the area's viewport, so the two rectangles can be compared directly.
    EXPECT_TRUE(area->viewport()->rect().contains(f->parentWidget()->geometry()));
}

// The suffix comes from vtype, so the runs are called /Payment and /Received and one kind can be
// picked with a test filter.
INSTANTIATE_TEST_SUITE_P(Both, CashScreenForm,
                         ::testing::Values(kCashPaymentCase, kCashReceiptCase),
                         [](const auto& info) { return std::string(info.param.vtype); });

}  // namespace
