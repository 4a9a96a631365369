#pragma once
// The few places where SQLite and PostgreSQL differ. Everything else is
// written once for both engines.
#include <QString>

#include "db/database.h"

namespace dialect {

// Column types of the catalogue, by engine.
QString textType(Engine e);      // case-insensitive text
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

// Year and month of a date column as integers, for grouping.
QString yearOf(Engine e, const QString& column);
QString monthOf(Engine e, const QString& column);

// SQL that lists tables and views, and the columns of a table (bound name).
QString tableListSql(Engine e);
QString columnListSql(Engine e);

// Names are folded to lower case on PostgreSQL.
QString serverName(Engine e, const QString& recordedName);

}  // namespace dialect

namespace dialect {
// Every (table, column) pair of the database, in table and column order.
QString allColumnsSql(Engine e);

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

// Room a table leaves free in each page, for rows rewritten often: an update
// then stays on its page and leaves the indexes alone (PostgreSQL). SQLite
// has no such setting: empty texts.
QString fillFactorClause(Engine e, int percent);                   // after CREATE TABLE (...)
QString setFillFactorSql(Engine e, const QString& table, int percent);
// Tables with storage settings and their settings ("fillfactor=50,..."), by name.
QString storageSettingsSql(Engine e);
}  // namespace dialect
