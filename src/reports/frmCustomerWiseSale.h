#pragma once
// "Head Wise Sale": the sale bills of one account head or of all (with their
// lines if asked), or the items sold to one head; printed through a
// template and copied into a sheet. The rules are in reports/head_wise_sale.
#include "reports/report_screen_ui.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

class frmCustomerWiseSale : public ReportScreen {
    Q_OBJECT
public:
    explicit frmCustomerWiseSale(QWidget* parent = nullptr);

    QComboBox* txtCustomer = nullptr;
    QLineEdit* txtFilter = nullptr;
    QCheckBox* chkItem = nullptr;
    QCheckBox* ChkItemWiseSale = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExport = nullptr;
    QPushButton* cmdClose = nullptr;

public slots:
    // The item totals of the head in the box.
    void LoadDateWiseDateTotalSale();
    void cmdPrint_Click();
    void cmdExport_Click();

protected:
    void loadReport() override;

private:
    void layoutControls();
};
