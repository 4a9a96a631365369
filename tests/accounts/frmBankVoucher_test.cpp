// The bank withdrawal and deposit screens, driven by keys as staff do, with
// the rows they store read back.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QStatusBar>

#include "accounts/bank_voucher_screen_ui.h"
#include "common/dates.h"
#include "voucher_screen_keys.h"

namespace {

using namespace voucher_keys;

// What differs between the two screens for the same walk through them.
struct BankScreenCase {
    // Names the form for openForm and for the document requests to FormManager. PrintTo also
    // writes it, so a failing case shows which screen it ran on.
    const char* form;
    const char* label;
    // Expected in LedTbl.Vtype, and also the suffix of the generated test names. It must therefore
    // stay unique among the cases and hold only letters, digits or underscores.
    const char* vtype;
    const char* otherForm;
    const char* party;      // code of the first line's party
    const char* partyName;  // typed in full: the look-up offers it first
    const char* other;      // the second line's party
    const char* otherName;
    const char* partyMode;     // VMode of the party row
    const char* allocTable;    // Paym or Recv
    const char* bill;          // the first party's pending bill
    // Carries two decimals like the list. The allocation test cuts off ".00" to get the stored
    // figure, so "700.00" is compared as "700".
    const char* billBal;       // as the list offers it
    const char* bookName;      // BOOKNAME of its allocations
    const char* partyHeading;  // sixth heading of the pending list
    int listKind;              // entry of the voucher list's kinds
};

// A withdrawal debits the party and credits the bank. The first line is 1000 against the purchase
// bill P1 of 700, so the expected allocation is the bill's 700 and not the amount of the line.
const BankScreenCase kWithdrawalCase{"frmBankPayment",
                                     "Withdrawal",
                                     "Withdrawal",
                                     "frmBankRecive",
                                     "SUP1",
                                     "SUPPLIER A",
                                     "RENT",
                                     "RENT",
                                     "D",
                                     "Paym",
                                     "P1",
                                     "700.00",
                                     "",
                                     "Party Billno",
                                     3};
// A deposit turns the sides round: the party row is the credit. Bill S1 is for 1000 with 600 paid
// in cash, which leaves the 400.00 the list offers.
const BankScreenCase kDepositCase{
    "frmBankRecive", "Deposit",    "Deposit", "frmBankPayment", "CUS1", "CUSTOMER B",
    "CUS2",          "CUSTOMER D", "C",       "Recv",           "S1",   "400.00",
    "BANK-RECEIPT",  "",           2};

// GoogleTest finds this overload by the type of its argument. Without it a failing parameter would
// be printed as raw bytes.
void PrintTo(const BankScreenCase& c, std::ostream* os) { *os << c.form; }

// Runs each test once for withdrawals and once for deposits. The key helpers below stop with
// ASSERT, which returns from the helper alone, so a test goes on after a failed helper unless it
// checks for that itself.
struct BankScreenForm : VoucherScreenTest<::testing::TestWithParam<BankScreenCase>> {
    void SetUp() override {
        VoucherScreenTest::SetUp();
        // The two banks have differently written groups, 'Bank Accounts' and 'BANK', and the
        // opening test expects both in the bank list, while the cash account stays out of it. RENT
        // and CUS2 have no bills, which suits the second line that is not allocated.
        gCompanyConn.exec(
            QStringLiteral("INSERT INTO Head (Acno, AcName, GName, Dr, Cr, ACType, Add1) VALUES "
                           "('CASH', 'CASH IN HAND', 'Cash-in-Hand', 10000, 0, '', ''), "
                           "('BANK1', 'STATE BANK', 'Bank Accounts', 50000, 0, '', ''), "
                           "('HDFC', 'HDFC BANK', 'BANK', 0, 0, '', ''), "
                           "('RENT', 'RENT', 'InDirect Expenses', 0, 0, '', ''), "
                           "('SUP1', 'SUPPLIER A', 'Sundry Creditors', 0, 5000, 'S', 'MG ROAD'), "
                           "('CUS1', 'CUSTOMER B', 'Sundry Debtors', 3000, 0, 'C', ''), "
                           "('CUS2', 'CUSTOMER D', 'Sundry Debtors', 0, 0, 'C', '')"));
        // A credit purchase with nothing paid on it, so the whole 700 is pending for SUP1.
        gCompanyConn.exec(
            QStringLiteral("INSERT INTO Pur (Billno, Vdate, Acno, Bamt, Pamt_Type) VALUES "
                           "('P1', '2024-04-05', 'SUP1', 700, 'Credit')"));
        // Paid 600 at the counter: 400 owed.
        gCompanyConn.exec(QStringLiteral(
            "INSERT INTO Sale (Billno, SR, Vdate, Acno, Bamt, CASHAMT, CREDTAMT, Pamt_Type) "
            "VALUES ('S1', 'A', '2024-04-06', 'CUS1', 1000, 600, 400, 'C')"));
    }
    void TearDown() override {
        // Lines not saved are asked for before they are dropped.
        inst.prompts.answers = {Answer::Yes, Answer::Yes, Answer::Yes};
        // The answers are queued before this loop because closing a screen with lines may ask. The
        // account list is closed too, since the voucher list button opens it in one of the tests.
        for (const char* name : {"frmBankPayment", "frmBankRecive", "frmAccountlisthelp"})
            FormManager::instance().close(QString::fromLatin1(name));
        VoucherScreenTest::TearDown();
    }

