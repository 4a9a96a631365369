/*
 * Shows profit by month for a chosen year and opens the days of the month picked. loadReport
 * checks the year before it starts a run; the chart, drill-down, print and export then read the
 * resulting grid.
 */
#include "reports/frmMonthlyProfit.h"

#include <QComboBox>
#include <QLabel>

#include "common/clock.h"
#include "common/prompts.h"
#include "reports/frmDateWiseProfit.h"
#include "reports/profit_reports.h"
#include "reports/report_grid_view_ui.h"
#include "reports/sales_analysis_output_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/named_controls_ui.h"

frmMonthlyProfit::frmMonthlyProfit(QWidget* parent)
    : MonthlySummaryScreen(QStringLiteral("frmMonthlyProfit"), QStringLiteral("Monthly Profit"),
                           parent) {
    lblYear = NamedLabel(this, QStringLiteral("Year:"), "lblYear");
    txtYear = NamedCombo(this, "txtYear", true);
    lblYear->setBuddy(txtYear);
    const int year = Today().year();
    // Offers last year, this year and next, with index 1 as the current one: in 2024 the list is
    // 2023, 2024, 2025 and 2024 is selected.
    for (int y = year - 1; y <= year + 1; ++y) txtYear->addItem(QString::number(y));
    txtYear->setCurrentIndex(1);
    buildSummary({lblYear, txtYear});
}

void frmMonthlyProfit::loadReport() {
    const std::optional<int> year = ProfitYear(txtYear->currentText());
    // A text that gives no year starts no run. The grid is reset to its headings first, so figures
    // of an earlier year do not stay under the rejected one.
    if (!year) {
        MSGrid->setGrid(MonthlyProfitHeadings());
        TellError(QStringLiteral("The year \"%1\" is not a year.").arg(txtYear->currentText()));
        return;
    }
    runLoader(LoadMonthlyProfit, MonthlyProfitCriteria(*year), 12);
}

ChartPoints frmMonthlyProfit::chartPoints() const { return ProfitChart(grid(), 12); }

std::optional<BillMonth> frmMonthlyProfit::monthOfRow(int gridRow) const {
    const std::optional<int> m = ProfitMonthOfRow(grid(), gridRow);
    if (!m) return std::nullopt;
    // The year is left at 0 because openMonth passes on the month alone.
    return BillMonth{0, *m};
}

void frmMonthlyProfit::openMonth(const BillMonth& month) {
    if (auto* days = qobject_cast<frmDateWiseProfit*>(
            FormManager::instance().open(QStringLiteral("frmDateWiseProfit"))))
        days->LoadMonthlyDateWise(month.month);
}

void frmMonthlyProfit::PrintMonthlyProfit() {
    if (!running()) PrintSalesAnalysis(grid(), ProfitTextLayout(windowTitle()));
}

void frmMonthlyProfit::exportReport() {
    if (!running())
        ExportSalesAnalysis(this, QStringLiteral("MonthlyProfit"), grid(), 7, {2, 3, 4, 5});
}
