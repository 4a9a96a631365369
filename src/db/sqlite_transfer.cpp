/*
 * Copies rows from one SQLite connection to another by stepping a read on the source and running a
 * one-row insert on the destination for each row. Values pass between the two statements inside
 * the engine, except those the caller's fix replaces, which are bound from Qt values. No
 * transaction is begun or ended here, so rows written before a failure are left to the caller's
 * transaction.
 */
#include "db/sqlite_transfer.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <cmath>
#include <sqlite3.h>

#include "db/sqlite_values.h"

namespace {

// Borrows the engine handle from the Qt driver; the connection still owns it, so it is not closed
// here. The type name is compared before the cast because the variant's bytes are read as a
// pointer.
sqlite3* transferHandle(const Db& db) {
    if (db.engine() != Engine::SQLite)
        throw DbError(QStringLiteral("The row transfer takes SQLite connections only"));
    const QSqlDatabase h = db.handle();
    const QVariant v = h.driver() ? h.driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        throw DbError(QStringLiteral("The connection has no SQLite handle"));
    // The variant holds the pointer itself, so its data is the address of a sqlite3*, hence the
    // extra dereference.
    sqlite3* out = *static_cast<sqlite3* const*>(v.constData());
    if (!out) throw DbError(QStringLiteral("The connection is not open"));
    return out;
}

// Finalized however the transfer ends.
struct TransferStatement {
    sqlite3_stmt* stmt = nullptr;
    TransferStatement(const Db& db, sqlite3* h, const QString& sql) {
        const QByteArray text = sql.toUtf8();
        // A throw here skips the destructor, but nothing leaks: SQLite leaves stmt null when
        // preparing fails.
        if (sqlite3_prepare_v2(h, text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK)
            throw TransferFailed(db, QString::fromUtf8(sqlite3_errmsg(h)),
                                     QString::number(sqlite3_extended_errcode(h)));
    }
    ~TransferStatement() { sqlite3_finalize(stmt); }
    TransferStatement(const TransferStatement&) = delete;
    TransferStatement& operator=(const TransferStatement&) = delete;
};

// A value bound as the data layer binds it, and no figure that is not a
// number.
void bindTransferValue(const Db& db, sqlite3_stmt* stmt, int at, const QVariant& v) {
    const int t = v.typeId();
    // SQLite stores a NaN as NULL without an error, so the figure is refused before it is bound.
    if ((t == QMetaType::Double || t == QMetaType::Float) && !std::isfinite(v.toDouble()))
        throw TransferFailed(db, QStringLiteral("A figure that is not a number cannot be saved"),
                             QString());
    const int rc = BindSqliteValue(stmt, at, v);
    if (rc != SQLITE_OK)
        throw TransferFailed(db, QStringLiteral("A value could not be bound (%1)").arg(rc),
                                 QString::number(rc));
}

}  // namespace

// Ask this before utf8() or value() on the same column: those may convert the value in place,
// after which SQLite no longer defines its reported type.
SqliteSourceRow::Kind SqliteSourceRow::kind(int column) const {
    switch (sqlite3_column_type(stmt_, column)) {
        case SQLITE_INTEGER:
            return Kind::Integer;
        case SQLITE_FLOAT:
            return Kind::Float;
        case SQLITE_TEXT:
            return Kind::Text;
        case SQLITE_BLOB:
            return Kind::Blob;
        default:
            return Kind::Null;
    }
}

QVariant SqliteSourceRow::value(int column) const {
    return kind(column) == Kind::Null ? QVariant() : SqliteColumnValue(stmt_, column);
}

// The text is fetched before the length because fetching may convert it to UTF-8, and the byte
// count must be of that form. The pointer lasts until the next step or another conversion of the
// column, such as value() reading it as UTF-16.
const char* SqliteSourceRow::utf8(int column, int* length) const {
    const char* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    *length = sqlite3_column_bytes(stmt_, column);
    return p;
}

int RunSqliteTransfer(const Db& source, const Db& destination, const SqliteTransfer& t,
                      QVariant* lastKey) {
    sqlite3* from = transferHandle(source);
    sqlite3* to = transferHandle(destination);
    TransferStatement select(source, from, t.selectSql);
    TransferStatement insert(destination, to, t.insertSql);
    // With firstValue 1 and values 3 the read needs at least 4 columns, and the insert exactly 3
    // parameters. Columns before firstValue can serve as a key or feed the fix without being
    // written.
    if (sqlite3_column_count(select.stmt) < t.firstValue + t.values ||
        sqlite3_bind_parameter_count(insert.stmt) != t.values)
        throw DbError(QStringLiteral("The row transfer's statements do not fit"));
    NoteTransferStatement(source, t.selectSql, t.selectParams);
    for (int i = 0; i < t.selectParams.size(); ++i)
        bindTransferValue(source, select.stmt, i + 1, t.selectParams.at(i));

    const bool observed = TransferObserved();
    std::vector<QVariant> replace(size_t(t.values));
    std::vector<bool> replaced(size_t(t.values), false);
    const SqliteSourceRow row(select.stmt);
    int written = 0;
    for (;;) {
        const int rc = sqlite3_step(select.stmt);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW)
            throw TransferFailed(source, QString::fromUtf8(sqlite3_errmsg(from)),
                                         QString::number(sqlite3_extended_errcode(from)));
        // Set before the insert runs, so after a failure it may name a row that was not written.
        if (lastKey) *lastKey = row.value(0);
        // Only the flags are cleared for each row; replace keeps earlier values, which count only
        // when the fix sets their flag again.
        std::fill(replaced.begin(), replaced.end(), false);
        if (t.fix) t.fix(row, replace, replaced);
        for (int i = 0; i < t.values; ++i) {
            // The flag alone decides: an invalid replacement with its flag set is bound as NULL.
            if (replaced[size_t(i)]) {
                bindTransferValue(destination, insert.stmt, i + 1, replace[size_t(i)]);
            } else if (sqlite3_bind_value(insert.stmt, i + 1,
                                          sqlite3_column_value(select.stmt, t.firstValue + i)) !=
                       SQLITE_OK) {
                throw TransferFailed(destination, QString::fromUtf8(sqlite3_errmsg(to)),
                                                  QString::number(sqlite3_extended_errcode(to)));
            }
        }
        if (observed) {
            QVariantList params;
            params.reserve(t.values);
            for (int i = 0; i < t.values; ++i)
                params << (replaced[size_t(i)] ? replace[size_t(i)] : row.value(t.firstValue + i));
            NoteTransferStatement(destination, t.insertSql, params);
        } else {
            NoteTransferStatement(destination, t.insertSql, {});
        }
        // A one-row insert returns no rows, so anything but SQLITE_DONE is a failure. The error is
        // made before the reset, while the message still belongs to this step.
        if (sqlite3_step(insert.stmt) != SQLITE_DONE) {
            const DbError e = TransferFailed(destination, 
                QString::fromUtf8(sqlite3_errmsg(to)), QString::number(sqlite3_extended_errcode(to)));
            sqlite3_reset(insert.stmt);
            throw e;
        }
        // Without the reset, SQLite would refuse the next row's binds with SQLITE_MISUSE.
        sqlite3_reset(insert.stmt);
        ++written;
    }
    return written;
}
