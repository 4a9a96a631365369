#pragma once
// The few places where SQLite and PostgreSQL differ. Everything else is
// written once for both engines.
#include <QString>

#include "db/database.h"

namespace dialect {

// Column types of the catalogue, by engine.
QString textType(Engine e);  // case-insensitive text
// A bound value typed as that text (a VALUES list's column compares then as
// the columns it meets do): "?" on SQLite, where the column's NOCASE wins.
QString textValue(Engine e);
QString intType(Engine e);
QString floatType(Engine e);     // amounts and quantities
QString dateType(Engine e);      // calendar dates, yyyy-MM-dd
QString dateTimeType(Engine e);  // moments, yyyy-MM-dd HH:mm:ss
QString blobType(Engine e);
// An identity column as part of CREATE TABLE.
QString identityType(Engine e);
// An identity column added to an existing table (PostgreSQL numbers the
// existing rows; SQLite cannot add one and rebuilds the table instead).
QString addedIdentityType(Engine e);

// Year, month and day of a date column as integers, for grouping.
QString yearOf(Engine e, const QString& column);
QString monthOf(Engine e, const QString& column);
QString dayOf(Engine e, const QString& column);

// SQL that lists tables and views, and the columns of a table (bound name).
QString tableListSql(Engine e);
QString columnListSql(Engine e);

// Names are folded to lower case on PostgreSQL.
QString serverName(Engine e, const QString& recordedName);

}  // namespace dialect

namespace dialect {
// Every (table, column) pair of the database, in table and column order.
QString allColumnsSql(Engine e);
// Names of the views, and of the indexes, of the database.
QString viewListSql(Engine e);
QString indexListSql(Engine e);
// A value as text, for reading columns of any type in one UNION.
QString asText(Engine e, const QString& column);
// An amount column as text with two decimals ("1180.00"), rounded half away
// from zero on its decimal value, never "-0.00": the same text on both
// engines, whatever each makes of a double.
QString amountText(Engine e, const QString& column);
// A number column as plain-number text ("130", "130.5"): no trailing ".0",
// the same text on both engines.
QString numberText(Engine e, const QString& column);
}  // namespace dialect

namespace dialect {
// --- Look-ups by text that an index serves --------------------------------------
// Text compares without letter case. A look-up that an index must serve
// compares, orders and indexes a text column by its key: the column itself on
// SQLite, whose NOCASE index serves equality, order and a prefix range; on
// PostgreSQL its lowered text, which compares and orders as citext does (an
// index on citext cannot serve a prefix, and ordering by the lowered text
// spares citext its lowering at every comparison).
QString textKey(Engine e, const QString& column);
// The bound value's side of a comparison with a key: "?" or "lower(?)".
QString textKeyValue(Engine e);
// "<key> from the first bound value up to, not including, the second". Both
// engines compare the keys byte by byte there (SQLite's NOCASE after folding
// ASCII letters, PostgreSQL's pattern operators), so the bounds
// textPrefixValues(text) give exactly the keys that begin with the text.
QString textRangeSql(Engine e, const QString& column);
QVariantList textPrefixValues(const QString& text);
// Whether a prefix range may also be written in the database's own text
// order (orderedTextRangeSql), where an ordered index of the key serves it in
// the order a list is read: only where that order compares keys byte by byte
// as textRangeSql does, so both give the same keys (SQLite's NOCASE;
// PostgreSQL's C, POSIX and C.UTF-8 collations, not a language's). Asked of
// the server once per connection and database.
bool orderedTextRange(const Db& db);
// textRangeSql by the order's own comparisons, for those databases.
QString orderedTextRangeSql(Engine e, const QString& column);
// Ends a subquery that PostgreSQL must read whole through the index of its
// WHERE, rather than walk another index in the outer ORDER BY and filter.
QString subqueryFence(Engine e);
// Whether the other branches of a merged page of matches are cut at the first
// branch's last row, and leave out its matches: SQLite sorts every row a
// branch gives into a temporary tree, so it sorts only those; PostgreSQL
// keeps a branch's first rows as it reads them (a bounded sort) and the
// first page worked out once for the bound costs it more on a keystroke
// than it saves.
bool boundsMergedBranches(Engine e);
// The hint of a WITH subquery that a statement reads more than once and that
// PostgreSQL should work out once; SQLite walks a short one again rather than
// build a temporary table for it.
QString reusedSubqueryHint(Engine e);
// What follows FROM to read the rows of a table whose ids a SELECT of ids
// gives: SQLite joins the ids one by one to the table (a list of them would
// be a temporary table), PostgreSQL looks their array up by the key rather
// than hash the whole table.
QString rowsByIdSql(Engine e, const QString& table, const QString& idsSelect);
// A column a statement groups by, kept from SQLite's indexes: SQLite then
// reads the rows it selects in their stored order and sorts the keys,
// rather than walking an index of the column and looking up every row by
// it. PostgreSQL chooses by its statistics: the column as it stands.
QString unindexedKey(Engine e, const QString& column);

// How a catalogue index keys its columns.
enum class IndexForm {
    Plain,  // the columns as they compare
    // A prefix search of the first (text) column (textRangeSql), the other
    // columns read from the index with it (the rows' order).
    Search,
    // The lists' order over the columns, the first by its key with Nulls
    // first, and the Search form of the same columns.
    OrderedSearch,
};
struct IndexStatement {
    QString name;
    QString sql;
};
// The statements that make one catalogue index. SQLite: one index of the
// columns serves every form. PostgreSQL: Search is an index on the lowered
// first column (text_pattern_ops) including the columns; OrderedSearch is the
// ordered index under the given name and that search index as <name>_lc.
// A condition (where) keeps each index to the rows it holds.
QList<IndexStatement> indexStatements(Engine e, const QString& name, const QString& table,
                                      const QStringList& columns, bool unique, IndexForm form,
                                      const QString& where = QString());
}  // namespace dialect

