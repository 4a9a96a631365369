#pragma once
// The sale-return and purchase-return registers (one row per document,
// optionally with its lines) and their item views (one row per line).
#include "reports/report_grid.h"
#include "reports/report_reader.h"

// The option that lists each document's lines under it.
inline const QString kReturnItemDetail = QStringLiteral("ItemDetail");

// criteria.filter: the start of the account name (sale side: or of the
// mobile or customer name).
ReportGrid LoadSaleReturnRegister(const ReportCriteria& criteria, ReportRead& read);
ReportGrid LoadPurReturnRegister(const ReportCriteria& criteria, ReportRead& read);
ReportGrid LoadSaleReturnItems(const ReportCriteria& criteria, ReportRead& read);
ReportGrid LoadPurReturnItems(const ReportCriteria& criteria, ReportRead& read);
