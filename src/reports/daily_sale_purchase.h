#pragma once
// The daily sale and purchase report: the period's sale bills (one by one,
// per series or per user), its purchase bills, and one sheet of both.
#include <QList>
#include <QString>

#include "reports/grid_staging.h"
#include "reports/report_grid.h"
#include "reports/report_reader.h"
#include "shell/computer_series.h"

// criteria.filter: a bill series (blank: every series).
ReportGrid LoadDailySaleBills(const ReportCriteria& criteria, ReportRead& read);
// Per series; the computer named is the first of the series (by name) in
// computers, the main database's ComputerSr.
ReportGrid LoadDailySaleSeries(const ReportCriteria& criteria, ReportRead& read,
                               const QList<ComputerSeries>& computers);
ReportGrid LoadDailySaleUsers(const ReportCriteria& criteria, ReportRead& read);
ReportGrid LoadDailyPurchaseBills(const ReportCriteria& criteria, ReportRead& read);
// Purchase total, sale per series (named from the company's ComputerSr),
// sale total, sale-return total.
ReportGrid LoadDailySalePurchase(const ReportCriteria& criteria, ReportRead& read);

enum class DailyView { SaleBills, SaleSeries, SaleUsers, Purchase, Both };
// The template of a view.
QString DailyReportFile(DailyView view);
// Columns 1 to 10 of the rows but the last, "Date wise Computer Sale".
GridStageSpec DailySaleStageSpec(const QString& fromText, const QString& uptoText);
