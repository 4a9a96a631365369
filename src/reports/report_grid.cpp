/*
 * Keeps a report's cells column by column in blocks of 256 rows, and builds heading grids and
 * totals rows on top of them. A cell is a kind byte and a 64-bit slot, which holds a number's bits
 * or an index into the store's texts. Cell setters go through gridWritable, which grows the grid
 * and finds the block, then through the store's put methods; readers go through block(), where
 * null means an empty cell. Copied grids share one store, and a non-const access detaches it
 * before it is changed.
 */
#include "reports/report_grid.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <memory>
#include <vector>

#include "common/dates.h"
#include "common/nulls.h"
#include "common/text_format.h"

namespace {

// Rows of one column stored together: a grid grows a row at a time, and a
// block is allocated only when a cell of it is written.
constexpr int kGridBlockRows = 256;

// A cell's kind: empty, a text, a text standing for a number, or a number
// whose text is its pattern's (kGridNumber + the pattern's index).
constexpr quint8 kGridEmpty = 0;
constexpr quint8 kGridText = 1;
constexpr quint8 kGridTextValue = 2;
constexpr quint8 kGridNumber = 3;
// A kind is one byte and 0..2 are taken, so pattern indexes run 0..252 and their kinds 3..255.
constexpr int kGridMaxPatterns = 256 - kGridNumber;
constexpr int kGridMaxStyles = 65536;

const ReportColumn kDefaultColumn;

double gridBitsToDouble(quint64 bits) { return std::bit_cast<double>(bits); }
quint64 gridDoubleToBits(double v) { return std::bit_cast<quint64>(v); }

}  // namespace

// One block of a column's cells.
struct GridBlock {
    std::array<quint8, kGridBlockRows> kind{};
    // A text's index in the grid's texts, or a number's bits.
    std::array<quint64, kGridBlockRows> slot{};
    // The numbers of kGridTextValue cells; none until the block has one.
    std::unique_ptr<double[]> numbers;
    // Style indexes (0: none); none until a cell of the block has a look.
    std::unique_ptr<quint16[]> styles;

    GridBlock() = default;
    // Copies deeply, since unique_ptr members cannot be copied and a detached store must not share
    // blocks with the one it left. The two optional arrays stay unallocated where the source has
    // none.
    GridBlock(const GridBlock& o) : kind(o.kind), slot(o.slot) {
        if (o.numbers) {
            numbers.reset(new double[kGridBlockRows]());
            std::copy_n(o.numbers.get(), kGridBlockRows, numbers.get());
        }
        if (o.styles) {
            styles.reset(new quint16[kGridBlockRows]);
            std::copy_n(o.styles.get(), kGridBlockRows, styles.get());
        }
    }
    GridBlock& operator=(const GridBlock&) = delete;

    // Empties rows from..kGridBlockRows-1.
    void clearFrom(int from) {
        // numbers can stay as it is: valueAt reads it only for kGridTextValue, and putTextValue
        // sets the entry whenever it gives a cell that kind.
        std::fill(kind.begin() + from, kind.end(), kGridEmpty);
        std::fill(slot.begin() + from, slot.end(), 0);
        if (styles) std::fill(styles.get() + from, styles.get() + kGridBlockRows, quint16(0));
    }
};

// One column: its format and its blocks, block b covering rows b*256 to b*256+255. The list may be
// shorter than the grid's rows need; cells past its end are empty.
struct GridColumnData {
    ReportColumn format;
    std::vector<std::unique_ptr<GridBlock>> blocks;  // null: every cell empty

    GridColumnData() = default;
    GridColumnData(GridColumnData&&) noexcept = default;
    GridColumnData& operator=(GridColumnData&&) noexcept = default;
    GridColumnData(const GridColumnData& o) : format(o.format) {
        blocks.reserve(o.blocks.size());
        for (const auto& b : o.blocks)
            blocks.push_back(b ? std::make_unique<GridBlock>(*b) : nullptr);
    }
};

// Covers the fields operator== compares, so equal styles hash alike. No colour gives -1, which
// parts in 0..255 cannot give, so none and black (0) differ.
size_t qHash(const CellStyle& s, size_t seed = 0) {
    const auto colour = [](const std::optional<CellColour>& c) {
        return c ? (c->r << 16) ^ (c->g << 8) ^ c->b : -1;
    };
    return qHashMulti(seed, int(s.bold), int(s.italic), s.fontSize, colour(s.back),
                      colour(s.fore), int(s.align));
}