    // Without an argument this opens the screen of the current case; the tests that compare the
    // two kinds pass the other form. The result can be null, so callers assert it before use.
    BankVoucherScreen* openScreen(const char* form = nullptr) {
        return openForm<BankVoucherScreen>(form ? form : GetParam().form);
    }

    // The bank from the list by its first letters.
    static void bankByKeys(BankVoucherScreen& f) {
        // The small letters "st" must find STATE BANK, so the match ignores case and passes over
        // HDFC BANK. Return then has to do three things: fill name and code, hide the list and
        // move on to the account box.
        into(f.txtBankName);
        type(QStringLiteral("st"));
        ASSERT_TRUE(f.ListOfBank->isVisible());
        // Checked with ASSERT because the next line reads the item through this pointer.
        ASSERT_TRUE(f.ListOfBank->currentItem());
        EXPECT_EQ(f.ListOfBank->currentItem()->text(), "STATE BANK");
        press(Qt::Key_Return);
        EXPECT_EQ(f.txtBankName->text(), "STATE BANK");
        EXPECT_EQ(f.txtBankCode->currentText(), "BANK1");
        EXPECT_FALSE(f.ListOfBank->isVisible());
        ASSERT_EQ(focus(), f.txtAccountName);
    }
    // One line from the account box on: the account picked in the look-up,
    // the amount, bill by bill the first pending bill at the amount offered,
    // the narration, the cheque number and date (kept when empty), Add.
    static void lineByKeys(BankVoucherScreen& f, const QString& name, const QString& amount,
                           bool billByBill, const QString& narration, const QString& cheque,
                           const QString& chequeDate) {
        // The focus is asserted after each step, because every later key goes to whichever box has
        // it. A wrong stop would otherwise put the amount or the narration into another field and
        // fail far from the cause.
        pickFromLookUp(f.txtAccountName, f.LVHEAD, name);
        ASSERT_EQ(focus(), f.amountBox());
        type(amount);
        press(Qt::Key_Return);
        ASSERT_TRUE(f.F3->isVisible());
        ASSERT_EQ(focus(), f.F3->txtRefby);
        if (billByBill) {
            // Entry 0 is "On account" and entry 1 is bill by bill. The box keeps its choice from
            // line to line, so Down is pressed only when it is needed.
            if (f.F3->txtRefby->currentIndex() == 0) press(Qt::Key_Down);
            allocateFirstBillByKeys(*f.F3, f.txtNarr);
        } else {
            // "Ref by." stays from the line before.
            if (f.F3->txtRefby->currentIndex() == 1) press(Qt::Key_Up);
            EXPECT_FALSE(f.F3->Frame3->isVisible());
            press(Qt::Key_Return);
        }
        ASSERT_EQ(focus(), f.txtNarr);
        type(narration);
        press(Qt::Key_Return);
        ASSERT_EQ(focus(), f.txtRefno);
        if (!cheque.isEmpty()) {
            // The cheque number of the line before is still in the box. Selecting it all first
            // makes the typing replace it; otherwise a second number would be added to the first.
            press(Qt::Key_A, Qt::ControlModifier);
            type(cheque);
        }
        press(Qt::Key_Return);
        ASSERT_EQ(focus(), f.txtRefDate);
        if (!chequeDate.isEmpty()) {
            // Same as for the cheque number: the old date is replaced as a whole. With an empty
            // argument the Return below just passes the box and keeps its text.
            press(Qt::Key_A, Qt::ControlModifier);
            type(chequeDate);
        }
        press(Qt::Key_Return);
        ASSERT_EQ(focus(), f.CmdAdd);
        press(Qt::Key_Return);
    }
    // Lines of 1000 (first party, allocated to its bill; cheque 123456 of
    // 18/04/2024) and 500 (second party; the same cheque kept).
    void twoLines(BankVoucherScreen& f) {
        bankByKeys(f);
        // The apostrophe and the percent sign must come back unchanged from the ledger. They would
        // show up any SQL or text pattern that was built by pasting the narration in.
        lineByKeys(f, QString::fromLatin1(GetParam().partyName), QStringLiteral("1000"), true,
                   QStringLiteral("O'Brien's 100%"), QStringLiteral("123456"),
                   QStringLiteral("18/04/2024"));
        lineByKeys(f, QString::fromLatin1(GetParam().otherName), QStringLiteral("500"), false,
                   QStringLiteral("second"), QString(), QString());
    }

