#pragma once
// Profit of the saved sale lines: per bill, per item and per line of a bill
// on net values (the line's net sale value, the batch's net purchase rate),
// per month of a financial year and per day of a month on plain values.
// Each grid is one statement.
#include <QString>
#include <optional>

#include "reports/grid_text_report.h"
#include "reports/monthly_bills.h"
#include "reports/report_grid.h"
#include "reports/report_reader.h"

// The sale bills of the period by bill number: net sale, net cost, profit,
// margin, then the "Total" row; 8 columns, the whole grid bold.
ReportGrid LoadBillWiseProfit(const ReportCriteria& criteria, ReportRead& read);
// The items sold in the period: quantity, average rates, values, profit,
// margin, then the "Total" row; 10 columns.
ReportGrid LoadDateWiseDateTotalSalePROFIT(const ReportCriteria& criteria, ReportRead& read);
// The lines of the sale bill numbered billno with their cost and profit,
// then the "Total:" row; 16 columns.
ReportGrid LoadBillProfitDetail(const QString& billno, ReportRead& read);

// April of year to March of the next; criteria.name holds the year as typed.
ReportCriteria MonthlyProfitCriteria(int year);
// The year of a monthly profit box: nothing when its text is not a year.
std::optional<int> ProfitYear(const QString& text);
// The twelve months April to March, then "Total :"; sale the lines'
// TaxValue, cost their quantity at the batch's PRate (April to December) or
// NRATE (January to March).
ReportGrid LoadMonthlyProfit(const ReportCriteria& criteria, ReportRead& read);
// The monthly grid's headings alone (a year that is not a number).
ReportGrid MonthlyProfitHeadings();
// The month a monthly row opens: 1..12, 0 for the totals row, nothing for
// a row without a label.
std::optional<int> ProfitMonthOfRow(const ReportGrid& grid, int row);

// "Date Wise Profit (" + the month's name + ")".
QString DateWiseProfitCaption(int month);
// Days 1 to 31 of the month in every year, then "Total :"; sale quantity
// times rate, cost quantity times the batch's PRate. Month 0 counts no line.
ReportGrid LoadMonthlyDateWise(int month, ReportRead& read);

// The profit screens' chart: rows 1..n, label column 1, profit column 4.
ChartPoints ProfitChart(const ReportGrid& grid, int n);
// Width 77, the title, six cells of 15 (the third cut to 14, the last three
// right aligned).
GridTextLayout ProfitTextLayout(const QString& title);
// The date-wise grid as printed: headings, the days whose sale is above 0,
// the totals row.
ReportGrid PrintedDays(const ReportGrid& grid);
