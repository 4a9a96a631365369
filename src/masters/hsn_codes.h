#pragma once
#include <QHash>
#include <QStringList>
// HSN codes (table HSN): one row per code, with an optional two-slab GST rule
// that picks STAX1 below ONVALUE and STAX2 from it.
#include <QString>
#include <QStringList>
#include <optional>

#include "db/database.h"
#include "masters/ledger_groups.h"  // Refusal
#include "masters/master_checks.h"

struct HsnEntry {
    qint64 id = 0;  // the row loaded for Edit; 0 for a new code
    QString code, shortName, unit;
    bool multiTax = false;
    double onValue = 0;
    QString stax1, stax2;
};

enum class HsnField { Name, Code };

// Inserts a new code (no id) or updates the row of the id; the code of a
// row never changes. Refusals: blank short name, blank code, either too long
// for its column, a code or short name another row holds (without letter
// case).
std::optional<Refusal> SaveHsn(const Db& db, UnitOfWork& uow, const HsnEntry& entry);
std::optional<Refusal> SaveHsn(const Db& db, const HsnEntry& entry);
std::optional<HsnEntry> LoadHsn(const Db& db, qint64 id);
int HsnCount(const Db& db);
// Rows in code order: code, short name, unit, multitax, on value, slab I, slab II.
QList<ListRow> HsnRows(const Db& db);
QList<QStringList> HsnList(const Db& db);
// Deletes the row unless items carry its code; then the message naming them.
std::optional<QString> DeleteHsn(const Db& db, UnitOfWork& uow, qint64 id);
std::optional<QString> DeleteHsn(const Db& db, qint64 id);

// The two-slab GST rule of an HSN code (MULTITAX 1): a value per unit below
// onValue takes the tax code stax1, from onValue on stax2. The rates are those
// of the two codes in Tax (0 for a code without a row).
struct HsnSlabs {
    double onValue = 0;
    QString stax1, stax2;
    double rate1 = 0, rate2 = 0;
};
struct HsnSlabPick {
    QString taxCode;
    double rate = 0;
};
// The rule of the item's HSN code; none when the code is not two-slab.
std::optional<HsnSlabs> ItemTwoSlabRule(const Db& db, const QString& icode);
// The same for several items at once, by item code in upper case; items
// without a two-slab code are left out.
QHash<QString, HsnSlabs> ItemTwoSlabRules(const Db& db, const QStringList& icodes);
HsnSlabPick PickHsnSlab(const HsnSlabs& slabs, double valuePerUnit);
