/*
 * Lists a party's open bills and keeps the rows that set a voucher line's amount against them, in
 * Paym for purchases and Recv for sales. One SQL text states what a bill still owes, and both the
 * lists and the check inside AddAllocation run it, so a bill is judged by the same rule when shown
 * and when allocated. lineWhere and lineKey decide together which rows belong to a line, for
 * reading as well as deleting. Waiting rows carry a workstation's name and stored rows carry none;
 * the functions that move, renumber or remove rows rely on that difference.
 */
#include "accounts/bill_allocation.h"

#include <algorithm>
#include <cmath>

#include "common/dates.h"
#include "common/nulls.h"
#include "common/prompts.h"
#include "common/text_format.h"
#include "common/working_lines.h"
#include "db/series_locks.h"

namespace acc {

namespace {

// Thrown from inside AddAllocation's action so that the action is left before the insert. The
// catch at the end of that function turns it back into a return value, so callers do not see it as
// an exception.
struct AllocationRefused {
    VoucherRefusal refusal;
};

// The rows of a line a workstation sees: of a line not yet added its own
// waiting rows, of an added line the stored ones.
QString lineRowsSeen(bool added) {
    // The stored form has no placeholder and the waiting form has one, so lineKey must add the
    // computer name in exactly the cases where this text asks for it.
    return added ? QStringLiteral("(ComputerName IS NULL OR ComputerName = '')")
                 : QStringLiteral("ComputerName = ?");
}

// The condition picking a line's rows, and its values (lineKey).
QString lineWhere(const AllocationLine& line) {
    // Vouchers and returns always write RefNo; a note never does.
    if (line.note)
        return QStringLiteral("SRNo = ? AND (Refno IS NULL OR Refno = '') AND ") +
               lineRowsSeen(true);
    return QStringLiteral("SRNo = ? AND ACNO = ? AND Refno = ? AND ") + lineRowsSeen(line.added);
}

// Values in the order of lineWhere's placeholders: for a note its number alone, for an added line
// voucher, party and line number, for a waiting line the computer name as a fourth. A change to
// one function has to be made in the other.
QVariantList lineKey(const AllocationLine& line, const QString& computer) {
    if (line.note) return {line.voucherNo.trimmed()};
    QVariantList v{line.voucherNo.trimmed(), line.acno.trimmed(), line.vno.trimmed()};
    if (!line.added) v << computer;
    return v;
}

// One source of open bills: its table, kind condition, amount and the
// party's own bill number and date (NULL where it has none).
struct BillSource {
    // Pieces of SQL pasted into the statement, not bound values, so they must stay fixed text and
    // never hold anything typed.
    QString table, condition, amount, pbillNo, pdate;
    // Starts with a plus sign when present, because it is joined straight onto the allocated sum.
    QString settled = QString();  // what else lowers the bill besides allocations
};

// A credit return of the bill's goods lowers what is owed on it, unless a
// later bill took the return as its credit note.
const char* const kSaleReturnsOfBill =
    " + COALESCE((SELECT SUM(COALESCE(SalR.Bamt, 0)) FROM SalR WHERE SalR.REFNO = Sale.Billno "
    "AND SalR.Acno = Sale.Acno AND COALESCE(SalR.Pamt_type, '') <> 'Cash' AND NOT EXISTS "
    "(SELECT 1 FROM Sale s2 WHERE s2.DRCRNO = SalR.Billno)), 0)";

// The party's open bills, or every party's (all); with a bill number only that bill.
QList<PendingBill> readPendingBills(const Db& db, BillSide side, const QString& acno, bool all,
                                    const QString& billNo = QString()) {
    QList<PendingBill> out;
    const bool one = !billNo.isEmpty();
    QVariantList perSource;
    if (!all) perSource << acno.trimmed();
    if (one) perSource << billNo;
    // Both sides have two sources with the same placeholders, so the values are bound twice: for
    // one bill of a party that gives party, bill, party, bill. A third source would need a third
    // copy.
    const QVariantList params = perSource + perSource;
    for (const QVariantList& r : db.rows(PendingBillsSql(side, all, one), params)) {
        PendingBill b;
        b.source = static_cast<int>(NullVal(r.at(0)));
        b.billNo = NullText(r.at(1)).trimmed();
        b.vdate = StoredDate(r.at(2));
        b.bamt = NullVal(r.at(3));
        b.rec = NullVal(r.at(4));
        // Taken from the unrounded amounts; the query has already left out bills with less than
        // half a paisa open.
        b.bal = b.bamt - b.rec;
        b.pbillNo = NullText(r.at(5));
        b.pdate = StoredDate(r.at(6));
        b.acno = NullText(r.at(7)).trimmed();
        b.acname = NullText(r.at(8));
        out << b;
    }
    return out;
}

}  // namespace

// Besides naming the table in the statements, the result is part of the lock key in AddAllocation,
// so equal bill numbers on the two sides do not wait for each other.
QString AllocationTable(BillSide side) {
    return side == BillSide::Purchase ? QStringLiteral("Paym") : QStringLiteral("Recv");
}

// Builds one SELECT for each source, joins them and filters on the balance afterwards. A Sale bill
// of 1000 with 300 allocated and a credit return of 200 comes out with Rec 500, so 500 is still
// open.
QString PendingBillsSql(BillSide side, bool forAllParties, bool oneBill) {
    const QString alloc = AllocationTable(side);
    // Filled one by one: a conditional between two braced lists made GCC
    // warn of an uninitialised temporary.
    QList<BillSource> sources;
    if (side == BillSide::Purchase) {
        sources.append({"LBill", "LBill.EntryType = 'P'", "LBill.Bamt", "LBill.PBILLNO", "NULL"});
        sources.append(
            {"Pur", "Pur.Pamt_Type IN ('Credit', 'C')", "Pur.Bamt", "Pur.PBillno", "Pur.PDate"});
    } else {
        sources.append({"LBill", "LBill.EntryType = 'S'", "LBill.Bamt", "LBill.PBILLNO", "NULL"});
        sources.append({"Sale", "Sale.CREDTAMT > 0", "Sale.CREDTAMT", "NULL", "NULL",
                        QString::fromLatin1(kSaleReturnsOfBill)});
    }
    QStringList parts;
    int n = 0;
    for (const BillSource& s : sources) {
        // One arg call fills all nine markers and does not search the inserted text for further
        // markers. %8 stands outside the COALESCE, so returns count even when the bill has no
        // allocation rows.
        QString part =
            QStringLiteral(
                "SELECT %1 AS Src, %2.Billno AS Billno, %2.Vdate AS Vdate, COALESCE(%3, 0) AS Amt, "
                "COALESCE((SELECT SUM(%4.RECAMT) FROM %4 WHERE %4.Billno = %2.Billno AND %9), "
                "0)%8 AS Rec, "
                "%5 AS PBillno, %6 AS PDate, %2.Acno AS Acno, %2.Acname AS Acname, %2.id AS Rid "
                "FROM %2 "
                "WHERE %7")
                .arg(QString::number(++n), s.table, s.amount, alloc, s.pbillNo, s.pdate,
                     s.condition, s.settled, NoWorkCopySql(alloc));
        // Party before bill number: readPendingBills binds its values in this order for each
        // source.
        if (!forAllParties) part += QStringLiteral(" AND %1.Acno = ?").arg(s.table);
        if (oneBill) part += QStringLiteral(" AND %1.Billno = ?").arg(s.table);
        parts << part;
    }
    // Listed while above 0 on the paisa. Materialised, so that each bill's
    // allocated sum is taken once, not again for the filter.
    return QStringLiteral("WITH b AS MATERIALIZED (") + parts.join(QStringLiteral(" UNION ALL ")) +
           QStringLiteral(
               ") SELECT Src, Billno, Vdate, Amt, Rec, PBillno, PDate, Acno, Acname, Rid FROM b "
               "WHERE b.Amt - b.Rec >= 0.005 ORDER BY b.Src, b.Acno, b.Billno");
}

QList<PendingBill> LoadPendingBills(const Db& db, const QString& acno, BillSide side) {
    if (acno.trimmed().isEmpty()) return {};
    return readPendingBills(db, side, acno, false);
}

QList<PendingBill> LoadAllPendingBills(const Db& db, BillSide side) {
    return readPendingBills(db, side, QString(), true);
}

Allocations LoadAdjustments(const Db& db, BillSide side, const AllocationLine& line,
                            const QString& computer) {
    Allocations out;
    // Summed in whole paise so that many rows do not build up a floating-point error: 0.10 and
    // 0.20 add up as 10 and 20 and give 0.30.
    qint64 paise = 0;
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT id, Billno, VDate, BAMT, ADJAMT, RECAMT, Refno FROM %1 "
                                "WHERE %2 ORDER BY id")
                     .arg(AllocationTable(side), lineWhere(line)),
                 lineKey(line, computer))) {
        AllocationRow row;
        row.id = r.at(0).toLongLong();
        row.billNo = NullText(r.at(1)).trimmed();
        row.vdate = StoredDate(r.at(2));
        row.bamt = NullVal(r.at(3));
        row.adjAmt = NullVal(r.at(4));
        row.recAmt = NullVal(r.at(5));
        row.refNo = NullText(r.at(6)).trimmed();
        paise += Paise(row.recAmt);
        out.rows << row;
    }
    out.total = static_cast<double>(paise) / 100.0;
    return out;
}

