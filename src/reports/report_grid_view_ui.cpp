/*
 * Shows a ReportGrid in a table and tells what the user does with its rows. Grid row 0 feeds the
 * horizontal header and grid row r is model row r - 1, so rowActivated and currentGridRow() add
 * the 1 back. The view's setGrid sets the font, hands the grid to the model, applies the column
 * formats and then widens columns to their texts. Cells are read from the grid role by role when
 * the view asks for them.
 */
#include "reports/report_grid_view_ui.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QFontMetrics>
#include <algorithm>

#include "ui/form_style_ui.h"

namespace {

// The cell's own alignment, else its column's, else as the flex grid's
// general alignment: numbers right, texts left.
Qt::Alignment reportCellAlignment(CellAlign own, bool number, const ReportColumn& column) {
    CellAlign a = own != CellAlign::Default ? own : column.align;
    if (a == CellAlign::Default) a = number ? CellAlign::Right : CellAlign::Left;
    switch (a) {
    case CellAlign::Centre: return Qt::AlignHCenter | Qt::AlignVCenter;
    case CellAlign::Right: return Qt::AlignRight | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// Only what the cell sets: the view's font supplies the rest.
QVariant reportCellFont(const CellStyle& style) {
    // An empty variant leaves the view's font as it is. A font made here has both bold and italic
    // set, so an italic cell in a bold grid is drawn without bold.
    if (!style.bold && !style.italic && style.fontSize <= 0) return {};
    QFont f;
    f.setBold(style.bold);
    f.setItalic(style.italic);
    if (style.fontSize > 0) f.setPointSizeF(style.fontSize);
    return f;
}

// Each role reads only what it shows: a number's text is formatted here, as
// the cell is drawn.
QVariant reportCellRole(const ReportGrid& grid, int row, int col, int role) {
    switch (role) {
    case Qt::DisplayRole: return grid.text(row, col);
    case Qt::FontRole: return reportCellFont(grid.style(row, col));
    case Qt::BackgroundRole:
        if (const std::optional<CellColour> back = grid.style(row, col).back)
            return QBrush(QColor(back->r, back->g, back->b));
        return {};
    case Qt::ForegroundRole:
        if (const std::optional<CellColour> fore = grid.style(row, col).fore)
            return QBrush(QColor(fore->r, fore->g, fore->b));
        return {};
    case Qt::TextAlignmentRole:
        return int(reportCellAlignment(grid.style(row, col).align, grid.value(row, col).has_value(),
                                       grid.column(col)));
    default: return {};
    }
}

}  // namespace

ReportGridModel::ReportGridModel(QObject* parent) : QAbstractTableModel(parent) {}

void ReportGridModel::setGrid(ReportGrid grid) {
    // The reset pair makes the view drop its indexes into the old grid, so a current row does not
    // survive a new one.
    beginResetModel();
    grid_ = std::move(grid);
    endResetModel();
}

int ReportGridModel::rowCount(const QModelIndex& parent) const {
    // One less for the headings, and max covers a grid without rows. The grid's last row counts
    // too: 5 grid rows give 4 here.
    return parent.isValid() ? 0 : std::max(grid_.rowCount() - 1, 0);
}

int ReportGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : grid_.colCount();
}

QVariant ReportGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    return reportCellRole(grid_, index.row() + 1, index.column(), role);
}

QVariant ReportGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::BackgroundRole) return {};  // the header's own look
    return reportCellRole(grid_, 0, section, role);
}

