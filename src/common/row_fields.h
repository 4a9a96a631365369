#pragma once
// Reads a row's columns, in order from a start column, into the fields given:
// text and figures through NullText and NullVal, counts as a truncated
// figure, row ids as integers. One reader, so a column list and the fields it
// fills are written once, side by side.
#include <QVariant>
#include <QVariantList>

#include "common/nulls.h"

inline void ReadField(const QVariant& v, QString& f) { f = NullText(v); }
inline void ReadField(const QVariant& v, double& f) { f = NullVal(v); }
inline void ReadField(const QVariant& v, int& f) { f = int(NullVal(v)); }
inline void ReadField(const QVariant& v, qint64& f) { f = v.toLongLong(); }

template <class... Field>
void ReadFields(const QVariantList& row, int from, Field&... fields) {
    int c = from;
    (ReadField(row.at(c++), fields), ...);
}
