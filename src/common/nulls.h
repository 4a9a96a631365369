#pragma once
// Field readers: every form reads recordset fields through these.
#include <QVariant>
#include <QString>

// A field as text: "" for Null; dates as yyyy-MM-dd, moments as yyyy-MM-dd HH:mm:ss.
QString NullText(const QVariant& v);
// A field as a number: 0 for Null or for text that is not a number.
double NullVal(const QVariant& v);
