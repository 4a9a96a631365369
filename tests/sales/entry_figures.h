#pragma once
// Figures as the screens hand them to the line entry; TableRows gives the
// stored rows a refused figure must leave as they were.
#include <QString>
#include <QStringList>

#include "common/entry_values.h"
#include "db/database.h"
#include "table_rows.h"

// A figure as its number box reads it.
inline double TypedFigure(const QString& text) { return ParseNumberEntry(text, true).value_or(0); }
