/*
 * Runs one SQL statement at a time over a libpq connection and turns the server's text results
 * into QVariants. The PgSession constructor connects and hands its PgStop a cancel handle and the
 * socket; rows sends the text with its bound values, reads until libpq has no more results or the
 * connection is lost, and only then throws what went wrong. PgStop is the state shared between
 * threads: its mutex guards the flag, handle and socket that stop uses while another thread waits
 * in rows. The flag is not cleared once set, so later statements with that PgStop fail too.
 */
#include "db/pg_session.h"

#include <libpq-fe.h>
#include <sys/socket.h>

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <mutex>
#include <optional>
#include <vector>

namespace {

// Type identities of the server's built-in types (pg_type.oid).
constexpr Oid kBoolOid = 16, kByteaOid = 17, kInt8Oid = 20, kInt2Oid = 21, kInt4Oid = 23,
              kOidOid = 26, kFloat4Oid = 700, kFloat8Oid = 701, kDateOid = 1082,
              kTimeOid = 1083, kTimestampOid = 1114, kTimestampTzOid = 1184,
              kNumericOid = 1700;

const QString kQueryCanceled = QStringLiteral("57014");

// Made here rather than by the server, but with the same SQLSTATE, so IsCancelled takes both for a
// cancel.
DbError stoppedError() {
    return DbError(QStringLiteral("canceling statement due to user request"), kQueryCanceled);
}

QString connectionText(PGconn* c) {
    return QString::fromUtf8(PQerrorMessage(c)).trimmed();
}

// Prefers the primary message, which comes without the severity and detail lines, then the whole
// result message, then the connection's own text. Without an SQLSTATE field the state stays empty.
DbError resultError(const PGresult* r, PGconn* c) {
    const char* primary = PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY);
    const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
    QString text = primary ? QString::fromUtf8(primary)
                           : QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
    if (text.isEmpty()) text = connectionText(c);
    return DbError(text, state ? QString::fromLatin1(state) : QString());
}

// Values arrive as text, and the column's type picks the conversion. Text that Qt cannot convert
// is kept as it is rather than lost: a date of infinity comes back as the string. SQL NULL is an
// invalid QVariant.
QVariant pgValue(const PGresult* r, int row, int column) {
    if (PQgetisnull(r, row, column)) return QVariant();
    const char* raw = PQgetvalue(r, row, column);
    const QString text = QString::fromUtf8(raw, PQgetlength(r, row, column));
    bool ok = false;
    switch (PQftype(r, column)) {
        case kBoolOid:
            return QVariant(text == QLatin1String("t"));
        case kInt2Oid:
        case kInt4Oid: {
            const int v = text.toInt(&ok);
            return ok ? QVariant(v) : QVariant(text);
        }
        case kInt8Oid:
        case kOidOid: {
            const qlonglong v = text.toLongLong(&ok);
            return ok ? QVariant(v) : QVariant(text);
        }
        case kFloat4Oid:
        case kFloat8Oid:
        case kNumericOid: {
            const double v = text.toDouble(&ok);
            return ok ? QVariant(v) : QVariant(text);
        }
        case kDateOid: {
            const QDate d = QDate::fromString(text, Qt::ISODate);
            return d.isValid() ? QVariant(d) : QVariant(text);
        }
        case kTimeOid: {
            const QTime t = QTime::fromString(text, Qt::ISODateWithMs);
            return t.isValid() ? QVariant(t) : QVariant(text);
        }
        case kTimestampOid:
        case kTimestampTzOid: {
            QString iso = text;
            // The server writes 2024-05-01 10:30:00 with a space; the ISO form has a T there.
            iso.replace(QLatin1Char(' '), QLatin1Char('T'));
            const QDateTime t = QDateTime::fromString(iso, Qt::ISODateWithMs);
            return t.isValid() ? QVariant(t) : QVariant(text);
        }
        case kByteaOid: {
            size_t n = 0;
            // The text \x4142 becomes the two bytes 41 and 42. libpq allocates the buffer, so it
            // is copied and then released with PQfreemem.
            unsigned char* bytes =
                PQunescapeBytea(reinterpret_cast<const unsigned char*>(raw), &n);
            if (!bytes) return QVariant(text);
            const QByteArray out(reinterpret_cast<const char*>(bytes), qsizetype(n));
            PQfreemem(bytes);
            return QVariant(out);
        }
        default:
            return QVariant(text);
    }
}

