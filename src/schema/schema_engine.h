#pragma once
// Creates databases from the catalogue and brings older ones up to it: a
// missing table is created whole, a missing column is added in catalogue
// order; nothing existing is changed or dropped.
#include <QStringList>

#include "schema/catalogue.h"
#include "shell/database.h"

namespace schema {

struct EnsureReport {
    QStringList createdTables;
    QStringList addedColumns;  // "Table.Column"
    bool changed() const { return !createdTables.isEmpty() || !addedColumns.isEmpty(); }
};

// What EnsureTables would do, without doing it.
EnsureReport PlanTables(const Db& db, const std::vector<Table>& tables);
// Creates missing tables and adds missing columns, all in one transaction.
// An up-to-date database gets no schema statement at all.
EnsureReport EnsureTables(const Db& db, const std::vector<Table>& tables);
EnsureReport EnsureStore(const Db& db, Store store);

// A new main database's tables (the caller has just created the database).
void CreateMainTables(const Db& db);

// Makes a company database complete: missing tables and columns.
void CreateCompanyTables(const Db& db);

// The layout version recorded in SCHEMAINFO.
constexpr int kLayoutVersion = 1;

}  // namespace schema
