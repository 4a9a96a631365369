#pragma once
// "Performa Invoice": the proforma purchase (challan) screen. The rules are
// in proforma_purchase.h; this screen maps keys and clicks onto them.
#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include "common/parameters.h"
#include "purchase/proforma_purchase.h"
#include "ui/document_opener.h"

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

class frmPerformaPurchase : public QWidget, public DocumentScreen {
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
    bool entering() const;
    // The line boxes as the rules take them; a later lines import feeds the
    // same Add.
    ProformaLineEntry lineEntry() const;

    QLabel* l1 = nullptr;
    QGroupBox* Pt1 = nullptr;
    QLineEdit* txtBillno = nullptr;
    DateBox* aVdate = nullptr;
    QLineEdit* txtAcNo = nullptr;
    QLineEdit* txtAcName = nullptr;
    QLineEdit* txtAdd = nullptr;
    QLabel* txtCustomerType = nullptr;
    QListWidget* ListofCustomer = nullptr;

    QGroupBox* Pt2 = nullptr;
    QLineEdit* txtICode = nullptr;
    QLineEdit* txtIName = nullptr;
    NumberBox* txtQty = nullptr;
    NumberBox* txtFree = nullptr;
    NumberBox* txtRate = nullptr;
    NumberBox* txtSRate = nullptr;
    NumberBox* txtDisc = nullptr;
    NumberBox* txtTotal = nullptr;
    QPushButton* cmdAdd = nullptr;
    QTreeView* ListofItem = nullptr;
    QTreeWidget* lVBatch = nullptr;

    QGroupBox* Frame5 = nullptr;
    QLineEdit* txtBHNo = nullptr;
    QLineEdit* txtSize = nullptr;
    NumberBox* txtMRP = nullptr;
    NumberBox* txtNRate = nullptr;
    QLineEdit* txtColour = nullptr;
    QLineEdit* txtMfgDate = nullptr;
    QLineEdit* txtExPdate = nullptr;
    NumberBox* txtLotDisc = nullptr;

    QTreeWidget* LV1 = nullptr;
    QPushButton* cmdModify = nullptr;
    QPushButton* cmdRemove = nullptr;

    QLineEdit* txtSAmt = nullptr;
    QLabel* Label16 = nullptr;
    NumberBox* txtDiscRate = nullptr;
    QLineEdit* txtDiscAmt = nullptr;
    QLineEdit* txtTaxAmt = nullptr;
    QLineEdit* txtCGSTAmt = nullptr;
    QLineEdit* txtSGSTAmt = nullptr;
    QLineEdit* txtIGSTAmt = nullptr;
    QLineEdit* txtBamt = nullptr;
    NumberBox* txtRecAmt = nullptr;

    QPushButton* cmdnew = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdRefresh = nullptr;
    QPushButton* cmdSavePrint = nullptr;
    QPushButton* cmdImport = nullptr;
    QPushButton* cmdLogOff = nullptr;
    QStatusBar* St1 = nullptr;

    // "Import Data": lines from a supplier's sheet.
    QGroupBox* Frame3 = nullptr;
    QLineEdit* txtFile = nullptr;
    QPushButton* cmdbrowse = nullptr;
    QPushButton* cmdShow = nullptr;
    QTreeWidget* LV2 = nullptr;
    QCheckBox* chkall = nullptr;
    QPushButton* cmdImp = nullptr;
    QLabel* txtTTqty = nullptr;

public slots:
    void cmdnew_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();
    void cmdRefresh_Click();
    void cmdSavePrint_Click();
    void cmdAdd_Click();
    void cmdModify_Click();
    void cmdRemove_Click();
    void cmdImport_Click();
    void cmdbrowse_Click();
    void cmdShow_Click();
    void chkall_Click();
    void cmdImp_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutControls();
    void wireFlow();
    void LoadSettings();
    void SupplierHelp();
    void ItemHelp();
    void ReadPerformaPurchase();
    void LoadLineList();
    void showTotals(const BillTotals& t);
    void ClearLine();
    void clearHeaderBoxes();
    void supplierByName();
    void supplierByCode();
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
    void placeLists();
    void hint(QWidget* w);
    void tellRefusal(const ProformaRefusal& r);
    void setLockedControls();

    Parameters params_;
    QString computer_;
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
    QHash<QWidget*, QWidget*> next_;
    QHash<QWidget*, QString> hints_;
};

// Registers frmPerformaPurchase with the form manager.
void RegisterPerformaPurchaseForm();
