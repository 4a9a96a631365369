/*
 * Handles the lines of a journal voucher while it is being entered. They are working rows in
 * LedWork, told apart by computer, voucher number and voucher type, and LoadJournalLines returns
 * them with their totals. Adding, changing and deleting a line each run as one RunAction, and the
 * save is refused unless debits equal credits. Bill allocations belong to a line by voucher,
 * account and VNo, so an account may stand on one line only and a line's number has to stay in
 * step with its allocations. Another check works out beforehand whether a line would take a cash
 * book below zero.
 */
#include "accounts/journal_voucher.h"

#include <cmath>

#include "accounts/account_balance.h"
#include "accounts/bill_allocation.h"
#include "accounts/voucher_work.h"
#include "common/account_lookup.h"
#include "common/dates.h"
#include "common/figure_limits.h"
#include "common/nulls.h"
#include "common/numbering.h"
#include "common/prompts.h"
#include "common/text_format.h"
#include "db/series_locks.h"

namespace acc {

namespace {

const QString kJournalVtype = QString::fromLatin1(kJournal.vtype);

// The account an entry names: its code, else the code of its name.
QString journalEntryCode(const Db& db, const JournalLineEntry& e) {
    const QString code = e.acno.trimmed();
    if (!code.isEmpty() || e.acName.trimmed().isEmpty()) return code;
    return GetAcNo(db, e.acName.trimmed()).trimmed();
}

// NaN and infinity are turned away before Paise converts the amount to a whole number. Testing the
// paise refuses 0, negatives and also an amount such as 0.001 that comes to no paisa at all.
std::optional<VoucherRefusal> journalAmountRefusal(double amount) {
    if (!std::isfinite(amount) || !FiniteAmount(amount) || Paise(amount) <= 0)
        return VoucherRefusal{QStringLiteral("Invalid Amount !!"), kAppTitle,
                              QStringLiteral("txtAmount")};
    return std::nullopt;
}

VoucherRefusal journalAccountSelectedRefusal() {
    return VoucherRefusal{QStringLiteral("Invalid Account Selected !!"), CompanyTitle(),
                          QStringLiteral("txtAccountName")};
}

// Carries a refusal out of the RunAction body, which can only return an AddedLine; AddJournalLine
// catches it and hands the refusal back as a value.
struct JournalRefused {
    VoucherRefusal refusal;
};

}  // namespace

// Any letter other than 'C' counts as a debit.
BillSide JournalBillSide(char side) { return side == 'C' ? BillSide::Sale : BillSide::Purchase; }

JournalLines LoadJournalLines(const Db& db, const QString& voucherNo, const QString& computer) {
    JournalLines out;
    qint64 dr = 0, cr = 0;
    for (const QVariantList& r : db.rows(
             QStringLiteral("SELECT id, Acno, Name, DrAmt, CrAmt, Narr1, VNO, Billno, Vdate FROM "
                            "LedWork WHERE ComputerName = ? AND Billno = ? AND Vtype = ? AND Sts = "
                            "'A' ORDER BY VNO, id"),
             {computer, voucherNo.trimmed(), kJournalVtype})) {
        JournalLineItem it;
        it.id = r.at(0).toLongLong();
        it.acno = NullText(r.at(1)).trimmed();
        it.name = NullText(r.at(2));
        it.drAmt = NullVal(r.at(3));
        it.crAmt = NullVal(r.at(4));
        it.narration = NullText(r.at(5));
        it.vno = NullText(r.at(6)).trimmed();
        it.billNo = NullText(r.at(7)).trimmed();
        it.vdate = StoredDate(r.at(8));
        // Added as whole paise and divided once at the end: ten lines of 0.10 give exactly 1.00,
        // where adding the doubles would give slightly less.
        dr += Paise(it.drAmt);
        cr += Paise(it.crAmt);
        out.items << it;
    }
    out.drTotal = static_cast<double>(dr) / 100.0;
    out.crTotal = static_cast<double>(cr) / 100.0;
    return out;
}

// The number shown wins if a line already carries it, compared without regard to case and returned
// as stored; otherwise it is the first line's number. Without lines the result is empty and
// AddJournalLine looks further.
QString JournalLineNumber(const JournalLines& lines, const QString& shownVno) {
    const QString shown = shownVno.trimmed();
    for (const JournalLineItem& it : lines.items)
        if (it.vno.compare(shown, Qt::CaseInsensitive) == 0 && !shown.isEmpty()) return it.vno;
    return lines.items.isEmpty() ? QString() : lines.items.first().vno;
}

QString JournalBalanceText(double balance) {
    return QStringLiteral("Cur Bal  : ") + MoneyBalanceText(balance);
}

std::optional<QString> JournalBalanceLabel(const Db& db, const QString& acno) {
    if (acno.trimmed().isEmpty()) return std::nullopt;
    const auto balance = AccountBalance(db, acno);
    if (!balance) return std::nullopt;
    return JournalBalanceText(*balance);
}

// A repeated code is refused here only if an account has it. A code that no account has is left to
// JournalLineRefusal, which tells that with its own message.
std::optional<VoucherRefusal> JournalAccountTaken(const Db& db, const JournalLines& lines,
                                                  const QString& acno) {
    const QString code = acno.trimmed();
    if (code.isEmpty()) return std::nullopt;
    for (const JournalLineItem& it : lines.items)
        if (it.acno.compare(code, Qt::CaseInsensitive) == 0)
            return AccountNameOf(db, code) ? std::optional(journalAccountSelectedRefusal())
                                           : std::nullopt;
    return std::nullopt;
}

// Once there is any debit, a credit for the whole debit total is proposed, without taking off
// credits already entered: debits of 500 and credits of 200 give 'C' and 500. With no debits it is
// a debit for the credit total, which is 0 on an empty voucher.
JournalProposal ProposeJournalLine(const JournalLines& lines) {
    if (Paise(lines.drTotal) > 0) return {'C', lines.drTotal};
    return {'D', lines.crTotal};
}

// The name must be filled in even when a code is given. Account, amount and date are checked in
// that order and the first refusal is returned.
std::optional<VoucherRefusal> JournalLineRefusal(const Db& db, const JournalLineEntry& e) {
    // A row under a code no account has would stand in no statement.
    if (e.acName.trimmed().isEmpty() || !AccountNameOf(db, journalEntryCode(db, e)))
        return VoucherRefusal{QStringLiteral("Invalid Account Name !!"), kAppTitle,
                              QStringLiteral("txtAccountName")};
    if (auto r = journalAmountRefusal(e.amount)) return r;
    return VoucherDateRefusal(e.vdate, false);
}

std::variant<AddedLine, VoucherRefusal> AddJournalLine(const Db& db, const JournalLineEntry& e,
                                                       const QString& computer) {
    if (auto r = JournalLineRefusal(db, e)) return *r;
    const QString acno = journalEntryCode(db, e);
    // The account's own name is stored in preference to the one typed, so the line agrees with the
    // account its code stands for.
    const QString name = AccountNameOf(db, acno).value_or(e.acName.trimmed());
    const QString shown = e.voucherNo.trimmed();
    const QString shownVno = e.vno.trimmed();
    const char side = e.side == 'C' ? 'C' : 'D';
    try {
        return RunAction(db, [&](UnitOfWork&) -> AddedLine {
            AddedLine added;
            added.voucherNo = shown;
            // Read again inside the action, so that the taken account and the line number are
            // judged by the rows stored now and not by a list the screen loaded earlier.
            const JournalLines lines = LoadJournalLines(db, shown, computer);
            // Its allocations are keyed by voucher, account and VNo: one line an account.
            if (JournalAccountTaken(db, lines, acno))
                throw JournalRefused{journalAccountSelectedRefusal()};
            // First choice is the number the voucher's lines already have, then the one shown,
            // then a newly proposed one. If the lines stand under 12 and the screen shows 15, the
            // new line goes in under 12.
            added.vno = JournalLineNumber(lines, shownVno);
            if (added.vno.isEmpty()) added.vno = shownVno;
            if (added.vno.isEmpty()) added.vno = ProposedLineNumber(db);
            VoucherRow row;
            row.vno = added.vno;
            row.acno = acno;
            row.name = name;
            row.vmode = QString(QChar::fromLatin1(side));
            row.bcode = QString::fromLatin1(kJournal.bcode);
            row.drAmt = side == 'D' ? e.amount : 0;
            row.crAmt = side == 'C' ? e.amount : 0;
            row.narration = e.narration;
            row.vdate = e.vdate;
            row.refDate = e.vdate;
            row.vtype = kJournalVtype;
            row.billNo = shown;
            InsertWorkingRow(db, row, computer);
            // Allocations made while the screen showed another number carry that number as Refno.
            // They are moved to the line's final number, 15 to 12 in the example above, or they
            // would no longer match their line.
            if (added.vno != shownVno && !shownVno.isEmpty())
                db.execCount(QStringLiteral("UPDATE %1 SET Refno = ? WHERE SRNo = ? AND ACNO = ? "
                                            "AND Refno = ? AND ComputerName = ?")
                                 .arg(AllocationTable(JournalBillSide(side))),
                             {added.vno, shown, acno, shownVno, computer});
            return added;
        });
    } catch (const JournalRefused& r) {
        return r.refusal;
    }
}

std::optional<VoucherRefusal> UpdateJournalLine(const Db& db, qint64 id, const QDate& vdate,
                                                const QString& narration, char side, double amount,
                                                const QString& computer) {
    if (auto r = journalAmountRefusal(amount)) return r;
    if (auto r = VoucherDateRefusal(vdate, false)) return r;
    // The amount goes to one side and 0 to the other, so a line that changes side never keeps its
    // old figure. The account and the VNo stay as stored.
    const bool credit = side == 'C';
    RunAction(db, [&](UnitOfWork&) {
        db.execCount(QStringLiteral("UPDATE LedWork SET Vdate = ?, Narr1 = ?, DrAmt = ?, CrAmt = "
                                    "?, SYN = 0 WHERE id = ? AND ComputerName = ? AND Vtype = ? "
                                    "AND Sts = 'A'"),
                     {SqlDateParam(vdate), narration, credit ? 0.0 : amount, credit ? amount : 0.0,
                      id, computer, kJournalVtype});
    });
    return std::nullopt;
}

// Returns false for an id that is not positive and for one that is no active journal line of this
// computer.
bool DeleteJournalLine(const Db& db, qint64 id, const QString& computer) {
    if (id <= 0) return false;
    return RunAction(db, [&](UnitOfWork&) {
        // The line's keys from its own row rather than from the screen.
        const QList<QVariantList> r = db.rows(
            QStringLiteral("SELECT Billno, Acno, VNO FROM LedWork WHERE id = ? AND ComputerName = "
                           "? AND Vtype = ? AND Sts = 'A'"),
            {id, computer, kJournalVtype});
        if (r.isEmpty()) return false;
        // UpdateJournalLine can switch a line's side, so the waiting allocations are dropped on
        // both sides. They are found by the keys just read from the row, which is deleted after
        // them.
        for (BillSide side : {BillSide::Purchase, BillSide::Sale})
            DropLineWaitingAllocations(db, side, NullText(r.first().at(0)),
                                       NullText(r.first().at(1)), NullText(r.first().at(2)),
                                       computer);
        return db.execCount(QStringLiteral("DELETE FROM LedWork WHERE id = ?"), {id}) > 0;
    });
}

// Only the totals are compared, rounded to two decimals and taken as paise, so a stray fraction in
// a double cannot block a save. Two totals of 0 match as well.
std::optional<VoucherRefusal> JournalSaveRefusal(const JournalLines& lines) {
    if (Paise(RoundHalfAway(lines.drTotal, 2)) == Paise(RoundHalfAway(lines.crTotal, 2)))
        return std::nullopt;
    return VoucherRefusal{
        QStringLiteral("Debit and Credit Amount not match, Please check your entry !!"),
        CompanyTitle(), QString()};
}

// An empty result means there is nothing to warn of: the amount is invalid, no account or row is
// found, the account is no cash book, or its balance does not fall below zero. Otherwise the
// book's name and the resulting balance are returned.
std::optional<CashBelowZero> JournalCashBelowZero(const Db& db, const JournalLineEntry& e,
                                                  const QString& computer, qint64 rewriteId) {
    if (journalAmountRefusal(e.amount)) return std::nullopt;
    QString code = journalEntryCode(db, e);
    // Signed in paise, debit positive: a credit of 250.00 gives -25000 and a debit of the same
    // amount 25000.
    qint64 change = e.side == 'C' ? -Paise(e.amount) : Paise(e.amount);
    if (rewriteId > 0) {
        const QList<QVariantList> row = db.rows(
            QStringLiteral("SELECT Acno FROM LedWork WHERE id = ? AND ComputerName = ? AND Vtype "
                           "= ?"),
            {rewriteId, computer, kJournalVtype});
        if (row.isEmpty()) return std::nullopt;
        // A rewrite keeps the account of its row, so the stored code replaces the one taken from
        // the entry.
        code = NullText(row.first().at(0)).trimmed();
    }
    if (code.isEmpty()) return std::nullopt;
    // The rest of the voucher as it would be saved; the row rewritten counts as typed.
    change += WorkingChangeOf(db, kJournal, e.voucherNo, computer, code, QString(), rewriteId);
    QVariantList v{code};
    for (const QString& g : kCashBookGroups) v << g;
    // The placeholders are made from the same list as the bound groups, so their numbers stay
    // equal when a group is added. No row means the account is in none of those groups.
    const QList<QVariantList> book =
        db.rows(QStringLiteral("SELECT AcName FROM Head WHERE Acno = ? AND GName IN (%1) "
                               "ORDER BY id LIMIT 1")
                    .arg(QStringList(kCashBookGroups.size(), QStringLiteral("?"))
                             .join(QStringLiteral(", "))),
                v);
    if (book.isEmpty()) return std::nullopt;
    const std::optional<double> after = CashBookBelowZero(db, code, change);
    if (!after) return std::nullopt;
    return CashBelowZero{NullText(book.first().at(0)), *after};
}

}  // namespace acc