// A value as the text the server reads for a parameter of unknown type.
QByteArray pgParamText(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Bool:
            return v.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
        case QMetaType::Double:
        case QMetaType::Float:
            // 17 significant digits bring the same double back; 0.1 goes out as
            // 0.10000000000000001.
            return QByteArray::number(v.toDouble(), 'g', 17);
        case QMetaType::QDate:
            return v.toDate().toString(Qt::ISODate).toUtf8();
        case QMetaType::QDateTime:
            return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toUtf8();
        default:
            return v.toString().toUtf8();
    }
}

// Replaces libpq's default processor, which prints the server's notices to stderr.
void ignoreNotice(void*, const char*) {}

}  // namespace

// --- The stop ----------------------------------------------------------------

struct PgStop::Impl {
    // Guards the three fields below. It is mutable because stopped() is const and must lock it
    // too.
    mutable std::mutex m;
    bool requested = false;
    // Filled and freed by PgSession; PgStop only uses it.
    PGcancel* cancel = nullptr;  // of the open session, when one is open
    int socket = -1;             // of the open session
};

PgStop::PgStop() : d(std::make_unique<Impl>()) {}
PgStop::~PgStop() = default;

// The mutex is held throughout, so ~PgSession cannot free the handle or close the socket midway.
// The flag comes first, so a stop with no session open still counts. The socket is shut down but
// not closed: closing it belongs to PQfinish.
void PgStop::stop() {
    std::lock_guard<std::mutex> l(d->m);
    d->requested = true;
    if (d->cancel) {
        char why[256];
        PQcancel(d->cancel, why, sizeof why);  // a failure leaves the statement to its time-out
    }
    // The session is let go at once: what waits on it wakes to a closed
    // connection, even where the server cannot stop what it runs.
    if (d->socket >= 0) ::shutdown(d->socket, SHUT_RDWR);
}

bool PgStop::stopped() const {
    std::lock_guard<std::mutex> l(d->m);
    return d->requested;
}

// --- The session -------------------------------------------------------------

struct PgSession::Impl {
    PGconn* conn = nullptr;
    PGcancel* cancel = nullptr;  // the session's own, for a result read only in part
    PgStop* stop = nullptr;

    // Called before and after connecting and at the start of each statement, where a stop has no
    // running statement to interrupt.
    void throwIfStopped() const {
        if (stop && stop->stopped()) throw stoppedError();
    }
};

