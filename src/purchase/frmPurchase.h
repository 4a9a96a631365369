#pragma once
// "Purchase Entry": one supplier bill at a time, its lines written with their
// batches as they are added (a stored bill's to this workstation's working
// copy of them, put in place by the save). The rules are in purchase_bill.h.
#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include "common/parameters.h"
#include "purchase/purchase_bill.h"
#include "purchase/purchase_return.h"
#include "ui/batch_line_boxes_ui.h"
#include "ui/document_frame_ui.h"
#include "ui/document_opener.h"
#include "ui/supplier_document_boxes_ui.h"

class DateBox;
class NumberBox;
class PurchaseLabelFrame;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTreeWidget;
class SizeGridPanel;
class BarcodeUpdatePanel;

// The five values the spreadsheet import takes from the purchase screen, and
// the bill's header, by which the imported lines' taxes are worked out.
struct PurchaseImportRequest {
    QString sr, vdateText, acno, acname, srNo;
    PurchaseHeader header;
};
// The import screen's side of the hand-over.
class PurchaseImportTarget {
public:
    virtual ~PurchaseImportTarget() = default;
    virtual void takePurchase(const PurchaseImportRequest& r) = 0;
};

class frmPurchase : public DocumentFrame, public SupplierDocumentBoxes, public BatchLineBoxes {
    Q_OBJECT
public:
    explicit frmPurchase(QWidget* parent = nullptr);

    // Loads the bill of txtS and txtSRNo (header when saved, lines always).
    void ReadPurchase();
    // The finder and the drill-down screens open a bill here.
    void openDocument(const DocumentRequest& request) override;
    bool keepsUnsavedDocument() override;
    void LoadPurchaseSettings();
    const QString& lastSavedPurchaseNo() const { return lastSaved_; }
    // The header as the rules take it.
    PurchaseHeader header() const;

    QGroupBox* Frame4 = nullptr;
    QLabel* txtCustomerType = nullptr;
    NumberBox* txtFright = nullptr;
    NumberBox* txtPackingcharge = nullptr;
    QCheckBox* Check4 = nullptr;

    QTreeWidget* ListofItem = nullptr;
    QLabel* Label25 = nullptr;
    QTreeWidget* lVBatch = nullptr;
    QCheckBox* Check1 = nullptr;
    QCheckBox* Check3 = nullptr;
    // Barcode labels of the listed lines; usable when the BarCode setting is 1.
    PurchaseLabelFrame* fm5 = nullptr;

    QLineEdit* txtTaxamt = nullptr;
    QLineEdit* txtIGSTAmt = nullptr;
    QLineEdit* txtSGSTAmt = nullptr;
    QLineEdit* txtCGSTAmt = nullptr;
    QLineEdit* txtSCharge = nullptr;

    QPushButton* cmdimportExcel = nullptr;

    // The size grid and the barcode update.
    SizeGridPanel* Frame7 = nullptr;
    BarcodeUpdatePanel* F9 = nullptr;
    QPushButton* Command2 = nullptr;

