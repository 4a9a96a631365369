#pragma once
// "Date Wise Profit": sale, cost, profit and margin of each day 1 to 31 of
// one month, every year's lines together, with a chart. Filled by the
// monthly profit screen.
#include "reports/monthly_summary_screen_ui.h"

class frmDateWiseProfit : public MonthlySummaryScreen {
    Q_OBJECT
public:
    explicit frmDateWiseProfit(QWidget* parent = nullptr);

    // The caption and the days of month m (1..12; any other shows no name
    // and no sale).
    void LoadMonthlyDateWise(int m);
    // The heading, the days with a sale above 0 and the totals row into
    // DEV.txt, then the viewer.
    void PrintDAteProfit();

protected:
    void printReport() override { PrintDAteProfit(); }
    void exportReport() override;
    ChartPoints chartPoints() const override;
    std::optional<BillMonth> monthOfRow(int) const override { return std::nullopt; }
    void openMonth(const BillMonth&) override {}
};
