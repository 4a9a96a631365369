/*
 * Works out batch numbers and barcodes and writes batches, one at a time or for a whole sheet. A
 * request's caller and scheme decide its number; the single write hands it to BATCHPRO and then
 * settles the lot by whether a batch was made or already stood. The sheet write takes numbers as
 * given and does the same in chunks: look up, insert the missing, update the stored. Both hold the
 * lot number lock from their first step, because a lot may have to come from the shared series.
 * The planning functions use the same number rules but write nothing, so a screen can ask or
 * refuse before saving.
 */
#include "masters/batch_service.h"

#include <QHash>
#include <QUuid>

#include "common/nulls.h"
#include "common/numbering.h"
#include "common/text_format.h"
#include "db/dialect.h"
#include "masters/product_barcodes.h"
#include "posting/stock_recompute.h"
#include "schema/batchpro.h"
#include "schema/catalogue.h"

namespace {

// For these callers a stored batch without a lot gets one in WriteBatchNew_StorePro, and OPQTY is
// written instead of being kept.
bool openingCaller(BatchCaller c) {
    return c == BatchCaller::OpeningStock || c == BatchCaller::ItemMaster;
}

// Callers that name the batch and its barcode themselves.
bool givenBatch(BatchCaller c) {
    return c == BatchCaller::StockTransferIn || c == BatchCaller::ProformaImport;
}

// A caller that already knows whether the item is weighed sets r.weighed and spares the query,
// which helps where many requests are planned in a row.
bool itemWeighed(const Db& db, const BatchRequest& r) {
    if (r.weighed) return *r.weighed;
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM Product WHERE ICode = ? AND "
                                    "Weighingscale = 1"),
                     {r.icode.trimmed()})
               .toInt() > 0;
}

// "9" and the id in seven digits; ids past seven digits take the lot series.
// The item's main barcode is its new batches' barcode once it has two
// characters or more.
bool servesAsBatchLot(const QString& itemBarcode) { return itemBarcode.length() >= 2; }

// Id 42 gives "90000042", eight characters. From 10000000 on the id no longer fits seven digits,
// so the number comes from the lot series and the caller must hold the lot number lock.
QString lotOfBatchId(const Db& db, UnitOfWork& uow, qint64 id) {
    if (id < 10000000) return QStringLiteral("9") + ZeroPad(QString::number(id), 7);
    return NewLotNo(db, uow);
}

// Settles the number in order: callers that name the batch, a number already on a stored line,
// then the scheme. For LOTNO it returns "" and sets the flag, since that number needs an id that
// does not exist yet.
QString builtNumber(const Db& db, const BatchRequest& r, bool* lotScheme) {
    *lotScheme = false;
    const QString typed = r.bhno.trimmed();
    if (givenBatch(r.caller)) return typed;
    // A line being edited keeps its batch number even if the scheme or the price has changed
    // since; only a new line, or one without a number, is numbered by the scheme.
    if (!r.newLine && !typed.isEmpty()) return typed;
    const QString scheme = BatchScheme(r.scheme, itemWeighed(db, r));
    if (scheme == QLatin1String("LOTNO") && r.caller != BatchCaller::StockConversion &&
        r.caller != BatchCaller::ItemMaster) {
        *lotScheme = true;
        return QString();
    }
    // A scheme that builds no number leaves the typed one, which may be empty.
    return SchemeBatchNumber(scheme, r).value_or(typed);
}

}  // namespace

// Weighed items override the configured scheme. The result is trimmed and in capitals because the
// comparisons in this code are exact.
QString BatchScheme(const QString& bargen, bool weighed) {
    if (weighed) return QStringLiteral("SINGLE-BATCH");
    return bargen.trimmed().toUpper();
}

