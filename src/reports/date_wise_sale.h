#pragma once
// The date-wise sale: the sale bills' amounts summed per day of a period.
#include <QDate>
#include <QString>

#include "reports/grid_staging.h"
#include "reports/grid_text_report.h"
#include "reports/report_grid.h"
#include "reports/report_reader.h"

// The option that lists days without sale ("Print Nill date").
inline const QString kPrintNillDate = QStringLiteral("PrintNillDate");

// One row per listed day ("DD-MMM-YYYY", "0.00"), then "Total ".
ReportGrid LoadDateWise(const ReportCriteria& criteria, ReportRead& read);
// The progress bar's maximum: 2 below 2 days, else days + 2.
int DateWiseProgressMax(const QDate& from, const QDate& upto);
// Width 67, "Date Wise Sale", the period line, two columns of 30.
GridTextLayout DateWiseTextLayout(const QString& fromText, const QString& uptoText);
// COL1..COL3 of the listed days, "As On Date : " and today.
GridStageSpec DateWiseStageSpec(const QDate& today);
