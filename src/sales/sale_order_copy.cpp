/*
 * Keeps a second set of Sld lines for a stored order while it is being changed. MakeOrderCopy
 * inserts the copies and returns a map from copy id to stored id; the caller must hold on to that
 * map, because PutOrderCopyInPlace needs it to write changes back into the right lines. A copy
 * ends in one of three ways: put in place, dropped, or turned into a new order by OrderCopyAsNew.
 * The stored and copied lines share number, series and record type, and are told apart by the
 * counter, the workstation and the WorkCopy mark.
 */
#include "sales/sale_order_copy.h"

#include <QSet>

#include "common/draft_batches.h"
#include "common/nulls.h"
#include "common/working_lines.h"
#include "db/series_locks.h"
#include "posting/working_drafts.h"
#include "sales/sale_document_kinds.h"

namespace {

bool named(const QString& c, const char* name) {
    return c.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// The line columns a copy carries from its stored line: all but the
// identity, the workstation's marks and the counter (from the catalogue,
// never from input).
QStringList copiedColumns(const Db& db) {
    // The column list is read from the table on each call, so a column added to Sld is copied,
    // compared and written back with no change here.
    QStringList out;
    for (const QString& c : db.columns(QStringLiteral("Sld")))
        if (!named(c, "id") && !named(c, "ComputerName") && !named(c, "WorkCopy") &&
            !named(c, "COUNTERNO"))
            out << c;
    return out;
}

// The placeholders of kStored and kCopy are filled by storedKey and copyKey; the order of the
// values there must follow the order of the question marks here.
const QString kStored =
    QStringLiteral("Billno = ? AND Rec_Type = 'O' AND SR = ? AND COUNTERNO = 'B'");
const QString kCopy = QStringLiteral(
    "Billno = ? AND Rec_Type = 'O' AND SR = ? AND COUNTERNO = ? AND ComputerName = ? AND "
    "WorkCopy = 1");

QVariantList storedKey(const QString& series, const QString& number) {
    return {number.trimmed(), series.trimmed().toUpper()};
}
QVariantList copyKey(const QString& series, const QString& number, const QString& computer) {
    return {number.trimmed(), series.trimmed().toUpper(), kOrderCopyCounter, computer.trimmed()};
}

QList<qint64> idsOf(const QList<QVariantList>& rows) {
    QList<qint64> out;
    for (const QVariantList& r : rows) out << r.at(0).toLongLong();
    return out;
}

}  // namespace

OrderCopySources MakeOrderCopy(const Db& db, const QString& series, const QString& number,
                               const QString& computer) {
    // Copies are found again by workstation name, so one made under a blank name could not be told
    // apart by its owner.
    if (computer.trimmed().isEmpty())
        throw AppError(QStringLiteral("A working copy needs the workstation's name."));
    // An earlier copy has to go first, or opening the same order twice would leave each line in
    // the copy double.
    DropOrderCopyLines(db, series, number, computer);
    const QString list = copiedColumns(db).join(QStringLiteral(", "));
    OrderCopySources out;
    // Line by line in the stored order, each copy keeping the line it copies.
    for (const qint64 id : idsOf(db.rows(
             QStringLiteral("SELECT id FROM Sld WHERE ") + kStored + QStringLiteral(" ORDER BY id"),
             storedKey(series, number)))) {
        // Both %1 marks are replaced by the same column list, which keeps the inserted and
        // selected columns in step. The values bound are the copy's counter, the workstation and
        // the id of the line copied.
        const qint64 copy = db.insertReturning(
            QStringLiteral("INSERT INTO Sld (%1, COUNTERNO, ComputerName, WorkCopy) SELECT %1, ?, "
                           "?, 1 FROM Sld WHERE id = ? RETURNING id")
                .arg(list),
            {kOrderCopyCounter, computer.trimmed(), id});
        out.insert(copy, id);
    }
    return out;
}

OrderCopySources OpenOrderCopy(const Db& db, const LockKey& seriesLock, const QString& series,
                               const QString& number, const QString& computer) {
    return RunAction(db, [&](UnitOfWork& uow) {
        // The lock is taken before the lines are read, so a save holding the same series lock
        // cannot change them halfway through the copying.
        uow.lock({seriesLock});
        return MakeOrderCopy(db, series, number, computer);
    });
}

bool OrderCopyDiffers(const Db& db, const QString& series, const QString& number,
                      const QString& computer) {
    const QString list = copiedColumns(db).join(QStringLiteral(", "));
    const QVariantList sp = storedKey(series, number), cp = copyKey(series, number, computer);
    // The counts are compared first because EXCEPT works on sets and drops duplicates. Two
    // identical stored lines against one such line in the copy would show no difference below, but
    // 2 against 1 does here.
    const QList<QVariantList> counts = db.rows(
        QStringLiteral("SELECT (SELECT COUNT(*) FROM Sld WHERE ") + kStored +
            QStringLiteral("), (SELECT COUNT(*) FROM Sld WHERE ") + kCopy + QStringLiteral(")"),
        sp + cp);
    if (counts.isEmpty() || counts[0][0].toLongLong() != counts[0][1].toLongLong()) return true;
    const QString from = QStringLiteral("SELECT %1 FROM Sld WHERE ").arg(list);
    // EXCEPT finds only rows of its first side that the second lacks, so it is run both ways. The
    // bound values swap together with the two conditions.
    for (bool storedFirst : {true, false}) {
        const QString a = storedFirst ? kStored : kCopy, b = storedFirst ? kCopy : kStored;
        if (db.scalar(QStringLiteral("SELECT 1 FROM (") + from + a + QStringLiteral(" EXCEPT ") +
                          from + b + QStringLiteral(") oc_diff LIMIT 1"),
                      storedFirst ? sp + cp : cp + sp)
                .isValid())
            return true;
    }
    return false;
}

void PutOrderCopyInPlace(const Db& db, const QString& series, const QString& number,
                         const QString& computer, const OrderCopySources& sources) {
    const QStringList cols = copiedColumns(db);
    QStringList sets;
    for (const QString& c : cols) sets << c + QStringLiteral(" = ?");
    const QString update =
        QStringLiteral("UPDATE Sld SET %1 WHERE id = ?").arg(sets.join(QStringLiteral(", ")));
    const QString read =
        QStringLiteral("SELECT %1 FROM Sld WHERE id = ?").arg(cols.join(QStringLiteral(", ")));
    const QList<qint64> copies = idsOf(db.rows(QStringLiteral("SELECT id FROM Sld WHERE ") + kCopy,
                                               copyKey(series, number, computer)));
    // The stored line each copy writes back into.
    QHash<qint64, qint64> copyOf;
    // Turns the map round, from stored line to copy, for copies that still exist. A copy missing
    // from sources is a line the user added and is dealt with in the last loop.
    for (const qint64 c : copies)
        if (sources.contains(c)) copyOf.insert(sources.value(c), c);
    QSet<qint64> written;
    for (const qint64 s : idsOf(db.rows(QStringLiteral("SELECT id FROM Sld WHERE ") + kStored,
                                        storedKey(series, number)))) {
        const auto c = copyOf.constFind(s);
        if (c == copyOf.constEnd()) {
            db.execCount(QStringLiteral("DELETE FROM Sld WHERE id = ?"), {s});
            continue;
        }
        const QList<QVariantList> row = db.rows(read, {*c});
        if (row.isEmpty()) continue;
        // The values come in the order of cols, as the SET list does, with the stored id last for
        // the WHERE. The id itself does not change, so sale lines that name it in POID still find
        // their order line.
        db.execCount(update, row.first() + QVariantList{s});
        // The copy has served its purpose once written back; left in place it would duplicate the
        // line.
        db.execCount(QStringLiteral("DELETE FROM Sld WHERE id = ?"), {*c});
        written.insert(*c);
    }
    // Lines added to the copy (or copying a line no longer stored) are the order's now.
    for (const qint64 c : copies)
        if (!written.contains(c))
            db.execCount(
                QStringLiteral("UPDATE Sld SET COUNTERNO = 'B', WorkCopy = NULL WHERE id = ?"),
                {c});
    // A save forgets the draft batch records, whereas DropOrderCopyLines puts them back.
    ForgetDraftBatches(db, DraftOwner{&SaleOrderKind().workingLines, series.trimmed().toUpper(),
                                      number, computer});
}

int DropOrderCopyLines(const Db& db, const QString& series, const QString& number,
                       const QString& computer) {
    if (computer.trimmed().isEmpty()) return 0;
    // Order lines move no stock: no figure is summed again.
    const int n = db.execCount(QStringLiteral("DELETE FROM Sld WHERE ") + kCopy,
                               copyKey(series, number, computer));
    PutBackDraftBatches(db, SaleOrderKind().workingLines, series.trimmed().toUpper(),
                        computer.trimmed(), number);
    return n;
}

int DropOrderCopy(const Db& db, const LockKey& seriesLock, const QString& series,
                  const QString& number, const QString& computer) {
    // Returns before the transaction, so no lock is taken when there can be no copy.
    if (computer.trimmed().isEmpty()) return 0;
    return RunAction(db, [&](UnitOfWork& uow) {
        uow.lock({seriesLock});
        return DropOrderCopyLines(db, series, number, computer);
    });
}

void OrderCopyAsNew(const Db& db, const QString& series, const QString& from, const QString& to,
                    const QString& counter, const QString& computer) {
    // The lines are found by their copy marks, so this runs while they still carry the old number;
    // the move to the new number follows. The new counter is bound first because its placeholder
    // stands in the SET part.
    db.execCount(QStringLiteral("UPDATE Sld SET COUNTERNO = ?, WorkCopy = NULL WHERE ") + kCopy,
                 QVariantList{counter.trimmed()} + copyKey(series, from, computer));
    MoveWorkingLines(db, SaleOrderKind().workingLines, series.trimmed().toUpper(),
                     computer.trimmed(), from, to);
}
