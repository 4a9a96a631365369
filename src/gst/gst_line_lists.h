#pragma once
// The GST line registers: every counted sale line (GSTR-1) or purchase line
// (GSTR-2) of a period with the party's GSTIN and state, the item's HSN code
// and the GST split, plain or with the party's address, closed by a totals
// row of the unrounded figures.
#include "reports/report_reader.h"

namespace gst {

// Loaders: criteria.from / criteria.upto are the period, both ends inclusive:
// the lines' dates for sales, the suppliers' bill dates (Pur.PDate) for
// purchases.
ReportGrid LoadGstr1List(const ReportCriteria& criteria, ReportRead& read);         // 17 columns
ReportGrid LoadGstr1AddressList(const ReportCriteria& criteria, ReportRead& read);  // 25 columns
ReportGrid LoadGstr2List(const ReportCriteria& criteria, ReportRead& read);         // 16 columns
ReportGrid LoadGstr2AddressList(const ReportCriteria& criteria, ReportRead& read);  // 20 columns

}  // namespace gst
