#pragma once
// SQLite's own limits on a connection that runs typed SQL: the engine, not
// the text check, refuses what the connection may not do.
#include <QtGlobal>

#include "db/database.h"

// The longest text or blob a value of typed SQL may be (SQLite's
// SQLITE_LIMIT_LENGTH on that connection): longer is the engine's error
// "string or blob too big", before the value is made.
inline constexpr int kTypedValueBytes = 16 * 1024 * 1024;

// Caps a value's length and refuses fts3_tokenizer (it hands out the address
// of a tokenizer and, in its two-argument form, installs one) on an open
// SQLite connection; throws DbError when the handle cannot be had.
void RestrictTypedSqlite(const Db& db);
