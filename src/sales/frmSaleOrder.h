#pragma once
// "Sale Order Entry": a customer's order before the goods are billed. The
// lines' rules live in SaleLineEntry (sales/sale_line_entry.h) and the
// header's in sales/sale_order.h; this form maps keys, focus changes and
// clicks onto them and shows what they hold.
#include <QWidget>
#include <functional>
#include <memory>

#include "sales/sale_entry_row_ui.h"
#include "printing/report_render_ui.h"
#include "sales/sale_line_entry.h"
#include "sales/sale_order.h"
#include "sales/sale_order_save.h"
#include "ui/document_opener.h"

class DateBox;
class ItemListModel;
class NumberBox;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QTableView;
class QTableWidget;
class QTreeWidget;

// The order's mail goes through SendEmail unless a test sets another sender
// (recipient, subject, body, attachment; true when sent).
void SetSaleOrderMailSender(
    std::function<bool(const QString&, const QString&, const QString&, const QString&)> sender);

class frmSaleOrder : public QWidget, public DocumentScreen {
    Q_OBJECT
public:
    explicit frmSaleOrder(QWidget* parent = nullptr);
    ~frmSaleOrder() override;

    // The document finder hands a saved order over here.
    void openDocument(const DocumentRequest& request) override;
    // Loads the order of the series and number shown, then lists its lines.
    void ReadSaleOrder();
    // The number of the order saved last ("" after a refused save).
    const QString& savedNo() const { return savedNo_; }

    SaleLineEntry& entry() { return *entry_; }
    const SaleDocLineList& listed() const { return listed_; }

    void LoadOrderSettings();
    void NextOrderNo();
    void FillCustomerList();
    void FillAccountList();
    void FillSalesmanList();
    void FillAssignToList();
    void FillDeliverySchedules();
    void FillItemList();
    void FillBatchList();
    void ListDocumentLines();
    void CalcDocumentTaxes();
    void ClearLineEntry();

    // Number row.
    QLineEdit* txtSR = nullptr;
    QLineEdit* txtBillno = nullptr;
    DateBox* aVdate = nullptr;
    QLineEdit* txtCounter = nullptr;
    QPushButton* cmdPerv = nullptr;
    QPushButton* cmdNExt = nullptr;
    QComboBox* txtSMan = nullptr;
    QLineEdit* txtUserName = nullptr;
    QLineEdit* txtLogTime = nullptr;
    QComboBox* txtBillingRate = nullptr;

    // Header.
    QFrame* Pt1 = nullptr;
    QLineEdit* txtAcNo = nullptr;
    QLineEdit* txtAcName = nullptr;
    QLabel* txtCustomerType = nullptr;
    QListWidget* ListofCustomer = nullptr;
    QLineEdit* txtMobile = nullptr;
    QLineEdit* txtCustomerName = nullptr;
    QLineEdit* txtEmail = nullptr;
    QLineEdit* txtAdd1 = nullptr;
    QLineEdit* txtAdd2 = nullptr;
    QLineEdit* txtAdd3 = nullptr;
    QLineEdit* txtArea = nullptr;
    QLineEdit* txtCity = nullptr;
    QLineEdit* txtPIN = nullptr;
    QTreeWidget* LVCustomer = nullptr;
    QLineEdit* txtPONO = nullptr;
    DateBox* txtPODATE = nullptr;
    QComboBox* txtPOBy = nullptr;
    DateBox* txtDDate = nullptr;
    QComboBox* txtTime = nullptr;
    QComboBox* txtBranch = nullptr;
    QPushButton* cmdSchedule = nullptr;
    QLabel* lblArea = nullptr;
    QLabel* lblAssignTo = nullptr;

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
    QLineEdit* txtPNRate = nullptr;
    QLineEdit* txtMRP = nullptr;
    QTableView* ListofItem = nullptr;
    QTreeWidget* lVBatch = nullptr;

    // Lines.
    QTreeWidget* LV1 = nullptr;
    QPushButton* cmdModify = nullptr;
    QPushButton* cmdRemove = nullptr;
    QLabel* txtTotalQty = nullptr;

    // Discount, payment and totals.
    QPushButton* Label16 = nullptr;
    NumberBox* txtDiscRate = nullptr;
    NumberBox* txtDiscRs = nullptr;
    NumberBox* txtAddCharge = nullptr;
    QRadioButton* OpCash = nullptr;
    QRadioButton* OpCredit = nullptr;
    QRadioButton* OpCreditCard = nullptr;
    QFrame* FCard = nullptr;
    QLineEdit* txtBank = nullptr;
    QLineEdit* txtCardNo = nullptr;
    QLineEdit* txtCardExpiry = nullptr;
    QLineEdit* txtSAmt = nullptr;
    QLineEdit* txtDiscAmt = nullptr;
    QLineEdit* txtTaxAmt = nullptr;
    QLineEdit* txtIGSTAmt = nullptr;
    QLineEdit* txtCGSTAmt = nullptr;
    QLineEdit* txtSGSTAmt = nullptr;
    QLineEdit* txtINCDiscount = nullptr;
    QLineEdit* txtReturnAmt = nullptr;
    QLineEdit* txtBamt = nullptr;
    NumberBox* txtRecAmt = nullptr;
    QLineEdit* txtBalance = nullptr;
    QLabel* txtRefund = nullptr;
    QLineEdit* txtRemark = nullptr;
    QCheckBox* ChkSMS = nullptr;
    QCheckBox* CHKSMSVENDER = nullptr;

    // Commands.
    QPushButton* cmdNew = nullptr;
    QPushButton* cmdSavePrint = nullptr;
    QPushButton* cmdEmail = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdRefresh = nullptr;
    QPushButton* cmdLogOff = nullptr;

    // Delivery schedules.
    QFrame* Frame1 = nullptr;
    QTableWidget* MSGRID1 = nullptr;
    QLineEdit* txtSchedule = nullptr;
    NumberBox* txtINDEX = nullptr;
    QLabel* txtID = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;

    QMenu* Popup = nullptr;

public slots:
    void cmdAdd_Click();
    void cmdModify_Click();
    void cmdRemove_Click();
    void cmdRefresh_Click();
    void Command1_Click();
    void cmdNew_Click();
    void cmdSavePrint_Click();
    void printToPrinter();
    void cmdEmail_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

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
    void leaveSeries();
    void applyAllowModify();
    // The save; true when saved (savedNo() then names the order).
    bool saveOrder();
    void printOrder(ReportDestination destination);
    // Tells the AllowModify refusal of a saved order; true when refused.
    bool lockedOrder();
    void clearAfterSave();
    bool onKey(QObject* w, int key, Qt::KeyboardModifiers mods);
    void onFocusOut(QObject* w);
    void leaveBox(QObject* w);

    std::unique_ptr<SaleLineEntry> entry_;
    SaleDocLineList listed_;
    ItemListModel* itemModel_ = nullptr;
    QStringList accountNames_;
    bool filling_ = false;
    QString savedNo_, savedEmail_;
    QString readKey_;  // the saved order last read into the screen
};

// Registers the screen with the form manager.
void RegisterSaleOrderForms();
