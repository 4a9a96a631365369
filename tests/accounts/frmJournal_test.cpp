// The journal screen, driven by keys as staff do, with the rows it stores
// read back.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>

#include "accounts/journal_voucher.h"
#include "accounts/journal_voucher_screen_ui.h"
#include "accounts/voucher_work.h"
#include "voucher_screen_keys.h"

namespace {

using namespace voucher_keys;

struct JournalScreenForm : VoucherScreenTest<> {
    QPointer<frmjounral> form;

    void SetUp() override {
        VoucherScreenTest::SetUp();
        gCompanyConn.exec(
            QStringLiteral("INSERT INTO Head (Acno, AcName, GName, Dr, Cr, ACType, Add1) VALUES "
                           "('CASH', 'CASH IN HAND', 'Cash-in-Hand', 10000, 0, '', ''), "
                           "('BANK1', 'STATE BANK', 'Bank Accounts', 50000, 0, '', ''), "
                           "('SUP1', 'SUPPLIER A', 'Sundry Creditors', 0, 5000, 'S', 'MG ROAD'), "
                           "('CUS1', 'CUSTOMER B', 'Sundry Debtors', 3000, 0, 'C', ''), "
                           "('RENT', 'RENT', 'InDirect Expenses', 0, 0, '', ''), "
                           "('DISC', 'DISCOUNT ALLOWED', 'InDirect Expenses', 0, 0, '', '')"));
        gCompanyConn.exec(QStringLiteral(
            "INSERT INTO Pur (Billno, SR, Vdate, Acno, Acname, Bamt, Pamt_Type) VALUES "
            "('P1', 'P', '2024-04-02', 'SUP1', 'SUPPLIER A', 800, 'Credit'), "
            "('P3', 'P', '2024-04-06', 'SUP1', 'SUPPLIER A', 400, 'C')"));
        gCompanyConn.exec(QStringLiteral(
            "INSERT INTO LBill (Billno, Vdate, Acno, Acname, Bamt, EntryType) VALUES "
            "('OB1', '2024-03-31', 'SUP1', 'SUPPLIER A', 250, 'P'), "
            "('OB2', '2024-03-31', 'CUS1', 'CUSTOMER B', 150, 'P'), "
            "('SB1', '2024-03-30', 'CUS1', 'CUSTOMER B', 100, 'S')"));
    }
    void TearDown() override {
        // Lines not saved are asked for before they are dropped.
        inst.prompts.answers = {Answer::Yes, Answer::Yes};
        FormManager::instance().close(QStringLiteral("frmjounral"));
        QCoreApplication::processEvents();
        delete form.data();
        VoucherScreenTest::TearDown();
    }

    frmjounral* openScreen() { return form = openForm<frmjounral>("frmjounral"); }
    // The account picked from the look-up by the start of its name; the
    // cursor then in Mode.
    static void pickAccount(frmjounral& f, const QString& typed) {
        pickFromLookUp(f.txtAccountName, f.LVHEADDR, typed);
        ASSERT_EQ(focus(), f.txtMode);
    }
    // One line on account: the account, Mode as given (Down for Credit,
    // Up for Debit, none: as proposed), the amount (empty: as proposed),
    // the narration, Add.
    static void lineByKeys(frmjounral& f, const QString& typed, int modeKey, const QString& amount,
                           const QString& narration) {
        pickAccount(f, typed);
        if (modeKey) press(modeKey);
        press(Qt::Key_Return);
        ASSERT_EQ(focus(), f.txtAmount);
        if (!amount.isEmpty()) type(amount);
        press(Qt::Key_Return);
        ASSERT_TRUE(f.F3->isVisible());
        ASSERT_EQ(focus(), f.F3->txtRefby);
        press(Qt::Key_Return);
        ASSERT_EQ(focus(), f.txtnarr);
        type(narration);
        press(Qt::Key_Return);
        ASSERT_EQ(focus(), f.cmdAdd);
        press(Qt::Key_Return);
    }

