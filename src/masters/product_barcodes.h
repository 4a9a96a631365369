#pragma once
// Barcodes of items: the main one in Product.LotNo and any number of further
// ones in PRODUCT_BR. A barcode belongs to one item only, wherever it is held,
// because the counter finds the item by it.
#include <QString>
#include <QStringList>
#include <optional>

#include "masters/ledger_groups.h"  // Refusal
#include "db/database.h"

struct BarcodeHolder {
    QString code;
    QString name;  // empty when the holder has no Product row
};

// The item other than `code` that holds the barcode, in PRODUCT_BR first,
// then as its main barcode. Nothing for a blank barcode.
std::optional<BarcodeHolder> OtherBarcodeHolder(const Db& db, const QString& barcode,
                                                const QString& code);
// OtherBarcodeHolder's look-up for a statement that joins it with others (the
// item save's checks): its SQL, giving the holder's code and name in one row
// at most, and its values. A blank barcode is for the caller to leave out.
QString OtherBarcodeHolderSql(Engine e);
QVariantList OtherBarcodeHolderValues(const QString& barcode, const QString& code);
// "your current barcode already assigned in Product, Code:…" naming the holder.
QString BarcodeAssignedMessage(const BarcodeHolder& holder);

// Adds the barcode to the item's PRODUCT_BR rows unless some row holds it
// already; a blank barcode is not stored. Runs in the caller's action and
// holds the item code series to its end: every writer of an item's barcode
// (the item saves, the barcode rebuild) holds it, so two workstations never
// store one barcode twice; a caller that holds other locks takes
// MasterCodeLock(MasterCode::Product) at its start.
void StoreItemBarcode(const Db& db, UnitOfWork& uow, const QString& code, const QString& barcode);
// The same for a caller that holds those locks already (the item save takes
// them with its others at its start).
void StoreItemBarcodeLocked(const Db& db, const QString& code, const QString& barcode);
// Its statement and values, for a caller that sends it with another; no values
// for a blank barcode, which stores nothing.
QString StoreItemBarcodeSql();
QVariantList StoreItemBarcodeValues(const QString& code, const QString& barcode);

// The item's PRODUCT_BR barcodes in the order they were added.
QStringList ItemBarcodes(const Db& db, const QString& code);

enum class BarcodeField { Name, Barcode };

// The extra-barcode panel's Add: refused for an item not saved yet ("Product
// Code not Exist  !!", focus to the name) and for a barcode another item
// holds (the assigned message); a barcode the item holds already or a blank
// one adds nothing; one longer than PRODUCT_BR.LOTNO takes is refused.
std::optional<Refusal> AddItemBarcode(const Db& db, UnitOfWork& uow, const QString& code,
                                      const QString& barcode);
std::optional<Refusal> AddItemBarcode(const Db& db, const QString& code, const QString& barcode);
// Removes the barcode from the item's PRODUCT_BR rows.
void DeleteItemBarcode(const Db& db, UnitOfWork& uow, const QString& code, const QString& barcode);
void DeleteItemBarcode(const Db& db, const QString& code, const QString& barcode);