    // Rows come in the order they were stored, one text per row. Amounts are printed as plain
    // numbers (1000, not 1000.00) and column 10, the cheque date, in ISO form, so the expected
    // texts don't depend on how the database hands these types over.
    static QStringList ledgerRows() {
        QStringList out;
        for (const QVariantList& r : gCompanyConn.rows(QStringLiteral(
                 "SELECT Billno, VNO, Acno, Vmode, DrAmt, CrAmt, Sacno, Vtype, Narr1, Refno, "
                 "RefDate, TallyIndex, SYN FROM LedTbl ORDER BY id"))) {
            QStringList cells;
            for (int i = 0; i < r.size(); ++i)
                cells << (i == 10            ? r.at(i).toDate().toString(Qt::ISODate)
                          : i == 4 || i == 5 ? QString::number(r.at(i).toDouble())
                                             : r.at(i).toString().trimmed());
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // Not static, since the table depends on the case. NULL and empty text read alike through
    // COALESCE. For a withdrawal the stored row reads "AAD0000001|V0000001|SUP1|P1|700||": an
    // empty BOOKNAME and an empty ComputerName at the end.
    QStringList allocationRows() const {
        return rowsAsText(
            QStringLiteral("SELECT SRNo, Refno, ACNO, Billno, RECAMT, COALESCE(BOOKNAME, ''), "
                           "COALESCE(ComputerName, '') FROM %1 ORDER BY id")
                .arg(QString::fromLatin1(GetParam().allocTable)));
    }
};

TEST_P(BankScreenForm, OpensWithItsCaptionsBanksAndANewVoucher) {
    const BankScreenCase& c = GetParam();
    BankVoucherScreen* f = openScreen();
    ASSERT_TRUE(f);
    // Both kinds have the same window title; the caption in Label10 tells them apart.
    EXPECT_EQ(f->windowTitle(), "Bank Deposit");
    EXPECT_EQ(f->Label10->text(), c.label);
    // A font from a style sheet reaches a widget when it is polished, which normally waits until
    // it is first shown. Forcing it here makes the point size below the real one.
    f->Label10->ensurePolished();
    EXPECT_EQ(f->Label10->font().pointSize(), 30);
    EXPECT_EQ(f->txtSRNo->text(), "AAD0000001");
    EXPECT_EQ(f->txtVoucherNo->text(), "V0000001");
    EXPECT_EQ(f->aVdate->text(), "20/04/2024");
    QStringList banks;
    for (int i = 0; i < f->ListOfBank->count(); ++i) banks << f->ListOfBank->item(i)->text();
    // Sorted by name: by code or by order of entry, BANK1 (STATE BANK) would come first.
    EXPECT_EQ(banks, QStringList({"HDFC BANK", "STATE BANK"}));
    EXPECT_FALSE(f->F3->isVisible());
    EXPECT_EQ(f->F3->txtRefby->currentText(), "On account");
    EXPECT_EQ(listed(f->LV1, 0), QStringList());
    QStringList headings;
    for (int col = 0; col < f->LV1->columnCount(); ++col)
        headings << f->LV1->headerItem()->text(col);
    EXPECT_EQ(headings, QStringList({"Code", "Account Name", "Cr Amt", "Dr Amt", "Narration", "VNo",
                                     "VID", "Date"}));
    EXPECT_EQ(f->F3->LV2->headerItem()->text(5), c.partyHeading);
    QStringList captions;
    for (QPushButton* b :
         {f->CmdAdd, f->cmdSave, f->cmdEdit, f->cmdDelete, f->cmdPrint, f->Command3, f->cmdNo})
        captions << b->text();
    EXPECT_EQ(captions, QStringList({"&Add", "&Save", "&Edit", "&Delete", "&Print",
                                     "&List of Voucher", "E&xit"}));
    // Only the kind's amount box takes typing.
    EXPECT_FALSE(f->amountBox()->isReadOnly());
    // The other amount box is whichever of the two amountBox() did not return: the credit box for
    // a withdrawal, the debit box for a deposit.
    EXPECT_TRUE((f->amountBox() == f->txtDrAmt ? f->txtCrAmt : f->txtDrAmt)->isReadOnly());
    EXPECT_EQ(f->amountBox()->objectName(),
              c.partyMode == QStringLiteral("D") ? "txtDrAmt" : "txtCrAmt");
    EXPECT_TRUE(inst.prompts.shown.empty());
}

TEST_P(BankScreenForm, LinesByKeysAreStoredWithTheirChequeAndAllocation) {
    const BankScreenCase& c = GetParam();
    BankVoucherScreen* f = openScreen();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    // The walk begins in the date box, and each box writes its own hint to the status bar when it
    // gets the focus.
    ASSERT_EQ(focus(), f->aVdate);
    EXPECT_EQ(f->StBar1->currentMessage(), "Voucher Date");
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), f->txtBankName);
    EXPECT_EQ(f->StBar1->currentMessage(),
              "Select Bank Name ,Press F4 for Select Bank ,Press F10 For Add New Bank");
    twoLines(*f);
    EXPECT_TRUE(inst.prompts.shown.empty()) << inst.prompts.told.join("\n").toStdString();

