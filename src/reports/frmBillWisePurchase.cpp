/*
 * Starts the two reads of the purchase bill list, by month or by the period in the boxes;
 * runLoader takes the period criteria both times, though the month loader uses just its captured
 * year and month.
 */
#include "reports/frmBillWisePurchase.h"

frmBillWisePurchase::frmBillWisePurchase(QWidget* parent)
    : BillListScreen(QStringLiteral("frmBillWisePurchase"), QStringLiteral("Bill Wise Purchase"),
                     QStringLiteral("frmMonthlyPurchase"), parent) {}

void frmBillWisePurchase::LoadDateWiseBill(int year, int month) {
    runLoader([year, month](const ReportCriteria&,
                            ReportRead& read) { return LoadPurBillsOfMonth(year, month, read); },
              periodCriteria());
}

void frmBillWisePurchase::LoadDateWise() {
    runLoader([](const ReportCriteria& c,
                 ReportRead& read) { return LoadPurBillsOfPeriod(c.from, c.upto, read); },
              periodCriteria());
}
