/*
 * Turns what a grid or list shows into rows of text, writes them to a new xlsx workbook and opens
 * it. The view exports gather their rows with SheetFromView and their name with ExportStemOf, then
 * go through SheetToExcel; typed sheets share only the last stage, which fixes the path, writes
 * and then opens. An AppError travels up to the caller, except from ExportGridToExcel, which shows
 * it.
 */
#include "ui/grid_export_ui.h"

#include <QAbstractItemView>
#include <QDir>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QTableView>
#include <QTreeView>

#include "db/app_error.h"
#include "ui/open_document_ui.h"
#include "common/prompts.h"

namespace {

// Null for any other kind of view; SheetFromView then takes the columns in model order and hides
// none.
QHeaderView* headerOf(const QAbstractItemView* view) {
    if (auto* t = qobject_cast<const QTableView*>(view)) return t->horizontalHeader();
    if (auto* t = qobject_cast<const QTreeView*>(view)) return t->header();
    return nullptr;
}

bool rowHidden(const QAbstractItemView* view, int row) {
    if (auto* t = qobject_cast<const QTableView*>(view)) return t->isRowHidden(row);
    // A tree numbers its rows per parent, so the root has to be given too.
    if (auto* t = qobject_cast<const QTreeView*>(view))
        return t->isRowHidden(row, view->rootIndex());
    return false;
}

QString writeAndOpen(const QAbstractItemView* view) {
    return SheetToExcel(view->window(), ExportStemOf(view), SheetFromView(view));
}

}  // namespace

namespace {

// A new workbook in the export folder named after stem, written by write,
// then opened and its place told.
template <typename Write>
QString writeNewWorkbookAndOpen(QWidget* owner, const QString& stem, Write write) {
    // Keeps only plain letters, digits and underscores: "Sales - May" becomes "SalesMay", and a
    // title with none of them falls back to "Export".
    QString name = stem;
    name.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]")));
    if (name.isEmpty()) name = QStringLiteral("Export");
    const QString path = NewExportPath(ExportFolder(), name, QStringLiteral("xlsx"));
    write(path);
    ShowExportedFile(owner, path);
    return path;
}

}  // namespace

QString ExportStemOf(const QWidget* widget) {
    // A screen inside the main window's workspace is the child of its
    // sub-window; the main window holds every screen.
    const QWidget* screen = widget;
    while (screen && !screen->isWindow() &&
           !qobject_cast<const QMdiSubWindow*>(screen->parentWidget()))
        screen = screen->parentWidget();
    // Null here means widget was null; the empty stem later becomes "Export".
    if (!screen) return {};
    return screen->objectName().isEmpty() ? screen->windowTitle() : screen->objectName();
}

QString SheetToExcel(QWidget* owner, const QString& stem, const SheetRows& rows) {
    // Capturing rows by reference is sound because write runs before this call returns.
    return writeNewWorkbookAndOpen(owner, stem,
                                   [&](const QString& path) { WriteXlsxWorkbook(path, rows); });
}

QString TypedSheetToExcel(QWidget* owner, const QString& stem, const TypedSheet& sheet) {
    return writeNewWorkbookAndOpen(owner, stem,
                                   [&](const QString& path) { WriteTypedWorkbook(path, {sheet}); });
}

SheetRows SheetFromView(const QAbstractItemView* view) {
    SheetRows rows;
    const QAbstractItemModel* model = view->model();
    // Without a model there is not even a heading row.
    if (!model) return rows;
    const QHeaderView* header = headerOf(view);
    QList<int> columns;
    for (int v = 0; v < model->columnCount(view->rootIndex()); ++v) {
        // Columns in the order the screen shows them.
        const int c = header ? header->logicalIndex(v) : v;
        // Takes the model's column number, so it must follow the translation from screen position:
        // with column 2 dragged to the front, v = 0 gives c = 2.
        if (header && header->isSectionHidden(c)) continue;
        // Headings and cells both follow this one list, which keeps them aligned.
        columns << c;
    }
    // A grid that keeps its headings in its first row hides its header.
    if (!header || !header->isHidden()) {
        QStringList headings;
        for (int c : columns)
            headings << model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        rows << headings;
    }
    // Walks only the rows directly under the root, so the children of a tree's items are not
    // exported.
    for (int r = 0; r < model->rowCount(view->rootIndex()); ++r) {
        if (rowHidden(view, r)) continue;
        QStringList cells;
        for (int c : columns)
            cells << model->index(r, c, view->rootIndex()).data(Qt::DisplayRole).toString();
        rows << cells;
    }
    return rows;
}

QString GridToExcel(const QAbstractItemView* grid) { return writeAndOpen(grid); }

void ExportGridToExcel(const QAbstractItemView* grid) {
    try {
        // The path is dropped here; callers that need it use GridToExcel and handle the error
        // themselves.
        writeAndOpen(grid);
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

QString ExportListViewToExcel(const QAbstractItemView* list) { return writeAndOpen(list); }
