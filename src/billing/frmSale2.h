#pragma once
// "Sale Billing Entry ": the standard billing screen. The bill's rules live in
// SaleBillModel (billing/sale_bill.h); this form maps keys, focus changes and
// clicks onto it and shows what it holds.
#include <QWidget>
#include <functional>
#include <memory>

#include "billing/order_import_request.h"
#include "billing/sale_bill.h"
#include "printing/sale_bill_print_ui.h"
#include "billing/sale_screen_parts_ui.h"
#include "ui/document_frame_ui.h"

class DateBox;
class ItemListModel;
class NumberBox;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class QCalendarWidget;
class QRadioButton;
class QTableView;
class QTableWidget;
class QTimer;
class QTreeWidget;

// The sale-order list registers itself here; until it does "Import from
// Order" checks the party and stops.
void SetOrderListOpener(std::function<void(const SaleOrderImportRequest&)> opener);
// Opens the list for a billing screen; false when no list is registered.
bool OpenOrderList(const SaleOrderImportRequest& request);
// The mail of a bill goes through SendEmail unless a test sets another sender
// (recipient, subject, body, attachment; true when sent).
void SetBillMailSender(
    std::function<bool(const QString&, const QString&, const QString&, const QString&)> sender);
// The mail's subject and body for a bill.
QString BillMailSubject(const QString& billNo);
QString BillMailBody();
// After a bill's commit on either billing screen: the main window's day total
// grows by the amount, then the posting warnings and a failed edit log are told.
void ShowBillCommitted(double dayTotalAdd, const QStringList& warnings, const QString& logError);

class frmSale2 : public DocumentFrame {
    Q_OBJECT
public:
    explicit frmSale2(QWidget* parent = nullptr);
    ~frmSale2() override;

    SaleBillModel& model() { return *model_; }

    // The document finder (and later report drill-downs) hand a bill over here.
    void openDocument(const DocumentRequest& request) override;

    // Colours the counter buttons and shows each counter's line count.
    void CounterSet(int counter);
    void LoadSaleLines();
    void LoadReturnLines();
    // Works the totals out from the lines; a refused bill figure is told
    // only when tell is set.
    void CalcBillTaxes(bool tell = true);
    void ClearItemLine();
    // Fills the finder's grid from the search box and the chosen option.
    void LoadSaledetails();
    void Refresh();
    // Shows the change to give; the clock clears it about five seconds later.
    void ShowChange(const QString& text);
    // The status-bar hint of panel 1.
    QString hint() const;

    // Header.
    QLineEdit* txtBillno = nullptr;
    QLineEdit* txtSR = nullptr;
    DateBox* aVdate = nullptr;
    QLineEdit* txtCounter = nullptr;
    QLineEdit* txtAcNo = nullptr;
    QLineEdit* txtAcName = nullptr;
    QLabel* txtCustomerType = nullptr;
    QLineEdit* txtUserName = nullptr;
    QLineEdit* txtLogTime = nullptr;
    QLabel* txtDateTime = nullptr;
    QLabel* txtRefund = nullptr;
    QComboBox* txtBillingRate = nullptr;
    QComboBox* txtSMan = nullptr;
    QPushButton* cmdCounter[5] = {};
    QLabel* lblCounter[5] = {};

    // Entry line.
    QFrame* Pt2 = nullptr;
    QLineEdit* txtICode = nullptr;
    QLineEdit* txtIName = nullptr;
    QComboBox* txtBHNo = nullptr;
    NumberBox* txtQty = nullptr;
    NumberBox* txtFree = nullptr;
    NumberBox* txtRate = nullptr;
    NumberBox* txtDisc = nullptr;
    NumberBox* txtTotal = nullptr;
    QLineEdit* txtIRemark = nullptr;
    QPushButton* cmdAdd = nullptr;
    QFrame* Extra_pt = nullptr;
    QLineEdit* txtExtra = nullptr;
    QLabel* aExtra = nullptr;
    QLabel* txtID = nullptr;
    QCheckBox* ChkReturn = nullptr;
    QCheckBox* chktotal = nullptr;
    QCheckBox* chkdetails = nullptr;
    QFrame* Frame10 = nullptr;
    NumberBox* txtIComm = nullptr;
    NumberBox* txtSComm = nullptr;
    QLabel* txtNITEM = nullptr;
    QLabel* txtTotalQty = nullptr;

