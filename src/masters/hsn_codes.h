#pragma once
// HSN codes (table HSN): one row per code, with an optional two-slab GST rule
// that picks STAX1 below ONVALUE and STAX2 from it.
#include <optional>

#include <QString>
#include <QStringList>

#include "masters/ledger_groups.h"  // Refusal
#include "db/database.h"

struct HsnEntry {
    QString code, shortName, unit;
    bool multiTax = false;
    QString onValue;  // as typed; its numeric value is stored, 0 when empty
    QString stax1, stax2;
};

enum class HsnField { Name, Code };

// Inserts the code, or updates its row when it exists (whatever the form's
// mode), under the code's look-up key.
std::optional<Refusal> SaveHsn(const Db& db, UnitOfWork& uow, const HsnEntry& entry);
std::optional<Refusal> SaveHsn(const Db& db, const HsnEntry& entry);
std::optional<HsnEntry> LoadHsn(const Db& db, const QString& code);
int HsnCount(const Db& db);
// Rows in code order: code, short name, unit, multitax, on value, slab I, slab II.
QList<QStringList> HsnList(const Db& db);
// Deletes the code unless items carry it; then the message saying so.
std::optional<QString> DeleteHsn(const Db& db, UnitOfWork& uow, const QString& code);
std::optional<QString> DeleteHsn(const Db& db, const QString& code);
