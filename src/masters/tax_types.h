#pragma once
// GST tax types (table Tax): one rate per type; documents split it into
// CGST/SGST or IGST themselves.
#include <QString>
#include <QStringList>
#include <optional>

#include "db/database.h"
#include "masters/ledger_groups.h"  // Refusal
#include "masters/master_checks.h"

struct TaxTypeEntry {
    qint64 id = 0;  // the row loaded for Edit; 0 for a new type
    QString code, name;
    QString type = QStringLiteral("Sale");  // "Sale" or "Purchase"
    std::optional<double> rate;             // nothing when the box is empty (refused)
    double inclusiveShare = 0;              // Tax.STax
    double cess = 0;
    QString acno, acname;
    bool onMrp = false, onDiscount = false, onInclusive = false;
};

enum class TaxTypeField { Name, Code, Rate };

// Share of a tax-inclusive amount that is tax, in per cent: 100 × rate ÷ (100 + rate).
double InclusiveTaxShare(double rate);

// Inserts (isNew) or updates the row of the entry's id (its code when the
// entry has no id). After an update of an inclusive type with reRate, the
// lines of that type are re-rated in the same transaction. Refusals in the
// form's order: name, code, rate; then a code or name too long for its
// column, a code another type holds, a name another type of the same kind
// (sale or purchase) holds, all compared without letter case.
std::optional<Refusal> SaveTaxType(const Db& db, UnitOfWork& uow, const TaxTypeEntry& entry,
                                   bool isNew, bool reRate);
std::optional<Refusal> SaveTaxType(const Db& db, const TaxTypeEntry& entry, bool isNew,
                                   bool reRate);
std::optional<TaxTypeEntry> LoadTaxType(const Db& db, qint64 id);

// Lines (Sld) of the type with a positive rate get IRate = Rate less STax per
// cent and IDISC = STax; lines of rate zero or less are left as they are.
// Returns the number of lines written. Runs inside the caller's action.
int ReRateTaxLines(const Db& db, UnitOfWork& uow, const QString& code);

// Items, HSN codes and bills that name the code of the row; none when
// another row still holds the same code.
Users TaxTypeUsers(const Db& db, qint64 id);
// Deletes the row unless items, document lines or HSN codes name its code;
// then the message naming the first of them.
std::optional<QString> DeleteTaxType(const Db& db, UnitOfWork& uow, qint64 id);
std::optional<QString> DeleteTaxType(const Db& db, qint64 id);

// List rows: code, name, rate, type, cess, STax (numbers "#0.00"), account name.
QList<ListRow> TaxTypeList(const Db& db);
// Codes of the sale types (the HSN slab boxes offer them).
QStringList SaleTaxCodes(const Db& db);
// Account code of a Head name, empty when there is none.
QString AccountCodeOfName(const Db& db, const QString& name);
