#pragma once
// "Checking Order Level": the items below their minimum or maximum level, or
// every item, with their levels, stored stock, rates, barcode and stock
// value; copied into a sheet.
#include "reports/report_screen_ui.h"

class QLineEdit;
class QRadioButton;

class frmMonthlyStock : public ReportScreen {
    Q_OBJECT
public:
    explicit frmMonthlyStock(QWidget* parent = nullptr);

    QRadioButton* OpMinlevel = nullptr;
    QRadioButton* OpMaxLevel = nullptr;
    QRadioButton* OpAll = nullptr;
    QLabel* lblFilter = nullptr;
    QLineEdit* txtFilter = nullptr;
    QPushButton* cmdExport = nullptr;
    QPushButton* cmdPrint = nullptr;  // no action is bound to it
    QPushButton* cmdClose = nullptr;

public slots:
    void cmdExport_Click();

protected:
    void loadReport() override;
};
