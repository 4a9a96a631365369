#pragma once
// "Monthly Sale": the sale bills' amounts per month of a financial year,
// April to March, with a chart; a month opens its bills.
#include "reports/monthly_summary_screen_ui.h"

class QComboBox;
class QLabel;

class frmMonthlySale : public MonthlySummaryScreen {
    Q_OBJECT
public:
    explicit frmMonthlySale(QWidget* parent = nullptr);

    QLabel* lblYear = nullptr;
    QComboBox* txtYear = nullptr;

    // The grid as the text report into DEV.txt, then the viewer.
    void MonthlySale();
    // The year the grid shows (0 before the first Show).
    int shownYear() const { return shownYear_; }

protected:
    void loadReport() override;
    void printReport() override { MonthlySale(); }
    ChartPoints chartPoints() const override { return MonthlySaleChart(grid()); }
    std::optional<BillMonth> monthOfRow(int gridRow) const override;
    void openMonth(const BillMonth& month) override;

private:
    int shownYear_ = 0;
    int loadingYear_ = 0;
};
