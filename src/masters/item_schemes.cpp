#include "masters/item_schemes.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

#include "common/dates.h"
#include "masters/item_list_model.h"

namespace {

const char* kSchemeColumns = "id, ICode, IName, Bhno, SFrom, SUpto, OnQty, SQty, OnQty1, Disc";

SchemeRow readRow(const QSqlQuery& q) {
    SchemeRow r;
    r.id = q.value(0).toLongLong();
    r.icode = q.value(1).toString();
    r.iname = q.value(2).toString();
    r.bhno = q.value(3).toString();
    r.terms.from = StoredDate(q.value(4));
    r.terms.upto = StoredDate(q.value(5));
    r.terms.onQty = q.value(6).toDouble();
    r.terms.sQty = q.value(7).toDouble();
    r.terms.onQty1 = q.value(8).toDouble();
    r.terms.disc = q.value(9).toDouble();
    return r;
}

void insertRow(const Db& db, const QString& icode, const QString& iname, const QString& bhno,
               const SchemeTerms& t) {
    db.exec(QStringLiteral("INSERT INTO Scheme (IName, ICode, SFrom, SUpto, OnQty, SQty, OnQty1, "
                           "Disc, Bhno) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {iname, icode, SqlDateParam(t.from), SqlDateParam(t.upto), t.onQty, t.sQty, t.onQty1,
             t.disc, bhno});
}

QString figure(double v) {
    // Free-goods figures carry a leading blank when not negative.
    const QString s = QString::number(v, 'g', 15);
    return v >= 0 ? QStringLiteral(" ") + s : s;
}

}  // namespace

std::optional<SchemeRow> FindItemScheme(const Db& db, const QString& icode) {
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT %1 FROM Scheme WHERE ICode = ? ORDER BY id LIMIT 1")
                    .arg(QLatin1String(kSchemeColumns)),
                {icode});
    if (!NextRow(q)) return std::nullopt;
    return readRow(q);
}

SchemeEffect ApplyScheme(const SchemeTerms& t, const QDate& docDate, double qty,
                         const SchemeOptions& o) {
    SchemeEffect e;
    const bool started = docDate.isValid() && t.from.isValid() && docDate >= t.from;
    e.inPeriod = started && t.upto.isValid() && docDate <= t.upto;
    if (e.inPeriod && t.onQty > 0 && (o.freeBelowOnQty || qty >= t.onQty)) {
        e.freeApplies = true;
        e.freeQty = std::floor(qty / t.onQty) * t.sQty;
    }
    if ((e.inPeriod || (o.discountAfterEnd && started)) && o.discQty.value_or(qty) >= t.onQty1) {
        e.discApplies = true;
        e.discPercent = t.disc;
    }
    return e;
}

QString SchemeCaption(const SchemeTerms& t) {
    return QStringLiteral("Scheme :  On Qty ") + figure(t.onQty) + QStringLiteral(" - ") +
           figure(t.sQty) + QStringLiteral("   Scheme Discount  ") +
           QString::number(t.onQty1, 'g', 15) + QStringLiteral(" - ") +
           QString::number(t.disc, 'g', 15);
}

QString SchemeEntryRefusal(const SchemeTerms& t) {
    if (!t.from.isValid() || !t.upto.isValid() || t.from > t.upto) return kSchemeInvalidDate;
    if (t.onQty1 + t.onQty <= 0) return kSchemeInvalid;
    return {};
}

bool ProductExists(const Db& db, const QString& icode) {
    return db.scalar(QStringLiteral("SELECT 1 FROM Product WHERE ICode = ? LIMIT 1"), {icode})
        .isValid();
}

LockKey SchemeItemLock(const QString& icode) {
    return locks::lookupKey(QStringLiteral("Scheme.ICode"), icode);
}

