#include "db/database.h"

#include <QSet>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlResult>
#include <QUuid>
#include <QHash>
#include <QPointer>
#include <QSqlDriver>
#include <memory>
#include <QMutex>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <exception>
#include <functional>
#include <optional>
#include <cmath>

#include <libpq-fe.h>
#include <poll.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <mutex>
#include <sqlite3.h>

#include "db/deferred_open.h"
#include "db/dialect.h"
#include "db/session.h"
#include "db/owner_only.h"
#include "db/series_wait.h"
#include "db/sqlite_transfer.h"
#include "db/sqlite_values.h"

namespace {
std::atomic<int> gDdl{0};
std::atomic<int> gStatements{0};
std::atomic<int> gConnections{0};

// 0: no action runs on this thread (a transaction then waits up to the limit).
thread_local int tActionLockMs = 0;

// Open units of work per connection name (their nesting depth).
QMutex gUowMutex;
QHash<QString, int> gUowDepth;
UnitOfWork::CommitHook gCommitHook;

int uowDepth(const QString& conn) {
    QMutexLocker l(&gUowMutex);
    return gUowDepth.value(conn, 0);
}
int enterUow(const QString& conn) {
    QMutexLocker l(&gUowMutex);
    return ++gUowDepth[conn];
}
// Series locks the outermost unit of work of a connection holds: taken once,
// they stay until its transaction ends, so asking again costs nothing.
QHash<QString, QSet<QString>> gHeldLocks;
// The thread that opened each connection's action, and the first failure
// that doomed it (with the server's code, so a deadlock is still retried).
QHash<QString, QThread*> gUowThread;
struct Doom {
    QString text;
    QString sqlState;
};
QHash<QString, Doom> gDoom;

void leaveUow(const QString& conn) {
    QMutexLocker l(&gUowMutex);
    if (--gUowDepth[conn] <= 0) {
        gUowDepth.remove(conn);
        gHeldLocks.remove(conn);
        gUowThread.remove(conn);
        gDoom.remove(conn);
    }
}

// Only the first failure is kept: it is the one the user is told.
void doomLocked(const QString& conn, const QString& text, const QString& sqlState) {
    if (gUowDepth.value(conn, 0) > 0 && !gDoom.contains(conn)) gDoom.insert(conn, {text, sqlState});
}
void doom(const QString& conn, const QString& text, const QString& sqlState = QString()) {
    QMutexLocker l(&gUowMutex);
    doomLocked(conn, text, sqlState);
}

bool lockHeld(const QString& conn, const QString& key) {
    QMutexLocker l(&gUowMutex);
    return gHeldLocks.value(conn).contains(key);
}
void noteLock(const QString& conn, const QString& key) {
    QMutexLocker l(&gUowMutex);
    gHeldLocks[conn].insert(key);
}

DbError errorOf(const QSqlError& e, const QString& extra = QString());

// Statements prepared once per connection and reused: on PostgreSQL a fresh
// statement costs a PREPARE and a DEALLOCATE round trip besides its EXECUTE.
// Only the routines that finish with the statement before they return use
// it (scalar, execCount, insertReturning, rows); exec() hands its query to
// the caller and prepares anew.
struct StatementCache {
    QPointer<QSqlDriver> driver;
    QHash<QString, std::shared_ptr<QSqlQuery>> statements;
};
QMutex gCacheMutex;
QHash<QString, StatementCache> gCaches;
constexpr int kMaxCachedStatements = 256;

QHash<QString, std::shared_ptr<QSqlQuery>> takeStatements(const QString& conn) {
    QHash<QString, std::shared_ptr<QSqlQuery>> gone;
    QMutexLocker l(&gCacheMutex);
    auto it = gCaches.find(conn);
    if (it == gCaches.end()) return gone;
    gone.swap(it->statements);
    gCaches.erase(it);
    return gone;
}

// The session goes on: each statement is freed on the server.
void dropStatements(const QString& conn) { takeStatements(conn); }

// A session that has ended (closed here, or by the server) took its
// statements with it; the driver still tries to free each one as it goes
// and warns that it cannot. Those warnings are held back while such a
// session's statements are let go; every other message passes on.
QMutex gEndedMutex;
std::atomic<QtMessageHandler> gOuterHandler{nullptr};
void withoutFreeWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg && text.startsWith(QLatin1String("Unable to free statement"))) return;
    if (const QtMessageHandler outer = gOuterHandler.load()) outer(type, context, text);
}

void forgetStatementsOfEndedSession(const QString& conn) {
    QHash<QString, std::shared_ptr<QSqlQuery>> gone = takeStatements(conn);
    if (gone.isEmpty()) return;
    QMutexLocker l(&gEndedMutex);
    gOuterHandler = qInstallMessageHandler(withoutFreeWarnings);
    gone.clear();
    qInstallMessageHandler(gOuterHandler.load());
}

// The connection's kept statement for sql, prepared on first use; null with
// the error when the server refuses it.
std::shared_ptr<QSqlQuery> cachedStatement(const QSqlDatabase& h, const QString& conn,
                                           const QString& sql, QSqlError* error) {
    {
        QMutexLocker l(&gCacheMutex);
        StatementCache& c = gCaches[conn];
        if (c.driver != h.driver()) {
            c.statements.clear();
            c.driver = h.driver();
        }
        if (auto q = c.statements.value(sql)) return q;
    }
    auto q = std::make_shared<QSqlQuery>(h);
    q->setForwardOnly(true);
    if (!q->prepare(sql)) {
        *error = q->lastError();
        return nullptr;
    }
    QMutexLocker l(&gCacheMutex);
    StatementCache& c = gCaches[conn];
    if (c.statements.size() >= kMaxCachedStatements) c.statements.clear();
    c.statements.insert(sql, q);
    return q;
}

QString describe(const QSqlError& e) {
    QString t = e.databaseText().trimmed();
    if (t.isEmpty()) t = e.driverText().trimmed();
    if (t.isEmpty()) t = e.text().trimmed();
    return t;
}

DbError errorOf(const QSqlError& e, const QString& extra) {
    return DbError(describe(e) + extra, e.nativeErrorCode());
}

// A statement that failed on a connection dooms the action open on it.
DbError failedOn(const QString& conn, DbError e) {
    doom(conn, e.text(), e.sqlState());
    return e;
}

// NaN or infinity would be stored as NULL on SQLite and as NaN on
// PostgreSQL: no figure that is not a number reaches a row.
void refuseNonFinite(const QString& conn, const QVariantList& params) {
    for (const QVariant& v : params) {
        const int t = v.typeId();
        if ((t == QMetaType::Double || t == QMetaType::Float) && !std::isfinite(v.toDouble()))
            throw failedOn(conn, DbError(QStringLiteral("A figure that is not a number cannot be saved"),
                                         QString()));
    }
}

// A null QString is the program's empty text, not SQL NULL (which callers
// pass as an invalid QVariant); the drivers would otherwise bind it as NULL.
void bindAll(QSqlQuery& q, const QVariantList& params) {
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params.at(i);
        if (v.typeId() == QMetaType::QString && v.toString().isNull())
            q.bindValue(i, QString(QLatin1String("")));
        else if (v.typeId() == QMetaType::QString && v.toString().contains(QChar(0)))
            // SQLite would cut the text at a NUL and PostgreSQL refuses it.
            q.bindValue(i, QString(v.toString()).remove(QChar(0)));
        else
            q.bindValue(i, v);
    }
}

// SQLite: connections wait for a writer instead of failing at once (the
// busy handler below, installed at the open, bounds and shows the wait).
constexpr const char* kSqliteOptions = "QSQLITE_BUSY_TIMEOUT=15000";

// The wait of this thread's SQLite statement for another connection's write
// lock: told to the screen after a second, given up at the limit.
struct SqliteWait {
    QElapsedTimer clock;
    bool shown = false;
    qint64 lastNoteMs = 0;
};
thread_local SqliteWait tSqliteWait;