PgSession::PgSession(const PgLogin& login, PgStop* stop) : d(std::make_unique<Impl>()) {
    d->stop = stop;
    d->throwIfStopped();
    const QByteArray host = login.host.toUtf8(), port = QByteArray::number(login.port),
                     db = login.database.toUtf8(), user = login.user.toUtf8(),
                     password = login.password.toUtf8();
    // Both hold bare pointers into the byte arrays above, which must live until PQconnectdbParams
    // returns.
    std::vector<const char*> keys, values;
    auto add = [&](const char* k, const QByteArray& v) {
        // An empty setting is left out, so libpq applies its own default for it.
        if (v.isEmpty()) return;
        keys.push_back(k);
        values.push_back(v.constData());
    };
    add("host", host);
    add("port", port);
    add("dbname", db);
    add("user", user);
    add("password", password);
    static const QByteArray timeout("10"), encoding("UTF8"), app("vavretail typed SQL"),
        options("-c default_transaction_read_only=on -c standard_conforming_strings=on");
    add("connect_timeout", timeout);
    add("client_encoding", encoding);
    add("application_name", app);
    // Every transaction of the session is read-only unless it says otherwise;
    // a backslash in '…' is itself, as the program's own reading of a text has it.
    add("options", options);
    // libpq finds the end of the lists by the null key.
    keys.push_back(nullptr);
    values.push_back(nullptr);
    // expand_dbname 0: the name is a name, never a connection string.
    d->conn = PQconnectdbParams(keys.data(), values.data(), 0);
    if (!d->conn) throw DbError(QStringLiteral("Out of memory"), QString());
    if (PQstatus(d->conn) != CONNECTION_OK) {
        // The message is copied before PQfinish frees the connection it belongs to. A constructor
        // that throws gets no destructor call, so the connection is closed by hand.
        const DbError e(connectionText(d->conn), QString());
        PQfinish(d->conn);
        d->conn = nullptr;
        throw e;
    }
    PQsetNoticeProcessor(d->conn, ignoreNotice, nullptr);
    d->cancel = PQgetCancel(d->conn);
    if (stop) {
        std::lock_guard<std::mutex> l(stop->d->m);
        // The flag is read under the same lock that stop takes: either the stop came earlier and
        // is caught by the check below, or it finds the handle and socket in place.
        if (!stop->d->requested) {
            stop->d->cancel = PQgetCancel(d->conn);
            stop->d->socket = PQsocket(d->conn);
        }
    }
    try {
        // A stop during the connection attempt had nothing to cancel and could only set the flag,
        // so it is looked at again.
        d->throwIfStopped();
    } catch (...) {
        PQfreeCancel(d->cancel);
        PQfinish(d->conn);
        d->conn = nullptr;
        throw;
    }
}

// The handle and socket are taken back from the PgStop before PQfinish closes the connection; from
// then on stop() only sets its flag. The PgStop is held by bare pointer and must outlive the
// session.
PgSession::~PgSession() {
    if (d->stop) {
        std::lock_guard<std::mutex> l(d->stop->d->m);
        if (d->stop->d->cancel) PQfreeCancel(d->stop->d->cancel);
        d->stop->d->cancel = nullptr;
        d->stop->d->socket = -1;
    }
    if (d->cancel) PQfreeCancel(d->cancel);
    if (d->conn) PQfinish(d->conn);
}