    // The rows of the voucher being entered: this workstation's working rows.
    static QStringList workingRows() {
        return rowsAsText(QStringLiteral(
            "SELECT Billno, VNO, Acno, Vmode, DrAmt, CrAmt, Narr1, Vtype, SYN FROM LedWork WHERE "
            "ComputerName = 'DESK1' ORDER BY id"));
    }
    static QStringList ledgerRows() {
        return rowsAsText(QStringLiteral(
            "SELECT Billno, VNO, Acno, Vmode, DrAmt, CrAmt, Narr1, Vtype, SYN FROM LedTbl "
            "ORDER BY id"));
    }
    static QStringList allocationRows(const char* table) {
        return rowsAsText(QStringLiteral("SELECT SRNo, Refno, ACNO, Billno, RECAMT, "
                                         "COALESCE(ComputerName, '') FROM %1 ORDER BY id")
                              .arg(QString::fromLatin1(table)));
    }
    static void selectLine(frmjounral& f, const QString& acno) {
        into(f.LV1);
        for (int i = 0; i < f.LV1->topLevelItemCount(); ++i)
            if (f.LV1->topLevelItem(i)->text(0) == acno)
                f.LV1->setCurrentItem(f.LV1->topLevelItem(i));
    }
};

TEST_F(JournalScreenForm, OpensOnANewVoucher) {
    frmjounral* f = openScreen();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "Jounral Entry");
    EXPECT_EQ(f->Label1->text(), "Jounral Entry");
    EXPECT_EQ(f->txtSRNo->text(), "AAJ0000001");
    EXPECT_EQ(f->txtVoucherNo->text(), "V0000001");
    EXPECT_EQ(f->aVdate->text(), "20/04/2024");
    EXPECT_EQ(f->txtMode->currentText(), "Debit");
    EXPECT_EQ(f->txtMode->count(), 2);
    EXPECT_EQ(f->F3->txtRefby->currentText(), "On account");
    EXPECT_FALSE(f->F3->isVisibleTo(f));
    EXPECT_EQ(f->txtDR->text(), "0.00");
    EXPECT_EQ(f->txtCr->text(), "0.00");
    EXPECT_EQ(f->txtnarr->toolTip(), "Press F3 for Copy Narration");
    EXPECT_EQ(f->LV1->toolTip(), "Dbl Click for Edit & Press Del for Delete");
    QStringList headings;
    for (int c = 0; c < f->LV1->columnCount(); ++c) headings << f->LV1->headerItem()->text(c);
    EXPECT_EQ(headings, QStringList({"Account Code", "Account Name", "Dr. Amount", "Cr Amount",
                                     "Narration", "VoucherNo", "SrNo", "ID", "Date"}));
    QStringList captions;
    for (QPushButton* b : {f->cmdAdd, f->cmdSave, f->cmdEdit, f->cmdDelete, f->cmdNo, f->Command3,
                           f->F3->Command1, f->F3->Command5})
        captions << b->text();
    EXPECT_EQ(captions, QStringList({"&Add", "&Save", "&Edit", "&Delete", "&No", "&List of Voucher",
                                     "&Add", "Delete"}));
    // Every account may be chosen, the cash and bank books too.
    EXPECT_EQ(listed(f->LVHEADDR, 0),
              QStringList({"CASH", "CUS1", "DISC", "RENT", "BANK1", "SUP1"}));
    EXPECT_TRUE(inst.prompts.shown.empty());
}

