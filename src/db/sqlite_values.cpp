/*
 * Converts between QVariant and SQLite's parameters and columns, switching on the Qt type when
 * binding and on the engine's storage class when reading. The two are not exact inverses: a bool
 * comes back as a qlonglong, and dates and times as text.
 */
#include "db/sqlite_values.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <sqlite3.h>

int BindSqliteValue(sqlite3_stmt* st, int at, const QVariant& v) {
    // Lengths are in bytes, two per QChar. SQLITE_TRANSIENT makes SQLite copy the text, as
    // temporaries passed here are gone before the statement runs.
    const auto text = [&](const QString& t) {
        return sqlite3_bind_text16(st, at, t.utf16(), int(t.size() * sizeof(QChar)),
                                   SQLITE_TRANSIENT);
    };
    // Handled ahead of the null check, so that a null text is stored as empty text and not as
    // NULL.
    if (v.typeId() == QMetaType::QString) {
        const QString& t = *static_cast<const QString*>(v.constData());
        if (t.isNull()) return text(QString(QLatin1String("")));
        return t.contains(QChar(0)) ? text(QString(t).remove(QChar(0))) : text(t);
    }
    // QVariant::isNull() does not ask the value it holds, so bytes, dates and times are tested
    // again in their own cases.
    if (!v.isValid() || v.isNull()) return sqlite3_bind_null(st, at);
    switch (v.typeId()) {
        case QMetaType::Double:
            return sqlite3_bind_double(st, at, v.toDouble());
        case QMetaType::Int:
        case QMetaType::Bool:
            return sqlite3_bind_int(st, at, v.toInt());
        // An unsigned 3000000000 does not fit a 32-bit int, so it takes the 64-bit call.
        case QMetaType::UInt:
        case QMetaType::LongLong:
            return sqlite3_bind_int64(st, at, v.toLongLong());
        case QMetaType::QByteArray: {
            const QByteArray& b = *static_cast<const QByteArray*>(v.constData());
            if (b.isNull()) return sqlite3_bind_null(st, at);
            return sqlite3_bind_blob(st, at, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        }
        case QMetaType::QDateTime: {
            const QDateTime d = v.toDateTime();
            return d.isNull() ? sqlite3_bind_null(st, at) : text(d.toString(Qt::ISODateWithMs));
        }
        case QMetaType::QDate:
            return v.toDate().isNull() ? sqlite3_bind_null(st, at) : text(v.toString());
        case QMetaType::QTime: {
            const QTime t = v.toTime();
            return t.isNull() ? sqlite3_bind_null(st, at) : text(t.toString(u"hh:mm:ss.zzz"));
        }
        default:
            return text(v.toString());
    }
}

QVariant SqliteColumnValue(sqlite3_stmt* st, int i) {
    switch (sqlite3_column_type(st, i)) {
        case SQLITE_INTEGER:
            return QVariant(qlonglong(sqlite3_column_int64(st, i)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(st, i));
        case SQLITE_NULL:
            // Bound again through BindSqliteValue, this null text would become empty text;
            // SqliteSourceRow::value() gives an invalid QVariant instead, which binds as NULL.
            return QVariant(QMetaType::fromType<QString>());
        case SQLITE_BLOB:
            return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)),
                                       sqlite3_column_bytes(st, i)));
        default:
            // The engine counts bytes and QString counts QChars: 10 bytes make 5.
            return QVariant(QString(static_cast<const QChar*>(sqlite3_column_text16(st, i)),
                                    sqlite3_column_bytes16(st, i) / int(sizeof(QChar))));
    }
}

QString SqliteColumnName(sqlite3_stmt* st, int i) {
    return QString(static_cast<const QChar*>(sqlite3_column_name16(st, i))).remove(QLatin1Char('"'));
}
