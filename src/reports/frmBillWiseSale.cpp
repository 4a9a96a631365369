/*
 * Starts the two reads of the sale bill list; the month read ignores the dates in the boxes, the
 * period read takes them from the criteria.
 */
#include "reports/frmBillWiseSale.h"

#include "ui/form_style_ui.h"

frmBillWiseSale::frmBillWiseSale(QWidget* parent)
    : BillListScreen(QStringLiteral("frmBillWiseSale"), QStringLiteral("Bill Wise Sale"),
                     QStringLiteral("frmMonthlySale"), parent) {
    SetFormStyle(this);
}

void frmBillWiseSale::LoadDateWiseBill(int year, int month) {
    runLoader([year, month](const ReportCriteria&,
                            ReportRead& read) { return LoadSaleBillsOfMonth(year, month, read); },
              periodCriteria());
}

void frmBillWiseSale::LoadDateWise() {
    // The list keeps the columns the grid has (17 after a month list).
    const int cols = grid().colCount();
    // The column count is captured by value, so the loader need not go back to the grid for it.
    runLoader(
        [cols](const ReportCriteria& c, ReportRead& read) {
            return LoadSaleBillsOfPeriod(c.from, c.upto, cols, read);
        },
        periodCriteria());
}
