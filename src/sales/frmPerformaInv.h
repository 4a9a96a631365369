#pragma once
// "Performa Invoice": the proforma sale screen. Its rules live in
// ProformaInvoice (sales/proforma_invoice.h); this form maps keys, focus
// changes and clicks onto it and shows what it holds.
#include <memory>

#include "printing/report_render_ui.h"
#include "sales/proforma_invoice.h"
#include "ui/document_frame_ui.h"

class DateBox;
class ItemListModel;
class NumberBox;
class QAction;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenuBar;
class QPushButton;
class QStatusBar;
class QTreeView;
class QTreeWidget;

class frmPerformaInv : public DocumentFrame {
    Q_OBJECT
public:
    explicit frmPerformaInv(QWidget* parent = nullptr);
    ~frmPerformaInv() override;

    ProformaInvoice& proforma() { return *p_; }
    // The finder and the proforma register open a stored proforma by number.
    void OpenPerforma(const QString& billNo);
    void openDocument(const DocumentRequest& request) override;
    // The next number into txtBillno (which reads it).
    void Billno();
    void ItemHelp();

    QLabel* L7 = nullptr;
    QMenuBar* MenuBar = nullptr;
    QAction* Printf2 = nullptr;

    QGroupBox* Pt1 = nullptr;
    QLineEdit* txtBillno = nullptr;
    DateBox* aVdate = nullptr;
    QLineEdit* txtAcName = nullptr;
    QLineEdit* txtAcNo = nullptr;
    QLineEdit* txtAdd = nullptr;
    QComboBox* txtSMan = nullptr;
    QLineEdit* txtRemark = nullptr;
    QListWidget* ListofCustomer = nullptr;

    QGroupBox* Pt2 = nullptr;
    QLineEdit* txtICode = nullptr;
    QLineEdit* txtIName = nullptr;
    QLineEdit* txtBHNo = nullptr;
    NumberBox* txtQty = nullptr;
    NumberBox* txtFree = nullptr;
    NumberBox* txtRate = nullptr;
    NumberBox* txtDisc = nullptr;
    QLineEdit* txtTotal = nullptr;  // Qnty x Rate, shown only
    QPushButton* cmdAdd = nullptr;
    QLabel* txtID = nullptr;
    QTreeView* ListofItem = nullptr;
    QTreeWidget* lVBatch = nullptr;

    QTreeWidget* LV1 = nullptr;
    QPushButton* cmdModify = nullptr;
    QPushButton* cmdRemove = nullptr;

    QLineEdit* txtSAmt = nullptr;
    QLabel* Label16 = nullptr;
    NumberBox* txtDiscRate = nullptr;
    QLineEdit* txtDiscAmt = nullptr;
    QLineEdit* txtTaxAmt = nullptr;
    QLineEdit* txtBamt = nullptr;
    NumberBox* txtRecAmt = nullptr;

    QPushButton* cmdnew = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdRefresh = nullptr;
    QPushButton* cmdSavePrint = nullptr;
    QPushButton* cmdExport = nullptr;
    QPushButton* cmdLogOff = nullptr;
    // The outlines around New, Edit, Delete, Refresh and Exit.
    QFrame *NewSape = nullptr, *EditSape = nullptr, *DeleteSape = nullptr, *RefreshSape = nullptr,
           *exitSape = nullptr;
    QStatusBar* St1 = nullptr;

public slots:
    void cmdnew_Click() override;
    void cmdEdit_Click() override;
    void cmdDelete_Click() override;
    void cmdRefresh_Click() override;
    void cmdSavePrint_Click() override;
    void Printf2_Click();
    void cmdExport_Click();
    void cmdAdd_Click();
    void cmdModify_Click();
    void cmdRemove_Click();

protected:
    // A look-up that fails in a key or a focus change is told, the boxes kept.
    bool eventFilter(QObject* watched, QEvent* event) override;
    std::optional<bool> screenEvent(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void cancelOperation() override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void focusIn(QWidget* w);
    void focusOut(QWidget* w);
    void layoutControls();
    void wireFlow();
    void wireKeys();
    void listBatches();
    void applyColours();
    void LoadSettings();
    void CustomerHelp();
    void FillSalesmen();
    void ReadPerforma();
    void ShowPerformaLines();
    void showTotals();
    void ClearLineEntry();
    void pullHeader();
    void pullLine();
    void pushLine();
    void follow(const ProformaStep& step);
    void focusBox(ProformaBox box);
    void customerByName();
    bool customerByNumber();
    void takeCustomerPick();
    void showCustomerList();
    void showItemList();
    void takeItemPick();
    void showBatchList();
    void takeBatchPick();
    void leaveQty();
    void hint(QWidget* w);
    void outline(QFrame* red);
    void tellRefusal(const ProformaRefusal& r);
    void print(ReportDestination destination);
    void setEditDelete();
    void clearBoxes(std::initializer_list<QLineEdit*> boxes);
    // The screen idle again, emptied (Refresh once its lines are settled).
    void refreshScreen();
    // The screen after a save of that number.
    void clearAfterSave();
    // The document's guards, as on the other sale documents' screens.
    bool leaveDraft();
    void settleChangedElsewhere();
    // A delete refused as changed elsewhere: told, and the stored proforma shown.
    void settleRefusedDelete();

    std::unique_ptr<ProformaInvoice> p_;
    ItemListModel* itemModel_ = nullptr;
};

// Registers frmPerformaInv with the form manager.
void RegisterPerformaInvoiceForm();
