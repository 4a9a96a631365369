#pragma once
// "Monthly Profit": sale, cost, profit and margin of each month of a
// financial year with a chart; a month opens its days.
#include "reports/monthly_summary_screen_ui.h"

class QComboBox;
class QLabel;

class frmMonthlyProfit : public MonthlySummaryScreen {
    Q_OBJECT
public:
    explicit frmMonthlyProfit(QWidget* parent = nullptr);

    QLabel* lblYear = nullptr;
    QComboBox* txtYear = nullptr;

    // The grid as the text report into DEV.txt, then the viewer.
    void PrintMonthlyProfit();

protected:
    void loadReport() override;
    void printReport() override { PrintMonthlyProfit(); }
    void exportReport() override;
    ChartPoints chartPoints() const override;
    std::optional<BillMonth> monthOfRow(int gridRow) const override;
    void openMonth(const BillMonth& month) override;
};
