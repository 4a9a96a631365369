#pragma once
// Opening stock, batch by batch (frmStockEntry): the save's checks and its one
// action (batch, batch stock, item stock), the net rate, the batch list and
// the guarded delete. The form only moves boxes to and from these.
//
// Opening stock is no numbered document: what is edited is a batch, taken
// back by Edit or by its barcode. Its change stamp (guarded::openingStock(),
// series the item code, number the batch number) is read as it is taken back
// and claimed by the save that writes it and by its delete.
#include <QList>
#include <QString>
#include <optional>

#include "common/document_guard.h"
#include "db/database.h"
#include "masters/batch_variants.h"

inline const QString kInvalidProduct = QStringLiteral("Invalid Product !!");
inline const QString kInvalidBatchStyle = QStringLiteral("Invalid Batch/Style !!");
inline const QString kInvalidEntry = QStringLiteral("Invalid Entry !!");
inline const QString kInvalidTaxCode = QStringLiteral("Invalid Tax Code !!");
inline const QString kBatchInUse = QStringLiteral("Can't Delete!! Transaction Exist !!");
inline const QString kDeleteBatchQuestion = QStringLiteral("Are you sure to delete this entry ?");
inline const QString kCancelEntryQuestion = QStringLiteral("Do you want Cancel ?");

// Which box a refusal sends the focus to.
enum class StockEntryBox { Name, Style, SupplierCode, Tax, OpQty, Mrp, SaleRate, PurRate, NetRate };
struct StockEntryRefusal {
    QString text;
    StockEntryBox box;
};

// The save's checks in order; nothing when the entry may be saved. The
// entry's item name is the name box (the item is found by name).
std::optional<StockEntryRefusal> CheckOpeningStock(const Db& db, const OpeningStockBatch& e);
// The figures alone, the last of those checks: an opening quantity below 0
// or too large, a rate too large, a figure that is not a number.
std::optional<StockEntryRefusal> OpeningStockFigureRefusal(const OpeningStockBatch& e);

struct SavedOpeningStock {
    QString bhno;
    QString lotNo;  // the barcode the labels carry
    qint64 id = 0;
    int stamp = 0;  // the batch's stamp after the save
};
// The batch the screen took back, as its save claims it.
struct OpeningStockGuard {
    QString icode, bhno;       // the batch taken back (empty: none)
    std::optional<int> stamp;  // its stamp as taken back
    QString token;             // the save token kept with the stamp
};
// One action: the batch through the opening-stock variant, then its CurQty and
// the item's. Empty size or colour are saved as "NILL". Check first; a
// figure no shop means is an AppError naming its box, nothing written. In
// mode "EDIT" the batch taken back claims its stamp before it is written
// (DocumentChangedElsewhere when it changed since); any other batch written
// is claimed as new.
SavedOpeningStock SaveOpeningStock(const Db& db, OpeningStockBatch e,
                                   const OpeningStockGuard& guard = {});

// Purchase rate plus the tax code's rate of it; on an MRP-based code the rate
// of the stored MRP of the item's batch (no tax while that batch is not on
// file); no tax row, no tax.
double OpeningNetRate(const Db& db, const QString& tax, double prate, const QString& icode,
                      const QString& bhno);

// One row of the batch list LV1, values as stored.
struct StockBatchRow {
    qint64 id = 0;
    QString bhno, tax, lotNo, pcode, colour, size, mfg, exp, style, company, fit;
    QVariant opQty, curQty, mrp, srate, prate, nrate, opRate;
};
// The item's batches in batch-number order.
QList<StockBatchRow> StockEntryBatches(const Db& db, const QString& icode);
// The list's texts: quantities and rates as "#0.00", Null empty.
QStringList StockBatchCells(const StockBatchRow& r);
QStringList StockBatchHeadings(const QString& colourCaption, const QString& sizeCaption);

// Whether any document line names the item's batch.
bool BatchHasLines(const Db& db, const QString& icode, const QString& bhno);
// Deletes the batch of that identity unless a line names it (then false,
// nothing deleted); the check, the claim of its stamp (as taken back or
// listed; token kept with it) and the delete are one action. The question
// is asked before.
bool DeleteOpeningBatch(const Db& db, qint64 id, std::optional<int> stamp,
                        const QString& token = QString());
// The stamps of the item's batches as its batch list shows them.
DocumentStamps OpeningBatchStamps(const Db& db, const QString& icode);

// --- Look-ups of the screen ----------------------------------------------------
// One item of the pick list ListofItem.
struct ItemPick {
    QString icode, iname, category, company, tax;
    QVariant srate;
};
QStringList ItemPickHeadings();
QStringList ItemPickCells(const ItemPick& p);
// Every item, or those whose name, code, category or company begins with the
// text, by name.
QList<ItemPick> ListofItem(const Db& db, const QString& text);

// What a look-up puts into the boxes; a field left empty stays as it was.
struct StockEntryFill {
    QString icode, iname, brand, tax, bhno, pcode, colour, size, style, mfg, exp, lotNo;
    QVariant mrp, srate, prate, nrate, opQty;
    qint64 id = 0;
    bool batch = false;  // a batch was taken back (mode "EDIT" by barcode)
    std::optional<int> stamp;  // a batch taken back: its stamp, read before it
};
// The item by name: code, sale tax code, brand, MRP, sale rate.
std::optional<StockEntryFill> OpeningItemByName(const Db& db, const QString& name);
// An extra barcode of PRODUCT_BR fills the item with its purchase tax code;
// else a batch barcode takes the batch back (with its stamp).
std::optional<StockEntryFill> OpeningItemByBarcode(const Db& db, const QString& barcode);
// Edit: the item's batch of that number taken back, its stamp read first.
std::optional<StockEntryFill> TakeBackOpeningBatch(const Db& db, const QString& icode,
                                                   const QString& bhno);
// The item's batch of that number.
std::optional<StockEntryFill> OpeningBatchByNumber(const Db& db, const QString& icode,
                                                   const QString& bhno);
