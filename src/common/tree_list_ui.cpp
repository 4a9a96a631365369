/*
 * Creates, fills and places the lists of the forms and handles the keys of a list opened under an
 * input box. Filling stores each row's id in the user data of its first column, and reading the
 * current row takes it from there, so both must use the same column and role.
 */
#include "common/tree_list_ui.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTreeWidget>

void FillTreeRows(QTreeWidget* list, const QList<QStringList>& rows, const QList<qint64>& ids) {
    list->clear();
    // With sorting on, each new item would move to its sorted place at once, so the setting is
    // saved and put back after the loop.
    const bool sorted = list->isSortingEnabled();
    list->setSortingEnabled(false);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        auto* item = new QTreeWidgetItem(list, rows[i]);
        // ids may be shorter than rows; a row without one reads back as 0, the same as no current
        // row.
        if (i < ids.size()) item->setData(0, Qt::UserRole, ids[i]);
    }
    list->setSortingEnabled(sorted);
    // Chosen after sorting is back on, so it is the top row as displayed.
    if (list->topLevelItemCount() > 0) list->setCurrentItem(list->topLevelItem(0));
}

qint64 CurrentRowId(const QTreeWidget* list) {
    const QTreeWidgetItem* item = list->currentItem();
    return item ? item->data(0, Qt::UserRole).toLongLong() : 0;
}

void FitHeadings(QTreeView* list) {
    QHeaderView* h = list->header();
    // Applies the style first, so that the width is measured with the font the headings are drawn
    // in.
    h->ensurePolished();
    for (int c = 0; c < h->count(); ++c) {
        if (h->isSectionHidden(c)) continue;
        const QString text = list->model()->headerData(c, Qt::Horizontal).toString();
        // Text, padding and room for a sort arrow.
        const int wanted = h->fontMetrics().horizontalAdvance(text) + 28;
        if (h->sectionSize(c) < wanted) h->resizeSection(c, wanted);
    }
}

bool PickListKey(const QKeyEvent* key, QWidget* list, QWidget* box,
                 const std::function<void()>& pick, bool pickable) {
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // When pickable is false, Enter falls through and returns false, leaving the key to the
    // caller.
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
    // Must come before sorting is switched on, which sorts at once by the marked column. With -1
    // no column is marked, and rows keep their order until a heading is clicked.
    list->header()->setSortIndicator(-1, Qt::AscendingOrder);
    list->setSortingEnabled(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    return list;
}

void ShowListUnder(QWidget* list, QWidget* box, int width, int height) {
    QWidget* form = list->parentWidget();
    // The list is positioned in its parent's coordinates, so box must lie somewhere inside that
    // same parent.
    const QPoint at = box->mapTo(form, QPoint(0, box->height() + 2));
    const int w = qMin(width, form->width() - at.x() - 4);
    const int h = qMin(height, form->height() - at.y() - 4);
    // The least size wins over the room left: with 150 pixels free the list is still 200 wide and
    // runs past the form's edge.
    list->setGeometry(at.x(), at.y(), qMax(w, 200), qMax(h, 80));
    list->show();
    list->raise();
}
