#pragma once
// Masters written straight from the ticked rows of the import list: accounts,
// items with their barcode, category and manufacturer, and batches numbered
// by a scheme. One transaction per import; a failure writes nothing.
#include <QString>
#include <QStringList>
#include <functional>

#include "db/database.h"

// A list row: cells[0] is the row's text, cells[k] its sub-item k.
struct ImportListRow {
    QStringList cells;
    bool ticked = false;
};

struct ListImportReport {
    int written = 0;
    QStringList notWritten;  // rows left out, "code number" or "table code"
};

// Rows written into a company table with multi-row INSERTs, as few statements
// as the engine takes, values typed after the catalogue.
void InsertImportRows(const Db& db, const QString& table, const QStringList& columns,
                      const QList<QVariantList>& rows);

// Accounts of the ticked rows whose code Head lacks (each code once). step
// runs for every row.
ListImportReport ImportListAccounts(const Db& db, const QList<ImportListRow>& rows,
                                    const std::function<void()>& step = {});
// Items of the ticked rows whose code Product lacks, their barcodes, and for
// every ticked row its category and manufacturer when absent. step runs for
// every ticked row.
ListImportReport ImportListItems(const Db& db, const QList<ImportListRow>& rows,
                                 const std::function<void()>& step = {});
// Batches of the ticked rows of items on file, numbered by scheme
// ("ICODE+MRP", "SINGLE-BATCH", "LOTNO"; another text gives an empty number).
// A batch of that item and number already on file (or made by an earlier row)
// is not written and its row is listed. step runs for every ticked row.
ListImportReport ImportListBatches(const Db& db, const QString& scheme, const QList<ImportListRow>& rows,
                                   const std::function<void()>& step = {});
