#include "reports/guarded_query.h"

#include <QSqlDatabase>
#include <QHash>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

#include "db/app_context.h"
#include "db/dialect.h"
#include "db/read_transaction.h"  // IsCancelled
#include "db/typed_sqlite_process.h"
#include "shell/connection_settings.h"

namespace {

// Characters of a name as both engines read them: ASCII letters, digits,
// "_" and "$", and every character past ASCII (PostgreSQL takes any byte
// above 0x7F, SQLite too). A name starts with a letter, "_" or such a
// character.
bool isNameStart(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' || u >= 0x80;
}
bool isNameChar(QChar c) {
    const char16_t u = c.unicode();
    return isNameStart(c) || (u >= '0' && u <= '9') || u == '$';
}
bool isAsciiDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

// A PostgreSQL dollar-quote opener at i ("$$" or "$tag$", the tag a name
// without "$"): its length, or 0. Called where no name runs into the "$".
int dollarTagAt(const QString& t, int i) {
    if (t.at(i) != QLatin1Char('$')) return 0;
    int j = i + 1;
    if (j < t.size() && isNameStart(t.at(j))) {
        ++j;
        while (j < t.size() && isNameChar(t.at(j)) && t.at(j) != QLatin1Char('$')) ++j;
    }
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

// Functions that write, read the server's files, end other sessions, take
// locks that outlive a statement, run SQL held in a string (the catalogue's
// and common extensions': crosstab, connectby), or run XPath or XSLT (libxml
// never looks for the server's stop: a short text runs for hours).
// A name ending in "*" stands for every name it begins.
const QStringList& forbiddenNames() {
    static const QStringList names{
        QStringLiteral("set_config"),        QStringLiteral("pg_terminate_backend"),
        QStringLiteral("pg_cancel_backend"), QStringLiteral("pg_reload_conf"),
        QStringLiteral("pg_read_file"),      QStringLiteral("pg_read_binary_file"),
        QStringLiteral("pg_ls_dir"),         QStringLiteral("pg_stat_file"),
        QStringLiteral("pg_file_*"),         QStringLiteral("lo_import"),
        QStringLiteral("lo_export"),         QStringLiteral("dblink*"),
        QStringLiteral("query_to_xml*"),     QStringLiteral("cursor_to_xml*"),
        QStringLiteral("pg_advisory*"),      QStringLiteral("pg_try_advisory*"),
        QStringLiteral("table_to_xml*"),     QStringLiteral("schema_to_xml*"),
        QStringLiteral("database_to_xml*"),  QStringLiteral("ts_stat"),
        QStringLiteral("ts_rewrite"),        QStringLiteral("xpath*"),
        QStringLiteral("xmltable"),          QStringLiteral("xmlexists"),
        QStringLiteral("crosstab*"),         QStringLiteral("connectby"),
        QStringLiteral("xslt_process"),      QStringLiteral("fts3_tokenizer")};
    return names;
}

// The first forbidden name in a piece of text, as written there; empty when none.
QString forbiddenNameIn(const QString& part) {
    const QString lower = part.toLower();
    int i = 0;
    while (i < lower.size()) {
        if (!isNameStart(lower.at(i))) {
            ++i;
            continue;
        }
        int j = i + 1;
        while (j < lower.size() && isNameChar(lower.at(j))) ++j;
        const QString word = lower.mid(i, j - i);
        for (const QString& name : forbiddenNames()) {
            const bool prefix = name.endsWith(QLatin1Char('*'));
            if (prefix ? word.startsWith(name.chopped(1)) : word == name) return word;
        }
        i = j;
    }
    return {};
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
        if (isNameStart(c)) {
            int j = i + 1;
            while (j < t.size() && isNameChar(t.at(j))) ++j;
            // E'…' on PostgreSQL (the E a word of its own) takes backslash escapes.
            if (pg && j == i + 1 && (c == QLatin1Char('E') || c == QLatin1Char('e')) &&
                j < t.size() && t.at(j) == QLatin1Char('\'')) {
                const int e = quotedEnd(t, j, QLatin1Char('\''), true);
                if (e < 0) return false;
                add(SqlSegment::Kind::String, j, e);
                i = e;
                continue;
            }
            i = j;
            continue;
        }
        if (isAsciiDigit(c)) {
            // A number: a "$" after it opens a string or a parameter, as the server reads it.
            while (i < t.size() && isAsciiDigit(t.at(i))) ++i;
            continue;
        }
        if (c == QLatin1Char('\'')) {
            const int e = quotedEnd(t, i, QLatin1Char('\''), false);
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
                    r.reason = QStringLiteral(
                        "Only one statement may run, and the text holds another after \";\"");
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
        // Strings too: query_to_xml and its kind run the SQL a string holds.
        if (s.kind != SqlSegment::Kind::Comment) {
            const QString name = forbiddenNameIn(part);
            if (!name.isEmpty()) {
                r.refusal = TypedCheck::Refusal::ForbiddenName;
                r.reason = QStringLiteral("%1 is not allowed in typed SQL").arg(name);
                return r;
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

ReaderLogin ConfiguredReaderLogin() {
    RereadSqlTxtReaderLines();
    ReaderLogin r;
    r.user = gSqlTxt.value(5).trimmed();
    if (!r.user.isEmpty()) r.password = gSqlTxt.value(6);
    return r;
}

TypedSource TypedSourceOf(const Db& company) {
    TypedSource s;
    s.engine = company.engine();
    s.recordedName = company.recordedName();
    const QSqlDatabase h = company.handle();
    if (!company.isPg()) {
        s.sqliteFile = h.databaseName();
        return s;
    }
    s.login.host = h.hostName();
    if (h.port() > 0) s.login.port = h.port();
    s.login.database = h.databaseName();
    s.login.user = h.userName();
    s.login.password = h.password();
    const ReaderLogin reader = ConfiguredReaderLogin();
    if (!reader.user.isEmpty()) {
        s.login.user = reader.user;
        s.login.password = reader.password;
        s.readerLogin = true;
    }
    const QString mainName = gSqlTxt.value(1).trimmed();
    if (!mainName.isEmpty()) {
        s.mainDatabase = dialect::serverName(Engine::PostgreSQL, mainName);
        if (s.mainDatabase == s.login.database) s.mainDatabase.clear();
    }
    return s;
}

namespace {

// Server roles whose members reach past the company's rows: the server's
// files and programs, other sessions and their statements, the server's
// settings, every table's rows for writing.
const char* const kServerRoles =
    "'pg_read_server_files', 'pg_write_server_files', 'pg_execute_server_program', "
    "'pg_signal_backend', 'pg_monitor', 'pg_read_all_stats', 'pg_read_all_settings', "
    "'pg_stat_scan_tables', 'pg_write_all_data', 'pg_checkpoint', 'pg_create_subscription', "
    "'pg_use_reserved_connections'";
// Functions of the server that read or write its files, or steer it.
const char* const kServerFunctions =
    "'pg_read_file', 'pg_read_binary_file', 'pg_ls_dir', 'pg_stat_file', 'pg_ls_logdir', "
    "'pg_ls_waldir', 'pg_ls_tmpdir', 'pg_ls_archive_statusdir', 'pg_ls_logicalsnapdir', "
    "'pg_ls_logicalmapdir', 'pg_ls_replslotdir', 'pg_current_logfile', 'lo_import', "
    "'lo_export', 'pg_reload_conf', 'pg_rotate_logfile', 'pg_promote', 'pg_switch_wal', "
    "'pg_create_restore_point', 'pg_backup_start', 'pg_backup_stop'";
// The extensions whose functions a reader may call: those the program itself
// makes in its databases (plpgsql comes with every database). Any other
// extension may reach other databases, servers or files, run SQL put
// together as text (tablefunc's crosstab) or XPath the server cannot stop
// (xml2).
const char* const kAllowedExtensions[] = {"citext", "plpgsql"};
// Names in a function's body or C symbol that run SQL given as text or XPath.
const char* const kRunnerPattern =
    "'[[:<:]](xpath|xmltable|xmlexists|query_to_xml|cursor_to_xml|table_to_xml|schema_to_xml|"
    "database_to_xml|ts_stat|ts_rewrite|crosstab|connectby|xslt_process|dblink)'";

}  // namespace

QStringList ReaderAllowedExtensions() {
    QStringList out;
    for (const char* e : kAllowedExtensions) out << QLatin1String(e);
    return out;
}

namespace {

// Every role a root reaches by membership, inherited or not (a NOINHERIT
// member may still SET ROLE), with the path to it (empty for the root): the
// root is the session's login, or (ownerRoot) the role whose oid is $1.
QString reachSql(bool ownerRoot) {
    return QStringLiteral(
               "WITH RECURSIVE reach(oid, path) AS ("
               " SELECT r.oid, ARRAY[]::text[] FROM pg_roles r WHERE %1"
               " UNION ALL"
               " SELECT m.roleid, reach.path || (g.rolname::text COLLATE \"default\") FROM reach"
               " JOIN pg_auth_members m ON m.member = reach.oid JOIN pg_roles g ON g.oid = m.roleid"
               " WHERE cardinality(reach.path) < 16)")
        .arg(ownerRoot ? QStringLiteral("r.oid = $1::oid")
                       : QStringLiteral("r.rolname = session_user"));
}

// The reached roles, each with its shortest path, and one row per thing a
// role may do beyond reading: kind, what (a name, or up to three), the path.
// roleWide: asked on the company database's session, where typed SQL runs
// (the role's own attributes, and what it may call there).
QString excessSql(bool roleWide, bool ownerRoot = false) {
    const QString reach = reachSql(ownerRoot) + QStringLiteral(
        ", roles AS (SELECT DISTINCT ON (reach.oid) reach.oid, reach.path, g.rolname::text AS name,"
        " g.rolsuper, g.rolcreaterole, g.rolcreatedb, g.rolreplication, g.rolbypassrls"
        " FROM reach JOIN pg_roles g ON g.oid = reach.oid ORDER BY reach.oid, cardinality(reach.path)) ");
    QStringList parts;
    if (roleWide) {
        parts << QStringLiteral("SELECT 'super' AS kind, '' AS what, path FROM roles WHERE rolsuper")
              << QStringLiteral("SELECT 'createrole', '', path FROM roles WHERE rolcreaterole")
              << QStringLiteral("SELECT 'createdb', '', path FROM roles WHERE rolcreatedb")
              << QStringLiteral("SELECT 'replication', '', path FROM roles WHERE rolreplication")
              << QStringLiteral("SELECT 'bypassrls', '', path FROM roles WHERE rolbypassrls")
              << QStringLiteral("SELECT 'server', '', path FROM roles WHERE name IN (%1)")
                     .arg(QLatin1String(kServerRoles));
    }
    auto some = [](const QString& names) {
        return QStringLiteral("(SELECT string_agg(x, ', ') FROM (%1 ORDER BY 1 LIMIT 3) y)").arg(names);
    };
    const QString tables = some(QStringLiteral(
        "SELECT c.relname::text AS x FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace"
        " WHERE c.relkind IN ('r', 'p', 'v', 'm', 'f') AND n.nspname <> 'information_schema'"
        " AND n.nspname NOT LIKE 'pg\\_%' AND has_table_privilege(r.oid, c.oid,"
        " 'INSERT, UPDATE, DELETE, TRUNCATE, REFERENCES, TRIGGER')"));
    const QString foreign = some(QStringLiteral(
        "SELECT c.relname::text AS x FROM pg_class c WHERE c.relkind = 'f'"
        " AND has_table_privilege(r.oid, c.oid, 'SELECT')"));
    const QString servers = some(QStringLiteral(
        "SELECT s.srvname::text AS x FROM pg_foreign_server s"
        " WHERE has_server_privilege(r.oid, s.oid, 'USAGE')"));
    const QString functions =
        some(QStringLiteral(
                 "SELECT DISTINCT p.proname::text AS x FROM pg_proc p"
                 " WHERE p.proname IN (%1) AND has_function_privilege(r.oid, p.oid, 'EXECUTE')")
                 .arg(QLatin1String(kServerFunctions)));
    // A function of an extension outside the allowed ones, one per extension:
    // a runner of SQL or XPath by name first, then one that takes text.
    const QString extensionFunctions =
        some(QStringLiteral(
                 "SELECT x FROM (SELECT DISTINCT ON (e.extname) (p.oid::regprocedure::text"
                 " || ' of the extension ' || e.extname::text) COLLATE \"C\" AS x"
                 " FROM pg_depend d JOIN pg_extension e ON e.oid = d.refobjid"
                 " JOIN pg_proc p ON p.oid = d.objid WHERE d.classid = 'pg_proc'::regclass"
                 " AND d.refclassid = 'pg_extension'::regclass AND d.deptype = 'e'"
                 " AND e.extname NOT IN (%1) AND has_function_privilege(r.oid, p.oid, 'EXECUTE')"
                 " ORDER BY e.extname, p.proname !~* %2, NOT (p.proargtypes::oid[] &&"
                 " ARRAY['text'::regtype::oid, 'xml'::regtype::oid]),"
                 " p.oid::regprocedure::text COLLATE \"C\") z")
                 .arg(QLatin1Char('\'') + ReaderAllowedExtensions().join(QStringLiteral("', '")) +
                          QLatin1Char('\''),
                      QLatin1String(kRunnerPattern)));
    // A function of no extension, outside the catalogue, that takes text and
    // runs SQL or XPath as far as its body or C symbol shows: dynamic SQL of
    // a procedural language, or one of the runners by name.
    const QString runners = some(
        QStringLiteral(
            "SELECT p.oid::regprocedure::text AS x FROM pg_proc p"
            " JOIN pg_namespace n ON n.oid = p.pronamespace JOIN pg_language l ON l.oid = p.prolang"
            " WHERE n.nspname NOT IN ('pg_catalog', 'information_schema')"
            " AND NOT EXISTS (SELECT 1 FROM pg_depend d WHERE d.classid = 'pg_proc'::regclass"
            "  AND d.objid = p.oid AND d.deptype = 'e')"
            " AND EXISTS (SELECT 1 FROM pg_type t WHERE t.oid = ANY (p.proargtypes::oid[])"
            "  AND t.typcategory IN ('S', 'P', 'U'))"
            " AND ((l.lanname NOT IN ('sql', 'internal', 'c')"
            "   AND p.prosrc ~* '[[:<:]]execute[[:>:]]|[[:<:]]spi_|[[:<:]]plpy[.]')"
            "  OR (CASE WHEN p.prokind IN ('f', 'p') THEN pg_get_functiondef(p.oid)"
            "   ELSE p.prosrc END) ~* %1)"
            " AND has_function_privilege(r.oid, p.oid, 'EXECUTE')")
            .arg(QLatin1String(kRunnerPattern)));
    const QString schemas = some(QStringLiteral(
        "SELECT n.nspname::text AS x FROM pg_namespace n WHERE n.nspname <> 'information_schema'"
        " AND n.nspname NOT LIKE 'pg\\_%' AND has_schema_privilege(r.oid, n.oid, 'CREATE')"));
    std::vector<std::pair<const char*, QString>> lists{{"table", tables},
                                                       {"foreign", foreign},
                                                       {"fdwserver", servers},
                                                       {"function", functions},
                                                       {"schema", schemas}};
    // An extension's functions may reach past the database (dblink) wherever
    // the login may call them; a runner of SQL text runs as the caller, which
    // matters only where typed SQL runs: the company database.
    lists.emplace_back("extension", extensionFunctions);
    if (roleWide) lists.emplace_back("runner", runners);
    for (const auto& [kind, list] : lists)
        parts << QStringLiteral("SELECT '%1' AS kind, %2 AS what, r.path FROM roles r"
                                " WHERE NOT r.rolsuper AND %2 IS NOT NULL")
                     .arg(QLatin1String(kind), list);
    parts << QStringLiteral(
        "SELECT 'database' AS kind, current_database()::text AS what, r.path FROM roles r"
        " WHERE NOT r.rolsuper AND has_database_privilege(r.oid, current_database(), 'CREATE')");
    return reach + QStringLiteral("SELECT kind, what, array_to_string(path, chr(1)) FROM (") +
           parts.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(") f");
}

// What a role may do, as the finding's words: for the login itself ("may
// create roles") or for a role it reaches ("a role that may create roles").
QString excessWords(const QString& kind, const QString& what, bool self, const QString& where) {
    const QString role = self ? QString() : QStringLiteral("a role that ");
    if (kind == QLatin1String("super")) return self ? QStringLiteral("is a superuser") : QStringLiteral("a superuser");
    if (kind == QLatin1String("createrole")) return role + QStringLiteral("may create roles");
    if (kind == QLatin1String("createdb")) return role + QStringLiteral("may create databases");
    if (kind == QLatin1String("replication")) return self ? QStringLiteral("has REPLICATION") : QStringLiteral("a role with REPLICATION");
    if (kind == QLatin1String("bypassrls")) return self ? QStringLiteral("has BYPASSRLS") : QStringLiteral("a role with BYPASSRLS");
    if (kind == QLatin1String("table")) return role + QStringLiteral("may change the table %1%2").arg(what, where);
    if (kind == QLatin1String("foreign"))
        return role + QStringLiteral("may read the foreign table %1%2").arg(what, where);
    if (kind == QLatin1String("fdwserver"))
        return role + QStringLiteral("may use the foreign server %1%2").arg(what, where);
    if (kind == QLatin1String("function")) return role + QStringLiteral("may call %1%2").arg(what, where);
    if (kind == QLatin1String("extension"))
        return role + QStringLiteral("may call %1%2, outside the extensions typed SQL allows (%3)")
                          .arg(what, where, ReaderAllowedExtensions().join(QStringLiteral(", ")));
    if (kind == QLatin1String("runner"))
        return role + QStringLiteral("may call %1, which runs SQL or XPath given to it").arg(what);
    if (kind == QLatin1String("schema"))
        return role + QStringLiteral("may create in the schema %1%2").arg(what, where);
    if (kind == QLatin1String("database"))
        return role + QStringLiteral("may create in the database %1").arg(what);
    return role + kind;
}

void addExcess(PgSession& session, bool roleWide, const QString& where, LoginExcess& x,
               const QVariant& owner = QVariant()) {
    const bool ownerRoot = owner.isValid();
    for (const QVariantList& r :
         session.rows(excessSql(roleWide, ownerRoot), ownerRoot ? QVariantList{owner} : QVariantList{})) {
        const QString kind = r.value(0).toString(), what = r.value(1).toString();
        const QStringList path = r.value(2).toString().split(QChar(1), Qt::SkipEmptyParts);
        QString phrase;
        if (path.isEmpty()) {
            phrase = excessWords(kind, what, true, where);
        } else {
            // "is a member of mid, a member of boss, a superuser"; a server
            // role is the finding itself.
            phrase = QStringLiteral("is a member of ") + path.join(QStringLiteral(", a member of "));
            if (kind != QLatin1String("server")) phrase += QStringLiteral(", ") + excessWords(kind, what, false, where);
        }
        if (kind == QLatin1String("super") && path.isEmpty()) {
            // A superuser may do all the rest.
            x.phrases = QStringList{phrase};
            x.superuser = true;
            return;
        }
        if (!x.superuser && !x.phrases.contains(phrase)) x.phrases << phrase;
    }
}

}  // namespace

namespace {

// Login settings that would make the session another role or read other
// objects under the catalogue's names.
const char* const kSteeringSettings[] = {"role", "session_authorization", "search_path"};

// The login's own settings (ALTER ROLE … SET, for every database or this
// one) that steer the session, and bounds it must run within: a phrase each.
void addSettingExcess(PgSession& session, LoginExcess& x) {
    for (const QVariantList& r : session.rows(QStringLiteral(
             "SELECT unnest(s.setconfig) FROM pg_db_role_setting s"
             " WHERE s.setrole = (SELECT oid FROM pg_roles WHERE rolname = session_user)"
             " AND s.setdatabase IN (0, (SELECT oid FROM pg_database"
             " WHERE datname = current_database()))"))) {
        const QString entry = r.value(0).toString();
        const QString name = entry.section(QLatin1Char('='), 0, 0).trimmed().toLower();
        for (const char* steering : kSteeringSettings)
            if (name == QLatin1String(steering)) {
                const QString phrase =
                    QStringLiteral("has the login setting %1 (ALTER ROLE … SET %1)").arg(name);
                if (!x.phrases.contains(phrase)) x.phrases << phrase;
            }
    }
    const QList<QVariantList> now = session.rows(QStringLiteral(
        "SELECT current_user::text <> session_user::text, current_user::text,"
        " current_setting('temp_file_limit'),"
        " (SELECT setting::bigint FROM pg_settings WHERE name = 'work_mem')"));
    if (now.isEmpty()) return;
    const QVariantList& v = now.first();
    if (v.value(0).toBool())
        x.phrases << QStringLiteral("runs as the role %1").arg(v.value(1).toString());
    if (v.value(2).toString().trimmed() == QLatin1String("-1"))
        x.phrases << QStringLiteral(
            "has no temp_file_limit (ALTER ROLE … SET temp_file_limit, as the README shows)");
    if (v.value(3).toLongLong() > kReaderWorkMemKb)
        x.phrases << QStringLiteral(
                         "has a work_mem of %1 MB, more than %2 MB (ALTER ROLE … SET work_mem, as "
                         "the README shows)")
                         .arg(v.value(3).toLongLong() / 1024)
                         .arg(kReaderWorkMemKb / 1024);
}

// Functions that run as their owner (SECURITY DEFINER), outside the
// catalogue, that a reached role may call and whose owner the login does not
// reach: refused when the owner could not run typed SQL itself.
void addDefinerExcess(PgSession& session, LoginExcess& x) {
    const QList<QVariantList> found = session.rows(
        reachSql(false) +
        QStringLiteral(
            " SELECT p.oid::regprocedure::text, p.proowner, o.rolname::text FROM pg_proc p"
            " JOIN pg_namespace n ON n.oid = p.pronamespace JOIN pg_roles o ON o.oid = p.proowner"
            " WHERE p.prosecdef AND n.nspname NOT IN ('pg_catalog', 'information_schema')"
            " AND p.proowner NOT IN (SELECT oid FROM reach)"
            " AND EXISTS (SELECT 1 FROM reach r"
            "  WHERE has_function_privilege(r.oid, p.oid, 'EXECUTE'))"
            " ORDER BY 1 LIMIT 20"));
    QHash<QString, QString> ownerWords;  // by owner oid
    for (const QVariantList& f : found) {
        const QString oid = f.value(1).toString(), owner = f.value(2).toString();
        if (!ownerWords.contains(oid)) {
            LoginExcess o;
            addExcess(session, true, QString(), o, oid);
            ownerWords.insert(oid, o.phrases.join(QStringLiteral(", ")));
        }
        const QString words = ownerWords.value(oid);
        if (words.isEmpty()) continue;
        x.phrases << QStringLiteral("may call the function %1, which runs as %2, and %2 %3")
                         .arg(f.value(0).toString(), owner, words);
    }
}

// Runs the check with the catalogue's names read from the catalogue alone,
// whatever the session's search_path says, and puts that path back after.
class CatalogueOnly {
public:
    explicit CatalogueOnly(PgSession& s) : s_(s) {
        const QList<QVariantList> was =
            s_.rows(QStringLiteral("SELECT pg_catalog.current_setting('search_path')"));
        saved_ = was.isEmpty() ? QString() : was.first().value(0).toString();
        s_.exec(QStringLiteral(
            "SELECT pg_catalog.set_config('search_path', 'pg_catalog, pg_temp', false)"));
    }
    ~CatalogueOnly() {
        try {
            s_.exec(QStringLiteral("SELECT pg_catalog.set_config('search_path', $1, false)"),
                    {saved_});
        } catch (const DbError&) {
            // A failed check ends the session all the same.
        }
    }

private:
    PgSession& s_;
    QString saved_;
};

}  // namespace

LoginExcess ReaderLoginExcess(PgSession& session, PgSession* mainSession) {
    LoginExcess x;
    {
        CatalogueOnly pinned(session);
        const QList<QVariantList> who = session.rows(QStringLiteral("SELECT session_user::text"));
        x.login = who.isEmpty() ? QString() : who.first().value(0).toString();
        addExcess(session, true, QString(), x);
        if (x.superuser) return x;
        addSettingExcess(session, x);
        addDefinerExcess(session, x);
    }
    if (mainSession) {
        CatalogueOnly pinned(*mainSession);
        addExcess(*mainSession, false, QStringLiteral(" of the main database"), x);
    }
    return x;
}

QString ReaderLoginRefusal(const TypedSource& source, const LoginExcess& excess) {
    const QString what = excess.phrases.join(QStringLiteral(", "));
    if (source.readerLogin)
        return QStringLiteral(
                   "The reader login \"%1\" of Sql.txt line 6 %2: typed SQL runs only as a login "
                   "that can only read.")
            .arg(excess.login, what);
    return QStringLiteral(
               "Typed SQL on the database server runs only as a login that can only read, and "
               "the login \"%1\" %2. Name such a login on lines 6 (login) and 7 (password) of "
               "Sql.txt.")
        .arg(excess.login, what);
}

namespace {

// Does something once a time has passed, unless it is gone first (the
// server's session let go of past its limit).
class Watchdog {
public:
    Watchdog(std::chrono::milliseconds after, std::function<void()> what) {
        thread_ = std::thread([this, after, what = std::move(what)] {
            std::unique_lock<std::mutex> l(m_);
            if (!cv_.wait_for(l, after, [this] { return done_; })) what();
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

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool done_ = false;
    std::thread thread_;
};

// The server stops a statement at its limit where the function running can
// be interrupted; past this grace the program lets go of the session itself.
constexpr std::chrono::seconds kServerStopGrace{2};

DbError timeLimitError(int seconds) {
    return DbError(GuardedTimeLimitText(seconds), QStringLiteral("57014"));
}

// The engine's error as the screens tell it: a write says why it was refused.
DbError typedError(const DbError& e, int timeLimitSeconds) {
    if (IsCancelled(e)) return timeLimitError(timeLimitSeconds);
    if (IsWriteRefused(e)) return DbError(WriteRefusedText(e.text()), e.sqlState());
    return e;
}

}  // namespace

struct TypedStop::Impl {
    PgStop pg;
    std::mutex m;
    bool requested = false;
    TypedSqliteProcess* sqlite = nullptr;  // of the open SQLite run
};

TypedStop::TypedStop() : d(std::make_unique<Impl>()) {}
TypedStop::~TypedStop() = default;

void TypedStop::stop() {
    d->pg.stop();
    std::lock_guard<std::mutex> l(d->m);
    d->requested = true;
    if (d->sqlite) d->sqlite->kill();
}

namespace {

GuardedResult readTypedSqlite(const TypedSource& source, const QString& statement,
                              const QVariantList& params, int timeLimitSeconds,
                              TypedStop::Impl* stop, int maxRows) {
    GuardedResult r;
    try {
        // A process of this run alone, which opens the company file read-only
        // (every write fails at the file) and is ended at the limit or a stop
        // whatever the statement is doing.
        TypedSqliteProcess run(source.sqliteFile, statement, params, timeLimitSeconds);
        if (stop) {
            std::lock_guard<std::mutex> l(stop->m);
            if (stop->requested) throw timeLimitError(timeLimitSeconds);
            stop->sqlite = &run;
        }
        struct Unregister {
            TypedStop::Impl* stop;
            ~Unregister() {
                if (!stop) return;
                std::lock_guard<std::mutex> l(stop->m);
                stop->sqlite = nullptr;
            }
        } unregister{stop};
        r.rows = run.rowsUpTo(maxRows, &r.columns, &r.truncated, kGuardedByteLimit);
    } catch (const DbError& e) {
        throw typedError(e, timeLimitSeconds);
    }
    return r;
}

GuardedResult readTypedPg(const TypedSource& source, const QString& statement,
                          const QVariantList& params, int timeLimitSeconds, PgStop* stop,
                          int maxRows) {
    GuardedResult r;
    PgStop ownStop;
    if (!stop) stop = &ownStop;
    try {
        std::optional<PgSession> session;
        try {
            session.emplace(source.login, stop);
        } catch (const DbError& e) {
            if (!source.readerLogin || IsCancelled(e)) throw;
            throw DbError(QStringLiteral("The reader login \"%1\" of Sql.txt line 6 cannot log "
                                         "in: %2")
                              .arg(source.login.user, e.text()),
                          e.sqlState());
        }
        PgSession& s = *session;
        s.exec(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
        // Whatever the statement did: rolled back, and its session locks let
        // go before the run returns (closing the connection would too, but
        // only once the server has seen it go).
        struct Tidy {
            PgSession& s;
            ~Tidy() {
                for (const char* sql : {"ROLLBACK", "SELECT pg_catalog.pg_advisory_unlock_all()"}) {
                    try {
                        s.exec(QLatin1String(sql));
                    } catch (const DbError&) {
                        // The connection is closed next all the same.
                    }
                }
            }
        } tidy{s};
        // The server ends the statement at the limit; what it cannot
        // interrupt is let go of here a little later.
        std::optional<Watchdog> dog;
        if (timeLimitSeconds > 0) {
            s.exec(QStringLiteral("SELECT pg_catalog.set_config('statement_timeout', $1, true)"),
                   {QString::number(qint64(timeLimitSeconds) * 1000)});
            dog.emplace(std::chrono::seconds(timeLimitSeconds) + kServerStopGrace,
                        [stop] { stop->stop(); });
        }
        // The main database's tables too, where the login may connect (one
        // it may not connect to it cannot change).
        std::optional<PgSession> mainSession;
        if (!source.mainDatabase.isEmpty()) {
            PgLogin mainLogin = source.login;
            mainLogin.database = source.mainDatabase;
            // Without the stop: it holds the cancel of one session, the run's.
            try {
                mainSession.emplace(mainLogin);
            } catch (const DbError&) {
            }
        }
        const LoginExcess excess = ReaderLoginExcess(s, mainSession ? &*mainSession : nullptr);
        mainSession.reset();
        if (!excess.phrases.isEmpty()) throw AppError(ReaderLoginRefusal(source, excess));
        r.rows = s.rows(statement, params, maxRows, &r.columns, &r.truncated, kGuardedByteLimit);
    } catch (const DbError& e) {
        throw typedError(e, timeLimitSeconds);
    }
    return r;
}

}  // namespace

GuardedResult ReadTyped(const TypedSource& source, const QString& statement,
                        const QVariantList& params, int timeLimitSeconds, TypedStop* stop,
                        int maxRows) {
    if (source.engine == Engine::PostgreSQL)
        return readTypedPg(source, statement, params, timeLimitSeconds,
                           stop ? &stop->impl().pg : nullptr, maxRows);
    return readTypedSqlite(source, statement, params, timeLimitSeconds,
                           stop ? &stop->impl() : nullptr, maxRows);
}

bool IsWriteRefused(const DbError& e) {
    // PostgreSQL read_only_sql_transaction; SQLite SQLITE_READONLY and its
    // extended codes (a file opened read-only, query_only).
    if (e.sqlState() == QLatin1String("25006")) return true;
    // (PostgreSQL's codes are five characters, SQLite's at most four digits.)
    bool number = false;
    const int code = e.sqlState().toInt(&number);
    return number && e.sqlState().size() < 5 && (code & 0xFF) == 8;
}

QString WriteRefusedText(const QString& engineText) {
    return QStringLiteral("The query tries to change data, and typed SQL only reads (%1).")
        .arg(engineText);
}

GuardedResult RunGuardedNow(const Db& company, const QString& text, const QVariantList& params,
                            int timeLimitSeconds) {
    // The check first: a refused text opens no connection.
    const TypedCheck check = CheckTypedQuery(text, company.engine());
    if (!check.ok()) throw AppError(check.reason);
    return ReadTyped(TypedSourceOf(company), check.statement, params, timeLimitSeconds);
}
