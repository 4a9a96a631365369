#pragma once
// "Purchase Return": a debit note to a supplier. The rules are in
// pur_return_voucher.h; this screen maps keys and clicks onto them.
#include <QString>

#include "common/parameters.h"
#include "purchase/pur_return_voucher.h"
#include "purchase/purchase_bill.h"
#include "ui/document_frame_ui.h"

class DateBox;
class ItemListModel;
class NumberBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableView;
class QTreeWidget;
class QVBoxLayout;

class frmpurreturn : public DocumentFrame {
    Q_OBJECT
public:
    explicit frmpurreturn(QWidget* parent = nullptr);

    void openDocument(const DocumentRequest& request) override;
    const QString& lastSavedReturnNo() const { return lastSaved_; }
    purr::ReturnHeader header() const;

    QLineEdit* txtS = nullptr;
    QLineEdit* txtSRNo = nullptr;
    DateBox* aVdate = nullptr;
    QLineEdit* txtAcNo = nullptr;
    QLineEdit* txtAcName = nullptr;
    QLabel* txtCustomerType = nullptr;
    QLineEdit* txtRefNo = nullptr;
    DateBox* aRefDate = nullptr;
    NumberBox* txtDiscRate = nullptr;
    QRadioButton* optCredit = nullptr;
    QRadioButton* optCash = nullptr;

    QGroupBox* Pt1 = nullptr;
    QLineEdit* txtICode = nullptr;
    QLineEdit* txtIName = nullptr;
    QLineEdit* txtBHNo = nullptr;
    NumberBox* txtQty = nullptr;
    NumberBox* txtRate = nullptr;
    NumberBox* txtDisc = nullptr;
    QComboBox* txtTax = nullptr;
    NumberBox* txtTotal = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdModify = nullptr;
    QPushButton* cmdRemove = nullptr;
    QTreeWidget* LV1 = nullptr;
    // Pick lists floating under their boxes.
    QListWidget* ListofSupp = nullptr;
    QTableView* ListofItem = nullptr;
    ItemListModel* itemModel = nullptr;
    QTreeWidget* LVBatch = nullptr;

    QLineEdit* txtSamt = nullptr;
    QLineEdit* txtDiscount = nullptr;
    NumberBox* txtOther = nullptr;
    QLineEdit* txtTaxAmt = nullptr;
    QLineEdit* txtCGSTAmt = nullptr;
    QLineEdit* txtSGSTAmt = nullptr;
    QLineEdit* txtIGSTAmt = nullptr;
    QLineEdit* txtScharge = nullptr;
    QLineEdit* txtBamt = nullptr;
    QLabel* txtTotalItems = nullptr;
    QLabel* txtTQty = nullptr;

    QGroupBox* Frame2 = nullptr;
    QLineEdit* txtFilterEditlist = nullptr;
    QTreeWidget* Lv2 = nullptr;

    // Lines from the supplier's purchases.
    QPushButton* Command1 = nullptr;
    QGroupBox* Frame3 = nullptr;
    QLineEdit* txtFilter = nullptr;
    QTreeWidget* LVPUR = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    // Set-off bill by bill.
    QPushButton* Command4 = nullptr;
    QGroupBox* F3 = nullptr;
    QTreeWidget* LV3 = nullptr;
    QTreeWidget* MSGrid1 = nullptr;
    QLineEdit* txtBillno = nullptr;
    NumberBox* txtRecAmt = nullptr;
    QLineEdit* txtBalance = nullptr;
    QLineEdit* txtAdjAmount = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command7 = nullptr;
    QPushButton* Command8 = nullptr;

    // The document's buttons and the list of saved returns' own.
    QPushButton *cmdnew = nullptr, *cmdedit = nullptr, *cmdDelete = nullptr;
    QPushButton *cmdSavePrint = nullptr, *cmdRefresh = nullptr, *cmdLogOff = nullptr;
    QPushButton *cmdEditED = nullptr, *cmdRemoveED = nullptr, *cmdExport = nullptr;
    QPushButton* cmdClose = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    std::optional<bool> screenEvent(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    void buildLists(QVBoxLayout* root);
    void wireFlow();
    void wireKeys();
    bool batchBoxKey(QKeyEvent* k);
    void newOrSave();
    void print();
    void refresh();
    void loadPurr();
    void loadLines();
    void showTotals(const purr::ReturnTotals& t);
    void takeSupplierByName();
    bool takeSupplierByCode();
    void takeItemCode();
    void addLine();
    void removeLine();
    void openLine();
    void editSelected();
    void deleteSelected();
    void deleteReturn(const QString& number);
    void readReturn(const QString& number);
    void showNumber(const QString& number);
    void supplierTyped(const QString& text);
    void fillSupplierList(const QString& text);
    void takeSupplierPick();
    void itemTyped(const QString& text);
    void showItemList();
    void takeItemPick();
    void takeItemName();
    void fillBatchList();
    void offerBatches(bool moveOn);
    void showBatchList();
    void takeBatch(int row);
    void clearPanel();
    void getPurchaseLines();
    void loadPurchaseLines();
    void takePurchaseLine();
    void toggleSetOff();
    void loadAdjustments();
    void addSetOff();
    void deleteSetOff();
    double grandTotal() const;
    // The return on the screen was changed or deleted elsewhere: the stored
    // one loaded, or the lines kept as a new return.
    void changedElsewhere(const DocumentChangedElsewhere& e);
    // The stored return in place of what the screen held (told when gone).
    void showStored(const DocumentChangedElsewhere& e);
    // Leaving the return: a change of the workstation's lines is asked for.
    DraftLeft leaveDraft();
    // Another number shown: the saved return held for change is left (a
    // change asked for); false when it is kept.
    bool leaveCopyFor(const QString& number);
    // The screen holds no saved return any more.
    void forgetCopy();

    Parameters params_;
    QString lastSaved_;
    bool editLine_ = false;
    int editSrno_ = 0;
    bool loaded_ = false;
    double grand_ = 0;  // the grand total shown, as a number for the set-offs
    bool reading_ = false;
    // The item name of the line opened for change: its tax code is kept.
    QString openedName_;
    // The name the item look-up last ran for.
    QString itemLookedUp_;
    QList<BatchListRow> batches_;
    std::optional<int> stamp_;      // the saved return's change stamp, from its load
    PendingSave pending_;           // a save whose reply was lost
    QString copyNo_;                // the saved return whose working copy the screen holds
    QList<qint64> droppedSetOffs_;  // its stored set-offs taken off: they go with its save
};

void RegisterPurReturnForm();
