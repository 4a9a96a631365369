#pragma once
// A grid as a sheet: the whole grid, or the screens' copy (row 0 of columns
// a..b, an empty row, then rows 1..Rows-1). Cells of the named amount and
// quantity columns that read as plain numbers become numbers, and so does
// every cell the report wrote as a number (ShownTextCell of its text); all
// else stays text, so bill numbers, mobiles and barcodes keep their zeros.
#include <QList>

#include "common/grid_export.h"
#include "reports/report_grid.h"

struct GridSheetSpec {
    bool whole = true;          // every cell, row 0 and column 0 included
    int firstCol = 1, lastCol = 7;  // the copy: columns that exist of these
    QList<int> numberCols;      // amount and quantity columns
};

TypedSheet GridSheet(const ReportGrid& grid, const GridSheetSpec& spec, const QString& name = QStringLiteral("Sheet1"));
