#pragma once
// The bank statement of an account for a period, by voucher date or by
// clearing date, and the clearing marks (Reco, RefDate) of its ledger rows.
//
// A row without a RefDate (posted documents) stands at its voucher date in
// the statement by clearing date. Balances follow the one balance rule of
// the books (account_balance.h): DrAmt - CrAmt whatever the row's VMode. A
// row counts as cleared when its trimmed Reco is 'Y'; the available balance
// is the opening of Head plus every cleared row up to the last day.
#include <QDate>
#include <QString>
#include <optional>

#include "accounts/account_balance.h"
#include "common/grid_export.h"
#include "db/database.h"
#include "reports/report_reader.h"

namespace acc {

enum class StatementOrder { VoucherDate, ClearingDate };

// Grid columns (row 0 the headings); column 0 is hidden and holds the
// ledger row's id.
enum StatementColumn {
    kStmtId = 0,
    kStmtVno,
    kStmtRefNo,
    kStmtDate,
    kStmtClrDate,
    kStmtType,
    kStmtAccount,
    kStmtDr,
    kStmtCr,
    kStmtBalance,
    kStmtNarration,
    kStmtReco,
    kStmtColumns
};

inline const QString kOpeningCaption = QStringLiteral("OPENING AMOUNT ");
inline const QString kLedgerBalanceCaption = QStringLiteral("Ledger Balance");
inline const QString kAvailableCaption = QStringLiteral("Avlable Balance");
// The criteria option of the statement by clearing date.
inline const QString kByClearingDate = QStringLiteral("ClrDate");

// The period check of Show: the message, or nothing when both days are
// dates in order.
std::optional<QString> StatementPeriodRefusal(const std::optional<QDate>& from,
                                              const std::optional<QDate>& upto);

// The grid before any statement: the headings and column widths alone.
ReportGrid EmptyStatement();

// The statement's loader: criteria.name the account code, from and upto the
// period, kByClearingDate among the options for the clearing-date order.
// Row 1 the opening, then the rows with the running balance, then the ledger
// balance and the available balance.
ReportGrid LoadBankStatement(const ReportCriteria& criteria, ReportRead& read);
ReportCriteria StatementCriteria(const QString& acno, const QDate& from, const QDate& upto,
                                 StatementOrder order);
// The loader run at once on db (tests, benchmarks).
ReportGrid BankStatement(const Db& db, const QString& acno, const QDate& from, const QDate& upto,
                         StatementOrder order);

// The ledger row id a grid row stands for; nothing for the opening, the
// balance rows and empty rows.
std::optional<qint64> StatementRowId(const ReportGrid& grid, int row);

enum class RecoChange { Cleared, Uncleared, NoRow };
// Flips the clearing mark of that one ledger row: an uncleared row ('N',
// none, anything but 'Y') gets Reco 'Y' and RefDate the clearing day; a
// cleared one Reco 'N' (its RefDate kept). One statement.
RecoChange ToggleReco(const Db& db, qint64 ledgerId, const QDate& clearingDay);

// RefDate = Vdate on the account's rows that have no RefDate, in one
// statement; the number of rows filled.
int FillMissingRefDate(const Db& db, const QString& acno);

// The statement's copy for a sheet: the headings of columns 1-10, an empty
// row, then every grid row's columns 1-10 (Reco stays out).
SheetRows StatementSheet(const ReportGrid& grid);

}  // namespace acc