// Joins the parts without separators. Item A12, MRP 499, size M, colour Red and document 15 give
// "A12499.00" under ICODE+MRP and "A1249915MRed" under ICODE+MRP+SRNO+SSIZE+COLOUR. Schemes with
// more parts use the MRP without decimals. An unknown scheme gives nullopt, which differs from an
// empty number.
std::optional<QString> SchemeBatchNumber(const QString& scheme, const BatchRequest& r) {
    const QString code = r.icode.trimmed();
    const QString mrp2 = FormatNumber(r.mrp, QStringLiteral("#0.00"));
    const QString mrp0 = FormatNumber(r.mrp, QStringLiteral("#0"));
    const QString sizeColour = r.size.trimmed() + r.colour.trimmed();
    // Comes before the rule for the item master and the stock conversion, so that weighed items
    // share the batch "*" there too.
    if (scheme == QLatin1String("SINGLE-BATCH")) return QStringLiteral("*");
    // The item master and the stock conversion know one scheme only.
    if (r.caller == BatchCaller::ItemMaster || r.caller == BatchCaller::StockConversion)
        return code + mrp2;
    if (scheme == QLatin1String("ICODE+MRP")) return code + mrp2;
    if (scheme == QLatin1String("ICODE+MRP+SSIZE+COLOUR+STYLE")) {
        if (r.caller == BatchCaller::ProformaPurchase) return code + mrp0 + sizeColour;
        return code + mrp0 + sizeColour + r.style.trimmed();
    }
    // Opening stock leaves out the document number and the party, so A12 at 499 in M and Red is
    // "A12499MRed" whichever entry it came from.
    const bool opening = r.caller == BatchCaller::OpeningStock;
    if (scheme == QLatin1String("ICODE+MRP+SRNO+SSIZE+COLOUR"))
        return opening ? code + mrp0 + sizeColour : code + mrp0 + r.docNo + sizeColour;
    if (scheme == QLatin1String("ICODE+MRP+SRNO+SSIZE+COLOUR+EXP"))
        return (opening ? code + mrp0 + sizeColour : code + mrp0 + r.docNo + sizeColour) +
               r.exp.trimmed();
    if (scheme == QLatin1String("ICODE+MRP+PCODE+SSIZE+COLOUR"))
        return opening ? code + mrp0 + sizeColour : code + mrp0 + r.acno + sizeColour;
    return std::nullopt;
}

// Empty means the number cannot be told yet, as under LOTNO, or that none was given; callers must
// treat it as unknown, not as a batch.
QString PlannedBatchNumber(const Db& db, const BatchRequest& r) {
    bool lotScheme = false;
    return builtNumber(db, r, &lotScheme);
}

// Compares each request with the later ones and reports the first clash. Under ICODE+MRP, sizes S
// and M of A12 at 499 both give "A12499.00" and are refused; at 499 and 549 they pass. Item codes
// and sizes compare without letter case, so "m" and "M" are one size.
std::optional<QString> SizesSharingABatch(const Db& db, const QList<BatchRequest>& set) {
    for (qsizetype i = 0; i < set.size(); ++i) {
        // One batch an item is what "SINGLE-BATCH" and a weighed item ask for.
        const QString scheme = BatchScheme(set[i].scheme, itemWeighed(db, set[i]));
        if (scheme == QLatin1String("SINGLE-BATCH")) continue;
        const QString bhno = PlannedBatchNumber(db, set[i]);
        // Without a planned number there is nothing to compare; under LOTNO each new line gets a
        // number of its own.
        if (bhno.isEmpty()) continue;
        const QString code = set[i].icode.trimmed();
        QStringList sizes{set[i].size.trimmed()};
        for (qsizetype j = i + 1; j < set.size(); ++j) {
            const QString size = set[j].size.trimmed();
            if (set[j].icode.trimmed().compare(code, Qt::CaseInsensitive) == 0 &&
                PlannedBatchNumber(db, set[j]) == bhno &&
                !sizes.contains(size, Qt::CaseInsensitive))
                sizes << size;
        }
        if (sizes.size() < 2) continue;
        return QStringLiteral(
                   "Sizes %1 would go into one batch (%2) under Auto Barcode %3 !!\n"
                   "Choose an Auto Barcode with SSIZE in System Parameter, or give "
                   "each size its own MRP.")
            .arg(sizes.join(QStringLiteral(", ")), bhno, scheme);
    }
    return std::nullopt;
}