    // The comparison needs a QString on one side. Two plain char pointers would be compared by
    // address and not by text.
    const bool partyDebit = c.partyMode == QStringLiteral("D");
    // Builds the text ledgerRows() gives for one row, in the same column order. A debit has its
    // amount in DrAmt and TallyIndex 1, a credit in CrAmt and TallyIndex 2. The first withdrawal
    // row is "AAD0000001|V0000001|SUP1|D|1000|0|BANK1|Withdrawal|O'Brien's
    // 100%|123456|2024-04-18|1|0".
    const auto row = [&](const char* vno, const QString& acno, bool debit, int amount,
                         const QString& sacno, const char* narr, const char* refDate) {
        return QStringList{"AAD0000001",
                           vno,
                           acno,
                           debit ? "D" : "C",
                           QString::number(debit ? amount : 0),
                           QString::number(debit ? 0 : amount),
                           sacno,
                           c.vtype,
                           narr,
                           "123456",
                           refDate,
                           debit ? "1" : "2",
                           "0"}
            .join(QLatin1Char('|'));
    };
    const QString party = QString::fromLatin1(c.party);
    const QString other = QString::fromLatin1(c.other);
    const char* narr = "O'Brien's 100%";
    EXPECT_EQ(ledgerRows(), QStringList()) << "the ledger takes the voucher at its save";
    // The list shows both sides of a line, the party row and then the bank row, so two lines make
    // four rows.
    EXPECT_EQ(listed(f->LV1, 0), QStringList({party, "BANK1", other, "BANK1"}));
    EXPECT_EQ(listed(f->LV1, 3), partyDebit ? QStringList({"1000.00", "0.00", "500.00", "0.00"})
                                            : QStringList({"0.00", "1000.00", "0.00", "500.00"}));
    EXPECT_EQ(listed(f->LV1, 5), QStringList({"V0000001", "V0000001", "V0000002", "V0000002"}));
    // The heading carries the total, 1000 + 500. Each line counts once, although it has two rows
    // in the list.
    EXPECT_EQ(f->LV1->headerItem()->text(2), "1500 Cr");
    // The voucher number stays until the save, while the line number moves on with each added
    // line: two lines taken, so V0000003 is next.
    EXPECT_EQ(f->txtSRNo->text(), "AAD0000001");
    EXPECT_EQ(f->txtVoucherNo->text(), "V0000003");
    EXPECT_EQ(f->CmdAdd->text(), "&Add");
    EXPECT_FALSE(f->F3->isVisible());
    EXPECT_EQ(focus(), f->txtAccountName);
    // The bank and the cheque stay for the next line; the party and amount go.
    EXPECT_EQ(f->txtBankName->text(), "STATE BANK");
    EXPECT_EQ(f->txtRefno->text(), "123456");
    EXPECT_TRUE(f->txtAccountName->text().isEmpty());
    EXPECT_TRUE(f->amountBox()->text().isEmpty());
    // The look-up never offers the bank itself.
    press(Qt::Key_F4);
    ASSERT_TRUE(f->LVHEAD->isVisible());
    const QStringList offered = listed(f->LVHEAD, 0);
    EXPECT_FALSE(offered.contains("BANK1"));
    // Another bank and the cash account remain possible parties. Only the bank chosen above is
    // left out.
    for (const char* code : {"CASH", "HDFC", "RENT", "SUP1", "CUS1"})
        EXPECT_TRUE(offered.contains(code)) << code;

