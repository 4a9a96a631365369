#pragma once
// "Date wise sale": the sale bills' amounts per day of a period, printed as
// a text report or through its template, and copied into a sheet.
#include "reports/report_screen_ui.h"

class QCheckBox;

class frmDateWiseSale : public ReportScreen {
    Q_OBJECT
public:
    explicit frmDateWiseSale(QWidget* parent = nullptr);

    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExport = nullptr;
    QPushButton* cmdClose = nullptr;
    QCheckBox* chkPrintNillDate = nullptr;
    QCheckBox* ChkRPT = nullptr;

public slots:
    void cmdPrint_Click();
    void cmdExport_Click();

protected:
    void loadReport() override;

private:
    void layoutControls();
};
