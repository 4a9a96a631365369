#pragma once
// What parties owe or are owed: the accounts of a debtors' or creditors'
// group over a period, and the customers' accounts that owe, with the
// balances of their ledgers. Each list is one set-based statement read
// through a report's snapshot.
#include <QDate>
#include <QList>
#include <QString>

#include "reports/report_reader.h"

namespace acc {

// The group a mode lists: "D" the debtors, anything else the creditors.
QString OutstandingGroupFor(const QString& mode);

// One account of the group with its balance brought forward to the period
// and the period's sums.
struct OutstandingAccount {
    QString acno, name;
    double opening = 0;      // Head's opening and every row before the period
    double dr = 0, cr = 0;   // the period's sums
    bool hasRows = false;    // any row dated in the period
    double closing() const { return opening + dr - cr; }
};

// Every account whose GName is the group (trimmed, any letter case), and
// whose name contains the filter when one is given, in name order, also at
// 0.00. One statement.
QList<OutstandingAccount> ReadGroupOutstanding(ReportRead& read, const QString& group,
                                               const QDate& from, const QDate& upto,
                                               const QString& filter);

enum OutstandingColumn {
    kOutHidden = 0,
    kOutAcno,
    kOutName,
    kOutOpening,
    kOutDr,
    kOutCr,
    kOutClosing,
    kOutSide,
};
inline const QString kOutstandingTotalLabel = QStringLiteral("Total ");
inline const QString kOutstandingClosingLabel = QStringLiteral("Closing ");

// Row 0 the headings; a row per account; "Total " with the openings' sum
// (shown without sign), the debits and the credits; "Closing " with the
// closings' sum and its side; one blank row. No account: the headings alone.
ReportGrid GroupOutstandingGrid(const QList<OutstandingAccount>& accounts);
// The loader: criteria.name the group, from/upto the period, filter the
// part of a name.
ReportGrid LoadGroupOutstanding(const ReportCriteria& criteria, ReportRead& read);

// A customer's account with its ledger: the opening of its Head row and the
// sums of every row posted to it (bills, returns, receipts, vouchers), so
// the balance is the party ledger's closing balance. What a bill leaves on
// credit stays on its party's account (the sale posting), whatever mobile
// the bill names; loyalty points are no money and stay out.
struct CustomerOutstanding {
    QString acno, mobile, name, add1, add2, area, city;
    double opening = 0, dr = 0, cr = 0;
    double balance() const { return opening + dr - cr; }
};

// The group of the customers' accounts, and their category in the account
// master (an account of either is a customer).
inline const QString kCustomerGroup = QStringLiteral("SUNDRY DEBTORS");
inline const QString kCustomerCategory = QStringLiteral("C");

// The customers whose balance is above 0.00 (they owe), in name order. One
// statement.
QList<CustomerOutstanding> ReadCustomerOutstanding(ReportRead& read);
// 15 columns, row 0 the headings, a row per customer, the spare row.
ReportGrid CustomerOutstandingGrid(const QList<CustomerOutstanding>& customers);
ReportGrid LoadCustomerOutstanding(const ReportCriteria& criteria, ReportRead& read);

}  // namespace acc