    // Closes the look-up opened by F4 before the voucher is saved.
    press(Qt::Key_Escape);
    f->cmdSave->click();
    EXPECT_TRUE(inst.prompts.shown.empty()) << inst.prompts.told.join("\n").toStdString();
    // Party row first; the cheque and its date stay for the second line.
    EXPECT_EQ(
        ledgerRows().join(u'\n').toStdString(),
        QStringList({row("V0000001", party, partyDebit, 1000, "BANK1", narr, "2024-04-18"),
                     row("V0000001", "BANK1", !partyDebit, 1000, party, narr, "2024-04-18"),
                     row("V0000002", other, partyDebit, 500, "BANK1", "second", "2024-04-18"),
                     row("V0000002", "BANK1", !partyDebit, 500, other, "second", "2024-04-18")})
            .join(u'\n')
            .toStdString());
    // One row, for the first line; the second was entered on account. The amount is what was
    // pending on the bill, 700 or 400, and not the line's 1000.
    EXPECT_EQ(allocationRows(),
              QStringList({QStringLiteral("AAD0000001|V0000001|%1|%2|%3|%4|")
                               .arg(party, c.bill, QString(c.billBal).remove(".00"),
                                    QString::fromLatin1(c.bookName))}));
}

TEST_P(BankScreenForm, SaveMovesOnOnlyItsOwnKind) {
    const BankScreenCase& c = GetParam();
    BankVoucherScreen* f = openScreen();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    // Save on a voucher without lines must not use up its number, which is checked before the
    // first line is entered.
    f->cmdSave->setFocus();
    press(Qt::Key_Return);
    EXPECT_EQ(f->txtSRNo->text(), "AAD0000001");
    bankByKeys(*f);
    lineByKeys(*f, QString::fromLatin1(c.otherName), QStringLiteral("10"), false, QString(),
               QStringLiteral("9"), QString());
    f->cmdSave->setFocus();
    press(Qt::Key_Return);
    // No cheque date typed: the voucher date.
    EXPECT_EQ(gCompanyConn
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM LedTbl WHERE RefDate = ? AND "
                                         "Refno = '9'"),
                          {SqlDateParam(QDate(2024, 4, 20))})
                  .toInt(),
              2);
    // A save of real lines moves to the next number, empties the list and puts the plain heading
    // back in place of the total.
    EXPECT_EQ(f->txtSRNo->text(), "AAD0000002");
    EXPECT_EQ(f->LV1->topLevelItemCount(), 0);
    EXPECT_EQ(f->LV1->headerItem()->text(2), "Cr Amt");
    // The other kind still starts at its first number, although this one has moved on to
    // AAD0000002: the two kinds are numbered apart.
    BankVoucherScreen* other = openScreen(c.otherForm);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->txtSRNo->text(), "AAD0000001");
    EXPECT_EQ(other->LV1->topLevelItemCount(), 0);
}

TEST_P(BankScreenForm, EitherRowOpensTheLineAndUpdateRewritesBothRows) {
    const BankScreenCase& c = GetParam();
    BankVoucherScreen* f = openScreen();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    twoLines(*f);
    f->cmdSave->click();
    // New rows are stored with SYN 0. Setting 1 everywhere first makes it visible which rows the
    // update puts back to 0. The snapshot has to be taken after this statement.
    gCompanyConn.exec(QStringLiteral("UPDATE LedTbl SET SYN = 1"));
    const QStringList before = ledgerRows();
    const QStringList allocBefore = allocationRows();
    // The save has moved the screen on to a new voucher, so the stored one is opened again the way
    // a list hands it over.
    ASSERT_TRUE(FormManager::instance().openDocument(
        DocumentRequest{QString::fromLatin1(c.form), QString(), QString(),
                        QStringLiteral("AAD0000001"), QStringLiteral("frmAccountlisthelp")}));

    // The heading sorts the list; the row chosen still names its line.
    f->LV1->header()->setSortIndicator(0, Qt::DescendingOrder);
    into(f->LV1);
    QTreeWidgetItem* bankRow = nullptr;
    for (int i = 0; i < f->LV1->topLevelItemCount(); ++i)
        if (f->LV1->topLevelItem(i)->text(0) == "BANK1" &&
            f->LV1->topLevelItem(i)->text(5) == "V0000001")
            bankRow = f->LV1->topLevelItem(i);
    ASSERT_TRUE(bankRow);
    f->LV1->setCurrentItem(bankRow);
    press(Qt::Key_Return);
    EXPECT_EQ(f->CmdAdd->text(), "&Update");
    // The bank row was chosen, yet the account box must show the party. Either row stands for the
    // whole line.
    EXPECT_EQ(f->txtAccountcode->text(), c.party);
    EXPECT_EQ(f->txtAccountName->text(), c.partyName);
    EXPECT_EQ(f->txtBankName->text(), "STATE BANK");
    EXPECT_EQ(f->txtBankCode->currentText(), "BANK1");
    // Both amount boxes show the line's amount, although each stored row has only one side filled.
    EXPECT_EQ(f->txtDrAmt->text(), "1000");
    EXPECT_EQ(f->txtCrAmt->text(), "1000");
    EXPECT_EQ(f->txtRefno->text(), "123456");
    EXPECT_EQ(f->txtRefDate->text(), "18/04/2024");
    EXPECT_EQ(f->txtNarr->text(), "O'Brien's 100%");
    EXPECT_EQ(f->txtVoucherNo->text(), "V0000001");
    // The accounts of a stored line are locked while it is being changed; only after Update are
    // the boxes enabled again.
    for (QWidget* w : std::initializer_list<QWidget*>{f->txtAccountName, f->txtAccountcode,
                                                      f->txtBankName, f->txtBankCode})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // The stored line shows its stored allocation.
    EXPECT_EQ(listed(f->F3->MSGrid1, 2), QStringList({c.bill, ""}));
    ASSERT_EQ(focus(), f->amountBox());
    press(Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("1200"));
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), f->F3->txtRefby);
    // Return alone passes the remaining boxes, so allocation, narration, cheque and date must all
    // survive untouched.
    ASSERT_TRUE(enterUntil(f->CmdAdd));
    press(Qt::Key_Return);
    EXPECT_TRUE(inst.prompts.shown.empty()) << inst.prompts.told.join("\n").toStdString();

    EXPECT_EQ(ledgerRows(), before) << "the ledger takes the change at the save";
    EXPECT_EQ(f->CmdAdd->text(), "&Add");
    EXPECT_TRUE(f->txtAccountName->isEnabled());
    EXPECT_TRUE(f->txtBankName->isEnabled());
    // 1200 + 500: the changed amount replaces the old 1000 in the total at once, before the save.
    EXPECT_EQ(f->LV1->headerItem()->text(2), "1700 Cr");
    f->cmdSave->click();
    EXPECT_TRUE(inst.prompts.shown.empty()) << inst.prompts.told.join("\n").toStdString();
    // The last argument is the place of SYN in the columns of ledgerRows(), counted from 0. It
    // must be changed along with that query.
    EXPECT_EQ(ledgerRows(), withFirstLineRewritten(before, QStringLiteral("1200"), 12));
    // The allocation of 700 or 400 still fits within 1200, so it stays as it was.
    EXPECT_EQ(allocationRows(), allocBefore);
}

