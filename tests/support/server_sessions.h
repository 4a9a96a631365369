#pragma once
// Ends the server sessions of a test's own PostgreSQL connections as a server
// restart does (pg_terminate_backend, sent from a connection of its own), and
// goes on only once the server has let each session go and each connection
// outside an action has been told: state, not time.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QList>
#include <QSqlDatabase>
#include <QThread>
#include <QUuid>

#include "db/session.h"

inline bool EndServerSessions(const ServerSettings& s, const QList<Db>& conns,
                              int timeoutMs = 30000) {
    QVariantList pids;
    for (const Db& c : conns) pids << c.scalar(QStringLiteral("SELECT pg_backend_pid()"));
    const QString name = QStringLiteral("ender_") + QUuid::createUuid().toString(QUuid::Id128);
    bool ended = true;
    {
        const Db admin = OpenDatabase(s, QStringLiteral("postgres"), name);
        for (const QVariant& pid : pids)
            ended = admin.scalar(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid}).toBool() &&
                    ended;
        QDeadlineTimer deadline(timeoutMs);
        auto left = [&] {
            int n = 0;
            for (const QVariant& pid : pids)
                n += admin.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ?"),
                                  {pid})
                         .toInt();
            return n;
        };
        while (ended && left() > 0) {
            if (deadline.hasExpired()) ended = false;
            QThread::msleep(2);
        }
        // Inside an action nothing is looked at: its next statement fails.
        for (const Db& c : conns)
            while (ended && !UnitOfWork::openOn(c.connectionName()) && !SessionEndedByServer(c)) {
                if (deadline.hasExpired()) ended = false;
                QThread::msleep(2);
            }
        admin.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (!ended) ADD_FAILURE() << "the server did not end the sessions";
    return ended;
}
