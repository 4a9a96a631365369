#pragma once
// Item-wise and batch-wise stocks as on a day: per item (or batch) the
// quantity at the end of the day and the closing quantity, with their values
// at the purchase rate when asked, in name order, then a totals row.
#include <QDate>
#include <QString>

#include "reports/grid_text_report.h"
#include "reports/report_grid.h"
#include "reports/report_reader.h"

// The option that adds the two value columns ("Show Value" "Y").
inline const QString kStockShowValue = QStringLiteral("ShowValue");

// criteria.upto: the day; criteria.filter: the category (blank: every item;
// else equal to the item's IGroup, letter case ignored).
// Item-wise: Item Code, Item Name, Lotno, As On <day>, Closing Qty[, values].
ReportGrid LoadItemWiseStocks(const ReportCriteria& criteria, ReportRead& read);
// Batch-wise: Item Code, Item Name, Batch, Lotno, As On, Closing[, values at
// the batch's rate].
ReportGrid LoadBatchWiseStocks(const ReportCriteria& criteria, ReportRead& read);
// The criteria of the two loaders.
ReportCriteria StockAsOnCriteria(const QDate& day, const QString& category, bool showValue);

// Width 79, the caption, columns 1 to 3 as 15, 36, 19 right; headings
// trimmed and cut to 14, 35, 18, the body trimmed and not cut.
GridTextLayout ItemWiseStockTextLayout(const QString& caption);
