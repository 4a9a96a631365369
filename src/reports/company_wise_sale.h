#pragma once
// The sale lines of a period by company, category or category group: the
// lines listed with their net value and tax, or the items' totals per group.
#include <QDate>
#include <QString>
#include <QStringList>

#include "db/database.h"
#include "reports/grid_staging.h"
#include "reports/grid_text_report.h"
#include "reports/report_grid.h"
#include "reports/report_reader.h"

enum class CompanyWiseBy { Company, Category, CategoryGroup };

// The names of the option's box: companies, categories or category groups, by name.
QStringList CompanyWiseNames(const Db& db, CompanyWiseBy by);

// The listing: one row per counted sale line of the period (criteria.name,
// as given, limits it to one company, category or group), then "Total".
ReportGrid LoadCompanyWiseLines(CompanyWiseBy by, const ReportCriteria& criteria, ReportRead& read);
// The item totals: per group a header, its items, its TOTAL; a grand TOTAL.
// criteria.name, trimmed, names the one group (or the group's categories).
ReportGrid LoadCompanyWiseItemTotals(CompanyWiseBy by, const ReportCriteria& criteria,
                                     ReportRead& read);

// Width 77, "Bill Item Wise Sale", the bill-list layout.
GridTextLayout CompanyWiseTextLayout();
// Columns 1..6 and the title; Account "Product :" (item totals) or
// "Company/Category  :  " (listing) and the name box text.
GridStageSpec CompanyWiseStageSpec(CompanyWiseBy by, bool itemTotals, const QString& name,
                                   const QString& fromText, const QString& uptoText);