namespace {

// The writes below run inside the caller's action, which holds the item's key.
int writeAllBatches(const Db& db, const QString& icode, const QString& iname,
                    const SchemeTerms& terms) {
    db.exec(QStringLiteral("DELETE FROM Scheme WHERE ICode = ?"), {icode});
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT Bhno FROM Batch WHERE ICode = ? ORDER BY id"), {icode});
    QStringList batches;
    while (NextRow(q)) batches << q.value(0).toString();
    q = QSqlQuery();
    for (const QString& b : batches) insertRow(db, icode, iname, b, terms);
    return int(batches.size());
}

// The refusal of one batch's save, or Inserted when it may go ahead.
SchemeBatchSave checkBatch(const Db& db, const QString& icode, const QString& bhno) {
    if (!ProductExists(db, icode)) return SchemeBatchSave::InvalidProduct;
    if (!ItemBatchExists(db, icode, bhno)) return SchemeBatchSave::InvalidBatch;
    return SchemeBatchSave::Inserted;
}

SchemeBatchSave writeForBatch(const Db& db, const QString& icode, const QString& iname,
                              const QString& bhno, const SchemeTerms& t) {
    if (db.execCount(QStringLiteral("UPDATE Scheme SET IName = ?, SFrom = ?, SUpto = ?, "
                                    "OnQty = ?, SQty = ?, OnQty1 = ?, Disc = ? "
                                    "WHERE ICode = ? AND Bhno = ?"),
                     {iname, SqlDateParam(t.from), SqlDateParam(t.upto), t.onQty, t.sQty, t.onQty1,
                      t.disc, icode, bhno}) > 0)
        return SchemeBatchSave::Updated;
    insertRow(db, icode, iname, bhno, t);
    return SchemeBatchSave::Inserted;
}

}  // namespace

int SaveSchemeAllBatches(const Db& db, UnitOfWork& uow, const QString& icode, const QString& iname,
                         const SchemeTerms& terms) {
    uow.lock({SchemeItemLock(icode)});
    return writeAllBatches(db, icode, iname, terms);
}

SchemeBatchSave SaveSchemeForBatch(const Db& db, UnitOfWork& uow, const QString& icode,
                                   const QString& iname, const QString& bhno,
                                   const SchemeTerms& terms) {
    uow.lock({SchemeItemLock(icode)});
    const SchemeBatchSave refusal = checkBatch(db, icode, bhno);
    if (refusal != SchemeBatchSave::Inserted) return refusal;
    return writeForBatch(db, icode, iname, bhno, terms);
}

bool ItemBatchExists(const Db& db, const QString& icode, const QString& bhno) {
    return db
        .scalar(QStringLiteral("SELECT 1 FROM Batch WHERE ICode = ? AND Bhno = ? LIMIT 1"),
                {icode, bhno})
        .isValid();
}

QList<SchemeItem> SchemeItemList(const Db& db, const QString& filter) {
    ItemListSpec spec;
    spec.filterFields = {{QStringLiteral("IName"), ItemMatch::Contains},
                         {QStringLiteral("IGroup"), ItemMatch::BeginsWith},
                         {QStringLiteral("Company"), ItemMatch::BeginsWith}};
    QVariantList params;
    const QString where = ItemFilterCondition(db.engine(), spec, filter, params);
    QString sql = QStringLiteral("SELECT ICode, IName, IGroup, Company, Stax, SRate FROM Product");
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    sql += QStringLiteral(" ORDER BY IName, id");
    QList<SchemeItem> items;
    QSqlQuery q = db.exec(sql, params);
    while (NextRow(q)) {
        SchemeItem i;
        i.icode = q.value(0).toString();
        i.iname = q.value(1).toString();
        i.group = q.value(2).toString();
        i.company = q.value(3).toString();
        i.stax = q.value(4).toString();
        i.srate = q.value(5).toDouble();
        items << i;
    }
    return items;
}

QString ItemCodeByName(const Db& db, const QString& iname) {
    return db
        .scalar(QStringLiteral("SELECT ICode FROM Product WHERE IName = ? ORDER BY id LIMIT 1"),
                {iname.trimmed()})
        .toString();
}

