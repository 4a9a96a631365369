/*
 * Shows sale totals by month for the year picked and opens the bills of a month. The year is kept
 * in loadingYear_ during a run and copied to shownYear_ when the grid appears.
 */
#include "reports/frmMonthlySale.h"

#include <QComboBox>
#include <QLabel>

#include "common/clock.h"
#include "reports/frmBillWiseSale.h"
#include "reports/sales_analysis_output_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/named_controls_ui.h"

frmMonthlySale::frmMonthlySale(QWidget* parent)
    : MonthlySummaryScreen(QStringLiteral("frmMonthlySale"), QStringLiteral("Monthly Sale"),
                           parent) {
    lblYear = NamedLabel(this, QStringLiteral("Year:"), "lblYear");
    txtYear = NamedCombo(this, "txtYear", false);
    lblYear->setBuddy(txtYear);
    const int year = Today().year();
    // In 2024 this lists 2023, 2024 and 2025; index 1 then selects 2024.
    for (int y = year - 1; y <= year + 1; ++y) txtYear->addItem(QString::number(y));
    txtYear->setCurrentIndex(1);
    buildSummary({lblYear, txtYear});
    connect(this, &ReportScreen::reportShown, this, [this] { shownYear_ = loadingYear_; });
}

void frmMonthlySale::loadReport() {
    // The year goes with the grid shown, not with a run cancelled.
    loadingYear_ = txtYear->currentText().toInt();
    runLoader(LoadMonthlySale, MonthlySaleCriteria(loadingYear_));
}

std::optional<BillMonth> frmMonthlySale::monthOfRow(int gridRow) const {
    // Uses the year of the grid, not of the box: with 2023 on view and 2024 newly picked, a row
    // still opens a month of the 2023 list.
    return MonthlySaleDrill(grid(), gridRow, shownYear_);
}

void frmMonthlySale::openMonth(const BillMonth& month) {
    if (auto* list = qobject_cast<frmBillWiseSale*>(
            FormManager::instance().open(QStringLiteral("frmBillWiseSale"))))
        list->LoadDateWiseBill(month.year, month.month);
}

void frmMonthlySale::MonthlySale() {
    if (!running()) PrintSalesAnalysis(grid(), MonthlyTextLayout(QStringLiteral("Monthly Sale")));
}
