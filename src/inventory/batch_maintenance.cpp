/*
 * Keeps the Batch table in order: it lists batches with their stock values, changes rates, deletes
 * rows, gives out lot numbers, carries net rates into sale lines and prints labels. Each change
 * runs as an action that claims the documents or rows concerned before writing to them. Rate
 * edits, deletes and lot generation also take the shared lot number lock first. Deletes end by
 * recomputing stock from the batches that remain. The two long jobs read their ids once, then work
 * through them in slices, one action per slice.
 */
#include "inventory/batch_maintenance.h"

#include <QSqlQuery>
#include <algorithm>
#include <cmath>

#include "common/nulls.h"
#include "common/numbering.h"
#include "db/like.h"
#include "masters/batch_service.h"
#include "posting/document_claims.h"
#include "posting/stock_recompute.h"
#include "printing/labels/label_template.h"
#include "printing/labels/label_writers.h"
#include "schema/schema_engine.h"

namespace {

// The order choices and the Batch column each sorts on (our own names, never typed text).
struct OrderChoice {
    // Matched without regard to letter case, and also the text offered on the screen.
    const char* shown;
    // Goes into ORDER BY as it stands, so it must be a real column of Batch.
    const char* column;
};
// The screen lists the choices in this order.
constexpr OrderChoice kOrders[] = {{"ICODE", "ICode"}, {"INAME", "IName"},  {"BHNO", "Bhno"},
                                   {"MRP", "Mrp"},     {"SRate", "SRate"},  {"NRate", "NRate"},
                                   {"Lotno", "LotNo"}, {"CURQTY", "CurQty"}};

// ReadBatchList puts the result straight into its SQL, so only names from kOrders or the fixed
// default may be returned. For example "curqty" gives CurQty, while an empty or unknown choice
// gives ICode.
QString orderColumn(const QString& order) {
    for (const OrderChoice& o : kOrders)
        if (order.compare(QLatin1String(o.shown), Qt::CaseInsensitive) == 0)
            return QLatin1String(o.column);
    return QStringLiteral("ICode");
}

// Any document line of the batch, whatever its kind, is a use of it.
bool batchUsed(const Db& db, const QString& icode, const QString& bhno) {
    // One row is enough to answer, so the search stops at the first. The value stays invalid when
    // there is none. Lines a workstation has not saved yet are not filtered out, so they count
    // too.
    return db
        .scalar(QStringLiteral("SELECT 1 FROM Sld WHERE ICode = ? AND Bhno = ? LIMIT 1"),
                {icode, bhno})
        .isValid();
}

// LotNo is not compared: two rows of one item and batch number count as 2 even when their lots
// differ.
int batchRowCount(const Db& db, const QString& icode, const QString& bhno) {
    return db
        .scalar(QStringLiteral("SELECT COUNT(*) FROM Batch WHERE ICode = ? AND Bhno = ?"),
                {icode, bhno})
        .toInt();
}

// The net rate a sale line takes: its batch's, else the item's first batch's, else 0.
const QString kLineNetRate = QStringLiteral(
    "COALESCE((SELECT COALESCE(b.NRate, 0) FROM Batch b WHERE b.ICode = Sld.ICode AND "
    "b.Bhno = Sld.Bhno ORDER BY b.id LIMIT 1), (SELECT COALESCE(b.NRate, 0) FROM Batch b "
    "WHERE b.ICode = Sld.ICode ORDER BY b.id LIMIT 1), 0)");

}  // namespace

const QStringList& BatchOrderChoices() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const QStringList list = [] {
        QStringList l;
        for (const OrderChoice& o : kOrders) l << QLatin1String(o.shown);
        return l;
    }();
    return list;
}

