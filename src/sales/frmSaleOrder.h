#pragma once
// "Sale Order Entry": a customer's order before the goods are billed. The
// lines' rules live in SaleLineEntry (sales/sale_line_entry.h) and the
// header's in sales/sale_order.h; this form maps keys, focus changes and
// clicks onto them and shows what they hold.
#include <functional>

#include "sales/sale_entry_screen_ui.h"
#include "printing/report_render_ui.h"
#include "sales/sale_order.h"
#include "sales/sale_order_save.h"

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

class frmSaleOrder : public SaleEntryScreen {
    Q_OBJECT
public:
    explicit frmSaleOrder(QWidget* parent = nullptr);
    ~frmSaleOrder() override;

    // The document finder hands a saved order over here.
    void openDocument(const DocumentRequest& request) override;
    // Loads the order of the series and number shown, then lists its lines.
    void ReadSaleOrder();

    const SaleDocLineList& listed() const { return listed_; }

    void LoadOrderSettings();
    void NextOrderNo();
    void FillSalesmanList();
    void FillAssignToList();
    void FillDeliverySchedules();
    void FillItemList();
    void ListDocumentLines();
    void CalcDocumentTaxes();

    // Number row.
    QPushButton *cmdPerv = nullptr, *cmdNExt = nullptr;  // the counter down and up
    QComboBox* txtSMan = nullptr;
    QComboBox* txtBillingRate = nullptr;

    // Header.
    QLineEdit* txtPIN = nullptr;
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
    QLineEdit* txtPNRate = nullptr;
    QLineEdit* txtMRP = nullptr;
    QTableView* ListofItem = nullptr;

    // Discount, payment and totals.
    NumberBox* txtDiscRs = nullptr;
    NumberBox* txtAddCharge = nullptr;
    QRadioButton* OpCreditCard = nullptr;
    QFrame* FCard = nullptr;
    QLineEdit* txtBank = nullptr;
    QLineEdit* txtCardNo = nullptr;
    QLineEdit* txtCardExpiry = nullptr;
    QLineEdit* txtDiscAmt = nullptr;
    QLineEdit* txtTaxAmt = nullptr;
    QLineEdit* txtReturnAmt = nullptr;
    QLineEdit* txtBalance = nullptr;
    QLabel* txtRefund = nullptr;
    QLineEdit* txtRemark = nullptr;
    QCheckBox* ChkSMS = nullptr;
    QCheckBox* CHKSMSVENDER = nullptr;
    QPushButton* cmdEmail = nullptr;

    // Delivery schedules.
    QFrame* Frame1 = nullptr;
    QTableWidget* MSGRID1 = nullptr;
    QLineEdit* txtSchedule = nullptr;
    NumberBox* txtINDEX = nullptr;
    QLabel* txtID = nullptr;
    // Save, edit, delete, close.
    QPushButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr, *Command4 = nullptr;

    QMenu* Popup = nullptr;

public slots:
    void cmdRefresh_Click() override;
    void Command1_Click();
    void cmdNew_Click();
    void cmdSavePrint_Click() override;
    void printToPrinter();
    void cmdEmail_Click();
    void cmdEdit_Click() override;
    void cmdDelete_Click() override;

protected:
    std::optional<bool> screenEvent(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void build();
    void layoutForm();
    void wireOrderKeys();
    void pullHeader() override;
    void showTotals() override;
    void showLines() override;
    void showItemList() override;
    void takeItem() override;
    void leaveMobile() override;
    void leaveAcName() override;
    bool leaveAcNo() override;
    void nextNumber() override { NextOrderNo(); }
    void itemNamed() override;
    QWidget* afterAccountName() override;
    bool linesLocked() override { return lockedOrder(); }
    void pushOwnLine() override;
    QWidget* ownBox(EntryBox box) override;
    void applyAllowModify();
    // The save; true when saved (savedNo() then names the order).
    bool saveOrder();
    void printOrder(ReportDestination destination);
    // Tells the AllowModify refusal of a saved order; true when refused.
    bool lockedOrder();
    bool readStored() override;
    void refreshScreen() override;
    void clearAfterSave() override;
    QString ownSeries() override;
    DocumentNumbering numbering(const QString& series) override;

    SaleDocLineList listed_;
    ItemListModel* itemModel_ = nullptr;
    QString readKey_;  // the saved order last read into the screen
};

// Registers the screen with the form manager.
void RegisterSaleOrderForms();
