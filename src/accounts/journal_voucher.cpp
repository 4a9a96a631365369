#include "accounts/journal_voucher.h"

#include <cmath>

#include "accounts/account_balance.h"
#include "accounts/bill_allocation.h"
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

struct JournalRefused {
    VoucherRefusal refusal;
};

}  // namespace

BillSide JournalBillSide(char side) { return side == 'C' ? BillSide::Sale : BillSide::Purchase; }

JournalLines LoadJournalLines(const Db& db, const QString& voucherNo) {
    JournalLines out;
    qint64 dr = 0, cr = 0;
    for (const QVariantList& r : db.rows(
             QStringLiteral("SELECT id, Acno, Name, DrAmt, CrAmt, Narr1, VNO, Billno, Vdate FROM "
                            "LedTbl WHERE Billno = ? AND Vtype = ? AND Sts = 'A' ORDER BY VNO, id"),
             {voucherNo.trimmed(), kJournalVtype})) {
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
        dr += Paise(it.drAmt);
        cr += Paise(it.crAmt);
        out.items << it;
    }
    out.drTotal = static_cast<double>(dr) / 100.0;
    out.crTotal = static_cast<double>(cr) / 100.0;
    return out;
}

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

JournalProposal ProposeJournalLine(const JournalLines& lines) {
    if (Paise(lines.drTotal) > 0) return {'C', lines.drTotal};
    return {'D', lines.crTotal};
}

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
    const QString name = AccountNameOf(db, acno).value_or(e.acName.trimmed());
    const QString shown = e.voucherNo.trimmed();
    const char side = e.side == 'C' ? 'C' : 'D';
    int claimed = 0;
    try {
        const AddedLine written = RunAction(db, [&](UnitOfWork& uow) -> AddedLine {
            const DocumentNumbering n = VoucherNumbering(kJournal);
            uow.lock({locks::documentSeries(n.table, n.series), locks::voucherNumber()});
            AddedLine added;
            JournalLines stored;
            if (e.ownVoucher && !shown.isEmpty()) stored = LoadJournalLines(db, shown);
            if (!stored.items.isEmpty()) {
                // Its allocations are keyed by voucher, account and VNo: one line an account.
                if (JournalAccountTaken(db, stored, acno))
                    throw JournalRefused{journalAccountSelectedRefusal()};
                added.voucherNo = shown;
                claimed = ClaimHeld(db, e.hold, shown);
                added.vno = JournalLineNumber(stored, e.vno);
            } else {
                // Another workstation may have written a voucher under the number shown.
                added.voucherNo = TakeDocumentNumber(db, uow, n, shown, QString(), {});
                // The voucher held, its lines all removed, is still the one loaded.
                claimed = ClaimHeld(db, e.hold, added.voucherNo,
                                    !e.ownVoucher || added.voucherNo != shown);
                added.vno = NewVno(db, uow);
                if (added.voucherNo != shown) added.shownVoucherNo = shown;
            }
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
            row.billNo = added.voucherNo;
            InsertVoucherRow(db, row);
            MoveWaitingAllocations(db, JournalBillSide(side), shown, e.vno, acno, added.voucherNo,
                                   added.vno, computer);
            return added;
        });
        KeepClaimed(e.hold, claimed);
        return written;
    } catch (const JournalRefused& r) {
        return r.refusal;
    }
}

std::optional<VoucherRefusal> UpdateJournalLine(const Db& db, qint64 id, const QDate& vdate,
                                                const QString& narration, char side, double amount,
                                                const QString& voucherNo, DocumentHold* hold) {
    if (auto r = journalAmountRefusal(amount)) return r;
    if (auto r = VoucherDateRefusal(vdate, false)) return r;
    const bool credit = side == 'C';
    int claimed = 0;
    RunAction(db, [&](UnitOfWork&) {
        claimed = ClaimHeld(db, hold, voucherNo);
        db.execCount(QStringLiteral("UPDATE LedTbl SET Vdate = ?, Narr1 = ?, DrAmt = ?, CrAmt = ?, "
                                    "SYN = 0 WHERE id = ? AND Vtype = ? AND Sts = 'A'"),
                     {SqlDateParam(vdate), narration, credit ? 0.0 : amount, credit ? amount : 0.0,
                      id, kJournalVtype});
    });
    KeepClaimed(hold, claimed);
    return std::nullopt;
}

bool DeleteJournalLine(const Db& db, qint64 id, const QString& voucherNo, DocumentHold* hold) {
    if (id <= 0) return false;
    int claimed = 0;
    const bool removed = RunAction(db, [&](UnitOfWork&) {
        claimed = ClaimHeld(db, hold, voucherNo);
        // The line's keys from its own row rather than from the screen.
        const QList<QVariantList> r = db.rows(
            QStringLiteral("SELECT Billno, Acno, VNO FROM LedTbl WHERE id = ? AND Vtype = ? AND "
                           "Sts = 'A'"),
            {id, kJournalVtype});
        if (r.isEmpty()) return false;
        for (BillSide side : {BillSide::Purchase, BillSide::Sale})
            RemoveLineAllocations(db, side, NullText(r.first().at(0)), NullText(r.first().at(1)),
                                  NullText(r.first().at(2)));
        return db.execCount(QStringLiteral("DELETE FROM LedTbl WHERE id = ?"), {id}) > 0;
    });
    KeepClaimed(hold, claimed);
    return removed;
}

std::optional<VoucherRefusal> JournalSaveRefusal(const JournalLines& lines) {
    if (Paise(RoundHalfAway(lines.drTotal, 2)) == Paise(RoundHalfAway(lines.crTotal, 2)))
        return std::nullopt;
    return VoucherRefusal{
        QStringLiteral("Debit and Credit Amount not match, Please check your entry !!"),
        CompanyTitle(), QString()};
}

void DropWaitingJournalAllocations(const Db& db, const QString& voucherNo,
                                   const QString& computer) {
    if (voucherNo.trimmed().isEmpty()) return;
    for (BillSide side : {BillSide::Purchase, BillSide::Sale})
        DropWaitingAllocations(db, side, voucherNo, computer);
}

std::optional<CashBelowZero> JournalCashBelowZero(const Db& db, const JournalLineEntry& e,
                                                  qint64 rewriteId) {
    if (journalAmountRefusal(e.amount)) return std::nullopt;
    QString code = journalEntryCode(db, e);
    qint64 change = e.side == 'C' ? -Paise(e.amount) : Paise(e.amount);
    if (rewriteId > 0) {
        const QList<QVariantList> row = db.rows(
            QStringLiteral("SELECT Acno, COALESCE(DrAmt, 0) - COALESCE(CrAmt, 0) FROM LedTbl "
                           "WHERE id = ? AND Vtype = ?"),
            {rewriteId, kJournalVtype});
        if (row.isEmpty()) return std::nullopt;
        code = NullText(row.first().at(0)).trimmed();
        change -= Paise(NullVal(row.first().at(1)));
    }
    if (code.isEmpty()) return std::nullopt;
    QVariantList v{code};
    for (const QString& g : kCashBookGroups) v << g;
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
