#pragma once
// The system parameter screen: the installation's PMeter and SMS rows in
// seven tabs, written back whole by Apply and OK.
#include <QPointer>
#include <QWidget>
#include <array>
#include <vector>

#include "common/parameters.h"

class NumberBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class EntryWatch;

class frmParameter : public QWidget {
    Q_OBJECT
public:
    explicit frmParameter(QWidget* parent = nullptr);
    ~frmParameter() override;

    // Shows the stored rows; without a PMeter row every control keeps its default.
    void ReadParaMeter();
    // Replaces the stored rows with what the controls hold.
    void WriteParaMeter();

    QTabWidget* SSTab1 = nullptr;

    // "System"
    QCheckBox *chkBarcode, *ChkNegative, *chkRateChangeSale, *chkRateChangePurchase, *ChkFocusQty,
        *chkModify, *ChkRoundf, *chkViewLog, *ChkExtra, *chkAutoPurchase,
        *chkactivatedayendfeatures;
    QComboBox *txtBillingRate, *txtStockRate, *cmbBarCode;
    std::array<QLineEdit*, 10> A{};  // A0 .. A9 of the frame RATECODE
    QLineEdit* txtbillmessage;
    NumberBox *txtCreditLimit, *txtSRate, *txtAddCharge;

    // "Print"
    QComboBox *txtSaleFormat, *txtPurchaseFormat, *txtSaleReturn, *txtPurchaseReturn, *txtPerForma,
        *txtBarCodeFormat;
    QLineEdit *txtRPTBill, *txtRPTPur, *txtRPTSalR, *txtRPTPurR, *txtRPTPerforma, *txtRPTBarCode;
    NumberBox *txtLeftMargin, *txtTopMargin, *txtNoofCopy, *txtBarCodeColumn, *txtBRCDPad;
    QLineEdit *txtport, *txtBarLebal;
    QPushButton *cmdReTransfer, *cmdChangePurSeries;

    // "Posting A/c": account-name lists and number boxes
    QComboBox *txtSDiscAcName, *txtSOtherAcname, *txtSROffAcname, *txtSRetAcName, *txttaxAcName;
    QLineEdit *txtSDiscAcno, *txtSOtherAcNo, *txtSRoffACno, *txtSRetAcno, *txtTaxAcNo;
    QComboBox *txtPDiscAcName, *txtPOtherAcname, *txtPROffAcname, *txtPRetAcName;
    QLineEdit *txtPDiscAcno, *txtPOtherAcNo, *txtPRoffACno, *txtPRetAcno;

    // "Others"
    QPushButton* cmdAddSizes;
    QLineEdit *txtRate1, *txtRate2, *txtRate3, *txtRate4, *txtRate5;
    QCheckBox* chkweighingscale;
    QLineEdit* txtPrefix;
    NumberBox *txtProductLenth, *txtWeightLenth;
    QLineEdit* txtBackupPath;
    QLineEdit *txtSSize, *txtColour, *txtSMAN, *txtBatch;

    // "SMS"
    QCheckBox* chkSMS;
    QLineEdit *txtAPI, *txtSMSUserID, *txtSMSPass, *txtDimID;
    QLineEdit *txtSale, *txtOutStanding, *txtReceipt, *txtVenderSMS, *txtSMSSalesOrder,
        *txtSMSforBranch;
    QLineEdit *txtbillingSMSTemplate, *txtOutStandingSMSTemplate, *txtReceiptSMSTemplate,
        *txtVendorSMSTemplate, *txtsalesorderSMSTemplate, *txtBranchSMSTemplate;
    QComboBox* txtBarcode;
    QLabel* lblLotNoNote;
    QCheckBox* chkStored;

    // "Quopn"
    QLineEdit *txtAPI1, *txtAPI2, *txtAPI3, *txtAPI4;

    // "E-Mail"
    QLineEdit *txtYourName, *txtEmailId;
    QComboBox* txtAccountType;
    QLineEdit *txtIncomingMailServer, *txtOutgoingMailServer, *txtUserName, *txtUserPassword;
    NumberBox *txtPOP, *txtSMTP;
    QLineEdit* txtIncomingEmail;
    QCheckBox* chkSentAllEmail;
    QPushButton* cmdCheckEmail;

    QPushButton *cmdOk, *cmdCancel, *cmdApply;

public slots:
    void cmdOk_Click();
    void cmdCancel_Click();
    void cmdApply_Click();
    void cmdCheckEmail_Click();
    void txtBarCodeFormat_Click(int index);
    void txtAccountType_Click(int index);
    // Leaving a posting row's name list or number box fills the other one.
    void AccountName_LostFocus(QComboBox* nameList);
    void AccountNo_LostFocus(QLineEdit* numberBox);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct AccountRow {
        QComboBox* name;
        QLineEdit* number;
        bool numberLookup;  // the "Tax A/c" row looks up by name only
    };

    void buildControls();
    QWidget* buildSystemTab();
    QWidget* buildPrintTab();
    QWidget* buildPostingTab();
    QWidget* buildOthersTab();
    QWidget* buildSmsTab();
    QWidget* buildQuopnTab();
    QWidget* buildEmailTab();
    void bindFields();
    void showRecord(const Parameters& p, bool withRates);
    void fillAccountLists();
    // Refuses the first number box that does not hold a number, showing its tab.
    bool checkNumberBoxes();
    bool apply();

    Parameters record_;  // what was read; columns the screen does not show are kept
    std::vector<AccountRow> accountRows_;
    QPointer<QWidget> disabledMenu_;
    EntryWatch* typed_ = nullptr;
    std::vector<NumberBox*> numberBoxes_;

    template <class Box, class Field>
    struct Binding {
        Box* box;
        Field field;
    };
    std::vector<Binding<QLineEdit, QString Parameters::*>> texts_;
    std::vector<Binding<QComboBox, QString Parameters::*>> lists_;
    std::vector<Binding<QCheckBox, QString Parameters::*>> flags_;
    std::vector<Binding<QCheckBox, int Parameters::*>> intFlags_;
    std::vector<Binding<QLineEdit, QString SmsSettings::*>> smsTexts_;
};

// Registers the parameter screen and the edit log viewer with the form manager.
void RegisterParameterForms();