// Asks only when a purchase would meet a stored batch with another barcode. It changes nothing:
// WriteBatchNew_StorePro writes the typed barcode over the old one only if r.replaceBarcode is
// set.
std::optional<QString> BatchReplaceQuestion(const Db& db, const BatchRequest& r) {
    if (r.caller != BatchCaller::Purchase) return std::nullopt;
    const QString typed = r.typedBarcode.trimmed();
    if (typed.isEmpty()) return std::nullopt;
    const QString bhno = PlannedBatchNumber(db, r);
    if (bhno.isEmpty()) return std::nullopt;
    QSqlQuery q = db.exec(QStringLiteral("SELECT LotNo FROM Batch WHERE ICode = ? AND Bhno = ? "
                                         "ORDER BY id LIMIT 1"),
                          {r.icode.trimmed(), bhno});
    if (!NextRow(q)) return std::nullopt;
    if (NullText(q.value(0)).trimmed() == typed) return std::nullopt;
    return kBatchReplaceQuestion;
}

// Chooses in order: the typed barcode if PRODUCT_BR knows it, the item's main barcode if it is
// long enough, else a lot made from the batch id. ownBarcode tells the caller whether the lot is a
// barcode of the item or a made one, which the text alone cannot show. Throws AppError when the
// typed barcode belongs to another item.
QString NewBatchLotNo(const Db& db, UnitOfWork& uow, const QString& typedBarcode,
                      const QString& code, qint64 id, bool* ownBarcode,
                      const std::optional<QString>& itemBarcode) {
    if (ownBarcode) *ownBarcode = true;
    const QString typed = typedBarcode.trimmed();
    if (!typed.isEmpty() &&
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM PRODUCT_BR WHERE LOTNO = ?"), {typed})
                .toInt() > 0) {
        // One barcode, one item: the counter finds the item by it.
        if (const auto other = OtherBarcodeHolder(db, typed, code.trimmed()))
            throw AppError(BarcodeAssignedMessage(*other));
        return typed;
    }
    // A caller that passes itemBarcode saves this query; an empty text passed there means no main
    // barcode and is not looked up again.
    const QString main =
        itemBarcode ? *itemBarcode
                    : NullText(db.scalar(QStringLiteral("SELECT LotNo FROM Product WHERE ICode = ?"),
                                         {code.trimmed()}));
    if (servesAsBatchLot(main)) return main;
    if (ownBarcode) *ownBarcode = false;
    return lotOfBatchId(db, uow, id);
}

