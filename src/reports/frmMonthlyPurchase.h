#pragma once
// "Monthly Purchase": the purchase bills' amounts per year and month of the
// supplier's bill date, filled as it opens, with a chart; a month opens its
// bills.
#include "reports/monthly_summary_screen_ui.h"

class frmMonthlyPurchase : public MonthlySummaryScreen {
    Q_OBJECT
public:
    explicit frmMonthlyPurchase(QWidget* parent = nullptr);

    // The grid as the text report into DEV.txt, then the viewer.
    void MonthlyPurchase();

protected:
    void printReport() override { MonthlyPurchase(); }
    ChartPoints chartPoints() const override { return MonthlyPurchaseChart(grid()); }
    std::optional<BillMonth> monthOfRow(int gridRow) const override;
    void openMonth(const BillMonth& month) override;
};