TEST_P(BankScreenForm, DeleteRemovesBothRowsOfTheLineAndItsAllocations) {
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        SCOPED_TRACE(answer == Answer::Yes ? "Yes" : "No");
        // Both tables are emptied for each answer, so that the second pass starts again at
        // AAD0000001, the number it reopens below.
        gCompanyConn.exec(QStringLiteral("DELETE FROM LedTbl"));
        gCompanyConn.exec(
            QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(GetParam().allocTable)));
        BankVoucherScreen* f = openScreen();
        ASSERT_TRUE(f);
        SHOW_OR_SKIP(*f);
        twoLines(*f);
        f->cmdSave->click();
        const QStringList rowsBefore = ledgerRows();
        const QStringList allocBefore = allocationRows();
        ASSERT_EQ(allocBefore.size(), 1);
        ASSERT_TRUE(FormManager::instance().openDocument(
            DocumentRequest{QString::fromLatin1(GetParam().form), QString(), QString(),
                            QStringLiteral("AAD0000001"), QStringLiteral("frmAccountlisthelp")}));
        // Cleared after the reopening, so that the check below sees the delete question and
        // nothing earlier.
        inst.prompts.shown.clear();
        inst.prompts.answers = {answer};
        into(f->LV1);
        // The bank row of the first line.
        f->LV1->setCurrentItem(f->LV1->topLevelItem(1));
        press(Qt::Key_Delete);
        expectOnlyShown(inst.prompts, "Are you sure to delete this entry ?\n ", kAppTitle,
                        Icon::Critical);
        EXPECT_EQ(ledgerRows(), rowsBefore) << "the ledger changes at the save";
        if (answer == Answer::No) {
            EXPECT_EQ(listed(f->LV1, 5).size(), 4);
        } else {
            // The remaining line keeps V0000002; lines are not numbered again after a delete.
            EXPECT_EQ(listed(f->LV1, 5), QStringList({"V0000002", "V0000002"}));
            EXPECT_EQ(f->LV1->headerItem()->text(2), "500 Cr");
        }
        inst.prompts.shown.clear();
        f->cmdSave->click();
        EXPECT_TRUE(inst.prompts.shown.empty()) << inst.prompts.told.join("\n").toStdString();
        if (answer == Answer::No) {
            EXPECT_EQ(ledgerRows(), rowsBefore);
            EXPECT_EQ(allocationRows(), allocBefore);
        } else {
            // The first two rows in order of storing are the party and bank rows of the first
            // line. What is left must equal the old rows of the second line.
            EXPECT_EQ(ledgerRows(), rowsBefore.mid(2));
            EXPECT_EQ(allocationRows(), QStringList());
        }
        FormManager::instance().close(QString::fromLatin1(GetParam().form));
        // Lets the pending events of the closed window run before the next pass opens the same
        // form again.
        QCoreApplication::processEvents();
    }
}

