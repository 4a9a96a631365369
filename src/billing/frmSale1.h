#pragma once
// "Sale Billing Entry ": the alternate billing screen. Its rules live in
// AlternateBillModel (billing/alternate_bill.h); this form maps keys, focus
// changes and clicks onto it and shows what it holds.
#include <QWidget>
#include <memory>

#include "common/document_guard.h"
#include "billing/alternate_bill.h"
#include "billing/coupon_client.h"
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
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QStatusBar;
class QTableView;
class QTableWidget;
class QTimer;
class QTreeWidget;

enum class BillDestination;

class frmSale1 : public DocumentFrame {
    Q_OBJECT
public:
    explicit frmSale1(QWidget* parent = nullptr);
    ~frmSale1() override;

    AlternateBillModel& model() { return *model_; }
    QString status() const;
    // The finder's hand-back: series, then number; the bill is loaded.
    void openDocument(const DocumentRequest& request) override;
    bool keepsUnsavedDocument() override;
    ItemListModel* itemList() const { return items_; }

    QPushButton *cmdPerv, *cmdNExt;  // the counter "<" and ">"
    QLineEdit *txtSR, *txtBillno, *txtCounter, *txtUserName, *txtLogTime, *txtMRP, *txtTItems;
    DateBox* Avdate;
    QComboBox *txtSMan, *txtBillingRate, *txtTax;
    QLabel* txtDateTime;
    QLineEdit *txtICode, *txtIName, *txtBHNo;
    NumberBox *txtQty, *txtFree, *txtRate, *txtDisc;
    QLineEdit* txtTotal;
    QLineEdit* txtExtra;
    QWidget* Extra_pt;
    QPushButton *cmdAdd, *cmdAddNew;
    QCheckBox* ChkReturn;
    QTableView* ListofItem;
    QTreeWidget* LVBatch;
    QTableWidget *MSGrid, *MSGrid2;
    QPushButton *cmdRefresh, *cmdDelete, *cmdEdit, *cmdLogOff, *cmdModify, *cmdRemove, *Command1;
    NumberBox* txtDiscRate;
    QLineEdit *txtSAmt, *txtDiscAmt, *txtTaxAmt, *txtSGSTAmt, *txtCGSTAmt, *txtIGSTAmt,
        *txtReturnAmt, *txtBamt;
    QFrame *NewSape, *RefreshSape, *EditSape, *DeleteSape, *exitSape;
    QStatusBar* St1;
    QMenu* Popup;

    // The payment panel.
    QFrame* Frame9;
    QTabWidget* SSTab1;
    QPushButton *Command2, *Command7, *cmdUpdate, *cmdnew, *cmdSavePrint;
    QLineEdit *txtAcName, *txtAcNo;
    QTreeWidget *ListofCustomer, *LVCustomer;
    QLabel *CLimit, *TotalPurchase, *BALLIMIT, *txtRefund, *txtPoints, *txtLoyaltyID;
    NumberBox *txtCashAmt, *txtCardAmt, *txtChequeAmt, *txtCreditAmt, *txtVoucher;
    QComboBox *txtCashinHandAcName, *txtCardACName, *txtChequeACName, *txtByCreditNoteno, *txtMode,
        *txtRegistationtype;
    QCheckBox *Check1, *Check7, *chkemail, *chkSMS;
    NumberBox *txtDiscRs, *txtAddCharge, *txtRecAmt, *txtDRamt;
    QLineEdit* txtOutStanding;
    QLineEdit *txtMobile, *txtEmail, *txtCustomerName, *txtAdd1, *txtAdd2, *txtArea, *txtCity,
        *txtAdd3, *txtPhone, *txtFMobile1, *txtFName1, *txtFmobile2, *txtFName2, *txtGSTNo;
    NumberBox *txtCDisc, *txtOpPoint;
    DateBox *txtFrom, *txtUpto;
    QTableWidget* MSGridCustomerSale;
    QFrame* Frame5;
    QRadioButton *Option1, *Option2, *Option3, *Option4;
    QTableWidget* MSOffer2;
    QFrame* fSodexoVoucher;
    QTableWidget* MSGridSodexoVoucher;
    QLineEdit* txtSodexoVoucherCode;
    NumberBox* txtVoucherAmount;
    QPushButton *cmdSodexoDelete, *cmdSodexoClose;
    QFrame* Frame_Offers;
    QTableWidget* MSOffers;
    QLabel* Label52;

