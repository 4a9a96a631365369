#include "posting/working_copy.h"

#include <QSet>

#include "common/nulls.h"
#include "db/series_locks.h"
#include "posting/stock_recompute.h"

namespace {

void requireCopies(const WorkingLineKind& k) {
    if (k.savedByCounter || !HasWorkCopyColumn(k.table))
        throw AppError(QStringLiteral("%1 lines have no working copies.").arg(k.table));
}

bool movesStock(const WorkingLineKind& k) {
    return k.table.compare(QLatin1String("Sld"), Qt::CaseInsensitive) == 0;
}

// The line table's columns a copy carries: all but the identity and the
// workstation's marks (from the catalogue, never from input).
QStringList copiedColumns(const Db& db, const QString& table) {
    QStringList out;
    for (const QString& c : db.columns(table))
        if (c.compare(QLatin1String("id"), Qt::CaseInsensitive) != 0 &&
            c.compare(QLatin1String("ComputerName"), Qt::CaseInsensitive) != 0 &&
            c.compare(QLatin1String("WorkCopy"), Qt::CaseInsensitive) != 0)
            out << c;
    return out;
}

// "t.Billno = ? AND <kind lines> AND <stored>" with its values.
QString storedLinesSql(const WorkingLineKind& k, const QString& series, const QString& number,
                       QVariantList& params) {
    params << number.trimmed();
    QString sql = QStringLiteral("%1.Billno = ? AND ").arg(k.table) +
                  WorkingKindLinesSql(k, k.table, series, params);
    return sql + QStringLiteral(" AND ") + SavedDocumentLineSql(k, k.table);
}

// "t.Billno = ? AND <kind lines> AND <own>" with its values.
QString ownLinesSql(const WorkingLineKind& k, const QString& series, const QString& number,
                    const QString& computer, QVariantList& params) {
    params << number.trimmed();
    QString sql = QStringLiteral("%1.Billno = ? AND ").arg(k.table) +
                  WorkingKindLinesSql(k, k.table, series, params);
    params << computer;
    return sql + QStringLiteral(" AND ") + OwnWorkingLineSql(k, k.table);
}

class BatchSet {
public:
    void add(const QVariant& icode, const QVariant& bhno) {
        const QString i = NullText(icode).trimmed(), b = NullText(bhno).trimmed();
        if (i.isEmpty()) return;
        const QString key = i.toUpper() + QChar(1) + b.toUpper();
        if (seen_.contains(key)) return;
        seen_.insert(key);
        list_.append({i, b});
    }
    void add(const DraftBatches& more) {
        for (const auto& [i, b] : more) add(i, b);
    }
    const DraftBatches& list() const { return list_; }

private:
    QSet<QString> seen_;
    DraftBatches list_;
};

// The batches of the lines where selects (Sld only).
void batchesOf(const Db& db, const WorkingLineKind& k, const QString& where,
               const QVariantList& params, BatchSet& out) {
    if (!movesStock(k)) return;
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT ICode, Bhno FROM %1 WHERE ").arg(k.table) + where, params))
        out.add(r.at(0), r.at(1));
}

// Deletes the stored lines, noting their batches.
void deleteStored(const Db& db, const WorkingLineKind& k, const QString& series,
                  const QString& number, BatchSet& batches) {
    QVariantList params;
    const QString where = storedLinesSql(k, series, number, params);
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE ").arg(k.table) + where;
    if (movesStock(k)) {
        for (const QVariantList& r :
             db.rows(sql + QStringLiteral(" RETURNING ICode, Bhno"), params))
            batches.add(r.at(0), r.at(1));
    } else {
        db.execCount(sql, params);
    }
}

}  // namespace

QString WorkCopyLineSql(const QString& alias) {
    return QStringLiteral("%1.WorkCopy = 1").arg(alias);
}

bool HasWorkingCopy(const Db& db, const WorkingLineKind& k, const QString& series,
                    const QString& number, const QString& computer) {
    if (!HasWorkCopyColumn(k.table) || computer.trimmed().isEmpty()) return false;
    QVariantList params;
    const QString own = ownLinesSql(k, series, number, computer, params);
    return db
        .scalar(QStringLiteral("SELECT 1 FROM %1 WHERE ").arg(k.table) + own +
                    QStringLiteral(" AND ") + WorkCopyLineSql(k.table) + QStringLiteral(" LIMIT 1"),
                params)
        .isValid();
}

