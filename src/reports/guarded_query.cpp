#include "reports/guarded_query.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QUuid>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "db/read_transaction.h"
#include "reports/report_reader.h"

namespace {

bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// A PostgreSQL dollar-quote opener at i ("$$" or "$tag$"): its length, or 0.
int dollarTagAt(const QString& t, int i) {
    if (t.at(i) != QLatin1Char('$')) return 0;
    // "$1" is a parameter, and a "$" inside a word belongs to the word.
    if (i > 0 && (t.at(i - 1).isLetterOrNumber() || t.at(i - 1) == QLatin1Char('_'))) return 0;
    int j = i + 1;
    if (j < t.size() && t.at(j).isDigit()) return 0;
    while (j < t.size() && (t.at(j).isLetterOrNumber() || t.at(j) == QLatin1Char('_'))) ++j;
    if (j < t.size() && t.at(j) == QLatin1Char('$')) return j - i + 1;
    return 0;
}

// End (exclusive) of a quoted run starting at i with quote q, a doubled
// quote standing for itself; backslash escapes when told. -1 when open.
int quotedEnd(const QString& t, int i, QChar close, bool backslash) {
    int j = i + 1;
    while (j < t.size()) {
        const QChar c = t.at(j);
        if (backslash && c == QLatin1Char('\\')) {
            j += 2;
            continue;
        }
        if (c == close) {
            if (close != QLatin1Char(']') && j + 1 < t.size() && t.at(j + 1) == close) {
                j += 2;
                continue;
            }
            return j + 1;
        }
        ++j;
    }
    return -1;
}

QString upperWordAt(const QString& t, int i) {
    int j = i;
    while (j < t.size() && (t.at(j).isLetterOrNumber() || t.at(j) == QLatin1Char('_'))) ++j;
    return t.mid(i, j - i).toUpper();
}

const QStringList& forbiddenNames() {
    static const QStringList names{
        QStringLiteral("set_config"),        QStringLiteral("pg_terminate_backend"),
        QStringLiteral("pg_cancel_backend"), QStringLiteral("pg_reload_conf"),
        QStringLiteral("pg_read_file"),      QStringLiteral("pg_read_binary_file"),
        QStringLiteral("pg_ls_dir"),         QStringLiteral("lo_import"),
        QStringLiteral("lo_export"),         QStringLiteral("dblink_exec")};
    return names;
}

std::atomic<int> gTimeLimitSeconds{300};

}  // namespace

bool SplitSql(const QString& t, Engine engine, QList<SqlSegment>& out, const QStringList& keep) {
    out.clear();
    const bool pg = engine == Engine::PostgreSQL;
    int codeStart = 0;
    auto flushCode = [&](int end) {
        if (end > codeStart) out << SqlSegment{SqlSegment::Kind::Code, codeStart, end - codeStart};
    };
    auto add = [&](SqlSegment::Kind k, int start, int end) {
        flushCode(start);
        out << SqlSegment{k, start, end - start};
        codeStart = end;
    };
    int i = 0;
    while (i < t.size()) {
        const QChar c = t.at(i);
        const QChar n = i + 1 < t.size() ? t.at(i + 1) : QChar();
        if (c == QLatin1Char('$')) {
            bool kept = false;
            for (const QString& k : keep) {
                if (t.mid(i, k.size()) == k) {
                    i += k.size();
                    kept = true;
                    break;
                }
            }
            if (kept) continue;
            const int tag = pg ? dollarTagAt(t, i) : 0;
            if (tag > 0) {
                const int close = t.indexOf(t.mid(i, tag), i + tag);
                if (close < 0) return false;
                add(SqlSegment::Kind::String, i, close + tag);
                i = close + tag;
                continue;
            }
            ++i;
            continue;
        }
        if (c == QLatin1Char('-') && n == QLatin1Char('-')) {
            int e = t.indexOf(QLatin1Char('\n'), i);
            if (e < 0) e = int(t.size());
            add(SqlSegment::Kind::Comment, i, e);
            i = e;
            continue;
        }
        if (c == QLatin1Char('/') && n == QLatin1Char('*')) {
            // PostgreSQL nests block comments; SQLite ends at the first "*/".
            int depth = 1, j = i + 2;
            while (j < t.size() && depth > 0) {
                if (t.at(j) == QLatin1Char('*') && j + 1 < t.size() &&
                    t.at(j + 1) == QLatin1Char('/')) {
                    --depth;
                    j += 2;
                } else if (pg && t.at(j) == QLatin1Char('/') && j + 1 < t.size() &&
                           t.at(j + 1) == QLatin1Char('*')) {
                    ++depth;
                    j += 2;
                } else {
                    ++j;
                }
            }
            if (depth > 0) return false;
            add(SqlSegment::Kind::Comment, i, j);
            i = j;
            continue;
        }
        if (c == QLatin1Char('\'')) {
            // E'…' on PostgreSQL takes backslash escapes.
            const bool escaped =
                pg && i > 0 &&
                (t.at(i - 1) == QLatin1Char('E') || t.at(i - 1) == QLatin1Char('e')) &&
                (i < 2 || !isWordChar(t.at(i - 2)));
            const int e = quotedEnd(t, i, QLatin1Char('\''), escaped);
            if (e < 0) return false;
            add(SqlSegment::Kind::String, i, e);
            i = e;
            continue;
        }
        if (c == QLatin1Char('"') || (!pg && (c == QLatin1Char('`') || c == QLatin1Char('[')))) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            const int e = quotedEnd(t, i, close, false);
            if (e < 0) return false;
            add(SqlSegment::Kind::Identifier, i, e);
            i = e;
            continue;
        }
        ++i;
    }
    flushCode(int(t.size()));
    return true;
}

