#pragma once
// The financial reports' figures, read set-based by the one balance rule of
// account_balance.h: an account's balance is Head.Dr - Head.Cr plus
// DrAmt - CrAmt of its LedTbl rows (Nulls as 0, whatever Vmode); its side and
// whether it is nil are decided on the paisa.
//
// Every routine reads through a report's ReportRead, so that a report's
// statements share one snapshot: all accounts' (or one group's) figures in
// one grouped statement, one account's ledger in two.
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

#include "common/grid_export.h"
#include "posting/posting_accounts.h"
#include "reports/report_reader.h"

namespace acc {

// Whether a balance is nil, or a credit, on the paisa.
bool IsNilBalance(double balance);
bool IsCreditBalance(double balance);
// "1500.00Cr" / "0.00Dr": MoneyBalanceText without the blank.
QString TightBalanceText(double balance);
// "DR" for zero or more, else "CR".
QString BalanceWord(double balance);

// One account with its ledger sums up to a day.
struct AccountFigure {
    qint64 id = 0;  // Head.id: the order the accounts were made in
    QString acno, name, group;
    double headDr = 0, headCr = 0;  // opening amounts, Null as 0
    double dr = 0, cr = 0;          // sums of the counted rows' DrAmt and CrAmt
    double opening() const { return headDr - headCr; }
    double balance() const { return headDr - headCr + dr - cr; }
};

// Every account (or, with a group, those whose GName is exactly it) with the
// sums of its rows dated on or before upto (every row when upto is null), in
// the order made. One statement.
QList<AccountFigure> AccountFiguresAsOn(ReportRead& read, const QDate& upto,
                                        const std::optional<QString>& group = std::nullopt);

// One LedTbl row of an account's ledger, Nulls as empty texts and 0.
struct LedgerRow {
    qint64 id = 0;
    QString vno;
    QDate vdate;
    QDate refDate;  // null when none
    QString billno, vtype, sacName, narration, reco, sts, vmode;
    double dr = 0, cr = 0;
    QString sacNo;  // the other account's code
    double net() const { return dr - cr; }
};

// The order of a ledger's rows within a day: by VNO (the ledger screen), by
// Billno (the party ledger), then by id; or by id alone (the interest statement).
enum class LedgerOrder { ByVno, ByBillno, ById };

// One account's balance brought forward to a day: Head's opening (0 without
// a Head row) and every row dated before it. One statement.
double BroughtForward(ReportRead& read, const QString& acno, const QDate& from);

// The account's rows dated from..upto (both included) in the order, each
// handed to visit (after counted, when given, is told how many were read);
// the count. One statement.
int VisitLedgerRows(ReportRead& read, const QString& acno, const QDate& from, const QDate& upto,
                    LedgerOrder order, const std::function<void(const LedgerRow&)>& visit,
                    const std::function<void(int)>& counted = {});

// The ledger grid of one account for a period, as the ledger screen and the
// party ledger show it. Both layouts: column 0 hidden, row 0 the headings,
// from row 1 one row per ledger row with the running balance
// (B += DrAmt - CrAmt from the brought-forward opening), then the closing row
// "Closing Balances" with the debit and credit totals (the opening counted
// on its side) and B, then the grid's spare row.
enum class LedgerLayout {
    Screen,  // 12 columns, rows by Vdate, VNO, id; closing row bold 11 pt
    Party    // 14 columns (12 Sts, 13 id), rows by Vdate, Billno, id; closing row bold 9 pt
};

enum LedgerColumn {
    kLedHidden = 0,
    kLedVno,
    kLedDate,
    kLedRefDate,
    kLedBillno,
    kLedType,
    kLedAccount,
    kLedDr,
    kLedCr,
    kLedBalance,
    kLedNarration,
    kLedReco,
    kLedSts,    // party layout only
    kLedRowId,  // party layout only
};
inline const QString kLedgerClosingCaption = QStringLiteral("Closing Balances");
inline const CellColour kLedgerClosingBack{100, 100, 200};

// criteria.name the account code, from/upto the period, the layout kept in
// the criteria's mode.
// The type a ledger row shows: its Vtype, a sale return's rows named so.
QString LedgerRowType(const QString& vtype, const QString& sts);

ReportCriteria LedgerCriteria(const QString& acno, const QDate& from, const QDate& upto,
                              LedgerLayout layout);
// The loader: two statements (brought forward, the period's rows).
ReportGrid LoadLedgerGrid(const ReportCriteria& criteria, ReportRead& read);
// The grid of that layout before any load: headings and widths alone.
ReportGrid EmptyLedgerGrid(LedgerLayout layout);
// The opening (brought forward) and closing balances a loaded grid was built with.
double LedgerGridOpening(const ReportGrid& grid);
double LedgerGridClosing(const ReportGrid& grid);
// The closing row of a loaded grid (the last row before the spare row).
int LedgerGridClosingRow(const ReportGrid& grid);
// The ledger's copy for a sheet: row 1 "Account", the name, "From :" and
// "Upto :" with the dates shown (columns D, E), "Opening Balance" and the
// opening shown (H, I); row 2 the headings of columns 1-11; then grid rows
// 1 to the closing row.
SheetRows LedgerSheet(const ReportGrid& grid, const QString& account, const QString& fromText,
                      const QString& uptoText, const QString& openingText);
// The loader run at once on db (tests, benchmarks).
ReportGrid LedgerGrid(const Db& db, const QString& acno, const QDate& from, const QDate& upto,
                      LedgerLayout layout);

}  // namespace acc
