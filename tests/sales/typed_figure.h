#pragma once
// A figure as its number box reads it: what the screens hand to the entry.
#include <QString>

#include "common/entry_values.h"

inline double TypedFigure(const QString& text) {
    return ParseNumberEntry(text, true).value_or(0);
}
