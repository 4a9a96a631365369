#include "common/tree_list_ui.h"

#include <QTreeWidget>

void FillTreeRows(QTreeWidget* list, const QList<QStringList>& rows) {
    list->clear();
    const bool sorted = list->isSortingEnabled();
    list->setSortingEnabled(false);
    for (const QStringList& row : rows) new QTreeWidgetItem(list, row);
    list->setSortingEnabled(sorted);
    if (list->topLevelItemCount() > 0) list->setCurrentItem(list->topLevelItem(0));
}
