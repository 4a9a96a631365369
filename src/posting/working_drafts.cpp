#include "posting/working_drafts.h"

#include <QChar>
#include <QSet>

#include "common/nulls.h"
#include "db/series_locks.h"
#include "posting/stock_recompute.h"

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

int DiscardWorkingDraft(const Db& db, const LockKey& seriesLock, const WorkingLineKind& k,
                        const QString& series, const QString& computer, const QString& number,
                        const std::function<void(const DraftBatches&)>& alsoDo,
                        const QString& counter) {
    if (computer.trimmed().isEmpty() || k.recTypes.isEmpty()) return 0;
    return RunAction(db, [&](UnitOfWork& uow) {
        uow.lock({seriesLock});
        // Only lines of Sld move stock.
        const bool moves = k.table.compare(QLatin1String("Sld"), Qt::CaseInsensitive) == 0;
        DraftBatches batches;
        QSet<QString> seen;
        int removed = 0;
        for (const QString& table : QStringList{k.table} + k.copyTables) {
            QVariantList params;
            const QString where =
                draftLinesSql(k, table, series, computer, number, counter, params);
            QString sql = QStringLiteral("DELETE FROM %1 WHERE ").arg(table) + where;
            const bool main = table == k.table;
            if (main && moves) {
                for (const QVariantList& r :
                     db.rows(sql + QStringLiteral(" RETURNING ICode, Bhno"), params)) {
                    const QString icode = NullText(r.at(0)).trimmed(), bhno = NullText(r.at(1)).trimmed();
                    const QString key = icode.toUpper() + QChar(1) + bhno.toUpper();
                    if (!icode.isEmpty() && !seen.contains(key)) {
                        seen.insert(key);
                        batches.append({icode, bhno});
                    }
                    ++removed;
                }
            } else {
                const int n = db.execCount(sql, params);
                if (main) removed = n;
            }
        }
        if (!batches.isEmpty()) UpdateDocumentStock(db, batches);
        if (alsoDo) alsoDo(batches);
        return removed;
    });
}
