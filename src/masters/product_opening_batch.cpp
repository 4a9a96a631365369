#include "masters/product_opening_batch.h"

#include <QSqlQuery>

#include "common/dates.h"
#include "common/nulls.h"
#include "common/numbering.h"
#include "common/text_format.h"
#include "masters/master_code.h"
#include "posting/stock_recompute.h"
#include "schema/batchpro.h"

namespace {

// "9" and the batch id in seven digits; ids past seven digits take the next
// lot number of the lot series instead.
QString lotOfBatchId(const Db& db, UnitOfWork& uow, qint64 id) {
    if (id < 10000000) return QStringLiteral("9") + ZeroPad(QString::number(id), 7);
    return NewLotNo(db, uow);
}

}  // namespace

QString OpeningBatchNumber(const Db& db, const QString& code, double mrp) {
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
    if (bhno.length() <= kBatchNumberWidth) return std::nullopt;
    return QStringLiteral(
               "The batch number %1 is too long (%2 characters; a batch keeps %3). "
               "Shorten the item code.")
        .arg(bhno)
        .arg(bhno.length())
        .arg(kBatchNumberWidth);
}

std::optional<double> StockAtMrp(const Db& db, const QString& code, double mrp) {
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
    const QString typed = typedBarcode.trimmed();
    if (!typed.isEmpty() &&
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM PRODUCT_BR WHERE LOTNO = ?"), {typed})
                .toInt() > 0)
        return typed;
    const QString main = NullText(
        db.scalar(QStringLiteral("SELECT LotNo FROM Product WHERE ICode = ?"), {code.trimmed()}));
    if (main.length() >= 2) return main;
    return lotOfBatchId(db, uow, id);
}

OpeningBatchResult WriteBatchNew_StorePro(const Db& db, UnitOfWork& uow, const OpeningStock& s) {
    // Looks the item's batch up, then writes it: under the item saves' lock.
    uow.lock({locks::lotNumber(), MasterCodeLock(MasterCode::Product)});
    return WriteBatchNew_StoreProLocked(db, uow, s);
}

OpeningBatchResult WriteBatchNew_StoreProLocked(const Db& db, UnitOfWork& uow,
                                                const OpeningStock& s) {
    const QString code = s.code.trimmed();
    OpeningBatchResult r;
    r.bhno = s.weighed ? OpeningBatchNumberFor(code, s.mrp, *s.weighed)
                       : OpeningBatchNumber(db, code, s.mrp);
    if (const auto tooLong = OpeningBatchNumberTooLong(r.bhno)) throw AppError(*tooLong);
    if (s.opQty > 0 && !StockAtMrp(db, code, s.mrp)) {
        schema::BatchProArgs a;
        a.BHNO = r.bhno;
        a.ICODE = code;
        a.INAME = s.name;
        a.MRP = s.mrp;
        a.SRATE = s.saleRate;
        a.NRATE = s.purRate;
        a.PRATE = s.purRate;
        a.TAX = s.stax;
        a.BatchType = QStringLiteral("P");
        a.PURDATE = s.today;
        a.PBILLNO = QStringLiteral("OPN");
        a.ACNO = QStringLiteral("P1");
        a.SSIZE = QStringLiteral("NULL");
        a.COLOUR = QStringLiteral("NULL");
        a.MFG = DateDMY(s.today);
        a.GODOWN = QStringLiteral("MAIN");
        a.EXP = DateDMY(s.today);
        a.COMPANY = s.company;
        a.SYN = 0;
        a.OPQTY = s.opQty;
        const qint64 id = schema::BATCHPRO(db, a);
        if (id > 0) {
            r.id = id;
            r.lotNo = OpeningBatchLotNo(db, uow, s.typedBarcode, code, id);
            db.execCount(QStringLiteral("UPDATE Batch SET LotNo = ?, OpQty = ? WHERE id = ?"),
                         {r.lotNo, s.opQty, id});
        } else {
            // The weighing-scale batch was overwritten: it keeps its barcode.
            QSqlQuery q = db.exec(QStringLiteral("SELECT id, LotNo FROM Batch WHERE ICode = ? AND "
                                                 "Bhno = ? ORDER BY id LIMIT 1"),
                                  {code, r.bhno});
            if (q.next()) {
                r.id = q.value(0).toLongLong();
                r.lotNo = NullText(q.value(1));
                q = QSqlQuery();
                if (r.lotNo.isEmpty()) {
                    r.lotNo = lotOfBatchId(db, uow, r.id);
                    db.exec(QStringLiteral("UPDATE Batch SET LotNo = ? WHERE id = ?"),
                            {r.lotNo, r.id});
                }
            }
        }
    }
    UpdateBatchStock(db, code, r.bhno);
    return r;
}