TypedCheck CheckTypedQuery(const QString& text, Engine engine) {
    TypedCheck r;
    QList<SqlSegment> segs;
    if (!SplitSql(text, engine, segs)) {
        r.refusal = TypedCheck::Refusal::Unclosed;
        r.reason = QStringLiteral("A quote or comment is not closed");
        return r;
    }
    // First word, after blanks and comments.
    for (const SqlSegment& s : segs) {
        if (s.kind == SqlSegment::Kind::Comment) continue;
        if (s.kind != SqlSegment::Kind::Code) break;
        const QString part = text.mid(s.start, s.length);
        int k = 0;
        while (k < part.size() && part.at(k).isSpace()) ++k;
        if (k == part.size()) continue;
        r.firstWord = upperWordAt(part, k);
        break;
    }
    bool blank = true;  // nothing but blanks and comments
    for (const SqlSegment& s : segs)
        if (s.kind != SqlSegment::Kind::Comment && !text.mid(s.start, s.length).trimmed().isEmpty())
            blank = false;
    if (blank) {
        r.refusal = TypedCheck::Refusal::Empty;
        r.reason = QStringLiteral("The query is empty");
        return r;
    }
    if (r.firstWord != QLatin1String("SELECT") && r.firstWord != QLatin1String("WITH")) {
        r.refusal = TypedCheck::Refusal::NotSelect;
        r.reason = QStringLiteral("Only SELECT queries are allowed");
        return r;
    }
    int end = int(text.size());  // where the statement ends
    for (int si = 0; si < segs.size(); ++si) {
        const SqlSegment& s = segs.at(si);
        const QString part = text.mid(s.start, s.length);
        if (s.kind == SqlSegment::Kind::Code) {
            const int semi = part.indexOf(QLatin1Char(';'));
            if (semi >= 0) {
                // Only blanks and comments may follow the one closing ";".
                bool last = part.mid(semi + 1).trimmed().isEmpty();
                for (int sj = si + 1; last && sj < segs.size(); ++sj) {
                    const SqlSegment& o = segs.at(sj);
                    if (o.kind == SqlSegment::Kind::Comment) continue;
                    last = o.kind == SqlSegment::Kind::Code &&
                           text.mid(o.start, o.length).trimmed().isEmpty();
                }
                if (!last) {
                    r.refusal = TypedCheck::Refusal::Semicolon;
                    r.reason = QStringLiteral("Only one statement may run");
                    return r;
                }
                end = std::min(end, s.start + semi);
            }
            // U&'…' and U&"…" spell characters by their codes.
            if (si + 1 < segs.size() && segs.at(si + 1).kind != SqlSegment::Kind::Comment &&
                segs.at(si + 1).kind != SqlSegment::Kind::Code &&
                part.endsWith(QLatin1String("&")) && part.size() >= 2 &&
                part.at(part.size() - 2).toUpper() == QLatin1Char('U')) {
                r.refusal = TypedCheck::Refusal::UnicodeEscape;
                r.reason = QStringLiteral("U& escapes are not allowed");
                return r;
            }
        }
        if (s.kind == SqlSegment::Kind::Code || s.kind == SqlSegment::Kind::Identifier) {
            const QString lower = part.toLower();
            for (const QString& name : forbiddenNames()) {
                int at = lower.indexOf(name);
                while (at >= 0) {
                    const bool before = at > 0 && isWordChar(lower.at(at - 1));
                    const int after = at + int(name.size());
                    const bool behind = after < lower.size() && isWordChar(lower.at(after));
                    if (!before && !behind) {
                        r.refusal = TypedCheck::Refusal::ForbiddenName;
                        r.reason = QStringLiteral("%1 is not allowed").arg(name);
                        return r;
                    }
                    at = lower.indexOf(name, at + 1);
                }
            }
        }
    }
    r.statement = text.left(end);
    return r;
}

