#include "posting/working_drafts.h"

#include <QChar>
#include <QSet>

#include "common/draft_batches.h"
#include "common/nulls.h"
#include "db/dialect.h"
#include "db/series_locks.h"
#include "posting/stock_recompute.h"
#include "schema/catalogue.h"

namespace {

// "t.Rec_Type IN (?, …) [AND t.SR = ?] [AND t.Billno = ?] [AND t.COUNTERNO = ?] AND <own>"
// with its values.
QString draftLinesSql(const WorkingLineKind& k, const QString& table, const QString& series,
                      const QString& computer, const QString& number, const QString& counter,
                      QVariantList& params) {
    QString sql = WorkingKindLinesSql(k, table, series, params);
    if (!number.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND %1.Billno = ?").arg(table);
        params << number.trimmed();
    }
    if (!counter.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND %1.COUNTERNO = ?").arg(table);
        params << counter.trimmed();
    }
    params << computer;
    return sql + QStringLiteral(" AND ") + OwnWorkingLineSql(k, table);
}

}  // namespace

QString LeftDraftQuestion() {
    return QStringLiteral("Lines left unsaved on this workstation: continue or discard?") +
           QChar(13) + QStringLiteral("Yes: continue with them.") + QChar(13) +
           QStringLiteral("No: discard them.");
}

bool HasWorkingDraft(const Db& db, const WorkingLineKind& k, const QString& series,
                     const QString& computer, const QString& number, const QString& counter) {
    if (computer.trimmed().isEmpty() || k.recTypes.isEmpty()) return false;
    QVariantList params;
    const QString where = draftLinesSql(k, k.table, series, computer, number, counter, params);
    return db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE ").arg(k.table) + where +
                         QStringLiteral(" LIMIT 1"),
                     params)
        .isValid();
}

int DropWorkingLines(const Db& db, const WorkingLineKind& k, const QString& series,
                     const QString& computer, const QString& number, const QString& counter,
                     DraftBatches* touched) {
    if (computer.trimmed().isEmpty() || k.recTypes.isEmpty()) return 0;
    // Only lines of Sld move stock.
    const bool moves = k.table.compare(QLatin1String("Sld"), Qt::CaseInsensitive) == 0;
    DraftBatches batches;
    QSet<QString> seen;
    auto note = [&](const QString& icode, const QString& bhno) {
        const QString key = icode.toUpper() + QChar(1) + bhno.toUpper();
        if (icode.isEmpty() || seen.contains(key)) return;
        seen.insert(key);
        batches.append({icode, bhno});
    };
    int removed = 0;
    for (const QString& table : QStringList{k.table} + k.copyTables) {
        QVariantList params;
        const QString where = draftLinesSql(k, table, series, computer, number, counter, params);
        QString sql = QStringLiteral("DELETE FROM %1 WHERE ").arg(table) + where;
        const bool main = table == k.table;
        if (main && moves) {
            for (const QVariantList& r :
                 db.rows(sql + QStringLiteral(" RETURNING ICode, Bhno"), params)) {
                note(NullText(r.at(0)).trimmed(), NullText(r.at(1)).trimmed());
                ++removed;
            }
        } else {
            const int n = db.execCount(sql, params);
            if (main) removed = n;
        }
    }
    // What the lines wrote into batches goes back with them.
    for (const auto& b : PutBackDraftBatches(db, k, series, computer, number))
        note(b.first, b.second);
    if (!batches.isEmpty()) UpdateDocumentStock(db, batches);
    if (touched) *touched = batches;
    return removed;
}

int DiscardWorkingDraft(const Db& db, const LockKey& seriesLock, const WorkingLineKind& k,
                        const QString& series, const QString& computer, const QString& number,
                        const std::function<void(const DraftBatches&)>& alsoDo,
                        const QString& counter) {
    if (computer.trimmed().isEmpty() || k.recTypes.isEmpty()) return 0;
    return RunAction(db, [&](UnitOfWork& uow) {
        uow.lock({seriesLock});
        DraftBatches batches;
        const int removed = DropWorkingLines(db, k, series, computer, number, counter, &batches);
        if (alsoDo) alsoDo(batches);
        return removed;
    });
}

const QStringList& BatchNamingTables() {
    static const QStringList tables = [] {
        QStringList out;
        for (const schema::Table& t : schema::tablesOf(schema::Store::Company)) {
            // The journal keeps a batch's image, which names no use of it.
            if (t.name.compare(QLatin1String("Batch"), Qt::CaseInsensitive) == 0 ||
                t.name.compare(QLatin1String("DRAFTBATCH"), Qt::CaseInsensitive) == 0)
                continue;
            bool code = false, batch = false;
            for (const schema::Column& c : t.columns) {
                code = code || c.name.compare(QLatin1String("ICode"), Qt::CaseInsensitive) == 0;
                batch = batch || c.name.compare(QLatin1String("Bhno"), Qt::CaseInsensitive) == 0;
            }
            if (code && batch) out << t.name;
        }
        return out;
    }();
    return tables;
}

