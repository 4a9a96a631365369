/*
 * Fills, widens, places and reads the keys of the flat lists and grids on the forms. FillTreeRows
 * loads a tree widget, makes its first row current and ends in FitCells, and CurrentRowId reads
 * back the id kept under Qt::UserRole on column 0. The fitting functions leave no column narrower
 * than they found it, and they polish the widget before measuring because a style can change its
 * font. ShowListUnder opens an overlay list beside its box, and PickListKey answers the keys that
 * pick from it or close it.
 */
#include "ui/tree_list_ui.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>
#include <QTableWidget>
#include <QTreeWidget>

#include "ui/pick_list_ui.h"

void FillTreeRows(QTreeWidget* list, const QList<QStringList>& rows, const QList<qint64>& ids) {
    list->clear();
    // The caller's setting is put back afterwards, so a list that does not sort is not made to.
    const bool sorted = list->isSortingEnabled();
    list->setSortingEnabled(false);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        auto* item = new QTreeWidgetItem(list, rows[i]);
        // With fewer ids than rows the rest carry no data, which CurrentRowId reads as 0.
        if (i < ids.size()) item->setData(0, Qt::UserRole, ids[i]);
    }
    list->setSortingEnabled(sorted);
    // Sorting is back on by now, so this is the top row as shown, which need not be rows[0].
    if (list->topLevelItemCount() > 0) list->setCurrentItem(list->topLevelItem(0));
    FitCells(list);
}

qint64 CurrentRowId(const QTreeWidget* list) {
    const QTreeWidgetItem* item = list->currentItem();
    return item ? item->data(0, Qt::UserRole).toLongLong() : 0;
}

void FitHeadings(QTreeView* list) {
    QHeaderView* h = list->header();
    h->ensurePolished();
    for (int c = 0; c < h->count(); ++c) {
        if (h->isSectionHidden(c)) continue;
        const QString text = list->model()->headerData(c, Qt::Horizontal).toString();
        // Text, padding and room for a sort arrow.
        const int wanted = h->fontMetrics().horizontalAdvance(text) + 28;
        // A heading 60 pixels wide wants 88: a column of 70 grows to 88, one of 100 stays.
        if (h->sectionSize(c) < wanted) h->resizeSection(c, wanted);
    }
}

void FitCells(QTreeView* list) {
    if (!list->model()) return;
    // The cells are measured in the font the form's style gives the list.
    list->ensurePolished();
    for (int c = 0; c < list->model()->columnCount(); ++c) {
        const int before = list->columnWidth(c);
        // A column squeezed to zero width is left so; fitting it to its contents would open it
        // again.
        if (list->isColumnHidden(c) || before == 0) continue;
        list->resizeColumnToContents(c);
        // Fitting to contents can also shrink: a column of 120 whose cells need 80 drops to 80 and
        // is set back to 120 here.
        if (list->columnWidth(c) < before) list->setColumnWidth(c, before);
    }
}

void KeepRowsInSight(QTreeView* list, int rows) {
    list->ensurePolished();
    // A row is the text's height and the item's margins above and below.
    const int row = list->fontMetrics().height() +
                    2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameVMargin, nullptr, list) + 1);
    const int header = list->isHeaderHidden() ? 0 : list->header()->sizeHint().height();
    const int scrollBar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    // With rows of 22, a header of 24, a scroll bar of 16 and a frame of 1, five rows need 24 +
    // 110 + 16 + 2 = 152.
    list->setMinimumHeight(header + rows * row + scrollBar + 2 * list->frameWidth());
}

bool PickListKey(const QKeyEvent* key, QWidget* list, QWidget* box,
                 const std::function<void()>& pick, bool pickable) {
    // Tab takes the row as Enter does: the list never keeps it.
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                       (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier);
    if (enter && pickable) {
        pick();
        return true;
    }
    if (key->key() == Qt::Key_Escape) {
        list->hide();
        box->setFocus();
        return true;
    }
    return false;
}

QTreeWidget* NamedList(QWidget* parent, const char* name, const QStringList& headings) {
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setRootIsDecorated(false);
    list->setAllColumnsShowFocus(true);
    list->setHeaderLabels(headings);
    return list;
}

QTreeWidget* SortableList(QWidget* parent, const char* name, const QStringList& headings) {
    QTreeWidget* list = NamedList(parent, name, headings);
    // Section -1 means no sort column. It has to be set first, because switching sorting on sorts
    // at once by the indicator's column.
    list->header()->setSortIndicator(-1, Qt::AscendingOrder);
    list->setSortingEnabled(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    return list;
}

void ShowListUnder(QWidget* list, QWidget* box, int width, int height) {
    QWidget* form = list->parentWidget();
    // mapTo needs the list's parent to be an ancestor of the box.
    const QPoint top = box->mapTo(form, QPoint(0, 0));
    const int under = top.y() + box->height() + 2;
    const int roomBelow = form->height() - under - 4;
    const int roomAbove = top.y() - 6;
    const int least = qMin(height, 80);
    const int w = qMax(qMin(width, form->width() - top.x() - 4), 200);
    // Under the box, or above it where only there is room: never over it.
    if (roomBelow >= least || roomBelow >= roomAbove) {
        list->setGeometry(top.x(), under, w, qMax(qMin(height, roomBelow), least));
    } else {
        // In a form 400 high with a box 24 high at y 300, 70 pixels are left below and 294 above.
        // A list of 200 needs at least 80, so it opens above, at y 98.
        const int h = qMin(height, roomAbove);
        list->setGeometry(top.x(), top.y() - 2 - h, w, h);
    }
    CloseWhenLeft(list, box);
    list->show();
    list->raise();
}

void FitHeadingRow(QTableWidget* grid) {
    grid->ensurePolished();
    for (int c = 0; c < grid->columnCount(); ++c) {
        if (grid->isColumnHidden(c)) continue;
        // A column without items keeps 0 here and so keeps its width.
        int wanted = 0;
        for (int r = 0; r < grid->rowCount(); ++r) {
            // Text and the cell's padding.
            if (const QTableWidgetItem* item = grid->item(r, c))
                wanted = qMax(wanted,
                              grid->fontMetrics().horizontalAdvance(item->text().trimmed()) + 16);
        }
        if (grid->columnWidth(c) < wanted) grid->setColumnWidth(c, wanted);
    }
}
