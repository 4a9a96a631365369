#pragma once
// "Stock Report": every item's stock movement over a period with its rates
// and values; printed through its template, copied into a sheet.
#include "reports/report_screen_ui.h"

class QComboBox;
class QLineEdit;

class frmStoctReportDetail : public ReportScreen {
    Q_OBJECT
public:
    explicit frmStoctReportDetail(QWidget* parent = nullptr);

    QComboBox* txtRate = nullptr;
    QLineEdit* txtFilter = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExport = nullptr;
    QPushButton* cmdClose = nullptr;

    void Stock_Detail();

public slots:
    void cmdPrint_Click();
    void cmdExport_Click();

protected:
    void loadReport() override;
};

// The controls the three movement screens share, in their row; a screen
// adds its own before Show.
struct StockMovementControls {
    QComboBox* rate = nullptr;
    QLineEdit* filter = nullptr;
    QPushButton *print = nullptr, *exportButton = nullptr, *close = nullptr;
};
StockMovementControls AddStockMovementControls(QWidget* screen);
// Stages the grid's columns 1 to 7 with the period as typed and previews
// the template; a failure is told.
void PrintStockMovement(const ReportGrid& grid, const QString& fromText, const QString& uptoText);
// Copies the grid into a workbook; a failure is not told.
void ExportStockMovement(const ReportGridView* view);