TEST_F(JournalScreenForm, ABalancedVoucherByKeysIsStoredAndSaved) {
    frmjounral* f = openScreen();
    ASSERT_TRUE(f);
    QPointer<frmjounral> alive(f);
    SHOW_OR_SKIP(*f);
    ASSERT_EQ(focus(), f->aVdate);
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), f->txtAccountName);
    pickAccount(*f, QStringLiteral("DISC"));
    EXPECT_EQ(f->txtAccountcode->text(), "DISC");
    EXPECT_EQ(f->txtBal->text(), "Cur Bal  : 0.00 Dr");
    EXPECT_EQ(f->txtAmount->text(), "") << "no proposal on the first line";
    press(Qt::Key_Return);
    type(QStringLiteral("100"));
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    type(QStringLiteral("O'Brien's 100% off"));
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    EXPECT_TRUE(inst.prompts.shown.empty()) << inst.prompts.told.join("\n").toStdString();
    EXPECT_EQ(ledgerRows(), QStringList()) << "the ledger takes the voucher at its save";
    EXPECT_EQ(listed(f->LV1, 0), QStringList({"DISC"}));
    EXPECT_EQ(focus(), f->txtAccountName);
    EXPECT_EQ(f->txtBal->text(), "");
    EXPECT_FALSE(f->F3->isVisible());

    // The next account: Credit and the debit total proposed.
    pickAccount(*f, QStringLiteral("CUSTOMER"));
    EXPECT_EQ(f->txtMode->currentText(), "Credit");
    EXPECT_EQ(f->txtAmount->text(), "100.00");
    EXPECT_EQ(f->txtBal->text(), "Cur Bal  : 3000.00 Dr");
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), f->txtnarr);
    press(Qt::Key_F3);
    EXPECT_EQ(f->txtnarr->text(), "O'Brien's 100% off");
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    EXPECT_EQ(listed(f->LV1, 0), QStringList({"DISC", "CUS1"}));
    EXPECT_EQ(listed(f->LV1, 2), QStringList({"100.00", "0.00"}));
    EXPECT_EQ(listed(f->LV1, 3), QStringList({"0.00", "100.00"}));
    EXPECT_EQ(listed(f->LV1, 6), QStringList({"AAJ0000001", "AAJ0000001"}));
    EXPECT_EQ(listed(f->LV1, 8), QStringList({"20/04/2024", "20/04/2024"}));
    EXPECT_EQ(f->txtDR->text(), "100.00");
    EXPECT_EQ(f->txtCr->text(), "100.00");

    // An account already in the voucher is refused on leaving its name.
    into(f->txtAccountName);
    type(QStringLiteral("DISC"));
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    expectOnlyShown(inst.prompts, "Invalid Account Selected !!", CompanyTitle(), Icon::Critical);
    EXPECT_EQ(focus(), f->txtAccountName);
    f->txtAccountName->clear();
    f->txtAccountcode->clear();

    // Lines listed: the close and "&No" ask before dropping them; No keeps them.
    inst.prompts.shown.clear();
    inst.prompts.answers = {Answer::No, Answer::No};
    f->close();
    f->cmdNo->click();
    ASSERT_EQ(inst.prompts.shown.size(), 2u);
    for (const auto& s : inst.prompts.shown) {
        EXPECT_EQ(s.text, "Do you want to Exit ? ");
        EXPECT_EQ(s.title, kAppTitle);
        EXPECT_EQ(s.icon, Icon::Question);
    }
    ASSERT_TRUE(alive);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(listed(f->LV1, 0), QStringList({"DISC", "CUS1"}));

    inst.prompts.shown.clear();
    f->cmdSave->setFocus();
    press(Qt::Key_Return);
    EXPECT_TRUE(inst.prompts.shown.empty()) << inst.prompts.told.join("\n").toStdString();
    EXPECT_EQ(f->txtSRNo->text(), "AAJ0000002");
    EXPECT_EQ(f->txtVoucherNo->text(), "V0000002");
    EXPECT_EQ(f->LV1->topLevelItemCount(), 0);
    EXPECT_EQ(f->txtDR->text(), "0.00");
    EXPECT_EQ(ledgerRows(),
              QStringList({"AAJ0000001|V0000001|DISC|D|100|0|O'Brien's 100% off|Jounral|0",
                           "AAJ0000001|V0000001|CUS1|C|0|100|O'Brien's 100% off|Jounral|0"}));
    // Saved, the screen closes unasked.
    f->cmdNo->click();
    EXPECT_TRUE(waitUntil([&] { return !alive || !alive->isVisible(); }));
}

