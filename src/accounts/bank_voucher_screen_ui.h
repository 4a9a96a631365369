#pragma once
// The bank withdrawal and deposit screens: a voucher entered line by line,
// each line stored as it is added (party row and bank row) with its cheque
// number, and its allocations against the party's bills. The rules are in
// bank_voucher.h and bill_allocation.h; this screen maps keys and clicks
// onto them.
#include <QString>

#include "accounts/account_balance.h"
#include "accounts/bank_voucher.h"
#include "accounts/voucher_screen_parts_ui.h"

class DateBox;
class NumberBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStatusBar;
class QTreeWidget;

class BankVoucherScreen : public VoucherScreenFrame {
    Q_OBJECT
public:
    // Both rows of every line of the voucher in txtSRNo into LV1.
    void ReadLedTbl() override;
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

    void focusEntered(QObject* watched) override;
    void fillAccountList() override;
    void finishLine() override;
    void refreshLines() override;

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
    void accountNameLeft();
    void addOrUpdate();
    void editLine();
    void deleteLine();
    void proposeLineNumber();
    QString selectedLine() const;
    acc::VoucherLineEntry entry() const;

    acc::BankVoucher shown_;
    acc::CashBooks banks_;  // ListOfBank's names and their codes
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