TEST_P(BankScreenForm, RefusalsTellInOrderAndWriteNothing) {
    const BankScreenCase& c = GetParam();
    BankVoucherScreen* f = openScreen();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    struct Refused {
        const char* bank;
        const char* code;
        const char* name;
        const char* amount;
        const char* cheque;
        const char* text;
        bool companyTitle;
        QWidget* focus;
    };
    // Each entry spoils one thing and keeps the rest valid, so its message can come from one check
    // only. The texts, the titles and the box that gets the focus are all part of what is
    // expected.
    for (const Refused& r : {
             Refused{"", c.party, c.partyName, "100", "1", "Invalid Bank Code !!", false,
                     f->txtBankName},
             Refused{"STATE BANK", "", "NOBODY", "100", "1", "Invalid Account Code !!", false,
                     f->txtAccountName},
             Refused{"STATE BANK", "BANK1", "STATE BANK", "100", "1", "Invalid Account !!", false,
                     f->txtAccountName},
             Refused{"STATE BANK", c.party, c.partyName, "0", "1", "Invalid Amount !!", false,
                     f->amountBox()},
             Refused{"STATE BANK", c.party, c.partyName, "100", "", "Invalid Cheque No !!", true,
                     f->txtRefno},
         }) {
        SCOPED_TRACE(r.text);
        inst.prompts.shown.clear();
        // The bank typed by hand, its code found on leaving the box.
        fill(f->txtBankName, QString::fromLatin1(r.bank));
        // Typing a bank name opens the list of banks, which is put away so that it plays no part
        // in the rest of the case.
        f->ListOfBank->hide();
        into(f->txtAccountName);
        // Set directly, as the look-up would offer neither an unknown name nor the bank itself.
        // This comes after the bank box has been left, because leaving it is what fills in the
        // bank's code.
        f->txtAccountcode->setText(QString::fromLatin1(r.code));
        f->txtAccountName->setText(QString::fromLatin1(r.name));
        f->amountBox()->setText(QString::fromLatin1(r.amount));
        f->txtRefno->setText(QString::fromLatin1(r.cheque));
        f->CmdAdd->setFocus();
        press(Qt::Key_Return);
        expectOnlyShown(inst.prompts, r.text, r.companyTitle ? CompanyTitle() : kAppTitle,
                        Icon::Critical);
        EXPECT_EQ(focus(), r.focus);
        EXPECT_EQ(ledgerRows(), QStringList());
    }
    // A name no account has leaves no code behind.
    fill(f->txtBankName, QStringLiteral("NO SUCH BANK"));
    EXPECT_TRUE(f->ListOfBank->isVisible());
    EXPECT_FALSE(f->ListOfBank->currentItem());
    into(f->txtAccountName);
    EXPECT_EQ(f->txtBankCode->currentText(), "");
    // Any account of the name typed is taken as the bank.
    fill(f->txtBankName, QStringLiteral("CASH IN HAND"));
    into(f->txtAccountName);
    EXPECT_EQ(f->txtBankCode->currentText(), "CASH");
}

TEST_P(BankScreenForm, EscapeInTheDateGoesToExitWhichAsksForATypedLine) {
    BankVoucherScreen* f = openScreen();
    ASSERT_TRUE(f);
    // Turns null by itself when the screen is destroyed, so the wait at the end can ask about the
    // screen without touching a dead pointer.
    QPointer<BankVoucherScreen> alive(f);
    SHOW_OR_SKIP(*f);
    ASSERT_EQ(focus(), f->aVdate);
    press(Qt::Key_Escape);
    ASSERT_EQ(focus(), f->cmdNo);
    EXPECT_TRUE(inst.prompts.shown.empty());
    EXPECT_EQ(f->StBar1->currentMessage(), "Exit From Bank Withdrawal");

    into(f->txtAccountName);
    type(QString::fromLatin1(GetParam().partyName));
    // This Escape is pressed while the look-up is in use, and Return then moves on to the amount
    // with the name as typed. The amount read back below shows that the keys arrived there.
    press(Qt::Key_Escape);
    press(Qt::Key_Return);
    type(QStringLiteral("125"));
    // Escape never closes the screen.
    press(Qt::Key_Escape);
    EXPECT_TRUE(inst.prompts.shown.empty());
    inst.prompts.answers = {Answer::No};
    f->cmdNo->setFocus();
    press(Qt::Key_Return);
    expectOnlyShown(inst.prompts, "Do you want to Exit ? ", kAppTitle, Icon::Question);
    ASSERT_TRUE(alive);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->txtAccountName->text(), GetParam().partyName);
    EXPECT_EQ(f->amountBox()->text(), "125");

    inst.prompts.answers = {Answer::Yes};
    f->cmdNo->setFocus();
    press(Qt::Key_Return);
    // Closing may hide the screen first and destroy it later, so either state counts as closed.
    EXPECT_TRUE(waitUntil([&] { return !alive || !alive->isVisible(); }));
}

