/*
 * Changes the number of an item's batch, either in place or by folding its rows into a batch that
 * already has the wanted number. PlanBatchChange decides which of the two applies, and
 * ChangeBatchNumber plans again under its locks before it writes. Inside that one action the order
 * is fixed: claim, move the line tables, change or delete the Batch row, recompute the stock.
 * ClaimBatchMove and MergeBatchInto open no action themselves, so another caller must run them
 * within its own.
 */
#include "inventory/batch_rename.h"

#include "common/nulls.h"
#include "db/like.h"
#include "masters/item_schemes.h"
#include "posting/document_claims.h"
#include "posting/stock_recompute.h"

namespace {

// Tables besides Batch whose rows name a batch by item code and batch number.
constexpr const char* kBatchLineTables[] = {"Sld", "tempSld", "RSld", "Scheme", "PSLIP"};

// A placeholder can stand only for a value, so the table name goes into the SQL text; it comes
// from the constant list above and never from input.
void moveLines(const Db& db, const QString& icode, const QString& from, const QString& to) {
    for (const char* table : kBatchLineTables)
        db.execCount(QStringLiteral("UPDATE %1 SET Bhno = ? WHERE ICode = ? AND Bhno = ?")
                         .arg(QLatin1String(table)),
                     {to, icode, from});
}

// Both key columns change in one statement: in two, the second would no longer find the rows by
// the old pair.
void moveLines(const Db& db, const QString& fromItem, const QString& from, const QString& toItem,
               const QString& to) {
    for (const char* table : kBatchLineTables)
        db.execCount(
            QStringLiteral("UPDATE %1 SET ICode = ?, Bhno = ? WHERE ICode = ? AND Bhno = ?")
                .arg(QLatin1String(table)),
            {toItem, to, fromItem, from});
}

// The stored spelling of the item's batch of that number (compared without case).
std::optional<QString> storedBatch(const Db& db, const QString& icode, const QString& bhno) {
    // The pair may have several rows; the lowest id decides the spelling.
    const QVariant v = db.scalar(
        QStringLiteral("SELECT Bhno FROM Batch WHERE ICode = ? AND Bhno = ? ORDER BY id LIMIT 1"),
        {icode, bhno});
    if (!v.isValid()) return std::nullopt;
    return NullText(v);
}

}  // namespace

QList<MergeListRow> ReadMergeBatchList(const Db& db, const QString& filter) {
    QString sql = QStringLiteral(
        "SELECT Bhno, ICode, IName, Mrp, SRate, PRate, CurQty, NRate, LotNo, Colour, SSize "
        "FROM Batch");
    QVariantList params;
    const QString typed = filter.trimmed();
    if (!typed.isEmpty()) {
        sql += QStringLiteral(" WHERE ") + LikeSql(db.engine(), QStringLiteral("IName")) +
               QStringLiteral(" OR ") + LikeSql(db.engine(), QStringLiteral("Bhno"));
        params << LikePattern(typed, LikeMatch::StartsWith)
               << LikePattern(typed, LikeMatch::StartsWith);
    }
    // The id settles the order of rows with equal names.
    sql += QStringLiteral(" ORDER BY IName NULLS FIRST, id");
    QList<MergeListRow> out;
    // Values are taken by position, so a column added to the SELECT must not shift these indexes.
    for (const QVariantList& v : db.rows(sql, params)) {
        MergeListRow r;
        r.bhno = NullText(v[0]);
        r.icode = NullText(v[1]);
        r.iname = NullText(v[2]);
        r.mrp = NullVal(v[3]);
        r.srate = NullVal(v[4]);
        r.prate = NullVal(v[5]);
        r.curQty = NullVal(v[6]);
        r.nrate = NullVal(v[7]);
        r.lotNo = NullText(v[8]);
        r.colour = NullText(v[9]);
        r.ssize = NullText(v[10]);
        out << r;
    }
    return out;
}

QString NewBatchNumber(const QString& typed) { return typed.trimmed().toUpper(); }

