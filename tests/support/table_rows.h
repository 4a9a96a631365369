#pragma once
// Every row of the tables named, as text, in id order: what a test compares
// before and after an action that must write nothing.
#include <QStringList>

#include "db/database.h"

inline QStringList TableRows(const Db& db, const QStringList& tables) {
    QStringList out;
    for (const QString& t : tables)
        for (const QVariantList& r :
             db.rows(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(t))) {
            QStringList cells;
            for (const QVariant& v : r)
                cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            out << t + QStringLiteral(": ") + cells.join(QLatin1Char('|'));
        }
    return out;
}