int sqliteBusy(void*, int calls) {
    SqliteWait& w = tSqliteWait;
    if (calls == 0 || !w.clock.isValid()) {
        w.clock.start();
        w.lastNoteMs = 0;
    }
    const qint64 waited = w.clock.elapsed();
    if (waited >= qint64(SeriesWaitLimitSeconds()) * 1000) return 0;
    if (waited >= kSeriesWaitShownAfterMs && (!w.shown || waited - w.lastNoteMs >= 1000)) {
        w.shown = true;
        w.lastNoteMs = waited;
        NoteSeriesWait({true, QString(), int(waited)});
    }
    QThread::msleep(calls < 10 ? 1 : 5);
    return 1;
}

// Ends a wait the screen was told of (after any statement: a write outside
// an action waits too).
void endSqliteWait() {
    SqliteWait& w = tSqliteWait;
    if (w.shown) {
        w.shown = false;
        NoteSeriesWait({false, QString(), int(w.clock.isValid() ? w.clock.elapsed() : 0)});
    }
    w.clock.invalidate();
}

sqlite3* sqliteOf(const QSqlDriver* driver) {
    const QVariant v = driver ? driver->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

// The engine's statement under a prepared SQLite query (null elsewhere).
sqlite3_stmt* sqliteStatementOf(const QSqlQuery& q) {
    const QVariant v = q.result() ? q.result()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3_stmt*") != 0) return nullptr;
    return *static_cast<sqlite3_stmt* const*>(v.constData());
}

// SQLITE_BUSY and its extended codes.
bool sqliteBusyError(const QSqlError& e) {
    bool ok = false;
    const int code = e.nativeErrorCode().toInt(&ok);
    return ok && (code & 0xff) == SQLITE_BUSY;
}

// SQLite gives each statement that sorts or materialises rows a temporary
// page cache of its own (over 128 KB), freed when the statement ends. With
// glibc's defaults that free hands the top of the heap back to the system and
// the next such statement faults it in afresh: a short bill's save spent most
// of its time there. The thresholds glibc itself settles at after its first
// large block are set from the start instead.
void keepHeapTop() {
#if defined(__GLIBC__)
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    });
#endif
}

void initSqlite(QSqlDatabase& db) {
    keepHeapTop();
    if (sqlite3* h = sqliteOf(db.driver())) sqlite3_busy_handler(h, &sqliteBusy, nullptr);
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    // Years of items and lines outgrow the default 2 MB page cache: every
    // look-up then reads its index pages from the file again.
    q.exec(QStringLiteral("PRAGMA cache_size=-65536"));
}

QSqlDatabase addPg(const ServerSettings& s, const QString& database, const QString& connName) {
    if (QSqlDatabase::contains(connName)) QSqlDatabase::removeDatabase(connName);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connName);
    db.setHostName(s.host);
    db.setPort(s.port);
    db.setDatabaseName(database);
    if (!s.osLogin) {
        db.setUserName(s.user);
        db.setPassword(s.password);
    }
    // The workstation's name shows in the server's list of sessions: a till
    // waiting for a series names the one that holds it. A statement outside
    // a transaction waits for a lock a second at a time (see
    // waitingOutsideTransaction); a transaction sets its own time-out.
    QString options = QStringLiteral("connect_timeout=10;options='-c lock_timeout=%1'")
                          .arg(kSeriesWaitShownAfterMs);
    const QString app = WorkstationConnectOption();
    if (!app.isEmpty()) options += QLatin1Char(';') + app;
    db.setConnectOptions(options);
    return db;
}

// libpq's handle of an open Qt connection (the library Qt's driver uses).
PGconn* pgConnOf(const QSqlDriver* driver) {
    const QVariant v = driver ? driver->handle() : QVariant();
    // Qt 6 names the type by the struct behind libpq's typedef.
    if (!v.isValid() ||
        (qstrcmp(v.typeName(), "pg_conn*") != 0 && qstrcmp(v.typeName(), "PGconn*") != 0))
        return nullptr;
    return *static_cast<PGconn* const*>(v.constData());
}

// See SessionEndedByServer. Input on the socket of a session with a command
// in flight, or inside a transaction, is not looked at: it may be a reply.
bool pgSessionEnded(const QSqlDatabase& db) {
    PGconn* c = pgConnOf(db.driver());
    if (!c || PQstatus(c) != CONNECTION_OK || PQtransactionStatus(c) != PQTRANS_IDLE) return false;
    pollfd p{PQsocket(c), POLLIN, 0};
    if (p.fd < 0) return false;
    // A terminated session: its last message ("terminating connection"),
    // then the end of the stream.
    return poll(&p, 1, 0) > 0;
}

QString tempConnName(const char* what) {
    return QStringLiteral("%1_%2").arg(QLatin1String(what), QUuid::createUuid().toString(QUuid::Id128));
}

// Runs fn on a connection to the PostgreSQL maintenance database and removes it.
template <typename Fn>
auto withMaintenance(const ServerSettings& s, Fn fn) {
    const QString cn = tempConnName("maint");
    struct Remover {
        QString n;
        ~Remover() { QSqlDatabase::removeDatabase(n); }
    } remover{cn};
    QSqlDatabase db = addPg(s, QStringLiteral("postgres"), cn);
    ++gConnections;
    if (!db.open()) throw DbError(describe(db.lastError()), QString());
    Db h(cn, Engine::PostgreSQL, QStringLiteral("postgres"));
    auto result = fn(h);
    db.close();
    return result;
}
}  // namespace

Db::Db(const QString& connectionName, Engine engine, const QString& recordedName)
    : name_(connectionName), engine_(engine), recorded_(recordedName) {}

QSqlDatabase Db::handle() const {
    if (name_.isEmpty()) throw DbError(QStringLiteral("The database connection is not open"), QString());
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    if (!db.isValid()) throw DbError(QStringLiteral("Unknown connection %1").arg(name_), QString());
    // The server ended the session while it sat idle (a restart): the next
    // statement goes to a new one instead of failing on the old. Costs a
    // poll() of the socket outside transactions, no round trip.
    if (engine_ == Engine::PostgreSQL && db.isOpen() && pgSessionEnded(db)) db.close();
    if (!db.isOpen()) {
        // Reopening would carry the rest of the action on in autocommit.
        if (uowDepth(name_) > 0)
            throw DbError(QStringLiteral("The connection to the database was lost during the action"));
        // A broken session is let go before its statements, which went with it.
        db.close();
        forgetStatementsOfEndedSession(name_);
        ++gConnections;
        if (!db.open()) throw DbError(describe(db.lastError()), QString());
        if (engine_ == Engine::SQLite) initSqlite(db);
    }
    return db;
}

bool Db::isOpen() const {
    return !name_.isEmpty() && QSqlDatabase::database(name_, false).isOpen();
}

void Db::close() const {
    // The session's end frees its statements on the server.
    if (!name_.isEmpty() && QSqlDatabase::contains(name_)) QSqlDatabase::database(name_, false).close();
    forgetStatementsOfEndedSession(name_);
}

bool SessionEndedByServer(const Db& db) {
    if (!db.isPg() || !db.valid()) return false;
    const QSqlDatabase h = QSqlDatabase::database(db.connectionName(), false);
    return h.isValid() && h.isOpen() && pgSessionEnded(h);
}

void RenewConnection(const Db& db) {
    if (uowDepth(db.connectionName()) > 0)
        throw DbError(QStringLiteral("The connection cannot be renewed during an action"));
    db.close();
    db.handle();
}