    // Goods sent back inside the bill.
    QGroupBox* FramePurchaseReturn = nullptr;
    QLineEdit* txtRICODE = nullptr;
    QLineEdit* TXTRINAME = nullptr;
    QLineEdit* TXTRBhno = nullptr;
    NumberBox* TXTRQTY = nullptr;
    NumberBox* TXTRFREE = nullptr;
    NumberBox* TXTRRATE = nullptr;
    NumberBox* txtRDisc = nullptr;
    NumberBox* txtRTotal = nullptr;
    QPushButton* cmdRAdd = nullptr;
    QPushButton* cmdRModify = nullptr;
    QPushButton* cmdRRemove = nullptr;
    QPushButton* cmdClose = nullptr;
    QTreeWidget* LVR = nullptr;
    QListWidget* ListofItem1 = nullptr;
    QLineEdit* txtRStotal = nullptr;
    QLineEdit* txtRDiscount = nullptr;
    QLineEdit* txtRIGSTAmt = nullptr;
    QLineEdit* txtRCGSTAmt = nullptr;
    QLineEdit* txtRSGSTAmt = nullptr;
    QLineEdit* txtRSCharge = nullptr;
    QLineEdit* txtRNetTotal = nullptr;

public slots:
    void cmdnew_Click() override;
    void cmdSavePrint_Click() override;
    void cmdEdit_Click() override;
    void cmdDelete_Click() override;
    void cmdRefresh_Click() override;
    void cmdimportExcel_Click();
    void cmdAdd_Click();
    void cmdModify_Click();
    void cmdRemove_Click();
    void Check4_Click();
    void Check1_Click();
    void Check3_Click();
    void Command2_Click();
    void cmdRAdd_Click();
    void cmdRModify_Click();
    void cmdRRemove_Click();

protected:
    std::optional<bool> screenEvent(QObject* watched, QEvent* event) override;
    void cancelOperation() override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Leaving the bill on screen. A new bill's lines this workstation entered
    // and has not saved, or a loaded bill's copy it changed, are asked about
    // first (Yes discards them, and the stock and batch columns they moved);
    // a loaded bill left unchanged goes without a word (with askTyped, its
    // typed boxes asked about first). True when the screen may go on.
    bool mayLeaveBill(const QString& series, bool askTyped = false);
    bool mayLeaveBill(bool askTyped = false) { return mayLeaveBill(series_, askTyped); }
    // The screen no longer holds the loaded bill (its copy is gone).
    void forgetLoaded();
    // The stored bill shown again, this workstation's copy of it dropped; a
    // bill deleted meanwhile is told and a new one started.
    void showStored();
    // A new bill that came back with lines left unsaved: the header kept
    // with them.
    void restoreDraftHeader();
    // The next number of the series shown; a draft left from before asked
    // about first when askLeft.
    bool takeNewNumber(bool askLeft);
    // A write into the loaded bill was refused: load the stored one, or keep
    // the lines shown as a new bill.
    void settleChangedElsewhere();
    // The screen after a save (or a save found to have gone in).
    void showSaved();
    void idle();
    QString series() const;
    void layoutControls();
    void wireFlow();
    void wireKeys();
    void wireReturnKeys();
    void setFramesEnabled(bool on);
    void ClearPurchaseHeader();
    // The bill's and its returns' lists and totals, emptied with the screen.
    void clearBillLists();
    void clearLineBoxes();
    void ListPurchaseLines();
    // left: the header box whose leaving asks for it, told when its figure is refused.
    void RecalcTotals(QWidget* left = nullptr);
    void showTotals(const PurchaseTotals& t);
    void FillSupplierListBox();
    void takeSupplierPick();
    void supplierByName();
    bool supplierByNo();
    // The supplier's type caption; a supplier other than the bill's brings
    // its own pay kind.
    void takeSupplier(const Supplier& s);
    void itemByCode();
    void itemByBarcode();
    void showLineFill(const PurchaseLineFill& f);
    // The rate box open to typing unless rate change is not allowed and the
    // line was given a rate.
    void lockRate();
    void itemByName();
    void showItemList();
    void takeItemPick();
    void toggleBatchList();
    void takeBatchPick();
    void batchDetails(bool withBrand);
    void calcRates();
    void debitNoteChosen();
    PurchaseLineEntry lineEntry() const;
    void layoutReturnFrame();
    void addSizeSet();
    void fillBatchList(const QString& icode);
    void updateListPlace();
    // The return list refilled with its tax pass; fromRead: the bill was just
    // read, so a bill without returns keeps the amount it was saved with.
    void ListReturnLines(bool fromRead = false);
    void clearReturnBoxes();
    bool returnItemByCode();  // true: a scanned lot was added
    bool returnItemByName();  // true: the batch list took the cursor
    void returnBatch();
    void returnBatchEntered();
    void showReturnItemList();
    ReturnLineEntry returnEntry() const;
    void addReturnEntry(const ReturnLineEntry& e);

    Parameters params_;
    bool loaded_ = false;       // a saved bill is on the screen, changed on its working copy
    QString loadedNo_;          // its number
    std::optional<int> stamp_;  // its change stamp as loaded, or as this screen last claimed it
    PendingSave pending_;       // a save whose reply was lost
    QString series_;            // the series of the number shown
    QString payKindOf_;         // the supplier whose pay kind the bill shows
    bool lineEdit_ = false;
    int editSrno_ = 0;
    QString editName_;
    bool bhnoTyped_ = false;  // the batch number box was typed into
    double givenRate_ = 0;    // the rate the item, batch or listed line gave
    QList<PurchaseListLine> lines_;
    bool returnEdit_ = false;  // the return entry's own line mode
    int returnSrno_ = 0;
    QString returnLotNo_;
    QList<ReturnListLine> returnLines_;
};

// Registers frmPurchase (and the import screen's stand-in) with the form manager.
void RegisterPurchaseForms();
