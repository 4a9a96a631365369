#pragma once
// PostgreSQL: a long read of a table (a report of the reader login) with a
// schema change asked for behind it on a third session. The change waits for
// the read; while it waits, every later lock on the table queues behind it.
// This is what a till meets when someone alters a table by hand, or an older
// program does, while a report runs. The read is an open transaction that
// has read the table (its lock lasts until it ends, as a long statement's
// does), named READER; the change runs on a thread of its own, on a session
// of the shop's login named UPGRADE, and adds the column lockprobe to the
// table: by hand (waiting without a time-out) unless the test gives the
// routine that makes it. The column is dropped again at the end.
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <atomic>
#include <functional>
#include <future>
#include <thread>

#include "db/database.h"
#include "lock_wait.h"

class QueuedSchemaChange {
public:
    // Makes the change on the given session; throws to fail.
    using Change = std::function<void(const Db& session)>;

    // reader: the read's login; shop: the change's; owner: a connection of
    // the shop's login to the database (it watches and cleans up).
    QueuedSchemaChange(const ServerSettings& reader, const ServerSettings& shop, const Db& owner,
                       const QString& table, Change change = {})
        : owner_(owner), table_(table) {
        if (!change) change = [table](const Db& session) { byHand(session, table); };
        const QString tag = QUuid::createUuid().toString(QUuid::Id128);
        readerConn_ = QStringLiteral("reader_") + tag;
        reader_ = OpenDatabase(reader, owner.recordedName(), readerConn_);
        reader_.execPlain(QStringLiteral("SET application_name = 'READER'"));
        reader_.execPlain(QStringLiteral("BEGIN"));
        reader_.execPlain(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table));

        std::promise<void> watching;
        std::future<void> watched = watching.get_future();
        change_ = std::thread([this, shop, tag, change, &watching] {
            const QString cn = QStringLiteral("upgrade_") + tag;
            bool told = false;
            try {
                const Db session = OpenDatabase(shop, owner_.recordedName(), cn);
                session.execPlain(QStringLiteral("SET application_name = 'UPGRADE'"));
                probe_.watch(session);
                watching.set_value();
                told = true;
                change(session);
                session.close();
            } catch (const AppError& e) {
                error_ = e.text();
            }
            if (!told) watching.set_value();
            QSqlDatabase::removeDatabase(cn);
            done_ = true;
        });
        watched.wait();
        queued_ = probe_.waitUntilBlocked(owner_);
    }
    ~QueuedSchemaChange() {
        endRead();
        if (!error_.isEmpty()) ADD_FAILURE() << "the change failed: " << error_.toStdString();
        owner_.execDdl(
            QStringLiteral("ALTER TABLE %1 DROP COLUMN IF EXISTS lockprobe").arg(table_));
    }
    QueuedSchemaChange(const QueuedSchemaChange&) = delete;
    QueuedSchemaChange& operator=(const QueuedSchemaChange&) = delete;

    // The change waits behind the read.
    bool queued() const { return queued_; }
    // The change has ended, made or failed.
    bool done() const { return done_; }

    // Ends the read and waits for the change to end.
    void endRead() {
        if (!change_.joinable()) return;
        reader_.execPlain(QStringLiteral("ROLLBACK"));
        change_.join();
        reader_.close();
        reader_ = Db();
        QSqlDatabase::removeDatabase(readerConn_);
    }
    // What the change failed with (empty: none), once it has ended.
    const QString& error() const { return error_; }

private:
    // As one sent by hand: no time-out, no second try.
    static void byHand(const Db& session, const QString& table) {
        QSqlQuery q(session.handle());
        q.exec(QStringLiteral("SET lock_timeout = 0"));
        if (!q.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN lockprobe integer").arg(table)))
            throw AppError(q.lastError().text());
    }

    Db owner_;
    QString table_;
    QString readerConn_;
    Db reader_;
    LockWaitProbe probe_;
    std::thread change_;
    QString error_;
    std::atomic<bool> done_{false};
    bool queued_ = false;
};
