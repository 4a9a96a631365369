#pragma once
// Purchase, sale and return values with discounts and tax: per product over
// every date, or per day and category (or company) over a period.
#include <QDate>
#include <QString>

#include "reports/report_grid.h"
#include "reports/report_reader.h"

// The longest period of a day matrix: Upto at most this many days after From.
inline constexpr int kValueMatrixMaxDays = 31;
// The longest period of the stock movement by level.
inline constexpr int kStockLevelMaxDays = 30;
// Whether Upto lies more than maxDays after From.
bool PeriodLongerThan(const QDate& from, const QDate& upto, int maxDays);

// 12 columns: code, name, category, company, OPQTY, PURCHASE, PURCHASE
// RETURN, SALE, SALE  RETURN, CLOSING; the products whose five values add up
// to more than 0, by name; the totals row.
ReportGrid LoadValueByProduct(const ReportCriteria& criteria, ReportRead& read);
// Day matrices: row 0 the group names, row 1 "PURCHASE"/"SALE", then one row
// per day from criteria.from to criteria.upto with each group's net purchase
// and net sale; criteria.filter a prefix of the group name.
ReportGrid LoadValueByCategoryDays(const ReportCriteria& criteria, ReportRead& read);
ReportGrid LoadValueByCompanyDays(const ReportCriteria& criteria, ReportRead& read);
