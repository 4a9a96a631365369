#pragma once
// What the stock adjustment and stock conversion screens look up while a
// line is typed: their item pick list, an item by its exact name, and a
// batch read after its stock is recomputed.
#include <QString>
#include <QVariant>

#include "db/database.h"
#include "masters/item_list_model.h"

// Code, Name, Unit, Rate ("#0.00"), STax, Category, Company; the items whose
// name begins with the typed text, by name.
ItemListSpec StockItemPickSpec();

struct StockItem {
    bool found = false;
    QString icode, iname;
    QVariant stax, minQty, maxQty;  // Null when the item has none
};
// The item with exactly that name (the first made, when several share it).
StockItem StockItemByName(const Db& db, const QString& name);

// A batch as read when its box is left, after its stock is recomputed.
struct StockBatch {
    bool found = false;
    double curQty = 0, mrp = 0, srate = 0, prate = 0;
    QString lotNo, size, colour, mfg, exp;
};
StockBatch StockBatchAfterRecompute(const Db& db, const QString& icode, const QString& bhno);
