#include "reports/report_grid.h"

#include <algorithm>

#include "common/dates.h"
#include "common/nulls.h"
#include "common/text_format.h"

namespace {
const ReportCell kEmptyCell;
const ReportColumn kDefaultColumn;
}  // namespace

void ReportGrid::clear(int rows, int cols) {
    const int c = cols < 0 ? cols_ : cols;
    cells_.clear();
    columns_.clear();
    cols_ = 0;
    setSize(rows, c);
}

void ReportGrid::setSize(int rows, int cols) {
    rows = std::max(rows, 0);
    cols = std::max(cols, 0);
    const int before = int(cells_.size());
    cells_.resize(rows);
    // Rows already there keep their width unless it changes: a loader adds
    // rows one by one, and widening every row each time grows as the square.
    for (int r = cols == cols_ ? std::min(before, rows) : 0; r < rows; ++r) cells_[r].resize(cols);
    columns_.resize(cols);
    cols_ = cols;
}

const ReportCell& ReportGrid::cell(int row, int col) const {
    if (row < 0 || row >= rowCount() || col < 0 || col >= cols_) return kEmptyCell;
    return cells_[row][col];
}

ReportCell& ReportGrid::at(int row, int col) {
    if (row >= rowCount() || col >= cols_) setSize(std::max(row + 1, rowCount()), std::max(col + 1, cols_));
    return cells_[row][col];
}

void ReportGrid::setText(int row, int col, const QString& text) {
    ReportCell& c = at(row, col);
    c.text = text;
    c.value.reset();
}

void ReportGrid::setNumber(int row, int col, double value, const QString& pattern) {
    ReportCell& c = at(row, col);
    c.text = FormatNumber(value, pattern);
    c.value = value;
}

void ReportGrid::setHeadings(const QStringList& headings, int firstCol) {
    for (int i = 0; i < headings.size(); ++i) setText(0, firstCol + i, headings[i]);
}

ReportColumn& ReportGrid::column(int col) {
    if (col >= cols_) setSize(rowCount(), col + 1);
    return columns_[col];
}

const ReportColumn& ReportGrid::column(int col) const {
    if (col < 0 || col >= cols_) return kDefaultColumn;
    return columns_[col];
}

void ReportGrid::styleRow(int row, int fromCol, int toCol, bool bold, bool italic,
                          std::optional<CellColour> back, double fontSize) {
    for (int c = fromCol; c <= toCol; ++c) {
        ReportCell& cell = at(row, c);
        cell.bold = bold;
        cell.italic = italic;
        cell.back = back;
        if (fontSize > 0) cell.fontSize = fontSize;
    }
}

int ReportGrid::appendRow(const QStringList& texts, int firstCol) {
    const int row = spareRow();
    for (int i = 0; i < texts.size(); ++i) setText(row, firstCol + i, texts[i]);
    setRows(row + 2);
    return row;
}

int AddTotalsRow(ReportGrid& grid, const TotalsSpec& spec) {
    const int lastData = grid.spareRow() - 1;
    int row = grid.spareRow();
    if (spec.afterEmptyRow) ++row;
    grid.setRows(std::max(grid.rowCount(), row + 1));
    grid.setText(row, spec.labelCol, spec.label);
    for (const auto& [col, rule] : spec.sums) {
        double sum = 0;
        int count = 0;
        for (int r = 1; r <= lastData; ++r) {
            const ReportCell& c = grid.cell(r, col);
            const double v = c.value ? *c.value : NullVal(c.text);
            switch (rule) {
            case TotalRule::RoundedMoney: sum += RoundHalfAway(v, 2); break;
            case TotalRule::Count: count += c.text.trimmed().isEmpty() ? 0 : 1; break;
            default: sum += v; break;
            }
        }
        switch (rule) {
        case TotalRule::CellNumbers: grid.setText(row, col, PlainNumber(sum)); grid.at(row, col).value = sum; break;
        case TotalRule::Money:
        case TotalRule::RoundedMoney: grid.setNumber(row, col, sum, QStringLiteral("#0.00")); break;
        case TotalRule::Count: grid.setText(row, col, QString::number(count)); grid.at(row, col).value = count; break;
        case TotalRule::WholeNumber:
            grid.setNumber(row, col, sum, QStringLiteral("#0"));
            break;
        }
    }
    grid.styleRow(row, spec.styleFrom, spec.styleTo, spec.bold, spec.italic, spec.back, spec.fontSize);
    return row;
}

ReportCriteria NamedPeriodCriteria(const QString& name, const QDate& from, const QDate& upto) {
    ReportCriteria c;
    c.name = name.trimmed();
    c.from = from;
    c.upto = upto;
    c.fromText = DateDMY(from);
    c.uptoText = DateDMY(upto);
    return c;
}
