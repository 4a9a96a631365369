#pragma once
// The opening-stock batch the item master writes when "Add Stock" is ticked:
// one batch per item and MRP (or the single weighing-scale batch "*"), made
// through BATCHPRO, given its batch barcode, then recomputed.
#include <QDate>
#include <QString>
#include <optional>

#include "db/database.h"

struct OpeningStock {
    QString code, name, stax, company;
    QString typedBarcode;  // the item's barcode box
    double mrp = 0, saleRate = 0, purRate = 0;
    double opQty = 0;
    QDate today;
    // Whether the stored item is weighed, when the caller has just written
    // it; otherwise read from Product.
    std::optional<bool> weighed;
    // The item's main barcode as the caller has just written it; otherwise
    // read from Product.
    std::optional<QString> itemBarcode;
    // Whether the caller made the item's row in its open unit of work.
    bool itemMadeNow = false;
    // Whether the item has a batch at the MRP, when the caller has read it
    // under the locks this write holds; otherwise read here.
    std::optional<bool> batchAtMrp;
};

struct OpeningBatchResult {
    QString bhno;
    qint64 id = 0;  // the batch made or overwritten; 0 when nothing was written
    QString lotNo;  // the barcode given to the batch; empty when none was given
};

// "*" for a weighing-scale item, else the code followed by the MRP as "#0.00"
// (RIC001 at 45 gives RIC00145.00); the first reads whether the stored item is
// weighed.
QString OpeningBatchNumber(const Db& db, const QString& code, double mrp);
QString OpeningBatchNumberFor(const QString& code, double mrp, bool weighed);

// A batch keeps this many characters of its number (BATCHPRO cuts the rest,
// and a cut number is a batch the item's stock never counts).
inline constexpr int kBatchNumberWidth = 50;
// The refusal of a batch number a batch cannot hold whole.
std::optional<QString> OpeningBatchNumberTooLong(const QString& bhno);

// Current quantity of the item's batch at that MRP, when it has one.
std::optional<double> StockAtMrp(const Db& db, const QString& code, double mrp);
// The notice "Add Stock" shows when such a batch exists ("ALLREDY STOCK EXIST
// IN MRP : …"); mrpText is the MRP box as typed.
std::optional<QString> ExistingStockNotice(const Db& db, const QString& code, double mrp,
                                           const QString& mrpText);

// The barcode of a new batch: the typed barcode when PRODUCT_BR holds it, else
// the item's main barcode of two characters or more, else "9" and the batch id
// in seven digits (a lot number of the lot series once ids outgrow seven
// digits).
QString OpeningBatchLotNo(const Db& db, UnitOfWork& uow, const QString& typedBarcode,
                          const QString& code, qint64 id);

// Writes the opening batch when the quantity is above zero and the item has
// no batch at the MRP (throws AppError, writing nothing, for a batch number
// too long to keep whole), then recomputes the batch of the computed number in
// every case. Runs inside the caller's action, after the item row is written;
// it holds the lot series and the item code series (the item saves' lock)
// until the action ends, which a caller holding other locks takes at its
// start (ProductSaveLocks).
OpeningBatchResult WriteBatchNew_StorePro(const Db& db, UnitOfWork& uow, const OpeningStock& s);
// The same for a caller that holds those locks already (the item save takes
// them with its others at its start); withItem recomputes the item's stock
// too, in the batch's statements.
OpeningBatchResult WriteBatchNew_StoreProLocked(const Db& db, UnitOfWork& uow,
                                                const OpeningStock& s, bool withItem = false);
