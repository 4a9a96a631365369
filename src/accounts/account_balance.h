#pragma once
// The one balance rule of the books, the cash-book and bank group sets, and
// the account look-ups of the voucher screens.
//
// An account's balance is Head.Dr - Head.Cr plus the sum of DrAmt - CrAmt of
// its LedTbl rows (all of them, or those dated on or before a day), Nulls as
// 0, whatever the row's Vmode; above zero a debit. Its side and whether it is
// zero are decided on the amount rounded to the paisa (Paise).
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "db/database.h"
#include "posting/posting_accounts.h"

namespace acc {

// Groups whose accounts are cash books ('CASH IN HAND' became the standard
// 'Cash-in-Hand') and groups of bank accounts ('BANK' became 'Bank Accounts').
inline const QStringList kCashBookGroups{QStringLiteral("CASH"), QStringLiteral("CASH IN HAND"),
                                         QStringLiteral("Cash-in-Hand")};
inline const QStringList& kBankGroups = kBankAccountGroups;

// The balance of the account with that code; nothing when no Head row has it.
std::optional<double> AccountBalance(const Db& db, const QString& acno);
// The same counting only rows dated on or before the day.
std::optional<double> AccountBalanceUpTo(const Db& db, const QString& acno, const QDate& upto);
// The same counting only the rows that meet a condition on LedTbl's columns
// ("LedTbl.Vdate < ?"), its values bound.
std::optional<double> AccountBalanceOfRows(const Db& db, const QString& acno,
                                           const QString& rowCondition, const QVariantList& params);
// The balance of the (first) account of that name (the receipt screen's look-up).
std::optional<double> AccountBalanceByName(const Db& db, const QString& acName);

// A balance shows one sign, its side: the amount without its sign, then
// " Dr" when it is zero or more on the paisa, else " Cr". Every screen and
// statement writes balances through these two.
// The number in its plain form (on the paisa), as the voucher screens' book
// and account balances show it: "2200 Dr", "250 Cr", "1234.5 Dr", "0 Dr".
QString BalanceText(double balance);
// The amount "#0.00": "12345.50 Dr" / "0.00 Dr" / "250.00 Cr" (statements,
// the journal's label).
QString MoneyBalanceText(double balance);

// The cash books: Head rows of a cash-book group by AcName, codes and names
// in parallel.
struct CashBooks {
    QStringList codes, names;
};
CashBooks LoadCashBooks(const Db& db);
// The bank books (ListOfBank): Head rows of a bank group by AcName.
CashBooks LoadBankBooks(const Db& db);

// An item of the account look-up list LVHEAD ("Code" "Name" "Add1" "Add2" "Phone").
struct AccountItem {
    QString acno, name, add1, add2, phone;
};
inline const QStringList kAccountListHeadings{QStringLiteral("Code"), QStringLiteral("Name"),
                                              QStringLiteral("Add1"), QStringLiteral("Add2"),
                                              QStringLiteral("Phone")};
// AC_HEAD: accounts outside the cash-book groups by name; with a typed text
// (trimmed, not blank) those whose name or code begins with it (% and _
// taken literally).
QList<AccountItem> SearchVoucherAccounts(const Db& db, const QString& typed);
// The same over every account, cash and bank books included (the journal).
QList<AccountItem> SearchAllAccounts(const Db& db, const QString& typed);
// The same with the list's own choice: whether the cash books are left out,
// whether a typed text also matches the code, and an account left out by
// name (the bank screens' own bank: trimmed, any letter case).
struct AccountSearch {
    bool withoutCashBooks = true;
    bool byCode = true;
    QString exceptName;
};
QList<AccountItem> SearchAccounts(const Db& db, const QString& typed, AccountSearch how);
// The ledger lists: every account, with a typed text those whose name begins
// with it.
QList<AccountItem> SearchAccountsByName(const Db& db, const QString& typed);

// Every account's name in name order, accounts without a name left out.
QStringList AccountNamesInOrder(const Db& db);

// The name of the account with that code; nothing when there is none.
std::optional<QString> AccountNameOf(const Db& db, const QString& acno);
// The code of the (first) account of exactly that name; nothing when none.
std::optional<QString> AccountCodeOf(const Db& db, const QString& acName);
// Whether an account has exactly that name (ignoring letter case, trimmed).
bool AccountNameExists(const Db& db, const QString& acName);

}  // namespace acc
