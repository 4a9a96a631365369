#pragma once
// The cash payment and cash receipt screens: a voucher entered line by line,
// each line stored as it is added (book row and party row), with its
// allocations against the party's bills. The rules are in cash_voucher.h and
// bill_allocation.h; this screen maps keys and clicks onto them.
#include <QString>

#include "accounts/cash_voucher.h"
#include "accounts/voucher_screen_parts_ui.h"

class DateBox;
class NumberBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTreeWidget;

class CashVoucherScreen : public VoucherScreenFrame {
    Q_OBJECT
public:
    // The lines of the voucher in txtSRNo into LV1.
    void ReadLedTbl() override;
    // The account look-up list: accounts whose name or code begins with text.
    void AC_HEAD(const QString& text);

    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;
    QLineEdit* txtSRNo = nullptr;
    QLineEdit* txtVoucherNo = nullptr;
    DateBox* aVdate = nullptr;
    QComboBox* txtBookCode = nullptr;
    QComboBox* txtBookName = nullptr;
    QLineEdit* txtCashBal = nullptr;
    QLineEdit* txtAccountName = nullptr;
    QLineEdit* txtAccountCode = nullptr;
    QLabel* txtBal = nullptr;
    QTreeWidget* LVHEAD = nullptr;
    NumberBox* txtAmount = nullptr;
    BillByBillFrame* F3 = nullptr;
    QLineEdit* txtNarr = nullptr;
    QPushButton* cmdAdd = nullptr;
    QTreeWidget* LV1 = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdExit = nullptr;
    QPushButton* Command3 = nullptr;
    QStatusBar* StBar1 = nullptr;

protected:
    CashVoucherScreen(const char* name, const QString& caption, const QString& label,
                      const acc::VoucherKind& kind, QWidget* parent);

    void cancelOperation() override { askExit(); }
    void focusEntered(QObject* watched) override;
    void fillAccountList() override;
    void finishLine() override;
    void refreshLines() override;

private:
    void build();
    void wireKeys();
    void open();
    void accountTyped(const QString& text);
    // The account of the name into the code box, when there is one.
    void accountByName();
    void showBook(const QString& code);
    void showBookBalance();
    void showPartyBalance();
    void addOrUpdate();
    void editLine();
    void deleteLine();
    void proposeLineNumber();
    acc::VoucherLineEntry entry() const;

    // The voucher's lines as LV1 lists them.
    acc::VoucherLines shown_;
};

class frmCashPayment : public CashVoucherScreen {
    Q_OBJECT
public:
    explicit frmCashPayment(QWidget* parent = nullptr);
};

class frmCashReceived : public CashVoucherScreen {
    Q_OBJECT
public:
    explicit frmCashReceived(QWidget* parent = nullptr);
};
