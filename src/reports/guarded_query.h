#pragma once
// The one way typed SQL (user reports, the query window) reaches a database.
//
// The statement check below is a courtesy that names the refusal; the guard
// is the connection: on SQLite the company file opened read-only (every
// write fails at the file), on PostgreSQL a read-only transaction with a
// statement time-out, rolled back after the rows are read.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "db/database.h"

class ReportRead;

// --- The lexer ----------------------------------------------------------------

struct SqlSegment {
    enum class Kind { Code, String, Identifier, Comment };
    Kind kind = Kind::Code;
    int start = 0;
    int length = 0;
};

// Splits text into code, quoted strings, quoted identifiers and comments;
// false when a quote or comment is left open. Texts in keep (the user
// reports' placeholders) are code even where they would open a PostgreSQL
// $tag$ string.
bool SplitSql(const QString& text, Engine engine, QList<SqlSegment>& out,
              const QStringList& keep = {});

// --- The statement check ------------------------------------------------------

struct TypedCheck {
    enum class Refusal {
        None,
        Empty,
        NotSelect,
        Semicolon,
        ForbiddenName,
        UnicodeEscape,
        Unclosed
    };
    Refusal refusal = Refusal::None;
    QString firstWord;  // upper case, after blanks and comments
    QString statement;  // the text to run: a closing ";" and what follows it removed
    QString reason;     // what was refused, for a message
    bool ok() const { return refusal == Refusal::None; }
};

// Skips blanks, "--" and "/* */" comments, quoted strings (E'…' and
// $tag$…$tag$ on PostgreSQL), quoted identifiers and SQLite's […] and `…`,
// and refuses: a ";" other than one at the end, a first word other than
// SELECT or WITH, the names of the server's dangerous functions, U& escapes.
TypedCheck CheckTypedQuery(const QString& text, Engine engine);

// --- Running ------------------------------------------------------------------

inline constexpr int kGuardedRowLimit = 100000;

struct GuardedResult {
    QStringList columns;
    QList<QVariantList> rows;
    bool truncated = false;  // more rows than kGuardedRowLimit
    // The record count as the screens show it.
    QString countText() const;
};

// Seconds a typed statement may run (0: no limit).
int GuardedTimeLimitSeconds();
void SetGuardedTimeLimitSeconds(int seconds);
// The message of a run stopped by the limit.
QString GuardedTimeLimitText(int seconds);

// The connection a reader clones for typed statements: on SQLite the
// company file opened read-only under connectionName; on PostgreSQL the
// company connection itself (each run is a read-only transaction).
Db GuardedSource(const Db& company, const QString& connectionName);

// Reads a checked statement inside the caller's ReadTransaction (the
// reader's loader): sets the time limit on PostgreSQL, reads at most
// kGuardedRowLimit rows with the column names.
GuardedResult ReadGuarded(ReportRead& read, const QString& statement, const QVariantList& params,
                          int timeLimitSeconds);

// The runner's own connection on the caller's thread, kept for several runs
// as the screens' reader keeps its own: the company file opened read-only
// (SQLite) or a second connection to the company database (PostgreSQL).
class GuardedConnection {
public:
    explicit GuardedConnection(const Db& company);
    ~GuardedConnection();
    GuardedConnection(const GuardedConnection&) = delete;
    GuardedConnection& operator=(const GuardedConnection&) = delete;
    const Db& db() const { return db_; }

private:
    Db db_;
    QString name_;
};

// Checks and runs a statement on the caller's thread on the runner's
// connection (tests, benchmarks): throws AppError with the check's reason,
// DbError with the engine's text.
GuardedResult RunGuarded(const GuardedConnection& connection, const QString& text,
                         const QVariantList& params = {},
                         int timeLimitSeconds = GuardedTimeLimitSeconds());
// The same on a connection opened for this run alone.
GuardedResult RunGuardedNow(const Db& company, const QString& text, const QVariantList& params = {},
                            int timeLimitSeconds = GuardedTimeLimitSeconds());
