#include "posting/stored_batch.h"

#include <QSet>

#include "common/nulls.h"

namespace {

// The mark of a line whose item has no batch.
const QString kNoBatchMark = QStringLiteral("*");

}  // namespace

QString UnknownBatchText(const QString& icode, const QString& bhno) {
    return QStringLiteral("Batch %1 of item %2 does not exist.")
        .arg(bhno.trimmed(), icode.trimmed());
}

UnknownBatch::UnknownBatch(const QString& icode, const QString& bhno)
    : AppError(UnknownBatchText(icode, bhno)), icode_(icode.trimmed()), bhno_(bhno.trimmed()) {}

QString StoredBatchCondition() {
    // The batch columns compare without letter case on both engines; a
    // number stored with blanks around it is still the one typed, and the
    // line takes it as stored (the stock counts the lines naming it so).
    return QStringLiteral("ICode = ? AND (Bhno = ? OR UPPER(TRIM(Bhno)) = UPPER(?))");
}

QVariantList StoredBatchValues(const QString& icode, const QString& typed) {
    const QString bhno = typed.trimmed();
    return {icode.trimmed(), bhno, bhno};
}

namespace {
// The number as typed before one that differs in case or blanks, then the first.
const QString kStoredBatchOrder =
    QStringLiteral(" ORDER BY CASE WHEN Bhno = ? THEN 0 ELSE 1 END, id LIMIT 1");
}  // namespace

QString StoredBatchColumnSql(const QString& column) {
    return QStringLiteral("(SELECT %1 FROM Batch WHERE %2%3)")
        .arg(column, StoredBatchCondition(), kStoredBatchOrder);
}

QVariantList StoredBatchColumnValues(const QString& icode, const QString& typed) {
    return StoredBatchValues(icode, typed) << typed.trimmed();
}

std::optional<QString> StoredBatchNumber(const Db& db, const QString& icode, const QString& typed) {
    const QString bhno = typed.trimmed();
    if (bhno.isEmpty()) return std::nullopt;
    const QList<QVariantList> found = db.rows(QStringLiteral("SELECT Bhno FROM Batch WHERE %1%2")
                                                  .arg(StoredBatchCondition(), kStoredBatchOrder),
                                              StoredBatchColumnValues(icode, bhno));
    if (found.isEmpty()) return std::nullopt;
    return NullText(found[0][0]);
}

std::optional<QString> StoredBatchOf(const Db& db, const QString& icode, const QString& typed) {
    const QString code = icode.trimmed(), bhno = typed.trimmed();
    if (bhno.isEmpty()) return QString();
    if (const std::optional<QString> stored = StoredBatchNumber(db, code, bhno)) return stored;
    if (bhno == kNoBatchMark &&
        !db.scalar(QStringLiteral("SELECT 1 FROM Batch WHERE ICode = ? LIMIT 1"), {code}).isValid())
        return bhno;
    return std::nullopt;
}

QString RequireStoredBatch(const Db& db, const QString& icode, const QString& typed) {
    const std::optional<QString> stored = StoredBatchOf(db, icode, typed);
    if (!stored) throw UnknownBatch(icode, typed);
    return *stored;
}

void RequireStoredBatches(const Db& db, const QList<QPair<QString, QString>>& lines) {
    QSet<QString> seen;
    for (const auto& [icode, bhno] : lines) {
        const QString key = icode.trimmed().toUpper() + QChar(0) + bhno.trimmed().toUpper();
        if (seen.contains(key)) continue;
        seen.insert(key);
        RequireStoredBatch(db, icode, bhno);
    }
}

QString UnknownBatchLinesSql(const QString& table, const QString& condition,
                             const QString& columns) {
    // table comes from the program's own kinds, never from input. A held
    // line names its batch as the stock counts it: by the stored number.
    return QStringLiteral(
               "SELECT %3 FROM %1 WHERE (%2) AND COALESCE(TRIM(%1.Bhno), '') <> '' "
               "AND NOT EXISTS (SELECT 1 FROM Batch WHERE Batch.ICode = %1.ICode AND "
               "Batch.Bhno = %1.Bhno) AND NOT (TRIM(%1.Bhno) = '*' AND NOT EXISTS (SELECT 1 FROM "
               "Batch WHERE Batch.ICode = %1.ICode)) ORDER BY %1.id LIMIT 1")
        .arg(table, condition, columns);
}

void RequireStoredBatchesOfLines(const Db& db, const QString& table, const QString& condition,
                                 const QVariantList& params) {
    const QList<QVariantList> unknown = db.rows(
        UnknownBatchLinesSql(table, condition, QStringLiteral("%1.ICode, %1.Bhno").arg(table)),
        params);
    if (!unknown.isEmpty()) throw UnknownBatch(NullText(unknown[0][0]), NullText(unknown[0][1]));
}
