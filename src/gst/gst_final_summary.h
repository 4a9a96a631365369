#pragma once
// "Final GSTR 3B summary": per tax head the taxable value and the GST of the
// counted lines of purchases, purchase returns, sales and sale returns dated
// in the period, each section totalled, then the four totals side by side
// and the net of output over input tax ((S - L) - (P - R)).
//
// Purchase and purchase-return lines are listed under the purchase heads,
// sales and sale returns under the sale heads (Tax rows of that TaxType, by
// rate then code, each with its row even without lines). Lines whose code is
// no head of the type (a code of the other type, or one without a Tax row)
// follow under their own code, so a section adds up to all its lines. The
// figures are the stored ones (the recompute runs before, on its own).
#include "reports/report_grid.h"
#include "reports/report_reader.h"

namespace gst {

// The loader of the screen; criteria.from and criteria.upto give the period.
ReportGrid LoadFinalVATReport(const ReportCriteria& criteria, ReportRead& read);

}  // namespace gst