    // The coupon frame (frmSale1_coupons.cpp).
    QFrame *FTECHCorvel, *Frame6, *Frame7, *Frame8;
    QRadioButton *OpSingle, *OpQupan;
    QLineEdit *txtUserCodesingle, *txtQuopnCodeSingle, *Walletid, *txtTECHTRID;
    NumberBox* txtTECHDiscount;
    QPushButton *Command4, *Command5, *Command6, *Command3;
    QPlainTextEdit *txtResponse, *txtResponse1;
    QTableWidget* QuopnGrid;
    QString RedemptionData;
    // The one coupon client: the save asks it for Busy() and posts the status.
    CouponClient& couponClient() { return *coupon_; }
    // Tests point the frame at their own service.
    void setCouponClient(std::unique_ptr<CouponClient> client) { coupon_ = std::move(client); }
    // The status post; 0 as the screen's callers expect.
    int TechVoucher(const QString& status);

protected:
    std::optional<bool> screenEvent(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    // Escape on the form leaves it, as Exit does.
    void cancelOperation() override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    // Before the bill on the screen is left: a bill not stored is discarded
    // when the user agrees (false keeps it); the grids empty.
    bool mayLeaveBill();
    // A save refused because another workstation changed or deleted the
    // loaded bill: the stored bill is loaded, or the grids become a new bill.
    void settleChangedElsewhere();
    // Tells what a save or delete whose reply was lost did; one found done
    // leaves the screen empty for the next bill.
    void tellLostReplyOutcome(const GuardedSave& g);
    PendingSave pendingSave_;  // a save whose reply was lost
    void layOut();
    void tieBoxes();
    void tiePaymentBoxes();
    void pull();
    void push();
    void showGrid(QTableWidget* g, const LinesGrid& lines);
    void hint(const QString& text);
    void tell(const AltMessage& m);
    void focusBox(AltBox b);
    // Tells a refused figure and puts the cursor in its box; false for none.
    bool refuseFigure(const std::optional<AltFigureRefused>& f);
    void runLookup(const AltLookup& l);
    void cmdAdd_Click();
    void cmdRefresh_Click() override;
    void cmdModify_Click();
    void cmdRemove_Click();
    void ImportFromOrder();
    void FillItemList();
    // The save of the bill on the screen; true when it was saved.
    bool saveBill();
    // "&Print" / F3 (screen) and F2 (printer): the save, then its bill printed.
    void printAfterSave(BillDestination destination);
    // The payment panel's extras back to a new bill's: coupon and voucher
    // boxes, options, credit captions, lists.
    void clearPaymentExtras();
    void cmdEdit_Click() override;
    void cmdDelete_Click() override;
    // The saved bill of the number shown, on every change of txtBillno.
    void ReadSaleBill();
    QString savedBillNo_;  // the number the last save gave
    // The hover marks: the shape given red, the others black (none: all black).
    void markShape(QFrame* red);
    void enterFocus(QWidget* w);
    void leaveFocus(QWidget* w);
    bool keyDown(QWidget* w, int key);

    // The payment panel (frmSale1_payment.cpp).
    void layOutPayment();
    void pullPayment();
    void pushPayment();
    void Tender();
    void FillAccountList();
    void ShowCreditSummary();
    // The account list's row into the account boxes; the account of the
    // name, or of the number (false when there is none), into the other box.
    void takeParty();
    void partyByName();
    bool partyByNo();
    void FillCustomerSearchList(bool byEmail);
    void LoadShopCustomer();
    void FillCustomerSales();
    void cmdUpdate_Click();
    void balanceCash();
    void FillVoucherGrid();
    void SumVoucherGrid();
    void takeVoucher();
    void cmdSodexoDelete_Click();
    void ShowOffersInReach();
    void FillLoyaltyOffers();
    void pickOffer(int row);
    bool paymentEnter(QWidget* w);
    bool paymentLeave(QWidget* w);
    bool paymentKey(QWidget* w, int key);

    // The coupon frame (frmSale1_coupons.cpp).
    void layOutCoupons(QWidget* pay);
    void showCouponFrame();
    void OpSingle_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    void couponDone(const CouponExchange& x);
    QList<CouponLine> couponLines() const;
    bool couponLeave(QWidget* w);

    std::unique_ptr<AlternateBillModel> model_;
    std::unique_ptr<CouponClient> coupon_;
    ItemListModel* items_ = nullptr;
    QTimer* clock_ = nullptr;
    QString status_;
    bool pushing_ = false;
    BoxFields fields_, paymentFields_;
};

void RegisterAlternateBillingForm();
