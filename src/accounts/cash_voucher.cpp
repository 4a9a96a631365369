/*
 * Checks a cash or bank voucher line and writes, rewrites or removes it among this workstation's
 * working rows, each change through RunAction. A line to add passes VoucherLineRefusal, then
 * lineValues trims its keys and LineRows turns the values into the rows inserted. An update
 * repeats only the amount and date checks before rewriting the rows of that voucher and line
 * number. The below-zero test stands apart from the writes and blocks nothing itself, so a caller
 * that wants the question asked must do so before adding or updating.
 */
#include "accounts/cash_voucher.h"

#include <cmath>

#include "accounts/account_balance.h"
#include "accounts/bill_allocation.h"
#include "accounts/voucher_work.h"
#include "common/figure_limits.h"
#include "common/nulls.h"
#include "common/numbering.h"
#include "common/prompts.h"
#include "common/text_format.h"
#include "posting/ledger_posting.h"

namespace acc {

namespace {

std::optional<VoucherRefusal> amountRefusal(double amount) {
    if (!ValidLineAmount(amount))
        return VoucherRefusal{QStringLiteral("Invalid Amount !! "), CompanyTitle(),
                              QStringLiteral("txtAmount")};
    return std::nullopt;
}

// Numbers and codes are trimmed here, so the queries and rows built from them carry no outer
// blanks; the names, narration and refNo pass through exactly as entered.
VoucherLineValues lineValues(const VoucherLineEntry& e) {
    VoucherLineValues v;
    v.voucherNo = e.voucherNo.trimmed();
    v.vno = e.vno.trimmed();
    v.vdate = e.vdate;
    v.bookCode = e.bookCode.trimmed();
    v.bookName = e.bookName;
    v.partyCode = e.partyCode.trimmed();
    v.partyName = e.partyName;
    v.amount = e.amount;
    v.narration = e.narration;
    v.refNo = e.refNo;
    v.refDate = e.refDate;
    return v;
}

}  // namespace

// isfinite is tested first, so an infinite or NaN amount never reaches Paise. An amount that comes
// to 0 paise is refused.
bool ValidLineAmount(double amount) {
    return std::isfinite(amount) && FiniteAmount(amount) && Paise(amount) > 0;
}

QString VoucherNumberTakenText(const QString& shownVoucherNo, const QString& voucherNo) {
    if (shownVoucherNo.isEmpty() || shownVoucherNo == voucherNo) return QString();
    return QStringLiteral(
               "Voucher No. %1 was taken on another computer: this voucher is saved as %2")
        .arg(shownVoucherNo, voucherNo);
}

// The first refusal found is the one returned. The party and book comparison needs no query and
// ignores case and outer blanks, so party "cash " is refused against book "CASH".
std::optional<VoucherRefusal> VoucherLineRefusal(const Db& db, const VoucherLineEntry& e) {
    const QString party = e.partyCode.trimmed();
    if (party.compare(e.bookCode.trimmed(), Qt::CaseInsensitive) == 0)
        return VoucherRefusal{QStringLiteral("Invalid Account !!"), kAppTitle,
                              QStringLiteral("txtAccountName")};
    if (!AccountNameOf(db, party))
        return VoucherRefusal{QStringLiteral("Account not exist in Recordset "), CompanyTitle(),
                              QStringLiteral("txtAccountName")};
    if (auto r = amountRefusal(e.amount)) return r;
    return VoucherDateRefusal(e.vdate);
}

std::variant<AddedLine, VoucherRefusal> AddVoucherLine(const Db& db, const VoucherKind& k,
                                                       const VoucherLineEntry& e,
                                                       const QString& computer) {
    if (auto r = VoucherLineRefusal(db, e)) return *r;
    return WriteVoucherLine(db, k, e, computer);
}

// Relies on the checks having been made: where no account is found for a code, the name from the
// entry is kept and the line is still written.
AddedLine WriteVoucherLine(const Db& db, const VoucherKind& k, const VoucherLineEntry& e,
                           const QString& computer) {
    VoucherLineValues v = lineValues(e);
    // The names as the accounts hold them, whatever the boxes show.
    v.partyName = AccountNameOf(db, v.partyCode).value_or(v.partyName);
    v.bookName = AccountNameOf(db, v.bookCode).value_or(v.bookName);
    return RunAction(db, [&](UnitOfWork&) {
        // Each line of a cash or bank voucher has a number of its own.
        const bool taken =
            v.vno.isEmpty() ||
            NullVal(db.scalar(QStringLiteral("SELECT COUNT(*) FROM LedWork WHERE ComputerName = ? "
                                             "AND Billno = ? AND Vtype = ? AND VNO = ?"),
                              {computer, v.voucherNo, QString::fromLatin1(k.vtype), v.vno})) > 0;
        if (taken) v.vno = ProposedLineNumber(db);
        for (const VoucherRow& row : LineRows(k, v)) InsertWorkingRow(db, row, computer);
        return AddedLine{v.voucherNo, v.vno};
    });
}

std::optional<VoucherRefusal> UpdateVoucherLine(const Db& db, const VoucherKind& k,
                                                const VoucherLineEntry& e,
                                                const QString& computer) {
    if (auto r = amountRefusal(e.amount)) return r;
    if (auto r = VoucherDateRefusal(e.vdate)) return r;
    RewriteVoucherLine(db, k, e, computer);
    return std::nullopt;
}

void RewriteVoucherLine(const Db& db, const VoucherKind& k, const VoucherLineEntry& e,
                        const QString& computer) {
    const VoucherLineValues v = lineValues(e);
    RunAction(db, [&](UnitOfWork&) { RewriteVoucherRows(db, k, v, computer); });
}

// Works in whole paise so that rounding cannot decide the sign. With 500.00 in the book, a change
// of -60000 gives 50000 - 60000 = -10000 and returns -100.00; a change of -50000 leaves exactly 0
// and returns nothing. An account without a balance also returns nothing.
std::optional<double> CashBookBelowZero(const Db& db, const QString& book, qint64 change) {
    if (change >= 0) return std::nullopt;
    const std::optional<double> now = AccountBalance(db, book.trimmed());
    if (!now) return std::nullopt;
    const qint64 after = Paise(*now) + change;
    if (after >= 0) return std::nullopt;
    return static_cast<double>(after) / 100.0;
}

std::optional<double> CashBelowZeroAfter(const Db& db, const VoucherKind& k,
                                         const VoucherLineEntry& e, bool rewriting,
                                         const QString& computer) {
    if (k.bookSide == 0 || !ValidLineAmount(e.amount)) return std::nullopt;
    const QString book = e.bookCode.trimmed();
    // A book on side 'C' is lowered by the line: 250.00 counts as -25000 paise. Any other side
    // that gets this far raises it.
    qint64 change = k.bookSide == 'C' ? -Paise(e.amount) : Paise(e.amount);
    // What the rest of the voucher changes once saved; a line rewritten counts as typed.
    change += WorkingChangeOf(db, k, e.voucherNo, computer, book,
                              rewriting ? e.vno.trimmed() : QString());
    return CashBookBelowZero(db, book, change);
}

QString CashBelowZeroQuestion(const QString& bookName, double balance) {
    return QStringLiteral(
               "This entry takes %1 below zero: its balance will be %2.\n"
               "Do you want to save it anyway ?")
        .arg(bookName.trimmed(), BalanceText(balance));
}

// False means that no row matched the voucher and line number; it is not a failure.
bool DeleteVoucherLine(const Db& db, const VoucherKind& k, const QString& voucherNo,
                       const QString& vno, const QString& computer) {
    return RunAction(
        db, [&](UnitOfWork&) { return RemoveVoucherRows(db, k, voucherNo, vno, computer) > 0; });
}

QString EnsureCashBook(const Db& db) {
    // Opening a screen takes no write lock when the account is there.
    if (const auto name = AccountNameOf(db, QStringLiteral("CASH"))) return *name;
    return RunAction(db, [&](UnitOfWork& uow) { return EnsureCashAccount(db, uow); });
}

VoucherSlip LoadVoucherSlip(const Db& companyDb, const Db& mainDb, const VoucherKind& k,
                            const QString& voucherNo) {
    // The leading :: calls the global function of the same name, not this one.
    return ::LoadVoucherSlip(companyDb, mainDb, voucherNo, QStringLiteral("A"),
                             QString::fromLatin1(k.vtype));
}

}  // namespace acc