TEST_F(JournalScreenForm, UnequalTotalsKeepTheVoucherAndAnEmptyOneKeepsItsNumber) {
    frmjounral* f = openScreen();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    f->cmdSave->click();
    EXPECT_TRUE(inst.prompts.shown.empty());
    EXPECT_EQ(f->txtSRNo->text(), "AAJ0000001");

    lineByKeys(*f, QStringLiteral("DISC"), 0, QStringLiteral("100"), QStringLiteral("a"));
    lineByKeys(*f, QStringLiteral("CUSTOMER"), 0, QStringLiteral("99.99"), QStringLiteral("b"));
    EXPECT_EQ(f->txtCr->text(), "99.99");
    f->cmdSave->click();
    expectOnlyShown(inst.prompts, "Debit and Credit Amount not match, Please check your entry !!",
                    CompanyTitle(), Icon::Information);
    EXPECT_EQ(f->txtSRNo->text(), "AAJ0000001");
    EXPECT_EQ(f->LV1->topLevelItemCount(), 2);

    // With a debit total the third line is proposed as a credit.
    lineByKeys(*f, QStringLiteral("RENT"), 0, QStringLiteral("0.01"), QStringLiteral("c"));
    EXPECT_EQ(workingRows().value(2), "AAJ0000001|V0000001|RENT|C|0|0.01|c|Jounral|0");
    inst.prompts.shown.clear();
    f->cmdSave->click();
    EXPECT_TRUE(inst.prompts.shown.empty()) << inst.prompts.told.join("\n").toStdString();
    EXPECT_EQ(f->txtSRNo->text(), "AAJ0000002");
}

TEST_F(JournalScreenForm, EditUpdatesTheLineAndTheNextAddInserts) {
    frmjounral* f = openScreen();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    lineByKeys(*f, QStringLiteral("DISC"), 0, QStringLiteral("100"), QStringLiteral("first"));
    lineByKeys(*f, QStringLiteral("CUSTOMER"), 0, QString(), QStringLiteral("second"));
    gCompanyConn.exec(QStringLiteral("UPDATE LedWork SET SYN = 1"));
    // Sorted by a heading, the line chosen is still the one edited.
    f->LV1->sortByColumn(0, Qt::AscendingOrder);
    ASSERT_EQ(listed(f->LV1, 0), QStringList({"CUS1", "DISC"}));

    selectLine(*f, QStringLiteral("DISC"));
    press(Qt::Key_Return);
    EXPECT_EQ(f->cmdAdd->text(), "&Update");
    EXPECT_EQ(f->txtMode->currentText(), "Debit");
    EXPECT_EQ(f->txtAmount->text(), "100");
    EXPECT_EQ(f->txtAccountName->text(), "DISCOUNT ALLOWED");
    EXPECT_EQ(f->txtnarr->text(), "first");
    EXPECT_EQ(f->txtVoucherNo->text(), "V0000001");
    const QString id =
        gCompanyConn.scalar(QStringLiteral("SELECT id FROM LedWork WHERE Acno = 'DISC'"))
            .toString();
    EXPECT_EQ(f->txtVID->text(), id);
    ASSERT_EQ(focus(), f->txtAmount);
    press(Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("150"));
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), f->txtnarr);
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    EXPECT_TRUE(inst.prompts.shown.empty()) << inst.prompts.told.join("\n").toStdString();
    EXPECT_EQ(workingRows(), QStringList({"AAJ0000001|V0000001|DISC|D|150|0|first|Jounral|0",
                                          "AAJ0000001|V0000001|CUS1|C|0|100|second|Jounral|1"}));
    EXPECT_EQ(f->cmdAdd->text(), "&Add");
    EXPECT_EQ(f->txtVID->text(), "");
    EXPECT_EQ(f->txtDR->text(), "150.00");

    // The next line is added, not updated.
    lineByKeys(*f, QStringLiteral("RENT"), 0, QStringLiteral("50"), QStringLiteral("third"));
    EXPECT_EQ(workingRows().size(), 3);
    EXPECT_EQ(workingRows().value(2), "AAJ0000001|V0000001|RENT|C|0|50|third|Jounral|0");
    EXPECT_EQ(f->txtCr->text(), "150.00");
}