// The store behind a grid, copied whole on detach. Cells hold positions in texts, patterns and
// styles, so entries are appended and never removed or moved; a text that no cell shows any more
// stays as long as the store.
struct ReportGridData : QSharedData {
    int rows = 0;
    std::vector<GridColumnData> cols;
    // Each text once; cells hold its index.
    QList<QString> texts;
    QHash<QString, quint32> textIndex;
    QList<QString> patterns;
    QList<CellStyle> styles{CellStyle()};  // 0: the default look
    QHash<CellStyle, quint16> styleIndex;

    // Row 700 lies in block 2 (700 / 256) at index 188 (700 % 256). Null covers both a place
    // outside the grid and a block not allocated.
    const GridBlock* block(int row, int col) const {
        if (row < 0 || row >= rows || col < 0 || col >= int(cols.size())) return nullptr;
        const auto& blocks = cols[col].blocks;
        const size_t b = size_t(row / kGridBlockRows);
        return b < blocks.size() ? blocks[b].get() : nullptr;
    }

    // The block of a cell inside the grid, made when missing.
    GridBlock& writable(int row, int col) {
        auto& blocks = cols[col].blocks;
        const size_t b = size_t(row / kGridBlockRows);
        if (b >= blocks.size()) blocks.resize(b + 1);
        if (!blocks[b]) blocks[b] = std::make_unique<GridBlock>();
        return *blocks[b];
    }

    quint32 textOf(const QString& t) {
        const auto it = textIndex.constFind(t);
        if (it != textIndex.cend()) return *it;
        const quint32 i = quint32(texts.size());
        texts.append(t);
        textIndex.insert(t, i);
        return i;
    }

    // -1 when the grid holds as many patterns as a cell can name.
    int patternOf(const QString& p) {
        const int i = int(patterns.indexOf(p));
        if (i >= 0) return i;
        if (patterns.size() >= kGridMaxPatterns) return -1;
        patterns.append(p);
        return int(patterns.size()) - 1;
    }

    quint16 styleOf(const CellStyle& s) {
        if (s == CellStyle()) return 0;
        const auto it = styleIndex.constFind(s);
        if (it != styleIndex.cend()) return *it;
        // So many looks in one grid do not occur; past them a cell keeps none.
        if (styles.size() >= kGridMaxStyles) return 0;
        const quint16 i = quint16(styles.size());
        styles.append(s);
        styleIndex.insert(s, i);
        return i;
    }

    QString textAt(const GridBlock& b, int i) const {
        const quint8 k = b.kind[i];
        if (k == kGridEmpty) return {};
        if (k < kGridNumber) return texts[qsizetype(b.slot[i])];
        return FormatNumber(gridBitsToDouble(b.slot[i]), patterns[k - kGridNumber]);
    }

    std::optional<double> valueAt(const GridBlock& b, int i) const {
        const quint8 k = b.kind[i];
        if (k == kGridTextValue) return b.numbers[i];
        if (k >= kGridNumber) return gridBitsToDouble(b.slot[i]);
        return std::nullopt;
    }

    void putText(GridBlock& b, int i, const QString& t) {
        if (t.isEmpty()) {
            b.kind[i] = kGridEmpty;
            b.slot[i] = 0;
        } else {
            b.kind[i] = kGridText;
            b.slot[i] = textOf(t);
        }
    }

    void putNumber(GridBlock& b, int i, double v, int pattern) {
        b.kind[i] = quint8(kGridNumber + pattern);
        b.slot[i] = gridDoubleToBits(v);
    }

    // A text with the number it stands for: stored as a number where one of
    // the grid's patterns (or PlainNumber) writes that very text.
    void putTextValue(GridBlock& b, int i, const QString& t, std::optional<double> v) {
        if (!v) {
            putText(b, i, t);
            return;
        }
        // A plain number goes under the empty pattern, which patternOf adds when missing; if there
        // is no room for it, the search below goes on.
        if (t == PlainNumber(*v)) {
            const int p = patternOf(QString());
            if (p >= 0) {
                putNumber(b, i, *v, p);
                return;
            }
        }
        // The text is compared, not parsed: 12.346 with the text "12.35" becomes a number if
        // "#0.00" is among the patterns, and reads back as that text with the full 12.346 as its
        // value.
        for (int p = 0; p < patterns.size(); ++p)
            if (!patterns[p].isEmpty() && FormatNumber(*v, patterns[p]) == t) {
                putNumber(b, i, *v, p);
                return;
            }
        // No pattern writes this text, so the two are kept apart: slot holds the text's index,
        // numbers the value. The array is made for the whole block at its first such cell.
        if (!b.numbers) b.numbers.reset(new double[kGridBlockRows]());
        b.kind[i] = kGridTextValue;
        b.slot[i] = textOf(t);
        b.numbers[i] = *v;
    }