    // Pick lists.
    QTableView* ListofItem = nullptr;
    QFrame* LVBATCHFRAME = nullptr;
    QLineEdit* txtBatchFilter = nullptr;
    QTreeWidget* lVBatch = nullptr;

    // Lines.
    QTreeWidget* LV1 = nullptr;
    QTreeWidget* LV2 = nullptr;
    QPushButton* cmdModify = nullptr;
    QPushButton* cmdRemove = nullptr;

    // Goods taken back: the finder of sold lines.
    QCheckBox* Check1 = nullptr;
    QFrame* fmSalesReturn = nullptr;
    QRadioButton* OpbyBill = nullptr;
    QRadioButton* OpbyMobile = nullptr;
    QRadioButton* OpbyItems = nullptr;
    QLineEdit* txtSearch = nullptr;
    QTableWidget* MSGRID = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command8 = nullptr;

    // Totals.
    QFrame* Frame7 = nullptr;
    QLineEdit* txtSAmt = nullptr;
    NumberBox* txtDiscRate = nullptr;
    QLineEdit* txtDiscAmt = nullptr;
    QLineEdit* txtSGSTAmt = nullptr;
    QLineEdit* txtCGSTAmt = nullptr;
    QLineEdit* txtIGSTAmt = nullptr;
    QLineEdit* txtScharge = nullptr;
    QLineEdit* txtINCDiscount = nullptr;
    NumberBox* txtAddCharge = nullptr;
    QLineEdit* txtReturnAmt = nullptr;
    QLabel* Label27 = nullptr;
    QComboBox* txtByCreditNoteno = nullptr;
    QLineEdit* txtBamt = nullptr;
    NumberBox* txtAdvance = nullptr;
    NumberBox* txtCashAmt = nullptr;
    NumberBox* txtCreditAmt = nullptr;
    QLineEdit* txtTaxAmt = nullptr;
    NumberBox* txtDiscRs = nullptr;

    // Payment.
    QFrame* Picture1 = nullptr;
    QRadioButton* OpCash = nullptr;
    QRadioButton* OpCreditCard = nullptr;
    QRadioButton* OpCredit = nullptr;
    NumberBox* txtCardAmt = nullptr;
    NumberBox* txtVoucher = nullptr;
    NumberBox* txtRecAmt = nullptr;
    QPushButton* cmdPayment = nullptr;
    QFrame* FCard = nullptr;
    QLineEdit* txtBank = nullptr;
    QLineEdit* txtCardNo = nullptr;
    QLineEdit* txtCardExpiry = nullptr;
    QLabel* CLimit = nullptr;
    QLabel* TotalPurchase = nullptr;
    QLabel* BALLIMIT = nullptr;

    // Customer.
    QLineEdit* txtMobile = nullptr;
    QLineEdit* txtCustomerName = nullptr;
    QLineEdit* txtAdd1 = nullptr;
    QLineEdit* txtAdd2 = nullptr;
    QLineEdit* txtEmail = nullptr;
    QLineEdit* txtRemark = nullptr;
    QLabel* txtPoints = nullptr;
    QLabel* txtLoyaltyID = nullptr;
    QPushButton* Command10 = nullptr;
    QFrame* Pt1 = nullptr;
    QLineEdit* txtAdd3 = nullptr;
    QLineEdit* txtArea = nullptr;
    QLineEdit* txtCity = nullptr;
    NumberBox* txtCDisc = nullptr;
    NumberBox* txtOpPoint = nullptr;
    QLineEdit* txtDOB = nullptr;
    QLineEdit* txtDOA = nullptr;
    QLineEdit* txtGSTNo = nullptr;
    QComboBox* txtRegType = nullptr;
    NumberBox* txtDRamt = nullptr;
    QComboBox* txtMode = nullptr;
    QComboBox* txtBillingCategory = nullptr;
    DateBox* txtFrom = nullptr;
    DateBox* txtUpto = nullptr;
    QTableWidget* MSGridCustomerSale = nullptr;
    QLabel* txtOutStanding = nullptr;
    QCalendarWidget* MV1 = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command7 = nullptr;
    QPushButton* cmdClosePanel = nullptr;
    QPushButton* cmdClearDates = nullptr;
    QTreeWidget* ListofCustomer = nullptr;
    QTreeWidget* LVCustomer = nullptr;
    QPushButton* Command12 = nullptr;
    QPushButton* cmdImportOrder = nullptr;

