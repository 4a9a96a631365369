#pragma once
// Creates databases from the catalogue and brings older ones up to it: a
// missing table is created whole, a missing column is added in catalogue
// order, missing indexes, views and starting rows are added; nothing existing
// is changed or dropped (views excepted: they are ours and are made again).
#include <QStringList>

#include "schema/catalogue.h"
#include "db/database.h"

namespace schema {

struct EnsureReport {
    QStringList createdTables;
    QStringList addedColumns;  // "Table.Column"
    QStringList createdIndexes;
    QStringList skippedIndexes;  // unique indexes that rows repeating a key keep out
    QStringList createdViews;
    QStringList seededRows;  // "Table.key text"
    bool changed() const {
        return !createdTables.isEmpty() || !addedColumns.isEmpty() || !createdIndexes.isEmpty() ||
               !createdViews.isEmpty() || !seededRows.isEmpty();
    }
};

// What EnsureTables would do, without doing it.
EnsureReport PlanTables(const Db& db, const std::vector<Table>& tables);
// Creates missing tables and adds missing columns, all in one transaction.
// An up-to-date database gets no schema statement at all.
EnsureReport EnsureTables(const Db& db, const std::vector<Table>& tables);

// What EnsureStore would do, without doing it.
EnsureReport PlanStore(const Db& db, Store store);
// The whole store in one transaction: tables and columns, then indexes, views
// and starting rows. An up-to-date database gets no statement that writes.
// A unique index is left out while rows repeat its key (the database still
// opens; the next open tries again).
EnsureReport EnsureStore(const Db& db, Store store);

// Drops the store's views and makes them again from the catalogue, in one
// transaction (the re-index run). An object of a view's name that is not a
// view is left alone.
void RecreateViews(const Db& db, Store store);

// A new main database's tables (the caller has just created the database).
void CreateMainTables(const Db& db);

// Makes a company database complete: every table, column, index, view and
// starting row of the catalogue.
void CreateCompanyTables(const Db& db);

// The layout version recorded in SCHEMAINFO.
constexpr int kLayoutVersion = 1;

}  // namespace schema