// The filter's meaning depends on the order: sorted by lot number it is one exact lot, otherwise a
// text search. The totals cover just the rows the filter lets through. A batch whose item is not
// in Product is still listed, because of the left join.
BatchScreenList ReadBatchList(const Db& db, const QString& filter, const QString& order) {
    QString sql = QStringLiteral(
        "SELECT Batch.id, Batch.Bhno, Batch.ICode, Batch.IName, Batch.Mrp, Batch.SRate, "
        "Batch.PRate, Batch.NRate, Batch.CurQty, Batch.OpQty, Batch.LotNo, Product.IGroup, "
        "Batch.COMPANY, Batch.Colour, Batch.SSize, Batch.BILLNO, Batch.PCode, Batch.STYLE "
        "FROM Batch LEFT JOIN Product ON Batch.ICode = Product.ICode");
    const QString typed = filter.trimmed();
    const QString column = orderColumn(order);
    QVariantList params;
    if (!typed.isEmpty()) {
        if (column == QLatin1String("LotNo")) {
            sql += QStringLiteral(" WHERE Batch.LotNo = ?");
            params << typed;
        } else {
            const Engine e = db.engine();
            sql += QStringLiteral(" WHERE ") + LikeSql(e, QStringLiteral("Batch.IName")) +
                   QStringLiteral(" OR ") + LikeSql(e, QStringLiteral("Product.IGroup")) +
                   QStringLiteral(" OR ") + LikeSql(e, QStringLiteral("Batch.STYLE")) +
                   QStringLiteral(" OR ") + LikeSql(e, QStringLiteral("Batch.COMPANY")) +
                   QStringLiteral(" OR ") + LikeSql(e, QStringLiteral("Batch.BILLNO"));
            // The values must follow the order of the conditions above: the first belongs to
            // IName, which may match anywhere, and the next four to IGroup, STYLE, COMPANY and
            // BILLNO, which must start with the text.
            params << LikePattern(typed, LikeMatch::Contains);
            for (int i = 0; i < 4; ++i) params << LikePattern(typed, LikeMatch::StartsWith);
        }
    }
    // NULLS FIRST fixes the place of empty values whatever the engine's default, and the id keeps
    // rows with equal values in a steady order.
    sql += QStringLiteral(" ORDER BY Batch.%1 NULLS FIRST, Batch.id").arg(column);

    BatchScreenList out;
    // Values are read by position, so a change to the SELECT list must be made here as well.
    for (const QVariantList& v : db.rows(sql, params)) {
        BatchScreenRow r;
        r.id = v[0].toLongLong();
        r.bhno = NullText(v[1]);
        r.icode = NullText(v[2]);
        r.iname = NullText(v[3]);
        r.mrp = NullVal(v[4]);
        r.srate = NullVal(v[5]);
        r.prate = NullVal(v[6]);
        r.nrate = NullVal(v[7]);
        r.curQty = NullVal(v[8]);
        r.opQty = NullVal(v[9]);
        r.lotNo = NullText(v[10]);
        r.igroup = NullText(v[11]);
        r.company = NullText(v[12]);
        r.colour = NullText(v[13]);
        r.ssize = NullText(v[14]);
        r.billNo = NullText(v[15]);
        r.pcode = NullText(v[16]);
        r.style = NullText(v[17]);
        // A batch of 10 at Mrp 120 and SRate 100 adds 1200 and 1000. A negative stock lowers the
        // totals.
        out.totals.atMrp += r.curQty * r.mrp;
        out.totals.atSrate += r.curQty * r.srate;
        out.totals.atPrate += r.curQty * r.prate;
        out.totals.atNrate += r.curQty * r.nrate;
        out.totals.qty += r.curQty;
        out.rows << r;
    }
    return out;
}

// Gives nothing when the row no longer exists. The item and batch number read here matter for
// saving, since UpdateBatchRates finds its rows by them and not by the id.
std::optional<BatchRates> LoadBatchRates(const Db& db, qint64 id) {
    const auto rows =
        db.rows(QStringLiteral(
                    "SELECT ICode, Bhno, Mrp, SRate, PRate, NRate, LotNo FROM Batch WHERE id = ?"),
                {id});
    if (rows.isEmpty()) return std::nullopt;
    const QVariantList& v = rows.first();
    BatchRates r;
    r.id = id;
    r.icode = NullText(v[0]);
    r.bhno = NullText(v[1]);
    r.mrp = NullVal(v[2]);
    r.srate = NullVal(v[3]);
    r.prate = NullVal(v[4]);
    r.nrate = NullVal(v[5]);
    r.lotNo = NullText(v[6]);
    return r;
}

