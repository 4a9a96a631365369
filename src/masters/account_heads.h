#pragma once
// Account heads (Head): the account master's save, load, list and delete, the
// account head list with its group move, and its text print.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "masters/ledger_groups.h"
#include "db/database.h"

// GST state codes and names offered for an account's state, in list order.
const QStringList& GstStateList();
// The state list's entry a text names: its two-digit code (alone or with a
// name after it: the code decides), or the name alone in any letter case
// ("karnataka", and the older spelling "Telengana"); "" for an empty text or
// one that names no state of the list.
QString GstStateEntry(const QString& text);
// Why a state given as text (a box, a sheet's cell) is refused: it is not
// empty and names no state of the list.
std::optional<QString> GstStateRefusal(const QString& state);
// Fixed lists of the account master; the first entry is preselected.
const QStringList& AccountTypeList();       // "A", "C", "S"
const QStringList& CustomerTypeList();      // "Local", ...
// A GSTIN as kept: without blanks around it, in capitals.
QString GstinForm(const QString& typed);
// Why a GSTIN (a party's or the company's own) is refused, none when it
// passes: an empty one passes (an unregistered party); otherwise 15
// characters in the GSTIN's pattern (the state's 2 digits, the PAN
// AAAAA9999A, 1 entity character 1-9 or A-Z, Z, a check character) whose
// last is the check character the other 14 call for, whose first two are
// the code of a state or union territory of the list, and, when a state is
// given (as GstStateEntry reads it: a code, an entry or a name), issued in
// that state: the refusal names both states. A state text that names no
// state of the list is refused as GstStateRefusal says.
std::optional<QString> GstinRefusal(const QString& gstin, const QString& state);
// The state a GSTIN typed for a bill's buyer must be of: its party
// account's state, else, for a party of the shop's own state (or no party),
// the shop's state from its GSTIN; "" when nothing tells it.
QString PartyStateForGstin(const Db& db, const QString& acno);
// The customer category a party of the state takes: "Local" in the
// company's own state, "Out of State" in another; empty when either state is
// unknown. States are read as GstStateEntry reads them.
QString CustomerTypeForState(const QString& state, const QString& ownState);
const QStringList& RegistrationTypeList();  // "Regular", ...

// "Sundry Debtors" gives "C", "Sundry Creditors" "S", any other group "".
QString AccountTypeForGroup(const QString& group);
// The reverse: "C" gives "Sundry Debtors", "S" "Sundry Creditors", else "".
QString GroupForAccountType(const QString& acType);

// Account names are kept in upper case, without blanks around them.
QString AccountNameForm(const QString& typed);

struct AccountRef {
    QString code, name;
};
// The account that holds the name (without letter case), other than the
// account of exceptCode.
std::optional<AccountRef> AccountWithName(const Db& db, const QString& name,
                                          const QString& exceptCode = QString());
// "Customer Name already exist !!" and the account that holds the name.
QString AccountNameTaken(const AccountRef& holder);

struct AccountEntry {
    QString code, name, add1, add2, add3, group;
    double opDr = 0, opCr = 0;  // opening balance on each side
    // Birth and anniversary dates as stored (the form writes yyyy-MM-dd).
    QString acType, phone, mobile, email, dob, doa, gstin, aadhaar, pan, pin, area, contact;
    bool blocked = false;
    bool cash = false;
    QString custType, regType, state;
    // The code of the account loaded for editing; empty for a new account.
    QString loadedCode;
    // Its change stamp when it was loaded: an account changed or deleted
    // elsewhere since is refused (DocumentChangedElsewhere).
    std::optional<int> loadedStamp;
};

enum class AccountField { Code, Name, Group, Dob, Doa, Gstin };

// Inserts a new account, or updates the loaded one (the current balance of
// a stored account is left as it is). Codes and names are unique without
// letter case: a new account's code, or any account's name, that another
// account holds is refused naming that account. With codeProposed (a new
// account still carrying the proposed code) the code is taken afresh inside
// the save, so two workstations never save under one code; the code used is
// written back into entry.code. The first form works inside the caller's
// action (it holds the account code series until that action ends); the
// second is an action of its own, which also tells a code another
// workstation saved meanwhile in words.
std::optional<Refusal> SaveAccount(const Db& db, UnitOfWork& uow, AccountEntry& entry,
                                   bool codeProposed = false);
std::optional<Refusal> SaveAccount(const Db& db, AccountEntry& entry, bool codeProposed = false);
std::optional<AccountEntry> LoadAccount(const Db& db, const QString& acno);

// Gives every account without a registration type the given one.
void FillMissingRegistrationType(const Db& db, UnitOfWork& uow, const QString& regType);
void FillMissingRegistrationType(const Db& db, const QString& regType);

// One row of the account master's list: code and 16 more columns.
QStringList AccountListHeadings();
struct AccountListResult {
    QList<QStringList> rows;
    int typeCount = 0;  // listed accounts of the chosen account type
};
AccountListResult AccountList(const Db& db, const QString& group, const QString& filter,
                              const QString& acType);

// Ledger rows that name the account.
int LedgerRowsOfAccount(const Db& db, const QString& acno);
// Deletes the account unless ledger rows name it (the refusal then names the
// first of their vouchers).
std::optional<QString> DeleteAccount(const Db& db, UnitOfWork& uow, const QString& acno);
std::optional<QString> DeleteAccount(const Db& db, const QString& acno);

// The account head list: by name or by group, name order; 9 columns.
QStringList HeadListHeadings();
QList<QStringList> HeadList(const Db& db, bool byGroup, const QString& filter);
// Moves the accounts into the group, in one transaction.
void MoveAccountsToGroup(const Db& db, UnitOfWork& uow, const QStringList& acnos,
                         const QString& group);
void MoveAccountsToGroup(const Db& db, const QStringList& acnos, const QString& group);

enum class HeadListPrint { Written, NoRows, NoLedgerType };
// Writes the "List of Account Heads" text into DEV.txt through gReportStream:
// every account, or those of one group.
HeadListPrint WriteHeadListReport(const Db& db, bool allGroups, const QString& group);
