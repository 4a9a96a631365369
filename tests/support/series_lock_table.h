#pragma once
// The table of the series locks (and its index) on a scratch database, for
// tests that take series on a database of their own tables.
#include "db/app_error.h"
#include "db/database.h"
#include "schema/catalogue.h"

inline void AddSeriesLockTable(const Db& db) {
    const schema::Table* t = schema::findTable(schema::Store::Company, QStringLiteral("SERIESLOCK"));
    if (!t) throw AppError(QStringLiteral("The catalogue has no SERIESLOCK"));
    db.execDdl(schema::createTableDdl(*t, db.engine()));
    for (const schema::Index& ix : schema::indexesOf(schema::Store::Company))
        if (ix.table.compare(t->name, Qt::CaseInsensitive) == 0)
            for (const dialect::IndexStatement& st : schema::indexStatements(ix, db.engine()))
                db.execDdl(st.sql);
}
