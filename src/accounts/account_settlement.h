#pragma once
// Account settlement (frmAccountSattlement): the books of one credit customer,
// or of one day's bills of a series, are closed by purging the documents and
// leaving a settlement row, a carried balance (customer-wise) and "A" lines
// that keep every batch's stock where it was. The reads fill the screen's
// grids; RunSettlement purges in one transaction.
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

#include "db/database.h"

namespace acc {

inline const QString kSettleCaption = QStringLiteral("Account Sattlement");
inline const QString kSettleInvalidEntry = QStringLiteral("Invalid Entry !!");
inline const QString kSettleInvalidRemark = QStringLiteral("Invalid Remark !!");
inline const QString kSettleDone = QStringLiteral("your sattlement done ");
// Carry lines name the settlement instead of a party.
inline const QString kSettleCarryName = QStringLiteral("Account Sattlement");

// A credit customer (Head.ACTYPE 'C') of the customer list.
struct SettleCustomer {
    QString code, name, add1, add2, add3;
};
// Customers whose name starts with the text (every one for an empty text), by name.
QList<SettleCustomer> SettlementCustomers(const Db& db, const QString& namePrefix);
// The customer of exactly that name, if any.
std::optional<SettleCustomer> SettlementCustomerNamed(const Db& db, const QString& name);

// One row of the bills grid: carried and opening bills (LBill 'S'), then sale bills.
struct SettleBillRow {
    QString billno, mBillno;
    QDate vdate;
    int days = 0;
    double bamt = 0, recAmt = 0, balAmt = 0;
    QString pono, podate, dpname, sman;
};
struct SettleBills {
    QList<SettleBillRow> rows;
    double bamt = 0, recAmt = 0, balAmt = 0;
    // Saved receipt allocations (Recv) of the customer against the listed bills.
    double allocated = 0;
    // What the customer paid: the bills' received amounts plus those allocations.
    double receipt() const { return recAmt + allocated; }
};
SettleBills CustOutstanding(const Db& db, const QString& acno, const QDate& today);

// One ledger row with the running balance from 0 by the one balance rule
// (DrAmt - CrAmt); the row shows its amounts without sign.
struct SettleLedgerRow {
    QString vno;
    QDate vdate, refDate;
    QString billno, vtype, sacName;
    double dr = 0, cr = 0, balance = 0;
    QString narr1, reco;
};
struct SettleLedger {
    QList<SettleLedgerRow> rows;
    double dr = 0, cr = 0, balance = 0;
};
SettleLedger CustLedger(const Db& db, const QString& acno);

// One item batch of the items grid.
struct SettleItemRow {
    QString icode, iname, bhno, godown;
    double qty = 0, rate = 0;
    double value() const { return rate * qty; }
};
// Every line kind of the customer but carries, free goods left out.
QList<SettleItemRow> CustItemSummary(const Db& db, const QString& acno);
// The day's sale lines of the series, free goods counted.
QList<SettleItemRow> DayItemSummary(const Db& db, const QString& series, const QDate& day);
double ItemsTotal(const QList<SettleItemRow>& rows);

// One customer of the day grid.
struct SettleDayCustomer {
    QString code, name;
    int bills = 0;
    double amount = 0;
};
QList<SettleDayCustomer> DaySaleSummary(const Db& db, const QString& series, const QDate& day);

// Closing = total sale - (receipt + adjustment).
double CalcClosing(double totalSale, double receipt, double adjustment);

// The series box as the counter option sets it.
QString SettlementSeriesFor(bool counterOption);
QString SettlementSeriesPrompt(bool counterOption);

// What the screen holds when Settlement is pressed.
struct SettlementEntry {
    bool dateWise = false;
    QString acno;       // the current account code (customer-wise)
    QString customer;   // the customer box
    QString shownAcno;  // the account the last Show filled the figures for
    QDate vdate;
    QString series;  // txtSr (date-wise)
    QString remark;
    double totalSale = 0, receipt = 0, adjustment = 0, closing = 0;
    QString carryNo;                        // the carry number shown
    QList<SettleDayCustomer> dayCustomers;  // the day grid (date-wise)
    QDate shownDate;                        // the day and series the last date-wise Show read
    QString shownSeries;
};

struct SettlementRefusal {
    QString text;
    QString focus;  // the box that takes the cursor
};
// The checks, in order: the account (customer-wise: one picked and the one
// shown) or the day (date-wise: the day and series shown), the remark, a customer named in a
// journal voucher.
std::optional<SettlementRefusal> CheckSettlement(const Db& db, const SettlementEntry& e);
// The question asked before the purge.
QString SettlementQuestion(const SettlementEntry& e);

struct SettlementResult {
    int srno = 0;
    QString carryNo;
    int carryLines = 0;
    int customers = 0;
};
// The whole settlement in one transaction (CheckSettlement first; it refuses
// by AppError what the checks refuse). Rights are checked by the caller.
SettlementResult RunSettlement(const Db& db, const SettlementEntry& e);

// The settlement list, in settlement order.
struct SettlementListRow {
    int srno = 0;
    QDate vdate;
    QString acno, acname;
    double totalSale = 0, totalReceipt = 0, totalAdj = 0, totalClosing = 0;
    QString remark;
};
QList<SettlementListRow> SettlementList(const Db& db);

}  // namespace acc
