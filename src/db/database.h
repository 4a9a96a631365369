#pragma once
// The database layer: one handle type for the three stores on both engines.
// Every statement binds its values; engine differences live in dialect.h.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <stdexcept>
#include <type_traits>
#include <functional>
#include <memory>
#include <initializer_list>
#include <QList>

#include "db/app_error.h"

enum class Engine { SQLite, PostgreSQL };

// The kinds of database failure the user is told apart.
enum class DbFailure { ServerUnreachable, Other };
// The one routine that tells them: a server that cannot be reached, has
// ended the session (a restart, a crash, an administrator) or is starting
// or stopping, by the server's code (class 08, 57P01-57P03) or, where the
// driver gives none, by the client library's words.
DbFailure ClassifyDbFailure(const QString& text, const QString& sqlState);
// Said instead of the driver's words when the server cannot be reached.
inline const QString kServerUnreachableText = QStringLiteral(
    "The database server cannot be reached. Your lines are kept; try again when it is back.");
// What the user reads for a failure: for an unreachable server the plain
// words above with the server's own text on a details line; else the text.
QString DbFailureText(const QString& text, const QString& sqlState);

// A failed statement or connection; what() and text() carry the description
// shown after "Error :" (DbFailureText).
class DbError : public AppError {
public:
    explicit DbError(const QString& text) : AppError(DbFailureText(text, QString())) {}
    // Raised by the data layer, which marks a failed statement's action
    // itself: an error of opening or creating a database fails no action.
    DbError(const QString& text, const QString& sqlState)
        : AppError(DbFailureText(text, sqlState), false), sqlState_(sqlState) {}
    bool serverUnreachable() const {
        return text().startsWith(kServerUnreachableText);
    }
    // The server's error code (SQLSTATE on PostgreSQL), empty when none.
    const QString& sqlState() const { return sqlState_; }
    // A deadlock or serialization failure: the action may be run again.
    bool retryable() const;
    // A statement gave up waiting for a lock (PostgreSQL's lock_timeout).
    bool lockTimedOut() const;
    // A row refused by a unique index: the caller tells which value is taken.
    bool uniqueViolation() const;
    // The database named by a connection does not exist (kMissingDatabase).
    bool missingDatabase() const;

private:
    QString sqlState_;
};

// Reads the next row of a query: false at the end of its rows, DbError when
// the engine stopped the read (interrupted, a value it could not make), so
// that the rows read before are never taken for the whole result. Every loop
// over a QSqlQuery's rows reads through it.
bool NextRow(QSqlQuery& q);
// What a value of a result takes in memory, roughly: its text or bytes.
qint64 ValueBytes(const QVariant& v);
// A read stopped because its values passed a byte bound (see rowsUpTo).
inline const QString kResultTooLarge = QStringLiteral("RESULT_TOO_LARGE");
QString ResultTooLargeText(qint64 maxBytes);
DbError ResultTooLarge(qint64 maxBytes);

// PostgreSQL's invalid_catalog_name: a connection named a database that does
// not exist. OpenDatabase gives it on both engines.
inline const QString kMissingDatabase = QStringLiteral("3D000");

// A statement with its values, made by one routine for another to send,
// alone or inside a statement of its own.
struct BoundStatement {
    QString sql;
    QVariantList params;
};

// Where the databases of an installation live, read from Sql.txt.
struct ServerSettings {
    Engine engine = Engine::SQLite;
    QString appFolder;  // the data root: Sql.txt, Data/, company folders
    QString host;       // PostgreSQL host name or socket folder
    int port = 5432;
    QString mainDb;     // line 2, with its recorded case
    QString user;
    QString password;
    bool osLogin = false;  // line 5 "Local"
};

// One named connection. Copies share the same underlying connection.
class Db {
public:
    Db() = default;
    Db(const QString& connectionName, Engine engine, const QString& recordedName);

    bool valid() const { return !name_.isEmpty(); }
    Engine engine() const { return engine_; }
    bool isPg() const { return engine_ == Engine::PostgreSQL; }
    const QString& connectionName() const { return name_; }
    // The database name as the system records it (Sql.txt line 2, TBL_STAR).
    const QString& recordedName() const { return recorded_; }

