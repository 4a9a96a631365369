#pragma once
// SQLite's own limits on a connection that runs typed SQL: the engine, not
// the text check, refuses what the connection may not do. The typed reader
// (a process of its own, see typed_sqlite_process.h) sets them.
#include <QtGlobal>

struct sqlite3;

// The longest text or blob a value of typed SQL may be (SQLite's
// SQLITE_LIMIT_LENGTH on that connection): longer is the engine's error
// "string or blob too big", before the value is made.
inline constexpr int kTypedValueBytes = 16 * 1024 * 1024;

// The most memory SQLite may take in the typed reader (sorts, temporary
// tables and indexes, which stay in memory, and its caches): past it the
// statement fails with SQLITE_NOMEM.
inline constexpr qint64 kTypedHeapBytes = 256LL * 1024 * 1024;

// Caps a value's length, refuses fts3_tokenizer (it hands out the address
// of a tokenizer and, in its two-argument form, installs one) and extensions,
// and keeps temporary data in memory (a sort never spills to a file) on an
// open connection. Gives SQLite's result code.
int RestrictTypedSqlite(sqlite3* h);