    void putStyle(GridBlock& b, int i, quint16 s) {
        if (!b.styles) {
            if (s == 0) return;
            b.styles.reset(new quint16[kGridBlockRows]());
        }
        b.styles[i] = s;
    }

    const CellStyle& styleAt(const GridBlock* b, int i) const {
        return b && b->styles ? styles[b->styles[i]] : styles[0];
    }
};

ReportGrid::ReportGrid() : ReportGrid(2, 2) {}
ReportGrid::ReportGrid(int rows, int cols) : d_(new ReportGridData) { setSize(rows, cols); }
// These are defined here because QSharedDataPointer needs the complete ReportGridData to copy or
// delete it.
ReportGrid::ReportGrid(const ReportGrid&) = default;
ReportGrid::ReportGrid(ReportGrid&&) noexcept = default;
ReportGrid& ReportGrid::operator=(const ReportGrid&) = default;
ReportGrid& ReportGrid::operator=(ReportGrid&&) noexcept = default;
ReportGrid::~ReportGrid() = default;

int ReportGrid::rowCount() const { return d_->rows; }
int ReportGrid::colCount() const { return int(d_->cols.size()); }

void ReportGrid::clear(int rows, int cols) {
    // Read before the store is replaced, as a negative cols keeps the present count. Column
    // formats go with the old store, while fontSize and fontBold are members of the grid itself
    // and stay.
    const int c = cols < 0 ? colCount() : cols;
    // A new store: nothing of the old one is copied or kept.
    d_ = new ReportGridData;
    setSize(rows, c);
}

void ReportGrid::setSize(int rows, int cols) {
    rows = std::max(rows, 0);
    cols = std::max(cols, 0);
    if (rows == d_->rows && cols == colCount()) return;
    ReportGridData& d = *d_;
    d.cols.resize(size_t(cols));
    if (rows < d.rows) {
        // Rows given up come back empty.
        const size_t keep = size_t((rows + kGridBlockRows - 1) / kGridBlockRows);
        // Whole blocks are dropped and the last one kept is cleared from the cut: for 300 rows
        // keep is 2 and block 1 is emptied from index 44. Without this, old cells would show again
        // when the grid grows back.
        for (GridColumnData& c : d.cols) {
            if (c.blocks.size() > keep) c.blocks.resize(keep);
            if (rows % kGridBlockRows && keep > 0 && keep <= c.blocks.size() && c.blocks[keep - 1])
                c.blocks[keep - 1]->clearFrom(rows % kGridBlockRows);
        }
    }
    d.rows = rows;
}

ReportCell ReportGrid::cell(int row, int col) const {
    ReportCell c;
    const GridBlock* b = d_->block(row, col);
    if (!b) return c;
    const int i = row % kGridBlockRows;
    c.text = d_->textAt(*b, i);
    c.value = d_->valueAt(*b, i);
    const CellStyle& s = d_->styleAt(b, i);
    c.bold = s.bold;
    c.italic = s.italic;
    c.fontSize = s.fontSize;
    c.back = s.back;
    c.fore = s.fore;
    c.align = s.align;
    return c;
}

QString ReportGrid::text(int row, int col) const {
    const GridBlock* b = d_->block(row, col);
    return b ? d_->textAt(*b, row % kGridBlockRows) : QString();
}

std::optional<double> ReportGrid::value(int row, int col) const {
    const GridBlock* b = d_->block(row, col);
    return b ? d_->valueAt(*b, row % kGridBlockRows) : std::nullopt;
}

CellStyle ReportGrid::style(int row, int col) const {
    return d_->styleAt(d_->block(row, col), row % kGridBlockRows);
}

namespace {

// The block of a cell to write, the grid grown to hold it.
GridBlock* gridWritable(ReportGrid& grid, QSharedDataPointer<ReportGridData>& d, int row, int col) {
    // A negative place gives null, and the setters then write nothing. The max calls stop a write
    // past one edge from shrinking the grid along the other.
    if (row < 0 || col < 0) return nullptr;
    if (row >= grid.rowCount() || col >= grid.colCount())
        grid.setSize(std::max(row + 1, grid.rowCount()), std::max(col + 1, grid.colCount()));
    // The block stays where it is while a setter works on it: the lists own it through unique_ptr,
    // and the store is detached before the pointer is taken.
    return &d->writable(row, col);
}

}  // namespace