QString GuardedResult::countText() const {
    if (!truncated) return QString::number(rows.size());
    return QStringLiteral("%1 (first %2 rows)").arg(rows.size()).arg(kGuardedRowLimit);
}

int GuardedTimeLimitSeconds() { return gTimeLimitSeconds.load(); }
void SetGuardedTimeLimitSeconds(int seconds) { gTimeLimitSeconds = std::max(0, seconds); }
QString GuardedTimeLimitText(int seconds) {
    return QStringLiteral("The query ran longer than %1 seconds and was stopped").arg(seconds);
}

Db GuardedSource(const Db& company, const QString& connectionName) {
    if (company.isPg()) return company;
    const QString path = company.handle().databaseName();
    Db db = OpenSqliteFile(path, connectionName, false, true);
    return Db(connectionName, Engine::SQLite, company.recordedName());
}

GuardedResult ReadGuarded(ReportRead& read, const QString& statement, const QVariantList& params,
                          int timeLimitSeconds) {
    if (read.db().isPg() && timeLimitSeconds > 0)
        read.db().execPlain(
            QStringLiteral("SET LOCAL statement_timeout = %1").arg(timeLimitSeconds * 1000));
    GuardedResult r;
    r.rows = read.rowsUpTo(statement, params, kGuardedRowLimit, &r.columns, &r.truncated);
    return r;
}

namespace {

// Interrupts the statement when the limit passes (SQLite has no time-out of its own).
class Watchdog {
public:
    Watchdog(const CancelToken& token, int seconds) {
        if (seconds <= 0 || token.engine != Engine::SQLite) return;
        thread_ = std::thread([this, token, seconds] {
            std::unique_lock<std::mutex> l(m_);
            if (!cv_.wait_for(l, std::chrono::seconds(seconds), [this] { return done_; })) {
                fired_ = true;
                CancelStatement(token, Db());
            }
        });
    }
    ~Watchdog() {
        {
            std::lock_guard<std::mutex> l(m_);
            done_ = true;
        }
        cv_.notify_all();
        if (thread_.joinable()) thread_.join();
    }
    bool fired() {
        std::lock_guard<std::mutex> l(m_);
        return fired_;
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool done_ = false, fired_ = false;
    std::thread thread_;
};
}  // namespace

GuardedConnection::GuardedConnection(const Db& company)
    : name_(QStringLiteral("guarded_%1").arg(QUuid::createUuid().toString(QUuid::Id128))) {
    if (!company.isPg()) {
        db_ = GuardedSource(company, name_);
        return;
    }
    QSqlDatabase c = QSqlDatabase::cloneDatabase(company.handle(), name_);
    if (!c.open()) {
        const QString why = c.lastError().text();
        c = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
        throw DbError(why, QString());
    }
    db_ = Db(name_, Engine::PostgreSQL, company.recordedName());
}

GuardedConnection::~GuardedConnection() {
    db_.close();
    db_ = Db();
    QSqlDatabase::removeDatabase(name_);
}

GuardedResult RunGuarded(const GuardedConnection& connection, const QString& text,
                         const QVariantList& params, int timeLimitSeconds) {
    const Db& db = connection.db();
    const TypedCheck check = CheckTypedQuery(text, db.engine());
    if (!check.ok()) throw AppError(check.reason);
    GuardedResult r;
    const CancelToken token = CancelTokenOf(db);
    ReadTransaction snapshot(db);
    DirectReportRead read(db);
    Watchdog dog(token, timeLimitSeconds);
    try {
        r = ReadGuarded(read, check.statement, params, timeLimitSeconds);
    } catch (const DbError& e) {
        if (IsCancelled(e)) throw DbError(GuardedTimeLimitText(timeLimitSeconds), e.sqlState());
        throw;
    }
    return r;
}

GuardedResult RunGuardedNow(const Db& company, const QString& text, const QVariantList& params,
                            int timeLimitSeconds) {
    // The check first: a refused text opens no connection.
    const TypedCheck check = CheckTypedQuery(text, company.engine());
    if (!check.ok()) throw AppError(check.reason);
    const GuardedConnection connection(company);
    return RunGuarded(connection, text, params, timeLimitSeconds);
}
