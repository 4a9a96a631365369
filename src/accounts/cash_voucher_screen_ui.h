#pragma once
// The cash payment and cash receipt screens: a voucher entered line by line,
// each line stored as it is added (book row and party row), with its
// allocations against the party's bills. The rules are in cash_voucher.h and
// bill_allocation.h; this screen maps keys and clicks onto them.
#include <QString>

#include "accounts/bill_by_bill_frame_ui.h"
#include "accounts/cash_voucher.h"
#include "ui/document_frame_ui.h"

class DateBox;
class NumberBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTreeWidget;

class CashVoucherScreen : public DocumentFrame {
    Q_OBJECT
public:
    // A voucher list hands over a voucher number: it is loaded.
    void openDocument(const DocumentRequest& request) override;

    // The next voucher number of the kind, which loads the (empty) voucher.
    void srno();
    // The lines of the voucher in txtSRNo into LV1.
    void ReadLedTbl();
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

    bool eventFilter(QObject* watched, QEvent* event) override;
    void cancelOperation() override { askExit(); }
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    void wireKeys();
    void open();
    bool accountKey(QKeyEvent* k);
    void accountTyped(const QString& text);
    void showAccountList();
    void takeAccountPick();
    void showBook(const QString& code);
    void showBookBalance();
    void showPartyBalance();
    void checkDate();
    void addOrUpdate();
    void finishLine();
    void backToNewLine();
    void editLine();
    void deleteLine();
    void save();
    void print();
    void listVouchers();
    void askExit();
    void proposeLineNumber();
    void dropWaitingAllocations();
    acc::AllocationLine line() const;
    acc::VoucherLineEntry entry() const;
    bool updating() const;

    const acc::VoucherKind& kind_;
    // The voucher's lines as LV1 lists them.
    acc::VoucherLines shown_;
    // The voucher on the screen is this workstation's own (a line added here
    // or opened from a list): its number is kept for the next line.
    bool ownVoucher_ = false;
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
