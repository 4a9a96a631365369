#pragma once
// The journal screen: a voucher entered line by line, each line one ledger
// row debiting or crediting an account, with its allocations against the
// account's bills on the side of the line; the lines are this workstation's
// own until Save writes the balanced voucher. The rules are in
// journal_voucher.h, voucher_work.h and bill_allocation.h; this screen maps
// keys and clicks onto them.
#include <QString>

#include "accounts/journal_voucher.h"
#include "accounts/voucher_screen_parts_ui.h"

class DateBox;
class NumberBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class frmjounral : public VoucherScreenFrame {
    Q_OBJECT
public:
    explicit frmjounral(QWidget* parent = nullptr);

    // The next voucher number, which loads the (empty) voucher.
    void srno() override;
    // The lines of the voucher in txtSRNo into LV1, their totals below.
    void ReadLedTbl() override;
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
    void cancelOperation() override { askExit(); }
    void focusEntered(QObject* watched) override;
    void fillAccountList() override { AC_HEADDR(); }
    QWidget* afterAccount() const override;
    void finishLine() override;
    void refreshLines() override;

private:
    void build();
    void wireKeys();
    void open();
    void accountTyped(const QString& text);
    void accountLeft();
    void checkJournalDate();
    void modeChanged();
    void loadAdjustments();
    void addOrUpdate();
    // The cash-below-zero question of the line, when it is asked: Yes goes on.
    bool cashBelowZeroAgreed();
    void editLine();
    void deleteLine();
    void save();
    void leave();
    const acc::JournalLineItem* selectedLine() const;
    char side() const;

    acc::JournalLines shown_;
    QString lastNarration_;
};
