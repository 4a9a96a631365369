#pragma once
// Field readers: every form reads recordset fields through these.
#include <QString>
#include <QVariant>

// A field as text: "" for Null; dates as yyyy-MM-dd, moments as yyyy-MM-dd HH:mm:ss,
// numbers in their shortest form without grouping.
QString NullText(const QVariant& v);
// A field as a number: 0 for Null. Text is read as far as it makes a number
// (blanks anywhere skipped, "." as the point, an exponent allowed): "12abc"
// gives 12, "1,234" gives 1, a word gives 0. True/false and dates give 0.
double NullVal(const QVariant& v);
// A date field for print: ten characters "  /  /    " for Null.
QString NullDateText(const QVariant& v);
// The number a text begins with, by the rules of NullVal.
double LeadingNumber(const QString& text);
// Does nothing; kept for the handlers that call it.
inline void NoOp() {}
