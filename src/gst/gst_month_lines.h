#pragma once
// The GST lines behind one tax head: those of a month of the financial year
// (sale bills with the goods they took back, or purchase bills with the
// goods they sent back, those counted negative), or those of a date range of
// every GST kind (sale
// bills, sale returns, purchase bills, purchase returns). Figures are the
// lines' stored ones as the GST line rule reads them; a Null figure leaves
// its cell empty and adds nothing.
//
// Grid: "BillNo", "Date", "Customer", "Qty", "Tax", "Tax Values", "Tax Amt"
// in columns 1-7, columns 8-11 untitled, then the drill-down's hidden
// columns: the line's kind (S, L, P, R), its series, and 1 when a sale or
// purchase return has a header of its own. Last row: "Total :" in column 3
// with the sums, columns 1-11 bold on RGB(100, 255, 100).
#include <QDate>
#include <QString>

#include "gst/gst_monthly.h"
#include "reports/grid_text_report.h"
#include "reports/report_reader.h"

namespace gst {

// Hidden columns of a lines grid.
constexpr int kMonthLineKindCol = 12;
constexpr int kMonthLineSeriesCol = 13;
constexpr int kMonthLineOwnHeaderCol = 14;

// The sale (purchase) bills' lines of the month's days carrying the code, by
// date. No days (month 0) or an empty code (a total row's drill-down) lists
// none.
ReportGrid LoadDateWiseItemSaleVAT(const GstMonthDays& month, const QString& code,
                                   ReportRead& read);
ReportGrid LoadDateWiseItemPurVAT(const GstMonthDays& month, const QString& code, ReportRead& read);

// The code's lines of the four GST kinds dated from..upto (both included),
// by date. The two names are one listing.
ReportGrid LoadDateWiseDateSale(const QString& code, const QDate& from, const QDate& upto,
                                ReportRead& read);
ReportGrid LoadDateWiseDatePur(const QString& code, const QDate& from, const QDate& upto,
                               ReportRead& read);

// Where a listed line opens: its own screen with its series and number; a
// return kept in a bill opens that bill. Empty form: nothing (the total row).
struct GstLineTarget {
    QString form;  // the screen of a return or a purchase
    QString series, number;
    bool saleBill = false;  // a sale bill: the shop's billing screen, through its gate
};
GstLineTarget GstLineTargetOf(const ReportGrid& grid, int row);

// The text print's fields of a lines grid (with the caption "VAT Report" and
// rules of 87, WriteGstGridPrint): 11, 11, 26 (the first 25 characters), 5,
// 10, 12, 12, the last four right-aligned.
QList<GridTextField> GstMonthLinesPrintFields();
// The lines grid's amount and quantity columns, numbers in its sheet copy.
QList<int> GstMonthLinesNumberCols();

}  // namespace gst
