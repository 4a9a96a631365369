#pragma once
// The HSN-wise lists: a period's sale (or purchase) lines summed per bill and
// HSN code, with the party's GSTIN, name and state and the GST split, closed
// by a totals row.
#include "reports/report_reader.h"

namespace gst {

// Loaders: criteria.from / criteria.upto are the period (line dates).
ReportGrid LoadHsnSaleList(const ReportCriteria& criteria, ReportRead& read);
ReportGrid LoadHsnPurchaseList(const ReportCriteria& criteria, ReportRead& read);

}  // namespace gst
