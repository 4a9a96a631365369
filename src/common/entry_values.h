#pragma once
// What a typed entry means: numbers, dates and texts as shop staff type them,
// read the one way every box and every rule uses. A value that cannot be read
// is refused, never stored cut short.
#include <QDate>
#include <QString>
#include <optional>

// A number as typed: digits, one decimal point, an optional leading minus
// where allowed, digit-grouping commas between digits (1,299 and 1,50,000),
// blanks around it. Empty text gives 0. Anything else gives nothing.
std::optional<double> ParseNumberEntry(const QString& text, bool allowNegative = false);
// The same for whole numbers; a value outside the 32-bit range gives nothing.
std::optional<qint64> ParseWholeEntry(const QString& text, bool allowNegative = false);
// The largest magnitude an amount column holds without losing paise.
inline constexpr double kMaxAmount = 1e13;

// A date as typed: dd/MM/yyyy, also d/M/yy, d-M-yyyy, d.M.yyyy, and digits
// only as ddMMyyyy or ddMMyy ("15122026", "151226"). A two-digit
// year is 20yy; in a box that takes no future date (a birth date) it is 19yy
// when 20yy would be after today. Nothing for any other text or a day that
// does not exist.
std::optional<QDate> ParseDateEntry(const QString& text, bool noFuture = false, const QDate& today = QDate());

// Typed text without control characters (NUL, tabs, line breaks and the
// like): pasted text must not reach the database or a printer with them.
QString CleanTypedText(const QString& text);