TEST_F(JournalScreenForm, ADebitLineIsAllocatedAgainstPurchaseBillsAndDeletedWithThem) {
    frmjounral* f = openScreen();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    pickAccount(*f, QStringLiteral("SUPPLIER"));
    press(Qt::Key_Return);
    type(QStringLiteral("500"));
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), f->F3->txtRefby);
    press(Qt::Key_Down);
    EXPECT_FALSE(f->txtMode->isEnabled());
    ASSERT_TRUE(f->F3->Frame3->isVisible());
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), f->F3->txtBillno);
    press(Qt::Key_F4);
    ASSERT_TRUE(f->F3->LV2->isVisible());
    EXPECT_EQ(listed(f->F3->LV2, 0), QStringList({"OB1", "P1", "P3"}));
    // P1 at 600: the line's 500 is all there is, then nothing is left.
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    EXPECT_EQ(f->F3->txtBillno->text(), "P1");
    EXPECT_EQ(f->F3->txtRecAmt->text(), "800");
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), f->F3->txtRecAmt);
    type(QStringLiteral("600"));
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    EXPECT_EQ(allocationRows("Paym"), QStringList({"AAJ0000001|V0000001|SUP1|P1|500|DESK1"}));
    EXPECT_EQ(f->F3->txtAdjAmount->text(), "500");
    type(QStringLiteral("P3"));
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    EXPECT_EQ(inst.prompts.told, QStringList({"No. amount for adjustment!!"}));
    tabTo(f->txtnarr);
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    EXPECT_EQ(workingRows(), QStringList({"AAJ0000001|V0000001|SUP1|D|500|0||Jounral|0"}));
    EXPECT_EQ(allocationRows("Paym"), QStringList({"AAJ0000001|V0000001|SUP1|P1|500|DESK1"}));
    EXPECT_TRUE(f->txtMode->isEnabled());

    // The credit line to CUS1: its sale-side bills only.
    pickAccount(*f, QStringLiteral("CUSTOMER"));
    EXPECT_EQ(f->txtMode->currentText(), "Credit");
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    press(Qt::Key_F4);
    EXPECT_EQ(listed(f->F3->LV2, 0), QStringList({"SB1"}));
    press(Qt::Key_Escape);
    tabTo(f->txtnarr);
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    EXPECT_EQ(workingRows().size(), 2);

    // The stored debit line opened: its allocations, Mode held.
    selectLine(*f, QStringLiteral("SUP1"));
    press(Qt::Key_Return);
    EXPECT_EQ(listed(f->F3->MSGrid1, 2), QStringList({"P1", ""}));
    EXPECT_EQ(f->F3->txtRefby->currentText(), "Bill by bill");
    EXPECT_FALSE(f->txtMode->isEnabled());
    // The other line opened next shows none of them.
    selectLine(*f, QStringLiteral("CUS1"));
    press(Qt::Key_Return);
    EXPECT_EQ(f->txtMode->currentText(), "Credit");
    EXPECT_EQ(listed(f->F3->MSGrid1, 2), QStringList({""}));
    EXPECT_EQ(f->F3->txtRefby->currentText(), "On account");
    EXPECT_TRUE(f->txtMode->isEnabled());

    // Deleting it takes its Paym rows.
    inst.prompts.answers = {Answer::Yes};
    inst.prompts.shown.clear();
    selectLine(*f, QStringLiteral("SUP1"));
    press(Qt::Key_Delete);
    expectOnlyShown(inst.prompts, "Are you sure to delete this entry ?\n ", kAppTitle,
                    Icon::Critical);
    EXPECT_EQ(workingRows(), QStringList({"AAJ0000001|V0000001|CUS1|C|0|500||Jounral|0"}));
    EXPECT_EQ(allocationRows("Paym"), QStringList());
    EXPECT_EQ(f->cmdAdd->text(), "&Add");
    EXPECT_EQ(listed(f->LV1, 0), QStringList({"CUS1"}));
}

