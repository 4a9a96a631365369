#pragma once
// One read-only snapshot for a report: every statement inside sees the same
// committed state, and no till waits on it. SQLite: a deferred BEGIN (the
// first read fixes the WAL snapshot, no lock is taken; query_only refuses a
// write until the end). PostgreSQL: BEGIN ISOLATION LEVEL REPEATABLE READ
// READ ONLY, every statement planned for its own values. Always rolled back;
// a write inside fails.
#include "db/database.h"

class ReadTransaction {
public:
    explicit ReadTransaction(const Db& db);
    ~ReadTransaction();
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;
    const Db& db() const { return db_; }

private:
    Db db_;
    bool open_ = false;
};

// Stops the statement running on a connection from another thread.
// token: taken on the connection's own thread before it runs (SQLite: its
// handle; PostgreSQL: its backend pid). Cancel: SQLite sqlite3_interrupt on
// the handle; PostgreSQL SELECT pg_cancel_backend(?) on the given
// connection (any other connection to the same server, e.g. the screen's).
struct CancelToken {
    Engine engine = Engine::SQLite;
    void* sqliteHandle = nullptr;
    qint64 pgPid = 0;
    bool valid() const { return sqliteHandle != nullptr || pgPid != 0; }
};
CancelToken CancelTokenOf(const Db& db);
void CancelStatement(const CancelToken& token, const Db& other);
// Whether a DbError is the statement being cancelled (interrupted).
bool IsCancelled(const DbError& e);
