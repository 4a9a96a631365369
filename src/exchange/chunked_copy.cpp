#include "exchange/chunked_copy.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <algorithm>

#include "db/dialect.h"
#include "schema/catalogue.h"

namespace {

// How a column's value is bound in the destination.
struct ChunkColumn {
    QString name;
    schema::ColType type = schema::ColType::Text;
    bool typed = false;  // false: a table the catalogue does not know
};

// yyyy-MM-dd at the start of a text, read without Qt's format parser (the
// copy reads one for every dated row).
QDate chunkIsoDate(const QString& s) {
    if (s.size() < 10 || s.at(4) != QLatin1Char('-') || s.at(7) != QLatin1Char('-')) return QDate();
    bool y = false, m = false, d = false;
    const QDate out(QStringView(s).mid(0, 4).toInt(&y), QStringView(s).mid(5, 2).toInt(&m),
                    QStringView(s).mid(8, 2).toInt(&d));
    return y && m && d ? out : QDate();
}

QDate chunkDateOf(const QVariant& v) {
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    return chunkIsoDate(v.toString().trimmed());
}

QDateTime chunkMomentOf(const QVariant& v) {
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    if (v.typeId() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
    QString s = v.toString().trimmed();
    s.replace(QLatin1Char('T'), QLatin1Char(' '));
    QDateTime m = QDateTime::fromString(s.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!m.isValid()) {
        const QDate d = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
        if (d.isValid()) m = QDateTime(d, QTime(0, 0));
    }
    return m;
}

// The value as the destination column takes it: Null stays Null, dates go
// through the one date binding, numbers as numbers, bytes as bytes. A value
// that does not read as its type is passed on as it is, for the destination
// to refuse.
QVariant chunkTypedValue(const ChunkColumn& c, const QVariant& v) {
    if (v.isNull() || !v.isValid()) return QVariant();
    if (!c.typed) return v;
    bool ok = false;
    const int t = v.typeId();
    switch (c.type) {
        case schema::ColType::Text: return t == QMetaType::QString ? v : QVariant(v.toString());
        case schema::ColType::Int:
        case schema::ColType::Identity: {
            if (t == QMetaType::LongLong || t == QMetaType::Int) return v;
            const qlonglong n = v.toLongLong(&ok);
            if (ok) return QVariant(n);
            const double d = v.toDouble(&ok);
            return ok ? QVariant(static_cast<qlonglong>(d)) : v;
        }
        case schema::ColType::Float: {
            if (t == QMetaType::Double) return v;
            const double d = v.toDouble(&ok);
            return ok ? QVariant(d) : v;
        }
        case schema::ColType::Date: {
            if (t == QMetaType::QString && v.toString().size() == 10 && chunkIsoDate(v.toString()).isValid())
                return v;
            if (t == QMetaType::QString && v.toString().trimmed().isEmpty()) return QVariant();
            const QDate d = chunkDateOf(v);
            return d.isValid() ? SqlDateParam(d) : v;
        }
        case schema::ColType::DateTime: {
            if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()) return QVariant();
            const QDateTime m = chunkMomentOf(v);
            return m.isValid() ? SqlDateTimeParam(m) : v;
        }
        case schema::ColType::Blob: return QVariant(v.toByteArray());
    }
    return v;
}

std::vector<ChunkColumn> chunkColumnsOf(const ChunkedCopyPlan& plan) {
    const schema::Table* t = schema::findTable(schema::Store::Company, plan.table);
    std::vector<ChunkColumn> out;
    for (const QString& name : plan.columns) {
        ChunkColumn c;
        c.name = name;
        if (t) {
            auto it = std::find_if(t->columns.begin(), t->columns.end(), [&](const schema::Column& col) {
                return col.name.compare(name, Qt::CaseInsensitive) == 0;
            });
            if (it == t->columns.end())
                throw DbError(QStringLiteral("%1 has no column %2").arg(plan.table, name));
            c.name = it->name;
            c.type = it->type;
            c.typed = true;
        }
        out.push_back(c);
    }
    return out;
}

QString chunkWhere(const ChunkedCopyPlan& plan) {
    QString w = plan.keyColumn + QStringLiteral(" IS NOT NULL");
    if (!plan.sourceWhere.isEmpty()) w += QStringLiteral(" AND (") + plan.sourceWhere + QLatin1Char(')');
    return w;
}

QString chunkInsertSql(const ChunkedCopyPlan& plan, const std::vector<ChunkColumn>& cols, int rows) {
    QStringList names;
    for (const ChunkColumn& c : cols) names << c.name;
    names << QStringLiteral("SYNID");
    const QString one = QLatin1Char('(') + QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(',')) +
                        QLatin1Char(')');
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3 ON CONFLICT DO NOTHING RETURNING SYNID")
        .arg(plan.table, names.join(QLatin1Char(',')), QStringList(rows, one).join(QLatin1Char(',')));
}

}  // namespace

