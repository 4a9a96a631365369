#include "gst/gst_hsn_lists.h"

namespace gst {

ReportGrid LoadHsnSaleList(const ReportCriteria&, ReportRead&) { return ReportGrid(2, 14); }
ReportGrid LoadHsnPurchaseList(const ReportCriteria&, ReportRead&) { return ReportGrid(2, 14); }

}  // namespace gst
