#pragma once
// Dates: SQL and print forms, the financial year, month names.
#include <QDate>
#include <QDateTime>
#include <QString>

// "YYYY-MM-DD".
QString SqlDate(const QDate& d);
// The text a date takes in SQL: SqlDate once the settings file has been read
// (gSqlTxtRead "YES"), else the program's short date form dd/MM/yyyy. Values
// are bound (SqlDateParam), never pasted into SQL text.
QString DateForSql(const QDate& d);
// "DD/MM/YYYY".
QString DateDMY(const QDate& d);

// Is the date inside gFinYearFrom..gFinYearUpto (both days included)? A
// company without a recorded year cannot answer: that is an AppError, never a
// silent answer taken from another company's year.
bool IsInFinYear(const QDate& d);
// A moment: a time of day after midnight on the last day lies outside.
bool IsInFinYear(const QDateTime& d);

// "January" .. "December" for 1..12, else "".
QString MonthName(int n);
// 1..12 for the exact English name (letter case counts), else 0.
int MonthNo(const QString& name);

// A date typed as text (birth dates, bill dates): yyyy-MM-dd (also with / or . and an
// optional time), yyyyMMdd, or day first as the program writes dates
// (dd/MM/yyyy, dd-MM-yyyy, dd.MM.yyyy, two-digit years up to 49 in this
// century), or with an English month name (05-Jun-1990). Invalid otherwise.
QDate DateFromText(const QString& text);

// A calendar date column as either engine gives it back: a date (PostgreSQL)
// or its yyyy-MM-dd text (SQLite); invalid for Null.
QDate StoredDate(const QVariant& v);
