#pragma once
// One product (or every product) through the sale or purchase lines of a
// period: the lines, the items' totals, or the customers' totals per day.
#include <QString>

#include "reports/grid_staging.h"
#include "reports/grid_text_report.h"
#include "reports/report_grid.h"
#include "reports/report_reader.h"

// criteria.name: the product's name, trimmed; blank: every product (the
// customer totals then hold the totals row alone).
ReportGrid LoadItemBillWiseSaleLines(const ReportCriteria& criteria, ReportRead& read);
ReportGrid LoadItemBillWisePurchaseLines(const ReportCriteria& criteria, ReportRead& read);
ReportGrid LoadItemBillWiseItemTotals(bool purchase, const ReportCriteria& criteria,
                                      ReportRead& read);
ReportGrid LoadItemBillWiseCustomerTotals(const ReportCriteria& criteria, ReportRead& read);

// A purchase line's value after its discounts: the rate less Disc %, less
// LOTDISC / quantity when LOTDISC is above 0, less the bill's DISCRATE %,
// times the quantity; 0 for quantity 0.
double PurchaseLineNetTotal(double qty, double rate, double disc, double lotDisc,
                            double billDiscRate);

// Item totals: width 77, "Item Wise Sale"/"… Purchase", fields 12, 31 (first
// 30), 6, 10, 12. Otherwise the bill-list layout, "Bill Item Wise Sale"/"… Purchase".
GridTextLayout ItemBillWiseTextLayout(bool itemTotals, bool purchase);
// Item totals: columns 1..6 and "Item wise Sale"/"… Purchase"; otherwise
// columns 1..14 and "Bill Item wise Sale"/"… Purchase". "Product :" + the box.
GridStageSpec ItemBillWiseStageSpec(bool itemTotals, bool purchase, const QString& product,
                                    const QString& fromText, const QString& uptoText);