void ReportGrid::setText(int row, int col, const QString& text) {
    if (GridBlock* b = gridWritable(*this, d_, row, col)) d_->putText(*b, row % kGridBlockRows, text);
}

void ReportGrid::setNumber(int row, int col, double value, const QString& pattern) {
    GridBlock* b = gridWritable(*this, d_, row, col);
    if (!b) return;
    const int i = row % kGridBlockRows;
    const int p = d_->patternOf(pattern);
    if (p >= 0)
        d_->putNumber(*b, i, value, p);
    else
        d_->putTextValue(*b, i, FormatNumber(value, pattern), value);
}

void ReportGrid::setMoney(int row, int col, double value) {
    static const QString kMoney = QStringLiteral("#0.00");
    const double shown = RoundHalfAway(value, 2);
    // Below 1e12 the rounded figure has at most 15 digits, so "#0.00" writes
    // it as it writes the figure itself: the cell is a number, formatting
    // neither. Larger ones take the general path.
    if (std::isfinite(value) && std::fabs(value) < 1e12) {
        GridBlock* b = gridWritable(*this, d_, row, col);
        if (!b) return;
        const int p = d_->patternOf(kMoney);
        if (p >= 0) {
            d_->putNumber(*b, row % kGridBlockRows, shown, p);
            return;
        }
    }
    // setNumber makes the text from the unrounded value; setValue then puts in the rounded one and
    // keeps that text. In the other order setNumber would store the unrounded value again.
    setNumber(row, col, value, kMoney);
    setValue(row, col, shown);
}

void ReportGrid::setValue(int row, int col, std::optional<double> value) {
    GridBlock* b = gridWritable(*this, d_, row, col);
    if (!b) return;
    const int i = row % kGridBlockRows;
    // A cell showing "2.35" under "#0.00" takes 2.351 by a change of bits alone. Given 7 it
    // becomes the text "2.35" standing for 7, and given no value the plain text "2.35".
    const quint8 k = b->kind[i];
    // A number whose pattern writes the new value as it wrote the old keeps it.
    if (k >= kGridNumber && value &&
        FormatNumber(*value, d_->patterns[k - kGridNumber]) == d_->textAt(*b, i)) {
        b->slot[i] = gridDoubleToBits(*value);
        return;
    }
    d_->putTextValue(*b, i, d_->textAt(*b, i), value);
}

void ReportGrid::setCell(int row, int col, const ReportCell& cell) {
    GridBlock* b = gridWritable(*this, d_, row, col);
    if (!b) return;
    const int i = row % kGridBlockRows;
    // ReportCell carries no pattern, so putTextValue matches the text against this grid's own
    // patterns; where none fits, text and number are stored side by side.
    d_->putTextValue(*b, i, cell.text, cell.value);
    CellStyle s;
    s.bold = cell.bold;
    s.italic = cell.italic;
    s.fontSize = cell.fontSize;
    s.back = cell.back;
    s.fore = cell.fore;
    s.align = cell.align;
    d_->putStyle(*b, i, d_->styleOf(s));
}

void ReportGrid::setStyle(int row, int col, const CellStyle& style) {
    if (GridBlock* b = gridWritable(*this, d_, row, col))
        d_->putStyle(*b, row % kGridBlockRows, d_->styleOf(style));
}

void ReportGrid::setBack(int row, int col, std::optional<CellColour> back) {
    // Cells with the same look share one entry in styles, so the look is copied, changed and
    // stored under its own index, not edited in place.
    CellStyle s = style(row, col);
    s.back = back;
    setStyle(row, col, s);
}

void ReportGrid::setFore(int row, int col, std::optional<CellColour> fore) {
    CellStyle s = style(row, col);
    s.fore = fore;
    setStyle(row, col, s);
}

void ReportGrid::setAlign(int row, int col, CellAlign align) {
    CellStyle s = style(row, col);
    s.align = align;
    setStyle(row, col, s);
}

void ReportGrid::setHeadings(const QStringList& headings, int firstCol) {
    for (int i = 0; i < headings.size(); ++i) setText(0, firstCol + i, headings[i]);
}

// Grows the grid to hold col, which must not be negative. A non-const grid picks this overload
// even for a read. The reference points into the column list, so fetch it again after resizing or
// copying the grid.
ReportColumn& ReportGrid::column(int col) {
    if (col >= colCount()) setSize(rowCount(), col + 1);
    return d_->cols[size_t(col)].format;
}