TEST_P(BankScreenForm, ReopenedPrintedAndListedByItsKind) {
    const BankScreenCase& c = GetParam();
    BankVoucherScreen* f = openScreen();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    // Printing a voucher without lines shows nothing, so the single document expected below is the
    // one printed at the end.
    f->cmdPrint->click();
    EXPECT_TRUE(viewed.isEmpty());
    bankByKeys(*f);
    lineByKeys(*f, QString::fromLatin1(c.otherName), QStringLiteral("60"), false,
               QStringLiteral("first"), QStringLiteral("42"), QString());
    f->cmdSave->click();
    // The other kind's voucher of the same number stays off this one's slip.
    BankVoucherScreen* other = openScreen(c.otherForm);
    ASSERT_TRUE(other);
    SHOW_OR_SKIP(*other);
    bankByKeys(*other);
    // HDFC BANK is used as a party here and nowhere else in this test. Finding it on the slip
    // would mean rows of the other kind were picked up by the voucher number alone.
    lineByKeys(*other, QStringLiteral("HDFC BANK"), QStringLiteral("77"), false,
               QStringLiteral("theirs"), QStringLiteral("43"), QString());
    ASSERT_EQ(other->txtSRNo->text(), "AAD0000001");
    // Keys go to the window that has the focus, so the first screen is brought back before the
    // walk goes on.
    SHOW_OR_SKIP(*f);

    ASSERT_TRUE(FormManager::instance().openDocument(
        DocumentRequest{QString::fromLatin1(c.form), QString(), QString(),
                        QStringLiteral("AAD0000001"), QStringLiteral("frmAccountlisthelp")}));
    EXPECT_EQ(f->txtSRNo->text(), "AAD0000001");
    EXPECT_EQ(listed(f->LV1, 4), QStringList({"first", "first"}));
    // A voucher opened from a list is this screen's own: its number is kept.
    lineByKeys(*f, QString::fromLatin1(c.partyName), QStringLiteral("15"), false,
               QStringLiteral("more"), QString(), QString());
    EXPECT_TRUE(inst.prompts.shown.empty()) << inst.prompts.told.join("\n").toStdString();
    EXPECT_EQ(f->txtSRNo->text(), "AAD0000001");
    // Two lines of two rows each. The bank was not chosen again for the second one: it came back
    // with the reopened voucher.
    EXPECT_EQ(f->LV1->topLevelItemCount(), 4);

    f->cmdPrint->setFocus();
    press(Qt::Key_Return);
    ASSERT_EQ(viewed.size(), 1);
    // The line for the second party name was added after the reopening and is not saved yet, but
    // it must already be on the slip.
    for (const char* name : {"Voucher Slip", c.otherName, c.partyName, "STATE BANK"})
        EXPECT_TRUE(viewed[0].contains(QString::fromLatin1(name))) << name;
    EXPECT_FALSE(viewed[0].contains("HDFC BANK")) << viewed[0].toStdString();

    expectListOfVoucherOpens(f->Command3, c.listKind);
}

TEST_P(BankScreenForm, FitsTheSmallScreen) {
    BankVoucherScreen* f = openScreen();
    ASSERT_TRUE(f);
    // Checked twice: as the screen opens, and again below with the bill frame out and long texts
    // in the boxes, which ask for the most room.
    expectFitsSmallScreen(f);
    showFrameAtItsWidest(*f->F3);
    f->txtAccountName->setText(QStringLiteral("SUPPLIER A"));
    f->txtBankName->setText(QStringLiteral("STATE BANK"));
    f->txtBal->setText(QStringLiteral("99999999.99 Cr"));
    f->txtRefDate->setText(QStringLiteral("18/04/2024"));
    expectFitsSmallScreen(f);
    expectBillsInSight(*f->F3);

    // The pick lists open inside the screen.
    f->resize(kSmallScreen);
    SHOW_OR_SKIP(*f);
    // With an empty box Return opens the list of banks, which is then measured while it is open.
    f->txtBankName->clear();
    into(f->txtBankName);
    press(Qt::Key_Return);
    ASSERT_TRUE(f->ListOfBank->isVisible());
    expectFitsSmallScreen(f);
    press(Qt::Key_Escape);
    expectPickListsFit(f, f->txtAccountName, f->LVHEAD, f->txtAccountcode,
                       QString::fromLatin1(GetParam().party), *f->F3);
    EXPECT_EQ(listed(f->F3->LV2, 4), QStringList({GetParam().billBal}));
}

// The lambda names the instances by vtype, so the two runs end in /Withdrawal and /Deposit instead
// of /0 and /1.
INSTANTIATE_TEST_SUITE_P(Both, BankScreenForm, ::testing::Values(kWithdrawalCase, kDepositCase),
                         [](const auto& info) { return std::string(info.param.vtype); });

}  // namespace
