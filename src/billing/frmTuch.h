#pragma once
// "Touch Billing": the counter-sale screen for touch monitors. Its rules live
// in TouchBillModel (billing/touch_bill.h); this form maps presses and keys
// onto it and shows what it holds.
#include <QWidget>
#include <memory>

#include "common/document_guard.h"
#include "billing/sale_screen_parts_ui.h"
#include "ui/document_frame_ui.h"
#include "billing/touch_bill.h"
#include "common/parameters.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class NumberBox;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTreeWidget;

class frmTuch : public DocumentFrame {
    Q_OBJECT
public:
    explicit frmTuch(QWidget* parent = nullptr);
    ~frmTuch() override;

    TouchBillModel& model() { return *model_; }
    QString KeyTarget;

    // Top bar.
    QLineEdit *txtSr, *txtBillno, *txtCounter, *txtVDate, *txtUserName, *txtTime, *txtBarCode;
    // Buttons.
    QTableWidget *MSG, *MSGITEM;
    QSpinBox *UpDown1, *UpDown2;
    // Bill panel.
    QGroupBox* Frame1;
    QTableWidget* MSGRID1;
    NumberBox* Text1;
    QPushButton* cmdDelete1;
    QLineEdit *txtQty1, *txtTotal1, *txtTaxAmt;
    NumberBox *txtDiscAmt, *txtDiscRAte, *txtAddCharge;
    QLabel* txtTOTALBILL;
    // Quantity-and-rate pad.
    QGroupBox* Frame5;
    QPushButton* cmdDigit[10];
    QPushButton *cmdBack, *cmdEnter;
    NumberBox *txtQty, *txtRate;
    QLabel *txtICode, *txtIName, *txtPDID;
    // Tender pad: Command1..Command12 (index 0 unused).
    QGroupBox* Frame8;
    QPushButton* Command[13];
    // Tender panel.
    QGroupBox* Ftender;
    NumberBox *txtCash, *txtCard1, *txtCard2, *txtCard3, *txtRecAmt;
    QLineEdit *txtCardTID1, *txtCardTID2, *txtCardTID3, *txtBalance, *txtAcNo, *txtAcName;
    QCheckBox* Check1;
    QPushButton *cmdClose, *cmdSavePrint, *cmdSAVE;
    // Release panel.
    QGroupBox* Frame2;
    QTableWidget* MSGRel;
    // Customer panel.
    QGroupBox* Frame6;
    QLineEdit *txtMobile, *txtEmail, *txtFName, *txtLName, *txtFlatNo, *txtRDNo, *txtArea, *txtCity,
        *txtMobile2, *txtLandMark, *txtFilter1;
    QLabel* TXTCID;
    QTreeWidget* LV1;
    QComboBox* txtSMan;
    QPushButton *cmdUpdate, *Command22, *Command13;
    // Commands.
    QPushButton *Command14, *Command15, *Command16, *Command17, *Command18, *cmdTender, *cmdCancel;
    // Placed, never wired.
    QPushButton *Command25, *Command26, *Command27, *Command30, *Command31, *Command32;
    QCheckBox *CHKSCREEN, *CHKPRINTEROFF;
    QLabel *Image1, *Label37;
    QTreeWidget* LVBatch;

    // Reloads the lines grid and the totals.
    void LOADSLD();
    // No finder opens a touch bill: the screen starts a new one.
    void openDocument(const DocumentRequest&) override {}

protected:
    std::optional<bool> screenEvent(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    // Escape on the form leaves it, as Cancel does.
    void cancelOperation() override { close(); }
    void resizeEvent(QResizeEvent* e) override;

private:
    PendingSave pendingSave_;  // a save whose reply was lost
    void layOut();
    void tieBoxes();
    void placePanels();
    void pullTender();
    void showTotals();
    void showHeader();
    void tell(const TouchMessage& m);
    // Tells a refused figure and puts the cursor in its box; false for none.
    bool refuseFigure(const std::optional<TouchFigureRefused>& f);
    void chooseCategory(int column);
    void pickItem(int row, int column);
    void scanCode();
    void openCellEditor();
    void commitCellEditor();
    void padKey(QChar c);
    void padBack();
    void tenderEnter();
    QLineEdit* targetBox() const;
    void deleteSelected();
    void deleteAll();
    void cancelBill();
    void hold();
    void toggleRelease();
    void release(int row);
    void showBatchList();
    void closeBatchList();
    void save(bool print);
    void buildCustomerPanel();
    void toggleCustomerPanel();
    void pullCustomer();
    void showCustomer();
    void lookupMobile();
    void saveCustomer();
    void searchCustomers();

    std::unique_ptr<TouchBillModel> model_;
    Parameters params_;
    int cellRow_ = -1, cellCol_ = -1;
    bool loading_ = false;
    BoxFields tenderFields_, customerFields_;
};

void RegisterTouchBillingForm();
