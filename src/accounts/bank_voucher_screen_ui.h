#pragma once
// The bank withdrawal and deposit screens: a voucher entered line by line,
// each line stored as it is added (party row and bank row) with its cheque
// number, and its allocations against the party's bills. The rules are in
// bank_voucher.h and bill_allocation.h; this screen maps keys and clicks
// onto them.
#include <QString>

#include "accounts/account_balance.h"
#include "accounts/bank_voucher.h"
#include "accounts/bill_by_bill_frame_ui.h"
#include "ui/document_frame_ui.h"

class DateBox;
class NumberBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStatusBar;
class QTreeWidget;

class BankVoucherScreen : public DocumentFrame {
    Q_OBJECT
public:
    // A voucher list hands over a voucher number: it is loaded.
    void openDocument(const DocumentRequest& request) override;

    // The next voucher number of the kind, which loads the (empty) voucher.
    void srno();
    // Both rows of every line of the voucher in txtSRNo into LV1.
    void ReadLedTbl();
    // The account look-up list: every account but the bank, by name or code
    // beginning with text.
    void AC_HEAD(const QString& text);

    QLabel* Label10 = nullptr;
    QLineEdit* txtSRNo = nullptr;
    QLineEdit* txtVoucherNo = nullptr;
    DateBox* aVdate = nullptr;
    QLineEdit* txtBankName = nullptr;
    QComboBox* txtBankCode = nullptr;
    QListWidget* ListOfBank = nullptr;
    QLineEdit* txtAccountName = nullptr;
    QLineEdit* txtAccountcode = nullptr;
    QLabel* txtBal = nullptr;
    QTreeWidget* LVHEAD = nullptr;
    NumberBox* txtDrAmt = nullptr;
    NumberBox* txtCrAmt = nullptr;
    BillByBillFrame* F3 = nullptr;
    QLineEdit* txtNarr = nullptr;
    QLineEdit* txtRefno = nullptr;
    DateBox* txtRefDate = nullptr;
    QPushButton* CmdAdd = nullptr;
    QTreeWidget* LV1 = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* cmdNo = nullptr;
    QStatusBar* StBar1 = nullptr;

    // The box the amount is typed into (txtDrAmt on withdrawals).
    NumberBox* amountBox() const;

protected:
    BankVoucherScreen(const char* name, const QString& label, const acc::VoucherKind& kind,
                      QWidget* parent);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    void wireKeys();
    void open();
    void bankTyped(const QString& text);
    void showBankList();
    void takeBankPick();
    void bankNameLeft();
    void bankCodeChosen();
    void accountTyped(const QString& text);
    void showAccountList();
    void takeAccountPick();
    void accountNameLeft();
    void checkDate();
    void addOrUpdate();
    void finishLine();
    void backToNewLine();
    void editLine();
    void deleteLine();
    void save();
    void print();
    void listVouchers();
    void proposeLineNumber();
    void dropWaitingAllocations();
    QString selectedLine() const;
    acc::AllocationLine line() const;
    acc::VoucherLineEntry entry() const;
    bool updating() const;

    const acc::VoucherKind& kind_;
    acc::BankVoucher shown_;
    acc::CashBooks banks_;  // ListOfBank's names and their codes
    // The voucher on the screen is this workstation's own (a line added here
    // or opened from a list): its number is kept for the next line.
    bool ownVoucher_ = false;
};

class frmBankPayment : public BankVoucherScreen {
    Q_OBJECT
public:
    explicit frmBankPayment(QWidget* parent = nullptr);
};

class frmBankRecive : public BankVoucherScreen {
    Q_OBJECT
public:
    explicit frmBankRecive(QWidget* parent = nullptr);
};
