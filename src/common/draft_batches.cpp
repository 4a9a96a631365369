#include "common/draft_batches.h"

#include <QHash>
#include <QMutex>

#include "common/nulls.h"

namespace {

// The journal's own columns; every other one but the row identity is Batch's.
bool ownColumn(const QString& c) {
    static const char* const own[] = {"WComputer", "WKind",    "WSR", "WDocNo",
                                      "WImage",    "WExisted", "id",  "SYNID"};
    for (const char* o : own)
        if (c.compare(QLatin1String(o), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Batch's columns as the journal holds them, read once per engine (every
// database the program opens is brought to its catalogue first).
const QStringList& batchColumns(const Db& db) {
    static QMutex mutex;
    static QHash<int, QStringList> known;
    QMutexLocker lock(&mutex);
    const int key = static_cast<int>(db.engine());
    auto it = known.find(key);
    if (it == known.end()) {
        QStringList cols;
        for (const QString& c : db.columns(QStringLiteral("DRAFTBATCH")))
            if (!ownColumn(c)) cols << c;
        if (cols.isEmpty())
            throw AppError(QStringLiteral("The database lacks the draft batch journal."));
        it = known.insert(key, cols);
    }
    return *it;
}

QVariantList ownerKey(const DraftOwner& o) {
    return {o.computer.trimmed(), DraftKindKey(*o.kind), o.series.trimmed().toUpper(),
            o.number.trimmed()};
}

const QString kOwnerWhere =
    QStringLiteral("WComputer = ? AND WKind = ? AND WSR = ? AND WDocNo = ?");

}  // namespace

QString DraftKindKey(const WorkingLineKind& k) {
    return k.table + QLatin1Char(':') + k.recTypes.join(QString());
}

void NoteDraftBatchBefore(const Db& db, const DraftOwner& o, const QString& icode,
                          const QString& bhno) {
    if (!o.kind || o.computer.trimmed().isEmpty()) return;
    const QVariantList owner = ownerKey(o);
    const QVariantList batch{icode.trimmed(), bhno.trimmed()};
    if (db.scalar(QStringLiteral("SELECT 1 FROM DRAFTBATCH WHERE ") + kOwnerWhere +
                      QStringLiteral(" AND WImage = 'B' AND ICode = ? AND Bhno = ? LIMIT 1"),
                  owner + batch)
            .isValid())
        return;
    const QString cols = batchColumns(db).join(QStringLiteral(", "));
    // Column names come from the catalogue, never from input.
    const int kept = db.execCount(
        QStringLiteral("INSERT INTO DRAFTBATCH (WComputer, WKind, WSR, WDocNo, WImage, WExisted, "
                       "%1) SELECT ?, ?, ?, ?, 'B', 1, %1 FROM Batch WHERE ICode = ? AND Bhno = ? "
                       "ORDER BY id LIMIT 1")
            .arg(cols),
        owner + batch);
    if (kept == 0)
        db.execCount(
            QStringLiteral("INSERT INTO DRAFTBATCH (WComputer, WKind, WSR, WDocNo, "
                           "WImage, WExisted, ICode, Bhno) VALUES (?, ?, ?, ?, 'B', 0, ?, ?)"),
            owner + batch);
}

void NoteDraftBatchAfter(const Db& db, const DraftOwner& o, const QString& icode,
                         const QString& bhno) {
    if (!o.kind || o.computer.trimmed().isEmpty()) return;
    const QVariantList owner = ownerKey(o);
    const QVariantList batch{icode.trimmed(), bhno.trimmed()};
    db.execCount(QStringLiteral("DELETE FROM DRAFTBATCH WHERE ") + kOwnerWhere +
                     QStringLiteral(" AND WImage = 'A' AND ICode = ? AND Bhno = ?"),
                 owner + batch);
    const QString cols = batchColumns(db).join(QStringLiteral(", "));
    db.execCount(
        QStringLiteral("INSERT INTO DRAFTBATCH (WComputer, WKind, WSR, WDocNo, WImage, WExisted, "
                       "%1) SELECT ?, ?, ?, ?, 'A', 1, %1 FROM Batch WHERE ICode = ? AND Bhno = ? "
                       "ORDER BY id LIMIT 1")
            .arg(cols),
        owner + batch);
}

void NoteDraftBatchMade(const Db& db, const DraftOwner& o, const QString& icode,
                        const QString& bhno) {
    if (!o.kind || o.computer.trimmed().isEmpty()) return;
    const QVariantList owner = ownerKey(o);
    const QVariantList batch{icode.trimmed(), bhno.trimmed()};
    if (!db.scalar(QStringLiteral("SELECT 1 FROM DRAFTBATCH WHERE ") + kOwnerWhere +
                       QStringLiteral(" AND WImage = 'B' AND ICode = ? AND Bhno = ? LIMIT 1"),
                   owner + batch)
             .isValid())
        db.execCount(
            QStringLiteral("INSERT INTO DRAFTBATCH (WComputer, WKind, WSR, WDocNo, "
                           "WImage, WExisted, ICode, Bhno) VALUES (?, ?, ?, ?, 'B', 0, ?, ?)"),
            owner + batch);
    NoteDraftBatchAfter(db, o, icode, bhno);
}

QList<DraftBatchImage> ReadDraftBatches(const Db& db, const DraftOwner& o) {
    QList<DraftBatchImage> out;
    if (!o.kind) return out;
    const QStringList& cols = batchColumns(db);
    QVariantList params{o.computer.trimmed(), DraftKindKey(*o.kind), o.series.trimmed().toUpper()};
    QString where = QStringLiteral("WComputer = ? AND WKind = ? AND WSR = ?");
    if (!o.number.trimmed().isEmpty()) {
        where += QStringLiteral(" AND WDocNo = ?");
        params << o.number.trimmed();
    }
    QHash<QString, int> at;  // batch key -> index in out
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT WImage, WExisted, ICode, Bhno, %1 FROM DRAFTBATCH WHERE ")
                         .arg(cols.join(QStringLiteral(", "))) +
                     where + QStringLiteral(" ORDER BY id"),
                 params)) {
        const QString icode = NullText(r.at(2)).trimmed(), bhno = NullText(r.at(3)).trimmed();
        const QString key = icode.toUpper() + QChar(1) + bhno.toUpper();
        auto it = at.find(key);
        if (it == at.end()) {
            DraftBatchImage img;
            img.icode = icode;
            img.bhno = bhno;
            img.columns = cols;
            out << img;
            it = at.insert(key, static_cast<int>(out.size()) - 1);
        }
        DraftBatchImage& img = out[*it];
        const QVariantList values = r.mid(4);
        if (NullText(r.at(0)).trimmed().compare(QLatin1String("B"), Qt::CaseInsensitive) == 0) {
            // Lines moved together from two numbers: the older image stands.
            if (img.before.isEmpty()) {
                img.before = values;
                img.existed = NullVal(r.at(1)) != 0;
            }
        } else {
            img.after = values;  // the newest stands
        }
    }
    return out;
}

void ForgetDraftBatches(const Db& db, const DraftOwner& o) {
    if (!o.kind) return;
    QVariantList params{o.computer.trimmed(), DraftKindKey(*o.kind), o.series.trimmed().toUpper()};
    QString sql =
        QStringLiteral("DELETE FROM DRAFTBATCH WHERE WComputer = ? AND WKind = ? AND WSR = ?");
    if (!o.number.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND WDocNo = ?");
        params << o.number.trimmed();
    }
    db.execCount(sql, params);
}

void MoveDraftBatches(const Db& db, const WorkingLineKind& k, const QString& series,
                      const QString& computer, const QString& from, const QString& to) {
    if (from.trimmed().compare(to.trimmed(), Qt::CaseInsensitive) == 0) return;
    db.execCount(
        QStringLiteral("UPDATE DRAFTBATCH SET WDocNo = ? WHERE WComputer = ? AND WKind = ? "
                       "AND WSR = ? AND WDocNo = ?"),
        {to.trimmed(), computer.trimmed(), DraftKindKey(k), series.trimmed().toUpper(),
         from.trimmed()});
}