// A journal that took cash in hand below zero was not warned as the cash
// vouchers are: the same question, by the same rule, before anything is
// written; No leaves the cursor in the amount.
TEST_F(JournalScreenForm, ALineTakingCashBelowZeroAsksAsTheCashVouchersDo) {
    frmjounral* f = openScreen();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    // Cash in hand holds 10000.
    inst.prompts.answers = {Answer::No};
    lineByKeys(*f, QStringLiteral("CASH"), Qt::Key_Down, QStringLiteral("12000"),
               QStringLiteral("to the bank"));
    ASSERT_EQ(inst.prompts.asked.size(), 1);
    EXPECT_EQ(inst.prompts.asked.last(),
              "This entry takes CASH IN HAND below zero: its balance will be 2000 Cr.\n"
              "Do you want to save it anyway ?");
    EXPECT_EQ(inst.prompts.asked.last(),
              acc::CashBelowZeroQuestion(QStringLiteral("CASH IN HAND"), -2000));
    EXPECT_EQ(workingRows(), QStringList());
    EXPECT_EQ(focus(), f->txtAmount);
    inst.prompts.answers = {Answer::Yes};
    f->cmdAdd->setFocus();
    press(Qt::Key_Return);
    EXPECT_EQ(workingRows(),
              QStringList({"AAJ0000001|V0000001|CASH|C|0|12000|to the bank|Jounral|0"}));

    // Money into cash, and other accounts, are not asked about.
    lineByKeys(*f, QStringLiteral("STATE"), Qt::Key_Up, QString(), QStringLiteral("deposit"));
    lineByKeys(*f, QStringLiteral("RENT"), Qt::Key_Down, QStringLiteral("90000"),
               QStringLiteral("rent"));
    EXPECT_EQ(inst.prompts.asked.size(), 2);
    EXPECT_EQ(workingRows().size(), 3);

    // Changed, the line's own amount no longer counts: 10000 less 12500.
    selectLine(*f, QStringLiteral("CASH"));
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), f->txtAmount);
    press(Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("12500"));
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    inst.prompts.answers = {Answer::No};
    press(Qt::Key_Return);
    ASSERT_EQ(inst.prompts.asked.size(), 3);
    EXPECT_EQ(inst.prompts.asked.last(),
              acc::CashBelowZeroQuestion(QStringLiteral("CASH IN HAND"), -2500));
    EXPECT_EQ(workingRows().first(), "AAJ0000001|V0000001|CASH|C|0|12000|to the bank|Jounral|0");
}

TEST_F(JournalScreenForm, AVoucherReopenedFromAListTakesMoreLinesUnderItsNumbers) {
    frmjounral* f = openScreen();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    lineByKeys(*f, QStringLiteral("DISC"), 0, QStringLiteral("100"), QStringLiteral("a"));
    lineByKeys(*f, QStringLiteral("CUSTOMER"), 0, QString(), QStringLiteral("b"));
    f->cmdSave->click();
    // Another voucher takes a line number meanwhile.
    lineByKeys(*f, QStringLiteral("RENT"), 0, QStringLiteral("5"), QStringLiteral("c"));
    lineByKeys(*f, QStringLiteral("CASH"), 0, QString(), QStringLiteral("d"));
    f->cmdSave->click();
    ASSERT_EQ(f->txtSRNo->text(), "AAJ0000003");

    ASSERT_TRUE(FormManager::instance().openDocument(
        DocumentRequest{QStringLiteral("frmjounral"), QString(), QString(),
                        QStringLiteral("AAJ0000001"), QStringLiteral("frmAccountlisthelp")}));
    EXPECT_EQ(f->txtSRNo->text(), "AAJ0000001");
    EXPECT_EQ(f->txtVoucherNo->text(), "V0000001");
    EXPECT_EQ(listed(f->LV1, 4), QStringList({"a", "b"}));
    EXPECT_EQ(f->txtDR->text(), "100.00");
    EXPECT_EQ(f->txtCr->text(), "100.00");
    lineByKeys(*f, QStringLiteral("RENT"), Qt::Key_Up, QStringLiteral("20"), QStringLiteral("e"));
    lineByKeys(*f, QStringLiteral("STATE"), 0, QStringLiteral("20"), QStringLiteral("f"));
    EXPECT_TRUE(inst.prompts.shown.empty()) << inst.prompts.told.join("\n").toStdString();
    EXPECT_EQ(listed(f->LV1, 0), QStringList({"DISC", "CUS1", "RENT", "BANK1"}));
    EXPECT_EQ(listed(f->LV1, 2), QStringList({"100.00", "0.00", "20.00", "0.00"}));
    EXPECT_EQ(listed(f->LV1, 3).last(), "20.00");
    const auto stored = [] {
        return gCompanyConn
            .scalar(QStringLiteral("SELECT COUNT(*) FROM LedTbl WHERE Billno = 'AAJ0000001' AND "
                                   "VNO = 'V0000001'"))
            .toInt();
    };
    EXPECT_EQ(stored(), 2) << "the lines added wait for the save";
    f->cmdSave->click();
    EXPECT_TRUE(inst.prompts.shown.empty()) << inst.prompts.told.join("\n").toStdString();
    EXPECT_EQ(stored(), 4);
    EXPECT_EQ(f->txtSRNo->text(), "AAJ0000003");
}

