#pragma once
// The item master (Product): the save with its barcode, opening-stock batch
// and name propagation, the read of one item, the delete, and the look-up
// lists of the item form.
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <set>

#include "masters/item_list_model.h"
#include "masters/ledger_groups.h"  // Refusal
#include "db/database.h"

// The boxes of the item form a refusal sends the focus to, or a read leaves alone.
enum class ProductField {
    Name,
    Code,
    Category,
    Packing,
    Company,
    STax,
    PTax,
    MinLevel,
    MaxLevel,
    SaleRate,
    Mrp,
    PurRate,
    Case,
    Barcode,
    Hsn,
    Description,
    Commission,
    SComm,
    WeighingScale,
    ImagePath,
    Extra1,
    Extra2,
    Extra3,
    Extra4,
    Extra5,
    Extra6,
    AgeCategory,
    ProductFor,
    Rate1,
    Rate2,
    Rate3,
    Rate4,
    Rate5,
    OpQty,
};

// An item as the form holds it, numbers as typed in their boxes (an empty
// box is 0).
struct ProductEntry {
    QString name, code, category, packing, company, stax, ptax;
    int minLevel = 0, maxLevel = 0;  // whole-number columns
    double saleRate = 0, mrp = 0, purRate = 0;
    int caseSize = 0;
    QString barcode, hsn, description;
    double commission = 0, sComm = 0;
    bool weighingScale = false;
    QString imagePath;
    std::array<QString, 6> extras;
    QString ageCategory, productFor;
    std::array<double, 5> rates{};
    // "Add Stock": the opening quantity is stored and the opening batch written.
    // Without it a stored item keeps its opening quantity.
    bool addStock = false;
    double opQty = 0;
};

struct ProductSaveOptions {
    bool newMode = false;       // the form's mode is "NEW"
    bool codeProposed = false;  // the code is still the one proposed: kept while free, else taken afresh
    // Under Edit, the code of the item read: a code typed over it that another
    // item holds is refused instead of overwriting that item.
    QString editedCode;
    QDate today;
    // Under Edit, the item's change stamp when it was read: an item changed
    // or deleted elsewhere since is refused (DocumentChangedElsewhere).
    std::optional<int> loadedStamp;
};

// Item names are kept in upper case, trimmed.
QString ItemNameForm(const QString& typed);

// The item save: the checks in the form's order (the first failing one is
// returned and nothing is written; texts longer than their column, a code
// another item holds in any letter case and an opening batch number longer
// than a batch takes are refused too), the barcode, the item row (inserted or
// updated as the stored rows say, not the mode) with its name in upper case,
// the opening batch with "Add Stock", the new name on the item's lines,
// batches and schemes, and the item's current quantity as the sum of its
// batches. Control characters are dropped from every text. Writes back the
// code and name used and, when the opening batch got one, its barcode. The
// first form works inside the caller's action: it takes the barcode's look-up
// key, the lot series (with "Add Stock") and the item code series, which the
// caller takes at its start when it holds later locks. The second is an
// action of its own; a row the unique index refuses comes back as a refusal
// in words.
std::optional<Refusal> SaveProduct(const Db& db, UnitOfWork& uow, ProductEntry& entry,
                                   const ProductSaveOptions& options);
std::optional<Refusal> SaveProduct(const Db& db, ProductEntry& entry,
                                   const ProductSaveOptions& options);
// The locks SaveProduct takes at its start.
QList<LockKey> ProductSaveLocks(const ProductEntry& entry);

// Sets IName on every document line, batch and scheme of the item.
void PropagateItemName(const Db& db, UnitOfWork& uow, const QString& code, const QString& name);

struct LoadedProduct {
    ProductEntry entry;                 // opening quantity not read
    std::set<ProductField> nullFields;  // Null columns: their boxes keep what they hold
};
// The item's row.
std::optional<LoadedProduct> LoadProduct(const Db& db, const QString& code);

// The item that holds the code (without letter case): its code as stored and
// its name.
struct ProductHolder {
    QString code, name;
};
std::optional<ProductHolder> ProductCodeHolder(const Db& db, const QString& code);
// "Code RIC001 belongs to RICE BAG", the line that names the holder.
QString ProductHolderLine(const ProductHolder& holder);

// The most characters a text box of the item form may hold: its Product
// column's width; the name takes what the narrowest table it is copied to
// takes. 0: no limit.
int ProductTextWidth(ProductField field);
// "Code is too long: at most 50 characters" for a text over its width.
std::optional<QString> ProductTextTooLong(ProductField field, const QString& text);

// Does any document line name the item?
bool ProductHasLines(const Db& db, const QString& code);
inline const QString kProductInUse =
    QStringLiteral("Transaction  exist in this Product !! Can't Delete");
// Deletes the item and its extra barcodes unless lines name it (then the
// refusal). Its batches stay.
std::optional<QString> DeleteProduct(const Db& db, UnitOfWork& uow, const QString& code);
std::optional<QString> DeleteProduct(const Db& db, const QString& code);
// The check-list delete: every listed item without lines goes; returns how many.
int DeleteProductsWithoutLines(const Db& db, UnitOfWork& uow, const QStringList& codes);
int DeleteProductsWithoutLines(const Db& db, const QStringList& codes);

// Pick lists and boxes of the item form.
struct ItemFormLists {
    QStringList units, categories, companies, saleTaxes, purchaseTaxes, hsnCodes, ageCategories,
        productFors;
};
ItemFormLists LoadItemFormLists(const Db& db);
QStringList CategoryNames(const Db& db);
QStringList ManufacturerNames(const Db& db);
// Codes of the purchase tax types, in the table's order.
QStringList PurchaseTaxCodes(const Db& db);
// The stored category / manufacturer whose name equals the text (without
// letter case), as stored.
std::optional<QString> StoredCategoryName(const Db& db, const QString& text);
std::optional<QString> StoredManufacturerName(const Db& db, const QString& text);

// The item master's list: code, name, packing, category, taxes, levels, rates,
// HSN, barcode, the opening and current quantities of its batches, and the
// other item columns; ordered by name. By name the text is found in the name
// or begins the company or category; otherwise it begins the code or is the
// main barcode.
ItemListSpec ItemMasterListSpec(bool byName);
