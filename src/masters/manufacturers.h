#pragma once
// Manufacturers and brands (table Company). Items hold the manufacturer's
// name in Product.Company, so a rename carries over in the same transaction.
#include <QString>
#include <QStringList>
#include <optional>

#include "db/database.h"
#include "masters/master_checks.h"

// The state box of a new form.
inline const QString kManufacturerDefaultState = QStringLiteral(" MAHARASTRA");

struct ManufacturerEntry {
    qint64 id = 0;  // the row loaded by Modify; 0 for a new manufacturer
    QString name, code, add1, add2, state, phone, fax, email;
    double margin = 0;
    QString acno, acname, shortName;
};

enum class ManufacturerField { Name, Code };
struct ManufacturerRefusal {
    QString message;
    ManufacturerField field = ManufacturerField::Name;
};

// Inserts a new manufacturer (no id), or updates the row of the id; after an
// update of the one loaded for Modify (loadedName), renames it on every item.
// With codeProposed the code of a new one is taken afresh inside the save, so
// a code another workstation took meanwhile is never overwritten; the code
// used is returned through takenCode when given.
// Refusals: "Invalid Company !!" for a blank name; a name or code too long
// for its column; a code or name another manufacturer holds, without letter
// case. The first form works inside the caller's action and holds the
// manufacturer code series to its end.
std::optional<ManufacturerRefusal> SaveManufacturer(const Db& db, UnitOfWork& uow,
                                                    const ManufacturerEntry& entry,
                                                    const QString& loadedName = {},
                                                    bool codeProposed = false,
                                                    QString* takenCode = nullptr);
std::optional<ManufacturerRefusal> SaveManufacturer(const Db& db, const ManufacturerEntry& entry,
                                                    const QString& loadedName = {},
                                                    bool codeProposed = false,
                                                    QString* takenCode = nullptr);
std::optional<ManufacturerEntry> LoadManufacturer(const Db& db, qint64 id);
// Rows in name order: code, name, add 1, add 2, state, phone, fax, e-mail.
QList<ListRow> ManufacturerRows(const Db& db);
QList<QStringList> ManufacturerList(const Db& db);
// Deletes the row unless items carry its name (and no other manufacturer has
// it); then the message naming the first of them.
std::optional<QString> DeleteManufacturer(const Db& db, UnitOfWork& uow, qint64 id);
std::optional<QString> DeleteManufacturer(const Db& db, qint64 id);
// Supplier accounts (AcType "S"): numbers and names, in the table's order.
QStringList SupplierAccountNumbers(const Db& db);
QStringList SupplierAccountNames(const Db& db);
