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
    QString voucherNo;  // txtSRNo as shown: the working voucher the line goes into
    QString vno;        // txtVoucherNo as shown (waiting allocations sit under it)
    QDate vdate;
    QString bookCode, bookName;
    QString partyCode, partyName;  // names are written as Head holds them
    double amount = 0;
    QString narration;  // stored as typed
    QString refNo;      // cheque number; '' on cash
    QDate refDate;      // cheque date; invalid: the voucher date
};

struct AddedLine {
    QString voucherNo;  // the working voucher the line went into
    QString vno;        // its line number
};

// What a screen tells when the voucher was saved under another number than
// the one shown (another workstation took it meanwhile); empty when it was not.
QString VoucherNumberTakenText(const QString& shownVoucherNo, const QString& voucherNo);

// The checks of "&Add", in order, nothing written: "Invalid Account !!"
// (party = book; kAppTitle, focus txtAccountName), "Account not exist in
// Recordset " (no Head row of the party code, an empty one included;
// CompanyTitle(), focus txtAccountName), "Invalid Amount !! " (0 or less,
// not a number; CompanyTitle(), focus txtAmount), then the date check.
std::optional<VoucherRefusal> VoucherLineRefusal(const Db& db, const VoucherLineEntry& e);

// Whether an amount is one a line may carry: finite, within the figure
// limits and above 0 on the paisa.
bool ValidLineAmount(double amount);

// Writes a line its screen's checks passed as this workstation's working
// rows of the voucher shown (see voucher_work.h), both rows (the names as
// Head holds them) under the line number shown, or a new proposal when that
// is empty or another line's; the line's waiting allocations stay with it.
// Nothing reaches LedTbl before the voucher's save.
AddedLine WriteVoucherLine(const Db& db, const VoucherKind& k, const VoucherLineEntry& e,
                           const QString& computer);

// Adds a cash line: the checks above, then WriteVoucherLine.
std::variant<AddedLine, VoucherRefusal> AddVoucherLine(const Db& db, const VoucherKind& k,
                                                       const VoucherLineEntry& e,
                                                       const QString& computer);

// "&Update": the amount check ("Invalid Amount !! ") and the date check, then
// both working rows of the line (voucherNo, vno) rewritten (date, narration,
// amount, reference, SYN 0); the accounts of the entry are not read.
std::optional<VoucherRefusal> UpdateVoucherLine(const Db& db, const VoucherKind& k,
                                                const VoucherLineEntry& e, const QString& computer);
// Rewrites a line its screen's checks passed, as UpdateVoucherLine does.
void RewriteVoucherLine(const Db& db, const VoucherKind& k, const VoucherLineEntry& e,
                        const QString& computer);

// Cash in hand below zero: the cash book's balance once the voucher is
// saved with the line (its stored rows, what the workstation's working
// voucher changes, the line), when the line lowers it and it ends below zero
// on the paisa; nothing otherwise. rewriting: the line is a working line
// already and only what it changes counts. The screen asks before writing it.
std::optional<double> CashBelowZeroAfter(const Db& db, const VoucherKind& k,
                                         const VoucherLineEntry& e, bool rewriting,
                                         const QString& computer);
// The one rule under both: a change (in paise, a debit above 0) to the
// cash book of that code that lowers it and leaves it below zero on the
// paisa gives the balance it leaves; nothing otherwise.
std::optional<double> CashBookBelowZero(const Db& db, const QString& book, qint64 change);
// The question then asked, Yes writing the line all the same.
QString CashBelowZeroQuestion(const QString& bookName, double balance);

// "&Delete" and the Delete key of LV1: both working rows of the line and
// its waiting allocations. Whether rows were removed.
bool DeleteVoucherLine(const Db& db, const VoucherKind& k, const QString& voucherNo,
                       const QString& vno, const QString& computer);

// The fixed cash account "CASH" made when the company has none, through the
// posting's rule (its code, name and group); one action. Its name.
QString EnsureCashBook(const Db& db);

// The slip of one voucher of the kind (Sts 'A' and its VType).
VoucherSlip LoadVoucherSlip(const Db& companyDb, const Db& mainDb, const VoucherKind& k,
                            const QString& voucherNo);

}  // namespace acc
