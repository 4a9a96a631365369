#pragma once
// Figures as the screens hand them to the line entry, and the stored rows a
// refused figure must leave as they were.
#include <QString>
#include <QStringList>

#include "common/entry_values.h"
#include "db/database.h"

// A figure as its number box reads it.
inline double TypedFigure(const QString& text) { return ParseNumberEntry(text, true).value_or(0); }

// Every row of the tables, in their order, as text.
inline QStringList StoredRows(const Db& db, const QStringList& tables) {
    QStringList out;
    for (const QString& t : tables)
        for (const QVariantList& r :
             db.rows(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(t))) {
            QStringList cells;
            for (const QVariant& v : r)
                cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            out << t + QLatin1Char(':') + cells.join(QLatin1Char('|'));
        }
    return out;
}
