#pragma once
// The four spreadsheet layouts of the import (parties, items, stock with and
// without barcode) as data, and the listing of a sheet by one of them.
#include <QList>
#include <QString>
#include <QStringList>

#include "common/xls_sheet.h"

enum class SheetKind { Parties, Products, BarcodeStock, OpeningStock };

struct SheetColumn {
    QString sampleTitle;  // row 1 of the sample sheet
    QString listTitle;    // the list's heading
};

struct SheetLayout {
    SheetKind kind;
    int keyColumn;  // the cell (from 0) a row needs to be listed
    QList<SheetColumn> columns;
};

const SheetLayout& LayoutOf(SheetKind kind);

// One listed row: its sheet row number (the titles are row 1) and its cells,
// as many as the layout has columns.
struct SheetRow {
    int sheetRow = 0;
    QStringList cells;
};

// The rows of a sheet as one kind reads them; the kind stays with them.
struct SheetListing {
    SheetKind kind = SheetKind::Products;
    QList<SheetRow> rows;
};

// Lists a sheet read whole (row 0 the titles): rows whose key cell is empty
// are left out. A sheet narrower than the layout is an AppError naming the
// first missing column.
SheetListing ListSheetRows(SheetKind kind, const SheetCells& sheet);
// Reads "Sheet1" of the workbook and lists it.
SheetListing ViewImportSheet(SheetKind kind, const QString& path);

// Row 1 of the sample sheet of a kind.
QStringList SampleSheetTitles(SheetKind kind);

// "Row 5, column I (QTY)": the sheet's name of a cell of a listed row.
QString SheetCellName(SheetKind kind, int sheetRow, int column);
