#include "common/document_number.h"

#include "common/nulls.h"
#include "common/text_format.h"
#include "db/series_locks.h"

namespace {
// "<series column> = ?" with the series added to params; nothing for a
// table that holds one series.
QString seriesCondition(const DocumentNumbering& n, QVariantList& params) {
    QStringList parts;
    if (!n.seriesColumn.isEmpty()) {
        params << n.series.trimmed().toUpper();
        parts << n.seriesColumn + QStringLiteral(" = ?");
    }
    if (!n.condition.isEmpty()) {
        params << n.conditionParams;
        parts << u'(' + n.condition + u')';
    }
    return parts.join(QStringLiteral(" AND "));
}
}  // namespace

DocumentNumbering ProformaNumbering(const QString& series, const QString& prefix) {
    DocumentNumbering n;
    n.table = QStringLiteral("PerForma");
    n.series = series;
    n.prefix = prefix;
    n.width = 5;
    n.numberColumn = QStringLiteral("Billno");
    n.seriesColumn = QStringLiteral("SR");
    n.lineTables = {QStringLiteral("Sld")};
    return n;
}

QString NextDocumentNumber(const Db& db, const DocumentNumbering& n) {
    // Table and column names come from the program's own lists.
    const QString sr = n.series.trimmed().toUpper();
    QVariantList params;
    const QString series = seriesCondition(n, params);
    QString sql = QStringLiteral("SELECT MAX(%1) FROM %2").arg(n.numberColumn, n.table);
    if (!series.isEmpty()) sql += QStringLiteral(" WHERE ") + series;
    const QVariant last = db.scalar(sql, params);
    const QString text = NullText(last).trimmed();
    const QString pre = n.prefix.isEmpty() ? sr : n.prefix;
    const qint64 number = text.isEmpty() ? 0 : text.mid(pre.size()).toLongLong();
    return pre + ZeroPad(QString::number(number + 1), n.width);
}

QString TakeDocumentNumber(const Db& db, UnitOfWork& uow, const DocumentNumbering& n,
                           const QString& shown, const QString& lineCondition,
                           const QVariantList& lineParams) {
    uow.lock({locks::documentSeries(n.table, n.series)});
    const QString wanted = shown.trimmed();
    QVariantList params{wanted};
    QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(n.table, n.numberColumn);
    if (const QString series = seriesCondition(n, params); !series.isEmpty())
        sql += QStringLiteral(" AND ") + series;
    const bool taken =
        wanted.isEmpty() || db.scalar(sql + QStringLiteral(" LIMIT 1"), params).isValid();
    if (!taken) return wanted;
    const QString next = NextDocumentNumber(db, n);
    if (!wanted.isEmpty()) MoveDocumentLines(db, n, wanted, next, lineCondition, lineParams);
    return next;
}

void MoveDocumentLines(const Db& db, const DocumentNumbering& n, const QString& from,
                       const QString& to, const QString& lineCondition,
                       const QVariantList& lineParams) {
    for (const QString& t : n.lineTables) {
        QString sql = QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(t, n.numberColumn);
        if (!lineCondition.isEmpty()) sql += QStringLiteral(" AND (") + lineCondition + u')';
        db.execCount(sql, QVariantList{to.trimmed(), from.trimmed()} + lineParams);
    }
}

QString SavedLineSql(const char* table) {
    return QStringLiteral("(%1.ComputerName IS NULL OR %1.ComputerName = '')").arg(QLatin1String(table));
}

DocumentNumbering AdjustmentNumbering() {
    DocumentNumbering n;
    n.table = QStringLiteral("Sld");
    n.series = QStringLiteral("A");
    n.width = 5;
    n.seriesColumn = QStringLiteral("Rec_Type");
    return n;
}

QString NextAdjustmentNumber(const Db& db) { return NextDocumentNumber(db, AdjustmentNumbering()); }

QString TakeAdjustmentNumber(const Db& db, UnitOfWork& uow, const QString& shown) {
    // No line rows to move: the document is its lines.
    return TakeDocumentNumber(db, uow, AdjustmentNumbering(), shown, QString(), {});
}
