#pragma once
// GST tax types (table Tax): one rate per type; documents split it into
// CGST/SGST or IGST themselves.
#include <optional>

#include <QString>
#include <QStringList>

#include "masters/ledger_groups.h"  // Refusal
#include "db/database.h"

struct TaxTypeEntry {
    QString code, name;
    QString type = QStringLiteral("Sale");  // "Sale" or "Purchase"
    QString rate;                           // as typed; empty is refused
    double inclusiveShare = 0;              // Tax.STax
    double cess = 0;
    QString acno, acname;
    bool onMrp = false, onDiscount = false, onInclusive = false;
};

enum class TaxTypeField { Name, Code, Rate };

// Share of a tax-inclusive amount that is tax, in per cent: 100 × rate ÷ (100 + rate).
double InclusiveTaxShare(double rate);

// Inserts (isNew) or updates the type of the entry's code. After an update of
// an inclusive type with reRate, the lines of that type are re-rated in the
// same transaction. Refusals in the form's order: name, code, rate.
std::optional<Refusal> SaveTaxType(const Db& db, UnitOfWork& uow, const TaxTypeEntry& entry,
                                   bool isNew, bool reRate);
std::optional<Refusal> SaveTaxType(const Db& db, const TaxTypeEntry& entry, bool isNew,
                                   bool reRate);
std::optional<TaxTypeEntry> LoadTaxType(const Db& db, const QString& code);

// Lines (Sld) of the type with a positive rate get IRate = Rate less STax per
// cent and IDISC = STax; lines of rate zero or less are left as they are.
// Returns the number of lines written. Runs inside the caller's action.
int ReRateTaxLines(const Db& db, UnitOfWork& uow, const QString& code);

// What still names the type ("" when nothing does).
QString TaxTypeUsage(const Db& db, const QString& code);
// Deletes the type unless items, document lines or HSN codes name it; then
// the message saying what uses it.
std::optional<QString> DeleteTaxType(const Db& db, UnitOfWork& uow, const QString& code);
std::optional<QString> DeleteTaxType(const Db& db, const QString& code);

// List rows: code, name, rate, type, cess, STax (numbers "#0.00"), account name.
QList<QStringList> TaxTypeList(const Db& db);
// Codes of the sale types (the HSN slab boxes offer them).
QStringList SaleTaxCodes(const Db& db);
// Account code of a Head name, empty when there is none.
QString AccountCodeOfName(const Db& db, const QString& name);
