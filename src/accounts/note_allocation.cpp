#include "accounts/note_allocation.h"

#include "common/dates.h"
#include "common/nulls.h"
#include "common/text_format.h"

namespace acc {

namespace {

// The allocation line of a saved note: its stored party row gives the
// party, the date and the amount that caps the allocations.
AllocationLine noteLine(const Db& db, const NoteKind& k, const QString& noteNo) {
    AllocationLine line;
    line.voucherNo = noteNo.trimmed();
    line.added = true;
    line.note = true;
    const char partySide = k.creditBySide == 'D' ? 'C' : 'D';
    const QList<QVariantList> r = db.rows(
        QStringLiteral("SELECT Acno, Name, Vdate, DrAmt, CrAmt FROM LedTbl WHERE Billno = ? AND "
                       "Sts = ? AND Vmode = ? ORDER BY id LIMIT 1"),
        {line.voucherNo, QString(QChar::fromLatin1(k.sts)), QString(QChar::fromLatin1(partySide))});
    if (!r.isEmpty()) {
        line.acno = NullText(r.first().at(0)).trimmed();
        line.acname = NullText(r.first().at(1));
        line.vdate = StoredDate(r.first().at(2));
        line.lineAmount = NullVal(r.first().at(partySide == 'D' ? 3 : 4));
    }
    return line;
}

}  // namespace

QList<PendingBill> NotePendingBills(const Db& db, const NoteKind& k, const QString& acno) {
    return LoadPendingBills(db, acno, k.frameSide);
}

NoteAdjustments LoadNoteAdjustments(const Db& db, const NoteKind& k, const QString& noteNo,
                                    double noteAmount) {
    AllocationLine line;
    line.voucherNo = noteNo.trimmed();
    line.added = true;
    line.note = true;
    const Allocations a = LoadAdjustments(db, k.frameSide, line, QString());
    NoteAdjustments out;
    out.rows = a.rows;
    out.adjusted = a.total;
    out.balance = static_cast<double>(Paise(noteAmount) - Paise(a.total)) / 100.0;
    return out;
}

std::variant<double, VoucherRefusal> AddNoteAllocation(const Db& db, const NoteKind& k,
                                                       const QString& noteNo, const QString& billNo,
                                                       double amount, DocumentHold* hold) {
    AllocationLine line = noteLine(db, k, noteNo);
    line.hold = hold;
    return AddAllocation(db, k.frameSide, line, QString(), billNo, amount);
}

bool DeleteNoteAllocation(const Db& db, const NoteKind& k, const QString& noteNo, qint64 id,
                          DocumentHold* hold) {
    AllocationLine line;
    line.voucherNo = noteNo.trimmed();
    line.added = true;
    line.note = true;
    line.hold = hold;
    return DeleteAllocation(db, k.frameSide, line, QString(), id);
}

}  // namespace acc
