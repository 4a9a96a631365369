/*
 * Shows one month's profit day by day. LoadMonthlyDateWise sets the caption and starts the loader,
 * and the chart, print and export then read the filled grid.
 */
#include "reports/frmDateWiseProfit.h"

#include <QAction>

#include "reports/profit_reports.h"
#include "reports/report_grid_view_ui.h"
#include "reports/sales_analysis_output_ui.h"

frmDateWiseProfit::frmDateWiseProfit(QWidget* parent)
    : MonthlySummaryScreen(QStringLiteral("frmDateWiseProfit"), QStringLiteral("Date Wise Profit"),
                           parent) {
    buildSummary({});
    // The days' grid is smaller than the months'.
    MSGrid->setStyleSheet(QStringLiteral("QTableView { font-size: 10pt; font-weight: bold; }"));
    // Exit of this screen's popup leaves it open; Esc closes it.
    disconnect(mnuExit, &QAction::triggered, this, nullptr);
}

void frmDateWiseProfit::LoadMonthlyDateWise(int m) {
    if (running()) return;
    setWindowTitle(DateWiseProfitCaption(m));
    // The :: reaches the free function, which the method of the same name would otherwise hide.
    // The month travels in the lambda, so the criteria stay empty; 31 is one step for each
    // possible day.
    runLoader(
        [m](const ReportCriteria&, ReportRead& read) { return ::LoadMonthlyDateWise(m, read); },
        ReportCriteria{}, 31);
}

ChartPoints frmDateWiseProfit::chartPoints() const { return ProfitChart(grid(), 31); }

void frmDateWiseProfit::PrintDAteProfit() {
    if (!running()) PrintSalesAnalysis(PrintedDays(grid()), ProfitTextLayout(windowTitle()));
}

void frmDateWiseProfit::exportReport() {
    if (!running())
        ExportSalesAnalysis(this, QStringLiteral("DateWiseProfit"), grid(), 7, {2, 3, 4, 5});
}
