#pragma once
// "Stock out word to Stores / Branch" and "Stock Inword form branch / Stores":
// one screen for both transfer kinds; the rules live in stock_transfer.h.
#include <QWidget>

#include "inventory/stock_transfer.h"

class DateBox;
class NumberBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;

class frmstockoutwordtoBranch : public QWidget {
    Q_OBJECT
public:
    explicit frmstockoutwordtoBranch(TransferKind kind, QWidget* parent = nullptr);

    void EntryNo();
    void INAME_LIST(const QString& name);
    void STax();
    void LoadEntryLines();
    void ClearLineBoxes();
    void LoadUnitList();
    void LoadStoreList();
    void LoadBatchList();
    void ReadScaleParams();
    void CalcLineTotal();
    bool ConfirmExit();
    // Enter in the barcode box: scale barcode or batch barcode, then Add.
    void BarcodeEntered();
    // The barcode box left: its batch fills the boxes; nothing is added.
    void BarcodeLeft();
    void FindBatchByCodeBatch();

    QLineEdit* txtSRNo = nullptr;
    DateBox* txtVdate = nullptr;
    QLineEdit* txtFrom = nullptr;
    QListWidget* ListofFrom = nullptr;
    QLabel* lblFrom = nullptr;
    QLineEdit *txtBarcode = nullptr, *txtICode = nullptr, *txtIName = nullptr, *txtBHNo = nullptr;
    QTreeWidget *ListofItem = nullptr, *lVBatch = nullptr;
    NumberBox* txtMRP = nullptr;
    QLineEdit *txtSize = nullptr, *txtColour = nullptr, *txtStyle = nullptr, *txtBrand = nullptr,
              *txtFit = nullptr, *txtMfgDate = nullptr, *txtExPdate = nullptr;
    NumberBox *txtQty = nullptr, *txtRate = nullptr, *txtTotal = nullptr;
    QComboBox *txtUnit = nullptr, *txtTax = nullptr;
    QTreeWidget* Lv1 = nullptr;
    QLineEdit *txtTotalQty = nullptr, *txtTotalAmount = nullptr;
    QPushButton *cmdAdd = nullptr, *Command1 = nullptr, *Command2 = nullptr, *cmdEdit = nullptr,
                *cmdDelete = nullptr, *cmdSave = nullptr, *cmdPrint = nullptr, *cmdCancel = nullptr;

    const TransferSession& session() const { return session_; }

public slots:
    void cmdAdd_Click();
    void cmdSave_Click();
    void cmdPrint_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();
    void changeQty(int delta);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Leaving a changed transfer (a new one's lines, a changed copy of a
    // saved one, a line typed and not added) asks to discard it; No stays.
    void closeEvent(QCloseEvent* event) override;

private:
    void layoutControls();
    TransferEntry entry() const;
    void showEntry(const TransferEntry& e);
    qint64 selectedId() const;
    void itemNameLeft();
    // Opens the number as the box shows it, lines and all.
    void openNumber(const QString& number);
    // The number box changed: the transfer shown is left first.
    void numberTyped(const QString& number);
    // The transfer holds a change: its lines, or the store or date of a
    // saved one. With typedLine, a line typed and not added counts too.
    bool holdsChange(bool typedLine) const;
    // Leaves the transfer shown, asking first when it holds a change; No
    // keeps it and gives false.
    bool leaveTransfer(bool typedLine);
    // A Save refused by the stamp of the saved transfer.
    void settleRefused(const QString& number);

    TransferSession session_;
    QList<TransferLine> shown_;  // the lines the list shows
    PendingSave pending_;
    double heldSRate_ = 0, heldNRate_ = 0;
    QString heldPCode_, heldItemName_;
    QString sPrefix_;
    int iCodeLength_ = 0, weightLength_ = 0;
    bool busy_ = false;
    QString savedNumber_;  // the transfer the last Save saved; empty when refused
    QString openedStore_, openedDate_;  // a saved transfer's store and date as opened

public:
    // The report window of the last Print (tests read its model).
    QString lastPrintTitle;
};
