#pragma once
// The floating pick lists of the stock adjustment and stock conversion
// screens: an item list on the item list model or a batch list, dropped under
// its box, with the keys both screens give them.
#include <QObject>
#include <QPointer>
#include <functional>

class ItemListModel;
class QAbstractItemView;
class QLineEdit;
class QTreeView;
class QTreeWidget;
class QWidget;

class PickBox : public QObject {
public:
    enum class Kind { Item, Batch };
    // The list floats over the form, gapTwips below the box; rightAligned puts
    // its right edge on the box's.
    PickBox(QWidget* form, QLineEdit* box, Kind kind, const char* listName, int gapTwips,
            bool rightAligned = false);

    QAbstractItemView* list() const { return list_; }
    QTreeView* itemList() const;
    QTreeWidget* batchList() const;
    ItemListModel* items() const { return items_; }

    bool shown() const;
    void show();
    void hide();
    // The item list refiltered with the box's text (every item for a blank one).
    void refilter();
    // The batch list filled with these rows (the batch number first).
    void fillBatches(const QList<QStringList>& rows);
    int rowCount() const;

    // Takes the list's current row into the boxes (item: code and name).
    std::function<void(const QString& first, const QString& second)> onTake;
    // Where Enter with text in the box moves.
    QWidget* next = nullptr;
    // F10 in the box opens the item master.
    bool itemMaster = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    // Only while the list is shown (a batch list: and holds rows).
    bool take();

    QWidget* form_;
    QLineEdit* box_;
    Kind kind_;
    int gap_;
    bool right_;
    QAbstractItemView* list_ = nullptr;
    ItemListModel* items_ = nullptr;
};
