/*
 * Builds the SQL conditions that tell a workstation's unsaved lines from a saved document's, and
 * uses them to mark lines saved, renumber them, move them to another series or gather them under a
 * new number. The condition builders return text with ? marks, and each statement must bind its
 * values in the order its pieces are joined. The routines that save or move lines also update the
 * journal of batch changes through the draft batch functions or DRAFTBATCH itself, so lines and
 * journal stay under the same number. NewWorkingNumber takes the series lock itself; the move
 * routines rely on their caller for it.
 */
#include "common/working_lines.h"

#include "common/document_number.h"
#include "common/draft_batches.h"
#include "common/nulls.h"
#include "db/app_error.h"
#include "db/dialect.h"
#include "db/series_locks.h"

// Appends its values to params behind what is already there, so a caller adds the values of
// earlier marks before the call and those of later marks after it. Two record types and a series
// give "Sld.Rec_Type IN (?, ?) AND Sld.SR = ?" and three values.
QString WorkingKindLinesSql(const WorkingLineKind& k, const QString& alias, const QString& series,
                            QVariantList& params) {
    QStringList marks;
    for (const QString& t : k.recTypes) {
        marks << QStringLiteral("?");
        params << t;
    }
    QString sql =
        QStringLiteral("%1.Rec_Type IN (%2)").arg(alias, marks.join(QStringLiteral(", ")));
    // A blank series adds no condition, so the lines of every series match.
    if (!series.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND %1.SR = ?").arg(alias);
        params << series.trimmed();
    }
    return sql;
}

// COALESCE matters for lines with a Null COUNTERNO: comparing Null with 'B' gives Null, and the
// line would drop out of its own workstation's view.
QString OwnWorkingLineSql(const WorkingLineKind& k, const QString& alias) {
    if (k.savedByCounter)
        return QStringLiteral("(%1.ComputerName = ? AND COALESCE(%1.COUNTERNO, '') <> 'B')")
            .arg(alias);
    return QStringLiteral("%1.ComputerName = ?").arg(alias);
}

QString SavedDocumentLineSql(const WorkingLineKind& k, const QString& alias) {
    if (k.savedByCounter) return QStringLiteral("%1.COUNTERNO = 'B'").arg(alias);
    return SavedLineSql(alias.toLatin1().constData());
}

QString WorkingLinesSeenSql(const WorkingLineKind& k, bool savedDocument, const QString& alias) {
    const QString own = OwnWorkingLineSql(k, alias);
    // The brackets hold the OR together when a caller joins this text to others with AND.
    if (savedDocument) return QStringLiteral("(%1 OR %2)").arg(SavedDocumentLineSql(k, alias), own);
    // Ownerless lines are added only while no header has their number and series; once one does,
    // they belong to that document and are left out here.
    if (!k.ownerlessUnsaved) return u'(' + own + u')';
    // Table names come from the program's own kinds, never from input.
    return QStringLiteral(
               "(%1 OR (%2 AND NOT EXISTS (SELECT 1 FROM %3 wl_h WHERE wl_h.Billno = %4.Billno "
               "AND wl_h.SR = %4.SR)))")
        .arg(own, SavedLineSql(alias.toLatin1().constData()), k.headerTable, alias);
}