// BATCHPRO is given the complete batch and answers with an id above zero when it made one. A new
// batch then gets its number and lot if they were not known before; otherwise the stored batch is
// read and its lot kept, filled or replaced according to the caller.
BatchResult WriteBatchNew_StorePro(const Db& db, UnitOfWork& uow, const BatchRequest& r) {
    uow.lock({locks::lotNumber()});
    const QString code = r.icode.trimmed();
    bool lotScheme = false;
    BatchResult out;
    out.bhno = builtNumber(db, r, &lotScheme);
    // A LOTNO batch is written under a number of its own first, then named
    // after its identity, so its number and its lot come from the same id.
    const QString written =
        lotScheme ? QStringLiteral("~") + QUuid::createUuid().toString(QUuid::WithoutBraces)
                  : out.bhno;

    schema::BatchProArgs a;
    a.BHNO = written;
    a.ICODE = code;
    a.INAME = r.iname;
    a.MRP = r.mrp;
    a.SRATE = r.srate;
    // A zero net rate counts as not given and falls back to the purchase rate; sheetBatchValues
    // follows the same rule.
    a.NRATE = r.nrate == 0 ? r.prate : r.nrate;
    a.PRATE = r.prate;
    a.TAX = r.tax;
    a.BatchType = r.batchType;
    a.PURDATE = r.date;
    a.PBILLNO = r.docNo;
    a.ACNO = r.acno;
    a.SSIZE = r.size;
    a.COLOUR = r.colour;
    a.MFG = r.mfg;
    a.GODOWN = r.godown;
    a.EXP = r.exp;
    a.COMPANY = r.brand;
    a.FIT = r.fit;
    a.STYLE = r.style;
    a.OPQTY = r.opQty;
    // A purchase reusing a batch keeps the opening stock it was made with.
    a.keepOpQty = !openingCaller(r.caller);
    // A barcode known before the batch is made goes in with it, as the
    // update below would write it (NewBatchLotNo without a typed barcode).
    if (givenBatch(r.caller))
        a.LOTNO = r.typedBarcode.trimmed();
    else if (r.caller != BatchCaller::OpeningStock && r.typedBarcode.trimmed().isEmpty() &&
             r.itemBarcode && servesAsBatchLot(*r.itemBarcode))
        a.LOTNO = *r.itemBarcode;
    // A batch named after its identity is renamed once made: its stock
    // is summed after that.
    if (r.itemMadeNow && !lotScheme) a.stock = StockOfBatchBeingMade(db);
    a.before = r.journalBefore;
    const qint64 id = schema::BATCHPRO(db, a, &out.journalWrote);

    if (id > 0) {
        out.id = id;
        out.created = true;
        out.stockWritten = a.stock.has_value();
        // Replaces the temporary number with the one made from the id: batch 42 becomes
        // "90000042". Until this runs, the row stands under its "~" name.
        if (lotScheme) {
            out.bhno = lotOfBatchId(db, uow, id);
            db.execCount(QStringLiteral("UPDATE Batch SET Bhno = ? WHERE id = ?"), {out.bhno, id});
        }
        // The barcode went in with the insert, so there is no lot left to update.
        if (a.LOTNO) {
            out.lotNo = *a.LOTNO;
            return out;
        }
        bool ownBarcode = false;
        out.lotNo =
            NewBatchLotNo(db, uow, r.typedBarcode, code, id, &ownBarcode, r.itemBarcode);
        // By the rule, not by the text: a barcode of its own may begin with 9.
        if (r.caller == BatchCaller::OpeningStock && ownBarcode)
            db.execCount(
                QStringLiteral("UPDATE Batch SET LotNo = ?, BRANDBARCODE = ? WHERE id = ?"),
                {out.lotNo, out.lotNo, id});
        else
            db.execCount(QStringLiteral("UPDATE Batch SET LotNo = ? WHERE id = ?"),
                         {out.lotNo, id});
        return out;
    }

    // BATCHPRO made no new batch, so the stored one is looked up by item and number. The lowest id
    // is taken if several match.
    QSqlQuery q = db.exec(QStringLiteral("SELECT id, LotNo FROM Batch WHERE ICode = ? AND Bhno = ? "
                                         "ORDER BY id LIMIT 1"),
                          {code, out.bhno});
    if (!NextRow(q)) return out;
    out.id = q.value(0).toLongLong();
    out.lotNo = NullText(q.value(1)).trimmed();
    // Lets go of the finished SELECT before the updates below run on the same database.
    q = QSqlQuery();
    const QString typed = r.typedBarcode.trimmed();
    // Only a purchase may change a stored barcode, and only with replaceBarcode set; without it
    // the old lot stays and is what the caller gets back. The update goes by item and number, so
    // every row of that batch takes the barcode.
    if (r.caller == BatchCaller::Purchase && !typed.isEmpty() && typed != out.lotNo) {
        if (r.replaceBarcode) {
            db.execCount(QStringLiteral("UPDATE Batch SET LotNo = ? WHERE ICode = ? AND Bhno = ?"),
                         {typed, code, out.bhno});
            out.lotNo = typed;
        }
    } else if (openingCaller(r.caller) && out.lotNo.isEmpty()) {
        out.lotNo = lotOfBatchId(db, uow, out.id);
        db.execCount(QStringLiteral("UPDATE Batch SET LotNo = ? WHERE id = ?"),
                     {out.lotNo, out.id});
    }
    return out;
}

