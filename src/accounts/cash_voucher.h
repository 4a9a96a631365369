#pragma once
// The actions of the cash (and bank) voucher screens: adding, rewriting and
// removing a line, each one transaction, the fixed cash book, the slip.
#include <QDate>
#include <QString>
#include <optional>
#include <variant>

#include "accounts/voucher_rows.h"
#include "db/database.h"
#include "printing/text_documents.h"

namespace acc {

// A line as the screen holds it.
struct VoucherLineEntry {
    QString voucherNo;        // txtSRNo as shown
    bool ownVoucher = false;  // a line of it was added here, or it was opened from a list
    QString vno;              // txtVoucherNo as shown (waiting allocations sit under it)
    QDate vdate;
    QString bookCode, bookName;
    QString partyCode, partyName;  // names are written as Head holds them
    double amount = 0;
    QString narration;  // stored as typed
    QString refNo;      // cheque number; '' on cash
    QDate refDate;      // cheque date; invalid: the voucher date
    // The screen's hold on the voucher shown: a write claims it (a number
    // taken for a new voucher as new) and keeps the stamp it leaves.
    DocumentHold* hold = nullptr;
};

struct AddedLine {
    QString voucherNo;  // the number the line went under
    QString vno;        // its line number
    // The number shown when another workstation had taken it meanwhile
    // (the screen says which number was given); empty otherwise.
    QString shownVoucherNo;
};

// What a screen tells when the line went under another number than the one
// shown; empty when it did not.
QString VoucherNumberTakenText(const AddedLine& added);

// The checks of "&Add", in order, nothing written: "Invalid Account !!"
// (party = book; kAppTitle, focus txtAccountName), "Account not exist in
// Recordset " (no Head row of the party code, an empty one included;
// CompanyTitle(), focus txtAccountName), "Invalid Amount !! " (0 or less,
// not a number; CompanyTitle(), focus txtAmount), then the date check.
std::optional<VoucherRefusal> VoucherLineRefusal(const Db& db, const VoucherLineEntry& e);

// Whether an amount is one a line may carry: finite, within the figure
// limits and above 0 on the paisa.
bool ValidLineAmount(double amount);

// Writes a line its screen's checks passed: one transaction: the kind's
// series lock, the voucher number kept (ownVoucher) or taken (the shown one
// when free, else the next free), the voucher claimed with the entry's hold
// (DocumentChangedElsewhere: nothing written), the line number by NewVno,
// both rows (the names as Head holds them), this workstation's waiting
// allocations of the line (shown numbers, party) moved to the numbers given.
AddedLine WriteVoucherLine(const Db& db, const VoucherKind& k, const VoucherLineEntry& e,
                           const QString& computer);

// Adds a cash line: the checks above, then WriteVoucherLine.
std::variant<AddedLine, VoucherRefusal> AddVoucherLine(const Db& db, const VoucherKind& k,
                                                       const VoucherLineEntry& e,
                                                       const QString& computer);

// "&Update": the amount check ("Invalid Amount !! ") and the date check, then
// both rows of the line (voucherNo, vno) rewritten in one transaction that
// claims the voucher with the entry's hold (date, narration, amount,
// reference, SYN 0); the accounts of the entry are not read.
std::optional<VoucherRefusal> UpdateVoucherLine(const Db& db, const VoucherKind& k,
                                                const VoucherLineEntry& e);
// Rewrites a line its screen's checks passed, as UpdateVoucherLine does.
void RewriteVoucherLine(const Db& db, const VoucherKind& k, const VoucherLineEntry& e);

// Cash in hand below zero: the cash book's balance (all its rows) once the
// line is written, when the line lowers it and it ends below zero on the
// paisa; nothing otherwise. rewriting: the line is stored already and only
// what it changes counts. The screen asks before writing it.
std::optional<double> CashBelowZeroAfter(const Db& db, const VoucherKind& k,
                                         const VoucherLineEntry& e, bool rewriting);
// The one rule under both: a change (in paise, a debit above 0) to the
// cash book of that code that lowers it and leaves it below zero on the
// paisa gives the balance it leaves; nothing otherwise.
std::optional<double> CashBookBelowZero(const Db& db, const QString& book, qint64 change);
// The question then asked, Yes writing the line all the same.
QString CashBelowZeroQuestion(const QString& bookName, double balance);

// "&Delete" and the Delete key of LV1: both rows of the line and its
// allocations, one transaction that claims the voucher with the hold.
// Whether rows were removed.
bool DeleteVoucherLine(const Db& db, const VoucherKind& k, const QString& voucherNo,
                       const QString& vno, DocumentHold* hold = nullptr);

// The fixed cash account "CASH" made when the company has none, through the
// posting's rule (its code, name and group); one action. Its name.
QString EnsureCashBook(const Db& db);

// The slip of one voucher of the kind (Sts 'A' and its VType).
VoucherSlip LoadVoucherSlip(const Db& companyDb, const Db& mainDb, const VoucherKind& k,
                            const QString& voucherNo);

}  // namespace acc