ReportGridView::ReportGridView(QWidget* parent, const char* name)
    : QTableView(parent), model_(new ReportGridModel(this)) {
    setObjectName(QString::fromLatin1(name));
    setModel(model_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    setWordWrap(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->hide();
    // Fixed row heights: nothing is measured row by row, whatever the size.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
}

void ReportGridView::setGrid(ReportGrid grid) {
    QFont f = font();
    if (grid.fontSize > 0) f.setPointSizeF(grid.fontSize);
    f.setBold(grid.fontBold);
    setFont(f);
    // Comes after the font, whose size and weight must be read before the grid is moved away, and
    // before the widths, which need the new columns to exist.
    model_->setGrid(std::move(grid));
    const ReportGrid& g = model_->grid();
    for (int c = 0; c < g.colCount(); ++c) {
        const ReportColumn& col = g.column(c);
        setColumnHidden(c, col.hidden());
        // Sets the column's own width outright. widenToTexts only widens, so it has to run after
        // this loop or its work would be undone.
        if (!col.hidden()) setColumnWidth(c, std::max(col.width / kTwipsPerPixel, 1));
    }
    widenToTexts();
}

void ReportGridView::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) widenToTexts();
}

void ReportGridView::widenToTexts() {
    // The widths were drawn for one font; the machine's may be wider, and a
    // date or figure cut short ("01-04-202") reads as another. A long
    // report is measured by its first and last rows.
    constexpr int kFirstRows = 1000, kLastRows = 100;
    const ReportGrid& g = grid();
    // Item text is drawn with the focus margin plus one pixel on either side, and a grid line
    // takes one more.
    const int margins =
        2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) +
        (showGrid() ? 1 : 0);
    const QFontMetrics plain = fontMetrics();
    for (int c = 0; c < g.colCount(); ++c) {
        if (isColumnHidden(c)) continue;
        int need = 0;
        auto measure = [&](int r) {
            const QString text = g.text(r, c);
            if (text.isEmpty()) return;
            // Measured in the font the cell is drawn with, its own settings laid over the view's,
            // as bold text may be wider.
            const QVariant own = reportCellFont(g.style(r, c));
            const int width = own.isValid()
                                  ? QFontMetrics(own.value<QFont>().resolve(font())).horizontalAdvance(text)
                                  : plain.horizontalAdvance(text);
            need = std::max(need, width + margins);
        };
        const int rows = g.rowCount();
        // For 5000 rows this measures 1..1000 and then 4900..4999; for 1050 the second loop starts
        // at 1001, so no row is measured twice. The heading in row 0 is left out.
        for (int r = 1; r < std::min(rows, kFirstRows + 1); ++r) measure(r);
        for (int r = std::max(kFirstRows + 1, rows - kLastRows); r < rows; ++r) measure(r);
        if (need > columnWidth(c)) setColumnWidth(c, need);
    }
}

void ReportGridView::releaseRows() {
    // Goes to the model directly, so the view's setGrid does not set font and widths again. The
    // old cells are freed unless another copy of the grid shares them.
    model_->setGrid(GridHeadingsOf(model_->grid()));
}

int ReportGridView::currentGridRow() const {
    const QModelIndex i = currentIndex();
    // 0 can stand for no row, as grid row 0 is the headings.
    return i.isValid() ? i.row() + 1 : 0;
}

void ReportGridView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The keypad's Enter carries KeypadModifier and still counts; with Ctrl, Shift or Alt the
        // key goes to the base class. Without a current row a plain Enter is consumed and nothing
        // is emitted.
        if (event->modifiers() & ~Qt::KeypadModifier) break;
        if (const int row = currentGridRow()) emit rowActivated(row);
        event->accept();
        return;
    case Qt::Key_Escape:
        emit escapePressed();
        event->accept();
        return;
    default: break;
    }
    QTableView::keyPressEvent(event);
}

void ReportGridView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const QModelIndex i = indexAt(event->position().toPoint());
        if (i.isValid()) {
            emit rowActivated(i.row() + 1);
            event->accept();
            return;
        }
    }
    QTableView::mouseDoubleClickEvent(event);
}

void ReportGridView::mousePressEvent(QMouseEvent* event) {
    // The base class comes first, so a row under the pointer is already current when
    // popupRequested is emitted.
    QTableView::mousePressEvent(event);
    if (event->button() == Qt::RightButton) emit popupRequested(event->globalPosition().toPoint());
}
