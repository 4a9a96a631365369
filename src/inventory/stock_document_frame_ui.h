#pragma once
// The frame of the stock documents typed batch by batch (adjustment,
// conversion): the line's barcode, item and batch boxes with their floating
// pick lists and the batch's current stock, and Enter moving on as Tab only
// outside the pick boxes (there Enter takes from the list).
#include <QHash>
#include <QList>
#include <QString>
#include <functional>

#include "ui/document_frame_ui.h"

class PickBox;
class QLabel;
class QLineEdit;
class QTreeView;
class QTreeWidget;
struct StockItem;

class StockDocumentFrame : public DocumentFrame {
    Q_OBJECT
public:
    // Enter moves on as Tab while this is on.
    bool enterAsTab() const { return enterAsTab_; }

    QLineEdit* txtBarcode = nullptr;
    QLineEdit* aIName = nullptr;
    QLineEdit* aICode = nullptr;  // hidden: the code of the named item
    QLabel* BCap = nullptr;
    QLineEdit* aBHNo = nullptr;
    QLineEdit* txtCQty = nullptr;
    QTreeView* ListofItem = nullptr;
    QTreeWidget* lVBatch = nullptr;

    // No list opens a stock document by its number: nothing to load.
    void openDocument(const DocumentRequest&) override {}

protected:
    StockDocumentFrame(const char* name, const QString& caption, QWidget* parent);

    // The line's boxes, made in `box` (the stock in `stockBox`); a batch taken
    // moves on to afterBatch. inStockOnly leaves empty batches off the list.
    void lineBoxes(QWidget* box, QWidget* stockBox, QWidget* afterBatch, bool inStockOnly);
    // An item name box with its pick list: a row taken fills code and name.
    PickBox* itemPick(QLineEdit* name, QLineEdit* code, const char* listName, QWidget* next);
    // A batch box with its pick list.
    PickBox* batchPick(QLineEdit* box, const char* listName, QWidget* next,
                       bool rightAligned = false);
    // A name typed that no item has opens the pick list on it.
    void listOnTyping(QLineEdit* name, PickBox* pick);
    // The pick list refiltered by its box, shown under a filled one.
    static void showPick(PickBox* pick, QLineEdit* name);
    // The line item's batches into its batch list.
    void fillBatchList();

    // Runs when the box gets the cursor.
    void onEnter(QWidget* box, std::function<void()> f);
    // The cursor coming into these boxes turns Enter as Tab on or off.
    void enterAsTabIn(const QList<QWidget*>& boxes, bool on);

    // The line's item found by its name.
    virtual void itemNamed(const StockItem&) {}
    // The line's batch box left for another box.
    virtual void batchLeft() = 0;

    std::optional<bool> screenEvent(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    PickBox* itemPick_ = nullptr;
    PickBox* batchPick_ = nullptr;
    double cqty_ = 0;  // the line batch's stock txtCQty shows
    bool enterAsTab_ = true;

private:
    void leaveItemName();
    void leaveBarcode();

    bool inStockOnly_ = false;
    QHash<QWidget*, QList<std::function<void()>>> enters_;
};
