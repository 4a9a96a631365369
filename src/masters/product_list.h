#pragma once
// "Product List": every item with its category, company, tax codes, unit,
// rates and main barcode, filtered by a typed prefix, and the rebuild of the
// barcode table PRODUCT_BR from the listed items' main barcodes.
#include <QString>

#include "masters/item_list_model.h"
#include "db/database.h"

// The grid: "ICode", "IName", "Category", "Company", "STax", "PTax", "Unit",
// "SRate", "PRate" ("#0.00"), "LotNo"; the items whose code, name, category,
// company, sale tax or purchase tax code begins with the filter text, in code
// order.
ItemListSpec ProductListSpec();

struct BarcodeRebuild {
    int removed = 0;  // barcodes of items that no longer exist
    int added = 0;    // main barcodes registered
};

// In one transaction: removes the PRODUCT_BR rows of items that no longer
// exist, then registers the main barcode of every item the filter lists (in
// list order) that is not blank and that no PRODUCT_BR row holds yet, so a
// barcode shared by two items goes to the first.
// The first form works inside the caller's action, holding the item code
// series (the item saves' lock) to its end.
BarcodeRebuild RebuildProductBarcodes(const Db& db, UnitOfWork& uow, const QString& filter);
BarcodeRebuild RebuildProductBarcodes(const Db& db, const QString& filter);
