#pragma once
// Style, size and colour lists: the sale or purchase lines of a period with
// their batch's style, brand and supplier, and the stock of every batch by
// brand; printed as text, through a template or copied into a sheet.
#include <QString>

#include "reports/grid_staging.h"
#include "reports/grid_text_report.h"
#include "reports/report_grid.h"
#include "reports/report_reader.h"

// Saved sale ("S") lines dated criteria.from..upto, by bill then line; with a
// filter (blank after trimming: none) only lines whose item name, account,
// the item's category, size or colour begins with it, or whose batch or
// barcode holds it. 20 columns; one empty row, then "Total" in column 3 with
// the quantity (11) and the rounded amounts (13).
ReportGrid LoadStyleSizeSale(const ReportCriteria& criteria, ReportRead& read);
// The same for saved purchase ("P") lines, without category, brand, party
// code and bill: 15 columns, totals in 9 and 11.
ReportGrid LoadStyleSizePurchase(const ReportCriteria& criteria, ReportRead& read);
// Batches with stock above 0 (the stock rule), of the company criteria.name
// (the batch's or its item's; blank: all), whose barcode, style or item name
// holds the filter or whose MRP or brand begins with it; by ICode, Bhno,
// Colour, SSize. 14 columns; one empty row, then "Total" in column 3 with
// the quantity (9) and the rounded amounts (10). The dates are not used.
ReportGrid LoadStyleSizeStock(const ReportCriteria& criteria, ReportRead& read);

enum class StyleSizeList { Sale, Purchase, Stock };
// The screen's grid of a list before a Show.
ReportGrid EmptyStyleSizeGrid(StyleSizeList list);
// "Item Wise Sale", "Item Wise Purchase" or the screen's caption.
QString StyleSizePrintTitle(StyleSizeList list);
// Title centred in 77, rules of 77, columns 1 to 10 (130 wide).
GridTextLayout StyleSizeTextLayout(StyleSizeList list);
// Rows 1 to Rows-2, Col1-Col10, Col11 "Item wise Sale", "Item wise
// Purchase" or the caption, "Product :" + filter, the period.
GridStageSpec StyleSizeStageSpec(StyleSizeList list, const ReportCriteria& criteria);
