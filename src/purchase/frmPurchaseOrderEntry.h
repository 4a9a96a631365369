#pragma once
// "Purchase Order Entry": one order with a supplier at a time; its lines are
// written with their batches as they are added. The rules are in
// purchase_order.h.
#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include "common/parameters.h"
#include "purchase/purchase_bill.h"
#include "purchase/purchase_order.h"
#include "ui/batch_line_boxes_ui.h"
#include "ui/document_frame_ui.h"
#include "ui/document_opener.h"
#include "ui/supplier_document_boxes_ui.h"

class DateBox;
class ItemListModel;
class NumberBox;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTableView;
class QTreeWidget;
class SizeGridPanel;

class frmPurchaseOrderEntry : public DocumentFrame,
                              public SupplierDocumentBoxes,
                              public BatchLineBoxes {
    Q_OBJECT
public:
    explicit frmPurchaseOrderEntry(QWidget* parent = nullptr);

    // Loads the order of txtS and txtSRNo (header when saved, lines always).
    void ReadPurchaseOrder();
    // The finder opens an order here by series and number.
    void openDocument(const DocumentRequest& request) override;
    void LoadOrderSettings();
    const QString& lastSavedOrderNo() const { return lastSaved_; }
    OrderHeader header() const;

    QTableView* ListofItem = nullptr;
    QCheckBox* Check1 = nullptr;      // "Set Multiple Size"
    SizeGridPanel* Frame7 = nullptr;  // "Size Details"

    QLabel* Label25 = nullptr;  // "Style": a click shows or hides the batch list
    QTreeWidget* LVBatch = nullptr;

    QLineEdit* txtTaxAmt = nullptr;

    QPushButton* cmdCheckOrderLevel = nullptr;

public slots:
    void cmdnew_Click() override;
    void cmdSavePrint_Click() override;
    void cmdEdit_Click() override;
    void cmdDelete_Click() override;
    void cmdRefresh_Click() override;
    void cmdCheckOrderLevel_Click();
    void cmdAdd_Click();
    void cmdModify_Click();
    void cmdRemove_Click();
    void Check1_Click();
    // The size panel's Add: every size with a quantity as an order line.
    void Command1_Click();

protected:
    std::optional<bool> screenEvent(QObject* watched, QEvent* event) override;
    void cancelOperation() override;
    bool linesHeld() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void layoutControls();
    void wireFlow();
    void wireKeys();
    void ClearOrderScreen();
    void clearLineBoxes();
    void LoadOrderLines();
    // left: the header box whose leaving asks for it, told when its figure is refused.
    void CalcOrderTotals(QWidget* left = nullptr);
    void FillSupplierList();
    void FillItemList();
    void takeSupplierPick();
    void supplierByName();
    bool supplierByNo();
    void takeSupplierPayKind(const Supplier& s);
    void itemByCode();
    void itemByBarcode();
    void itemByName();
    void showItemList();
    void takeItemPick();
    void toggleBatchList();
    void FillBatchList();
    void takeBatchPick();
    void batchDetails(bool withBrand);
    void CalcLineMargin();
    void debitNote();
    OrderLineEntry lineEntry() const;
    // Writes the lines in turn, each with its questions asked first; stops at
    // the first that is refused or answered No. True when all were written.
    bool addLines(const QList<OrderLineEntry>& entries);
    // The screen after its own save: idle, nothing held.
    void afterSave();
    // The order on the screen was changed or deleted elsewhere: the stored
    // one loaded, or the lines kept as a new order.
    void changedElsewhere(const DocumentChangedElsewhere& e);
    // The stored order in place of what the screen held (told when it is gone).
    void showStored(const DocumentChangedElsewhere& e);
    // Leaving the order: a change of the workstation's lines is asked for.
    DraftLeft leaveDraft();
    // Whether the screen holds the working copy of that saved order.
    bool holdsCopyOf(const QString& sr, const QString& number) const;
    // Another number shown: the saved order held for change is left (a
    // change asked for); false when it is kept.
    bool leaveCopyFor(const QString& sr, const QString& number);

    Parameters params_;
    ItemListModel* itemModel_ = nullptr;
    bool loaded_ = false;  // a saved order is on the screen
    QString payKindOf_;    // the supplier whose pay kind the order shows
    bool lineEdit_ = false;
    int editSrno_ = 0;
    QString editName_;
    // Enter and Escape of the form itself while the size panel's boxes are
    // being filled: on from the style, MRP and rate boxes, off in the grid.
    bool keyPreview_ = false;
    QList<OrderListLine> lines_;
    std::optional<int> stamp_;  // the saved order's change stamp, from its load
    PendingSave pending_;       // a save whose reply was lost
    QString copySr_, copyNo_;   // the saved order whose working copy the screen holds
};

// Registers frmPurchaseOrderEntry with the form manager.
void RegisterPurchaseOrderForm();
