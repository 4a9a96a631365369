#pragma once
// Lets a test that holds a lock go on only once another worker is really
// waiting for it, instead of sleeping and hoping: on PostgreSQL the worker's
// backend waits for a lock in pg_locks (a series' row, or the transaction
// that holds it); on SQLite its
// connection's busy handler has been called (the holder has the write lock).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDeadlineTimer>
#include <QMutex>
#include <QSqlDriver>
#include <QThread>
#include <atomic>
#include <memory>
#include <vector>

#include "db/database.h"

class LockWaitProbe {
public:
    // In the worker's thread, on its own connection, before it asks for the
    // lock. False (with a test failure) when the connection cannot be watched.
    bool watch(const Db& worker) {
        auto w = std::make_unique<Watched>();
        if (worker.isPg()) {
            w->pid = worker.scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
        } else if (!watchBusyHandler(worker, w.get())) {
            ADD_FAILURE() << "cannot install a busy handler on the SQLite connection";
            return false;
        }
        QMutexLocker lock(&mutex_);
        watched_.push_back(std::move(w));
        return true;
    }

    // Waits until that many watched workers wait for a lock; false after the
    // time-out. The observer is any connection to the same database.
    bool waitUntilBlocked(const Db& observer, int workers = 1, int timeoutMs = 30000) {
        QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            if (blocked(observer) >= workers) return true;
            QThread::msleep(5);
        }
        return false;
    }

private:
    struct Watched {
        qint64 pid = 0;                 // PostgreSQL backend
        std::atomic<bool> busy{false};  // SQLite: the busy handler ran
    };

    int blocked(const Db& observer) {
        QMutexLocker lock(&mutex_);
        int n = 0;
        for (const auto& w : watched_) {
            if (w->pid != 0)
                n += observer
                         .scalar(QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE pid = ? "
                                                "AND NOT granted"),
                                 {w->pid})
                         .toInt() > 0;
            else
                n += w->busy.load();
        }
        return n;
    }

    // Replaces the connection's busy time-out by a handler that notes the
    // wait and goes on retrying for about as long (15 s).
    static int onBusy(void* context, int calls) {
        static_cast<Watched*>(context)->busy = true;
        if (calls > 7500) return 0;
        QThread::msleep(2);
        return 1;
    }

    static bool watchBusyHandler(const Db& worker, Watched* w) {
        const QVariant handle = worker.handle().driver()->handle();
        if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) return false;
        sqlite3* db = *static_cast<sqlite3* const*>(handle.constData());
        return db && sqlite3_busy_handler(db, &LockWaitProbe::onBusy, w) == SQLITE_OK;
    }

    QMutex mutex_;
    std::vector<std::unique_ptr<Watched>> watched_;
};
