/*
 * Loads the monthly purchase totals as it opens, with empty criteria since there is no year to
 * choose. monthOfRow turns a grid row into a year and month, and openMonth passes both to the bill
 * list.
 */
#include "reports/frmMonthlyPurchase.h"

#include "reports/frmBillWisePurchase.h"
#include "reports/sales_analysis_output_ui.h"
#include "ui/form_manager_ui.h"

frmMonthlyPurchase::frmMonthlyPurchase(QWidget* parent)
    : MonthlySummaryScreen(QStringLiteral("frmMonthlyPurchase"), QStringLiteral("Monthly Purchase"),
                           parent) {
    buildSummary({});
    // Started after buildSummary, which prepares the screen the result is shown in.
    runLoader(LoadMonthlyPurchase, ReportCriteria{});
}

std::optional<BillMonth> frmMonthlyPurchase::monthOfRow(int gridRow) const {
    return MonthlyPurchaseDrill(grid(), gridRow);
}

void frmMonthlyPurchase::openMonth(const BillMonth& month) {
    if (auto* list = qobject_cast<frmBillWisePurchase*>(
            FormManager::instance().open(QStringLiteral("frmBillWisePurchase"))))
        list->LoadDateWiseBill(month.year, month.month);
}

void frmMonthlyPurchase::MonthlyPurchase() {
    if (!running())
        PrintSalesAnalysis(grid(), MonthlyTextLayout(QStringLiteral("Monthly Purchase")));
}
