#pragma once
// Stock adjustment: each line sets one batch to a counted quantity. The rules
// are stock_adjustment.h; this screen maps keys and clicks onto them.
#include <QWidget>

#include "inventory/stock_adjustment.h"

class DateBox;
class NumberBox;
class PickBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;
class QTreeWidget;

class frmAdjment : public QWidget {
    Q_OBJECT
public:
    explicit frmAdjment(QWidget* parent = nullptr);

    QLineEdit* txtSrNo = nullptr;
    DateBox* txtVdate = nullptr;
    QComboBox* txtONRate = nullptr;
    QLineEdit* txtBarcode = nullptr;
    QLineEdit* aIName = nullptr;
    QLineEdit* aICode = nullptr;
    QLabel* BCap = nullptr;
    QLineEdit* aBHNo = nullptr;
    QLineEdit* aMin = nullptr;
    QLineEdit* aMax = nullptr;
    QLineEdit* txtCQty = nullptr;
    NumberBox* txtActQty = nullptr;
    QLineEdit* txtAdjStk = nullptr;
    QLineEdit* txtValues = nullptr;
    NumberBox* aRate = nullptr;
    QLineEdit* txtRemark = nullptr;
    QTreeView* ListofItem = nullptr;
    QTreeWidget* lVBatch = nullptr;
    QTreeWidget* Lv1 = nullptr;
    QTreeWidget* LV2 = nullptr;
    QLineEdit* txtTotalValue = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdModify = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdRemove = nullptr;
    QPushButton* cmdYes = nullptr;
    QPushButton* cmdNo = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExport = nullptr;

    // Enter moves on as Tab while this is on.
    bool enterAsTab() const { return enterAsTab_; }

public slots:
    void Billno();
    int ASrNo_Call();
    void INAME_LIST();
    void LoadItemBatches();
    void ClearEntry();
    void LoadAdjDocument();
    void LoadAdjList();
    void SaveAdjLine();
    void cmdAdd_Click();
    void cmdModify_Click();
    void cmdDelete_Click();
    void cmdRemove_Click();
    void cmdYes_Click();
    void cmdPrint_Click();
    void cmdExport_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void layoutControls();
    void itemNameTyped(const QString& text);
    void leaveItemName();
    void leaveBatch();
    void leaveBarcode();
    void leaveActualQty();

    PickBox* itemPick_ = nullptr;
    PickBox* batchPick_ = nullptr;
    bool enterAsTab_ = true;
    bool saving_ = false;
    // The shown document holds stored lines: lines go to its number as it is.
    bool numberTaken_ = false;
    // The batch's stock and rate the hidden boxes show, as numbers.
    double cqty_ = 0, rate_ = 0;
};

// Registers the stock adjustment and stock conversion screens.
void RegisterStockAdjustmentForms();