namespace {

// Limits the size of one statement. The update binds two values for each of 21 columns and one id
// per batch, so 200 batches need 200 * 42 + 200 = 8600 parameters; databases cap that number, so
// check it before raising this or adding columns.
constexpr qsizetype kSheetBatchChunk = 200;

// The columns a stored batch gets again, in the order of sheetBatchValues
// after the number and the item, then its lot: f a figure, d a date, t text.
const QList<QPair<const char*, char>> kSheetBatchUpdate{
    {"INAME", 't'},   {"MRP", 'f'},    {"SRATE", 'f'},   {"NRATE", 'f'},  {"PRATE", 'f'},
    {"STAX", 't'},    {"SR", 't'},     {"PURDATE", 'd'}, {"BILLNO", 't'}, {"PCODE", 't'},
    {"SSIZE", 't'},   {"COLOUR", 't'}, {"MFG", 't'},     {"GODOWN", 't'}, {"EXP", 't'},
    {"COMPANY", 't'}, {"FIT", 't'},    {"STYLE", 't'},   {"OPQTY", 'f'},  {"OPRATE", 'f'},
    {"LotNo", 't'}};

// Stored rows and sheet rows must come to the same key, so both are trimmed and put in capitals.
// The separator keeps item "A1" with batch "2" apart from item "A" with batch "12".
QString sheetBatchKey(const QString& icode, const QString& bhno) {
    return icode.trimmed().toUpper() + QChar(0x1F) + bhno.trimmed().toUpper();
}

// For 3 columns and 2 rows gives "(?, ?, ?), (?, ?, ?)". Needs at least one column.
QString repeatedMarks(int columns, qsizetype rows) {
    const QString one =
        QStringLiteral("(") + QStringLiteral("?, ").repeated(columns - 1) + QStringLiteral("?)");
    QStringList all;
    for (qsizetype i = 0; i < rows; ++i) all << one;
    return all.join(QStringLiteral(", "));
}

// The columns BATCHPRO writes, in its order, from a request.
QVariantList sheetBatchValues(const BatchRequest& r, const QString& bhno, double opQty) {
    // Gives 22 values in the order of the INSERT in WriteSheetBatches; without the first two they
    // also line up with kSheetBatchUpdate. A change here has to be made in all three places. The
    // purchase rate appears twice, as PRATE and as OPRATE.
    return {bhno,        r.icode.trimmed(),
            r.iname,     r.mrp,
            r.srate,     r.nrate == 0 ? r.prate : r.nrate,
            r.prate,     r.tax,
            r.batchType, SqlDateParam(r.date),
            r.docNo,     r.acno,
            r.size,      r.colour,
            r.mfg,       r.godown,
            r.exp,       r.brand,
            r.fit,       r.style,
            opQty,       r.prate};
}

}  // namespace

