/*
 * Numbers documents by taking the largest stored number of a series and raising it by one. The
 * Next functions only read, while the Take functions first lock the series in the unit of work and
 * then decide whether the shown number can be kept. When it is replaced, MoveDocumentLines can
 * carry the stored lines over to the new number. A DocumentNumbering supplies the table, columns,
 * prefix and width throughout, so the same code serves different documents.
 */
#include "common/document_number.h"

#include <algorithm>

#include "common/nulls.h"
#include "common/text_format.h"
#include "db/dialect.h"
#include "db/series_locks.h"

namespace {
// "<series column> = ?" with the series added to params; nothing for a
// table that holds one series.
QString seriesCondition(const DocumentNumbering& n, QVariantList& params) {
    // Values are appended in the order of the placeholders, so a caller must already have added
    // those of any SQL that stands before this piece. The brackets put around condition keep an OR
    // in it from loosening the series test.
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

namespace {
// The largest number of the series, as a sub-select; its values go to params.
QString largestSql(const DocumentNumbering& n, QVariantList& params) {
    // Table and column names come from the program's own lists.
    QString sql = QStringLiteral("SELECT MAX(%1) FROM %2").arg(n.numberColumn, n.table);
    if (const QString series = seriesCondition(n, params); !series.isEmpty())
        sql += QStringLiteral(" WHERE ") + series;
    return sql;
}

// With prefix "AB" and width 5, "AB00041" loses two characters, leaves 41 and gives "AB00042". A
// null or blank last starts the series at 1. The padding keeps text order in step with number
// order for MAX: unpadded, "AB9" would sort after "AB10".
QString numberAfter(const DocumentNumbering& n, const QVariant& last) {
    const QString text = NullText(last).trimmed();
    const QString pre = n.prefix.isEmpty() ? n.series.trimmed().toUpper() : n.prefix;
    const qint64 number = text.isEmpty() ? 0 : text.mid(pre.size()).toLongLong();
    return pre + ZeroPad(QString::number(number + 1), n.width);
}
}  // namespace

// Takes no lock, so two screens may be shown the same number; TakeDocumentNumber settles it at the
// save.
QString NextDocumentNumber(const Db& db, const DocumentNumbering& n) {
    QVariantList params;
    const QString sql = largestSql(n, params);
    return numberAfter(n, db.scalar(sql, params));
}

std::pair<QString, bool> NextDocumentNumberAndWhether(const Db& db, const DocumentNumbering& n,
                                                      const QString& existsSql,
                                                      const QVariantList& existsParams) {
    QVariantList params;
    const QString largest = largestSql(n, params);
    const QList<QVariantList> r =
        db.rows(QStringLiteral("SELECT (") + largest + QStringLiteral("), CASE WHEN EXISTS (") +
                    existsSql + QStringLiteral(") THEN 1 ELSE 0 END"),
                params + existsParams);
    return {numberAfter(n, r.value(0).value(0)), r.value(0).value(1).toInt() == 1};
}

QString TakeDocumentNumber(const Db& db, UnitOfWork& uow, const DocumentNumbering& n,
                           const QString& shown) {
    if (shown.trimmed().isEmpty()) {
        uow.lock({locks::documentSeries(n.table, n.series)});
        return NextDocumentNumber(db, n);
    }
    return TakeDocumentNumberAnd(db, uow, n, shown, QString(), {}).number;
}

// Locks before reading, as two saves could otherwise read the same largest number. With prefix
// "A", width 5 and "A00007" as the largest, a free "A00005" is kept and following is "A00008"; a
// shown "A00007" is held, so number becomes "A00008" and following "A00009".
TakenDocumentNumber TakeDocumentNumberAnd(const Db& db, UnitOfWork& uow,
                                          const DocumentNumbering& n, const QString& shown,
                                          const QString& alsoSql, const QVariantList& alsoParams) {
    uow.lock({locks::documentSeries(n.table, n.series)});
    const QString wanted = shown.trimmed();
    QVariantList params;
    const QString largest = largestSql(n, params);
    // Without a shown number a query that finds nothing takes this place, so the columns stay the
    // same and the answer to alsoSql is still the third.
    QString held = QStringLiteral("SELECT 1 WHERE 1 = 0");
    if (!wanted.isEmpty()) {
        held = QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(n.table, n.numberColumn);
        params << wanted;
        if (const QString series = seriesCondition(n, params); !series.isEmpty())
            held += QStringLiteral(" AND ") + series;
    }
    // Whether the shown number is held, and the largest, in one round trip:
    // the series is held from here to the commit.
    QString sql = QStringLiteral("SELECT (") + largest + QStringLiteral("), CASE WHEN EXISTS (") +
                  held + QStringLiteral(") THEN 1 ELSE 0 END");
    if (!alsoSql.isEmpty())
        sql += QStringLiteral(", CASE WHEN EXISTS (") + alsoSql +
               QStringLiteral(") THEN 1 ELSE 0 END");
    const QVariantList r = db.rows(sql, params + alsoParams).value(0);
    const QString last = NullText(r.value(0)).trimmed();
    TakenDocumentNumber t;
    t.number = wanted.isEmpty() || r.value(1).toInt() == 1 ? numberAfter(n, r.value(0)) : wanted;
    // The series' largest once this one is stored, as MAX compares them.
    t.following = numberAfter(
        n, t.number.compare(last, Qt::CaseInsensitive) > 0 ? t.number : last);
    t.also = r.value(2).toInt() == 1;
    return t;
}

// Lines stored under the shown number follow when another is taken. With nothing shown there is no
// old number to move them from.
QString TakeDocumentNumber(const Db& db, UnitOfWork& uow, const DocumentNumbering& n,
                           const QString& shown, const QString& lineCondition,
                           const QVariantList& lineParams) {
    const QString taken = TakeDocumentNumber(db, uow, n, shown);
    if (!shown.trimmed().isEmpty() && taken != shown.trimmed())
        MoveDocumentLines(db, n, shown.trimmed(), taken, lineCondition, lineParams);
    return taken;
}

void MoveDocumentLines(const Db& db, const DocumentNumbering& n, const QString& from,
                       const QString& to, const QString& lineCondition,
                       const QVariantList& lineParams) {
    QStringList updates;
    QVariantList params;
    for (const QString& t : n.lineTables) {
        QString sql = QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(t, n.numberColumn);
        if (!lineCondition.isEmpty()) sql += QStringLiteral(" AND (") + lineCondition + u')';
        updates << sql;
        params << QVariantList{to.trimmed(), from.trimmed()} + lineParams;
    }
    if (updates.size() > 1 && dialect::writesInWith(db.engine())) {
        // Every table in one round trip where the engine takes writes in WITH.
        QString sql;
        // All updates but the last become m0, m1 and so on, and the last is the main statement, so
        // params already stand in the right order.
        for (qsizetype i = 0; i + 1 < updates.size(); ++i)
            sql += (i ? QStringLiteral(", ") : QStringLiteral("WITH ")) +
                   QStringLiteral("m%1 AS (").arg(i) + updates[i] + u')';
        db.execCount(sql + u' ' + updates.last(), params);
        return;
    }
    // Each update binds the same count of values, two plus those of lineParams, so equal slices
    // fit. With no line tables the divisor is 1 and the loop does not run.
    const qsizetype each = params.size() / std::max<qsizetype>(1, updates.size());
    for (qsizetype i = 0; i < updates.size(); ++i)
        db.execCount(updates[i], params.mid(i * each, each));
}

// Null is tested apart because NULL = '' is not true in SQL. The outer brackets let the OR be
// joined to other conditions with AND.
QString SavedLineSql(const char* table) {
    return QStringLiteral("(%1.ComputerName IS NULL OR %1.ComputerName = '')")
        .arg(QLatin1String(table));
}

// The number is looked for in Sld itself, among the rows whose Rec_Type is A.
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
