#pragma once
// What a test compares before and after a run: every table and view with its
// columns and row count, and every index.
#include <QStringList>

#include "db/database.h"

inline QStringList SchemaSnapshot(const Db& db) {
    QStringList out;
    QStringList names = db.tables();
    names.sort(Qt::CaseInsensitive);
    for (const QString& t : names)
        out << QStringLiteral("%1(%2)=%3")
                   .arg(t.toLower(), db.columns(t).join(QLatin1Char(',')).toLower(),
                        db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)).toString());
    QSqlQuery q = db.exec(
        db.isPg() ? QStringLiteral("SELECT lower(indexname) FROM pg_indexes "
                                   "WHERE schemaname = current_schema() ORDER BY 1")
                  : QStringLiteral("SELECT lower(name) FROM sqlite_master WHERE type = 'index' "
                                   "ORDER BY 1"));
    while (q.next()) out << QStringLiteral("index ") + q.value(0).toString();
    return out;
}

inline bool HasIndex(const Db& db, const QString& name) {
    return SchemaSnapshot(db).contains(QStringLiteral("index ") + name.toLower());
}
