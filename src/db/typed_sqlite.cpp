#include "db/typed_sqlite.h"

#include <sqlite3.h>

namespace {

// Asked by SQLite while it prepares each statement of the connection.
int typedAuthorizer(void*, int action, const char*, const char* function, const char*,
                    const char*) {
    if (action == SQLITE_FUNCTION && function && sqlite3_stricmp(function, "fts3_tokenizer") == 0)
        return SQLITE_DENY;
    return SQLITE_OK;
}

}  // namespace

int RestrictTypedSqlite(sqlite3* h) {
    sqlite3_limit(h, SQLITE_LIMIT_LENGTH, kTypedValueBytes);
    // Its two-argument form stays off whatever the library was built with.
    int rc = sqlite3_db_config(h, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_db_config(h, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(h, "PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_set_authorizer(h, typedAuthorizer, nullptr);
    return rc;
}