const ReportColumn& ReportGrid::column(int col) const {
    if (col < 0 || col >= colCount()) return kDefaultColumn;
    return d_->cols[size_t(col)].format;
}

void ReportGrid::styleRow(int row, int fromCol, int toCol, bool bold, bool italic,
                          std::optional<CellColour> back, double fontSize) {
    // The cells of a row mostly share one look before: it is looked up once.
    quint16 before = 0, after = 0;
    bool known = false;
    for (int c = fromCol; c <= toCol; ++c) {
        GridBlock* b = gridWritable(*this, d_, row, c);
        if (!b) continue;
        const int i = row % kGridBlockRows;
        const quint16 old = b->styles ? b->styles[i] : 0;
        // Old indexes 0, 0, 3, 0 cost three calls of styleOf. Foreground and alignment carry over
        // from the old look, back is replaced even by none, and a fontSize of 0 keeps the old
        // size.
        if (!known || old != before) {
            CellStyle s = d_->styles[old];
            s.bold = bold;
            s.italic = italic;
            s.back = back;
            if (fontSize > 0) s.fontSize = fontSize;
            before = old;
            after = d_->styleOf(s);
            known = true;
        }
        d_->putStyle(*b, i, after);
    }
}

int ReportGrid::appendRow(const QStringList& texts, int firstCol) {
    const int row = spareRow();
    for (int i = 0; i < texts.size(); ++i) setText(row, firstCol + i, texts[i]);
    // On a fresh two-row grid the texts go to row 1, and the new count of three leaves row 2
    // spare.
    setRows(row + 2);
    return row;
}

ReportGrid GridHeadingsOf(const ReportGrid& grid) {
    // Two rows: the headings and the spare row. Copying cell by cell gives the result its own
    // store, so it does not keep the old rows in memory.
    ReportGrid out(2, grid.colCount());
    out.fontSize = grid.fontSize;
    out.fontBold = grid.fontBold;
    for (int c = 0; c < grid.colCount(); ++c) {
        out.column(c) = grid.column(c);
        out.setCell(0, c, grid.cell(0, c));
    }
    return out;
}

int AddTotalsRow(ReportGrid& grid, const TotalsSpec& spec) {
    // Taken before the grid grows, so the totals row stays outside the sums. With 5 rows the data
    // are 1..3, and the totals go to row 4, or to row 5 after an empty one.
    const int lastData = grid.spareRow() - 1;
    int row = grid.spareRow();
    if (spec.afterEmptyRow) ++row;
    // No spare row follows the totals: spareRow() now names the totals row, and an appendRow would
    // write over it.
    grid.setRows(std::max(grid.rowCount(), row + 1));
    grid.setText(row, spec.labelCol, spec.label);
    for (const auto& [col, rule] : spec.sums) {
        double sum = 0;
        int count = 0;
        for (int r = 1; r <= lastData; ++r) {
            if (rule == TotalRule::Count) {
                count += grid.text(r, col).trimmed().isEmpty() ? 0 : 1;
                continue;
            }
            const std::optional<double> value = grid.value(r, col);
            const double v = value ? *value : NullVal(grid.text(r, col));
            // Rounding each cell first makes the total agree with figures shown to two decimals:
            // 1.004 twice gives 2.00, where Money sums 2.008 and shows 2.01.
            sum += rule == TotalRule::RoundedMoney ? RoundHalfAway(v, 2) : v;
        }
        switch (rule) {
        case TotalRule::CellNumbers: grid.setPlainNumber(row, col, sum); break;
        case TotalRule::Money:
        case TotalRule::RoundedMoney: grid.setNumber(row, col, sum, QStringLiteral("#0.00")); break;
        case TotalRule::Count:
            // setText drops a cell's number, so the value has to be set after it.
            grid.setText(row, col, QString::number(count));
            grid.setValue(row, col, count);
            break;
        case TotalRule::WholeNumber:
            grid.setNumber(row, col, sum, QStringLiteral("#0"));
            break;
        }
    }
    grid.styleRow(row, spec.styleFrom, spec.styleTo, spec.bold, spec.italic, spec.back, spec.fontSize);
    return row;
}

ReportCriteria NamedPeriodCriteria(const QString& name, const QDate& from, const QDate& upto) {
    // mode, filter and options stay empty.
    ReportCriteria c;
    c.name = name.trimmed();
    c.from = from;
    c.upto = upto;
    c.fromText = DateDMY(from);
    c.uptoText = DateDMY(upto);
    return c;
}