    // The live handle; a connection found closed is opened again with the
    // settings it was first opened with.
    QSqlDatabase handle() const;
    bool isOpen() const;
    void close() const;

    QSqlQuery exec(const QString& sql, const QVariantList& params = {}) const;
    // First column of the first row, or an invalid QVariant when no row.
    QVariant scalar(const QString& sql, const QVariantList& params = {}) const;
    // Number of rows changed.
    int execCount(const QString& sql, const QVariantList& params = {}) const;
    // Runs "INSERT ... RETURNING <column>" and gives the new identity.
    qint64 insertReturning(const QString& sql, const QVariantList& params = {}) const;
    // Every row, each as its column values: the statement is prepared once per
    // connection and reused, and read whole before this returns.
    QList<QVariantList> rows(const QString& sql, const QVariantList& params = {}) const;
    // The same rows handed to fn one at a time as they are read, none kept
    // (a report of a year's lines). fn runs no statement on this connection:
    // PostgreSQL is still sending the rest of the result.
    void eachRow(const QString& sql, const QVariantList& params,
                 const std::function<void(const QVariantList& row)>& fn) const;
    // The same reading at most maxRows rows: columns gets the result's column
    // names, more whether further rows were left unread. Past maxBytes of
    // values (counted as ValueBytes, as they are read; negative: no bound)
    // the read stops with ResultTooLarge.
    QList<QVariantList> rowsUpTo(const QString& sql, const QVariantList& params, int maxRows,
                                 QStringList* columns, bool* more, qint64 maxBytes = -1) const;
    // Schema statements: counted so that callers and tests can see that an
    // up-to-date database gets none.
    void execDdl(const QString& sql) const;
    // A statement without values sent as it stands: one round trip on
    // PostgreSQL, where exec() prepares, runs and frees it in three.
    QSqlQuery execPlain(const QString& sql) const;
    // Schema statements sent as one script (one round trip on PostgreSQL);
    // each counts as a schema statement.
    void execDdlScript(const QStringList& statements) const;

    bool tableExists(const QString& table) const;  // tables and views, any case
    // Throws when the table itself is missing, as the original did.
    bool fieldExists(const QString& table, const QString& column) const;
    QStringList columns(const QString& table) const;  // in table order
    QStringList tables() const;

    // Schema statements run on any connection since the program started.
    static int ddlCount();
    static void resetDdlCount();
    // Statements sent and connections opened since the program started (or
    // resetCounts), so that tests can see what a path costs.
    static int statementCount();
    static int connectionCount();
    static void resetCounts();
    // Tests: sees each statement exec, scalar, execCount, insertReturning and
    // rows run, with its values, just before it runs (nullptr: none).
    using StatementObserver = std::function<void(const QString& sql, const QVariantList& params)>;
    static void setStatementObserver(StatementObserver observer);

private:
    std::shared_ptr<QSqlQuery> prepared(const QString& sql) const;
    template <typename Fn>
    auto runPrepared(const QString& sql, const QVariantList& params, Fn read) const;
    QString name_;
    Engine engine_ = Engine::SQLite;
    QString recorded_;
};

struct LockKey;

// One action's transaction. Commits when told, rolls back in its destructor
// otherwise. A unit of work opened while another is open on the same
// connection joins it through a savepoint: its commit only releases the
// savepoint and only the outermost commit ends the transaction.
// A failed statement, an error raised by a rule (AppError) or an exception
// leaving a joined unit of work dooms the whole action, even where a caller
// catches it: the outermost commit then rolls back and throws the first
// failure, the same on both engines. On SQLite the outermost takes the write lock at once
// so that "largest + 1" numbers taken inside are not shared with another
// workstation.
class UnitOfWork {
public:
    explicit UnitOfWork(const Db& db);
    ~UnitOfWork();
    UnitOfWork(const UnitOfWork&) = delete;
    UnitOfWork& operator=(const UnitOfWork&) = delete;
    void commit();
    const Db& db() const { return db_; }
    bool outermost() const { return depth_ == 1; }
    // PostgreSQL: holds the series' row of SERIESLOCK (FOR UPDATE, which a
    // login that may only read cannot take) until the end of the
    // transaction; a series held elsewhere is waited for as series_wait.h
    // says. SQLite's write lock already covers it.
    void lockSeries(const QString& key);
    // Takes the given locks in the one fixed order (see series_locks.h).
    void lock(std::initializer_list<LockKey> keys);
    void lock(QList<LockKey> keys);