SchemeSaveResult SaveSchemeEntry(const Db& db, UnitOfWork& uow, const SchemeEntry& entry) {
    SchemeSaveResult r;
    r.refusal = SchemeEntryRefusal(entry.terms);
    if (!r.refusal.isEmpty()) {
        if (r.refusal == kSchemeInvalid) r.focus = SchemeFocus::OnQty;
        return r;
    }
    if (entry.editing) {
        UpdateScheme(db, uow, entry.icode, entry.bhno, entry.iname, entry.terms);
        return r;
    }
    struct Step {
        QString icode, iname, bhno;
    };
    QList<QPair<QString, QString>> items;
    if (!entry.icode.trimmed().isEmpty()) items.append({entry.icode, entry.iname});
    items += entry.ticked;
    QList<Step> steps;
    QStringList written;
    QString batch = entry.bhno;
    for (const auto& [icode, iname] : items) {
        // An item ticked and also chosen by name is written once.
        if (icode.trimmed().isEmpty() || written.contains(icode.trimmed(), Qt::CaseInsensitive))
            continue;
        written << icode.trimmed();
        steps.append({icode, iname, batch});
        batch.clear();  // the batch box belongs to the first item written
    }
    QList<LockKey> keys;
    for (const Step& s : steps) keys << SchemeItemLock(s.icode);
    uow.lock(keys);
    // Every item is checked first: a refused one leaves all schemes as they were.
    for (const Step& s : steps) {
        const SchemeBatchSave check =
            entry.allBatches ? (ProductExists(db, s.icode) ? SchemeBatchSave::Inserted
                                                           : SchemeBatchSave::InvalidProduct)
                             : checkBatch(db, s.icode, s.bhno);
        if (check == SchemeBatchSave::Inserted) continue;
        const bool product = check == SchemeBatchSave::InvalidProduct;
        r.refusal = product ? kSchemeInvalidProduct : kSchemeInvalidBatch;
        r.focus = product ? SchemeFocus::ItemName : SchemeFocus::None;
        r.icode = s.icode;
        r.iname = s.iname;
        return r;
    }
    for (const Step& s : steps) {
        if (entry.allBatches)
            writeAllBatches(db, s.icode, s.iname, entry.terms);
        else
            writeForBatch(db, s.icode, s.iname, s.bhno, entry.terms);
    }
    return r;
}

SchemeSaveResult SaveSchemeEntry(const Db& db, const SchemeEntry& entry) {
    return RunAction(db, [&](UnitOfWork& uow) { return SaveSchemeEntry(db, uow, entry); });
}

int UpdateScheme(const Db& db, UnitOfWork& uow, const QString& icode, const QString& bhno,
                 const QString& iname, const SchemeTerms& t) {
    uow.lock({SchemeItemLock(icode)});
    return db.execCount(QStringLiteral("UPDATE Scheme SET IName = ?, SFrom = ?, SUpto = ?, "
                                       "OnQty = ?, SQty = ?, OnQty1 = ?, Disc = ? "
                                       "WHERE ICode = ? AND Bhno = ?"),
                        {iname, SqlDateParam(t.from), SqlDateParam(t.upto), t.onQty, t.sQty,
                         t.onQty1, t.disc, icode, bhno});
}

QList<SchemeRow> LoadSchemes(const Db& db) {
    QList<SchemeRow> rows;
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM Scheme ORDER BY IName, id")
                              .arg(QLatin1String(kSchemeColumns)));
    while (NextRow(q)) rows << readRow(q);
    return rows;
}

int DeleteSchemes(const Db& db, UnitOfWork&, const QList<qint64>& ids) {
    int n = 0;
    for (qint64 id : ids)
        n += db.execCount(QStringLiteral("DELETE FROM Scheme WHERE id = ?"), {id});
    return n;
}

int DeleteSchemes(const Db& db, const QList<qint64>& ids) {
    return RunAction(db, [&](UnitOfWork& uow) { return DeleteSchemes(db, uow, ids); });
}

int DeleteExpiredSchemes(const Db& db, UnitOfWork&, const QDate& today) {
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT DISTINCT ICode, COALESCE(Bhno, '') FROM Scheme WHERE SUpto < ?"),
        {SqlDateParam(today)});
    QList<QPair<QString, QString>> keys;
    while (NextRow(q)) keys.append({q.value(0).toString(), q.value(1).toString()});
    int n = 0;
    for (const auto& k : keys)
        n += db.execCount(
            QStringLiteral("DELETE FROM Scheme WHERE ICode = ? AND COALESCE(Bhno, '') = ?"),
            {k.first, k.second});
    return n;
}

int DeleteExpiredSchemes(const Db& db, const QDate& today) {
    return RunAction(db, [&](UnitOfWork& uow) { return DeleteExpiredSchemes(db, uow, today); });
}
