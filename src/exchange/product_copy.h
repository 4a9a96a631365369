#pragma once
// The item master copy from the master company database into other company
// databases: items by code, batches by code and batch number. Quantities never
// travel: stock is each company's own, derived from its own lines.
#include <QString>
#include <QStringList>
#include <functional>

#include "db/database.h"

struct ProductCopyResult {
    int itemsInserted = 0;
    int itemsUpdated = 0;
    int batchesInserted = 0;
    int batchesUpdated = 0;
};

// The progress bar's maximum for a master of that many items.
int ProductCopyBarMax(int itemCount);

// Copies the master's items (and batches when asked) into the target in one
// transaction under the target's copy lock; new batches and items get their
// stock recomputed from the target's lines. bar(value, max) is called with
// max first and after each chunk of items. Throws DbError; the target is then
// as it was.
ProductCopyResult CopyProductsTo(const Db& master, const Db& target, bool withBatches,
                                 const std::function<void(int value, int max)>& bar = {});
