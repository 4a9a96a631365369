#pragma once
// Values printed inside label printer commands. A value is data, never
// commands: a carriage return, line feed or other control character in it
// would end the command line and start another, and a quote would end its
// field, so every label writer (and the salesman's ID card) puts its values
// through these. Cutting and padding are done on the value first; the
// escaping comes last, so widths count the characters printed.
#include <QString>

// The value without control characters (CR, LF, tab, STX, form feed and the
// like).
QString LabelText(const QString& value);

// An EPL2 field: quote, the value without control characters, a backslash
// written "\\" and the quote written "\" + quote, quote. Only the first
// character of `quote` counts; an empty one encloses nothing.
QString Epl2Quoted(const QString& value, const QString& quote);
// The escaped value alone, for a field whose quotes a layout writes itself.
QString Epl2Escaped(const QString& value, const QString& quote);

// A TSPL field: quote, the value without control characters and the quote
// written "\[" + quote + "]", quote.
QString TsplQuoted(const QString& value, const QString& quote);
