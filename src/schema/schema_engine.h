#pragma once
// Creates databases from the catalogue and brings older ones up to it: a
// missing table is created whole, a missing column is added in catalogue
// order, missing indexes, views and starting rows are added; nothing existing
// is changed or dropped (views excepted: they are ours and are made again).
#include <QStringList>
#include <optional>

#include "db/app_error.h"
#include "db/database.h"
#include "schema/catalogue.h"

namespace schema {

// The layout version recorded in SCHEMAINFO (item "LAYOUT") of the main and
// company databases.
constexpr int kLayoutVersion = 1;

struct EnsureReport {
    QStringList createdTables;
    QStringList addedColumns;  // "Table.Column"
    QStringList createdIndexes;
    QStringList skippedIndexes;  // unique indexes that rows repeating a key keep out
    QStringList createdViews;
    QStringList seededRows;  // "Table.key text"
    // Existing tables given the page fill the catalogue asks for ("Batch fillfactor=50").
    QStringList storageSet;
    // The layout version the database had (0: no row) when its SCHEMAINFO
    // row was brought to kLayoutVersion.
    std::optional<int> layoutFrom;
    bool changed() const {
        return !createdTables.isEmpty() || !addedColumns.isEmpty() || !createdIndexes.isEmpty() ||
               !createdViews.isEmpty() || !seededRows.isEmpty() || !storageSet.isEmpty() ||
               layoutFrom.has_value();
    }
};

// What EnsureTables would do, without doing it.
EnsureReport PlanTables(const Db& db, const std::vector<Table>& tables);
// Creates missing tables and adds missing columns, all in one transaction.
// An up-to-date database gets no schema statement at all.
EnsureReport EnsureTables(const Db& db, const std::vector<Table>& tables);

// A database whose recorded layout is newer than this program knows: it is
// left as it is (a newer program made it, and this one would damage it).
class LayoutTooNew : public AppError {
public:
    LayoutTooNew(const QString& database, int stored, int known);
    int stored() const { return stored_; }

private:
    int stored_;
};

// The layout version a database records; 0 when it has no SCHEMAINFO row.
int StoredLayoutVersion(const Db& db);

// What EnsureStore would do, without doing it. Throws LayoutTooNew.
EnsureReport PlanStore(const Db& db, Store store);
// The whole store in one transaction: tables and columns, then indexes, views,
// starting rows and the layout row. An up-to-date database gets no statement
// that writes. A unique index is left out while rows repeat its key (the
// database still opens; the next open tries again). A database of a newer
// layout gets nothing written: LayoutTooNew.
EnsureReport EnsureStore(const Db& db, Store store);

// Drops the store's views and makes them again from the catalogue, in one
// transaction (the re-index run). An object of a view's name that is not a
// view is left alone. Throws LayoutTooNew as EnsureStore does.
void RecreateViews(const Db& db, Store store);

// Inserts the starting rows of the list that no row holds yet (EnsureStore's
// rule), inside the caller's transaction. Returns how many were inserted.
int InsertMissingRows(const Db& db, const SeedRows& seeds);

// A new main database's tables (the caller has just created the database).
void CreateMainTables(const Db& db);

// Makes a company database complete: every table, column, index, view and
// starting row of the catalogue.
void CreateCompanyTables(const Db& db);

}  // namespace schema
