#pragma once
// "Sale Return Entry ": goods a customer brings back, a credit note. The
// lines' rules live in SaleLineEntry (kind "L"), the document's in
// sales/sale_return.h and printing in sales/sale_return_print_ui.h; this form
// maps keys, focus changes and clicks onto them and shows what they hold.
#include "sales/sale_entry_screen_ui.h"
#include "common/parameters.h"
#include "sales/sale_return.h"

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

class frmSaleReturn : public SaleEntryScreen {
    Q_OBJECT
public:
    explicit frmSaleReturn(QWidget* parent = nullptr);
    ~frmSaleReturn() override;

    void openDocument(const DocumentRequest& request) override;

    void LoadReturnSettings();
    void NextReturnNo();
    void ReadSaleReturn();
    void FillItemNameList();
    void ListReturnLines();
    void CalcReturnTaxes();
    void LoadSaledetails();

    QLineEdit* txtDateTime = nullptr;
    QTimer* Timer1 = nullptr;
    QLineEdit* txtRefNo = nullptr;  // the sale returned
    DateBox* txtRefDate = nullptr;
    QPushButton* Command6 = nullptr;
    QListWidget* ListofItem = nullptr;
    NumberBox* txtDiscAmt = nullptr;
    QLineEdit* txtSCharge = nullptr;
    QPushButton *Command2 = nullptr, *Command1 = nullptr;  // e-mail, the sale reference
    QLabel* St1 = nullptr;

    // Sale reference look-up.
    QFrame* fmSalesReturn = nullptr;
    QGroupBox* Frame5 = nullptr;
    QRadioButton *OpbyBill = nullptr, *OpbyMobile = nullptr, *OpbyItems = nullptr;
    QLineEdit* txtSearch = nullptr;
    QPushButton *Command4 = nullptr, *Command3 = nullptr, *Command8 = nullptr;  // filter, add, close
    QTableWidget* MSGRID = nullptr;

public slots:
    void cmdRefresh_Click() override;
    void cmdNew_Click();
    void cmdSavePrint_Click() override;
    void Command2_Click();
    void cmdEdit_Click() override;
    void cmdDelete_Click() override;
    void Command1_Click();
    void Command3_Click();
    void Command6_Click();

protected:
    std::optional<bool> screenEvent(QObject* watched, QEvent* event) override;

private:
    void build();
    void layoutForm();
    void wireReturnKeys();
    void showTotals() override;
    void showLines() override;
    void showItemList() override;
    void takeItem() override;
    void leaveMobile() override;
    void leaveAcName() override;
    bool leaveAcNo() override;
    // The chosen party's customer type, the totals shown following it.
    void takeCustomerType(const QString& type);
    void nextNumber() override { NextReturnNo(); }
    void itemNamed() override;
    QWidget* afterAccountName() override;
    void mobileEscaped() override;
    bool readStored() override;
    void refreshScreen() override;
    void clearAfterSave() override;
    QString ownSeries() override;
    DocumentNumbering numbering(const QString& series) override;
    void applySettings();
    bool save();
    SaleReturnContext context() const;

    Parameters params_;
};

// Registers the screen with the form manager.
void RegisterSaleReturnForms();
