#pragma once
// The balance sheet as on a day and the detail of one of its groups, read
// through a report's snapshot: the profit and the stock values of
// final_accounts, the groups' balances by the one balance rule
// (AccountFiguresAsOn), a fixed number of statements whatever the books hold.
#include <QDate>
#include <QList>
#include <QString>

#include "accounts/ledger_figures.h"
#include "reports/report_reader.h"

namespace acc {

// A "BL" group with the sum of its accounts' balances (debit positive).
struct SheetGroup {
    qint64 id = 0;  // Grp.id: the order made
    QString name;
    bool liabilities = false;  // ACSide "CR", trimmed, any letter case
    double balance = 0;
};

struct BalanceSheetFigures {
    double profit = 0;        // the net profit of the rows up to the day
    double closingStock = 0;  // typed, or the batches' valuation
    QList<SheetGroup> groups;  // every "BL" group, in the order made
};

// Grp's "BL" groups with their balances up to the day. Two statements.
QList<SheetGroup> ReadSheetGroups(ReportRead& read, const QDate& upto);
// The profit, the closing stock and the groups, in one snapshot.
BalanceSheetFigures ReadBalanceSheetFigures(ReportRead& read, const QDate& upto,
                                            double typedOpening, double typedClosing);

inline const QString kSheetProfitLabel = QStringLiteral("Profit & Losss A/c ");
inline const QString kSheetStockLabel = QStringLiteral("CLOSING STOCKS");
inline const QString kSheetBalancingLabel = QStringLiteral("NET Deference");
inline const QString kSheetTotalLabel = QStringLiteral("Total");

// The sheet: row 0 the sides' headings, the profit row, a row per group
// whose balance is not nil, the closing stock, "NET Deference", an empty
// row and "Total". Liabilities in columns 1-2, assets in 3-4, column 0 hidden.
ReportGrid BalanceSheetGrid(const BalanceSheetFigures& f);
// The loader of the screen: criteria.upto the day, the typed stock values
// as the screen read them.
ReportLoader BalanceSheetLoader(double typedOpening, double typedClosing);
// The name a sheet row stands for: column 1, else column 3.
QString SheetRowName(const ReportGrid& grid, int row);

// Whether a group of that name (trimmed, any letter case) exists.
bool IsLedgerGroup(const Db& db, const QString& name);

// The group detail: row 0 the headings, a row per account whose closing
// balance is not nil (code, name, opening, debits, credits, closing), the
// total row, a coloured empty row and an empty row. Column 0 hidden.
ReportGrid GroupDetailGrid(const QList<AccountFigure>& accounts);
// The loader: criteria.name the group (trimmed), criteria.upto the day. One
// statement.
ReportGrid LoadGroupDetail(const ReportCriteria& criteria, ReportRead& read);
inline const QString kGroupDetailTotalLabel = QStringLiteral("Total ");
// Whether the row is an account's (not the headings, the total or an empty row).
bool IsGroupDetailAccountRow(const ReportGrid& grid, int row);

}  // namespace acc
