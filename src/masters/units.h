#pragma once
// Units (table UNIT). Items hold the unit's name in Product.Packing, so a
// rename carries over to every item in the same transaction.
#include <QString>
#include <QStringList>
#include <optional>

#include "db/database.h"
#include "masters/master_checks.h"

// Rows: code, name. Every unit in the table's order; or the units whose
// name begins with the filter, in name order.
QList<ListRow> UnitRows(const Db& db);
QList<ListRow> FilteredUnitRows(const Db& db, const QString& filter);
QList<QStringList> AllUnits(const Db& db);
QList<QStringList> FilterUnits(const Db& db, const QString& filter);

// The unit of the row: code, name; nullopt when there is no such row.
std::optional<QStringList> LoadUnit(const Db& db, qint64 id);

// Adds a unit (name upper-cased). With codeProposed the code is taken afresh
// inside the save; the code used is written back. Refusals: "Fill up all the
// required fields." when code or name is empty; a code or name too long for
// its columns (the name goes to the items' packing too); a code or name
// another unit holds, without letter case.
std::optional<QString> AddUnit(const Db& db, UnitOfWork& uow, QString& code, const QString& name,
                               bool codeProposed = false);
std::optional<QString> AddUnit(const Db& db, QString& code, const QString& name,
                               bool codeProposed = false);
// Renames the unit of the row (of the code when id is 0) and every item that
// carried the old name (no item when oldName is empty: the unit was not
// loaded by Edit). The same refusals for the name.
std::optional<QString> UpdateUnit(const Db& db, UnitOfWork& uow, qint64 id, const QString& code,
                                  const QString& name, const QString& oldName);
std::optional<QString> UpdateUnit(const Db& db, qint64 id, const QString& code, const QString& name,
                                  const QString& oldName);
// Deletes the row unless items carry its name (and no other unit has that
// name); then the message naming the first of them.
std::optional<QString> DeleteUnit(const Db& db, UnitOfWork& uow, qint64 id);
std::optional<QString> DeleteUnit(const Db& db, qint64 id);