int RowsPerInsert(Engine e, int valuesPerRow, int wanted) {
    return std::max(1, std::min(wanted, dialect::valuesPerStatement(e) / std::max(1, valuesPerRow)));
}

ChunkedCopyResult CopyChunked(const Db& source, const Db& destination, const ChunkedCopyPlan& plan,
                              const ChunkedCopyHooks& hooks) {
    const std::vector<ChunkColumn> cols = chunkColumnsOf(plan);
    const bool tie = !plan.tieColumn.isEmpty();
    const QString where = chunkWhere(plan);
    const QString order = tie ? plan.keyColumn + QStringLiteral(", ") + plan.tieColumn : plan.keyColumn;
    const QString keyset = tie ? QStringLiteral("(%1 > ? OR (%1 = ? AND %2 > ?))").arg(plan.keyColumn, plan.tieColumn)
                               : plan.keyColumn + QStringLiteral(" > ?");
    // Keys first: when the destination has a chunk already, its rows are never read.
    const QString keysSql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %4 ORDER BY %5 LIMIT ?")
                                .arg(tie ? order : plan.keyColumn, plan.table, where, keyset, order);
    const QString firstKeysSql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT ?")
                                     .arg(tie ? order : plan.keyColumn, plan.table, where, order);
    QStringList readCols{plan.keyColumn};
    for (const ChunkColumn& c : cols) readCols << c.name;
    for (const QString& d : plan.describeColumns) readCols << d;
    const bool heldKey = !plan.heldKeyColumn.isEmpty();
    if (heldKey) readCols << plan.heldKeyColumn;
    const int heldKeyAt = static_cast<int>(readCols.size()) - 1;
    const QString rowsSql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %4 >= ? AND %4 <= ? ORDER BY %5")
                                .arg(readCols.join(QStringLiteral(", ")), plan.table, where, plan.keyColumn, order);
    // Whole rows by keyset, for chunks that follow a chunk the destination lacked whole.
    const QString directSql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %4 > ? ORDER BY %4 LIMIT ?")
                                  .arg(readCols.join(QStringLiteral(", ")), plan.table, where, plan.keyColumn);
    const QString firstDirectSql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT ?")
                                       .arg(readCols.join(QStringLiteral(", ")), plan.table, where, plan.keyColumn);
    const QString matchSql =
        QStringLiteral("SELECT SYNID FROM %1 WHERE SYNID >= ? AND SYNID <= ?").arg(plan.table);
    const int valuesPerRow = static_cast<int>(cols.size()) + 1;
    const int perInsert = RowsPerInsert(destination.engine(), valuesPerRow, plan.chunkRows);
    const int perLookup = dialect::valuesPerStatement(destination.engine());
    const int firstDescribe = 1 + static_cast<int>(cols.size());

    ChunkedCopyResult result;
    QVariant lastKey, lastTie;
    bool lastChunkMissing = false;
    for (;;) {
        QVariantList params = plan.sourceParams;
        if (lastKey.isValid()) {
            params << lastKey;
            if (tie) params << lastKey << lastTie;
        }
        params << plan.chunkRows;
        // A destination that lacked the last chunk whole most likely lacks this
        // one too: its rows are read at once rather than keys first.
        const bool direct = lastChunkMissing && !tie;
        const QList<QVariantList> keys =
            direct ? source.rows(lastKey.isValid() ? directSql : firstDirectSql, params)
                   : source.rows(lastKey.isValid() ? keysSql : firstKeysSql, params);
        if (keys.isEmpty()) break;
        ++result.chunks;
        result.read += keys.size();
        const qlonglong lo = keys.first().at(0).toLongLong();
        const qlonglong hi = keys.last().at(0).toLongLong();
        lastKey = keys.last().at(0);
        if (tie) lastTie = keys.last().at(1);

        // The destination's copies of the chunk, in one look-up.
        QSet<qlonglong> present;
        for (const QVariantList& r : destination.rows(matchSql, {lo, hi})) present.insert(r.at(0).toLongLong());
        QSet<qlonglong> missing;
        for (const QVariantList& k : keys) {
            const qlonglong key = k.at(0).toLongLong();
            if (present.contains(key)) ++result.matched;
            else if (missing.contains(key)) ++result.matched;  // a repeated key gives one copy
            else missing.insert(key);
        }
        if (!missing.isEmpty()) {
            const qlonglong mlo = *std::min_element(missing.begin(), missing.end());
            const qlonglong mhi = *std::max_element(missing.begin(), missing.end());
            QVariantList rp = plan.sourceParams;
            rp << mlo << mhi;
            const QList<QVariantList> full = direct ? keys : source.rows(rowsSql, rp);
            // Rows to write, in key order; the first row of a repeated key wins.
            std::vector<const QVariantList*> out;
            QSet<qlonglong> taken;
            for (const QVariantList& r : full) {
                const qlonglong key = r.at(0).toLongLong();
                if (!missing.contains(key) || taken.contains(key)) continue;
                taken.insert(key);
                out.push_back(&r);
            }
            const auto refuse = [&](const QVariantList& r) {
                ++result.refused;
                if (plan.describeColumns.isEmpty()) return;
                QStringList parts;
                for (int d = 0; d < plan.describeColumns.size(); ++d)
                    parts << r.at(firstDescribe + d).toString().trimmed();
                result.refusedRows << parts.join(QLatin1Char('/'));
            };
            if (heldKey && !out.empty()) {
                // The codes the destination holds already, looked up for the chunk at once.
                QSet<QString> held;
                for (size_t at = 0; at < out.size(); at += perLookup) {
                    const size_t n = std::min<size_t>(perLookup, out.size() - at);
                    QVariantList codes;
                    for (size_t i = 0; i < n; ++i) codes << out[at + i]->at(heldKeyAt).toString().trimmed();
                    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %1 IN (%3)")
                                            .arg(plan.heldKeyColumn, plan.table,
                                                 QStringList(int(n), QStringLiteral("?")).join(QLatin1Char(',')));
                    for (const QVariantList& h : destination.rows(sql, codes))
                        held.insert(h.at(0).toString().trimmed().toLower());
                }
                std::vector<const QVariantList*> kept;
                for (const QVariantList* r : out) {
                    if (held.contains(r->at(heldKeyAt).toString().trimmed().toLower())) refuse(*r);
                    else kept.push_back(r);
                }
                out.swap(kept);
            }
            for (size_t at = 0; at < out.size(); at += perInsert) {
                const int n = static_cast<int>(std::min<size_t>(perInsert, out.size() - at));
                QVariantList values;
                values.reserve(n * valuesPerRow);
                for (int i = 0; i < n; ++i) {
                    const QVariantList& r = *out[at + i];
                    for (size_t c = 0; c < cols.size(); ++c) values << chunkTypedValue(cols[c], r.at(1 + c));
                    values << QVariant(r.at(0).toLongLong());
                }
                QSet<qlonglong> written;
                for (const QVariantList& w : destination.rows(chunkInsertSql(plan, cols, n), values))
                    written.insert(w.at(0).toLongLong());
                result.inserted += written.size();
                for (int i = 0; i < n; ++i)
                    if (!written.contains(out[at + i]->at(0).toLongLong())) refuse(*out[at + i]);
            }
        }
        lastChunkMissing = missing.size() == keys.size();
        if (hooks.afterChunk && !hooks.afterChunk(result.read, result.chunks)) {
            result.stopped = true;
            break;
        }
        if (keys.size() < plan.chunkRows) break;
    }
    return result;
}
