#pragma once
// The journal screen: a voucher entered line by line, each line one ledger
// row debiting or crediting an account, stored as it is added, with its
// allocations against the account's bills on the side of the line. The
// rules are in journal_voucher.h and bill_allocation.h; this screen maps
// keys and clicks onto them.
#include <QString>

#include "accounts/bill_by_bill_frame_ui.h"
#include "accounts/journal_voucher.h"
#include "ui/document_frame_ui.h"

class DateBox;
class NumberBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class frmjounral : public DocumentFrame {
    Q_OBJECT
public:
    explicit frmjounral(QWidget* parent = nullptr);

    // A voucher list hands over a voucher number: it is loaded.
    void openDocument(const DocumentRequest& request) override;

    // The next voucher number, which loads the (empty) voucher.
    void srno();
    // The lines of the voucher in txtSRNo into LV1, their totals below.
    void ReadLedTbl();
    // The account look-up list from the text of the account name box.
    void AC_HEADDR();

    QLabel* Label1 = nullptr;
    QLineEdit* txtSRNo = nullptr;
    QLineEdit* txtVoucherNo = nullptr;
    DateBox* aVdate = nullptr;
    QLineEdit* txtAccountName = nullptr;
    QLineEdit* txtAccountcode = nullptr;
    QTreeWidget* LVHEADDR = nullptr;
    QComboBox* txtMode = nullptr;
    NumberBox* txtAmount = nullptr;
    QLabel* txtBal = nullptr;
    BillByBillFrame* F3 = nullptr;
    QLineEdit* txtnarr = nullptr;
    QPushButton* cmdAdd = nullptr;
    QTreeWidget* LV1 = nullptr;
    QLabel* txtDR = nullptr;
    QLabel* txtCr = nullptr;
    QLabel* txtVID = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdNo = nullptr;
    QPushButton* Command3 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void cancelOperation() override { askExit(); }
    bool linesHeld() override { return !shown_.items.isEmpty(); }
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    void wireKeys();
    void open();
    bool accountKey(QKeyEvent* k);
    void accountTyped(const QString& text);
    void showAccountList();
    void takeAccountPick();
    void accountLeft();
    void checkDate();
    void modeChanged();
    void loadAdjustments();
    void addOrUpdate();
    void finishLine();
    void backToNewLine();
    void editLine();
    void deleteLine();
    void save();
    void listVouchers();
    void leave();
    void askExit();
    void dropWaitingAllocations();
    const acc::JournalLineItem* selectedLine() const;
    char side() const;
    acc::AllocationLine line() const;
    bool updating() const;

    acc::JournalLines shown_;
    // The voucher on the screen is this workstation's own (a line added here
    // or opened from a list): its number is kept for the next line.
    bool ownVoucher_ = false;
    QString lastNarration_;
};