// Writes every Batch row of the item and batch number, so repeated rows all get the same rates and
// lot number. With alsoProduct the item takes the purchase and sale rates; Mrp and NRate stay with
// the batch.
void UpdateBatchRates(const Db& db, const BatchRates& r, bool alsoProduct) {
    RunAction(db, [&](UnitOfWork& uow) {
        // Lot numbers are given out under this lock.
        uow.lock({locks::lotNumber()});
        // The batch's opening stock entry (and the item) holds these rates.
        ClaimForWriter(db, guarded::openingStock(), r.icode, r.bhno);
        // Claimed before the first update, and only when the item is going to be written.
        if (alsoProduct) ClaimForWriter(db, guarded::item(), QString(), r.icode);
        db.execCount(QStringLiteral("UPDATE Batch SET Mrp = ?, PRate = ?, SRate = ?, NRate = ?, "
                                    "LotNo = ? WHERE ICode = ? AND Bhno = ?"),
                     {r.mrp, r.prate, r.srate, r.nrate, r.lotNo.trimmed(), r.icode, r.bhno});
        if (alsoProduct)
            db.execCount(QStringLiteral("UPDATE Product SET PRate = ?, SRate = ? WHERE ICode = ?"),
                         {r.prate, r.srate, r.icode});
    });
}

// Repeats are tested before use, so the answer for a repeated batch is Duplicated even if it has
// document lines. Two rows with five sale lines give Duplicated; one row with the same lines gives
// InUse.
BatchDeleteCase CheckBatchDelete(const Db& db, const QString& icode, const QString& bhno) {
    if (batchRowCount(db, icode, bhno) > 1) return BatchDeleteCase::Duplicated;
    return batchUsed(db, icode, bhno) ? BatchDeleteCase::InUse : BatchDeleteCase::Free;
}

void DeleteBatchRow(const Db& db, qint64 id) {
    RunAction(db, [&](UnitOfWork& uow) {
        uow.lock({locks::lotNumber()});
        const auto rows =
            db.rows(QStringLiteral("SELECT ICode, Bhno FROM Batch WHERE id = ?"), {id});
        // Someone else may have deleted the row already; then there is nothing to do and no error.
        if (rows.isEmpty()) return;
        const QString icode = NullText(rows.first()[0]);
        const QString bhno = NullText(rows.first()[1]);
        // Asked again inside the action, because a document may have used the batch since the
        // screen checked. A duplicated batch passes even when used: its lines still find the
        // remaining row.
        if (CheckBatchDelete(db, icode, bhno) == BatchDeleteCase::InUse)
            throw AppError(kBatchTransactionExist);
        ClaimForWriter(db, guarded::openingStock(), icode, bhno);
        // By id, so one row goes and its repeats stay.
        db.execCount(QStringLiteral("DELETE FROM Batch WHERE id = ?"), {id});
        // The item's stock is the sum of its batches: the deleted one's
        // opening stock goes with it.
        UpdateProductStock(db, icode);
    });
}

