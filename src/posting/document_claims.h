#pragma once
// Writers other than a document's own save or delete (utilities, imports,
// merges, renumberings) claim the stamp of every guarded document and master
// whose stored rows they change, inside their own action: a screen holding
// one of them is then refused at its save and writes nothing over them.
//
// The rows are named by their table and a condition on its columns; the
// routines know which kind of document each table's rows belong to (a line
// by its Rec_Type, a ledger row by its Sts) and claim them in a few
// set-based statements. Call them before the rows change (a deleted row is
// found no more), or with a condition that finds the rows where they end up.
#include <QString>
#include <QStringList>
#include <QVariant>

#include "common/document_guard.h"
#include "db/database.h"

// Claims the owners of the rows of table that meet where (bound with
// params). A table whose rows belong to no guarded document or master
// claims nothing. Where a row's kind cannot be told apart (a line kind two
// documents share), every document it may belong to is claimed.
void ClaimRowOwners(const Db& db, const QString& table, const QString& where,
                    const QVariantList& params = {});

// The same for the rows whose column holds one of the values, in slices of
// a bounded number of values per statement. extra, when given, is a further
// condition ANDed in (bound with extraParams, before the values).
void ClaimRowOwnersIn(const Db& db, const QString& table, const QString& column,
                      const QVariantList& values, const QString& extra = QString(),
                      const QVariantList& extraParams = {});

// Whether a table's rows belong to a guarded document or master.
bool HoldsGuardedRows(const QString& table);

// "?, ?, ?": n placeholders for an IN list.
QString Placeholders(int n);