// The checks run in a fixed order, the line's remainder, the bill, then the amount, and the first
// that fails decides the message and the focus. With a line of 5000 of which 3200 is allocated,
// 2000 typed and a bill owing 1500, the remainder is 1800 and 1500 is written.
std::variant<double, VoucherRefusal> AddAllocation(const Db& db, BillSide side,
                                                   const AllocationLine& line,
                                                   const QString& computer, const QString& billNo,
                                                   double amount, const QString& bookName) {
    const QString table = AllocationTable(side);
    const QString bill = billNo.trimmed();
    // A NaN would upset the comparisons in std::min. Taken as 0, it ends as an invalid amount
    // unless an earlier check refuses first.
    const double typed = std::isfinite(amount) ? amount : 0;
    auto refused = [](const char* text, const char* focus) {
        return AllocationRefused{
            {QString::fromLatin1(text), CompanyTitle(), QString::fromLatin1(focus)}};
    };
    // An added line and a saved note both write into stored rows, so both claim their document; a
    // waiting line skips the claim.
    const bool stored = line.added || line.note;
    // Filled inside the action but passed to KeepClaimed only after the action has returned, so a
    // refusal or an error never gets that far.
    int claimed = 0;
    try {
        const double added = RunAction(db, [&](UnitOfWork& uow) -> double {
            // One workstation at a time reads a bill's balance and lowers it.
            uow.lock({locks::lookupKey(QStringLiteral("BILL"), table + u'.' + bill)});
            if (stored) claimed = ClaimHeld(db, line.hold, line.voucherNo);
            const double left = line.lineAmount - LoadAdjustments(db, side, line, computer).total;
            // Compared in paise, so that a sliver left over by floating-point subtraction counts
            // as nothing.
            if (!std::isfinite(left) || Paise(left) <= 0)
                throw refused("No. amount for adjustment!!", "txtAmount");
            // Only that bill is read: a party may have thousands open.
            std::optional<PendingBill> found;
            if (!bill.isEmpty() && !line.acno.trimmed().isEmpty()) {
                const QList<PendingBill> open = readPendingBills(db, side, line.acno, false, bill);
                // The query orders by source first, so if both sources hold this number the LBill
                // bill is taken.
                if (!open.isEmpty()) found = open.first();
            }
            if (!found) throw refused("Invalid Billno !!", "txtBillno");
            // A negative typed amount is the smallest of the three as well, and so is refused just
            // below.
            const double amt = std::min({typed, left, found->bal});
            if (Paise(amt) <= 0) throw refused("Invalid Amount !!", "txtRecAmt");
            // Paym keeps the voucher date as text, Recv as a date.
            const QVariant rdate = side == BillSide::Purchase ? QVariant(SqlDate(line.vdate))
                                                              : SqlDateParam(line.vdate);
            // ADJAMT keeps what the bill owed before this allocation, RECAMT what is allocated
            // now. Refno stays NULL for a note and ComputerName NULL for a stored row, which is
            // how lineWhere finds them again.
            db.execCount(
                QStringLiteral("INSERT INTO %1 (SRNo, Rdate, Billno, VDate, BAMT, ADJAMT, "
                               "RECAMT, ACNO, ACNAME, Refno, ComputerName, BOOKNAME) VALUES (?, "
                               "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                    .arg(table),
                {line.voucherNo.trimmed(), rdate, found->billNo, SqlDateParam(found->vdate),
                 found->bamt, found->bal, amt, line.acno.trimmed(), line.acname,
                 line.note ? QVariant() : QVariant(line.vno.trimmed()),
                 line.added || line.note ? QVariant(QMetaType(QMetaType::QString))
                                         : QVariant(computer),
                 bookName.isEmpty() ? QVariant() : QVariant(bookName)});
            return amt;
        });
        if (stored) KeepClaimed(line.hold, claimed);
        return added;
    } catch (const AllocationRefused& r) {
        return r.refusal;
    }
}

bool DeleteAllocation(const Db& db, BillSide side, const AllocationLine& line,
                      const QString& computer, qint64 id) {
    if (id <= 0) return false;
    const bool stored = line.added || line.note;
    int claimed = 0;
    const bool removed = RunAction(db, [&](UnitOfWork&) {
        if (stored) claimed = ClaimHeld(db, line.hold, line.voucherNo);
        // The line's condition is added to the id, so the id of another line's row matches nothing
        // and the result is false. The id is bound first, ahead of lineKey's values.
        return db.execCount(QStringLiteral("DELETE FROM %1 WHERE id = ? AND %2")
                                .arg(AllocationTable(side), lineWhere(line)),
                            QVariantList{id} + lineKey(line, computer)) > 0;
    });
    // Runs even when no row matched, because the document was claimed before the DELETE.
    if (stored) KeepClaimed(line.hold, claimed);
    return removed;
}

void DropWaitingAllocations(const Db& db, BillSide side, const QString& voucherNo,
                            const QString& computer) {
    // An empty ComputerName marks a stored row, so a blank name must not reach the DELETE, where
    // it could match stored allocations.
    if (computer.trimmed().isEmpty()) return;
    RunAction(db, [&](UnitOfWork&) {
        db.execCount(QStringLiteral("DELETE FROM %1 WHERE SRNo = ? AND ComputerName = ?")
                         .arg(AllocationTable(side)),
                     {voucherNo.trimmed(), computer});
    });
}

// Rows are found by the numbers the screen showed and given the final ones: a line shown under
// voucher 41 but stored under 42 takes its allocations along. The party is part of the match and
// stays as it is. Afterwards LoadAdjustments finds the rows only when the line is marked as added.
void MoveWaitingAllocations(const Db& db, BillSide side, const QString& shownVoucherNo,
                            const QString& shownVno, const QString& acno, const QString& voucherNo,
                            const QString& vno, const QString& computer) {
    if (computer.trimmed().isEmpty()) return;
    db.execCount(
        QStringLiteral("UPDATE %1 SET SRNo = ?, Refno = ?, ComputerName = NULL, WorkCopy "
                       "= 0 WHERE SRNo = ? AND ACNO = ? AND Refno = ? AND ComputerName = ?")
            .arg(AllocationTable(side)),
        {voucherNo.trimmed(), vno.trimmed(), shownVoucherNo.trimmed(), acno.trimmed(),
         shownVno.trimmed(), computer});
}

void RenumberWaitingAllocations(const Db& db, BillSide side, const QString& from, const QString& to,
                                const QHash<QString, QString>& vnos, const QString& computer) {
    if (computer.trimmed().isEmpty() || from.trimmed().isEmpty()) return;
    const QString table = AllocationTable(side);
    // Rows moved by line number leave the old voucher number: the rest follow after.
    for (auto it = vnos.cbegin(); it != vnos.cend(); ++it)
        db.execCount(QStringLiteral("UPDATE %1 SET SRNo = ?, Refno = ? WHERE SRNo = ? AND Refno = "
                                    "? AND ComputerName = ?")
                         .arg(table),
                     {to.trimmed(), it.value(), from.trimmed(), it.key(), computer});
    db.execCount(
        QStringLiteral("UPDATE %1 SET SRNo = ? WHERE SRNo = ? AND ComputerName = ?").arg(table),
        {to.trimmed(), from.trimmed(), computer});
}

// Touches only rows bearing the computer name; stored rows of the same line are left to
// RemoveLineAllocations.
void DropLineWaitingAllocations(const Db& db, BillSide side, const QString& voucherNo,
                                const QString& acno, const QString& vno, const QString& computer) {
    if (computer.trimmed().isEmpty()) return;
    db.execCount(QStringLiteral("DELETE FROM %1 WHERE SRNo = ? AND ACNO = ? AND Refno = ? AND "
                                "ComputerName = ?")
                     .arg(AllocationTable(side)),
                 {voucherNo.trimmed(), acno.trimmed(), vno.trimmed(), computer});
}

void RemoveLineAllocations(const Db& db, BillSide side, const QString& voucherNo,
                           const QString& acno, const QString& vno) {
    // The ComputerName test is the one lineRowsSeen gives for stored rows. The two must agree, or
    // an added line could list allocations that this DELETE leaves behind.
    db.execCount(QStringLiteral("DELETE FROM %1 WHERE SRNo = ? AND ACNO = ? AND Refno = ? AND "
                                "(ComputerName IS NULL OR ComputerName = '')")
                     .arg(AllocationTable(side)),
                 {voucherNo.trimmed(), acno.trimmed(), vno.trimmed()});
}

}  // namespace acc
