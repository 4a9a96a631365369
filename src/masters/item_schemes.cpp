#include "masters/item_schemes.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

namespace {

const char* kSchemeColumns = "id, ICode, IName, Bhno, SFrom, SUpto, OnQty, SQty, OnQty1, Disc";

QDate toDate(const QVariant& v) {
    if (v.isNull()) return {};
    if (v.metaType().id() == QMetaType::QDate) return v.toDate();
    const QString s = v.toString().left(10);
    return QDate::fromString(s, QStringLiteral("yyyy-MM-dd"));
}

SchemeRow readRow(const QSqlQuery& q) {
    SchemeRow r;
    r.id = q.value(0).toLongLong();
    r.icode = q.value(1).toString();
    r.iname = q.value(2).toString();
    r.bhno = q.value(3).toString();
    r.terms.from = toDate(q.value(4));
    r.terms.upto = toDate(q.value(5));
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
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT %1 FROM Scheme WHERE ICode = ? ORDER BY id LIMIT 1")
            .arg(QLatin1String(kSchemeColumns)),
        {icode});
    if (!q.next()) return std::nullopt;
    return readRow(q);
}

SchemeEffect ApplyScheme(const SchemeTerms& t, const QDate& docDate, double qty) {
    SchemeEffect e;
    e.inPeriod = docDate.isValid() && t.from.isValid() && t.upto.isValid() && docDate >= t.from &&
                 docDate <= t.upto;
    if (!e.inPeriod) return e;
    if (t.onQty > 0 && qty >= t.onQty) {
        e.freeApplies = true;
        e.freeQty = std::floor(qty / t.onQty) * t.sQty;
    }
    if (qty >= t.onQty1) {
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

int SaveSchemeAllBatches(const Db& db, const QString& icode, const QString& iname,
                         const SchemeTerms& terms) {
    UnitOfWork uow(db);
    db.exec(QStringLiteral("DELETE FROM Scheme WHERE ICode = ?"), {icode});
    QSqlQuery q = db.exec(QStringLiteral("SELECT Bhno FROM Batch WHERE ICode = ?"), {icode});
    QStringList batches;
    while (q.next()) batches << q.value(0).toString();
    for (const QString& b : batches) insertRow(db, icode, iname, b, terms);
    uow.commit();
    return int(batches.size());
}

SchemeBatchSave SaveSchemeForBatch(const Db& db, const QString& icode, const QString& iname,
                                   const QString& bhno, const SchemeTerms& terms) {
    if (!ProductExists(db, icode)) return SchemeBatchSave::InvalidProduct;
    if (!db.scalar(QStringLiteral("SELECT 1 FROM Batch WHERE ICode = ? AND Bhno = ? LIMIT 1"),
                   {icode, bhno})
             .isValid())
        return SchemeBatchSave::InvalidBatch;
    UnitOfWork uow(db);
    SchemeBatchSave result;
    if (db.scalar(QStringLiteral("SELECT 1 FROM Scheme WHERE ICode = ? AND Bhno = ? LIMIT 1"),
                  {icode, bhno})
            .isValid()) {
        UpdateScheme(db, icode, bhno, iname, terms);
        result = SchemeBatchSave::Updated;
    } else {
        insertRow(db, icode, iname, bhno, terms);
        result = SchemeBatchSave::Inserted;
    }
    uow.commit();
    return result;
}

int UpdateScheme(const Db& db, const QString& icode, const QString& bhno, const QString& iname,
                 const SchemeTerms& t) {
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
    while (q.next()) rows << readRow(q);
    return rows;
}

int DeleteSchemes(const Db& db, const QList<qint64>& ids) {
    UnitOfWork uow(db);
    int n = 0;
    for (qint64 id : ids) n += db.execCount(QStringLiteral("DELETE FROM Scheme WHERE id = ?"), {id});
    uow.commit();
    return n;
}

int DeleteExpiredSchemes(const Db& db, const QDate& today) {
    UnitOfWork uow(db);
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT DISTINCT ICode, COALESCE(Bhno, '') FROM Scheme WHERE SUpto < ?"),
        {SqlDateParam(today)});
    QList<QPair<QString, QString>> keys;
    while (q.next()) keys.append({q.value(0).toString(), q.value(1).toString()});
    int n = 0;
    for (const auto& k : keys)
        n += db.execCount(
            QStringLiteral("DELETE FROM Scheme WHERE ICode = ? AND COALESCE(Bhno, '') = ?"),
            {k.first, k.second});
    uow.commit();
    return n;
}
