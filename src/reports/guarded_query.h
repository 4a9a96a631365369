#pragma once
// The one way typed SQL (user reports, the query window) reaches a database.
//
// The guard is the database's own: on SQLite the company file opened
// read-only (every write fails at the file); on PostgreSQL one statement
// through libpq's extended protocol (a second statement is the server's
// error), in a read-only transaction with a statement time-out, on a
// connection opened for the run and closed after it, as a login that can only
// read. The statement check below only names a refusal kindly.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

#include "db/database.h"
#include "db/pg_session.h"

// --- The lexer ----------------------------------------------------------------

struct SqlSegment {
    enum class Kind { Code, String, Identifier, Comment };
    Kind kind = Kind::Code;
    int start = 0;
    int length = 0;
};

// Splits text into code, quoted strings, quoted identifiers and comments,
// reading names as the engine does (a "$" inside a name and any non-ASCII
// character are part of it, so "€$a$" is a name, not a string); false when a
// quote or comment is left open. Texts in keep (the user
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
// SELECT or WITH, the names of the server's dangerous functions (also inside
// strings, which query_to_xml and its kind run as SQL), U& escapes.
TypedCheck CheckTypedQuery(const QString& text, Engine engine);

// --- Running ------------------------------------------------------------------

inline constexpr int kGuardedRowLimit = 100000;
// The most a result may take in memory (values as ValueBytes counts them),
// counted as its rows come: past it the run stops with ResultTooLarge.
inline constexpr qint64 kGuardedByteLimit = 64LL * 1024 * 1024;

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

// The login typed SQL runs as on PostgreSQL when the shop's own login can do
// more than read: Sql.txt line 6 (user) and line 7 (password; empty for
// .pgpass). An empty user when none is set.
struct ReaderLogin {
    QString user;
    QString password;
};
ReaderLogin ConfiguredReaderLogin();

// Where typed SQL runs, taken on the company connection's thread: the
// company file (SQLite); the server, database and login (PostgreSQL: the
// reader login when one is set, else the company connection's own).
struct TypedSource {
    Engine engine = Engine::SQLite;
    QString recordedName;
    QString sqliteFile;
    PgLogin login;
    bool readerLogin = false;  // the login of Sql.txt lines 6 and 7
    // The server's name of the main database (PostgreSQL; empty: none), whose
    // tables the login may not change either.
    QString mainDatabase;
};
TypedSource TypedSourceOf(const Db& company);

// The extensions whose functions a reader login may call in the company
// database (those the program makes there itself).
QStringList ReaderAllowedExtensions();

// What a PostgreSQL login can do beyond reading the company's tables, by
// itself or through any role it is a member of (inherited or NOINHERIT, which
// may still SET ROLE): a superuser, a role that may create roles or
// databases, the server's file, program, session and monitoring roles,
// REPLICATION, BYPASSRLS, a table it may change, a function of the server's
// files, a function of an extension outside ReaderAllowedExtensions (by the
// catalogue's record of the extension's members), a function outside the
// catalogue that takes text and runs SQL or XPath as far as its body shows, a
// foreign server or table, a schema or database it may create in. One phrase per
// finding naming the path ("is a member of boss, a superuser"); none when it
// can only read. Also refused: a login setting (ALTER ROLE … SET) of role,
// session_authorization or search_path; a session without temp_file_limit or
// with a work_mem above kReaderWorkMemKb; a SECURITY DEFINER function outside
// the catalogue that it may call and whose owner would be refused. The
// catalogue is read by its own names whatever the session's search_path.
// Asked on the login's own session, and for the tables and functions of the
// main database on a session there when one is given.
inline constexpr qint64 kReaderWorkMemKb = 64 * 1024;
struct LoginExcess {
    QString login;
    QStringList phrases;
    bool superuser = false;  // the login itself: the one phrase
};
LoginExcess ReaderLoginExcess(PgSession& session, PgSession* mainSession = nullptr);
// The refusal of a run whose login can do more than read, naming the
// setting that enables typed SQL.
QString ReaderLoginRefusal(const TypedSource& source, const LoginExcess& excess);

// Stops a run from another thread (a closing screen).
class TypedStop {
public:
    TypedStop();
    ~TypedStop();
    TypedStop(const TypedStop&) = delete;
    TypedStop& operator=(const TypedStop&) = delete;
    void stop();
    // What a run registers to be stopped.
    struct Impl;
    Impl& impl() const { return *d; }

private:
    std::unique_ptr<Impl> d;
};

// Runs a statement the caller checked, on a connection opened for this run
// and closed before it returns: the company file read-only, with a value's
// length capped and fts3_tokenizer refused, in a process of its own that is
// ended at the limit or a stop (SQLite, see db/typed_sqlite_process.h), or a
// libpq session whose login must pass ReaderLoginExcess, one statement in a
// read-only transaction with the time limit (PostgreSQL). Reads at most
// maxRows rows (and kGuardedByteLimit) with the column names. Throws AppError
// for a login that can do more than read, DbError with the engine's text (the
// time limit's text when stopped, WriteRefusedText for a write the read-only
// transaction refused). A read that stops early is an error, never a short
// result.
GuardedResult ReadTyped(const TypedSource& source, const QString& statement,
                        const QVariantList& params, int timeLimitSeconds,
                        TypedStop* stop = nullptr, int maxRows = kGuardedRowLimit);

// Whether the engine refused a write of typed SQL (PostgreSQL's read-only
// transaction, SQLite's read-only file); the message that says so.
bool IsWriteRefused(const DbError& e);
QString WriteRefusedText(const QString& engineText);

// Checks and runs a statement on the caller's thread (tests, benchmarks):
// throws AppError with the check's reason, else as ReadTyped.
GuardedResult RunGuardedNow(const Db& company, const QString& text, const QVariantList& params = {},
                            int timeLimitSeconds = GuardedTimeLimitSeconds());