int MakeWorkingCopy(const Db& db, const WorkingLineKind& k, const QString& series,
                    const QString& number, const QString& computer) {
    requireCopies(k);
    if (computer.trimmed().isEmpty())
        throw AppError(QStringLiteral("A working copy needs the workstation's name."));
    DropWorkingLines(db, k, series, computer, number);
    const QStringList cols = copiedColumns(db, k.table);
    const QString list = cols.join(QStringLiteral(", "));
    QVariantList params{computer};
    const QString stored = storedLinesSql(k, series, number, params);
    // In the stored lines' order, so the copy lists as the document does.
    return db.execCount(
        QStringLiteral("INSERT INTO %1 (%2, ComputerName, WorkCopy) SELECT %2, ?, 1 "
                       "FROM %1 WHERE ")
                .arg(k.table, list) +
            stored + QStringLiteral(" ORDER BY %1.id").arg(k.table),
        params);
}

int OpenWorkingCopy(const Db& db, const LockKey& seriesLock, const WorkingLineKind& k,
                    const QString& series, const QString& number, const QString& computer) {
    return RunAction(db, [&](UnitOfWork& uow) {
        uow.lock({seriesLock});
        return MakeWorkingCopy(db, k, series, number, computer);
    });
}

bool WorkingCopyDiffers(const Db& db, const WorkingLineKind& k, const QString& series,
                        const QString& number, const QString& computer) {
    requireCopies(k);
    const QString list = copiedColumns(db, k.table).join(QStringLiteral(", "));
    QVariantList sp, op;
    const QString stored = storedLinesSql(k, series, number, sp);
    const QString own = ownLinesSql(k, series, number, computer, op);
    const QString from = QStringLiteral("SELECT %1 FROM %2 WHERE ").arg(list, k.table);
    // The same number of lines, and none of either side missing on the other.
    const QList<QVariantList> counts =
        db.rows(QStringLiteral("SELECT (SELECT COUNT(*) FROM %1 WHERE ").arg(k.table) + stored +
                    QStringLiteral("), (SELECT COUNT(*) FROM %1 WHERE ").arg(k.table) + own +
                    QStringLiteral(")"),
                sp + op);
    if (counts.isEmpty() || counts[0][0].toLongLong() != counts[0][1].toLongLong()) return true;
    for (bool storedFirst : {true, false}) {
        const QString a = storedFirst ? stored : own, b = storedFirst ? own : stored;
        const QVariantList params = storedFirst ? sp + op : op + sp;
        if (db.scalar(QStringLiteral("SELECT 1 FROM (") + from + a + QStringLiteral(" EXCEPT ") +
                          from + b + QStringLiteral(") wc_diff LIMIT 1"),
                      params)
                .isValid())
            return true;
    }
    return false;
}

DraftBatches PutWorkingCopyInPlace(const Db& db, const WorkingLineKind& k, const QString& series,
                                   const QString& number, const QString& computer) {
    requireCopies(k);
    BatchSet batches;
    deleteStored(db, k, series, number, batches);
    QVariantList params;
    const QString own = ownLinesSql(k, series, number, computer, params);
    batchesOf(db, k, own, params, batches);
    MarkWorkingLinesSaved(db, k, series, number, computer);
    if (movesStock(k) && !batches.list().isEmpty()) UpdateDocumentStock(db, batches.list());
    return batches.list();
}

DraftBatches DeleteWithWorkingCopy(const Db& db, const WorkingLineKind& k, const QString& series,
                                   const QString& number, const QString& computer) {
    requireCopies(k);
    BatchSet batches;
    deleteStored(db, k, series, number, batches);
    DraftBatches dropped;
    DropWorkingLines(db, k, series, computer, number, QString(), &dropped);
    batches.add(dropped);
    if (movesStock(k) && !batches.list().isEmpty()) UpdateDocumentStock(db, batches.list());
    return batches.list();
}

int DropWorkingCopy(const Db& db, const LockKey& seriesLock, const WorkingLineKind& k,
                    const QString& series, const QString& number, const QString& computer) {
    if (computer.trimmed().isEmpty()) return 0;
    return RunAction(db, [&](UnitOfWork& uow) {
        uow.lock({seriesLock});
        return DropWorkingLines(db, k, series, computer, number);
    });
}

DraftBatches WorkingCopyAsNew(const Db& db, const WorkingLineKind& k, const QString& series,
                              const QString& from, const QString& to, const QString& computer) {
    requireCopies(k);
    BatchSet batches;
    QVariantList params;
    const QString own = ownLinesSql(k, series, from, computer, params);
    batchesOf(db, k, own, params, batches);
    db.execCount(QStringLiteral("UPDATE %1 SET WorkCopy = NULL WHERE ").arg(k.table) + own, params);
    MoveWorkingLines(db, k, series, computer, from, to);
    if (movesStock(k) && !batches.list().isEmpty()) UpdateDocumentStock(db, batches.list());
    return batches.list();
}
