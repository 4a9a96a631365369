#pragma once
// "Date wise Expiry Reports": the batches expiring in a range of months, or
// every batch in stock, with their stock and its value; printed as text or
// through a template, copied into a sheet.
#include "reports/report_screen_ui.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class frmExpiryReports : public ReportScreen {
    Q_OBJECT
public:
    explicit frmExpiryReports(QWidget* parent = nullptr);

    QLabel* lblFilter = nullptr;
    QLineEdit* txtFilter = nullptr;
    QRadioButton* OpExp = nullptr;
    QRadioButton* OpStock = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExport = nullptr;
    QPushButton* Command1 = nullptr;
    QCheckBox* chkRPT = nullptr;

public slots:
    void cmdPrint_Click();
    void cmdExport_Click();

protected:
    void loadReport() override;

private:
    void layoutControls();
    ReportCriteria criteria() const;
};