TEST_F(JournalScreenForm, RefusalsAndTheDateBox) {
    frmjounral* f = openScreen();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    struct Refused {
        const char* name;
        const char* amount;
        const char* text;
        QWidget* focus;
    };
    for (const Refused& r : {Refused{"", "100", "Invalid Account Name !!", f->txtAccountName},
                             Refused{"NOBODY", "100", "Invalid Account Name !!", f->txtAccountName},
                             Refused{"RENT", "0", "Invalid Amount !!", f->txtAmount},
                             Refused{"RENT", "-5", "Invalid Amount !!", f->txtAmount}}) {
        SCOPED_TRACE(r.text);
        inst.prompts.shown.clear();
        f->txtAccountcode->clear();
        f->txtAccountName->setText(QString::fromLatin1(r.name));
        f->txtAmount->setText(QString::fromLatin1(r.amount));
        f->cmdAdd->setFocus();
        press(Qt::Key_Return);
        expectOnlyShown(inst.prompts, r.text, kAppTitle, Icon::Critical);
        EXPECT_EQ(focus(), r.focus);
        EXPECT_EQ(workingRows(), QStringList());
    }
    // A text that is no date is refused by its box; any date of any year is taken.
    inst.prompts.shown.clear();
    fill(f->aVdate, QStringLiteral("31/02/2024"));
    press(Qt::Key_Tab);
    EXPECT_EQ(inst.prompts.shown.size(), 1u);
    EXPECT_EQ(focus(), f->aVdate);
    fill(f->aVdate, QStringLiteral("01/05/2025"));
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), f->txtAccountName);
    press(Qt::Key_A, Qt::ControlModifier);
    press(Qt::Key_Delete);
    lineByKeys(*f, QStringLiteral("RENT"), 0, QStringLiteral("10"), QStringLiteral("late"));
    EXPECT_EQ(gCompanyConn.scalar(QStringLiteral("SELECT Vdate FROM LedWork")).toDate(),
              QDate(2025, 5, 1));
}

