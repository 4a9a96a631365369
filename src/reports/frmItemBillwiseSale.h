#pragma once
// Item bill-wise sale and purchase: one product (or every product) through
// the sale or purchase lines of a period; printed, or copied to a sheet.
#include "reports/report_screen_ui.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QRadioButton;

class frmItemBillwiseSale : public ReportScreen {
    Q_OBJECT
public:
    explicit frmItemBillwiseSale(QWidget* parent = nullptr);

    QFrame* Frame1 = nullptr;
    QLabel* lblIName = nullptr;
    QComboBox* txtIName = nullptr;
    QRadioButton* OpSale = nullptr;
    QRadioButton* OpPurchase = nullptr;
    QCheckBox* CHKItemwisetotal = nullptr;
    QCheckBox* CHKCUSTOMERWISETOTAL = nullptr;
    QCheckBox* CHkRPT = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExport = nullptr;
    QPushButton* Command1 = nullptr;

public slots:
    void cmdPrint_Click();
    void cmdExport_Click();

protected:
    void loadReport() override;

private:
    void layoutControls();
};
