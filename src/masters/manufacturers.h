#pragma once
// Manufacturers and brands (table Company). Items hold the manufacturer's
// name in Product.Company, so a rename carries over in the same transaction.
#include <optional>

#include <QString>
#include <QStringList>

#include "db/database.h"

// The state box of a new form.
inline const QString kManufacturerDefaultState = QStringLiteral(" MAHARASTRA");

struct ManufacturerEntry {
    QString name, code, add1, add2, state, phone, fax, email;
    QString margin;  // as typed; its number is stored
    QString acno, acname, shortName;
};

// Inserts the manufacturer, or updates the row of its code; after an update
// of the one loaded for Modify (loadedName), renames it on every item.
// With codeProposed the code is taken afresh inside the save, so a code
// another workstation took meanwhile is never overwritten; the code used is
// returned through takenCode when given.
// Refusal: "Invalid Company !!" for a blank name. The first form works inside
// the caller's action and holds the manufacturer code series to its end.
std::optional<QString> SaveManufacturer(const Db& db, UnitOfWork& uow,
                                        const ManufacturerEntry& entry,
                                        const QString& loadedName = {}, bool codeProposed = false,
                                        QString* takenCode = nullptr);
std::optional<QString> SaveManufacturer(const Db& db, const ManufacturerEntry& entry,
                                        const QString& loadedName = {}, bool codeProposed = false,
                                        QString* takenCode = nullptr);
std::optional<ManufacturerEntry> LoadManufacturer(const Db& db, const QString& code);
// Rows in name order: code, name, add 1, add 2, state, phone, fax, e-mail.
QList<QStringList> ManufacturerList(const Db& db);
// Deletes the manufacturer unless items carry its name.
std::optional<QString> DeleteManufacturer(const Db& db, UnitOfWork& uow, const QString& code);
std::optional<QString> DeleteManufacturer(const Db& db, const QString& code);
// Supplier accounts (AcType "S"): numbers and names, in the table's order.
QStringList SupplierAccountNumbers(const Db& db);
QStringList SupplierAccountNames(const Db& db);