// Keeps the lowest id of each item, batch number and lot number. If ids 4, 9 and 12 agree in all
// three, 4 stays and the result is 2; if 12 has another lot, it stays as well.
int DeleteDuplicateBatches(const Db& db) {
    return RunAction(db, [&](UnitOfWork& uow) {
        uow.lock({locks::lotNumber()});
        // Shared by the SELECT and the DELETE, so the batches claimed are those the delete
        // touches.
        const QString repeats = QStringLiteral(
            "FROM Batch WHERE id NOT IN (SELECT MIN(id) FROM Batch GROUP BY ICode, Bhno, LotNo)");
        // Collected before the delete, since afterwards the same condition finds no rows and the
        // stock update would not know which batches to recompute.
        QList<QPair<QString, QString>> touched;
        QList<DocumentKey> keys;
        for (const QVariantList& r :
             db.rows(QStringLiteral("SELECT DISTINCT ICode, Bhno ") + repeats)) {
            touched.append({NullText(r[0]), NullText(r[1])});
            keys.append({NullText(r[0]), NullText(r[1])});
        }
        ClaimForWriters(db, guarded::openingStock(), keys);
        const int removed = db.execCount(QStringLiteral("DELETE ") + repeats);
        // The kept twin and its item count the stock once again.
        UpdateDocumentStock(db, touched);
        // The unique index an older database could not have is made once nothing repeats.
        schema::EnsureStore(db, schema::Store::Company);
        return removed;
    });
}

LotGeneration GenerateBatchLots(const Db& db) {
    // Read once, then given out a slice at a time: each slice's action holds
    // the lot number and the batches it writes only while it runs.
    const auto batches = db.rows(
        QStringLiteral("SELECT Batch.id, Batch.ICode, Product.id FROM Batch LEFT JOIN Product ON "
                       "Product.ICode = Batch.ICode WHERE COALESCE(Batch.LotNo, '') = '' "
                       "ORDER BY Batch.Bhno NULLS FIRST, Batch.id"));
    // 1200 batches make three actions, of 500, 500 and 200.
    constexpr qsizetype kBatchesPerAction = 500;
    LotGeneration g;
    for (qsizetype from = 0; from < batches.size(); from += kBatchesPerAction) {
        const LotGeneration slice = RunAction(db, [&](UnitOfWork& uow) {
            uow.lock({locks::lotNumber()});
            // Counted from zero inside the action, so a retried run does not count twice; the sums
            // in g grow only after the action has ended.
            LotGeneration s;
            const qsizetype to = std::min(batches.size(), from + kBatchesPerAction);
            QVariantList slice;
            // Batches without an item get no lot number, so they are not claimed either.
            for (qsizetype i = from; i < to; ++i)
                if (!batches[i][2].isNull()) slice << batches[i][0];
            ClaimRowOwnersIn(db, QStringLiteral("Batch"), QStringLiteral("id"), slice,
                             QStringLiteral("COALESCE(LotNo, '') = ''"));
            for (qsizetype i = from; i < to; ++i) {
                const QVariantList& b = batches[i];
                if (b[2].isNull()) {
                    ++s.skipped;
                    continue;
                }
                const qint64 id = b[0].toLongLong();
                const QString lot = NewBatchLotNo(db, uow, QString(), NullText(b[1]), id);
                // The list was read before the lock was taken. A batch that got a lot number
                // meanwhile fails the condition, keeps its number and adds 0 to the count.
                s.given += db.execCount(
                    QStringLiteral(
                        "UPDATE Batch SET LotNo = ? WHERE id = ? AND COALESCE(LotNo, '') = ''"),
                    {lot, id});
            }
            return s;
        });
        g.given += slice.given;
        g.skipped += slice.skipped;
    }
    return g;
}

// Only skipped batches change the text; the number of lots given is not shown.
QString LotGenerationMessage(const LotGeneration& g) {
    if (g.skipped == 0) return QStringLiteral("Process Done");
    return QStringLiteral(
               "Process Done\n%1 batch(es) got no lot number: their item is not in the "
               "item master.")
        .arg(g.skipped);
}

// Gives nothing when no batch lacks a lot number; an empty text counts as lacking, just like null.
std::optional<QString> ProposeLotNo(const Db& db) {
    return RunAction(db, [&](UnitOfWork& uow) -> std::optional<QString> {
        if (!db.scalar(QStringLiteral("SELECT 1 FROM Batch WHERE COALESCE(LotNo, '') = '' LIMIT 1"))
                 .isValid())
            return std::nullopt;
        return NewLotNo(db, uow);
    });
}