    // Whether a unit of work is open on the connection of that name.
    static bool openOn(const QString& connectionName);
    // Tests: runs just before an outermost COMMIT (committed false) and just
    // after one went through (true); what it throws is the commit's failure,
    // as a connection lost on the way would be (nullptr: none).
    using CommitHook = std::function<void(const Db& db, bool committed)>;
    static void setCommitHook(CommitHook hook);
    // The first failure that doomed the action open on the connection
    // (empty when none).
    static QString failureOn(const QString& connectionName);

private:
    Db db_;
    int depth_ = 0;
    int exceptionsAtStart_ = 0;
    bool done_ = false;
};

// Runs one action in its own unit of work and commits it. On PostgreSQL an
// action that fails with a deadlock or serialization error is run again from
// the start, up to kActionRetries more times, before the error reaches the
// caller (a recompute of every line beside several saving tills can lose
// more than once). Inside an open unit of work it only joins it (the outer
// action retries as a whole).
inline constexpr int kActionRetries = 3;

// PostgreSQL: every lock an action's statements meet (a batch row, a table
// another task holds, a document's rows), not only its series, is waited for
// as series_wait.h says. The action's transaction waits for any lock a short
// while; past it the action is undone, the screen told who holds what it
// needs, and the action run again, until the series limit, when it gives up
// with nothing saved. Outside RunAction a transaction waits up to the limit.
class ActionLockWait {
public:
    ActionLockWait();
    // The lock time-out of the attempt about to start, in milliseconds.
    int nextTimeoutMs() const;
    // After an attempt undone by a lock time-out: tells the screen, or
    // throws the give-up (an AppError) past the limit.
    void afterTimeout(const Db& db, const DbError& e);
    // The action has ended: a wait the screen was told of ends too.
    ~ActionLockWait();
    ActionLockWait(const ActionLockWait&) = delete;
    ActionLockWait& operator=(const ActionLockWait&) = delete;

private:
    qint64 elapsedMs() const;
    qint64 startedNs_ = 0;
    bool shown_ = false;
    QString holder_;
};
// Sets the lock time-out the outermost unit of work of this thread begins
// with, for one attempt of an action.
class ActionLockScope {
public:
    explicit ActionLockScope(int timeoutMs);
    ~ActionLockScope();

private:
    int saved_;
};
// The lock time-out a transaction begun now on this thread takes.
int ActionLockTimeoutMs();
// "Another workstation (NAME) holds what this needs; try again".
QString LockHeldText(const QString& holder);

template <typename Fn>
auto RunAction(const Db& db, Fn fn) {
    ActionLockWait wait;
    for (int attempt = 0;; ++attempt) {
        const bool nested = UnitOfWork::openOn(db.connectionName());
        try {
            ActionLockScope scope(nested ? ActionLockTimeoutMs() : wait.nextTimeoutMs());
            UnitOfWork uow(db);
            if constexpr (std::is_void_v<decltype(fn(uow))>) {
                fn(uow);
                uow.commit();
                return;
            } else {
                auto result = fn(uow);
                uow.commit();
                return result;
            }
        } catch (const DbError& e) {
            if (!nested && e.lockTimedOut()) {
                wait.afterTimeout(db, e);
                --attempt;
                continue;
            }
            if (nested || attempt >= kActionRetries || !e.retryable()) throw;
        }
    }
}

// --- Schema changes ---------------------------------------------------------
// PostgreSQL: a schema change (a table made or altered, an index, a view)
// takes locks that every till's statement on its table queues behind, and it
// queues itself behind any long read of that table (a report). So it asks
// for them kSchemaLockWaitMs at a time: past that the change is undone whole
// and the tills queued behind it go on; it runs again once the session it
// met has ended its transaction (or as long again has passed), until
// SchemaChangeWaitLimitSeconds, when it gives up naming who holds the table,
// nothing changed. Its wait is told to the screen as a save's is. Every
// schema change the program makes runs through RunSchemaChange. Inside an
// open unit of work it only joins it; SQLite runs it once (its write lock
// waits as any write does).
inline constexpr int kSchemaLockWaitMs = 2000;
// Seconds a schema change waits in all before it gives up (60 unless set).
int SchemaChangeWaitLimitSeconds();
void SetSchemaChangeWaitLimitSeconds(int seconds);
// "The database was not changed: another session (NAME) holds the table T
// that the change needs; try again when it has finished", without the name
// or the table where the server did not tell them.
QString SchemaChangeHeldText(const QString& holder, const QString& table);

