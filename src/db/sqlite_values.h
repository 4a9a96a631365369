#pragma once
// Values between the program and SQLite's own statements, as the Qt driver
// binds and reads them: a statement run on the engine's handle stores and
// reads exactly what the same statement through the driver would.
#include <QVariant>

struct sqlite3_stmt;

// Binds v at position `at` (from 1) and gives SQLite's result code. A null
// text is the program's empty text and loses any NUL inside (as every
// statement of the data layer binds it); Null, and a null date, time or
// bytes, bind as NULL; a whole number as an integer, a figure as a double;
// a date as its ISO text, a date and time with its milliseconds, a time as
// "hh:mm:ss.zzz"; anything else as its text.
int BindSqliteValue(sqlite3_stmt* st, int at, const QVariant& v);

// Column i of the statement's current row: an integer as qlonglong, a
// figure as double, a text as QString, bytes as QByteArray, and Null as a
// null text (valid, as the driver gives it).
QVariant SqliteColumnValue(sqlite3_stmt* st, int i);

// The name of column i of the statement's result, as the driver gives it
// (without double quotes).
QString SqliteColumnName(sqlite3_stmt* st, int i);
