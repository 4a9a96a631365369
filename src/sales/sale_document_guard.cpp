#include "sales/sale_document_guard.h"

#include <QSet>

#include "common/nulls.h"
#include "db/series_locks.h"
#include "posting/stock_recompute.h"
#include "schema/catalogue.h"

namespace {

// Every column of the line table but its identity and sync id, in table order.
QStringList lineColumns(const QString& table) {
    QStringList out;
    if (const schema::Table* t = schema::findTable(schema::Store::Company, table))
        for (const schema::Column& c : t->columns)
            if (c.type != schema::ColType::Identity &&
                c.name.compare(QLatin1String("SYNID"), Qt::CaseInsensitive) != 0)
                out << c.name;
    return out;
}

qsizetype columnIndex(const QStringList& cols, const char* name) {
    for (qsizetype i = 0; i < cols.size(); ++i)
        if (cols[i].compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// "t.Rec_Type IN (?, …) [AND t.SR = ?]" with its values.
QString kindLines(const WorkingLineKind& k, const QString& series, QVariantList& params) {
    QStringList marks;
    for (const QString& t : k.recTypes) {
        marks << QStringLiteral("?");
        params << t;
    }
    QString sql =
        QStringLiteral("%1.Rec_Type IN (%2)").arg(k.table, marks.join(QStringLiteral(", ")));
    if (!series.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND %1.SR = ?").arg(k.table);
        params << series.trimmed();
    }
    return sql;
}

}  // namespace

QList<QVariantList> ReadStoredLines(const Db& db, const WorkingLineKind& k, const QString& series,
                                    const QString& number) {
    if (number.trimmed().isEmpty() || k.recTypes.isEmpty()) return {};
    const QStringList cols = lineColumns(k.table);
    QVariantList params{number.trimmed()};
    const QString lines = kindLines(k, series, params);
    const QString order =
        k.srnoColumn.isEmpty() ? QStringLiteral("id") : k.srnoColumn + QStringLiteral(", id");
    // Table and column names come from the program's own kinds and catalogue.
    return db.rows(QStringLiteral("SELECT %1 FROM %2 WHERE %2.Billno = ? AND ")
                           .arg(cols.join(QStringLiteral(", ")), k.table) +
                       lines + QStringLiteral(" AND ") + SavedDocumentLineSql(k, k.table) +
                       QStringLiteral(" ORDER BY ") + order,
                   params);
}

KeptAsNew KeepLinesAsNew(const Db& db, const LockKey& seriesLock, const WorkingLineKind& k,
                         const QString& series, const QString& computer, const QString& from,
                         const QList<QVariantList>& storedLines,
                         const std::optional<QString>& counter,
                         const std::function<QString()>& propose) {
    const QStringList cols = lineColumns(k.table);
    const qsizetype billCol = columnIndex(cols, "Billno"), srnoCol = columnIndex(cols, "Srno"),
                    counterCol = columnIndex(cols, "COUNTERNO"),
                    computerCol = columnIndex(cols, "ComputerName"),
                    icodeCol = columnIndex(cols, "ICode"), bhnoCol = columnIndex(cols, "Bhno");
    return RunAction(db, [&](UnitOfWork& uow) {
        uow.lock({seriesLock});
        KeptAsNew out;
        out.number = propose().trimmed();
        out.counter = counter;
        QVariantList key;
        const QString lines = kindLines(k, series, key);
        auto ownUnder = [&](const QString& number, const QString& onCounter) {
            QVariantList p{number};
            p << key;
            QString sql = QStringLiteral("%1.Billno = ? AND ").arg(k.table) + lines;
            if (!onCounter.isEmpty()) {
                sql += QStringLiteral(" AND %1.COUNTERNO = ?").arg(k.table);
                p << onCounter;
            }
            p << computer;
            return std::make_pair(sql + QStringLiteral(" AND ") + OwnWorkingLineSql(k, k.table), p);
        };
        if (k.savedByCounter) {
            // Counters keep drafts apart: the first one free under the new number.
            out.counter = QStringLiteral("1");
            for (int c = 1; c <= 5; ++c) {
                const auto [sql, p] = ownUnder(out.number, QString::number(c));
                if (!db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE ").arg(k.table) + sql +
                                   QStringLiteral(" LIMIT 1"),
                               p)
                         .isValid()) {
                    out.counter = QString::number(c);
                    break;
                }
            }
        } else if (out.counter) {
            // Lines added to the stored document carry its counter: they take the new one.
            const auto [sql, p] = ownUnder(from.trimmed(), QString());
            db.execCount(QStringLiteral("UPDATE %1 SET COUNTERNO = ? WHERE ").arg(k.table) + sql,
                         QVariantList{*out.counter} + p);
        }
        MoveWorkingLines(db, k, series, computer, from, out.number);
        int after = 0;
        if (!k.srnoColumn.isEmpty()) {
            const auto [sql, p] = ownUnder(out.number, QString());
            after = static_cast<int>(NullVal(db.scalar(
                QStringLiteral("SELECT MAX(%1.%2) FROM %1 WHERE ").arg(k.table, k.srnoColumn) + sql,
                p)));
        }
        QStringList marks;
        for (qsizetype i = 0; i < cols.size(); ++i) marks << QStringLiteral("?");
        const QString insert =
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(k.table, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        QList<QPair<QString, QString>> batches;
        QSet<QString> seen;
        for (QVariantList row : storedLines) {
            if (row.size() != cols.size()) continue;
            row[billCol] = out.number;
            if (srnoCol >= 0) row[srnoCol] = ++after;
            if (counterCol >= 0 && out.counter) row[counterCol] = *out.counter;
            if (computerCol >= 0) row[computerCol] = computer;
            db.exec(insert, row);
            if (icodeCol >= 0 && bhnoCol >= 0) {
                const QString icode = NullText(row[icodeCol]).trimmed();
                const QString bhno = NullText(row[bhnoCol]).trimmed();
                if (!icode.isEmpty() &&
                    !seen.contains(icode.toUpper() + QChar(1) + bhno.toUpper())) {
                    seen.insert(icode.toUpper() + QChar(1) + bhno.toUpper());
                    batches.append({icode, bhno});
                }
            }
        }
        // The copies count in stock as the lines of the document they become.
        if (!batches.isEmpty() && k.table.compare(QLatin1String("Sld"), Qt::CaseInsensitive) == 0)
            UpdateDocumentStock(db, batches);
        return out;
    });
}
