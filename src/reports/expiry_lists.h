#pragma once
// The batch lists of the expiry screen: batches expiring in a range of
// months, and every batch in stock, each with its stock by the stock rule and
// that stock's value at the batch's average purchase rate; and the pieces the
// style, size and colour stock view shares with them.
#include <QString>
#include <QVariant>

#include "reports/grid_staging.h"
#include "reports/grid_text_report.h"
#include "reports/report_grid.h"
#include "reports/report_reader.h"
#include "reports/report_sql.h"

// "(SELECT ICode, Bhno, moved, ptotal, pqty FROM Sld …)" to join to Batch on
// (ICode, Bhno): per batch the lines' stock by the stock rule (moved; the
// opening is the batch's), and the sums of Total and Qnty of its "P" lines.
SqlPart BatchLineSumsSql(Engine e);
// The unit amount of a batch: ptotal / pqty of its "P" lines, or its PRate
// when it has none or they sum to 0 (Null counts 0).
double BatchUnitRate(const QVariant& ptotal, const QVariant& pqty, const QVariant& prate);

// criteria: from, upto (only their months count), filter (blank: every
// batch). Batches whose EXP reads as a date in those months (IName or Bhno
// begins with the filter), or (LoadBatchStock) every batch (ICode, IName,
// LotNo or Bhno begins with it), with stock above 0, by ICode, Bhno, Colour,
// SSize; one empty row, then the totals ("Total" in column 4, or 3).
ReportGrid LoadExpiryReport(const ReportCriteria& criteria, ReportRead& read);
ReportGrid LoadBatchStock(const ReportCriteria& criteria, ReportRead& read);
// The screen's grid before a Show: headings and widths.
ReportGrid EmptyExpiryGrid();

// "Date wise Expiry Reports" centred in 77, columns 1 to 10.
GridTextLayout ExpiryTextLayout();
// Rows 1 to Rows-2, Col1-Col10, Col11 the list's title, "Product :" + filter.
GridStageSpec ExpiryStageSpec(bool expiry, const ReportCriteria& criteria);
// The ten print fields every batch list shares: 10, 12 (first 11), 26
// (first 25), 10, then 12 each.
QList<GridTextField> BatchListFields();