// Only reads, so its answer can be outdated by the time the user has replied. With " b2 " typed
// for batch B1 the wanted number is "B2": a merge if the item has a batch B2 or b2, else a rename.
BatchChange PlanBatchChange(const Db& db, const QString& icode, const QString& oldBhno,
                            const QString& newBhno) {
    const QString from = oldBhno.trimmed();
    const QString to = NewBatchNumber(newBhno);
    // Numbers compare without letter case: "B1" to "b1" would merge a batch into itself.
    if (icode.trimmed().isEmpty() || to.isEmpty() || from.compare(to, Qt::CaseInsensitive) == 0)
        return BatchChange::Invalid;
    return storedBatch(db, icode.trimmed(), to) ? BatchChange::Merge : BatchChange::Rename;
}

BatchChange ChangeBatchNumber(const Db& db, const QString& icode, const QString& oldBhno,
                              const QString& newBhno, BatchChange asked, bool apply) {
    const QString code = icode.trimmed();
    const QString from = oldBhno.trimmed();
    return RunAction(db, [&](UnitOfWork& uow) {
        // Batches are made under the lot lock and schemes under the item's key.
        uow.lock({SchemeItemLock(code), locks::lotNumber()});
        const BatchChange plan = PlanBatchChange(db, code, from, newBhno);
        if (plan == BatchChange::Invalid) throw AppError(kBatchChangeInvalid);
        if (apply && plan != asked) throw AppError(kBatchChangedMeanwhile);
        QString to = NewBatchNumber(newBhno);
        // The lines must carry the number as the surviving row spells it: with "b2" stored and
        // "B2" typed, to becomes "b2".
        if (plan == BatchChange::Merge) to = *storedBatch(db, code, to);
        // The claims come before the move, because they look rows up by the old number and would
        // find none afterwards.
        if (apply) ClaimBatchMove(db, code, from, code, to);
        if (apply && plan == BatchChange::Rename) {
            moveLines(db, code, from, to);
            db.execCount(QStringLiteral("UPDATE Batch SET Bhno = ? WHERE ICode = ? AND Bhno = ?"),
                         {to, code, from});
        } else if (apply && plan == BatchChange::Merge) {
            MergeBatchInto(db, code, from, code, to);
        }
        UpdateDocumentStock(db, {{code, to}});
        return plan;
    });
}

void ClaimBatchMove(const Db& db, const QString& fromItem, const QString& fromBhno,
                    const QString& toItem, const QString& toBhno) {
    ClaimForWriters(db, guarded::openingStock(), {{fromItem, fromBhno}, {toItem, toBhno}});
    const QVariantList batch{fromItem, fromBhno};
    for (const char* table : kBatchLineTables)
        ClaimRowOwners(db, QLatin1String(table), QStringLiteral("ICode = ? AND Bhno = ?"), batch);
}

// The two pairs must differ, since the last step deletes the source batch; ChangeBatchNumber gets
// this from its plan.
void MergeBatchInto(const Db& db, const QString& fromItem, const QString& fromBhno,
                    const QString& toItem, const QString& toBhno) {
    const double oldOpening = NullVal(db.scalar(
        QStringLiteral("SELECT OpQty FROM Batch WHERE ICode = ? AND Bhno = ? ORDER BY id LIMIT 1"),
        {fromItem, fromBhno}));
    // Without COALESCE a NULL opening would stay NULL: NULL plus 12 is NULL, while 0 plus 12 gives
    // 12.
    db.execCount(
        QStringLiteral(
            "UPDATE Batch SET OpQty = COALESCE(OpQty, 0) + ? WHERE ICode = ? AND Bhno = ?"),
        {oldOpening, toItem, toBhno});
    moveLines(db, fromItem, fromBhno, toItem, toBhno);
    db.execCount(QStringLiteral("DELETE FROM Batch WHERE ICode = ? AND Bhno = ?"),
                 {fromItem, fromBhno});
}
