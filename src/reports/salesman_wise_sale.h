#pragma once
// The sale of one salesman (or of all) over a period: every line of the
// bills, or one row per bill.
#include <QString>

#include "reports/grid_staging.h"
#include "reports/grid_text_report.h"
#include "reports/report_grid.h"
#include "reports/report_reader.h"

// criteria.name: the salesman's code; blank: every salesman.
// Item Wise: the counted sale lines of the period's bills, then "Total".
ReportGrid LoadSalesmanItemWise(const ReportCriteria& criteria, ReportRead& read);
// Bill Wise: one row per bill of the period, an empty row, then "Total".
ReportGrid LoadSalesmanBillWise(const ReportCriteria& criteria, ReportRead& read);

// Width 97, "Bill Item Wise Sale", fields 12, 11, 26 (first 25), 11, 10, 12, 12.
GridTextLayout SalesmanWiseTextLayout();
// Bill Wise: columns 1..7, "SMan :"; Item Wise: columns 1..6 and
// "Item SMan wise Sale", "Sman :". The salesman box text follows.
GridStageSpec SalesmanWiseStageSpec(bool billWise, const QString& salesman, const QString& fromText,
                                    const QString& uptoText);