namespace {

// Whether a row of any table but Batch names the batch.
bool batchNamed(const Db& db, const QVariantList& key) {
    // Table names come from the catalogue, never from input.
    for (const QString& table : BatchNamingTables())
        if (!db.rows(QStringLiteral("SELECT 1 FROM %1 WHERE ICode = ? AND Bhno = ? LIMIT 1")
                         .arg(table),
                     key)
                 .isEmpty())
            return true;
    return false;
}

}  // namespace

bool DropUnusedBatch(const Db& db, const QString& icode, const QString& bhno,
                     const QString& docNo) {
    const QVariantList key{icode.trimmed(), bhno.trimmed()};
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM Batch WHERE ICode = ? AND Bhno = ? AND "
                                 "BILLNO = ? AND COALESCE(OpQty, 0) = 0"),
                  key + QVariantList{docNo.trimmed()})
            .toInt() == 0)
        return false;
    if (batchNamed(db, key)) return false;
    return db.execCount(QStringLiteral("DELETE FROM Batch WHERE ICode = ? AND Bhno = ? AND "
                                       "BILLNO = ? AND COALESCE(OpQty, 0) = 0"),
                        key + QVariantList{docNo.trimmed()}) > 0;
}

namespace {

// The journalled batch put back where it still holds what the draft wrote,
// or dropped when the draft made it and nothing came to use it since.
// Whether the batch was there.
bool putBackImage(const Db& db, const DraftOwner& owner, const DraftBatchImage& img) {
    const QVariantList key{img.icode, img.bhno};
    const QStringList& cols = img.columns;
    // The row as it stands, held until the action ends.
    const QList<QVariantList> now =
        db.rows(QStringLiteral("SELECT id, %1 FROM Batch WHERE ICode = ? AND Bhno = ? ORDER BY id "
                               "LIMIT 1")
                        .arg(cols.join(QStringLiteral(", "))) +
                    dialect::rowLockClause(db.engine()),
                key);
    if (now.isEmpty()) return false;  // gone already
    const QVariantList current = now.first().mid(1);
    if (!img.existed) {
        // Made by the draft: it goes when nobody wrote it since and
        // nothing else came to use it.
        const int bill = img.column(QStringLiteral("BILLNO"));
        const int opening = img.column(QStringLiteral("OpQty"));
        const bool untouched = bill < 0 || img.after.size() != cols.size() ||
                               SameBatchValue(current.value(bill), img.after.value(bill));
        if (untouched && (opening < 0 || NullVal(current.value(opening)) == 0) &&
            !batchNamed(db, key))
            db.execCount(QStringLiteral("DELETE FROM Batch WHERE id = ?"), {now.first().first()});
        else
            PassDraftBatchMade(db, owner, img);
        return true;
    }
    if (img.before.size() != cols.size() || img.after.size() != cols.size()) return true;
    QStringList sets;
    QVariantList values;
    for (int i = 0; i < cols.size(); ++i) {
        if (!SameBatchValue(current.at(i), img.after.at(i))) continue;  // written since
        if (SameBatchValue(current.at(i), img.before.at(i))) continue;
        sets << cols.at(i) + QStringLiteral(" = ?");
        values << img.before.at(i);
    }
    // A draft that wrote it since keeps its value, and takes over what
    // stood before this one.
    PassDraftBatchBefore(db, owner, img);
    if (sets.isEmpty()) return true;
    values << now.first().first();
    db.execCount(
        QStringLiteral("UPDATE Batch SET %1 WHERE id = ?").arg(sets.join(QStringLiteral(", "))),
        values);
    return true;
}

}  // namespace

DraftBatches PutBackDraftBatches(const Db& db, const WorkingLineKind& k, const QString& series,
                                 const QString& computer, const QString& number) {
    DraftBatches out;
    const DraftOwner owner{&k, series, number, computer};
    const QList<DraftBatchImage> images = ReadDraftBatches(db, owner);
    if (images.isEmpty()) return out;
    for (const DraftBatchImage& img : images)
        if (putBackImage(db, owner, img)) out.append({img.icode, img.bhno});
    ForgetDraftBatches(db, owner);
    return out;
}

bool PutBackDraftBatch(const Db& db, const WorkingLineKind& k, const QString& series,
                       const QString& computer, const QString& number, const QString& icode,
                       const QString& bhno) {
    if (computer.trimmed().isEmpty() || number.trimmed().isEmpty() || k.recTypes.isEmpty())
        return false;
    const DraftOwner owner{&k, series, number, computer};
    const std::optional<DraftBatchImage> img = ReadDraftBatch(db, owner, icode, bhno);
    if (!img) return false;
    // Another of the lines still names it: what they wrote stands.
    for (const QString& table : QStringList{k.table} + k.copyTables) {
        QVariantList params;
        const QString lines = draftLinesSql(k, table, series, computer, number, QString(), params);
        params << icode.trimmed().toUpper() << bhno.trimmed().toUpper();
        // Table names come from the program's own kinds, never from input.
        if (db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE ").arg(table) + lines +
                          QStringLiteral(" AND UPPER(%1.ICode) = ? AND UPPER(%1.Bhno) = ? LIMIT 1")
                              .arg(table),
                      params)
                .isValid())
            return false;
    }
    putBackImage(db, owner, *img);
    ForgetDraftBatch(db, owner, icode, bhno);
    return true;
}
