#pragma once
// An item list with check boxes in its first column while ticking is on; ticks
// are kept by item code, so a refilter or a re-read keeps them.
#include <QIdentityProxyModel>
#include <QSet>
#include <QStringList>

class CheckableItemList : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    void setCheckable(bool on);
    bool checkable() const { return checkable_; }
    QStringList ticked() const { return QStringList(ticked_.begin(), ticked_.end()); }
    void clearTicks() { ticked_.clear(); }

    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    // The source is an ItemListModel.
    QString codeOf(const QModelIndex& index) const;

    bool checkable_ = false;
    QSet<QString> ticked_;
};