class SchemaChangeWait {
public:
    SchemaChangeWait();
    // The lock time-out of the attempt about to start, in milliseconds.
    int nextTimeoutMs() const;
    // After an attempt undone by a lock time-out: tells the screen and waits
    // for the session holding a table to end its transaction (at most
    // kSchemaLockWaitMs), or throws the give-up (an AppError) past the limit.
    void afterTimeout(const Db& db);
    ~SchemaChangeWait();
    SchemaChangeWait(const SchemaChangeWait&) = delete;
    SchemaChangeWait& operator=(const SchemaChangeWait&) = delete;

private:
    qint64 elapsedMs() const;
    qint64 startedNs_ = 0;
    bool shown_ = false;
    QString holder_, table_;
};

// A maintenance statement that runs outside any transaction (VACUUM,
// ANALYZE): on PostgreSQL it waits for the tables it needs (autovacuum's
// among them) as a schema change does.
void RunMaintenance(const Db& db, const QString& sql);

template <typename Fn>
auto RunSchemaChange(const Db& db, Fn fn) {
    const auto once = [&] {
        UnitOfWork uow(db);
        if constexpr (std::is_void_v<decltype(fn(uow))>) {
            fn(uow);
            uow.commit();
        } else {
            auto result = fn(uow);
            uow.commit();
            return result;
        }
    };
    if (!db.isPg() || UnitOfWork::openOn(db.connectionName())) return once();
    SchemaChangeWait wait;
    for (;;) {
        try {
            ActionLockScope scope(wait.nextTimeoutMs());
            return once();
        } catch (const DbError& e) {
            if (!e.lockTimedOut()) throw;
            wait.afterTimeout(db);
        }
    }
}

// Date binding: calendar dates go to SQL as yyyy-MM-dd on both engines.
QVariant SqlDateParam(const QDate& d);
QVariant SqlDateTimeParam(const QDateTime& d);

// --- Databases on a server ------------------------------------------------
// Database names made from data hold only [A-Za-z0-9_].
bool IsSafeDatabaseName(const QString& name);
bool DatabaseExists(const ServerSettings& s, const QString& name);
// Makes an empty database (throws on a name outside [A-Za-z0-9_]).
void CreateDatabase(const ServerSettings& s, const QString& name);
// Removes a database; used to leave nothing half-made after a failed creation.
void DropDatabase(const ServerSettings& s, const QString& name);
// PostgreSQL: makes a database as a copy of another one on the server
// (CREATE DATABASE … TEMPLATE), which needs no connection to either. Throws
// DbError with the server's code (kMissingDatabase: no such source).
void CopyDatabase(const ServerSettings& s, const QString& name, const QString& from);
// PostgreSQL: makes a copy of a database that no connection is let into, so
// that it stays as made and never holds up a copy of it; replace drops an
// older copy of that name first.
void KeepSealedCopy(const ServerSettings& s, const QString& from, const QString& name, bool replace);
// Opens a connection under connectionName (replacing one of that name) on an
// existing database; throws when it cannot be opened, with missingDatabase()
// set when the database does not exist. No other connection is made to find
// that out while the server's refusal says so.
Db OpenDatabase(const ServerSettings& s, const QString& name, const QString& connectionName);
// SQLite path of a database: <appFolder>/Data/<name>.sqlite (existing file of
// another letter case preferred).
QString SqliteDatabasePath(const ServerSettings& s, const QString& name);
// Opens a local SQLite file (the staging files); creates it when create is set.
// readOnly opens it for reading only (an import source, a report's query): a
// write through it is refused.
Db OpenSqliteFile(const QString& path, const QString& connectionName, bool create,
                  bool readOnly = false);

#include "db/series_locks.h"
