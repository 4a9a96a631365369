#include "reports/grid_sheet.h"

#include <algorithm>
#include <optional>

namespace {

SheetCell gridSheetCell(const ReportGrid& grid, int row, int col, const QList<int>& numberCols) {
    const QString t = grid.text(row, col);
    if (t.isEmpty()) return {};
    if (row == 0) return SheetCell::Text(t);
    if (numberCols.contains(col))
        if (const std::optional<SheetCell> n = PlainNumberCell(t)) return *n;
    // A cell the report wrote as a number is one, as it shows it (the
    // figure shown, never the binary tail of its value).
    if (grid.value(row, col)) {
        const SheetCell shown = ShownTextCell(t);
        if (shown.kind == SheetCell::Kind::Number) return shown;
    }
    return SheetCell::Text(t);
}

QList<SheetCell> gridSheetRow(const ReportGrid& grid, int row, int first, int last,
                              const QList<int>& numberCols) {
    QList<SheetCell> cells;
    for (int c = first; c <= last; ++c) cells << gridSheetCell(grid, row, c, numberCols);
    return cells;
}

}  // namespace

TypedSheet GridSheet(const ReportGrid& grid, const GridSheetSpec& spec, const QString& name) {
    TypedSheet sheet;
    sheet.name = name;
    if (spec.whole) {
        for (int r = 0; r < grid.rowCount(); ++r)
            sheet.rows << gridSheetRow(grid, r, 0, grid.colCount() - 1, spec.numberCols);
        return sheet;
    }
    // A narrower grid copies the columns it has.
    const int first = std::max(0, spec.firstCol);
    const int last = std::min(spec.lastCol, grid.colCount() - 1);
    QList<QList<SheetCell>> rows;
    for (int r = 1; r < grid.rowCount(); ++r)
        rows << gridSheetRow(grid, r, first, last, spec.numberCols);
    sheet.rows = HeadedRows(gridSheetRow(grid, 0, first, last, spec.numberCols), rows);
    return sheet;
}
