#pragma once
// The order-level check: the items below their minimum or maximum level, or
// every item, with the stored stock of their batches, rates and stock value.
#include <QString>

#include "reports/report_grid.h"
#include "reports/report_reader.h"

// criteria.mode: kOrderLevelMin, kOrderLevelMax or anything else for all
// items; criteria.filter, trimmed: the start of the name, category or
// company (blank: no filter).
inline constexpr const char* kOrderLevelMin = "MIN";
inline constexpr const char* kOrderLevelMax = "MAX";

// 12 columns, column 0 hidden; one row per item in name order, then the
// empty spare row; no totals row. One statement.
ReportGrid LoadOrderLevel(const ReportCriteria& criteria, ReportRead& read);
// The grid's headings and widths with no rows.
ReportGrid EmptyOrderLevel();
