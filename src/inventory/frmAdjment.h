#pragma once
// Stock adjustment: each line sets one batch to a counted quantity. The rules
// are stock_adjustment.h; this screen maps keys and clicks onto them.
#include "common/document_guard.h"
#include "inventory/stock_adjustment.h"
#include "inventory/stock_document_frame_ui.h"

class DateBox;
class NumberBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class frmAdjment : public StockDocumentFrame {
    Q_OBJECT
public:
    explicit frmAdjment(QWidget* parent = nullptr);

    QLineEdit* txtSrNo = nullptr;
    DateBox* txtVdate = nullptr;
    QComboBox* txtONRate = nullptr;
    QLineEdit* aMin = nullptr;
    QLineEdit* aMax = nullptr;
    NumberBox* txtActQty = nullptr;
    QLineEdit* txtAdjStk = nullptr;
    QLineEdit* txtValues = nullptr;
    NumberBox* aRate = nullptr;
    QLineEdit* txtRemark = nullptr;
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

    // The shown document's change stamp (nothing: a new document).
    const std::optional<int>& stamp() const { return stamp_; }

public slots:
    void Billno();
    int ASrNo_Call();
    void ClearEntry();
    void LoadAdjDocument();
    void LoadAdjList();
    void SaveAdjLine();
    void cmdAdd_Click();
    void cmdModify_Click();
    void cmdDelete_Click() override;
    void cmdRemove_Click();
    void cmdYes_Click();
    void cmdPrint_Click();
    void cmdExport_Click();

protected:
    void itemNamed(const StockItem& it) override;
    void batchLeft() override;

private:
    void layoutControls();
    void leaveActualQty();
    // The number shown without reloading its lines.
    void showNumber(const QString& billno);
    // A line store or delete refused by the stamp.
    void settleRefused(const QString& billno, bool deleting);

    bool saving_ = false;
    // The shown document holds stored lines: lines go to its number as it is.
    bool numberTaken_ = false;
    std::optional<int> stamp_;
    // The stamps of the documents LV2 lists, as listed.
    DocumentStamps listed_;
    PendingSave pending_;
    // The batch's rate the hidden box shows, as a number.
    double rate_ = 0;
};

// Registers the stock adjustment and stock conversion screens.
void RegisterStockAdjustmentForms();