namespace {
Db::StatementObserver gObserver;

// Set while a statement's wait looks up who holds it up: the look-up does
// not wait in turn.
thread_local bool tStatementWaiting = false;

// Outside a transaction block: a failed statement was its own transaction.
bool pgIdle(const QString& conn) {
    const QSqlDatabase h = QSqlDatabase::database(conn, false);
    PGconn* c = h.isValid() && h.isOpen() ? pgConnOf(h.driver()) : nullptr;
    return c && PQtransactionStatus(c) == PQTRANS_IDLE;
}

// PostgreSQL: a statement outside any transaction (a save's checks before
// its action, a look-up) is a transaction of its own. It waits for a lock as
// long as the session's lock_timeout (a second), and is then run again,
// undone whole as it was: the screen is told who holds it up, as an action's
// wait tells it, and past the series limit it gives up. Inside an action of
// this thread the action's wait does that instead (the time-out undoes the
// action, which runs again). A statement that has handed out rows, or ran
// inside a transaction block of its own making, is not run again.
template <typename Fn>
auto waitingOutsideTransaction(const Db& db, Fn run, const bool* handedOut = nullptr) {
    if (!db.isPg() || tStatementWaiting || tActionLockMs > 0 || uowDepth(db.connectionName()) > 0)
        return run();
    ActionLockWait wait;
    // The session's own time-out again after a wait set a longer one.
    struct Restore {
        const QString& conn;
        bool set = false;
        ~Restore() {
            const QSqlDatabase h = QSqlDatabase::database(conn, false);
            if (!set || !h.isOpen()) return;
            QSqlQuery q(h);
            ++gStatements;
            q.exec(QStringLiteral("RESET lock_timeout"));
        }
    } restore{db.connectionName()};
    for (;;) {
        try {
            return run();
        } catch (const DbError& e) {
            if (!e.lockTimedOut() || (handedOut && *handedOut) || !pgIdle(db.connectionName()))
                throw;
            {
                tStatementWaiting = true;
                struct Unset {
                    ~Unset() { tStatementWaiting = false; }
                } unset;
                wait.afterTimeout(db, e);
            }
            QSqlQuery q(QSqlDatabase::database(db.connectionName(), false));
            ++gStatements;
            restore.set = true;
            q.exec(QStringLiteral("SET lock_timeout = %1").arg(wait.nextTimeoutMs()));
        }
    }
}
}  // namespace

void Db::setStatementObserver(StatementObserver observer) { gObserver = std::move(observer); }

bool TransferObserved() { return static_cast<bool>(gObserver); }

void NoteTransferStatement(const Db& db, const QString& sql, const QVariantList& params) {
    refuseNonFinite(db.connectionName(), params);
    ++gStatements;
    if (gObserver) gObserver(sql, params);
}

DbError TransferFailed(const Db& db, const QString& text, const QString& code) {
    return failedOn(db.connectionName(), DbError(text, code));
}

bool NextRow(QSqlQuery& q) {
    if (q.next()) return true;
    // The engine stopped the read (interrupted, a value it could not make):
    // what was read is no whole result.
    if (!q.lastError().isValid()) return false;
    // It dooms the action open on its connection, as a failed statement does.
    for (const QString& name : QSqlDatabase::connectionNames())
        if (QSqlDatabase::database(name, false).driver() == q.driver())
            throw failedOn(name, errorOf(q.lastError()));
    throw errorOf(q.lastError());
}

static bool NextRow(QSqlQuery& q, const QString& connectionName) {
    if (q.next()) return true;
    if (!q.lastError().isValid()) return false;
    throw failedOn(connectionName, errorOf(q.lastError()));
}

qint64 ValueBytes(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::QString:
            return 16 + qint64(sizeof(QChar)) * v.toString().size();
        case QMetaType::QByteArray:
            return 16 + v.toByteArray().size();
        default:
            return 16;
    }
}

QString ResultTooLargeText(qint64 maxBytes) {
    return QStringLiteral(
               "The result is too large: it passed %1 MB and was stopped. Ask for fewer rows or "
               "columns, or shorter values.")
        .arg(maxBytes / (1024 * 1024));
}

DbError ResultTooLarge(qint64 maxBytes) {
    return DbError(ResultTooLargeText(maxBytes), kResultTooLarge);
}

QSqlQuery Db::exec(const QString& sql, const QVariantList& params) const {
    return waitingOutsideTransaction(*this, [&] {
        QSqlDatabase db = handle();
        QSqlQuery q(db);
        // PostgreSQL streams a forward-only result row by row and drops what is
        // unread when the connection runs another statement; callers read rows
        // while they write, so the whole result is taken at once there.
        q.setForwardOnly(engine_ != Engine::PostgreSQL);
        if (!q.prepare(sql)) throw failedOn(name_, errorOf(q.lastError()));
        refuseNonFinite(name_, params);
        bindAll(q, params);
        ++gStatements;
        if (gObserver) gObserver(sql, params);
        const bool ok = q.exec();
        if (engine_ == Engine::SQLite) endSqliteWait();
        if (!ok) throw failedOn(name_, errorOf(q.lastError()));
        return q;
    });
}

std::shared_ptr<QSqlQuery> Db::prepared(const QString& sql) const {
    QSqlError error;
    auto q = cachedStatement(handle(), name_, sql, &error);
    if (!q) throw failedOn(name_, errorOf(error));
    return q;
}

namespace {

// One run of a kept statement, read forward: through Qt's query on
// PostgreSQL; on SQLite straight on the engine's statement, whose binding
// and row cache in the driver cost more than the engine itself for the
// short statements a save runs. The values are the driver's either way.
class RowCursor {
public:
    RowCursor(QSqlQuery& q, sqlite3_stmt* st, const QString& conn) : q_(q), st_(st), conn_(conn) {}
    // The first step, taken by run(): true when it gave a row.
    bool next() {
        if (!st_) return NextRow(q_, conn_);
        if (pending_) {
            pending_ = false;
            return firstRow_;
        }
        return step();
    }
    QVariant value(int i) const { return st_ ? SqliteColumnValue(st_, i) : q_.value(i); }
    int width() {
        if (!st_) return q_.record().count();
        return sqlite3_column_count(st_);
    }
    // The result's column names, as the driver gives them.
    QStringList names() {
        QStringList out;
        if (!st_) {
            const QSqlRecord rec = q_.record();
            for (int i = 0; i < rec.count(); ++i) out << rec.fieldName(i);
            return out;
        }
        for (int i = 0; i < sqlite3_column_count(st_); ++i) out << SqliteColumnName(st_, i);
        return out;
    }
    int rowsAffected() const {
        return st_ ? sqlite3_changes(sqlite3_db_handle(st_)) : q_.numRowsAffected();
    }
    // SQLite: binds and takes the first step, as the driver's exec does.
    void run(const QVariantList& params) {
        sqlite3_reset(st_);  // a failed last run was reported then
        if (sqlite3_bind_parameter_count(st_) != params.size())
            throw failedOn(conn_, DbError(QStringLiteral("Parameter count mismatch"), QString()));
        for (int i = 0; i < params.size(); ++i) {
            const int rc = BindSqliteValue(st_, i + 1, params[i]);
            if (rc != SQLITE_OK) throw failedOn(conn_, engineError(rc));
        }
        firstRow_ = step();
        pending_ = true;
    }

private:
    bool step() {
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        // The generic error's own code comes with the reset.
        throw failedOn(conn_, engineError(rc == SQLITE_ERROR ? sqlite3_reset(st_) : rc));
    }
    DbError engineError(int code) const {
        const void* text = sqlite3_errmsg16(sqlite3_db_handle(st_));
        return DbError(QString(static_cast<const QChar*>(text)).trimmed(), QString::number(code));
    }
    QSqlQuery& q_;
    sqlite3_stmt* st_;
    const QString& conn_;
    bool pending_ = false, firstRow_ = false;
};

}  // namespace

template <typename Fn>
auto Db::runPrepared(const QString& sql, const QVariantList& params, Fn read) const {
    bool reading = false;
    return waitingOutsideTransaction(
        *this,
        [&] {
            const std::shared_ptr<QSqlQuery> q = prepared(sql);
            sqlite3_stmt* st = engine_ == Engine::SQLite ? sqliteStatementOf(*q) : nullptr;
            // Done with the statement whatever happens: SQLite releases its read,
            // PostgreSQL its result. The driver streams a forward-only result and
            // leaves what follows the rows read to the next statement; taken here,
            // the session is idle between statements, as its check needs.
            struct Finish {
                QSqlQuery& q;
                sqlite3_stmt* st;
                bool pg;
                ~Finish() {
                    if (st) {
                        sqlite3_reset(st);
                        sqlite3_clear_bindings(st);
                        return;
                    }
                    q.finish();
                    if (PGconn* c = pg ? pgConnOf(q.driver()) : nullptr)
                        while (PGresult* r = PQgetResult(c)) PQclear(r);
                }
            } finish{*q, st, engine_ == Engine::PostgreSQL};
            refuseNonFinite(name_, params);
            ++gStatements;
            if (gObserver) gObserver(sql, params);
            RowCursor cursor(*q, st, name_);
            if (st) {
                struct Waited {
                    ~Waited() { endSqliteWait(); }
                } waited;
                cursor.run(params);
            } else {
                bindAll(*q, params);
                const bool ok = q->exec();
                if (engine_ == Engine::SQLite) endSqliteWait();
                if (!ok) throw failedOn(name_, errorOf(q->lastError()));
            }
            reading = true;
            return read(cursor);
        },
        &reading);
}

