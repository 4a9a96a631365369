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
// company databases; the same row's CATALOGUE holds the catalogue stamp.
// 2: the lines of saved sale returns carry no workstation.
// 4: a return line ("L") holds its quantity in STKIN, not STKOUT.
// 5: a card number is kept as its last four digits (MaskedCardNumber).
// 6: working copies (Sld.WorkCopy) left out of the stock index's sums; each
//    save's token kept in DOCTOKEN.
constexpr int kLayoutVersion = 6;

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
// layout gets nothing written: LayoutTooNew. It looks at everything whatever
// the database records (the re-index run); when nothing is left out, the
// same transaction records the catalogue stamp.
EnsureReport EnsureStore(const Db& db, Store store);

// Opening a database: nothing is read but the layout version, the catalogue
// stamp and the starting rows' keys (two statements) when the database
// records this program's layout and catalogue, which only a complete
// EnsureStore writes; otherwise EnsureStore. Throws LayoutTooNew.
EnsureReport EnsureStoreOnOpen(const Db& db, Store store);

// This program's catalogue of a store on an engine (tables, columns,
// indexes, views, starting rows, layout version) as a number, never 0. Any
// change to the catalogue changes it, so older databases are looked at in
// full once and then recorded again.
int CatalogueStamp(Store store, Engine engine);
// The stamp a database records; 0 when none.
int StoredCatalogueStamp(const Db& db);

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
// starting row of the catalogue (EnsureStoreOnOpen: nothing to do for one
// that records this program's catalogue).
void CreateCompanyTables(const Db& db);

// Makes a new company database, complete, with its new-database rows (the
// standard GST types) in the transaction that makes its tables. On PostgreSQL it is a copy of the
// installation's company template (a finished company database no connection
// is let into), which a creation that had to make the tables keeps for the
// next: copying one takes a fraction of making some seventy tables. A copy of
// another catalogue is brought up to date and becomes the template. Leaves
// nothing behind when it fails.
void CreateCompanyDatabase(const ServerSettings& s, const QString& name);
// The template's name: the main database's and "_cotemplate".
QString CompanyTemplateName(const ServerSettings& s);

}  // namespace schema
