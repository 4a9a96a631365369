/*
 * Keeps the DRAFTBATCH journal, which holds copies of Batch rows under the owner's workstation,
 * kind, series and number. Images are copied by INSERT ... SELECT inside the database, so each
 * shows Batch as it stands when the statement runs: a caller notes the state before, writes the
 * batch, then notes the state after. Reading folds an owner's rows into one DraftBatchImage for
 * each batch, and the remaining functions correct other owners' images, delete rows or give them
 * another key. Nothing here writes Batch itself or opens a transaction; both are left to the
 * caller.
 */
#include "common/draft_batches.h"

#include <QHash>
#include <QMutex>
#include <QSet>

#include "common/nulls.h"
#include "db/dialect.h"

namespace {

// The journal's own columns; every other one but the row identity is Batch's.
bool ownColumn(const QString& c) {
    // Leaving out id and SYNID keeps the batch's identity from being copied, so a journal row gets
    // its own id. readImages relies on that id to tell older images from newer ones.
    static const char* const own[] = {"WComputer", "WKind",    "WSR", "WDocNo",
                                      "WImage",    "WExisted", "id",  "SYNID"};
    for (const char* o : own)
        if (c.compare(QLatin1String(o), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Batch's columns as the journal holds them, read once per engine (every
// database the program opens is brought to its catalogue first).
const QStringList& batchColumns(const Db& db) {
    // The cache is shared between threads. The lock is held through the catalogue read, so a
    // second caller waits for the list instead of reading it too.
    static QMutex mutex;
    static QHash<int, QStringList> known;
    QMutexLocker lock(&mutex);
    const int key = static_cast<int>(db.engine());
    auto it = known.find(key);
    if (it == known.end()) {
        QStringList cols;
        for (const QString& c : db.columns(QStringLiteral("DRAFTBATCH")))
            if (!ownColumn(c)) cols << c;
        // An empty list would produce broken SQL in every statement built from it. The throw comes
        // before the insert, so nothing is cached and the next call reads the catalogue again.
        if (cols.isEmpty())
            throw AppError(QStringLiteral("The database lacks the draft batch journal."));
        it = known.insert(key, cols);
    }
    return *it;
}

// The four values in the order of kOwnerWhere and of the journal's first four columns. Series "a "
// becomes "A", while the number is only trimmed. Lookups compare by plain equality, so whatever
// writes or searches these columns must shape its values the same way. The kind is dereferenced,
// so callers check it first.
QVariantList ownerKey(const DraftOwner& o) {
    return {o.computer.trimmed(), DraftKindKey(*o.kind), o.series.trimmed().toUpper(),
            o.number.trimmed()};
}

const QString kOwnerWhere =
    QStringLiteral("WComputer = ? AND WKind = ? AND WSR = ? AND WDocNo = ?");

}  // namespace

// The record types are joined without a separator: table Sld with types "A" and "B" gives
// "Sld:AB". Their order is part of the key, so the same types listed in another order would not
// find the rows already stored.
QString DraftKindKey(const WorkingLineKind& k) {
    return k.table + QLatin1Char(':') + k.recTypes.join(QString());
}

namespace {

// Batches a statement names at most: two values each.
constexpr qsizetype kJournalChunk = 200;

// The control character between the parts keeps code "AB" with number "C" apart from code "A" with
// number "BC".
QString batchKeyOf(const QVariant& icode, const QVariant& bhno) {
    return NullText(icode).trimmed().toUpper() + QChar(1) + NullText(bhno).trimmed().toUpper();
}

// The batches trimmed, each once (codes without letter case).
DraftBatchKeys distinctBatches(const DraftBatchKeys& batches) {
    DraftBatchKeys out;
    QSet<QString> seen;
    for (const auto& [icode, bhno] : batches) {
        // One statement must not carry a batch twice: the NOT EXISTS in noteBeforeStatement does
        // not see rows its own statement is inserting, so a repeated pair would get two images
        // "B". Of "x1" and "X1 " with the same number, only the first spelling goes on.
        const QString key = batchKeyOf(icode, bhno);
        if (seen.contains(key)) continue;
        seen.insert(key);
        out.append({icode.trimmed(), bhno.trimmed()});
    }
    return out;
}

// "((ICode = ? AND Bhno = ?) OR …)" over the batches, their values added.
QString batchPairsSql(const DraftBatchKeys& batches, QVariantList& params) {
    // Values are appended in placeholder order, so params must already hold everything that comes
    // earlier in the statement. An empty list would give "()", which is not a condition; byChunk
    // never passes one.
    QStringList parts;
    for (const auto& [icode, bhno] : batches) {
        parts << QStringLiteral("(ICode = ? AND Bhno = ?)");
        params << icode << bhno;
    }
    return QLatin1Char('(') + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

// Each batch's row in Batch (its first) kept as an image of the owner; the
// owner's four values, then the batches'. Column names come from the
// catalogue, never from input.
QString imageInsertSql(const Db& db, const QString& image, const QString& pairs) {
    const QString cols = batchColumns(db).join(QStringLiteral(", "));
    // The same column list names both target and source, so the values line up by position. A
    // batch that is not in Batch inserts no row. The three texts are filled in by one arg() call,
    // so a percent sign inside one of them is not taken for a placeholder.
    return QStringLiteral(
               "INSERT INTO DRAFTBATCH (WComputer, WKind, WSR, WDocNo, WImage, WExisted, "
               "%1) SELECT ?, ?, ?, ?, '%2', 1, %1 FROM Batch WHERE id IN (SELECT "
               "MIN(id) FROM Batch WHERE %3 GROUP BY ICode, Bhno)")
        .arg(cols, image, pairs);
}

template <typename Fn>
void byChunk(const DraftBatchKeys& batches, Fn each) {
    // 450 batches go out as 200, 200 and 50, since mid() stops at the end of the list. An empty
    // list makes no call.
    for (qsizetype from = 0; from < batches.size(); from += kJournalChunk)
        each(batches.mid(from, kJournalChunk));
}

// Notes the chunk's batches not noted before for the owner, in one
// statement: an existing batch's first row as its image "B", one the draft
// makes as the mark that it did not stand (its code and number alone). How
// many were noted now. The batch's columns are left of each comparison, so
// SQLite compares by their NOCASE; grouped, as a bare MIN(id) on PostgreSQL
// walks every batch's id when none matches.
BoundStatement noteBeforeStatement(const Db& db, const QVariantList& owner,
                                   const DraftBatchKeys& chunk) {
    // Select expressions in the order of batchColumns, to match the INSERT's column list. Where
    // Batch has no such row, every b column is NULL, and the COALESCE puts in the code and number
    // asked for, so the mark can still be found by them.
    QStringList from;
    for (const QString& c : batchColumns(db)) {
        if (c.compare(QLatin1String("ICode"), Qt::CaseInsensitive) == 0)
            from << QStringLiteral("COALESCE(b.%1, k.column1)").arg(c);
        else if (c.compare(QLatin1String("Bhno"), Qt::CaseInsensitive) == 0)
            from << QStringLiteral("COALESCE(b.%1, k.column2)").arg(c);
        else
            from << QStringLiteral("b.") + c;
    }
    const QString value = dialect::textValue(db.engine());
    const QString pair = QStringLiteral("(%1, %1)").arg(value);
    QStringList keys;
    // The owner's values are bound twice, first for the SELECT and last for the NOT EXISTS, with
    // the pairs in between. Two batches make 4 + 4 + 4 = 12 values, a full chunk 408.
    QVariantList v = owner;
    for (const auto& [icode, bhno] : chunk) {
        keys << pair;
        v << icode << bhno;
    }
    v << owner;
    // The LEFT JOIN keeps a pair that has no batch, which is then stored with WExisted 0. NOT
    // EXISTS lets the first image stand: a later write by the same owner inserts nothing and
    // counts zero rows. column1 and column2 are the names the engines give to the columns of a
    // VALUES list.
    return BoundStatement{
        QStringLiteral(
            "INSERT INTO DRAFTBATCH (WComputer, WKind, WSR, WDocNo, WImage, WExisted, %1) "
            "SELECT ?, ?, ?, ?, 'B', CASE WHEN b.id IS NULL THEN 0 ELSE 1 END, %2 FROM (VALUES %3) "
            "AS k LEFT JOIN Batch b ON b.id = (SELECT MIN(x.id) FROM Batch x WHERE x.ICode = "
            "k.column1 AND x.Bhno = k.column2 GROUP BY x.ICode, x.Bhno) WHERE NOT EXISTS (SELECT 1 "
            "FROM DRAFTBATCH d WHERE "
            "d.WComputer = ? AND d.WKind = ? AND d.WSR = ? AND d.WDocNo = ? AND d.WImage = 'B' AND "
            "d.ICode = k.column1 AND d.Bhno = k.column2)")
            .arg(batchColumns(db).join(QStringLiteral(", ")), from.join(QStringLiteral(", ")),
                 keys.join(QStringLiteral(", "))),
        v};
}

int noteBefore(const Db& db, const QVariantList& owner, const DraftBatchKeys& chunk) {
    const BoundStatement s = noteBeforeStatement(db, owner, chunk);
    return db.execCount(s.sql, s.params);
}

}  // namespace

// False means either that an image "B" already stood or that the owner is not journalled. Both are
// fine to hand to NoteDraftBatchAfter, which then replaces the old image "A" or does nothing.
bool NoteDraftBatchBefore(const Db& db, const DraftOwner& o, const QString& icode,
                          const QString& bhno) {
    const auto b = DraftBatchBeforeInsert(db, o, icode, bhno);
    return b && db.execCount(b->sql, b->params) > 0;
}

void NoteDraftBatchAfter(const Db& db, const DraftOwner& o, const QString& icode,
                         const QString& bhno, bool notedNow) {
    // Only a batch noted just now may skip the DELETE. Passing true wrongly would leave a second
    // image "A" behind, of which readImages uses the newer.
    if (!notedNow) {
        NoteDraftBatchesAfter(db, o, {{icode, bhno}});
        return;
    }
    if (const auto a = DraftBatchAfterInsert(db, o, icode, bhno)) db.execCount(a->sql, a->params);
}

std::optional<BoundStatement> DraftBatchBeforeInsert(const Db& db, const DraftOwner& o,
                                                     const QString& icode, const QString& bhno) {
    // This test has to come before ownerKey, which dereferences the kind.
    if (!o.kind || o.computer.trimmed().isEmpty()) return std::nullopt;
    // noteBeforeStatement binds the codes as given, so they are trimmed here; for many batches
    // distinctBatches does it.
    return noteBeforeStatement(db, ownerKey(o), {{icode.trimmed(), bhno.trimmed()}});
}

// The statement copies Batch at the moment it runs, so it belongs after the batch's write. If the
// batch is not there, it inserts nothing.
std::optional<BoundStatement> DraftBatchAfterInsert(const Db& db, const DraftOwner& o,
                                                    const QString& icode, const QString& bhno) {
    if (!o.kind || o.computer.trimmed().isEmpty()) return std::nullopt;
    // An image "A" is taken only after an image "B" of the same batch: a
    // batch noted just now has none to replace.
    QVariantList v = ownerKey(o);
    const QString pairs = batchPairsSql({{icode.trimmed(), bhno.trimmed()}}, v);
    return BoundStatement{imageInsertSql(db, QStringLiteral("A"), pairs), v};
}

void NoteDraftBatchesBefore(const Db& db, const DraftOwner& o, const DraftBatchKeys& batches) {
    if (!o.kind || o.computer.trimmed().isEmpty()) return;
    const QVariantList owner = ownerKey(o);
    byChunk(distinctBatches(batches),
            [&](const DraftBatchKeys& chunk) { noteBefore(db, owner, chunk); });
}

void NoteDraftBatchesAfter(const Db& db, const DraftOwner& o, const DraftBatchKeys& batches) {
    if (!o.kind || o.computer.trimmed().isEmpty()) return;
    const QVariantList owner = ownerKey(o);
    byChunk(distinctBatches(batches), [&](const DraftBatchKeys& chunk) {
        // Both statements take the owner's values first and the pairs after them, so one list
        // serves both. The DELETE must run first, or it would remove the image just inserted. A
        // batch that is gone from Batch by now ends without an image "A".
        QVariantList v = owner;
        const QString pairs = batchPairsSql(chunk, v);
        db.execCount(QStringLiteral("DELETE FROM DRAFTBATCH WHERE ") + kOwnerWhere +
                         QStringLiteral(" AND WImage = 'A' AND ") + pairs,
                     v);
        db.execCount(imageInsertSql(db, QStringLiteral("A"), pairs), v);
    });
}

void NoteDraftBatchMade(const Db& db, const DraftOwner& o, const QString& icode,
                        const QString& bhno) {
    if (!o.kind || o.computer.trimmed().isEmpty()) return;
    const QVariantList owner = ownerKey(o);
    const QVariantList batch{icode.trimmed(), bhno.trimmed()};
    // An image "B" already there is kept, whatever it says. Otherwise the mark holds only the code
    // and number with WExisted 0, and Batch's other columns are left out of the INSERT.
    if (!db.scalar(QStringLiteral("SELECT 1 FROM DRAFTBATCH WHERE ") + kOwnerWhere +
                       QStringLiteral(" AND WImage = 'B' AND ICode = ? AND Bhno = ? LIMIT 1"),
                   owner + batch)
             .isValid())
        db.execCount(
            QStringLiteral("INSERT INTO DRAFTBATCH (WComputer, WKind, WSR, WDocNo, "
                           "WImage, WExisted, ICode, Bhno) VALUES (?, ?, ?, ?, 'B', 0, ?, ?)"),
            owner + batch);
    // notedNow stays false because an image "A" from an earlier write may still stand and has to
    // be replaced.
    NoteDraftBatchAfter(db, o, icode, bhno);
}

namespace {

// The journal of the owner's drafts (number empty: every number of the
// series), more conditions (on DRAFTBATCH) with their values when given.
QList<DraftBatchImage> readImages(const Db& db, const DraftOwner& o,
                                  const QString& more = QString(),
                                  const QVariantList& moreParams = {}) {
    QList<DraftBatchImage> out;
    if (!o.kind) return out;
    const QStringList& cols = batchColumns(db);
    QVariantList params{o.computer.trimmed(), DraftKindKey(*o.kind), o.series.trimmed().toUpper()};
    QString where = QStringLiteral("WComputer = ? AND WKind = ? AND WSR = ?");
    // With a blank number, images of one batch from several documents fold into a single entry:
    // the oldest "before" of them all and the newest "after".
    if (!o.number.trimmed().isEmpty()) {
        where += QStringLiteral(" AND WDocNo = ?");
        params << o.number.trimmed();
    }
    if (!more.isEmpty()) {
        where += QStringLiteral(" AND ") + more;
        params << moreParams;
    }
    // Holds indexes, not pointers, because out may move its elements as it grows.
    QHash<QString, int> at;  // batch key -> index in out
    // ORDER BY id makes the rules below work, since they take "older" and "newest" from the order
    // of arrival. The four fixed columns come first, so the values from position 4 on line up with
    // cols.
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
                // An empty before means that no image "B" has been met, as a real one has at least
                // one column. With "B" rows 5 and 9, row 5 supplies both the values and existed.
                // If only an "A" is found, existed keeps its default of true.
                img.before = values;
                img.existed = NullVal(r.at(1)) != 0;
            }
        } else {
            img.after = values;  // the newest stands
        }
    }
    return out;
}

// One batch of the journal, its codes without letter case.
const QString kOneBatch = QStringLiteral("UPPER(ICode) = ? AND UPPER(Bhno) = ?");
QVariantList oneBatch(const QString& icode, const QString& bhno) {
    return {icode.trimmed().toUpper(), bhno.trimmed().toUpper()};
}

}  // namespace

QList<DraftBatchImage> ReadDraftBatches(const Db& db, const DraftOwner& o) {
    return readImages(db, o);
}

std::optional<DraftBatchImage> ReadDraftBatch(const Db& db, const DraftOwner& o,
                                              const QString& icode, const QString& bhno) {
    // readImages takes a blank number for the whole series, so it is turned away here; otherwise
    // other documents' images would be mixed in.
    if (o.number.trimmed().isEmpty()) return std::nullopt;
    const QList<DraftBatchImage> images = readImages(db, o, kOneBatch, oneBatch(icode, bhno));
    if (images.isEmpty()) return std::nullopt;
    return images.first();
}

void ForgetDraftBatches(const Db& db, const DraftOwner& o) {
    if (!o.kind) return;
    QVariantList params{o.computer.trimmed(), DraftKindKey(*o.kind), o.series.trimmed().toUpper()};
    QString sql =
        QStringLiteral("DELETE FROM DRAFTBATCH WHERE WComputer = ? AND WKind = ? AND WSR = ?");
    // The same rule as in readImages, so an owner that read a whole series forgets that whole
    // series.
    if (!o.number.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND WDocNo = ?");
        params << o.number.trimmed();
    }
    db.execCount(sql, params);
}

void ForgetDraftBatch(const Db& db, const DraftOwner& o, const QString& icode,
                      const QString& bhno) {
    // Unlike ForgetDraftBatches, a blank number deletes nothing. Otherwise both images go, and the
    // next write notes a new "before".
    if (!o.kind || o.number.trimmed().isEmpty()) return;
    db.execCount(QStringLiteral("DELETE FROM DRAFTBATCH WHERE ") + kOwnerWhere +
                     QStringLiteral(" AND ") + kOneBatch,
                 ownerKey(o) + oneBatch(icode, bhno));
}

bool SameBatchValue(const QVariant& a, const QVariant& b) {
    // A NULL equals only another NULL, not 0 or an empty text. Integer 12 and double 12.0 are
    // alike by value, but once either side is text the texts decide, so "12.0" differs from 12.
    // Dates do not convert to a number and are compared as text too.
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    const bool numeric = a.typeId() != QMetaType::QString && b.typeId() != QMetaType::QString;
    bool na = false, nb = false;
    const double x = a.toDouble(&na), y = b.toDouble(&nb);
    if (numeric && na && nb) return x == y;
    return a.toString() == b.toString();
}

int DraftBatchImage::column(const QString& name) const {
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

namespace {

// Other owners' images "B" of the batch, as they stood, taken after this
// owner's write (they hold the bill number it wrote): id and Batch's columns.
QList<QVariantList> imagesTakenAfter(const Db& db, const DraftOwner& o,
                                     const DraftBatchImage& img) {
    const QStringList& cols = img.columns;
    const int bill = img.column(QStringLiteral("BILLNO"));
    QList<QVariantList> out;
    // Without a bill number column or an image "A" there is nothing to recognise this owner's
    // write by. If this owner left bill 500, another's image holding 500 was taken after it, while
    // one holding 512 is left alone. The id stands first in each row, hence the offset of one.
    if (bill < 0 || img.after.size() != cols.size()) return out;
    // Column names come from the catalogue, never from input.
    for (const QVariantList& r : db.rows(
             QStringLiteral("SELECT id, %1 FROM DRAFTBATCH WHERE WImage = 'B' AND WExisted = 1 AND "
                            "ICode = ? AND Bhno = ? AND NOT (")
                     .arg(cols.join(QStringLiteral(", "))) +
                 kOwnerWhere + u')',
             QVariantList{img.icode, img.bhno} + ownerKey(o)))
        // Another writer came between (its own bill number): what the other
        // found stands.
        if (SameBatchValue(r.value(1 + bill), img.after.value(bill))) out << r;
    return out;
}

}  // namespace

// Does not look at img.existed, so it must be called only for a batch this owner made. The column
// values in the others' images stay as they are; only the mark changes.
void PassDraftBatchMade(const Db& db, const DraftOwner& o, const DraftBatchImage& img) {
    if (!o.kind) return;
    for (const QVariantList& r : imagesTakenAfter(db, o, img))
        db.execCount(QStringLiteral("UPDATE DRAFTBATCH SET WExisted = 0 WHERE id = ?"),
                     {r.first()});
}

void PassDraftBatchBefore(const Db& db, const DraftOwner& o, const DraftBatchImage& img) {
    if (!o.kind || !img.existed) return;
    const QStringList& cols = img.columns;
    // The columns are compared by position, so both images must be complete. A missing one leaves
    // the others' journal untouched.
    if (img.before.size() != cols.size() || img.after.size() != cols.size()) return;
    for (const QVariantList& r : imagesTakenAfter(db, o, img)) {
        const QVariantList found = r.mid(1);
        QStringList sets;
        QVariantList values;
        for (int i = 0; i < cols.size(); ++i) {
            // A column is handed on only if this owner changed it and the other image still holds
            // the result. With a rate of 10 before and 12 after, a found 12 becomes 10, while a
            // found 15 stays. If the bill number is put back as well, the image no longer matches
            // this owner's write, and a repeated call passes over it.
            if (!SameBatchValue(found.value(i), img.after.at(i)) ||
                SameBatchValue(img.after.at(i), img.before.at(i)))
                continue;
            sets << cols.at(i) + QStringLiteral(" = ?");
            values << img.before.at(i);
        }
        // An UPDATE with no column to set would not be valid SQL.
        if (sets.isEmpty()) continue;
        values << r.first();
        db.execCount(QStringLiteral("UPDATE DRAFTBATCH SET %1 WHERE id = ?")
                         .arg(sets.join(QStringLiteral(", "))),
                     values);
    }
}

void MoveDraftBatches(const Db& db, const WorkingLineKind& k, const QString& series,
                      const QString& computer, const QString& from, const QString& to) {
    if (from.trimmed().compare(to.trimmed(), Qt::CaseInsensitive) == 0) return;
    // Rows already under the target number stay, so a batch noted under both then has two images
    // "B"; readImages settles which one counts.
    db.execCount(
        QStringLiteral("UPDATE DRAFTBATCH SET WDocNo = ? WHERE WComputer = ? AND WKind = ? "
                       "AND WSR = ? AND WDocNo = ?"),
        {to.trimmed(), computer.trimmed(), DraftKindKey(k), series.trimmed().toUpper(),
         from.trimmed()});
}

void MoveDraftBatchesToSeries(const Db& db, const WorkingLineKind& k, const QString& computer,
                              const QString& number, const QString& from, const QString& to) {
    if (from.trimmed().compare(to.trimmed(), Qt::CaseInsensitive) == 0) return;
    // Only the rows of this one number move. The new series is upper-cased as in ownerKey, or
    // later lookups would miss the rows.
    db.execCount(QStringLiteral("UPDATE DRAFTBATCH SET WSR = ? WHERE WComputer = ? AND WKind = ? "
                                "AND WSR = ? AND WDocNo = ?"),
                 {to.trimmed().toUpper(), computer.trimmed(), DraftKindKey(k),
                  from.trimmed().toUpper(), number.trimmed()});
}
