/*
 * Finds a document number that has never been used, and puts a counter on a workstation's working
 * lines. The search starts at NextDocumentNumber's proposal and counts up until neither a stamp
 * nor a line of the kind holds the number. Both queries are built from a WorkingLineKind, with
 * values bound in the order of their placeholders.
 */
#include "sales/sale_document_guard.h"

#include "common/text_format.h"

namespace {

// "t.Billno = ? AND <kind lines> AND <own>" with its values.
QString ownUnder(const WorkingLineKind& k, const QString& series, const QString& computer,
                 const QString& number, QVariantList& params) {
    // The order of the appends is the order of the question marks: number, the kind's own values,
    // computer name.
    params << number.trimmed();
    QString sql = QStringLiteral("%1.Billno = ? AND ").arg(k.table) +
                  WorkingKindLinesSql(k, k.table, series, params);
    params << computer.trimmed();
    return sql + QStringLiteral(" AND ") + OwnWorkingLineSql(k, k.table);
}

}  // namespace

QString FreshDocumentNumber(const Db& db, const DocumentNumbering& numbering, const GuardedKind& k,
                            const QString& stampSeries, const WorkingLineKind& lines,
                            const QString& lineSeries, const QString& otherLineSeries) {
    const QString pre =
        numbering.prefix.isEmpty() ? numbering.series.trimmed().toUpper() : numbering.prefix;
    QString number = NextDocumentNumber(db, numbering);
    auto used = [&](const QString& n) {
        if (ReadDocumentStamp(db, k, stampSeries, n) != 0) return true;
        for (const QString& series : {lineSeries, otherLineSeries}) {
            QVariantList params{n};
            // The table comes from the program's own kinds.
            const QString sql =
                QStringLiteral("SELECT 1 FROM %1 WHERE %1.Billno = ? AND ").arg(lines.table) +
                WorkingKindLinesSql(lines, lines.table, series, params) +
                QStringLiteral(" LIMIT 1");
            if (db.scalar(sql, params).isValid()) return true;
        }
        return false;
    };
    // With pre "M" and width 5, a used M00007 gives 00007, so 8, and M00008 is tried next.
    for (int tries = 0; used(number); ++tries) {
        if (tries > 10000) throw AppError(QStringLiteral("No free number was found."));
        const qint64 n = number.mid(pre.size()).toLongLong() + 1;
        number = pre + ZeroPad(QString::number(n), numbering.width);
    }
    return number;
}

void SetWorkingLinesCounter(const Db& db, const WorkingLineKind& k, const QString& series,
                            const QString& computer, const QString& number,
                            const QString& counter) {
    // The counter is bound first because its placeholder stands in SET, ahead of the WHERE.
    QVariantList params{counter.trimmed()};
    const QString own = ownUnder(k, series, computer, number, params);
    db.execCount(QStringLiteral("UPDATE %1 SET COUNTERNO = ? WHERE ").arg(k.table) + own, params);
}
