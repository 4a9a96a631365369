#pragma once
// The ledger accounts the postings write to: the fixed accounts a posting
// makes when they are missing, and the accounts a new company starts with so
// that its first sale and purchase post every figure to its own account.
#include <QString>
#include <QStringList>
#include <QDate>
#include <QVariant>
#include <optional>

#include "db/database.h"

struct Parameters;

// An account by its code, with the name and standard group it is made with.
struct FixedAccount {
    const char* code;
    const char* name;
    const char* group;
};

// Made by the postings when missing; codes and names as the postings have
// always written them, groups the standard groups the old names became.
inline constexpr FixedAccount kSaleAc{"SALE", "SALE ACCOUNT", "Sales Accounts"};
inline constexpr FixedAccount kCashAc{"CASH", "CASH IN HAND", "Cash-in-Hand"};
inline constexpr FixedAccount kBankAc{"BANK", "BANK ACCOUNT", "Bank Accounts"};
inline constexpr FixedAccount kVoucherAc{"VID", "VOUCHER ACCOUNT", "Sales Accounts"};
inline constexpr FixedAccount kIgstAc{"IGSTS", "IGST SALE  A/C", "Current Liabilities"};
inline constexpr FixedAccount kSgstAc{"SGSTS", "SGST SALE  A/C", "Current Liabilities"};
inline constexpr FixedAccount kCgstAc{"CGSTS", "CGST SALE  A/C", "Current Liabilities"};
inline constexpr FixedAccount kCessAc{"SCHAR", "CESS CHARGE  A/C", "Current Liabilities"};
inline constexpr FixedAccount kRoundAc{"ROFS", "ROUNDOFF FOR SALE A/C", "Direct Incomes"};
inline constexpr FixedAccount kPurAc{"PUR", "PURCHASE A/C", "Purchase Accounts"};
// The purchase posting's name for CASH when it makes the account first.
inline constexpr FixedAccount kPurCashAc{"CASH", "CASH-IN-HAND", "Cash-in-Hand"};

// The purchase posting accounts the parameters name (Tax A/c, and the
// purchase Discount, Round off and Other rows) in a new company.
inline constexpr FixedAccount kInputGstAc{"GSTP", "INPUT GST A/C", "Duties & Taxes"};
inline constexpr FixedAccount kPurDiscountAc{"PDISC", "DISCOUNT ON PURCHASE A/C",
                                             "InDirect Incomes"};
inline constexpr FixedAccount kPurRoundAc{"ROFP", "ROUNDOFF FOR PURCHASE A/C", "Direct Expenses"};
inline constexpr FixedAccount kPurOtherAc{"POTH", "OTHER CHARGES ON PURCHASE A/C",
                                          "Direct Expenses"};

// Groups of bank accounts ('BANK' became the standard 'Bank Accounts').
inline const QStringList kBankAccountGroups{QStringLiteral("Bank Accounts"), QStringLiteral("BANK"),
                                            QStringLiteral("BANK ACCOUNT")};
// Whether the account of that code is a bank account: the fixed "BANK" (the
// card account of the billing screens) or an account of a bank group.
bool IsBankAccount(const Db& db, const QString& acno);
// The same rule on what is known of the account: its code and, when it has a
// row, that row's group.
bool IsBankAccountOf(const QString& acno, const std::optional<QString>& group);

// The account's stored name; nothing when it does not exist.
std::optional<QString> PostingAccountName(const Db& db, const QString& code);

// Looks the account up and makes it when missing (its group too, with the
// rest of the standard set, when the operator deleted it), under the account
// code series; its name as it now stands. Inside the caller's unit of work.
QString EnsurePostingAccount(const Db& db, UnitOfWork& uow, const FixedAccount& account);

// The accounts a new company starts with: sales, purchases, cash, bank, the
// output GST and cess, the sale round-off and the four purchase posting
// accounts above. Those that exist are kept. One action.
void CreateStartingAccounts(const Db& companyDb);

// Names the purchase posting accounts above in the parameters where their
// boxes are empty; accounts already named stay.
void NameStartingAccounts(Parameters& p);

// The SQL of a ledger row's net in the balance rule (debit positive), Nulls as 0.
inline const QString kLedgerRowNetSql =
    QStringLiteral("COALESCE(LedTbl.DrAmt, 0) - COALESCE(LedTbl.CrAmt, 0)");

// The one balance statement of an account: Head.Dr - Head.Cr plus its rows'
// DrAmt - CrAmt (Nulls as 0 a row), all rows or those up to a day; nothing
// when no Head row matches. whereHead picks the Head row by one of its
// columns ("Head.Acno = ?"), key bound to it. rowCondition, when given,
// counts only the rows that meet it (on LedTbl's columns, its values in
// rowParams). The accounts' balance module and the posting's stored balance
// both read it.
std::optional<double> LedgerBalance(const Db& db, const QString& whereHead, const QVariant& key,
                                    const QDate* upTo, const QString& rowCondition = {},
                                    const QVariantList& rowParams = {});
