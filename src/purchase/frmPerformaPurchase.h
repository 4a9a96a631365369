#pragma once
// "Performa Invoice": the proforma purchase (challan) screen. The rules are
// in proforma_purchase.h; this screen maps keys and clicks onto them.
#include <QList>
#include <QString>
#include <QStringList>

#include "common/parameters.h"
#include "purchase/proforma_purchase.h"
#include "ui/document_frame_ui.h"

class DateBox;
class ItemListModel;
class NumberBox;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStatusBar;
class QTreeView;
class QTreeWidget;

class frmPerformaPurchase : public DocumentFrame {
    Q_OBJECT
public:
    explicit frmPerformaPurchase(QWidget* parent = nullptr);

    // The finder and the proforma register open a document by its number.
    void OpenPerforma(const QString& billNo);
    void openDocument(const DocumentRequest& request) override;
    // The next number into txtBillno (which loads it).
    void Billno();
    // The header as the rules take it.
    ProformaHeader header() const;
    const QString& lastSavedNo() const { return lastSaved_; }
    // The line boxes as the rules take them; a later lines import feeds the
    // same Add.
    ProformaLineEntry lineEntry() const;

    QLabel* l1 = nullptr;
    // The challan's number, date and supplier.
    QGroupBox* Pt1 = nullptr;
    QLineEdit* txtBillno = nullptr;
    DateBox* aVdate = nullptr;
    QLineEdit *txtAcNo = nullptr, *txtAcName = nullptr, *txtAdd = nullptr;
    QLabel* txtCustomerType = nullptr;
    QListWidget* ListofCustomer = nullptr;

    // The line: item, figures and its batch details.
    QGroupBox* Pt2 = nullptr;
    QLineEdit *txtICode = nullptr, *txtIName = nullptr;
    NumberBox *txtQty = nullptr, *txtFree = nullptr, *txtRate = nullptr, *txtSRate = nullptr;
    NumberBox *txtDisc = nullptr, *txtTotal = nullptr;
    QPushButton* cmdAdd = nullptr;
    QTreeView* ListofItem = nullptr;
    QTreeWidget* lVBatch = nullptr;
    QGroupBox* Frame5 = nullptr;
    QLineEdit *txtBHNo = nullptr, *txtSize = nullptr;
    NumberBox *txtMRP = nullptr, *txtNRate = nullptr;
    QLineEdit *txtColour = nullptr, *txtMfgDate = nullptr, *txtExPdate = nullptr;
    NumberBox* txtLotDisc = nullptr;

    QTreeWidget* LV1 = nullptr;
    QPushButton *cmdModify = nullptr, *cmdRemove = nullptr;

    // Totals.
    QLineEdit* txtSAmt = nullptr;
    QLabel* Label16 = nullptr;
    NumberBox* txtDiscRate = nullptr;
    QLineEdit *txtDiscAmt = nullptr, *txtTaxAmt = nullptr;
    QLineEdit *txtCGSTAmt = nullptr, *txtSGSTAmt = nullptr, *txtIGSTAmt = nullptr;
    QLineEdit* txtBamt = nullptr;
    NumberBox* txtRecAmt = nullptr;

    QPushButton *cmdnew = nullptr, *cmdEdit = nullptr, *cmdDelete = nullptr;
    QPushButton *cmdRefresh = nullptr, *cmdSavePrint = nullptr, *cmdImport = nullptr;
    QPushButton* cmdLogOff = nullptr;
    QStatusBar* St1 = nullptr;

    // "Import Data": lines from a supplier's sheet.
    QGroupBox* Frame3 = nullptr;
    QLineEdit* txtFile = nullptr;
    QPushButton *cmdbrowse = nullptr, *cmdShow = nullptr;
    QTreeWidget* LV2 = nullptr;
    QCheckBox* chkall = nullptr;
    QPushButton* cmdImp = nullptr;
    QLabel* txtTTqty = nullptr;

public slots:
    void cmdnew_Click() override;
    void cmdEdit_Click() override;
    void cmdDelete_Click() override;
    void cmdRefresh_Click() override;
    void cmdSavePrint_Click() override;
    void cmdAdd_Click();
    void cmdModify_Click();
    void cmdRemove_Click();
    void cmdImport_Click();
    void cmdbrowse_Click();
    void cmdShow_Click();
    void chkall_Click();
    void cmdImp_Click();

protected:
    std::optional<bool> screenEvent(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void layoutControls();
    void layoutImport();
    void wireFlow();
    void wireKeys();
    void LoadSettings();
    void SupplierHelp();
    void ItemHelp();
    void ReadPerformaPurchase();
    void LoadLineList();
    void showTotals(const BillTotals& t);
    void ClearLine();
    void clearHeaderBoxes();
    void supplierByName();
    bool supplierByCode();
    void takeSupplierPick();
    void itemByCode();
    void itemByName();
    void showItemList();
    void takeItemPick();
    void LoadBatchList();
    void takeBatchPick();
    void batchDetails(bool withSaleRate);
    void expiryLeft();
    void Scheme();
    void lineTotal();
    void headerFigureLeft(QWidget* box);
    void tellRefusal(const ProformaRefusal& r);
    void setLockedControls();
    // The screen after its own save: idle, nothing held.
    void afterSave();
    // The document on the screen was changed or deleted elsewhere: the
    // stored one loaded, or the lines kept as a new document.
    void changedElsewhere(const DocumentChangedElsewhere& e);
    // The stored document in place of what the screen held (told when gone).
    void showStored(const DocumentChangedElsewhere& e);
    // Leaving the document: a change of the workstation's lines is asked for.
    DraftLeft leaveDraft();
    // Another number shown: the saved document held for change is left (a
    // change asked for); false when it is kept.
    bool leaveCopyFor(const QString& number);

    Parameters params_;
    bool loaded_ = false;  // a saved document is on the screen
    bool lineEdit_ = false;
    int editSrno_ = 0;
    QString heldTax_;
    QString heldLotNo_;
    QString schemeHint_;
    QString lastSaved_;
    QList<ProformaListLine> lines_;
    QList<QStringList> importRows_;  // the sheet rows "&Show" read
    ItemListModel* itemModel_ = nullptr;
    std::optional<int> stamp_;  // the saved document's change stamp, from its load
    PendingSave pending_;       // a save whose reply was lost
    QString copyNo_;            // the saved document whose working copy the screen holds
};

// Registers frmPerformaPurchase with the form manager.
void RegisterPerformaPurchaseForm();
