#pragma once
// The monthly sale and purchase summaries and the bill-wise lists they open:
// the loaders, the drill from a summary row to its month, the bill a list
// row stands for, and the text layouts.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "reports/grid_text_report.h"
#include "reports/report_grid.h"
#include "reports/report_reader.h"

// The labels and values a screen hands its chart.
struct ChartPoints {
    QStringList labels;
    QList<double> values;
};

// 1 April of the year to 31 March of the next.
ReportCriteria MonthlySaleCriteria(int year);
// The twelve months April to March of criteria.from's year, then "Total :".
ReportGrid LoadMonthlySale(const ReportCriteria& criteria, ReportRead& read);
// Year-and-month groups of the purchase bills' PDATE, the undated first.
ReportGrid LoadMonthlyPurchase(const ReportCriteria& criteria, ReportRead& read);
// Rows 1..12 of the sale summary, an empty amount as 0.
ChartPoints MonthlySaleChart(const ReportGrid& grid);
// Every group of the purchase summary, labelled "Month-Year".
ChartPoints MonthlyPurchaseChart(const ReportGrid& grid);

// The month a summary row opens: nothing for an empty month cell, month 0
// for the totals row.
struct BillMonth {
    int year = 0;
    int month = 0;
    bool operator==(const BillMonth&) const = default;
};
std::optional<BillMonth> MonthlySaleDrill(const ReportGrid& grid, int row, int year);
std::optional<BillMonth> MonthlyPurchaseDrill(const ReportGrid& grid, int row);
// Width 77, the title, "Month" and "Amount" over two columns of 35.
GridTextLayout MonthlyTextLayout(const QString& title);

// The sale bills of one month of one year with their payment split, then
// the totals row; month 0 gives the totals row alone.
ReportGrid LoadSaleBillsOfMonth(int year, int month, ReportRead& read);
// The purchase bills whose PDATE falls in that month; month 0 lists none.
ReportGrid LoadPurBillsOfMonth(int year, int month, ReportRead& read);
// The sale bills dated in the period, in a grid of cols columns (at least 6).
ReportGrid LoadSaleBillsOfPeriod(const QDate& from, const QDate& upto, int cols, ReportRead& read);
// The purchase bills whose PDATE falls in the period.
ReportGrid LoadPurBillsOfPeriod(const QDate& from, const QDate& upto, ReportRead& read);

// The bill a list row stands for: its series (column 0) and number (column 1).
struct BillOfRow {
    QString series, number;
};
std::optional<BillOfRow> ListedBill(const ReportGrid& grid, int row);
// Width 77, the title, the bill-list layout of columns 1..6.
GridTextLayout BillListTextLayout(const QString& title);
