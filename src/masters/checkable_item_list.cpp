/*
 * Lays optional tick boxes over the first column of an item list. Ticks are held by item code, not
 * by row, so they stay with the item when rows move. setData records a tick and data reads it
 * back, both through codeOf.
 */
#include "masters/checkable_item_list.h"

#include "masters/item_list_model.h"

void CheckableItemList::setCheckable(bool on) {
    // The reset makes views ask for flags and check states again; ticks already set are kept.
    beginResetModel();
    checkable_ = on;
    endResetModel();
}

Qt::ItemFlags CheckableItemList::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QIdentityProxyModel::flags(index);
    if (checkable_ && index.column() == 0) f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant CheckableItemList::data(const QModelIndex& index, int role) const {
    if (role == Qt::CheckStateRole) {
        if (!checkable_ || index.column() != 0) return {};
        return ticked_.contains(codeOf(index)) ? Qt::Checked : Qt::Unchecked;
    }
    return QIdentityProxyModel::data(index, role);
}

bool CheckableItemList::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || !checkable_ || index.column() != 0)
        return QIdentityProxyModel::setData(index, value, role);
    const QString code = codeOf(index);
    if (value.toInt() == Qt::Checked)
        ticked_.insert(code);
    else
        ticked_.remove(code);
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

QString CheckableItemList::codeOf(const QModelIndex& index) const {
    // The cast is unchecked, so the source model must be an ItemListModel.
    const auto* items = static_cast<const ItemListModel*>(sourceModel());
    return items->codeAt(mapToSource(index).row());
}
