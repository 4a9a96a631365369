#pragma once
// "Purchase Sale Report": the trading account of a period, printed as text
// or through its template, copied into a sheet.
#include "reports/report_screen_ui.h"

class QCheckBox;

class frmPurchaseSaleReport : public ReportScreen {
    Q_OBJECT
public:
    explicit frmPurchaseSaleReport(QWidget* parent = nullptr);

    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExport = nullptr;
    QPushButton* cmdClose = nullptr;
    QCheckBox* ChkRPT = nullptr;

    // The account as the text report into DEV.txt.
    void PrintPurchaseSale();

public slots:
    void cmdPrint_Click();
    void cmdExport_Click();

protected:
    void loadReport() override;

private:
    void layoutControls();
};
