#pragma once
// A typed statement on an SQLite file, run by the typed reader: a process of
// its own, built beside the program, that the program ends at the run's
// limit or stop whatever the statement is doing. There the file is opened
// read-only with RestrictTypedSqlite's limits, SQLite's memory is bounded
// (kTypedHeapBytes) and no file is written; here only the rows kept take
// memory.
#include <sys/types.h>

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <mutex>

#include "db/database.h"

// The typed reader's file: beside the program, else where the build made it
// (the tests, the benchmarks). Throws AppError naming the file when missing.
QString TypedReaderProgram();

class TypedSqliteProcess {
public:
    // Starts the reader on the file for the statement and its values; the
    // limit (0: none) counts from here. Throws AppError when the reader is
    // missing, DbError when it cannot be started.
    TypedSqliteProcess(const QString& file, const QString& statement, const QVariantList& params,
                       int timeLimitSeconds);
    ~TypedSqliteProcess();  // ends the process and reaps it
    TypedSqliteProcess(const TypedSqliteProcess&) = delete;
    TypedSqliteProcess& operator=(const TypedSqliteProcess&) = delete;

    // The result as Db::rowsUpTo reads it: at most maxRows rows, more set when
    // further rows were left, ResultTooLarge past maxBytes of values counted
    // as they come; the process is ended before it returns. Throws DbError
    // with SQLite's text and extended code; SQLITE_INTERRUPT's code when the
    // limit passed or kill() ended the run; ResultTooLarge when the reader ran
    // out of its memory or a value passed kTypedValueBytes.
    QList<QVariantList> rowsUpTo(int maxRows, QStringList* columns, bool* more, qint64 maxBytes);

    // From any thread: ends the process now.
    void kill();

private:
    friend class TypedReplySource;
    const char* take(qint64 n);
    void fill(qint64 need);
    [[noreturn]] void endedEarly();
    void end();

    std::mutex m_;
    pid_t pid_ = 0;  // 0 once reaped
    bool killed_ = false;
    int fd_ = -1;
    QElapsedTimer clock_;
    qint64 limitMs_ = 0;  // 0: none
    QByteArray buffer_;
    qsizetype at_ = 0;  // the first byte of buffer_ not yet taken
};
