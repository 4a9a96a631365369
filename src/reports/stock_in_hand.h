#pragma once
// Stock in hand: every batch with stock, its item, category, company,
// quantity and its value at purchase and at selling rate, then a totals row
// of the amounts (each rounded to two decimals before it is added).
#include <QDate>
#include <QString>

#include "reports/grid_staging.h"
#include "reports/grid_text_report.h"
#include "reports/report_grid.h"
#include "reports/report_reader.h"

// The stored CurQty above 0, by item name; criteria.filter: a name start
// (blank: every batch), matched literally. 9 columns.
ReportGrid LoadStockInHand(const ReportCriteria& criteria, ReportRead& read);
// The stock at the end of criteria.upto, not 0 (negative included), by item
// name then batch row; stored CurQty is neither read nor written. 10 columns,
// column 9 empty, column 6 "Stock in Hand".
ReportGrid LoadStockInHandAsOn(const ReportCriteria& criteria, ReportRead& read);

// The current listing's empty grid: headings and column widths.
ReportGrid EmptyStockInHand();

// Width 67, "Stock In Hand", "As On Date " + the listing's day; rules of 98;
// columns 1 to 6 as 16, 8, 31, 9 r, 12 r, 13 r, each cut to one less.
GridTextLayout StockInHandTextLayout(const QDate& day);
// COL1..COL6 of the batches, "As On Date : " + the listing's day.
GridStageSpec StockInHandStageSpec(const QDate& day);
