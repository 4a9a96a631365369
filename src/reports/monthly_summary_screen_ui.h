#pragma once
// The monthly summaries' common screen: the bold grid over a chart of its
// months, the popup on either, Esc closes, Enter or a double click opens the
// month's bills. The button menu waits while a summary is open.
#include "reports/monthly_bills.h"
#include "reports/report_screen_ui.h"

class ReportChart;
class ReportGridView;

// The summaries' grid font, 13 bold, over the form style's.
void ShowBoldGridFont(ReportGridView* grid);

class MonthlySummaryScreen : public ReportScreen {
    Q_OBJECT
public:
    ReportChart* MSCHART = nullptr;

public slots:
    void MSGrid_DblClick(int gridRow);

protected:
    MonthlySummaryScreen(const QString& formName, const QString& caption, QWidget* parent);
    // Builds the controls and lays out the row above the grid and the chart.
    void buildSummary(const QList<QWidget*>& row);
    virtual ChartPoints chartPoints() const = 0;
    // The month a row opens (nothing for an empty month cell).
    virtual std::optional<BillMonth> monthOfRow(int gridRow) const = 0;
    // Opens the bill-wise list of the month.
    virtual void openMonth(const BillMonth& month) = 0;
    void exportReport() override;
};
