#include "db/read_transaction.h"

#include <sqlite3.h>

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include "db/dialect.h"

ReadTransaction::ReadTransaction(const Db& db) : db_(db) {
    QSqlQuery q(db_.handle());
    // SQLite's deferred BEGIN takes no lock: the first read fixes the snapshot.
    // Nor does it refuse a write, which query_only does until the end.
    if (!db_.isPg() && !q.exec(QStringLiteral("PRAGMA query_only = ON")))
        throw DbError(q.lastError().text(), q.lastError().nativeErrorCode());
    // A lock is waited for as long as a transaction outside an action waits.
    // A report's statements are kept prepared and run over many periods: each
    // run is planned for its own dates, as a plan kept for any period guesses
    // a year of lines to be a few and looks every one up by key. PostgreSQL
    // takes the three in one round trip.
    QString begin = QStringLiteral("BEGIN");
    if (db_.isPg()) {
        begin = QStringLiteral(
                    "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY; SET LOCAL "
                    "lock_timeout = %1")
                    .arg(ActionLockTimeoutMs());
        if (const QString plans = dialect::customPlansSql(db_.engine()); !plans.isEmpty())
            begin += QStringLiteral("; ") + plans;
    }
    if (!q.exec(begin)) {
        const DbError e(q.lastError().text(), q.lastError().nativeErrorCode());
        // A part that failed after BEGIN leaves PostgreSQL's transaction open.
        q.exec(db_.isPg() ? QStringLiteral("ROLLBACK") : QStringLiteral("PRAGMA query_only = OFF"));
        throw e;
    }
    open_ = true;
}

ReadTransaction::~ReadTransaction() {
    if (!open_) return;
    QSqlDatabase h = QSqlDatabase::database(db_.connectionName(), false);
    if (!h.isOpen()) return;
    QSqlQuery q(h);
    q.exec(QStringLiteral("ROLLBACK"));
    if (!db_.isPg()) q.exec(QStringLiteral("PRAGMA query_only = OFF"));
}

// --- Cancel -----------------------------------------------------------------

namespace {
// SQLite's handle of an open Qt connection (the library Qt's driver uses).
sqlite3* sqliteHandleOf(const QSqlDatabase& h) {
    const QVariant v = h.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}
}  // namespace

CancelToken CancelTokenOf(const Db& db) {
    CancelToken t;
    t.engine = db.engine();
    const QSqlDatabase h = db.handle();
    if (db.isPg()) {
        // Sent as it stands: not one of the program's statements to count.
        QSqlQuery q(h);
        if (!q.exec(QStringLiteral("SELECT pg_backend_pid()")) || !NextRow(q))
            throw DbError(q.lastError().text(), q.lastError().nativeErrorCode());
        t.pgPid = q.value(0).toLongLong();
    } else {
        t.sqliteHandle = sqliteHandleOf(h);
        if (!t.sqliteHandle)
            throw DbError(QStringLiteral("The SQLite connection cannot be interrupted"), QString());
    }
    return t;
}

void CancelStatement(const CancelToken& token, const Db& other) {
    if (!token.valid()) return;
    if (token.engine == Engine::SQLite) {
        // Safe from any thread while the connection stays open.
        sqlite3_interrupt(static_cast<sqlite3*>(token.sqliteHandle));
        return;
    }
    // The reader's own connection is busy with the statement: another one asks the server.
    other.scalar(QStringLiteral("SELECT pg_cancel_backend(?)"), {token.pgPid});
}

bool IsCancelled(const DbError& e) {
    // PostgreSQL query_canceled; SQLite SQLITE_INTERRUPT as the driver reports it.
    return e.sqlState() == QLatin1String("57014") ||
           e.sqlState() == QString::number(SQLITE_INTERRUPT);
}
