#pragma once
// The monthly GST report and its split of one month by tax head.
//
// The month table: a row per month of the financial year, April of its
// first year to March of the next, with the taxable value and the GST of
// the counted sale (or purchase) bill lines dated in it, then "Total :".
// The head table: a row per head of the kind's tax type with the month's
// sums, a row per other code found in the month, then "Total :". Empty
// cells where nothing was found. Hidden column 0 keeps what a drill-down
// takes: the month number (0 on the total row) or the head's code ("" on
// the total row). The figures are the stored ones (the recompute runs
// before, on its own).
#include <QDate>
#include <QList>
#include <QString>

#include "gst/gst_registers.h"
#include "reports/grid_text_report.h"
#include "reports/report_grid.h"
#include "reports/report_reader.h"

namespace gst {

// The first day of the financial year a company's first day falls in
// (1 April); invalid for an invalid day.
QDate GstYearStart(const QDate& finYearFrom);

// The days of month 1..12 of the year starting yearStart (January to March
// in the next calendar year); month 0 or another number: no day (upto
// before from).
struct GstMonthDays {
    QDate from, upto;
};
GstMonthDays GstMonthPeriod(int month, const QDate& yearStart);

// The tables' titles before they are built.
ReportGrid EmptyMonthlyGST(RegisterKind kind);
ReportGrid EmptyMonthHeads();

// The month table of the year starting criteria.from (GstYearStart).
ReportGrid LoadMonthlySaleGST(const ReportCriteria& criteria, ReportRead& read);
ReportGrid LoadMonthlyPurGST(const ReportCriteria& criteria, ReportRead& read);
ReportGrid LoadMonthlyGST(RegisterKind kind, const QDate& yearStart, ReportRead& read);

// The head table of month 1..12 of the year starting yearStart; month 0
// (the month table's total row) lists the heads with empty cells.
ReportGrid LoadMonthlySaleVATReport(int month, const QDate& yearStart, ReportRead& read);
ReportGrid LoadMonthlyPurVATReport(int month, const QDate& yearStart, ReportRead& read);

// The drill-down values kept in column 0.
int MonthOfRow(const ReportGrid& grid, int row);
QString CodeOfRow(const ReportGrid& grid, int row);

// The chart of a table: the label and value (empty: 0) of every data row,
// the total row left out.
struct GstChartPoints {
    QStringList labels;
    QList<double> values;
};
GstChartPoints GstTableChart(const ReportGrid& grid);

// The GST windows' text print into DEV.txt (whole or unchanged): company
// name, first address line and caption centred in 77, an empty line, then
// the fields' title line, the rows and the total row between rules of
// ruleWidth "=". Failures are AppErrors.
void WriteGstGridPrint(const ReportGrid& grid, const QString& caption,
                       const QList<GridTextField>& fields, int ruleWidth = 77);
// The fields of the month and head tables: column 1 left in 25, columns 2
// and 3 right in 25.
QList<GridTextField> GstMonthPrintFields();

}  // namespace gst
