#pragma once
// "Sales Men Wise Sale": a salesman's (or every salesman's) sale of a
// period, line by line or bill by bill; printed, or copied to a sheet.
#include "reports/report_screen_ui.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QRadioButton;

class frmItemsmanwiseSale : public ReportScreen {
    Q_OBJECT
public:
    explicit frmItemsmanwiseSale(QWidget* parent = nullptr);

    QFrame* Frame1 = nullptr;
    QLabel* lblSman = nullptr;
    QComboBox* txtSman = nullptr;
    QRadioButton* OpItem = nullptr;
    QRadioButton* OpBill = nullptr;
    QCheckBox* ChkRPT = nullptr;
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