// A stored voucher changed here while another workstation saved it: this
// screen's Save is refused and writes nothing; No keeps its lines (the one
// changed here included) as a new voucher, which its Save writes.
TEST_F(JournalScreenForm, AVoucherChangedElsewhereIsKeptAsNewWithTheseLines) {
    frmjounral* f = openScreen();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    lineByKeys(*f, QStringLiteral("DISC"), 0, QStringLiteral("100"), QStringLiteral("first"));
    lineByKeys(*f, QStringLiteral("CUSTOMER"), 0, QString(), QStringLiteral("second"));
    f->cmdSave->click();
    ASSERT_TRUE(FormManager::instance().openDocument(
        DocumentRequest{QStringLiteral("frmjounral"), QString(), QString(),
                        QStringLiteral("AAJ0000001"), QStringLiteral("frmAccountlisthelp")}));
    selectLine(*f, QStringLiteral("DISC"));
    press(Qt::Key_Return);
    ASSERT_EQ(f->cmdAdd->text(), "&Update");
    fill(f->txtnarr, QStringLiteral("mine"));
    f->cmdAdd->click();

    // Elsewhere the customer's line is rewritten and saved.
    const Db other = OpenDatabase(inst.settings(), gCompanyConn.recordedName(),
                                  QStringLiteral("journal_screen_other"));
    acc::DocumentHold h = acc::VoucherHold(acc::kJournal);
    h.loaded = acc::ReadVoucherStamp(other, acc::kJournal, "AAJ0000001");
    acc::OpenVoucherCopy(other, acc::kJournal, "AAJ0000001", QStringLiteral("DESK2"));
    const acc::JournalLines stored =
        acc::LoadJournalLines(other, "AAJ0000001", QStringLiteral("DESK2"));
    ASSERT_TRUE(acc::UpdateJournalLine(other, stored.items.last().id, QDate(2024, 4, 20),
                                       QStringLiteral("elsewhere"), 'C', 100,
                                       QStringLiteral("DESK2")) == std::nullopt);
    acc::SaveWorkingVoucher(other, acc::kJournal, "AAJ0000001", QStringLiteral("DESK2"), &h);
    const QStringList savedElsewhere = ledgerRows();

    inst.prompts.answers = {Answer::No};
    f->cmdSave->click();
    EXPECT_EQ(inst.prompts.asked,
              QStringList{ChangedElsewhereText(guarded::voucher(), "AAJ0000001")});
    EXPECT_EQ(ledgerRows(), savedElsewhere);
    EXPECT_EQ(f->txtSRNo->text(), "AAJ0000002");
    EXPECT_EQ(listed(f->LV1, 4), QStringList({"mine", "second"}));
    f->cmdSave->click();
    EXPECT_EQ(ledgerRows(), QStringList({"AAJ0000001|V0000001|DISC|D|100|0|first|Jounral|0",
                                         "AAJ0000001|V0000001|CUS1|C|0|100|elsewhere|Jounral|0",
                                         "AAJ0000002|V0000002|DISC|D|100|0|mine|Jounral|0",
                                         "AAJ0000002|V0000002|CUS1|C|0|100|second|Jounral|0"}));
}

TEST_F(JournalScreenForm, EscapeAsksAndATypedLineIsNotDroppedUnasked) {
    frmjounral* f = openScreen();
    ASSERT_TRUE(f);
    QPointer<frmjounral> alive(f);
    SHOW_OR_SKIP(*f);
    pickAccount(*f, QStringLiteral("RENT"));
    press(Qt::Key_Return);
    type(QStringLiteral("125"));
    inst.prompts.answers = {Answer::No, Answer::No};
    press(Qt::Key_Escape);
    f->cmdNo->click();
    ASSERT_EQ(inst.prompts.shown.size(), 2u);
    EXPECT_EQ(inst.prompts.shown[0].text, "Do you want to Exit ? ");
    EXPECT_EQ(inst.prompts.shown[1].text, "Do you want to Exit ? ");
    ASSERT_TRUE(alive);
    EXPECT_EQ(f->txtAccountName->text(), "RENT");
    EXPECT_EQ(f->txtAmount->text(), "125");
    inst.prompts.answers = {Answer::Yes};
    f->cmdNo->click();
    EXPECT_TRUE(waitUntil([&] { return !alive || !alive->isVisible(); }));
}

TEST_F(JournalScreenForm, ListOfVoucherOpensTheJournalKind) {
    frmjounral* f = openScreen();
    ASSERT_TRUE(f);
    expectListOfVoucherOpens(f->Command3, 6);
    FormManager::instance().close(QStringLiteral("frmAccountlisthelp"));
}

TEST_F(JournalScreenForm, FitsTheSmallScreen) {
    frmjounral* f = openScreen();
    ASSERT_TRUE(f);
    expectFitsSmallScreen(f);
    showFrameAtItsWidest(*f->F3);
    f->txtAccountName->setText(QStringLiteral("DISCOUNT ALLOWED"));
    f->txtBal->setText(QStringLiteral("Cur Bal  : 99999999.99 Cr"));
    f->txtDR->setText(QStringLiteral("99999999.99"));
    f->txtCr->setText(QStringLiteral("99999999.99"));
    expectFitsSmallScreen(f);
    expectBillsInSight(*f->F3);

    f->resize(kSmallScreen);
    SHOW_OR_SKIP(*f);
    expectPickListsFit(f, f->txtAccountName, f->LVHEADDR, f->txtAccountcode, QStringLiteral("SUP1"),
                       *f->F3);
}

}  // namespace