// Returns the number of sale lines read, not of lines changed: those whose net rate works out to 0
// keep their stored figures.
int UpdateSaleNetRates(const Db& db, const std::function<void(int, int)>& progress) {
    QList<qint64> ids;
    for (const QVariantList& v :
         db.rows(QStringLiteral("SELECT id FROM Sld WHERE Rec_Type = 'S' ORDER BY id")))
        ids << v[0].toLongLong();
    const int total = int(ids.size());
    if (progress) progress(0, total);
    // Set-based, a slice of lines at a time, each slice an action of its
    // own: the bar moves, and a till that saves or edits a bill meanwhile
    // waits at most for one slice's lines.
    constexpr int kSlice = 2000;
    // The kind is tested again because ids of other documents' lines can lie between the two ends.
    // A batch that is found but has a rate of 0 or null gives 0, without falling back to the
    // item's first batch, so its lines are skipped.
    const QString where =
        QStringLiteral("Rec_Type = 'S' AND id BETWEEN ? AND ? AND %1 <> 0").arg(kLineNetRate);
    // The rate expression fills both places marked %1. A rate of 40 with Qnty 3 stores NetPRate 40
    // and NetPAmt 120.
    const QString sql = QStringLiteral(
                            "UPDATE Sld SET NetPRate = %1, NetPAmt = %1 * COALESCE(Qnty, 0) "
                            "WHERE ")
                            .arg(kLineNetRate) +
                        where;
    for (int from = 0; from < total; from += kSlice) {
        // The last index of the slice, itself included. 4500 lines run as 0 to 1999, 2000 to 3999
        // and 4000 to 4499, and progress reports 2000, 4000 and 4500.
        const int to = std::min(total, from + kSlice) - 1;
        RunAction(db, [&](UnitOfWork&) {
            // The bills whose lines the slice rewrites are claimed first.
            ClaimRowOwners(db, QStringLiteral("Sld"), where, {ids[from], ids[to]});
            // Uses the same condition and ends as the claim, so no line is written whose bill was
            // not covered by it.
            db.execCount(sql, {ids[from], ids[to]});
        });
        if (progress) progress(to + 1, total);
    }
    return total;
}

LabelPrint PrintBatchLabels(const QString& format, const QString& caption,
                            std::optional<double> typed, const QString& icode, const QString& bhno,
                            const QString& lotNo) {
    const QString quote = QStringLiteral("\"");
    // Fractions are cut off, not rounded: 2.9 prints 2 labels. A missing number becomes 0, which
    // is why some formats check for it separately.
    const int labels = typed ? int(std::trunc(*typed)) : 0;
    // Called by the formats that treat a missing number as an error. They pass zero or less on to
    // the writer, while the two Intermac_Tarn formats return Nothing for anything below 1.
    const auto needNumber = [&] {
        if (!typed) throw AppError(QStringLiteral("The number of labels is not a number."));
    };
    if (format == QLatin1String("Intermac")) {
        needNumber();
        BarcodeIntermac(icode, bhno, labels, caption, quote);
    } else if (format == QLatin1String("Intermac_Tarn")) {
        if (labels < 1) return LabelPrint::Nothing;
        BarcodeIntermacMrp(icode, bhno, labels, caption, quote);
    } else if (format == QLatin1String("Intermac_Tarn2")) {
        if (labels < 1) return LabelPrint::Nothing;
        BarcodeIntermacTag(icode, bhno, labels, caption, quote);
    } else if (format == QLatin1String("Zebra1")) {
        needNumber();
        BarcodeLotTwoUp(lotNo, labels, caption, quote);
    } else if (format == QLatin1String("Argox1") || format == QLatin1String("BRCD")) {
        // These two formats share one template, which takes neither the caption nor the batch
        // number.
        needNumber();
        BarcodeFromTemplate(icode, lotNo, labels);
    } else {
        // Reached before any check of the number, so an unknown format gives this result even when
        // none was typed.
        return LabelPrint::NoLayout;
    }
    return LabelPrint::Written;
}

QString NoLabelLayoutMessage(const QString& format) {
    return QStringLiteral("The label format \"%1\" has no label layout on this screen.")
        .arg(format);
}
