/*
 * Copies the rows of one table between two databases in chunks, ordered by the plan's key column,
 * each chunk starting after the last key of the one before. CopyChunked chooses the way: update or
 * insert by matching columns, plain append (streamed when both ends are SQLite), or insert of the
 * rows whose SYNID the destination lacks. chunkColumnsOf finds the column types in the catalogue
 * and chunkTypedValue converts values by them. Each way counts into a ChunkedCopyResult, calls the
 * hook after a chunk, and ends on an empty or short chunk or when the hook returns false.
 */
#include "exchange/chunked_copy.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cstring>

#include "db/dialect.h"
#include "db/sqlite_transfer.h"
#include "posting/document_claims.h"
#include "schema/catalogue.h"

namespace {

// How a column's value is bound in the destination.
struct ChunkColumn {
    // In the catalogue's spelling when the table is known there, otherwise as the plan gives it.
    QString name;
    schema::ColType type = schema::ColType::Text;
    bool typed = false;  // false: a table the catalogue does not know
};

// yyyy-MM-dd at the start of a text, read without Qt's format parser (the
// copy reads one for every dated row).
QDate chunkIsoDate(const QString& s) {
    // Whatever follows the tenth character is ignored, so "2024-03-05 10:00" gives 5 March 2024. A
    // date that does not exist, such as 2024-02-30, comes back as an invalid QDate, so callers
    // test isValid.
    if (s.size() < 10 || s.at(4) != QLatin1Char('-') || s.at(7) != QLatin1Char('-')) return QDate();
    bool y = false, m = false, d = false;
    const QDate out(QStringView(s).mid(0, 4).toInt(&y), QStringView(s).mid(5, 2).toInt(&m),
                    QStringView(s).mid(8, 2).toInt(&d));
    return y && m && d ? out : QDate();
}

// A date and time loses its time of day here; any other type is read through its text.
QDate chunkDateOf(const QVariant& v) {
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    return chunkIsoDate(v.toString().trimmed());
}

// Only the first 19 characters count: "2024-03-05T10:20:30.500" is read as 2024-03-05 10:20:30. A
// text without a full time falls back to its date at midnight, and the result is invalid when not
// even the date reads.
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
    // Comes before the type is looked at, so a typed null of any kind is bound as one plain Null.
    if (v.isNull() || !v.isValid()) return QVariant();
    if (!c.typed) return v;
    bool ok = false;
    const int t = v.typeId();
    switch (c.type) {
        case schema::ColType::Text:
            return t == QMetaType::QString ? v : QVariant(v.toString());
        case schema::ColType::Int:
        case schema::ColType::Identity: {
            if (t == QMetaType::LongLong || t == QMetaType::Int) return v;
            // A text such as "12.0" does not read as a whole number, so it is read as a double and
            // cut to 12. "abc" fails both ways and is returned unchanged.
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
            // The common case, a ten-character date that exists, is passed on without building a
            // new value. A blank text becomes Null, since an empty string is no date.
            if (t == QMetaType::QString && v.toString().size() == 10 &&
                chunkIsoDate(v.toString()).isValid())
                return v;
            if (t == QMetaType::QString && v.toString().trimmed().isEmpty()) return QVariant();
            const QDate d = chunkDateOf(v);
            return d.isValid() ? SqlDateParam(d) : v;
        }
        case schema::ColType::DateTime: {
            if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty())
                return QVariant();
            const QDateTime m = chunkMomentOf(v);
            return m.isValid() ? SqlDateTimeParam(m) : v;
        }
        case schema::ColType::Blob:
            return QVariant(v.toByteArray());
    }
    return v;
}

