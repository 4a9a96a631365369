#pragma once
// "Import Data ": parties, items and stock from a spreadsheet's "Sheet1". The
// sheet is listed with a tick on every row; "Import" writes the ticked rows
// (sheet_import.h). Opened from the purchase screen, stock rows become lines
// of the bill being entered.
#include <QWidget>

#include "exchange/sheet_layouts.h"
#include "purchase/frmPurchase.h"

class DateBox;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTreeWidget;

class frmImportData : public QWidget, public PurchaseImportTarget {
    Q_OBJECT
public:
    explicit frmImportData(QWidget* parent = nullptr);

    // The purchase screen's hand-over: stock as lines of its bill.
    void takePurchase(const PurchaseImportRequest& r) override;
    // The kind of sheet chosen.
    SheetKind chosenKind() const;

    QGroupBox* Frame5 = nullptr;
    QRadioButton* OpSql = nullptr;
    QRadioButton* OpExcel = nullptr;
    QRadioButton* opdatabase = nullptr;
    QLabel* Label5 = nullptr;
    QPushButton* Command6 = nullptr;

    QGroupBox* F2 = nullptr;
    QRadioButton* OpCM = nullptr;
    QRadioButton* OpPM = nullptr;
    QRadioButton* OpBarcodeStock = nullptr;
    QRadioButton* OpOpeningStock = nullptr;
    QCheckBox* chkPurchase = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* txtExcelFile = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command4 = nullptr;
    QTreeWidget* Lv1 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* txtRecords = nullptr;
    QPushButton* cmdSelectAll = nullptr;
    QPushButton* cmdInvertAll = nullptr;
    QPushButton* cmdImport = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command3 = nullptr;
    QProgressBar* PB1 = nullptr;

    // The database-import panel, laid out and never shown on this screen.
    QGroupBox* F1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QRadioButton* OpSaleInvoice = nullptr;
    QRadioButton* OpChallan = nullptr;
    QRadioButton* OpPurchase = nullptr;
    QRadioButton* OpPurchallan = nullptr;
    QRadioButton* OpCustomer = nullptr;
    QRadioButton* OpProduct = nullptr;
    QLabel* Label2 = nullptr;
    DateBox* txtFrom = nullptr;
    QLabel* Label3 = nullptr;
    DateBox* txtUpto = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtLocation = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* cmdShow = nullptr;
    QPushButton* cmdCancel = nullptr;

    // The purchase bill's context, out of sight.
    QLabel* txtSR = nullptr;
    QLabel* txtVdate = nullptr;
    QLabel* txtAcNo = nullptr;
    QLabel* txtACName = nullptr;
    QLabel* txtSRNo = nullptr;

public slots:
    void Command2_Click();
    void Command4_Click();
    void cmdSelectAll_Click();
    void cmdInvertAll_Click();
    void Command5_Click();
    void cmdImport_Click();
    // "&Cancel": stops an import still checking its rows, else closes.
    void Command3_Click();
    // The database-import panel: format chosen, "Browse", "&Show".
    void importFormat_Click();
    void Command1_Click();
    void cmdShow_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void layoutControls();
    void showListing();

    SheetListing listing_;
    bool importing_ = false;
    bool cancelAsked_ = false;
    PurchaseImportRequest bill_;
};
