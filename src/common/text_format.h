#pragma once
// Fixed-column text, rounding and number formats of the printed documents.
// Rounding decides on the decimal value a number shows (15 significant
// digits), never on its binary value: 2.675 is taken as 2.675, not 2.67499...
#include <QString>

// Blanks in front of the text up to the width (right-aligned); the padded
// text is also left in the argument. A text as long as the width or longer
// is returned unchanged, never cut.
QString PadLeft(QString& text, int width);
// Blanks after the text up to the width (left-aligned), as PadLeft.
QString PadRight(QString& text, int width);
// n + 1 blanks for n >= 1; "" for n <= 0. The text layouts count on the one extra.
QString Spaces(int n);
// The text n times; "" for n <= 0.
QString Replicate(const QString& text, int n);
// Leading blanks removed, then zeros in front up to n characters. A text
// still longer than n means its number series is full: an AppError.
QString ZeroPad(const QString& text, int n);

// Rounded to the given decimals, halves to the even digit (whole-rupee and
// whole-number rounding of bills and amounts in words).
double RoundHalfEven(double x, int decimals = 0);
// Rounded to the given decimals, halves away from zero (as the format patterns).
double RoundHalfAway(double x, int decimals = 0);
// The amount that brings x to the nearest whole rupee, halves to the even
// rupee: 10.50 gives -0.50, 11.50 gives +0.50.
double RoundOff(double x);
// An amount in paise, decided on its decimal value, halves away from zero:
// the test of a balance's side and of a posting row's amount.
qint64 Paise(double amount);
// a - b * floor(a / b): the remainder with the sign of b. b = 0 is an AppError.
double ModReal(double a, double b);

// A number in a format pattern of the documents: "#0.00", "0.00", "#0",
// "#,##0.00", "#0.000", "#.#0", "000", "#0/-" and the like. "0" is a digit
// always shown, "#" a digit shown when significant, "," between the digit
// places turns on thousands grouping, other characters before or after the
// number are printed as they stand. Halves go away from zero.
QString FormatNumber(double value, const QString& pattern);
// The amount forms of the documents: two decimals ("#0.00"), whole rupees
// ("#0") and two decimals with thousands grouping ("#,##0.00").
inline QString Money(double value) { return FormatNumber(value, QStringLiteral("#0.00")); }
inline QString WholeMoney(double value) { return FormatNumber(value, QStringLiteral("#0")); }
inline QString GroupedMoney(double value) { return FormatNumber(value, QStringLiteral("#,##0.00")); }
// A number in its shortest plain form: no grouping, no trailing zeros, at
// most 15 significant digits.
QString PlainNumber(double value);

// The digits of the text, in their order.
QString DigitsOnly(const QString& text);
