#include "db/typed_sqlite.h"

#include <sqlite3.h>

#include <QSqlDatabase>
#include <QSqlDriver>

namespace {

sqlite3* typedSqliteHandle(const Db& db) {
    const QSqlDatabase h = db.handle();
    const QVariant v = h.driver() ? h.driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

// Asked by SQLite while it prepares each statement of the connection.
int typedAuthorizer(void*, int action, const char*, const char* function, const char*,
                    const char*) {
    if (action == SQLITE_FUNCTION && function && sqlite3_stricmp(function, "fts3_tokenizer") == 0)
        return SQLITE_DENY;
    return SQLITE_OK;
}

}  // namespace

void RestrictTypedSqlite(const Db& db) {
    sqlite3* h = typedSqliteHandle(db);
    if (!h) throw DbError(QStringLiteral("The SQLite connection cannot be restricted"), QString());
    sqlite3_limit(h, SQLITE_LIMIT_LENGTH, kTypedValueBytes);
    // Its two-argument form stays off whatever the library was built with.
    sqlite3_db_config(h, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
    if (sqlite3_set_authorizer(h, typedAuthorizer, nullptr) != SQLITE_OK)
        throw DbError(QStringLiteral("The SQLite connection cannot be restricted"), QString());
}
