#pragma once
// A PostgreSQL connection through libpq itself, for statements the program
// does not write (typed SQL): every statement goes through the extended
// protocol, so a text holding a second statement is refused by the server,
// not run. Qt's driver sends a prepared text as "PREPARE … AS <text>" over the
// simple protocol, which runs every statement in it.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

#include "db/database.h"

struct PgLogin {
    QString host;  // host name or socket folder; empty: libpq's default
    int port = 5432;
    QString database;  // the server's name of the database
    QString user;      // empty: the operating-system user
    QString password;  // empty: .pgpass or the server's trust
};

// Stops what a session runs, from any thread: the server is asked to cancel
// it and the session's connection is shut, so the session's caller returns
// at once (57014) even where the server goes on with a function it cannot
// interrupt. A stop asked for before the session opens, or between its
// statements, fails its next statement.
class PgStop {
public:
    PgStop();
    ~PgStop();
    PgStop(const PgStop&) = delete;
    PgStop& operator=(const PgStop&) = delete;
    void stop();
    bool stopped() const;

private:
    friend class PgSession;
    struct Impl;
    std::unique_ptr<Impl> d;
};

class PgSession {
public:
    // Opens the connection (time-out 10 s); throws DbError.
    explicit PgSession(const PgLogin& login, PgStop* stop = nullptr);
    ~PgSession();  // closes the connection: nothing of the session survives it
    PgSession(const PgSession&) = delete;
    PgSession& operator=(const PgSession&) = delete;

    // One statement with its values (text, bound as $1, $2 …); at most
    // maxRows rows (all when negative), read a row at a time so that a long
    // result never sits in memory whole. columns gets the column names, more
    // whether rows were left unread. Throws DbError with the server's
    // message and SQLSTATE (57014 when stopped or timed out); past maxBytes
    // of values (as ValueBytes counts them; negative: no bound) the server
    // is stopped and ResultTooLarge thrown. A row is held by libpq whole
    // before it is counted: the server sends rows of up to 1 GB.
    QList<QVariantList> rows(const QString& sql, const QVariantList& params = {}, int maxRows = -1,
                             QStringList* columns = nullptr, bool* more = nullptr,
                             qint64 maxBytes = -1);
    void exec(const QString& sql, const QVariantList& params = {});

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