int MarkWorkingLinesSaved(const Db& db, const WorkingLineKind& k, const QString& series,
                          const QString& number, const QString& computer) {
    // Counter kinds keep their ComputerName after saving, so clearing it here would break the way
    // their lines are told apart.
    if (k.savedByCounter)
        throw AppError(
            QStringLiteral("Saved %1 lines are stamped by their own save.").arg(k.table));
    // Order of the marks below: number, record types, series when given, workstation.
    QVariantList params{number.trimmed()};
    const QString lines = WorkingKindLinesSql(k, k.table, series, params);
    params << computer;
    // What the lines wrote into batches is the saved document's now.
    if (series.trimmed().isEmpty()) {
        db.execCount(QStringLiteral("DELETE FROM DRAFTBATCH WHERE WComputer = ? AND WKind = ? AND "
                                    "WDocNo = ?"),
                     {computer.trimmed(), DraftKindKey(k), number.trimmed()});
    } else {
        ForgetDraftBatches(db, DraftOwner{&k, series, number, computer});
    }
    // The condition tests the very column the statement clears, so a second call for the same
    // number marks nothing and returns 0.
    const QString mark =
        QStringLiteral("UPDATE %1 SET ComputerName = NULL WHERE %1.Billno = ? AND ").arg(k.table) +
        lines + QStringLiteral(" AND ") + OwnWorkingLineSql(k, k.table);
    if (!HasWorkCopyColumn(k.table)) return db.execCount(mark, params);
    // A copy's mark is cleared on its own lines alone: SQLite rewrites every
    // index over a column the statement sets, value changed or not, and the
    // stock index holds the mark (a new bill's 20 lines took a fifth of its
    // save that way).
    const QList<QVariantList> marked =
        db.rows(mark + QStringLiteral(" RETURNING id, WorkCopy"), params);
    // The first update has removed the workstation's name, so from here on the copies can be found
    // only by the ids it returned.
    QVariantList copies;
    for (const QVariantList& r : marked)
        if (!r.at(1).isNull()) copies << r.at(0);
    const qsizetype perStatement = dialect::valuesPerStatement(db.engine());
    for (qsizetype at = 0; at < copies.size(); at += perStatement) {
        const QVariantList ids = copies.mid(at, perStatement);
        // Three ids give "?, ?, ?". The loop runs only while ids remain, so the repeat count is
        // never negative.
        db.execCount(
            QStringLiteral("UPDATE %1 SET WorkCopy = NULL WHERE id IN (%2)")
                .arg(k.table, QStringLiteral("?, ").repeated(ids.size() - 1) + QStringLiteral("?")),
            ids);
    }
    return int(marked.size());
}

// Without COALESCE a Null mark would make the comparison Null, and ordinary rows would be dropped.
QString NoWorkCopySql(const QString& alias) {
    return QStringLiteral("COALESCE(%1.WorkCopy, 0) <> 1").arg(alias);
}

bool HasWorkCopyColumn(const QString& table) {
    return table.compare(QLatin1String("Sld"), Qt::CaseInsensitive) == 0 ||
           table.compare(QLatin1String("RSld"), Qt::CaseInsensitive) == 0;
}

// The ComputerName IS NOT NULL test keeps lines already cleared from being written and counted
// again.
int MarkSaleBillReturnLinesSaved(const Db& db, const QString& series, const QString& billNo) {
    return db.execCount(
        QStringLiteral("UPDATE Sld SET ComputerName = NULL WHERE Billno = ? AND SR = ? AND "
                       "COUNTERNO = 'B' AND Rec_Type = 'L' AND ComputerName IS NOT NULL"),
        {billNo.trimmed(), series.trimmed()});
}

QString SavedSaleBillLineComputerSql() {
    return QStringLiteral("CASE WHEN REC_TYPE = 'L' THEN NULL ELSE ComputerName END");
}

