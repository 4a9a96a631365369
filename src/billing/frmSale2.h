#pragma once
// "Sale Billing Entry ": the standard billing screen. The bill's rules live in
// SaleBillModel (billing/sale_bill.h); this form maps keys, focus changes and
// clicks onto it and shows what it holds.
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "common/document_guard.h"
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
    // Recalls the bill of the number shown.
    void ReadSale();
    // The customer's bills and credit, on the customer panel.
    void LoadCustomerBills();
    void ShowCreditInfo();
    // The clock's tick.
    void Timer1_Timer();

    // The document finder (and later report drill-downs) hand a bill over here.
    void openDocument(const DocumentRequest& request) override;
    bool keepsUnsavedDocument() override;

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

public slots:
    // The bill: start, refresh, save and print, recall, delete, import, the
    // vendor purchase.
    void cmdnew_Click() override;
    void cmdRefresh_Click() override;
    void cmdSavePrint_Click() override;
    void cmdBillPrint_Click();
    void Command12_Click();
    void cmdEdit_Click() override;
    void cmdDelete_Click() override;
    void cmdImportOrder_Click();
    void cmdVender_Click();

public:

    // Header.
    QLineEdit *txtBillno = nullptr, *txtSR = nullptr, *txtCounter = nullptr, *txtAcNo = nullptr,
              *txtAcName = nullptr, *txtUserName = nullptr, *txtLogTime = nullptr;
    DateBox* aVdate = nullptr;
    QLabel *txtCustomerType = nullptr, *txtDateTime = nullptr, *txtRefund = nullptr;
    QComboBox *txtBillingRate = nullptr, *txtSMan = nullptr;
    QPushButton* cmdCounter[5] = {};
    QLabel* lblCounter[5] = {};

    // Entry line.
    QFrame *Pt2 = nullptr, *Extra_pt = nullptr, *Frame10 = nullptr;
    QLineEdit *txtICode = nullptr, *txtIName = nullptr, *txtIRemark = nullptr, *txtExtra = nullptr;
    QComboBox* txtBHNo = nullptr;
    NumberBox *txtQty = nullptr, *txtFree = nullptr, *txtRate = nullptr, *txtDisc = nullptr,
              *txtTotal = nullptr, *txtIComm = nullptr, *txtSComm = nullptr;
    QPushButton* cmdAdd = nullptr;
    QLabel *aExtra = nullptr, *txtID = nullptr, *txtNITEM = nullptr, *txtTotalQty = nullptr;
    QCheckBox *ChkReturn = nullptr, *chktotal = nullptr, *chkdetails = nullptr;

    // Pick lists.
    QTableView* ListofItem = nullptr;
    QFrame* LVBATCHFRAME = nullptr;
    QLineEdit* txtBatchFilter = nullptr;
    QTreeWidget* lVBatch = nullptr;

    // Lines.
    QTreeWidget *LV1 = nullptr, *LV2 = nullptr;
    QPushButton *cmdModify = nullptr, *cmdRemove = nullptr;

    // Goods taken back: the finder of sold lines.
    QCheckBox* Check1 = nullptr;
    QFrame* fmSalesReturn = nullptr;
    QRadioButton *OpbyBill = nullptr, *OpbyMobile = nullptr, *OpbyItems = nullptr;
    QLineEdit* txtSearch = nullptr;
    QTableWidget* MSGRID = nullptr;
    QPushButton *Command2 = nullptr, *Command3 = nullptr, *Command8 = nullptr;

    // Totals.
    QFrame* Frame7 = nullptr;
    QLineEdit *txtSAmt = nullptr, *txtDiscAmt = nullptr, *txtSGSTAmt = nullptr,
              *txtCGSTAmt = nullptr, *txtIGSTAmt = nullptr, *txtScharge = nullptr,
              *txtINCDiscount = nullptr, *txtReturnAmt = nullptr, *txtBamt = nullptr,
              *txtTaxAmt = nullptr;
    NumberBox *txtDiscRate = nullptr, *txtAddCharge = nullptr, *txtAdvance = nullptr,
              *txtCashAmt = nullptr, *txtCreditAmt = nullptr, *txtDiscRs = nullptr;
    QLabel* Label27 = nullptr;
    QComboBox* txtByCreditNoteno = nullptr;

    // Payment.
    QFrame *Picture1 = nullptr, *FCard = nullptr;
    QRadioButton *OpCash = nullptr, *OpCreditCard = nullptr, *OpCredit = nullptr;
    NumberBox *txtCardAmt = nullptr, *txtVoucher = nullptr, *txtRecAmt = nullptr;
    QPushButton* cmdPayment = nullptr;
    QLineEdit *txtBank = nullptr, *txtCardNo = nullptr, *txtCardExpiry = nullptr;
    QLabel *CLimit = nullptr, *TotalPurchase = nullptr, *BALLIMIT = nullptr;

    // Customer.
    QLineEdit *txtMobile = nullptr, *txtCustomerName = nullptr, *txtAdd1 = nullptr,
              *txtAdd2 = nullptr, *txtEmail = nullptr, *txtRemark = nullptr, *txtAdd3 = nullptr,
              *txtArea = nullptr, *txtCity = nullptr, *txtDOB = nullptr, *txtDOA = nullptr,
              *txtGSTNo = nullptr;
    QLabel *txtPoints = nullptr, *txtLoyaltyID = nullptr, *txtOutStanding = nullptr;
    QPushButton *Command10 = nullptr, *cmdUpdate = nullptr, *Command5 = nullptr,
                *Command7 = nullptr, *cmdClosePanel = nullptr, *cmdClearDates = nullptr,
                *Command12 = nullptr, *cmdImportOrder = nullptr;
    QFrame* Pt1 = nullptr;
    NumberBox *txtCDisc = nullptr, *txtOpPoint = nullptr, *txtDRamt = nullptr;
    QComboBox *txtRegType = nullptr, *txtMode = nullptr, *txtBillingCategory = nullptr;
    DateBox *txtFrom = nullptr, *txtUpto = nullptr;
    QTableWidget* MSGridCustomerSale = nullptr;
    QCalendarWidget* MV1 = nullptr;
    QTreeWidget *ListofCustomer = nullptr, *LVCustomer = nullptr;

    // Buttons.
    QPushButton* cmdnew = nullptr;
    QPushButton* cmdSavePrint = nullptr;
    // The print keys, shown beside the buttons: F2 has no button of its own.
    QLabel* lblPrintKeys = nullptr;
    QPushButton *cmdExit = nullptr, *cmdRefresh = nullptr, *cmdEdit = nullptr, *cmdDelete = nullptr,
                *cmdVender = nullptr;
    QFrame* Frame9 = nullptr;
    QComboBox* txtPAcNo = nullptr;
    QCheckBox *ChkSMSVender = nullptr, *ChkSMS = nullptr;
    QStatusBar* St1 = nullptr;
    QMenu* Popup = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    std::optional<bool> screenEvent(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Escape on the form leaves it, as Exit does.
    void cancelOperation() override;
    void contextMenuEvent(QContextMenuEvent* event) override;

public slots:
    // The line being entered and the listed lines.
    void cmdAdd_Click();
    void cmdModify_Click();
    void cmdRemove_Click();
    void chktotal_Click();
    // Goods taken back and the sold lines' finder.
    void ChkReturn_Click();
    void Check1_Click();
    void Command3_Click();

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
    void moveTender();
    void followPartyPayment();
    // Where the tender was last moved: a party chosen afterwards moves it again
    // when it belongs elsewhere.
    TenderBox tenderAt_ = TenderBox::Cash;
    // The customer type the shown totals split the tax by: a party chosen
    // afterwards of another type has them worked out again.
    QString taxedAs_;
    void cashRemainder();
    void leaveMobile();
    void showCustomer(const QString& mobile);
    void updateCustomer();
    // The party of the name (byName) or of the code into the boxes, with its
    // details; false when the code names no account.
    bool leaveParty(bool byName);
    void showPartyList();
    void showCustomerList();
    void takeCustomer();
    void takeParty();
    void toggleCreditNotes();
    void chooseCreditNote();
    bool onBillKey(QObject* w, int key);
    void onBillFocusOut(QObject* w);
    void clearBillBoxes();
    // Recalls the bill of the number shown; false when none is stored,
    // nothing when it could not be read (told).
    std::optional<bool> recallBill();
    // Before the bill on the screen is left: lines held on its counter are
    // discarded when the user agrees; false keeps the bill.
    bool mayLeaveBill();
    // Every box back to a new bill's, the counter the till was on before a
    // recall, and the date the screen opened with after a recall.
    void resetToNewBill();
    // A save refused because another workstation changed or deleted the
    // loaded bill: the stored bill is loaded, or the lines become a new bill.
    void settleChangedElsewhere();
    // After a save (or one found stored after its reply was lost): the
    // counter's next bill, empty.
    void startNextBill();
    void startBillAfterSave(const QString& next);
    PendingSave pendingSave_;

    QString savedBillNo_;   // the bill the last save wrote, for the print and the mail
    QString savedEmail_;
    QString loadedKey_;     // series and number last recalled
    QString tillCounter_ = QStringLiteral("1");  // the counter before a recall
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
