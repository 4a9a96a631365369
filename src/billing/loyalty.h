#pragma once
// Loyalty programmes (the master the bill saves earn points under) and the two
// loyalty reports: vouchers taken on bills, customers' point balances.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "db/database.h"

// --- Programmes ----------------------------------------------------------------------

struct LoyaltyProgram {
    int id = 0;
    QString name, offer;
    double onSale = 0, earnPoint = 0;
    bool isDefault = false, isActive = false;
};

// The list: ID, name, offer, amount, points, "true"/"false" active, default;
// newest first, Null as an empty cell.
QList<QStringList> LoadLoyaltyPrograms(const Db& db);

struct LoyaltyEntry {
    QString id;  // empty for a new programme
    QString name, offer, amount, points;
    bool isDefault = false, isActive = false;
};
enum class LoyaltyField { None, Name, Offer, Amount, Points };
struct LoyaltyCheck {
    LoyaltyField field = LoyaltyField::None;
    QString message;  // critical icon, title "Vav Verovud"
};
// The save's checks in order: name and offer of at least 10 characters, an
// amount and points above 0. field None when the entry passes.
LoyaltyCheck CheckLoyaltyEntry(const LoyaltyEntry& e);
// Inserts, or updates the programme of the entry's id when it exists.
void SaveLoyaltyProgram(const Db& db, const LoyaltyEntry& e);
std::optional<LoyaltyProgram> ReadLoyaltyProgram(const Db& db, int id);
// A programme a bill carries is kept: false with nothing deleted.
bool DeleteLoyaltyProgram(const Db& db, int id);

// --- Voucher report ------------------------------------------------------------------

struct LoyaltyVoucherReport {
    QList<QStringList> rows;  // the 11 columns ID .. BILL AMOUNT
    double voucherTotal = 0, billTotal = 0;
    QStringList totalRow() const;  // "TOTAL" in column 6, both totals as #0.00
};
// VOUCHERS with their Sale rows (inner join by bill number), the voucher type
// beginning with the filter, VDATE read as a date within from..upto (a VDATE
// that is no date is kept), in VOUCHERS.id order.
LoyaltyVoucherReport LoadLoyaltyVouchers(const Db& db, const QDate& from, const QDate& upto,
                                         const QString& filter);

// --- Point balances ------------------------------------------------------------------

// A bill's points column as the balances read it: a missing value is 0.
QString SalePointsSql(const QString& column);

// Customers by name whose OPPOINT + earned - redeemed is above 0: Mobile,
// Customer, Address1, Address2, Area, City, Op, Credit, Debit, Balance.
QList<QStringList> LoadPointBalances(const Db& db);
