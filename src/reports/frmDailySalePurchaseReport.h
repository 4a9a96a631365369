#pragma once
// "Daily Sale Purchase Report": the period's sale bills (one by one, per
// series or per user), its purchase bills, or both on one sheet; each view
// printed through its own template and copied into a sheet. The rules are
// in reports/daily_sale_purchase.
#include "reports/daily_sale_purchase.h"
#include "reports/report_screen_ui.h"

class QFrame;
class QLineEdit;
class QRadioButton;

class frmDailySalePurchaseReport : public ReportScreen {
    Q_OBJECT
public:
    explicit frmDailySalePurchaseReport(QWidget* parent = nullptr);

    QFrame* Frame1 = nullptr;
    QFrame* Frame2 = nullptr;
    QFrame* Frame3 = nullptr;
    QRadioButton* OpSale = nullptr;
    QRadioButton* OpPurchase = nullptr;
    QRadioButton* OpBoth = nullptr;
    QRadioButton* OpBillwise = nullptr;
    QRadioButton* opbillSeries = nullptr;
    QRadioButton* opuserwise = nullptr;
    QLineEdit* txtSr = nullptr;
    QPushButton* cmdExport = nullptr;
    QPushButton* cmdPrint1 = nullptr;
    QPushButton* cmdClose = nullptr;

    // The view the options choose and its template.
    DailyView chosenView() const;
    const QString& reportFile() const { return reportFile_; }

public slots:
    void SetDailyReportFile();
    void cmdPrint1_Click();
    void cmdExport_Click();

protected:
    void loadReport() override;
    void printReport() override;
    void exportReport() override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void layoutControls();

    QString reportFile_;
};