// Rows that name the same batch are merged first, then each chunk passes through lookup, insert,
// lots for the new batches, a second lookup for those met meanwhile, and one update of all stored
// ones. settled collects a result per key, from which the answer for each input row is read.
QList<BatchResult> WriteSheetBatches(const Db& db, UnitOfWork& uow, BatchCaller caller,
                                     const QList<BatchRequest>& rows) {
    uow.lock({locks::lotNumber()});
    const bool opening = caller == BatchCaller::SheetOpeningStock;
    // The last row of each batch gives its figures.
    QHash<QString, qsizetype> lastOf;
    QStringList order;
    // Keys keep the order of first appearance while the index moves to the latest row: rows A, B,
    // A give the order A, B with A taken from row 2. Merging also keeps one batch from appearing
    // twice in a single INSERT.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QString key = sheetBatchKey(rows[i].icode, rows[i].bhno);
        if (!lastOf.contains(key)) order << key;
        lastOf.insert(key, i);
    }
    QHash<QString, BatchResult> settled;
    for (qsizetype from = 0; from < order.size(); from += kSheetBatchChunk) {
        const QStringList keys = order.mid(from, kSheetBatchChunk);
        QStringList where;
        QVariantList params;
        for (const QString& k : keys) {
            const BatchRequest& r = rows[lastOf.value(k)];
            where << QStringLiteral("(ICode = ? AND Bhno = ?)");
            params << r.icode.trimmed() << r.bhno.trimmed();
        }
        QHash<QString, QVariantList> stored;  // id, LotNo, OpQty
        for (const QVariantList& s :
             db.rows(QStringLiteral("SELECT id, ICode, Bhno, LotNo, OpQty FROM Batch WHERE ") +
                         where.join(QStringLiteral(" OR ")) + QStringLiteral(" ORDER BY id"),
                     params)) {
            const QString k = sheetBatchKey(NullText(s.at(1)), NullText(s.at(2)));
            // Rows come in id order, so the lowest id stands for a batch, as in the single write.
            if (!stored.contains(k)) stored.insert(k, {s.at(0), s.at(3), s.at(4)});
        }
        QStringList fresh;
        QVariantList insertValues;
        for (const QString& k : keys) {
            if (stored.contains(k)) continue;
            const BatchRequest& r = rows[lastOf.value(k)];
            fresh << k;
            // Only an opening sheet brings an opening quantity; a batch made by another sheet
            // starts at 0.
            insertValues << sheetBatchValues(r, r.bhno.trimmed(), opening ? r.opQty : 0.0);
        }
        QList<qint64> newIds;
        QHash<qint64, QString> lotOfNew;
        if (!fresh.isEmpty()) {
            // ON CONFLICT: a batch another workstation made meanwhile is met below.
            for (const QVariantList& n : db.rows(
                     QStringLiteral(
                         "INSERT INTO Batch (BHNO, ICODE, INAME, MRP, SRATE, NRATE, PRATE, STAX, "
                         "SR, PURDATE, BILLNO, PCODE, SSIZE, COLOUR, MFG, GODOWN, EXP, COMPANY, "
                         "FIT, STYLE, OPQTY, OPRATE) VALUES ") +
                         repeatedMarks(22, fresh.size()) +
                         QStringLiteral(" ON CONFLICT DO NOTHING RETURNING id, ICode, Bhno"),
                     insertValues)) {
                // RETURNING lists the inserted rows only, so a batch skipped by ON CONFLICT is
                // missing from settled and is picked up by the second lookup.
                const qint64 id = n.at(0).toLongLong();
                BatchResult b;
                b.id = id;
                b.bhno = NullText(n.at(2)).trimmed();
                b.created = true;
                b.lotNo = lotOfBatchId(db, uow, id);
                settled.insert(sheetBatchKey(NullText(n.at(1)), NullText(n.at(2))), b);
                newIds << id;
                lotOfNew.insert(id, b.lotNo);
            }
            if (!newIds.isEmpty()) {
                // The marks of the CASE come before those of the IN list, so the values are bound
                // in two passes. Ids 41 and 42 bind 41, "90000041", 42, "90000042", 41, 42.
                QString cases;
                QVariantList v;
                QStringList ids;
                for (const qint64 id : newIds) {
                    cases += QStringLiteral(" WHEN ? THEN ?");
                    v << id << lotOfNew.value(id);
                }
                for (const qint64 id : newIds) {
                    ids << QStringLiteral("?");
                    v << id;
                }
                // The WHERE must name the same ids as the CASE: a row without a matching WHEN
                // would get NULL as its lot.
                db.execCount(QStringLiteral("UPDATE Batch SET LotNo = CASE id") + cases +
                                 QStringLiteral(" END WHERE id IN (") +
                                 ids.join(QStringLiteral(", ")) + QStringLiteral(")"),
                             v);
            }
            // Met meanwhile: read as stored.
            QStringList late;
            QVariantList lateParams;
            for (const QString& k : fresh)
                if (!settled.contains(k)) {
                    const BatchRequest& r = rows[lastOf.value(k)];
                    late << QStringLiteral("(ICode = ? AND Bhno = ?)");
                    lateParams << r.icode.trimmed() << r.bhno.trimmed();
                }
            // These batches join stored, so the update below treats them like those found at the
            // start of the chunk.
            if (!late.isEmpty())
                for (const QVariantList& s : db.rows(
                         QStringLiteral("SELECT id, ICode, Bhno, LotNo, OpQty FROM Batch WHERE ") +
                             late.join(QStringLiteral(" OR ")) + QStringLiteral(" ORDER BY id"),
                         lateParams)) {
                    const QString k = sheetBatchKey(NullText(s.at(1)), NullText(s.at(2)));
                    if (!stored.contains(k)) stored.insert(k, {s.at(0), s.at(3), s.at(4)});
                }
        }
        // A stored batch is written again as BATCHPRO would, keeping its lot;
        // a purchase keeps its opening quantity. One statement for the chunk.
        QList<QVariantList> updates;  // the values of kSheetBatchUpdate, then the id
        for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
            const BatchRequest& r = rows[lastOf.value(it.key())];
            BatchResult b;
            b.id = it.value().at(0).toLongLong();
            b.bhno = r.bhno.trimmed();
            b.lotNo = NullText(it.value().at(1)).trimmed();
            // An opening sheet sets the quantity anew; for other sheets the stored one is written
            // back, because OPQTY is among the updated columns.
            const double opQty = opening ? r.opQty : NullVal(it.value().at(2));
            QVariantList v = sheetBatchValues(r, b.bhno, opQty);
            v.removeFirst();  // the number and the item stay as stored
            v.removeFirst();
            if (opening && b.lotNo.isEmpty()) b.lotNo = lotOfBatchId(db, uow, b.id);
            // The lot completes the 21 update columns and the id goes last, where u.last() reads
            // it; another value appended after it would be taken for the id.
            v << b.lotNo << b.id;
            updates << v;
            settled.insert(it.key(), b);
        }
        if (!updates.isEmpty()) {
            const Engine e = db.engine();
            QStringList sets;
            QVariantList v;
            for (qsizetype c = 0; c < kSheetBatchUpdate.size(); ++c) {
                const auto& [column, kind] = kSheetBatchUpdate[c];
                const QString type = kind == 'f'   ? dialect::floatType(e)
                                     : kind == 'd' ? dialect::dateType(e)
                                                   : QStringLiteral("TEXT");
                // Builds one CASE for each column, with an id and a value for each batch. The cast
                // states the column's type, which a bare parameter inside a CASE does not carry,
                // so figures and dates need not be taken as text.
                QString set = QLatin1String(column) + QStringLiteral(" = CASE id");
                for (const QVariantList& u : std::as_const(updates)) {
                    set += QStringLiteral(" WHEN ? THEN CAST(? AS %1)").arg(type);
                    v << u.last() << u.at(c);
                }
                sets << set + QStringLiteral(" END");
            }
            // The ids are bound after all the CASE values, matching their place at the end of the
            // statement.
            QStringList ids;
            for (const QVariantList& u : std::as_const(updates)) {
                ids << QStringLiteral("?");
                v << u.last();
            }
            db.execCount(QStringLiteral("UPDATE Batch SET ") + sets.join(QStringLiteral(", ")) +
                             QStringLiteral(" WHERE id IN (") + ids.join(QStringLiteral(", ")) +
                             QStringLiteral(")"),
                         v);
        }
    }
    QList<BatchResult> out;
    out.reserve(rows.size());
    // One result per input row, in input order, so rows that were merged into one batch get the
    // same id, number and lot.
    for (const BatchRequest& r : rows) out << settled.value(sheetBatchKey(r.icode, r.bhno));
    return out;
}