QVariant Db::scalar(const QString& sql, const QVariantList& params) const {
    return runPrepared(sql, params, [](RowCursor& c) {
        if (c.next()) return c.value(0);
        return QVariant();
    });
}

int Db::execCount(const QString& sql, const QVariantList& params) const {
    return runPrepared(sql, params, [](RowCursor& c) { return c.rowsAffected(); });
}

QList<QVariantList> Db::rows(const QString& sql, const QVariantList& params) const {
    return runPrepared(sql, params, [](RowCursor& c) {
        QList<QVariantList> out;
        int width = -1;
        while (c.next()) {
            if (width < 0) width = c.width();
            QVariantList r;
            r.reserve(width);
            for (int i = 0; i < width; ++i) r << c.value(i);
            out << std::move(r);
        }
        return out;
    });
}

void Db::eachRow(const QString& sql, const QVariantList& params,
                 const std::function<void(const QVariantList& row)>& fn) const {
    runPrepared(sql, params, [&](RowCursor& c) {
        QVariantList r;
        int width = -1;
        // A result broken off part way (a lost connection) is no whole report.
        while (c.next()) {
            if (width < 0) {
                width = c.width();
                r.resize(width);
            }
            for (int i = 0; i < width; ++i) r[i] = c.value(i);
            fn(r);
        }
        return 0;
    });
}

QList<QVariantList> Db::rowsUpTo(const QString& sql, const QVariantList& params, int maxRows,
                                 QStringList* columns, bool* more, qint64 maxBytes) const {
    return runPrepared(sql, params, [&](RowCursor& c) {
        const int width = c.width();
        if (columns) *columns = c.names();
        if (more) *more = false;
        QList<QVariantList> out;
        qint64 bytes = 0;
        while (c.next()) {
            if (out.size() >= maxRows) {
                if (more) *more = true;
                break;
            }
            QVariantList r;
            r.reserve(width);
            for (int i = 0; i < width; ++i) {
                r << c.value(i);
                bytes += ValueBytes(r.back());
                // Counted as the values come: the rows read so far are let go.
                if (maxBytes >= 0 && bytes > maxBytes) throw ResultTooLarge(maxBytes);
            }
            out << std::move(r);
        }
        return out;
    });
}

qint64 Db::insertReturning(const QString& sql, const QVariantList& params) const {
    return runPrepared(sql, params, [](RowCursor& c) {
        if (!c.next()) throw DbError(QStringLiteral("The new row's identity was not returned"));
        return c.value(0).toLongLong();
    });
}

void Db::execDdl(const QString& sql) const {
    waitingOutsideTransaction(*this, [&] {
        // A changed table may change what a prepared statement returns.
        QSqlDatabase db = handle();
        dropStatements(name_);
        QSqlQuery q(db);
        ++gDdl;
        ++gStatements;
        if (!q.exec(sql))
            throw failedOn(name_,
                           errorOf(q.lastError(), QStringLiteral(" [") + sql + QLatin1Char(']')));
    });
}

QSqlQuery Db::execPlain(const QString& sql) const {
    return waitingOutsideTransaction(*this, [&] {
        QSqlDatabase db = handle();
        QSqlQuery q(db);
        q.setForwardOnly(engine_ != Engine::PostgreSQL);  // as exec()
        ++gStatements;
        if (!q.exec(sql)) throw failedOn(name_, errorOf(q.lastError()));
        return q;
    });
}

void Db::execDdlScript(const QStringList& statements) const {
    if (statements.isEmpty()) return;
    if (engine_ != Engine::PostgreSQL) {
        // SQLite runs one statement per call, and without a round trip.
        for (const QString& sql : statements) execDdl(sql);
        return;
    }
    waitingOutsideTransaction(*this, [&] {
        QSqlDatabase db = handle();
        dropStatements(name_);
        gDdl += int(statements.size());
        gStatements += int(statements.size());
        // Sent through libpq itself: the driver reads every answer of a
        // script but reports the first statement's only, so a later one that
        // failed (a lock it gave up on) would pass unseen. PQexec stops at
        // the first failure and gives it.
        PGconn* c = pgConnOf(db.driver());
        if (!c)
            throw failedOn(name_, DbError(QStringLiteral("The connection is not open"), QString()));
        PGresult* r = PQexec(c, statements.join(QStringLiteral(";\n")).toUtf8().constData());
        const ExecStatusType status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
            PQclear(r);
            return;
        }
        const QString text =
            QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(c)).trimmed();
        const QString code =
            r ? QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE)) : QString();
        PQclear(r);
        throw failedOn(
            name_,
            DbError(
                text +
                    QStringLiteral(" [in a script of %1 schema statements]").arg(statements.size()),
                code));
    });
}

int Db::ddlCount() { return gDdl.load(); }
void Db::resetDdlCount() { gDdl = 0; }
int Db::statementCount() { return gStatements.load(); }
int Db::connectionCount() { return gConnections.load(); }
void Db::resetCounts() {
    gDdl = 0;
    gStatements = 0;
    gConnections = 0;
}

QStringList Db::tables() const {
    QStringList out;
    QSqlQuery q = execPlain(dialect::tableListSql(engine_));
    while (NextRow(q)) out << q.value(0).toString();
    return out;
}

