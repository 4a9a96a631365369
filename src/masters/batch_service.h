#pragma once
// The one batch routine of every screen that brings goods in (purchase,
// purchase order, proforma purchase, opening stock, stock conversion, the
// item master's opening stock): it builds the batch number by the
// installation's scheme, writes the Batch row through BATCHPRO and settles
// the lot number (the barcode) of a batch it has just made.
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

#include "db/database.h"
#include "posting/working_drafts.h"  // DropUnusedBatch

enum class BatchCaller {
    Purchase,
    PurchaseOrder,
    ProformaPurchase,
    OpeningStock,
    StockConversion,
    ItemMaster,
    // Stock received from a branch: no scheme, the chosen batch number, the
    // barcode as given.
    StockTransferIn,
    // A proforma line imported from a sheet for a barcode not on file: no
    // scheme, the sheet's batch number, the barcode as given.
    ProformaImport,
    // Stock rows of an import sheet: no scheme, the sheet's batch number;
    // opening stock sets the opening quantity, a purchase keeps a stored one.
    SheetOpeningStock,
    SheetPurchase,
};

// What a caller's line says of its batch.
struct BatchRequest {
    BatchCaller caller = BatchCaller::Purchase;
    QString scheme;       // BARGEN as stored
    bool newLine = true;  // a new line always builds its number; a changed one only when blank
    QString bhno;         // the batch number typed or picked
    QString icode, iname;
    double mrp = 0, srate = 0, nrate = 0, prate = 0;
    QString tax;
    QString batchType = QStringLiteral("P");
    QDate date;
    QString docNo;  // the document that makes or touches the batch
    QString acno;
    QString size, colour, style, brand, fit, mfg, exp;
    QString godown = QStringLiteral("MAIN");
    QString typedBarcode;
    double opQty = 0;  // opening-stock callers only
    // The answer to the replace question (BatchReplaceQuestion), asked before
    // the action.
    bool replaceBarcode = false;
    // Whether the item is weighed, when the caller knows; else read.
    std::optional<bool> weighed;
    // The item's main barcode (Product.LotNo), when the caller has just
    // written it; else read.
    std::optional<QString> itemBarcode;
    // The item was made in the caller's unit of work: a batch made for it
    // comes with its stock and the item's, where the engine can write them
    // in the same statement (BatchResult::stockWritten).
    bool itemMadeNow = false;
    // A journal's insert of the batch as it stood, run before the batch is
    // written (with its insert where the engine allows: see BATCHPRO).
    std::optional<BoundStatement> journalBefore;
};

struct BatchResult {
    QString bhno;
    QString lotNo;  // empty: the batch has none
    qint64 id = 0;
    bool created = false;
    bool stockWritten = false;  // the batch's and its item's, with it
    int journalWrote = 0;       // the rows journalBefore wrote
};

// The scheme in force: "SINGLE-BATCH" for a weighed item, else BARGEN
// trimmed and upper-cased.
QString BatchScheme(const QString& bargen, bool weighed);
// The number a scheme builds from the line; nothing for "LOTNO" (taken from
// the new batch's identity) and for a text that names no scheme (the typed
// number stands).
std::optional<QString> SchemeBatchNumber(const QString& scheme, const BatchRequest& r);
// The batch number the line will carry (the typed one, or the scheme's);
// empty for a "LOTNO" line not written yet.
QString PlannedBatchNumber(const Db& db, const BatchRequest& r);

// Lines entered together as sizes of one article (the size grid) that the
// scheme in force puts into one batch although their sizes differ (sizes at
// one MRP under "ICODE+MRP"): the refusal naming the sizes, the batch and the
// scheme. Nothing when every size keeps a batch of its own, and nothing where
// one batch an item is asked for ("SINGLE-BATCH", a weighed item).
std::optional<QString> SizesSharingABatch(const Db& db, const QList<BatchRequest>& set);

// The replace question of a purchase line whose existing batch holds another
// lot number than the barcode typed; nothing when it is not asked.
std::optional<QString> BatchReplaceQuestion(const Db& db, const BatchRequest& r);
inline const QString kBatchReplaceQuestion =
    QStringLiteral("This is a new barcode, do you want to Replace old barcode ?");

// The lot number of a new batch: the typed barcode when PRODUCT_BR holds it
// for this item (another item's barcode is an AppError with the "already
// assigned" message), else the item's main barcode of two characters or more,
// else "9" and the batch id in seven digits (ids past seven digits take the
// next number of the lot series).
// `ownBarcode` tells whether it came from a barcode (the first two rules).
QString NewBatchLotNo(const Db& db, UnitOfWork& uow, const QString& typedBarcode,
                      const QString& code, qint64 id, bool* ownBarcode = nullptr,
                      const std::optional<QString>& itemBarcode = std::nullopt);

// Settles the batch of one line inside the caller's action. Callers other
// than the opening-stock ones keep the batch's stored opening quantity.
// Takes the lot series lock (which callers holding other locks take at
// their start, after their document series).
BatchResult WriteBatchNew_StorePro(const Db& db, UnitOfWork& uow, const BatchRequest& r);


// The many-row form for the sheet callers: every batch of the rows settled
// in a few statements per chunk (existing ones read together, new ones
// inserted together, their lots "9" and the id in seven digits through the
// lot series). Rows naming one batch share it; the last row's figures stand,
// as a run of BATCHPRO would leave them. One result per row, in row order.
// Takes the lot series lock.
QList<BatchResult> WriteSheetBatches(const Db& db, UnitOfWork& uow, BatchCaller caller,
                                     const QList<BatchRequest>& rows);
