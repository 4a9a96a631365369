#pragma once
// Units (table UNIT). Items hold the unit's name in Product.Packing, so a
// rename carries over to every item in the same transaction.
#include <optional>

#include <QString>
#include <QStringList>

#include "db/database.h"

// Rows: code, name. Every unit in the table's order; or the units whose
// name begins with the filter, in name order.
QList<QStringList> AllUnits(const Db& db);
QList<QStringList> FilterUnits(const Db& db, const QString& filter);

// The unit of the code: code, name; nullopt when no row has it.
std::optional<QStringList> LoadUnit(const Db& db, const QString& code);

// Adds a unit (name upper-cased). With codeProposed the code is taken afresh
// inside the save; the code used is written back. A refusal when code or
// name is empty: "Fill up all the required fields.".
std::optional<QString> AddUnit(const Db& db, UnitOfWork& uow, QString& code, const QString& name,
                               bool codeProposed = false);
std::optional<QString> AddUnit(const Db& db, QString& code, const QString& name,
                               bool codeProposed = false);
// Renames the unit of the code and every item that carried the old name
// (no item when oldName is empty: the unit was not loaded by Edit).
std::optional<QString> UpdateUnit(const Db& db, UnitOfWork& uow, const QString& code,
                                  const QString& name, const QString& oldName);
std::optional<QString> UpdateUnit(const Db& db, const QString& code, const QString& name,
                                  const QString& oldName);
// Deletes the unit unless items carry its name; then the message saying so.
std::optional<QString> DeleteUnit(const Db& db, UnitOfWork& uow, const QString& code);
std::optional<QString> DeleteUnit(const Db& db, const QString& code);
