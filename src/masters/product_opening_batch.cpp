/*
 * Works out the number of an item's opening batch, looks for stock already held at the MRP, and
 * writes the batch when there is none. The number comes first, because it names the batch to write
 * and the batch to recompute afterwards. WriteBatchNew_StorePro takes the locks and hands over to
 * the Locked form, which a caller already holding them enters directly. What such a caller has
 * just written or read travels in OpeningStock's optional fields and replaces the queries made
 * here.
 */
#include "masters/product_opening_batch.h"

#include <QSqlQuery>

#include "common/dates.h"
#include "common/nulls.h"
#include "common/numbering.h"
#include "common/text_format.h"
#include "masters/batch_service.h"
#include "masters/batch_variants.h"
#include "masters/master_code.h"
#include "posting/stock_recompute.h"

QString OpeningBatchNumber(const Db& db, const QString& code, double mrp) {
    // A code with no Product row counts as not weighed and gets the code and MRP form.
    const bool weighed =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM Product WHERE ICode = ? AND "
                                 "Weighingscale = 1"),
                  {code.trimmed()})
            .toInt() > 0;
    return OpeningBatchNumberFor(code, mrp, weighed);
}

QString OpeningBatchNumberFor(const QString& code, double mrp, bool weighed) {
    if (weighed) return QStringLiteral("*");
    return code.trimmed() + FormatNumber(mrp, QStringLiteral("#0.00"));
}

std::optional<QString> OpeningBatchNumberTooLong(const QString& bhno) {
    // Exactly 50 characters still pass. An MRP of 45 adds the five characters 45.00, so a code of
    // up to 45 characters fits at that price.
    if (bhno.length() <= kBatchNumberWidth) return std::nullopt;
    return QStringLiteral(
               "The batch number %1 is too long (%2 characters; a batch keeps %3). "
               "Shorten the item code.")
        .arg(bhno)
        .arg(bhno.length())
        .arg(kBatchNumberWidth);
}

std::optional<double> StockAtMrp(const Db& db, const QString& code, double mrp) {
    // When several batches share the MRP, the one with the lowest id answers.
    const QVariant qty = db.scalar(
        QStringLiteral("SELECT CurQty FROM Batch WHERE ICode = ? AND Mrp = ? ORDER BY id LIMIT 1"),
        {code.trimmed(), mrp});
    if (!qty.isValid()) return std::nullopt;  // no batch (a Null CurQty is a batch)
    return NullVal(qty);
}

std::optional<QString> ExistingStockNotice(const Db& db, const QString& code, double mrp,
                                           const QString& mrpText) {
    const auto qty = StockAtMrp(db, code, mrp);
    if (!qty) return std::nullopt;
    return QStringLiteral("ALLREDY STOCK EXIST IN MRP : ") + mrpText + QLatin1Char('\n') +
           QStringLiteral("CURRENT QTY : ") + PlainNumber(*qty);
}

QString OpeningBatchLotNo(const Db& db, UnitOfWork& uow, const QString& typedBarcode,
                          const QString& code, qint64 id) {
    return NewBatchLotNo(db, uow, typedBarcode, code, id);
}

OpeningBatchResult WriteBatchNew_StorePro(const Db& db, UnitOfWork& uow, const OpeningStock& s) {
    // Looks the item's batch up, then writes it: under the item saves' lock.
    uow.lock({locks::lotNumber(), MasterCodeLock(MasterCode::Product)});
    // Leaves withItem false, so the recompute below covers the batch and not the item.
    return WriteBatchNew_StoreProLocked(db, uow, s);
}

OpeningBatchResult WriteBatchNew_StoreProLocked(const Db& db, UnitOfWork& uow,
                                                const OpeningStock& s, bool withItem) {
    const QString code = s.code.trimmed();
    OpeningBatchResult r;
    bool batchMadeNow = false, stockWritten = false;
    // The caller's flag is used when given; otherwise the stored item is read, so its row must
    // have been written by then.
    r.bhno = s.weighed ? OpeningBatchNumberFor(code, s.mrp, *s.weighed)
                       : OpeningBatchNumber(db, code, s.mrp);
    if (const auto tooLong = OpeningBatchNumberTooLong(r.bhno)) throw AppError(*tooLong);
    // A batch already at the MRP is left as it is, whatever quantity was typed: r.id stays 0 and
    // r.lotNo empty, and the code goes straight to the recompute.
    if (s.opQty > 0 && !(s.batchAtMrp ? *s.batchAtMrp : StockAtMrp(db, code, s.mrp).has_value())) {
        // The batch routine every stock-bringing screen shares.
        BatchRequest b;
        b.caller = BatchCaller::ItemMaster;
        b.bhno = r.bhno;
        b.icode = code;
        b.iname = s.name;
        b.mrp = s.mrp;
        b.srate = s.saleRate;
        b.nrate = s.purRate;
        b.prate = s.purRate;
        b.tax = s.stax;
        b.date = s.today;
        b.docNo = QStringLiteral("OPN");
        b.acno = QStringLiteral("P1");
        b.size = kNill;
        b.colour = kNill;
        b.mfg = DateDMY(s.today);
        b.exp = DateDMY(s.today);
        b.brand = s.company;
        b.opQty = s.opQty;
        // Taken from the number itself, so the request cannot say one thing and its batch number
        // another.
        b.weighed = r.bhno == QLatin1String("*");
        b.itemBarcode = s.itemBarcode;
        b.itemMadeNow = withItem && s.itemMadeNow;
        const BatchResult w = WriteBatchNew_StorePro(db, uow, b);
        // A new batch is reported by its id; an overwritten one (the weighed
        // item's "*") by the barcode it keeps.
        r.id = w.id;
        r.lotNo = w.lotNo;
        batchMadeNow = w.created;
        stockWritten = w.stockWritten;
    }
    // The batch routine reports that it has written the stock, so a recompute here would repeat
    // it.
    if (stockWritten) return r;
    // The first form is for an item and batch both made in this action, the second for an item
    // that may have had stock before; both take in the item's stock. Without withItem the batch
    // alone is recomputed.
    if (withItem && s.itemMadeNow && batchMadeNow)
        UpdateHeldBatchAndItemStock(db, code, r.bhno);
    else if (withItem)
        UpdateDocumentStock(db, {{code, r.bhno}});
    else
        UpdateBatchStock(db, code, r.bhno);
    return r;
}