bool Db::tableExists(const QString& table) const {
    for (const QString& t : tables())
        if (t.compare(table, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QStringList Db::columns(const QString& table) const {
    QStringList out;
    QSqlQuery q = exec(dialect::columnListSql(engine_), {table});
    while (NextRow(q)) out << q.value(0).toString();
    return out;
}

bool Db::fieldExists(const QString& table, const QString& column) const {
    const QStringList cols = columns(table);
    if (cols.isEmpty() && !tableExists(table))
        throw DbError(QStringLiteral("Invalid object name '%1'.").arg(table), QString());
    for (const QString& c : cols)
        if (c.compare(column, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// --- Failures -----------------------------------------------------------------

DbFailure ClassifyDbFailure(const QString& text, const QString& sqlState) {
    // connection_exception, admin_shutdown, crash_shutdown, cannot_connect_now.
    if (sqlState.startsWith(QLatin1String("08")) || sqlState == QLatin1String("57P01") ||
        sqlState == QLatin1String("57P02") || sqlState == QLatin1String("57P03"))
        return DbFailure::ServerUnreachable;
    // libpq's and the driver's words for the same, where no code comes with them.
    static const char* const kWords[] = {
        "connection to server",
        "could not connect to server",
        "server closed the connection unexpectedly",
        "no connection to the server",
        "terminating connection due to",
        "the database system is shutting down",
        "the database system is starting up",
        "the database system is in recovery mode",
        "could not send data to server",
        "could not receive data from server",
        "could not translate host name",
        "connection refused",
        "the connection to the database was lost during the action",
    };
    for (const char* w : kWords)
        if (text.contains(QLatin1String(w), Qt::CaseInsensitive)) return DbFailure::ServerUnreachable;
    return DbFailure::Other;
}

QString DbFailureText(const QString& text, const QString& sqlState) {
    // Told already (an error raised again with another's text).
    if (text.startsWith(kServerUnreachableText)) return text;
    if (ClassifyDbFailure(text, sqlState) != DbFailure::ServerUnreachable) return text;
    QString details = text.simplified();
    if (!sqlState.isEmpty()) details += QStringLiteral(" (%1)").arg(sqlState);
    return kServerUnreachableText + QStringLiteral("\nDetails: ") + details;
}

// --- UnitOfWork -------------------------------------------------------------

bool DbError::retryable() const {
    // PostgreSQL: serialization_failure, deadlock_detected.
    return sqlState_ == QLatin1String("40001") || sqlState_ == QLatin1String("40P01");
}

bool DbError::missingDatabase() const { return sqlState_ == kMissingDatabase; }

bool DbError::lockTimedOut() const { return sqlState_ == QLatin1String("55P03"); }

// --- Bounded waits for any lock ------------------------------------------------

namespace {
qint64 monotonicNs() {
    static const QElapsedTimer origin = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return origin.nsecsElapsed();
}

// Who holds what a timed-out statement waited for, as far as the server can
// tell: the oldest other transaction holding a lock on the relation its
// error names, else one holding a whole table of the database, else the
// oldest other transaction open.
QString lockHolderOf(const Db& db, const DbError& e) {
    static const QRegularExpression relation(QStringLiteral("relation \"([A-Za-z0-9_]+)\""));
    const QRegularExpressionMatch m = relation.match(e.text());
    const QString rel = m.hasMatch() ? m.captured(1).toLower() : QString();
    try {
        return db
            .scalar(QStringLiteral(
                        "SELECT COALESCE((SELECT NULLIF(a.application_name, '') FROM pg_locks l "
                        "JOIN pg_stat_activity a ON a.pid = l.pid WHERE l.locktype = 'relation' "
                        "AND l.relation = to_regclass(NULLIF(CAST(? AS text), '')) AND l.granted "
                        "AND "
                        "a.pid <> "
                        "pg_backend_pid() AND a.xact_start IS NOT NULL ORDER BY a.xact_start "
                        "LIMIT 1), (SELECT NULLIF(a.application_name, '') FROM pg_locks l JOIN "
                        "pg_stat_activity a ON a.pid = l.pid WHERE l.locktype = 'relation' AND "
                        "l.granted AND l.mode IN ('ShareLock', 'ShareRowExclusiveLock', "
                        "'ExclusiveLock', 'AccessExclusiveLock') AND a.datname = "
                        "current_database() AND a.pid <> pg_backend_pid() ORDER BY a.xact_start "
                        "LIMIT 1), (SELECT NULLIF(a.application_name, '') FROM pg_stat_activity "
                        "a WHERE a.datname = current_database() AND a.pid <> pg_backend_pid() "
                        "AND a.xact_start IS NOT NULL AND a.backend_type = 'client backend' "
                        "ORDER BY a.xact_start LIMIT 1), '')"),
                    {rel})
            .toString();
    } catch (const DbError&) {
        return QString();
    }
}
}  // namespace

int ActionLockTimeoutMs() {
    return tActionLockMs > 0 ? tActionLockMs : SeriesWaitLimitSeconds() * 1000;
}

ActionLockScope::ActionLockScope(int timeoutMs) : saved_(tActionLockMs) {
    tActionLockMs = std::max(1, timeoutMs);
}

ActionLockScope::~ActionLockScope() { tActionLockMs = saved_; }

ActionLockWait::ActionLockWait() : startedNs_(monotonicNs()) {}

qint64 ActionLockWait::elapsedMs() const { return (monotonicNs() - startedNs_) / 1000000; }

int ActionLockWait::nextTimeoutMs() const {
    const qint64 limit = qint64(SeriesWaitLimitSeconds()) * 1000;
    const qint64 waited = elapsedMs();
    const qint64 slice = shown_ ? 2000 : std::max<qint64>(kSeriesWaitShownAfterMs - waited, 1);
    return int(std::max<qint64>(1, std::min(slice, limit - waited)));
}

void ActionLockWait::afterTimeout(const Db& db, const DbError& e) {
    const QString holder = lockHolderOf(db, e);
    if (!holder.isEmpty()) holder_ = holder;
    const qint64 waited = elapsedMs();
    if (waited >= qint64(SeriesWaitLimitSeconds()) * 1000) {
        if (shown_) NoteSeriesWait({false, holder_, int(waited)});
        shown_ = false;
        throw AppError(LockHeldText(holder_));
    }
    shown_ = true;
    NoteSeriesWait({true, holder_, int(waited)});
}

ActionLockWait::~ActionLockWait() {
    if (shown_) NoteSeriesWait({false, holder_, int(elapsedMs())});
}

QString LockHeldText(const QString& holder) {
    if (holder.trimmed().isEmpty())
        return QStringLiteral("Another workstation holds what this needs; try again");
    return QStringLiteral("Another workstation (%1) holds what this needs; try again")
        .arg(holder.trimmed());
}

// --- Schema changes ---------------------------------------------------------------

namespace {
std::atomic<int> gSchemaWaitLimit{60};

// A session holding a lock on a table of the database, the oldest
// transaction first: a long read outlasts the tills' saves. A read of a view
// holds the tables and views under it too: the view is named, as the
// reader wrote it.
struct TableHolder {
    QString name;  // its workstation's name, else its login
    QString table;
    QVariant pid, since;
};

TableHolder tableHolderOf(const Db& db) {
    try {
        const QList<QVariantList> r = db.rows(QStringLiteral(
            "SELECT COALESCE(NULLIF(a.application_name, ''), a.usename::text), c.relname::text, "
            "a.pid, a.xact_start::text FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid "
            "JOIN pg_class c ON c.oid = l.relation JOIN pg_namespace n ON n.oid = c.relnamespace "
            "WHERE l.locktype = 'relation' AND l.granted AND l.database = (SELECT oid FROM "
            "pg_database WHERE datname = current_database()) AND c.relkind IN ('r', 'p', 'v', 'm') "
            "AND n.nspname = current_schema() AND a.pid <> pg_backend_pid() AND a.xact_start IS "
            "NOT NULL ORDER BY a.xact_start, c.relkind = 'v' DESC, c.relname LIMIT 1"));
        if (r.isEmpty()) return {};
        return {r[0][0].toString(), r[0][1].toString(), r[0][2], r[0][3]};
    } catch (const DbError&) {
        return {};
    }
}
}  // namespace

int SchemaChangeWaitLimitSeconds() { return gSchemaWaitLimit.load(); }
void SetSchemaChangeWaitLimitSeconds(int seconds) { gSchemaWaitLimit = std::max(1, seconds); }

QString SchemaChangeHeldText(const QString& holder, const QString& table) {
    const QString who = holder.trimmed().isEmpty()
                            ? QStringLiteral("another session")
                            : QStringLiteral("another session (%1)").arg(holder.trimmed());
    const QString what = table.trimmed().isEmpty()
                             ? QStringLiteral("a table")
                             : QStringLiteral("the table %1").arg(table.trimmed());
    return QStringLiteral(
               "The database was not changed: %1 holds %2 that the change needs; try again when "
               "it has finished")
        .arg(who, what);
}

SchemaChangeWait::SchemaChangeWait() : startedNs_(monotonicNs()) {}

qint64 SchemaChangeWait::elapsedMs() const { return (monotonicNs() - startedNs_) / 1000000; }

int SchemaChangeWait::nextTimeoutMs() const {
    const qint64 left = qint64(SchemaChangeWaitLimitSeconds()) * 1000 - elapsedMs();
    return int(std::max<qint64>(1, std::min<qint64>(kSchemaLockWaitMs, left)));
}

void SchemaChangeWait::afterTimeout(const Db& db) {
    const TableHolder h = tableHolderOf(db);
    if (!h.name.isEmpty()) {
        holder_ = h.name;
        table_ = h.table;
    }
    const qint64 limit = qint64(SchemaChangeWaitLimitSeconds()) * 1000;
    if (elapsedMs() >= limit) {
        if (shown_) NoteSeriesWait({false, holder_, int(elapsedMs())});
        shown_ = false;
        throw AppError(SchemaChangeHeldText(holder_, table_));
    }
    shown_ = true;
    NoteSeriesWait({true, holder_, int(elapsedMs())});
    // Asked again at once, the change would queue in front of the tills
    // again: first the session it met ends its transaction, or as long as
    // an attempt passes.
    if (!h.pid.isValid()) return;
    QElapsedTimer pause;
    pause.start();
    while (pause.elapsed() < kSchemaLockWaitMs && elapsedMs() < limit) {
        QThread::msleep(50);
        if (!db.scalar(QStringLiteral("SELECT 1 FROM pg_stat_activity WHERE pid = ? AND "
                                      "xact_start::text = ?"),
                       {h.pid, h.since})
                 .isValid())
            return;
    }
}

SchemaChangeWait::~SchemaChangeWait() {
    if (shown_) NoteSeriesWait({false, holder_, int(elapsedMs())});
}

void RunMaintenance(const Db& db, const QString& sql) {
    if (!db.isPg()) {
        db.execPlain(sql);
        return;
    }
    SchemaChangeWait wait;
    struct Reset {
        const Db& db;
        ~Reset() {
            try {
                db.execPlain(QStringLiteral("RESET lock_timeout"));
            } catch (const DbError&) {
                // A session gone: nothing of it to reset.
            }
        }
    } reset{db};
    for (;;) {
        try {
            // Its own time-out, not the statement's wait outside a transaction.
            ActionLockScope scope(wait.nextTimeoutMs());
            db.execPlain(QStringLiteral("SET lock_timeout = %1").arg(wait.nextTimeoutMs()));
            db.execPlain(sql);
            return;
        } catch (const DbError& e) {
            if (!e.lockTimedOut()) throw;
            wait.afterTimeout(db);
        }
    }
}

bool DbError::uniqueViolation() const {
    // PostgreSQL: unique_violation; SQLite: the extended codes of a unique or
    // primary key constraint (older drivers give only the primary code 19).
    return sqlState_ == QLatin1String("23505") || sqlState_ == QLatin1String("2067") ||
           sqlState_ == QLatin1String("1555") ||
           (sqlState_ == QLatin1String("19") && text().contains(QLatin1String("UNIQUE constraint failed")));
}

UnitOfWork::UnitOfWork(const Db& db) : db_(db), exceptionsAtStart_(std::uncaught_exceptions()) {
    QSqlDatabase h = db_.handle();
    const int depth = uowDepth(db_.connectionName()) + 1;
    QSqlQuery q(h);
    QString begin;
    if (depth > 1)
        begin = QStringLiteral("SAVEPOINT uow_%1").arg(depth);
    else if (db_.isPg())
        // No lock is waited for without bound (see RunAction); one round trip.
        begin = QStringLiteral("BEGIN; SET LOCAL lock_timeout = %1").arg(ActionLockTimeoutMs());
    else
        begin = QStringLiteral("BEGIN IMMEDIATE");
    ++gStatements;
    const bool begun = q.exec(begin);
    if (!db_.isPg() && depth == 1) endSqliteWait();
    if (!begun) {
        // Another workstation kept the write lock past the limit: nothing
        // was done, and the user may try again.
        if (!db_.isPg() && depth == 1 && sqliteBusyError(q.lastError()))
            throw AppError(SeriesHeldText(QString()));
        throw failedOn(db_.connectionName(), errorOf(q.lastError()));
    }
    depth_ = enterUow(db_.connectionName());
    if (depth_ == 1) {
        QMutexLocker l(&gUowMutex);
        gUowThread.insert(db_.connectionName(), QThread::currentThread());
    }
}

UnitOfWork::~UnitOfWork() {
    if (depth_ == 0) return;
    if (!done_) {
        // A joined unit of work left by an exception: the action it joined
        // cannot commit half of itself.
        if (depth_ > 1 && std::uncaught_exceptions() > exceptionsAtStart_)
            doom(db_.connectionName(), QStringLiteral("The action stopped part-way and was undone"));
        QSqlDatabase db = QSqlDatabase::database(db_.connectionName(), false);
        if (db.isOpen()) {
            QSqlQuery q(db);
            if (depth_ > 1) {
                q.exec(QStringLiteral("ROLLBACK TO SAVEPOINT uow_%1").arg(depth_));
                q.exec(QStringLiteral("RELEASE SAVEPOINT uow_%1").arg(depth_));
            } else {
                q.exec(QStringLiteral("ROLLBACK"));
            }
        }
    }
    leaveUow(db_.connectionName());
}

void UnitOfWork::commit() {
    if (done_ || depth_ == 0) throw DbError(QStringLiteral("The action was already committed"));
    QSqlQuery q(db_.handle());
    if (depth_ == 1) {
        std::optional<Doom> failed;
        {
            QMutexLocker l(&gUowMutex);
            if (gDoom.contains(db_.connectionName())) failed = gDoom.value(db_.connectionName());
        }
        if (failed) {
            // The whole action goes, whatever its caller caught on the way.
            ++gStatements;
            q.exec(QStringLiteral("ROLLBACK"));
            done_ = true;
            leaveUow(db_.connectionName());
            depth_ = 0;
            throw DbError(failed->text, failed->sqlState);
        }
    }
    const QString sql =
        depth_ > 1 ? QStringLiteral("RELEASE SAVEPOINT uow_%1").arg(depth_) : QStringLiteral("COMMIT");
    CommitHook hook;
    if (depth_ == 1) {
        QMutexLocker l(&gUowMutex);
        hook = gCommitHook;
    }
    if (hook) hook(db_, false);
    ++gStatements;
    if (!q.exec(sql)) throw failedOn(db_.connectionName(), errorOf(q.lastError()));
    done_ = true;
    // The transaction (or savepoint) has ended: later work on this
    // connection is not part of it.
    leaveUow(db_.connectionName());
    const bool outer = depth_ == 1;
    depth_ = 0;
    if (hook && outer) hook(db_, true);
}

void UnitOfWork::setCommitHook(CommitHook hook) {
    QMutexLocker l(&gUowMutex);
    gCommitHook = std::move(hook);
}

bool UnitOfWork::openOn(const QString& connectionName) { return uowDepth(connectionName) > 0; }

QString UnitOfWork::failureOn(const QString& connectionName) {
    QMutexLocker l(&gUowMutex);
    return gDoom.value(connectionName).text;
}

void NoteActionFailure(const QString& text) {
    QMutexLocker l(&gUowMutex);
    QThread* const self = QThread::currentThread();
    for (auto it = gUowThread.cbegin(); it != gUowThread.cend(); ++it)
        if (it.value() == self) doomLocked(it.key(), text, QString());
}

namespace {

const QString kLockNotAvailable = QStringLiteral("55P03");

// A statement sent on its own and waited for while the screen is told: the
// wait stays in the server's queue for the row however long it lasts, and is
// given up only at the limit (the statement cancelled, the action with it).
// tick is called each time the screen is to be told; it gives whether to give
// up. The error, if any; rows counts the rows that came back, firstRow takes
// the first one's values as text.
std::optional<DbError> queuedStep(PGconn* c, const QString& sql, const QStringList& values,
                                  const std::function<bool(qint64&)>& nextTick, int* rows = nullptr,
                                  QStringList* firstRow = nullptr) {
    ++gStatements;
    // libpq's own placeholders, in the order of the values.
    QString numbered;
    int n = 0;
    for (const QChar ch : sql) {
        if (ch == QLatin1Char('?'))
            numbered += QStringLiteral("$%1").arg(++n);
        else
            numbered += ch;
    }
    const QByteArray text = numbered.toUtf8();
    QList<QByteArray> bytes;
    std::vector<const char*> pointers;
    for (const QString& v : values) bytes << v.toUtf8();
    for (const QByteArray& b : bytes) pointers.push_back(b.constData());
    if (!PQsendQueryParams(c, text.constData(), int(pointers.size()), nullptr, pointers.data(),
                           nullptr, nullptr, 0))
        return DbError(QString::fromUtf8(PQerrorMessage(c)).trimmed());
    bool cancelled = false;
    while (PQisBusy(c)) {
        qint64 untilMs = -1;
        if (!cancelled && nextTick(untilMs)) {
            // Given up: the server stops the wait; its answer follows.
            if (PGcancel* cancel = PQgetCancel(c)) {
                char why[256];
                PQcancel(cancel, why, sizeof why);
                PQfreeCancel(cancel);
            }
            cancelled = true;
            untilMs = -1;
        }
        pollfd p{PQsocket(c), POLLIN, 0};
        if (p.fd < 0) break;
        const int r = poll(&p, 1, untilMs < 0 ? -1 : int(std::min<qint64>(untilMs, INT_MAX)));
        if (r < 0 && errno != EINTR) break;
        if (r > 0 && !PQconsumeInput(c)) break;
    }
    std::optional<DbError> e;
    while (PGresult* r = PQgetResult(c)) {
        const ExecStatusType status = PQresultStatus(r);
        if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) {
            if (rows) *rows += PQntuples(r);
            if (firstRow && firstRow->isEmpty() && PQntuples(r) > 0)
                for (int f = 0; f < PQnfields(r); ++f)
                    *firstRow << QString::fromUtf8(PQgetvalue(r, 0, f));
        } else if (!e) {
            const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
            e = DbError(QString::fromUtf8(PQresultErrorMessage(r)).trimmed(),
                        QString::fromLatin1(state ? state : ""));
        }
        PQclear(r);
    }
    if (!e && PQstatus(c) != CONNECTION_OK)
        e = DbError(QString::fromUtf8(PQerrorMessage(c)).trimmed());
    return e;
}

// Who holds the key's row, asked on a session of its own: a question on
// the waiting session would take it out of the server's queue. Asked only
// once the screen is to be told, so a wait of a moment costs nothing; the
// session's options bound its own wait for a table to a second.
QString seriesHolderOf(const QSqlDatabase& h, int waitingPid, const QString& key) {
    QString name = QStringLiteral("series holder of ") + h.connectionName();
    while (QSqlDatabase::contains(name)) name += QLatin1Char('+');
    QString holder;
    {
        QSqlDatabase side = QSqlDatabase::cloneDatabase(h, name);
        if (side.open()) {
            QSqlQuery q(side);
            const QString pid = QString::number(waitingPid);
            if (q.prepare(series_sql::holderOf())) {
                for (const QString& v : {key, pid, key, pid, pid}) q.addBindValue(v);
                if (q.exec() && q.next()) holder = q.value(0).toString();
            }
        }
        side.close();
    }
    QSqlDatabase::removeDatabase(name);
    return holder;
}

// PostgreSQL: holds the keys' rows of SERIESLOCK until the transaction ends,
// in the keys' order. FOR UPDATE needs UPDATE on the table, which a login
// that may only read has not: it can neither take a series nor hold one up.
// A row held elsewhere is waited for as series_wait.h says: in the server's
// queue for it from the first moment to the last, never undone and asked
// again (which would send the till to the back of the queue), the screen
// told after a second and every two after, given up at the limit.
void lockSeriesRows(const Db& db, const QStringList& keys) {
    // Free rows are taken at once, in one round trip; the first one held
    // elsewhere (or missing) is then waited for (or made), and the keys after
    // it are tried at once again: a new key (a new customer's mobile) costs
    // its own wait steps, not those of every key after it.
    const auto tryHold = [&db](const QStringList& wanted) {
        return db.scalar(series_sql::tryLock(int(wanted.size())),
                         QVariantList(wanted.begin(), wanted.end()))
            .toInt();
    };
    QStringList rest = keys.mid(tryHold(keys));
    if (rest.isEmpty()) return;

    const QString conn = db.connectionName();
    const QSqlDatabase h = db.handle();
    PGconn* const c = pgConnOf(h.driver());
    if (!c) throw failedOn(conn, DbError(QStringLiteral("The server's session is not open")));
    const qint64 limitMs = qint64(SeriesWaitLimitSeconds()) * 1000;
    QElapsedTimer clock;
    clock.start();
    bool shown = false, gaveUp = false;
    QString holder;
    qint64 nextTellMs = kSeriesWaitShownAfterMs;
    // Between the server's answers: tells the screen when it is time, and
    // says when the limit has come.
    QString waiting;  // the key waited for
    const auto tick = [&](qint64& untilMs) {
        const qint64 now = clock.elapsed();
        if (now >= limitMs) return gaveUp = true;
        if (now >= nextTellMs) {
            if (holder.isEmpty()) holder = seriesHolderOf(h, PQbackendPID(c), waiting);
            shown = true;
            NoteSeriesWait({true, holder, int(now)});
            nextTellMs = now + 2000;
        }
        untilMs = std::max<qint64>(1, std::min(nextTellMs, limitMs) - clock.elapsed());
        return false;
    };
    auto giveUp = [&](std::optional<DbError> e) {
        if (shown) NoteSeriesWait({false, holder, int(clock.elapsed())});
        if (e) throw failedOn(conn, *e);
        if (holder.isEmpty()) holder = seriesHolderOf(h, PQbackendPID(c), waiting);
        throw AppError(SeriesHeldText(holder));
    };
    while (!rest.isEmpty()) {
        waiting = rest.takeFirst();
        // The key's row made where it has none, with the wait's time-out
        // (the server's own only backs up the limit kept here): a row this
        // transaction just made is seen by no one else until it ends, and
        // anyone making the same key waits for it: it is held.
        int made = 0;
        std::optional<DbError> e =
            queuedStep(c, series_sql::makeKey(),
                       {QString::number(std::max<qint64>(1, limitMs - clock.elapsed()) + 1000),
                        waiting, QString::number(ActionLockTimeoutMs())},
                       tick, &made);
        // Else waited for, with the keys after it tried and the action's
        // time-out set in the same round trip.
        QStringList held;
        if (!e && !made)
            e = queuedStep(c, series_sql::lockThenTry(int(rest.size())),
                           QStringList{waiting} + rest << QString::number(ActionLockTimeoutMs()),
                           tick, nullptr, &held);
        if (e) {
            // The limit, or the server's time-out behind it: nothing taken.
            if (gaveUp || e->sqlState() == kLockNotAvailable ||
                e->sqlState() == QLatin1String("57014"))
                giveUp(std::nullopt);
            giveUp(e);
        }
        if (!made) {
            rest = rest.mid(held.value(1).toInt());
            continue;
        }
        // Made, with the action's own time-out back: the keys after it are
        // tried at once.
        if (!rest.isEmpty())
            rest = rest.mid(db.scalar(series_sql::tryLock(int(rest.size())),
                                      QVariantList(rest.begin(), rest.end()))
                                .toInt());
    }
    if (shown) NoteSeriesWait({false, holder, int(clock.elapsed())});
}

}  // namespace

void UnitOfWork::lockSeries(const QString& key) {
    if (!db_.isPg() || lockHeld(db_.connectionName(), key)) return;
    lockSeriesRows(db_, {key});
    // A savepoint rolled back gives up what it took: only the outermost notes.
    if (depth_ == 1) noteLock(db_.connectionName(), key);
}


void UnitOfWork::lock(std::initializer_list<LockKey> keys) { lock(QList<LockKey>(keys)); }

void UnitOfWork::lock(QList<LockKey> keys) {
    std::sort(keys.begin(), keys.end(), [](const LockKey& a, const LockKey& b) {
        return a.rank != b.rank ? a.rank < b.rank : a.key < b.key;
    });
    if (!db_.isPg()) return;
    keys.removeIf([&](const LockKey& k) { return lockHeld(db_.connectionName(), k.key); });
    if (keys.isEmpty()) return;
    QStringList wanted;
    for (const LockKey& k : keys)
        if (!wanted.contains(k.key)) wanted << k.key;
    lockSeriesRows(db_, wanted);
    if (depth_ == 1)
        for (const LockKey& k : keys) noteLock(db_.connectionName(), k.key);
}

QVariant SqlDateParam(const QDate& d) {
    return d.isValid() ? QVariant(d.toString(QStringLiteral("yyyy-MM-dd"))) : QVariant();
}

QVariant SqlDateTimeParam(const QDateTime& d) {
    return d.isValid() ? QVariant(d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) : QVariant();
}

// --- Databases on a server ------------------------------------------------

bool IsSafeDatabaseName(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_]{1,63}$"));
    return re.match(name).hasMatch();
}

static void requireSafeName(const QString& name) {
    if (!IsSafeDatabaseName(name))
        throw DbError(QStringLiteral("Invalid database name \"%1\": only letters, digits and _ are allowed")
                          .arg(name));
}

QString SqliteDatabasePath(const ServerSettings& s, const QString& name) {
    QDir dir(QDir(s.appFolder).filePath(QStringLiteral("Data")));
    const QString wanted = name + QStringLiteral(".sqlite");
    // The server compared names without case; so does the file look-up.
    for (const QString& f : dir.entryList({QStringLiteral("*.sqlite")}, QDir::Files))
        if (f.compare(wanted, Qt::CaseInsensitive) == 0) return dir.filePath(f);
    return dir.filePath(wanted);
}

bool DatabaseExists(const ServerSettings& s, const QString& name) {
    requireSafeName(name);
    if (s.engine == Engine::SQLite) return QFileInfo::exists(SqliteDatabasePath(s, name));
    return withMaintenance(s, [&](const Db& m) {
        return m.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname = ?"),
                        {name.toLower()})
                   .toInt() > 0;
    });
}

namespace {
void revokePublicCreate(const Db& db) {
    if (!db.isPg()) return;
    // Servers before 15 let every login create in public, where a function
    // named as a built-in one would run as whoever calls it. A login that
    // does not own the schema cannot revoke it; the reader check then
    // refuses a reader that may create there.
    QSqlQuery q(db.handle());
    ++gStatements;
    q.exec(QStringLiteral("REVOKE CREATE ON SCHEMA public FROM PUBLIC"));
}
}  // namespace

void CreateDatabase(const ServerSettings& s, const QString& name) {
    requireSafeName(name);
    if (s.engine == Engine::SQLite) {
        MakeOwnerOnlyPath(QDir(s.appFolder).filePath(QStringLiteral("Data")));
        const QString path = SqliteDatabasePath(s, name);
        if (QFileInfo::exists(path)) throw DbError(QStringLiteral("Database %1 already exists").arg(name));
        Db db = OpenSqliteFile(path, tempConnName("create"), true);
        const QString cn = db.connectionName();
        db.close();
        QSqlDatabase::removeDatabase(cn);
        return;
    }
    withMaintenance(s, [&](const Db& m) {
        // The name was checked above: identifiers cannot be bound.
        m.execDdl(QStringLiteral("CREATE DATABASE %1").arg(name.toLower()));
        return 0;
    });
    const QString cn = tempConnName("ext");
    {
        QSqlDatabase db = addPg(s, name.toLower(), cn);
        ++gConnections;
        if (!db.open()) {
            const QString err = describe(db.lastError());
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(cn);
            throw DbError(err);
        }
        QSqlQuery q(db);
        const bool ok = q.exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"));
        const QString err = describe(q.lastError());
        if (ok) revokePublicCreate(Db(cn, Engine::PostgreSQL, name));
        q = QSqlQuery();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(cn);
        if (!ok) {
            DropDatabase(s, name);
            throw DbError(err);
        }
    }
}


void DropDatabase(const ServerSettings& s, const QString& name) {
    requireSafeName(name);
    if (s.engine == Engine::SQLite) {
        const QString path = SqliteDatabasePath(s, name);
        QFile::remove(path);
        QFile::remove(path + QStringLiteral("-wal"));
        QFile::remove(path + QStringLiteral("-shm"));
        return;
    }
    withMaintenance(s, [&](const Db& m) {
        m.execDdl(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name.toLower()));
        return 0;
    });
}

void CopyDatabase(const ServerSettings& s, const QString& name, const QString& from) {
    requireSafeName(name);
    requireSafeName(from);
    if (s.engine != Engine::PostgreSQL)
        throw DbError(QStringLiteral("Only a database server copies a database"));
    withMaintenance(s, [&](const Db& m) {
        // The names were checked above: identifiers cannot be bound.
        m.execDdl(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(name.toLower(), from.toLower()));
        return 0;
    });
}

void KeepSealedCopy(const ServerSettings& s, const QString& from, const QString& name, bool replace) {
    requireSafeName(name);
    requireSafeName(from);
    if (s.engine != Engine::PostgreSQL)
        throw DbError(QStringLiteral("Only a database server copies a database"));
    withMaintenance(s, [&](const Db& m) {
        if (replace) m.execDdl(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name.toLower()));
        m.execDdl(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(name.toLower(), from.toLower()));
        m.execDdl(QStringLiteral("ALTER DATABASE %1 WITH ALLOW_CONNECTIONS false").arg(name.toLower()));
        return 0;
    });
}

namespace {
// The server refuses a connection to a missing database with SQLSTATE 3D000,
// but libpq hands the driver only the message, which is the server's
// English text unless its lc_messages says otherwise.
bool refusedAsMissing(const QString& message, const QString& serverName) {
    return message.contains(QStringLiteral("database \"%1\" does not exist").arg(serverName));
}

// A refusal in another language: the server is asked, once it has shown it
// answers. One that let the attempt run into its time-out is not tried again.
bool missingAfterRefusal(const ServerSettings& s, const QString& serverName, qint64 attemptMs) {
    if (attemptMs > 5000) return false;
    try {
        return withMaintenance(s, [&](const Db& m) {
            return !m.scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"),
                             {serverName})
                        .isValid();
        });
    } catch (const DbError&) {
        return false;
    }
}
}  // namespace