namespace dialect {
// The values of a text column over the rows as one text, kListSeparator
// between them and Null values left out: many short values in one.
QString textListAgg(Engine e, const QString& column);
inline constexpr char16_t kListSeparator = u'\x01';
}  // namespace dialect

namespace dialect {

// Whether a one-letter text column holds one of the given letters (the
// program's own constants), without regard to letter case. PostgreSQL
// lower-cases both sides of every citext comparison: it compares plain text
// against the letters in both cases instead. SQLite's NOCASE compare is cheap.
QString letterIn(Engine e, const QString& column, const QString& letters);

// A sum over related rows for every row of a table: SQLite walks a covering
// index once per row faster than it joins two grouped sets (for which it
// builds a temporary index); PostgreSQL groups the related rows in one pass
// and hashes the groups to the rows.
bool sumsPerRowThroughIndex(Engine e);

// Any number of row ids as one bound value: "<column> IN" the ids, and the
// value (PostgreSQL: an array text read once; SQLite: a JSON list).
QString idsInValueSql(Engine e, const QString& column);
QVariant idsValue(Engine e, const QList<qint64>& ids);

// Room a table leaves free in each page, for rows rewritten often: an update
// then stays on its page and leaves the indexes alone (PostgreSQL). SQLite
// has no such setting: empty texts.
QString fillFactorClause(Engine e, int percent);  // after CREATE TABLE (...)
QString setFillFactorSql(Engine e, const QString& table, int percent);
// Tables with storage settings and their settings ("fillfactor=50,..."), by name.
QString storageSettingsSql(Engine e);
}  // namespace dialect

namespace dialect {
// Stored totals kept as sums of other rows. On PostgreSQL (READ COMMITTED) a
// statement reads what was committed when it began, so a sum computed while
// another transaction's lines are still open is stale once that one commits:
// the rows that carry the totals are locked first, in a statement of their
// own, and the sum that follows sees what the lock's last holder committed.
// SQLite lets one writer in at a time and needs neither: empty texts.
QString rowLockClause(Engine e);  // " FOR UPDATE" after a SELECT
// Keeps every other writer of the table waiting until the transaction ends;
// readers go on.
QString tableWriteLockSql(Engine e, const QString& table);
// For the rest of the transaction every statement is planned for its own
// values: a statement run once per chunk while its table grows inside the
// transaction would otherwise keep the plan made when the table was small.
// SQLite plans every run: an empty text.
QString customPlansSql(Engine e);
}  // namespace dialect

namespace dialect {
// Statements that empty a table of the program's own list and start its
// identity at 1 again (SQLite: delete and drop its sequence row; PostgreSQL:
// TRUNCATE … RESTART IDENTITY).
QStringList emptyTableSql(Engine e, const QString& table);
}  // namespace dialect

namespace dialect {
// Values one statement binds at most, for statements of many rows. Qt's
// SQLite driver names every "?" before SQLite parses it, and SQLite looks each
// name up in a list, so preparing costs the square of the values; Qt sends
// PostgreSQL's values as one EXECUTE text that the server parses and plans at
// each run, which also grows faster than the values. A few thousand keep both
// near their cost per row.
int valuesPerStatement(Engine e);
// Rows of a document's own (its ledger rows) one INSERT writes. SQLite
// journals a statement of several rows on its own, in a temporary file once it
// passes 64 KB (three ledger rows across their table's indexes do), while a
// statement costs it no round trip; PostgreSQL saves a round trip a row (50
// rows of 15 values stay well under its limits).
int documentRowsPerInsert(Engine e);
// Whether a WITH may hold a write (INSERT, UPDATE, DELETE), whose RETURNING
// rows the statement after it may read (PostgreSQL): two writes in one round
// trip.
bool writesInWith(Engine e);
// The statement that makes a session refuse writes (a source only read);
// empty where the connection's own opening says so (SQLite's read-only file).
QString readOnlySessionSql(Engine e);
}  // namespace dialect
