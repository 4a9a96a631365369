#pragma once
// "Sale Return Entry ": goods a customer brings back, a credit note. The
// lines' rules live in SaleLineEntry (kind "L"), the document's in
// sales/sale_return.h and printing in sales/sale_return_print_ui.h; this form
// maps keys, focus changes and clicks onto them and shows what they hold.
#include <QWidget>
#include <memory>

#include "sales/sale_entry_row_ui.h"
#include "common/parameters.h"
#include "sales/sale_line_entry.h"
#include "sales/sale_return.h"
#include "ui/document_opener.h"

class DateBox;
class NumberBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTimer;
class QTreeWidget;

class frmSaleReturn : public QWidget, public DocumentScreen {
    Q_OBJECT
public:
    explicit frmSaleReturn(QWidget* parent = nullptr);
    ~frmSaleReturn() override;

    SaleLineEntry& entry() { return *entry_; }
    const QString& savedNo() const { return savedNo_; }

    void openDocument(const DocumentRequest& request) override;

    void LoadReturnSettings();
    void NextReturnNo();
    void ReadSaleReturn();
    void FillAccountList();
    void FillItemNameList();
    void FillCustomerList();
    void FillBatchList();
    void ListReturnLines();
    void CalcReturnTaxes();
    void ClearLineEntry();
    void LoadSaledetails();

    // Number row.
    QLineEdit* txtSR = nullptr;
    QLineEdit* txtBillno = nullptr;
    DateBox* aVdate = nullptr;
    QLineEdit* txtCounter = nullptr;
    QLineEdit* txtUserName = nullptr;
    QLineEdit* txtLogTime = nullptr;
    QLineEdit* txtDateTime = nullptr;
    QTimer* Timer1 = nullptr;

    // Account and reference.
    QLineEdit* txtAcName = nullptr;
    QListWidget* ListofCustomer = nullptr;
    QLineEdit* txtAcNo = nullptr;
    QLabel* txtCustomerType = nullptr;
    QRadioButton* OpCash = nullptr;
    QRadioButton* OpCredit = nullptr;
    QLineEdit* txtRefNo = nullptr;
    QLineEdit* txtRefDate = nullptr;

    // Shop customer.
    QFrame* Pt1 = nullptr;
    QLineEdit* txtMobile = nullptr;
    QTreeWidget* LVCustomer = nullptr;
    QLineEdit* txtCustomerName = nullptr;
    QLineEdit* txtEmail = nullptr;
    QLineEdit* txtAdd1 = nullptr;
    QLineEdit* txtAdd2 = nullptr;
    QLineEdit* txtAdd3 = nullptr;
    QLineEdit* txtArea = nullptr;
    QLineEdit* txtCity = nullptr;
    QPushButton* Command6 = nullptr;

    // Entry row.
    SaleEntryRow entryRow_;
    QFrame* Pt2 = nullptr;
    QLineEdit* txtICode = nullptr;
    QLineEdit* txtIName = nullptr;
    QLineEdit* txtBHNo = nullptr;
    NumberBox* txtQty = nullptr;
    NumberBox* txtFree = nullptr;
    NumberBox* txtRate = nullptr;
    NumberBox* txtDisc = nullptr;
    QLineEdit* txtTotal = nullptr;  // Qnty x Rate, shown only
    QLineEdit* txtIRemark = nullptr;
    QPushButton* cmdAdd = nullptr;
    QFrame* Extra_pt = nullptr;
    QLineEdit* txtExtra = nullptr;
    QLabel* aExtra = nullptr;
    QLineEdit* txtNRate = nullptr;
    QListWidget* ListofItem = nullptr;
    QTreeWidget* lVBatch = nullptr;

    // Lines and totals.
    QTreeWidget* LV1 = nullptr;
    QPushButton* cmdModify = nullptr;
    QPushButton* cmdRemove = nullptr;
    QLabel* txtTotalQty = nullptr;
    QLineEdit* txtSAmt = nullptr;
    QPushButton* Label16 = nullptr;
    NumberBox* txtDiscRate = nullptr;
    NumberBox* txtDiscAmt = nullptr;
    QLineEdit* txtIGSTAmt = nullptr;
    QLineEdit* txtSGSTAmt = nullptr;
    QLineEdit* txtCGSTAmt = nullptr;
    QLineEdit* txtSCharge = nullptr;
    QLineEdit* txtINCDiscount = nullptr;
    QLineEdit* txtBamt = nullptr;
    NumberBox* txtRecAmt = nullptr;

    // Commands.
    QPushButton* cmdNew = nullptr;
    QPushButton* cmdSavePrint = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdRefresh = nullptr;
    QPushButton* cmdLogOff = nullptr;
    QPushButton* Command1 = nullptr;
    QLabel* St1 = nullptr;

    // Sale reference look-up.
    QFrame* fmSalesReturn = nullptr;
    QGroupBox* Frame5 = nullptr;
    QRadioButton* OpbyBill = nullptr;
    QRadioButton* OpbyMobile = nullptr;
    QRadioButton* OpbyItems = nullptr;
    QLineEdit* txtSearch = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command8 = nullptr;
    QTableWidget* MSGRID = nullptr;

public slots:
    void cmdAdd_Click();
    void cmdModify_Click();
    void cmdRemove_Click();
    void cmdRefresh_Click();
    void cmdNew_Click();
    void cmdSavePrint_Click();
    void Command2_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();
    void Command1_Click();
    void Command3_Click();
    void Command6_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    void layoutForm();
    void pullHeader();
    void pullLine();
    void pushLine();
    void showTotals();
    void showLines();
    void follow(const EntryStep& step);
    void focusBox(EntryBox box);
    void showItemList();
    void takeItem();
    void showBatchList();
    void chooseBatch();
    void leaveMobile();
    void takeCustomer();
    void showAccountList();
    void takeAccount();
    void leaveAcName();
    void leaveAcNo();
    void applySettings();
    bool save();
    void clearAfterSave();
    bool onKey(QObject* w, int key);
    void leaveBox(QObject* w);
    SaleReturnContext context() const;

    std::unique_ptr<SaleLineEntry> entry_;
    Parameters params_;
    QStringList accountNames_;
    QString savedNo_;     // the return saved last, for print and mail
    QString savedEmail_;  // the customer's address as the save began
    bool filling_ = false;
};

// Registers the screen with the form manager.
void RegisterSaleReturnForms();
