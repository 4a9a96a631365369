#pragma once
// The customers' sales and loyalty points over a period.
#include <QString>

#include "reports/report_grid.h"
#include "reports/report_reader.h"

// The modes the menu opens the screen in (gFormMode).
inline const QString kCustomerSaleMode = QStringLiteral("CUSTOMERSALE");
inline const QString kCustomerPointMode = QStringLiteral("CUSTOMERPOINT");

// criteria.filter: the start of a mobile, name or first address line.
// Customers whose bills of the period sum above 0, by name, then "Total :".
ReportGrid LoadCustomerSale(const ReportCriteria& criteria, ReportRead& read);
// Customers whose points balance at Upto is not 0: opening (OPPOINT and
// the bills before From), earned, redeemed, balance; then "Total :".
ReportGrid LoadCustomerPoints(const ReportCriteria& criteria, ReportRead& read);
