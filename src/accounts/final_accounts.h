#pragma once
// The trading figures shared by the profit and loss account and the balance
// sheet, read from the ledger (not the bill tables) so that both statements
// agree with the trial balance and with each other: the stock values, the
// trading accounts' sales, purchases and returns, and the balances of the
// other trading and of the profit and loss accounts by group.
#include <QDate>
#include <QList>
#include <QString>

#include "reports/report_reader.h"

namespace acc {

struct StockValues {
    double opening = 0, closing = 0;
};

// The typed pair when typedOpening + typedClosing > 0 (both, even a 0); else
// one statement over Batch: opening OpQty x (OPRate, else AvgRate, else
// PRate, the first above 0), closing CurQty x (AvgRate above 0, else PRate),
// rows with a Null quantity counting nothing. The batches' present
// quantities, whatever the date of the statement.
StockValues ReadStockValues(ReportRead& read, double typedOpening, double typedClosing);

struct TradingAccount {
    qint64 id = 0;  // Head.id
    QString acno, name;
    double balance = 0;  // above zero a debit
};

struct TradingGroup {
    qint64 id = 0;  // Grp.id
    QString name, acType;
    QString acSide;  // trimmed, upper case
    double total = 0;
    QList<TradingAccount> accounts;  // in the order made
    bool onDebitSide() const { return acSide == QLatin1String("DR"); }
};

struct TradingFigures {
    // From the rows of trading ("TR") group accounts posted by documents of
    // each kind (Sts): S sales (credits less debits), X sale returns (debits
    // less credits), P purchases (debits less credits), U purchase returns
    // (credits less debits).
    double sales = 0, saleReturns = 0, purchases = 0, purchaseReturns = 0;
    // Trading groups (what their accounts hold beyond the four figures) and
    // profit and loss ("PL") groups holding an account, in Grp.id order.
    QList<TradingGroup> groups;

    // Debit balances of the group accounts, and credit balances as positive;
    // a group whose total is nil on the paisa counts in neither.
    double expense() const;
    double income() const;
    double costOfGoodsSold(const StockValues& s) const;
    double grossProfit(const StockValues& s) const;
    // Gross profit + income - expense: the profit and loss account's net
    // profit and the balance sheet's profit row, a loss below zero.
    double netProfit(const StockValues& s) const;
};

// Whether a group shows in the statements: its total is not nil on the paisa.
bool GroupShown(const TradingGroup& g);

// One grouped statement over LedTbl with Head and Grp: the rows dated on or
// before upto (every row when upto is null).
TradingFigures ReadTradingFigures(ReportRead& read, const QDate& upto);

}  // namespace acc