    // Buttons.
    QPushButton* cmdnew = nullptr;
    QPushButton* cmdSavePrint = nullptr;
    // The print keys, shown beside the buttons: F2 has no button of its own.
    QLabel* lblPrintKeys = nullptr;
    QPushButton* cmdExit = nullptr;
    QPushButton* cmdRefresh = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdVender = nullptr;
    QFrame* Frame9 = nullptr;
    QComboBox* txtPAcNo = nullptr;
    QCheckBox* ChkSMSVender = nullptr;
    QCheckBox* ChkSMS = nullptr;
    QStatusBar* St1 = nullptr;
    QMenu* Popup = nullptr;
    QTimer* Timer1 = nullptr;

public slots:
    void cmdAdd_Click();
    void cmdModify_Click();
    void cmdRemove_Click();
    void cmdnew_Click();
    void cmdRefresh_Click();
    void cmdVender_Click();
    void chktotal_Click();
    void Timer1_Timer();
    void cmdSavePrint_Click();
    void cmdBillPrint_Click();
    void Command12_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();
    void cmdImportOrder_Click();
    void ChkReturn_Click();
    void Check1_Click();
    void Command3_Click();
    void ReadSale();
    void LoadCustomerBills();
    void ShowCreditInfo();

protected:
    std::optional<bool> screenEvent(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void build();
    void buildFinder();
    void layoutForm();
    void tieBoxes();
    void pull();
    void push();
    void applyLock();
    void setCounter(const QString& counter);
    void setHint(const QString& text);
    void runLookup(const LookupOutcome& o);
    void showItemList();
    void hideItemList();
    void chooseItem();
    void showBatchFrame();
    void hideBatchFrame();
    void chooseBatch();
    void fillBatchList();
    void loadLineBack(QTreeWidget* list, const QString& kind);
    void readParty();
    void focusBox(BillBox box);
    // Tells a refused figure and puts the cursor in its box; false for none.
    bool refuseFigure(const std::optional<FigureRefused>& f);
    bool onKey(QObject* w, int key, Qt::KeyboardModifiers mods);
    void onFocusIn(QObject* w);
    void onFocusOut(QObject* w, QEvent* e);

    // Saving, printing, mailing, the customer and the tender (frmSale2_bill.cpp).
    void buildBill();
    QWidget* layoutCustomerStrip();
    QWidget* layoutPayment();
    void layoutCustomerPanel();
    void tieBillBoxes();
    void pullBill();
    void pushBill();
    bool saveBill();
    void printAfterSave(BillDestination destination);
    void choosePayment(const QString& kind, bool setParty);
    void cashRemainder();
    void leaveMobile();
    void showCustomer(const QString& mobile);
    void updateCustomer();
    void leaveParty(bool byName);
    void showPartyList();
    void showCustomerList();
    void takeCustomer();
    void takeParty();
    void toggleCreditNotes();
    void chooseCreditNote();
    bool onBillKey(QObject* w, int key);
    void onBillFocusOut(QObject* w);
    void clearBillBoxes();

    QString savedBillNo_;   // the bill the last save wrote, for the print and the mail
    QString savedEmail_;
    QString loadedKey_;     // series and number last recalled
    QString shownCustomer_;
    bool checkingMobile_ = false;
    QWidget* dateBoxForCalendar_ = nullptr;

    std::unique_ptr<SaleBillModel> model_;
    ItemListModel* itemModel_ = nullptr;
    QLabel* hint_ = nullptr;
    int ticks_ = 0;
    bool pushing_ = false;
    BoxFields fields_, billFields_;
};

// Registers the screen with the form manager.
void RegisterBillingForms();