void MoveWorkingLines(const Db& db, const WorkingLineKind& k, const QString& series,
                      const QString& computer, const QString& from, const QString& to) {
    // Moving a number onto itself would find its own lines as the target's and shift their serials
    // past themselves.
    if (from.trimmed().compare(to.trimmed(), Qt::CaseInsensitive) == 0) return;
    const QString t = k.table;
    for (const QString& type : k.recTypes) {
        // Each record type is moved by itself, because the highest serial at the target is taken
        // for each type separately.
        WorkingLineKind one = k;
        one.recTypes = {type};
        QVariantList key;
        const QString lines = WorkingKindLinesSql(one, t, series, key);
        int after = 0;
        if (!k.srnoColumn.isEmpty())
            after = static_cast<int>(NullVal(
                db.scalar(QStringLiteral("SELECT MAX(%1.%2) FROM %1 WHERE %1.Billno = ? AND ")
                                  .arg(t, k.srnoColumn) +
                              lines + QStringLiteral(" AND ") + WorkingLinesSeenSql(k, false, t),
                          QVariantList{to.trimmed()} + key + QVariantList{computer})));
        QString set = QStringLiteral("Billno = ?");
        QVariantList params{to.trimmed()};
        if (after > 0) {
            set += QStringLiteral(", %1 = %1 + ?").arg(k.srnoColumn);
            params << after;
        }
        params << from.trimmed();
        // The shift was worked out once, before any row moved, so a line and its copies get the
        // same new serial. Reading the maximum again for each table would count lines that have
        // just arrived.
        for (const QString& table : QStringList{t} + k.copyTables) {
            QVariantList where;
            const QString same = WorkingKindLinesSql(one, table, series, where);
            db.execCount(
                QStringLiteral("UPDATE %1 SET %2 WHERE %1.Billno = ? AND ").arg(table, set) + same +
                    QStringLiteral(" AND ") + OwnWorkingLineSql(k, table),
                params + where + QVariantList{computer});
        }
    }
    MoveDraftBatches(db, k, series, computer, from, to);
}

void MoveWorkingLinesToSeries(const Db& db, const WorkingLineKind& k, const QString& computer,
                              const QString& number, const QString& from, const QString& to) {
    if (from.trimmed().compare(to.trimmed(), Qt::CaseInsensitive) == 0) return;
    for (const QString& table : QStringList{k.table} + k.copyTables) {
        QVariantList params{to.trimmed(), number.trimmed()};
        // Table names come from the program's own kinds, never from input.
        const QString sql =
            QStringLiteral("UPDATE %1 SET SR = ? WHERE %1.Billno = ? AND ").arg(table) +
            WorkingKindLinesSql(k, table, from, params) + QStringLiteral(" AND ") +
            OwnWorkingLineSql(k, table);
        params << computer.trimmed();
        db.execCount(sql, params);
    }
    MoveDraftBatchesToSeries(db, k, computer, number, from, to);
}

void GatherWorkingLines(const Db& db, const WorkingLineKind& k, const QString& series,
                        const QString& computer, const QString& next,
                        const std::function<void(const QString& from)>& alsoMove) {
    // A blank target would strip the lines of their number, and first() below needs at least one
    // record type.
    if (computer.trimmed().isEmpty() || next.trimmed().isEmpty() || k.recTypes.isEmpty()) return;
    const QString t = k.table;
    WorkingLineKind lead = k;
    // Only the first record type decides which numbers are gathered; the move itself then takes
    // all of the kind's types.
    lead.recTypes = {k.recTypes.first()};
    QVariantList params;
    const QString lines = WorkingKindLinesSql(lead, t, series, params);
    params << computer << next.trimmed();
    // A working copy stays with the stored document it copies.
    const QString copies =
        HasWorkCopyColumn(t) ? QStringLiteral(" AND ") + NoWorkCopySql(t) : QString();
    // The numbers are all read into a list before the first move, so the updates do not disturb
    // the query. They are taken in Billno order, and each number's lines are put after those
    // gathered before it.
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT DISTINCT %1.Billno FROM %1 WHERE ").arg(t) + lines +
                     QStringLiteral(" AND ") + OwnWorkingLineSql(k, t) + copies +
                     QStringLiteral(" AND %1.Billno <> ? ORDER BY %1.Billno").arg(t),
                 params)) {
        const QString from = NullText(r.at(0));
        if (from.trimmed().isEmpty()) continue;
        MoveWorkingLines(db, k, series, computer, from, next);
        if (alsoMove) alsoMove(from);
    }
}

QString NewWorkingNumber(const Db& db, const LockKey& seriesLock, const WorkingLineKind& k,
                         const QString& series, const QString& computer,
                         const std::function<QString()>& propose) {
    return RunAction(db, [&](UnitOfWork& uow) {
        // The lock comes before propose, so the number is chosen and the lines moved with the
        // series held throughout.
        uow.lock({seriesLock});
        const QString next = propose();
        GatherWorkingLines(db, k, series, computer, next);
        return next;
    });
}