// Gives one entry per name in the same order, which the callers rely on when they pair columns
// with values by index. Names are matched without regard to case. For a table the catalogue knows,
// an unknown column throws; for any other table nothing is checked and the values stay untyped.
std::vector<ChunkColumn> chunkColumnsOf(const ChunkedCopyPlan& plan, const QStringList& names) {
    const schema::Table* t = schema::findTable(schema::Store::Company, plan.table);
    std::vector<ChunkColumn> out;
    for (const QString& name : names) {
        ChunkColumn c;
        c.name = name;
        if (t) {
            auto it =
                std::find_if(t->columns.begin(), t->columns.end(), [&](const schema::Column& col) {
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
    // A Null key never satisfies "key > ?", so such rows could not be paged through and are left
    // out from the start.
    QString w = plan.keyColumn + QStringLiteral(" IS NOT NULL");
    // The brackets keep an OR in the plan's condition from reaching past it: without them "A = 1
    // OR B = 2" would cancel the key conditions joined on with AND.
    if (!plan.sourceWhere.isEmpty())
        w += QStringLiteral(" AND (") + plan.sourceWhere + QLatin1Char(')');
    return w;
}

QString chunkInsertSql(const ChunkedCopyPlan& plan, const std::vector<ChunkColumn>& cols,
                       int rows) {
    QStringList names;
    for (const ChunkColumn& c : cols) names << c.name;
    // SYNID comes last, so the caller must bind it after the columns of each row. Two columns and
    // three rows make three groups of three places, nine values in all.
    names << QStringLiteral("SYNID");
    const QString one = QLatin1Char('(') +
                        QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(',')) +
                        QLatin1Char(')');
    // A row that meets a conflict is skipped without an error and is missing from RETURNING. That
    // is how the caller tells the rows written from those refused.
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3 ON CONFLICT DO NOTHING RETURNING SYNID")
        .arg(plan.table, names.join(QLatin1Char(',')),
             QStringList(rows, one).join(QLatin1Char(',')));
}

// A bound value in a VALUES list: PostgreSQL types such a column from its
// first row, and an untyped "?" would make every column text there.
QString chunkCastPlace(Engine e, const ChunkColumn& c) {
    // Without a known type there is nothing to cast to, and the other engine gets the bare place.
    if (e != Engine::PostgreSQL || !c.typed) return QStringLiteral("?");
    QString type;
    switch (c.type) {
        case schema::ColType::Text:
            type = dialect::textType(e);
            break;
        case schema::ColType::Int:
        case schema::ColType::Identity:
            // The widest integer for either kind, whatever the width of the column itself.
            type = QStringLiteral("bigint");
            break;
        case schema::ColType::Float:
            type = dialect::floatType(e);
            break;
        case schema::ColType::Date:
            type = dialect::dateType(e);
            break;
        case schema::ColType::DateTime:
            type = dialect::dateTimeType(e);
            break;
        case schema::ColType::Blob:
            type = dialect::blobType(e);
            break;
    }
    return QStringLiteral("CAST(? AS %1)").arg(type);
}

// A key value as rows compare on it.
QString chunkKeyPart(const QVariant& v) { return v.toString().trimmed().toLower(); }

// The first position of the name in any case, or -1 when it is not there.
int chunkIndexOf(const QStringList& names, const QString& name) {
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// Whether rows written into the table claim the documents and masters they
// belong to: a screen holding one is refused at its save instead of writing
// its old copy over what the copy brought. A database without stamps (a
// staging file) claims nothing.
bool chunkClaimsOwners(const Db& destination, const QString& table) {
    return HoldsGuardedRows(table) && destination.tableExists(QStringLiteral("DOCSTAMP"));
}

// Updates the rows whose match columns the destination already holds and inserts the rest. Each
// chunk is looked up by its first match column only, and the full keys are then compared in
// memory. The reads go on with "key > last key", so the key column has to be unique among the rows
// the plan selects.
ChunkedCopyResult copyChunkedByKey(const Db& source, const Db& destination,
                                   const ChunkedCopyPlan& plan, const ChunkedCopyHooks& hooks) {
    // Needed before anything else, as the first match column is taken further down without a test.
    if (plan.matchColumns.isEmpty()) throw DbError(QStringLiteral("no key columns to match on"));
    const Engine de = destination.engine();
    const std::vector<ChunkColumn> insCols = chunkColumnsOf(plan, plan.columns);
    const std::vector<ChunkColumn> updCols = chunkColumnsOf(plan, plan.updateColumns);
    QStringList fixedNames;
    for (const auto& f : plan.insertValues) fixedNames << f.first;
    const std::vector<ChunkColumn> fixedCols = chunkColumnsOf(plan, fixedNames);
    chunkColumnsOf(plan, plan.matchColumns);  // refuses a key column the table lacks

    // Each source row is read once with every column any part of the plan uses.
    QStringList readCols{plan.keyColumn};
    // Adds a column once however many parts of the plan name it. The key column was put in first
    // and stays at index 0, where the loop takes the last key from.
    const auto addRead = [&](const QString& n) {
        if (chunkIndexOf(readCols, n) < 0) readCols << n;
    };
    for (const ChunkColumn& c : insCols) addRead(c.name);
    for (const ChunkColumn& c : updCols) addRead(c.name);
    for (const QString& n : plan.matchColumns) addRead(n);
    for (const QString& n : plan.describeColumns) addRead(n);
    // Where each part's columns lie within a row read. Every name was added above, so none of
    // these is -1.
    std::vector<int> insAt, updAt, keyAt, descAt;
    for (const ChunkColumn& c : insCols) insAt.push_back(chunkIndexOf(readCols, c.name));
    for (const ChunkColumn& c : updCols) updAt.push_back(chunkIndexOf(readCols, c.name));
    for (const QString& n : plan.matchColumns) keyAt.push_back(chunkIndexOf(readCols, n));
    for (const QString& n : plan.describeColumns) descAt.push_back(chunkIndexOf(readCols, n));

    const QString where = chunkWhere(plan);
    // All places are filled by one arg call, so a percent sign with a digit inside the plan's
    // condition is not taken for a place to fill.
    const QString readSql =
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %4 > ? ORDER BY %4 LIMIT ?")
            .arg(readCols.join(QStringLiteral(", ")), plan.table, where, plan.keyColumn);
    // The first chunk has no last key to start after, so it needs a statement without that
    // condition.
    const QString firstReadSql =
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT ?")
            .arg(readCols.join(QStringLiteral(", ")), plan.table, where, plan.keyColumn);
    // The destination's rows of a chunk, by the first key column's values: a
    // stored key with spaces around it matches too.
    const QString firstKey = plan.matchColumns.first();
    QStringList destRead{plan.destinationIdColumn};
    // The id is at 0 and the match columns follow from 1, in the plan's order; dk below counts on
    // this.
    destRead << plan.matchColumns;
    const int perLookup = dialect::valuesPerStatement(de);
    const bool claims = chunkClaimsOwners(destination, plan.table);

    // INSERT: the copied columns, then the fixed ones.
    QStringList insNames;
    for (const ChunkColumn& c : insCols) insNames << c.name;
    for (const ChunkColumn& c : fixedCols) insNames << c.name;
    const int insPerRow = static_cast<int>(insNames.size());
    const int perInsert = RowsPerInsert(de, insPerRow, plan.chunkRows);
    const QString insOne = QLatin1Char('(') +
                           QStringList(insPerRow, QStringLiteral("?")).join(QLatin1Char(',')) +
                           QLatin1Char(')');
    // Returns the match columns rather than an id, because the source rows are recognised by those
    // columns afterwards.
    const auto insertSql = [&](int rows) {
        return QStringLiteral("INSERT INTO %1 (%2) VALUES %3 ON CONFLICT DO NOTHING RETURNING %4")
            .arg(plan.table, insNames.join(QLatin1Char(',')),
                 QStringList(rows, insOne).join(QLatin1Char(',')),
                 plan.matchColumns.join(QLatin1Char(',')));
    };
    // UPDATE ... FROM (VALUES (id, c1, c2, ...)): VALUES columns are column1.. on both engines.
    const int updPerRow = 1 + static_cast<int>(updCols.size());
    const int perUpdate = RowsPerInsert(de, updPerRow, plan.chunkRows);
    // The id stands in the first column of the VALUES list and needs its own cast on PostgreSQL to
    // compare with the id column.
    QStringList updPlaces{de == Engine::PostgreSQL ? QStringLiteral("CAST(? AS bigint)")
                                                   : QStringLiteral("?")};
    QStringList sets;
    for (size_t i = 0; i < updCols.size(); ++i) {
        updPlaces << chunkCastPlace(de, updCols[i]);
        // column1 is the row's id, so the first updated column (i = 0) takes its value from
        // column2, the next from column3.
        sets << QStringLiteral("%1 = v.column%2").arg(updCols[i].name).arg(i + 2);
    }
    const QString updOne = QLatin1Char('(') + updPlaces.join(QLatin1Char(',')) + QLatin1Char(')');
    const auto updateSql = [&](int rows) {
        return QStringLiteral("UPDATE %1 SET %2 FROM (VALUES %3) AS v WHERE %1.%4 = v.column1")
            .arg(plan.table, sets.join(QStringLiteral(", ")),
                 QStringList(rows, updOne).join(QLatin1Char(',')), plan.destinationIdColumn);
    };
    // The separator keeps different keys apart: "a" with "bc" and "ab" with "c" would otherwise
    // both join to "abc". Each part is trimmed and lower-cased, so keys differing only in case or
    // outer spaces count as one.
    const auto keyOf = [&](const QVariantList& r, const std::vector<int>& at) {
        QStringList k;
        for (int i : at) k << chunkKeyPart(r.at(i));
        return k.join(QChar(0x1f));
    };
    const auto describe = [&](const QVariantList& r) {
        QStringList parts;
        for (int i : descAt) parts << r.at(i).toString().trimmed();
        return parts.join(QLatin1Char('/'));
    };

    ChunkedCopyResult result;
    QVariant lastKey;
    for (;;) {
        // The order follows the places in the SQL: the plan's own condition first, then the last
        // key, then the limit.
        QVariantList params = plan.sourceParams;
        if (lastKey.isValid()) params << lastKey;
        params << plan.chunkRows;
        const QList<QVariantList> rows =
            source.rows(lastKey.isValid() ? readSql : firstReadSql, params);
        if (rows.isEmpty()) break;
        ++result.chunks;
        result.read += rows.size();
        lastKey = rows.last().at(0);

        // The destination's rows holding the chunk's keys, in one look-up per
        // so many values.
        QStringList firsts;
        {
            // Collects each first key value once, trimmed and in lower case to suit the
            // lower(trim()) in the look-up. Many source rows may share a first value when the key
            // has several columns.
            QSet<QString> seen;
            for (const QVariantList& r : rows) {
                const QString k = chunkKeyPart(r.at(keyAt.front()));
                if (!seen.contains(k)) {
                    seen.insert(k);
                    firsts << k;
                }
            }
        }
        QHash<QString, qlonglong> found;
        for (int at = 0; at < firsts.size(); at += perLookup) {
            const int n = std::min<int>(perLookup, firsts.size() - at);
            QVariantList vals;
            for (int i = 0; i < n; ++i) vals << firsts.at(at + i);
            const QString sql =
                QStringLiteral("SELECT %1 FROM %2 WHERE lower(trim(%3)) IN (%4)")
                    .arg(destRead.join(QStringLiteral(", ")), plan.table, firstKey,
                         QStringList(n, QStringLiteral("?")).join(QLatin1Char(',')));
            std::vector<int> dk;
            for (int i = 1; i < destRead.size(); ++i) dk.push_back(i);
            for (const QVariantList& d : destination.rows(sql, vals)) {
                const QString k = keyOf(d, dk);
                // When several destination rows share a full key, the first one returned is the
                // one updated.
                if (!found.contains(k)) found.insert(k, d.at(0).toLongLong());
            }
        }
        // Each key once: the first source row of a repeated key is written.
        std::vector<std::pair<qlonglong, const QVariantList*>> toUpdate;
        std::vector<const QVariantList*> toInsert;
        // Covers this chunk only. A key that comes back in a later chunk is met through the
        // look-up, as a row the destination holds.
        QSet<QString> taken;
        for (const QVariantList& r : rows) {
            const QString k = keyOf(r, keyAt);
            if (taken.contains(k)) {
                // A repeat within the chunk counts as matched although nothing is written for it,
                // so that read still adds up.
                ++result.matched;
                continue;
            }
            taken.insert(k);
            auto it = found.constFind(k);
            if (it != found.constEnd()) {
                ++result.matched;
                toUpdate.push_back({it.value(), &r});
            } else {
                toInsert.push_back(&r);
            }
        }
        // Without update columns the rows found are only counted; an UPDATE with an empty SET list
        // would not be valid SQL.
        if (!updCols.empty()) {
            // The rows found are claimed before they are written.
            if (claims && !toUpdate.empty()) {
                QVariantList ids;
                for (const auto& u : toUpdate) ids << QVariant(u.first);
                ClaimRowOwnersIn(destination, plan.table, plan.destinationIdColumn, ids);
            }
            // Split so that no statement passes the limit on bound values: with 450 rows and 200
            // per statement, the batches are 200, 200 and 50.
            for (size_t at = 0; at < toUpdate.size(); at += perUpdate) {
                const int n = static_cast<int>(std::min<size_t>(perUpdate, toUpdate.size() - at));
                QVariantList values;
                values.reserve(n * updPerRow);
                for (int i = 0; i < n; ++i) {
                    // The id first and then the update columns, in the order the VALUES list was
                    // built.
                    values << QVariant(toUpdate[at + i].first);
                    const QVariantList& r = *toUpdate[at + i].second;
                    for (size_t c = 0; c < updCols.size(); ++c)
                        values << chunkTypedValue(updCols[c], r.at(updAt[c]));
                }
                result.updated += destination.execCount(updateSql(n), values);
            }
        }
        for (size_t at = 0; at < toInsert.size(); at += perInsert) {
            const int n = static_cast<int>(std::min<size_t>(perInsert, toInsert.size() - at));
            QVariantList values;
            values.reserve(n * insPerRow);
            for (int i = 0; i < n; ++i) {
                const QVariantList& r = *toInsert[at + i];
                for (size_t c = 0; c < insCols.size(); ++c)
                    values << chunkTypedValue(insCols[c], r.at(insAt[c]));
                // The fixed values are the same for every row and follow the copied columns, as in
                // insNames.
                for (size_t c = 0; c < fixedCols.size(); ++c)
                    values << chunkTypedValue(fixedCols[c], plan.insertValues.at(int(c)).second);
            }
            QSet<QString> written;
            std::vector<int> rk;
            // RETURNING gives the match columns alone, so here they start at 0 and not at their
            // places in the source row.
            for (int i = 0; i < plan.matchColumns.size(); ++i) rk.push_back(i);
            QVariantList firstKeys;
            for (const QVariantList& w : destination.rows(insertSql(n), values)) {
                written.insert(keyOf(w, rk));
                firstKeys << w.at(0);
            }
            // Counted from the rows the statement returned, not from the rows sent.
            result.inserted += written.size();
            // Rows new to the table: a screen that found none there is refused too.
            if (claims) ClaimRowOwnersIn(destination, plan.table, firstKey, firstKeys);
            for (int i = 0; i < n; ++i) {
                const QVariantList& r = *toInsert[at + i];
                // A row whose key did not come back met a conflict, with a constraint or with a
                // row not found by the look-up. It is counted as refused, and described only when
                // the plan names columns for that.
                if (written.contains(keyOf(r, keyAt))) {
                    if (plan.keepInsertedKeys) {
                        QStringList k;
                        for (int ka : keyAt) k << r.at(ka).toString();
                        result.insertedKeys << k;
                    }
                } else {
                    ++result.refused;
                    if (!descAt.empty()) result.refusedRows << describe(r);
                }
            }
        }
        // Called after the chunk's writes, so a stop leaves them as they are; nothing here takes
        // them back.
        if (hooks.afterChunk && !hooks.afterChunk(result.read, result.chunks)) {
            result.stopped = true;
            break;
        }
        // A short chunk was the last. When the row count is an exact multiple, one more read comes
        // back empty: 1000 rows in chunks of 500 take three reads.
        if (rows.size() < plan.chunkRows) break;
    }
    return result;
}

// yyyy-MM-dd (and, for a moment, " HH:mm:ss" after it) as the one date
// binding writes it: such a stored value goes across as it is.
bool chunkCanonicalMoment(const char* p, int n, bool withTime) {
    // The length is settled first because the checks below index straight into p, which is not
    // assumed to end in a NUL.
    if (n != (withTime ? 19 : 10)) return false;
    // Accepts digits only, so a sign or a space fails here although a number parser might let it
    // through.
    const auto num = [&](int at, int len, int& out) {
        out = 0;
        for (int i = at; i < at + len; ++i) {
            if (p[i] < '0' || p[i] > '9') return false;
            out = out * 10 + (p[i] - '0');
        }
        return true;
    };
    int y = 0, m = 0, d = 0;
    // The pattern alone is not enough: 2024-02-30 has the right shape and is turned down by
    // QDate::isValid.
    if (p[4] != '-' || p[7] != '-' || !num(0, 4, y) || !num(5, 2, m) || !num(8, 2, d) ||
        !QDate::isValid(y, m, d))
        return false;
    if (!withTime) return true;
    int h = 0, mi = 0, se = 0;
    return p[10] == ' ' && p[13] == ':' && p[16] == ':' && num(11, 2, h) && num(14, 2, mi) &&
           num(17, 2, se) && QTime::isValid(h, mi, se);
}

// Whether a stored value is already what chunkTypedValue would bind, so that
// it can go across untouched.
bool chunkStoredAsTyped(const ChunkColumn& c, const SqliteSourceRow& row, int at) {
    using K = SqliteSourceRow::Kind;
    // Tests how SQLite stores the value and not only the column's type, since a column may hold
    // values of other kinds. A text "12" in an integer column is therefore converted, while a
    // stored 12 is not.
    const K k = row.kind(at);
    if (k == K::Null || !c.typed) return true;
    int n = 0;
    switch (c.type) {
        case schema::ColType::Text: {
            // A number stored in a text column is not text yet and has to be converted.
            if (k != K::Text) return false;
            const char* p = row.utf8(at, &n);
            return !memchr(p, 0, size_t(n));  // a NUL is taken out on the way
        }
        case schema::ColType::Int:
        case schema::ColType::Identity:
            return k == K::Integer;
        case schema::ColType::Float:
            return k == K::Float;
        case schema::ColType::Date:
        case schema::ColType::DateTime: {
            if (k != K::Text) return false;
            const char* p = row.utf8(at, &n);
            // A date column wants exactly 10 characters and a moment exactly 19. A date alone in a
            // DateTime column therefore goes through the conversion, which adds midnight.
            return chunkCanonicalMoment(p, n, c.type == schema::ColType::DateTime);
        }
        case schema::ColType::Blob:
            return k == K::Blob;
    }
    return false;
}

// Append between two SQLite databases: each chunk streamed from the source's
// read into a one-row INSERT, values as stored unless the column's type or
// the plan's adjustRow changes them.
ChunkedCopyResult copyChunkedAppendSqlite(const Db& source, const Db& destination,
                                          const ChunkedCopyPlan& plan,
                                          const ChunkedCopyHooks& hooks,
                                          const std::vector<ChunkColumn>& cols,
                                          const QString& readSql, const QString& firstReadSql) {
    QStringList names;
    for (const ChunkColumn& c : cols) names << c.name;
    const int width = static_cast<int>(cols.size());
    SqliteTransfer t;
    t.insertSql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(plan.table, names.join(QLatin1Char(',')),
                           QStringList(width, QStringLiteral("?")).join(QLatin1Char(',')));
    // The select gives the key first and the columns after it, so the values to insert begin at
    // position 1.
    t.firstValue = 1;
    t.values = width;
    // The columns adjustRow is given and may change (all when the plan names none).
    std::vector<int> adjusted;
    if (plan.adjustRow) {
        if (plan.adjustColumns.isEmpty()) {
            for (int c = 0; c < width; ++c) adjusted.push_back(c);
        } else {
            for (const QString& a : plan.adjustColumns) {
                const int at = chunkIndexOf(names, a);
                if (at < 0) throw DbError(QStringLiteral("%1 has no column %2").arg(plan.table, a));
                adjusted.push_back(at);
            }
        }
    }
    QVariantList adjustRow;
    // Marks only the columns that must change; the others go across as stored. Positions differ by
    // one: column c is at c in replace and replaced, but at 1 + c in the source row, behind the
    // key.
    t.fix = [&](const SqliteSourceRow& row, std::vector<QVariant>& replace,
                std::vector<bool>& replaced) {
        for (int c = 0; c < width; ++c) {
            if (chunkStoredAsTyped(cols[size_t(c)], row, 1 + c)) continue;
            replace[size_t(c)] = chunkTypedValue(cols[size_t(c)], row.value(1 + c));
            replaced[size_t(c)] = true;
        }
        // With no adjusting function the row is finished here, without building a list for it.
        if (adjusted.empty()) return;
        // Built anew for each row in the layout the other append path uses, the key at 0 and
        // column c at 1 + c. Columns the plan did not name stay invalid, and a change made to them
        // is not read back.
        adjustRow = QVariantList(width + 1);
        adjustRow[0] = row.value(0);
        for (int c : adjusted) adjustRow[1 + c] = row.value(1 + c);
        plan.adjustRow(adjustRow);
        for (int c : adjusted) {
            // The function is given the values as stored, so its results still need converting.
            // They replace what the loop above may have set for the same column.
            replace[size_t(c)] = chunkTypedValue(cols[size_t(c)], adjustRow.at(1 + c));
            replaced[size_t(c)] = true;
        }
    };

    ChunkedCopyResult result;
    QVariant lastKey;
    for (;;) {
        // The select is chosen again for each chunk, since only the first one runs without a last
        // key.
        t.selectSql = lastKey.isValid() ? readSql : firstReadSql;
        t.selectParams = plan.sourceParams;
        if (lastKey.isValid()) t.selectParams << lastKey;
        t.selectParams << plan.chunkRows;
        const int rows = RunSqliteTransfer(source, destination, t, &lastKey);
        if (rows == 0) break;
        ++result.chunks;
        result.read += rows;
        // The insert has no conflict clause that would pass over a row, so the rows transferred
        // count as both read and inserted.
        result.inserted += rows;
        if (hooks.afterChunk && !hooks.afterChunk(result.read, result.chunks)) {
            result.stopped = true;
            break;
        }
        if (rows < plan.chunkRows) break;
    }
    return result;
}

// Every source row inserted as it stands, in keyset chunks.
ChunkedCopyResult copyChunkedAppend(const Db& source, const Db& destination,
                                    const ChunkedCopyPlan& plan, const ChunkedCopyHooks& hooks) {
    const std::vector<ChunkColumn> cols = chunkColumnsOf(plan, plan.columns);
    // The key is always at index 0, even when it is also one of the copied columns and so is read
    // twice. Paging and adjustRow depend on that place.
    QStringList readCols{plan.keyColumn};
    for (const ChunkColumn& c : cols) readCols << c.name;
    const QString where = chunkWhere(plan);
    const QString readSql =
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %4 > ? ORDER BY %4 LIMIT ?")
            .arg(readCols.join(QStringLiteral(", ")), plan.table, where, plan.keyColumn);
    const QString firstReadSql =
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT ?")
            .arg(readCols.join(QStringLiteral(", ")), plan.table, where, plan.keyColumn);
    // The streamed way needs SQLite at both ends; any other pair goes through the multi-row
    // inserts below.
    if (source.engine() == Engine::SQLite && destination.engine() == Engine::SQLite)
        return copyChunkedAppendSqlite(source, destination, plan, hooks, cols, readSql,
                                       firstReadSql);
    QStringList names;
    for (const ChunkColumn& c : cols) names << c.name;
    const int perRow = static_cast<int>(cols.size());
    const int perInsert = RowsPerInsert(destination.engine(), perRow, plan.chunkRows);
    const QString one = QLatin1Char('(') +
                        QStringList(perRow, QStringLiteral("?")).join(QLatin1Char(',')) +
                        QLatin1Char(')');
    QHash<int, QString> insertSql;  // by rows, so that a statement is prepared once
    // Few sizes ever occur: chunks of 500 with 200 rows per statement need texts for 200 and 100,
    // plus perhaps one for the last short chunk.
    const auto insertFor = [&](int rows) -> const QString& {
        auto it = insertSql.find(rows);
        if (it == insertSql.end())
            it = insertSql.insert(rows, QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                                            .arg(plan.table, names.join(QLatin1Char(',')),
                                                 QStringList(rows, one).join(QLatin1Char(','))));
        return it.value();
    };

    ChunkedCopyResult result;
    QVariant lastKey;
    for (;;) {
        QVariantList params = plan.sourceParams;
        if (lastKey.isValid()) params << lastKey;
        params << plan.chunkRows;
        QList<QVariantList> rows = source.rows(lastKey.isValid() ? readSql : firstReadSql, params);
        if (rows.isEmpty()) break;
        ++result.chunks;
        result.read += rows.size();
        // Taken before adjustRow sees the rows: it may change the key at index 0, and the next
        // read has to go on from the source's own value.
        lastKey = rows.last().at(0);
        for (int at = 0; at < rows.size(); at += perInsert) {
            const int n = std::min<int>(perInsert, rows.size() - at);
            QVariantList values;
            values.reserve(n * perRow);
            for (int i = 0; i < n; ++i) {
                QVariantList& r = rows[at + i];
                // Changes the row in place, before its values are converted for the destination.
                if (plan.adjustRow) plan.adjustRow(r);
                for (int c = 0; c < perRow; ++c) values << chunkTypedValue(cols[c], r.at(1 + c));
            }
            result.inserted += destination.execCount(insertFor(n), values);
        }
        if (hooks.afterChunk && !hooks.afterChunk(result.read, result.chunks)) {
            result.stopped = true;
            break;
        }
        if (rows.size() < plan.chunkRows) break;
    }
    return result;
}

}  // namespace

// The largest number of rows whose values fit into one statement, up to wanted. If an engine took
// 1000 values, 7 per row with 500 wanted would give 142. The result is at least 1, so loops
// stepping by it always move on, and a row without values does not divide by zero.
int RowsPerInsert(Engine e, int valuesPerRow, int wanted) {
    return std::max(1,
                    std::min(wanted, dialect::valuesPerStatement(e) / std::max(1, valuesPerRow)));
}

// The ways by key and by append are passed on. The rest copies rows whose key, read as an integer,
// is not yet a SYNID in the destination, and binds that key as the new row's SYNID.
ChunkedCopyResult CopyChunked(const Db& source, const Db& destination, const ChunkedCopyPlan& plan,
                              const ChunkedCopyHooks& hooks) {
    if (plan.match == ChunkedCopyPlan::Match::ByKey)
        return copyChunkedByKey(source, destination, plan, hooks);
    if (plan.match == ChunkedCopyPlan::Match::Append)
        return copyChunkedAppend(source, destination, plan, hooks);
    const std::vector<ChunkColumn> cols = chunkColumnsOf(plan, plan.columns);
    // A tie column is for keys that repeat in the source: paging on the key alone would lose the
    // rows that share the last key of a chunk.
    const bool tie = !plan.tieColumn.isEmpty();
    const QString where = chunkWhere(plan);
    const QString order =
        tie ? plan.keyColumn + QStringLiteral(", ") + plan.tieColumn : plan.keyColumn;
    // After a chunk ending at key 5 and tie 2, the next begins with key 5 and tie 3 if there is
    // one, and otherwise with the next higher key.
    const QString keyset =
        tie ? QStringLiteral("(%1 > ? OR (%1 = ? AND %2 > ?))").arg(plan.keyColumn, plan.tieColumn)
            : plan.keyColumn + QStringLiteral(" > ?");
    // Keys first: when the destination has a chunk already, its rows are never read.
    const QString keysSql =
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %4 ORDER BY %5 LIMIT ?")
            .arg(tie ? order : plan.keyColumn, plan.table, where, keyset, order);
    const QString firstKeysSql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT ?")
                                     .arg(tie ? order : plan.keyColumn, plan.table, where, order);
    // The layout of a full row: the key, the copied columns, the describing columns and last the
    // held key. The indexes below are worked out from this order.
    QStringList readCols{plan.keyColumn};
    for (const ChunkColumn& c : cols) readCols << c.name;
    for (const QString& d : plan.describeColumns) readCols << d;
    const bool heldKey = !plan.heldKeyColumn.isEmpty();
    if (heldKey) readCols << plan.heldKeyColumn;
    // The last column read, which is the held key only when the plan names one; it is used only
    // then.
    const int heldKeyAt = static_cast<int>(readCols.size()) - 1;
    const QString rowsSql =
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %4 >= ? AND %4 <= ? ORDER BY %5")
            .arg(readCols.join(QStringLiteral(", ")), plan.table, where, plan.keyColumn, order);
    // Whole rows by keyset, for chunks that follow a chunk the destination lacked whole.
    const QString directSql =
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %4 > ? ORDER BY %4 LIMIT ?")
            .arg(readCols.join(QStringLiteral(", ")), plan.table, where, plan.keyColumn);
    const QString firstDirectSql =
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT ?")
            .arg(readCols.join(QStringLiteral(", ")), plan.table, where, plan.keyColumn);
    const QString matchSql =
        QStringLiteral("SELECT SYNID FROM %1 WHERE SYNID >= ? AND SYNID <= ?").arg(plan.table);
    // One more than the columns, for the SYNID bound at the end of each row.
    const int valuesPerRow = static_cast<int>(cols.size()) + 1;
    const int perInsert = RowsPerInsert(destination.engine(), valuesPerRow, plan.chunkRows);
    const int perLookup = dialect::valuesPerStatement(destination.engine());
    // With three copied columns at 1 to 3, the describing ones start at 4.
    const int firstDescribe = 1 + static_cast<int>(cols.size());
    const bool claims = chunkClaimsOwners(destination, plan.table);

    ChunkedCopyResult result;
    QVariant lastKey, lastTie;
    bool lastChunkMissing = false;
    for (;;) {
        QVariantList params = plan.sourceParams;
        if (lastKey.isValid()) {
            params << lastKey;
            // The key is bound twice and then the tie, for the three places in the keyset
            // condition.
            if (tie) params << lastKey << lastTie;
        }
        params << plan.chunkRows;
        // A destination that lacked the last chunk whole most likely lacks this
        // one too: its rows are read at once rather than keys first.
        const bool direct = lastChunkMissing && !tie;
        // Holds whole rows when direct and keys only otherwise. The key is at index 0 in both, so
        // the steps up to the look-up need not know which.
        const QList<QVariantList> keys =
            direct ? source.rows(lastKey.isValid() ? directSql : firstDirectSql, params)
                   : source.rows(lastKey.isValid() ? keysSql : firstKeysSql, params);
        if (keys.isEmpty()) break;
        ++result.chunks;
        result.read += keys.size();
        // The chunk is ordered by key, so its first and last rows bound the range to look up.
        const qlonglong lo = keys.first().at(0).toLongLong();
        const qlonglong hi = keys.last().at(0).toLongLong();
        lastKey = keys.last().at(0);
        if (tie) lastTie = keys.last().at(1);

        // The destination's copies of the chunk, in one look-up.
        QSet<qlonglong> present;
        // The range may bring in destination rows that the source chunk does not have; they do no
        // harm, as only the chunk's keys are tested against the set.
        for (const QVariantList& r : destination.rows(matchSql, {lo, hi}))
            present.insert(r.at(0).toLongLong());
        QSet<qlonglong> missing;
        for (const QVariantList& k : keys) {
            const qlonglong key = k.at(0).toLongLong();
            if (present.contains(key))
                ++result.matched;
            else if (missing.contains(key))
                ++result.matched;  // a repeated key gives one copy
            else
                missing.insert(key);
        }
        if (!missing.isEmpty()) {
            // Reads no wider than needed: if only 7 and 9 are missing from a chunk of 1 to 500,
            // the range is 7 to 9. Row 8 comes along and is dropped below.
            const qlonglong mlo = *std::min_element(missing.begin(), missing.end());
            const qlonglong mhi = *std::max_element(missing.begin(), missing.end());
            QVariantList rp = plan.sourceParams;
            rp << mlo << mhi;
            // When direct, the rows are already here and are not read again. The pointers in out
            // refer to this list, so it has to live until the inserts are done.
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
            // Used both for rows whose held key is taken and for rows that met a conflict on
            // insert, so both are counted and described alike.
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
                // Looks up the codes in batches within the engine's limit on bound values, before
                // any row of the chunk is inserted.
                for (size_t at = 0; at < out.size(); at += perLookup) {
                    const size_t n = std::min<size_t>(perLookup, out.size() - at);
                    QVariantList codes;
                    for (size_t i = 0; i < n; ++i)
                        codes << out[at + i]->at(heldKeyAt).toString().trimmed();
                    const QString sql =
                        QStringLiteral("SELECT %1 FROM %2 WHERE %1 IN (%3)")
                            .arg(plan.heldKeyColumn, plan.table,
                                 QStringList(int(n), QStringLiteral("?")).join(QLatin1Char(',')));
                    for (const QVariantList& h : destination.rows(sql, codes))
                        held.insert(h.at(0).toString().trimmed().toLower());
                }
                std::vector<const QVariantList*> kept;
                for (const QVariantList* r : out) {
                    // Compared trimmed and in lower case, the same form in which held was filled.
                    if (held.contains(r->at(heldKeyAt).toString().trimmed().toLower()))
                        refuse(*r);
                    else
                        kept.push_back(r);
                }
                out.swap(kept);
            }
            // Gathered over all the insert batches, so that the claim below is made once for the
            // chunk.
            QVariantList synids;  // the chunk's rows written
            for (size_t at = 0; at < out.size(); at += perInsert) {
                const int n = static_cast<int>(std::min<size_t>(perInsert, out.size() - at));
                QVariantList values;
                values.reserve(n * valuesPerRow);
                for (int i = 0; i < n; ++i) {
                    const QVariantList& r = *out[at + i];
                    for (size_t c = 0; c < cols.size(); ++c)
                        values << chunkTypedValue(cols[c], r.at(1 + c));
                    // Bound last, where chunkInsertSql puts SYNID.
                    values << QVariant(r.at(0).toLongLong());
                }
                // Emptied for each batch: only the rows of the statement just run are tested
                // against it.
                QSet<qlonglong> written;
                for (const QVariantList& w :
                     destination.rows(chunkInsertSql(plan, cols, n), values)) {
                    written.insert(w.at(0).toLongLong());
                    synids << w.at(0);
                }
                result.inserted += written.size();
                for (int i = 0; i < n; ++i)
                    if (!written.contains(out[at + i]->at(0).toLongLong())) refuse(*out[at + i]);
            }
            // Lines that join a stored document claim it, as any other writer does.
            if (claims) ClaimRowOwnersIn(destination, plan.table, QStringLiteral("SYNID"), synids);
        }
        // True only when every key read was new and none repeated, as missing holds each key once.
        // A single match sends the next chunk back to reading keys first.
        lastChunkMissing = missing.size() == keys.size();
        if (hooks.afterChunk && !hooks.afterChunk(result.read, result.chunks)) {
            result.stopped = true;
            break;
        }
        // Compares the keys read and not the rows written: a full chunk the destination already
        // held must not end the copy.
        if (keys.size() < plan.chunkRows) break;
    }
    return result;
}