// Failures met while reading are kept until the results are drained, because libpq accepts no new
// statement before PQgetResult has returned null. The session thus stays usable after a failed
// statement, unless the connection itself is gone.
QList<QVariantList> PgSession::rows(const QString& sql, const QVariantList& params, int maxRows,
                                    QStringList* columns, bool* more, qint64 maxBytes) {
    d->throwIfStopped();
    std::vector<QByteArray> texts;
    // These point into texts, which must stay alive until the statement is sent.
    std::vector<const char*> values;
    texts.reserve(size_t(params.size()));
    for (const QVariant& v : params) {
        // A null pointer is SQL NULL for libpq; an empty text has a pointer and goes out as an
        // empty string.
        if (!v.isValid() || v.isNull()) {
            texts.emplace_back();
            values.push_back(nullptr);
            continue;
        }
        texts.push_back(pgParamText(v));
        values.push_back(texts.back().constData());
    }
    if (more) *more = false;
    if (columns) columns->clear();
    // One statement through the extended protocol (Parse, Bind, Execute): a
    // second statement in the text is the server's error.
    if (!PQsendQueryParams(d->conn, sql.toUtf8().constData(), int(values.size()), nullptr,
                           values.data(), nullptr, nullptr, 0)) {
        // Sending also fails on a connection that stop() has shut, and that is reported as the
        // stop.
        d->throwIfStopped();
        throw DbError(connectionText(d->conn), QString());
    }
    // Row mode has to be asked for after sending and before the first PQgetResult. Without a bound
    // it is not asked for, and libpq gathers the whole result first.
    const bool oneByOne = (maxRows >= 0 || maxBytes >= 0) && PQsetSingleRowMode(d->conn);
    QList<QVariantList> out;
    bool haveColumns = false, leftOver = false, tooLarge = false;
    qint64 bytes = 0;
    // The rest is not wanted: the server stops making it.
    auto stopServer = [&] {
        // Outside row mode the whole result has already arrived, so there is nothing to cancel.
        if (!oneByOne || !d->cancel) return;
        char why[256];
        PQcancel(d->cancel, why, sizeof why);
    };
    std::optional<DbError> failure;
    auto takeColumns = [&](const PGresult* r) {
        // In row mode each row is a result of its own, and an empty one closes the set. The first
        // gives the names, so a query without rows has its columns too.
        if (haveColumns) return;
        haveColumns = true;
        if (!columns) return;
        for (int c = 0; c < PQnfields(r); ++c) *columns << QString::fromUtf8(PQfname(r, c));
    };
    while (PGresult* r = PQgetResult(d->conn)) {
        switch (PQresultStatus(r)) {
            case PGRES_SINGLE_TUPLE:
            case PGRES_TUPLES_OK: {
                takeColumns(r);
                const int width = PQnfields(r);
                for (int row = 0; row < PQntuples(r) && !tooLarge; ++row) {
                    // The limit is noticed only when a further row arrives. With maxRows 2, a
                    // third row sets leftOver, while exactly two rows leave it false. The row is
                    // dropped before its bytes are counted.
                    if (maxRows >= 0 && out.size() >= maxRows) {
                        // One cancel is enough; rows already on their way are still read and
                        // dropped.
                        if (!leftOver) stopServer();
                        leftOver = true;
                        break;
                    }
                    // Two values of 5 and 0 bytes count 26 + 16 = 42. A total equal to maxBytes
                    // still passes.
                    if (maxBytes >= 0) {
                        // Counted before the row is copied out of libpq's buffer.
                        for (int c = 0; c < width; ++c)
                            bytes += 16 + qint64(sizeof(QChar)) * PQgetlength(r, row, c);
                        if (bytes > maxBytes) {
                            tooLarge = true;
                            // The rows are of no use now, so their memory is given back before the
                            // rest is drained.
                            out.clear();
                            out.squeeze();
                            stopServer();
                            break;
                        }
                    }
                    QVariantList values;
                    values.reserve(width);
                    for (int c = 0; c < width; ++c) values << pgValue(r, row, c);
                    out << std::move(values);
                }
                break;
            }
            case PGRES_COMMAND_OK:
            case PGRES_EMPTY_QUERY:
                break;
            case PGRES_COPY_OUT: {
                // Data the server pushes back are read and dropped.
                char* buffer = nullptr;
                while (PQgetCopyData(d->conn, &buffer, 0) > 0) PQfreemem(buffer);
                if (!failure)
                    failure = DbError(QStringLiteral("COPY is not allowed here"), QString());
                break;
            }
            case PGRES_COPY_IN:
                // The text makes the server end the COPY with an error. That error arrives as a
                // later result and does not replace the failure set here.
                PQputCopyEnd(d->conn, "COPY is not allowed here");
                if (!failure)
                    failure = DbError(QStringLiteral("COPY is not allowed here"), QString());
                break;
            default:
                // What follows a cancel of a result read in part is no failure.
                if (!failure && !leftOver && !tooLarge) failure = resultError(r, d->conn);
                break;
        }
        PQclear(r);
        if (PQstatus(d->conn) == CONNECTION_BAD) {
            // A lost connection counts as a failure even when enough rows were already read.
            if (!failure) failure = DbError(connectionText(d->conn), QString());
            break;
        }
    }
    // A stopped session's connection was closed under it: that is the stop.
    if (failure && d->stop && d->stop->stopped()) throw stoppedError();
    if (failure) throw *failure;
    if (tooLarge) throw ResultTooLarge(maxBytes);
    if (more) *more = leftOver;
    return out;
}

// No bounds are passed, so rows the statement returns are read whole and then dropped.
void PgSession::exec(const QString& sql, const QVariantList& params) { rows(sql, params); }