Db OpenDatabase(const ServerSettings& s, const QString& name, const QString& connectionName) {
    requireSafeName(name);
    if (s.engine == Engine::SQLite) {
        const QString path = SqliteDatabasePath(s, name);
        if (!QFileInfo::exists(path))
            throw DbError(QStringLiteral("Cannot open database \"%1\": it does not exist").arg(name),
                          kMissingDatabase);
        Db db = OpenSqliteFile(path, connectionName, false);
        return Db(connectionName, Engine::SQLite, name);
    }
    const QString serverName = name.toLower();
    QSqlDatabase db = addPg(s, serverName, connectionName);
    ++gConnections;
    QElapsedTimer attempt;
    attempt.start();
    if (!db.open()) {
        const QString message = describe(db.lastError());
        const bool missing = refusedAsMissing(message, serverName) ||
                             missingAfterRefusal(s, serverName, attempt.elapsed());
        throw DbError(message, missing ? kMissingDatabase : QString());
    }
    return Db(connectionName, Engine::PostgreSQL, name);
}

Db AddDatabase(const ServerSettings& s, const QString& name, const QString& connectionName) {
    if (s.engine == Engine::SQLite) return OpenDatabase(s, name, connectionName);
    requireSafeName(name);
    addPg(s, name.toLower(), connectionName);
    return Db(connectionName, Engine::PostgreSQL, name);
}

Db OpenSqliteFile(const QString& path, const QString& connectionName, bool create,
                  bool readOnly) {
    if (!create && !QFileInfo::exists(path))
        throw DbError(QStringLiteral("Cannot open \"%1\": the file does not exist").arg(path), QString());
    // A new database holds the shop's data from its first row: owner-only
    // from the start (its -wal and -shm files take its mode).
    if (create && !QFileInfo::exists(path)) {
        try {
            CreateOwnerOnlyFile(path);
        } catch (const AppError& e) {
            throw DbError(e.text(), QString());
        }
    }
    if (QSqlDatabase::contains(connectionName)) QSqlDatabase::removeDatabase(connectionName);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(path);
    db.setConnectOptions(QString::fromLatin1(kSqliteOptions) +
                         (readOnly ? QStringLiteral(";QSQLITE_OPEN_READONLY") : QString()));
    ++gConnections;
    if (!db.open()) throw DbError(describe(db.lastError()), QString());
    if (!readOnly) initSqlite(db);
    return Db(connectionName, Engine::SQLite, QFileInfo(path).completeBaseName());
}
