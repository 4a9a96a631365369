/*
 * Carries one voucher's ledger lines and bill allocations from the stored tables into a
 * workstation's working copy and back. A working voucher is found in LedWork by workstation,
 * number and kind, a stored one in LedTbl by number and kind. OpenVoucherCopy fills the copy,
 * WorkingVoucherDiffers and WorkingChangeOf compare it with the stored rows, and
 * SaveWorkingVoucher writes it back or WorkingVoucherAsNew moves it to another number. LedId links
 * a copied row to its stored row. In the allocation tables an empty ComputerName means stored, and
 * WorkCopy = 1 marks a copy.
 */
#include "accounts/voucher_work.h"

#include <QHash>
#include <QSet>

#include "accounts/bill_allocation.h"
#include "common/document_number.h"
#include "common/nulls.h"
#include "common/numbering.h"
#include "common/text_format.h"
#include "db/series_locks.h"
#include "schema/catalogue.h"

namespace acc {

namespace {

QString vtypeOf(const VoucherKind& k) { return QString::fromLatin1(k.vtype); }

// The columns of a catalogue table but those named.
QStringList columnsBut(const char* table, const QStringList& left) {
    QStringList out;
    // Names keep the catalogue's order, so one list can serve as both the target and the source
    // columns of an INSERT ... SELECT. A table the catalogue does not know gives an empty list.
    const schema::Table* t = schema::findTable(schema::Store::Company, QString::fromLatin1(table));
    if (!t) return out;
    for (const schema::Column& c : t->columns)
        if (!left.contains(c.name, Qt::CaseInsensitive)) out << c.name;
    return out;
}

// The allocation columns a copy takes from its stored row.
const QStringList& allocationColumns(BillSide side) {
    // ComputerName and WorkCopy are left out because OpenVoucherCopy writes its own values there,
    // and id because a copy is a row of its own. Both lists are built once, at the first call.
    static const QStringList paym = columnsBut(
        "Paym", {QStringLiteral("id"), QStringLiteral("ComputerName"), QStringLiteral("WorkCopy")});
    static const QStringList recv = columnsBut(
        "Recv", {QStringLiteral("id"), QStringLiteral("ComputerName"), QStringLiteral("WorkCopy")});
    return side == BillSide::Purchase ? paym : recv;
}

// The placeholders are workstation, number and kind, in the order workingKey gives them.
// Conditions added after this text bind their values after these three; a placeholder standing
// earlier in the statement, as in the SET of WorkingVoucherAsNew, is bound before them.
const char* const kWorkingVoucher = "ComputerName = ? AND Billno = ? AND Sts = 'A' AND Vtype = ?";

QVariantList workingKey(const VoucherKind& k, const QString& number, const QString& computer) {
    return {computer, number.trimmed(), vtypeOf(k)};
}

// The stored allocations of the voucher's stored lines (the allocation
// table under the alias a), its number and kind bound in that order.
QString storedLineAllocationsSql(const VoucherKind& k) {
    // An allocation belongs here when it has no workstation and an active stored line of the
    // voucher has its line number and account. Kinds with a party side get a third placeholder
    // from LineAccountRowsSql, so the values must come from storedLineAllocationsParams for the
    // same kind.
    return QStringLiteral(
               "a.SRNo = ? AND (a.ComputerName IS NULL OR a.ComputerName = '') AND EXISTS "
               "(SELECT 1 FROM LedTbl l WHERE l.Billno = a.SRNo AND l.Sts = 'A' AND l.Vtype = ? "
               "AND l.VNO = a.Refno AND l.Acno = a.ACNO%1)")
        .arg(LineAccountRowsSql(k, QStringLiteral("l")));
}

QVariantList storedLineAllocationsParams(const VoucherKind& k, const QString& number) {
    return QVariantList{number.trimmed(), vtypeOf(k)} + LineAccountRowsParams(k);
}

int countOf(const Db& db, const QString& sql, const QVariantList& params) {
    return static_cast<int>(NullVal(db.scalar(sql, params)));
}

// Each row's values by the key column (the first one selected).
QHash<qint64, QVariantList> rowsByKey(const Db& db, const QString& sql,
                                      const QVariantList& params) {
    QHash<qint64, QVariantList> out;
    for (QVariantList r : db.rows(sql, params)) {
        // A working row that was not copied has a null LedId and gets the key -1. Several such
        // rows fall into one entry, which is enough for the difference test: a single key without
        // a stored row already means a change.
        const qint64 key = r.isEmpty() || r.first().isNull() ? -1 : r.first().toLongLong();
        // With the key gone, position i holds the same ledger column whether the row came from
        // LedTbl or LedWork.
        r.removeFirst();
        out.insert(key, r);
    }
    return out;
}

bool sameValue(const QVariant& a, const QVariant& b) {
    // Null equals only null, so a null against an empty text is a difference. Other values are
    // compared as text, so a number 5 and a text "5" are equal.
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
    return a.toString() == b.toString();
}

}  // namespace

const QStringList& LedgerColumns() {
    static const QStringList columns = columnsBut("LedTbl", {QStringLiteral("id")});
    return columns;
}

QString ProposedLineNumber(const Db& db) {
    const QVariant ledger = db.scalar(QStringLiteral("SELECT MAX(VNO) FROM LedTbl"));
    const QVariant working = db.scalar(QStringLiteral("SELECT MAX(VNO) FROM LedWork"));
    // MAX over an empty table is null, so the other table then decides alone. With both empty,
    // VnoAfter gets the ledger's null and gives the first number.
    if (working.isNull() || !working.isValid()) return VnoAfter(ledger);
    if (ledger.isNull() || !ledger.isValid()) return VnoAfter(working);
    // The two maxima are compared as text, which agrees with number order while both are padded to
    // the same width: "0000009" comes before "0000010".
    return VnoAfter(NullText(ledger) < NullText(working) ? working : ledger);
}

QList<VoucherRow> LoadWorkingRows(const Db& db, const VoucherKind& k, const QString& number,
                                  const QString& computer) {
    return ReadLedgerRows(db, k, QStringLiteral("LedWork"), QString::fromLatin1(kWorkingVoucher),
                          workingKey(k, number, computer));
}

bool HasWorkingRows(const Db& db, const VoucherKind& k, const QString& number,
                    const QString& computer) {
    return countOf(db,
                   QStringLiteral("SELECT COUNT(*) FROM LedWork WHERE ") +
                       QString::fromLatin1(kWorkingVoucher),
                   workingKey(k, number, computer)) > 0;
}

QString LineAccountRowsSql(const VoucherKind& k, const QString& alias) {
    // A kind without a party side gets no condition here and no value from LineAccountRowsParams.
    // The two functions must be used together, or placeholders and values no longer match.
    if (!PartySide(k)) return QString();
    return QStringLiteral(" AND %1.Vmode = ?").arg(alias);
}

QVariantList LineAccountRowsParams(const VoucherKind& k) {
    if (const char side = PartySide(k)) return {QString(QChar::fromLatin1(side))};
    return {};
}

void DropWorkingVoucherIn(const Db& db, const VoucherKind& k, const QString& number,
                          const QString& computer) {
    if (number.trimmed().isEmpty()) return;
    db.execCount(
        QStringLiteral("DELETE FROM LedWork WHERE ") + QString::fromLatin1(kWorkingVoucher),
        workingKey(k, number, computer));
    // WorkCopy is not tested, so copies and newly made waiting allocations go alike. Stored
    // allocations stay, since they carry no workstation.
    for (BillSide side : VoucherBillSides(k))
        db.execCount(QStringLiteral("DELETE FROM %1 WHERE SRNo = ? AND ComputerName = ?")
                         .arg(AllocationTable(side)),
                     {number.trimmed(), computer});
}

void DropWorkingVoucher(const Db& db, const VoucherKind& k, const QString& number,
                        const QString& computer) {
    // Tested here as well, so that a blank number does not even open a unit of work.
    if (number.trimmed().isEmpty()) return;
    RunAction(db, [&](UnitOfWork&) { DropWorkingVoucherIn(db, k, number, computer); });
}

int OpenVoucherCopy(const Db& db, const VoucherKind& k, const QString& number,
                    const QString& computer) {
    return RunAction(db, [&](UnitOfWork&) {
        // Without this, opening the same voucher twice would leave its lines twice in LedWork.
        DropWorkingVoucherIn(db, k, number, computer);
        const QString columns = LedgerColumns().join(QStringLiteral(", "));
        // LedId takes the stored row's id. The difference test pairs rows by it, and the save uses
        // it to give a row its old id back.
        const int copied = db.execCount(
            QStringLiteral("INSERT INTO LedWork (%1, ComputerName, LedId) SELECT %1, ?, id FROM "
                           "LedTbl WHERE Billno = ? AND Sts = 'A' AND Vtype = ? ORDER BY id")
                .arg(columns),
            {computer, number.trimmed(), vtypeOf(k)});
        for (BillSide side : VoucherBillSides(k)) {
            const QString table = AllocationTable(side);
            const QString cols = allocationColumns(side).join(QStringLiteral(", "));
            // The mark 1 tells these copies from allocations made after the opening, which
            // WorkingVoucherDiffers counts as additions. The workstation is bound first because
            // its placeholder stands in the select list, before the condition.
            db.execCount(QStringLiteral("INSERT INTO %1 (%2, ComputerName, WorkCopy) SELECT %2, ?, "
                                        "1 FROM %1 a WHERE %3 ORDER BY a.id")
                             .arg(table, cols, storedLineAllocationsSql(k)),
                         QVariantList{computer} + storedLineAllocationsParams(k, number));
        }
        return copied;
    });
}

bool WorkingVoucherDiffers(const Db& db, const VoucherKind& k, const QString& number,
                           const QString& computer) {
    const QString columns = LedgerColumns().join(QStringLiteral(", "));
    const QHash<qint64, QVariantList> stored = rowsByKey(
        db,
        QStringLiteral("SELECT id, %1 FROM LedTbl WHERE Billno = ? AND Sts = 'A' AND Vtype = ?")
            .arg(columns),
        {number.trimmed(), vtypeOf(k)});
    const QHash<qint64, QVariantList> working =
        rowsByKey(db,
                  QStringLiteral("SELECT LedId, %1 FROM LedWork WHERE ").arg(columns) +
                      QString::fromLatin1(kWorkingVoucher),
                  workingKey(k, number, computer));
    // With equal counts, looking up each working row is enough. If one of three stored lines is
    // removed and a new one added, the counts are 3 and 3, but the new line's key -1 finds no
    // stored row.
    if (stored.size() != working.size()) return true;
    for (auto it = working.cbegin(); it != working.cend(); ++it) {
        const auto was = stored.constFind(it.key());
        if (was == stored.cend()) return true;
        for (int i = 0; i < it.value().size(); ++i)
            if (!sameValue(it.value().at(i), was.value().at(i))) return true;
    }
    for (BillSide side : VoucherBillSides(k)) {
        const QString table = AllocationTable(side);
        // An allocation added, or a copy removed.
        if (countOf(db,
                    QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SRNo = ? AND ComputerName = ? "
                                   "AND COALESCE(WorkCopy, 0) = 0")
                        .arg(table),
                    {number.trimmed(), computer}) > 0)
            return true;
        // Opening makes one copy for each stored allocation that meets the same condition as
        // below, so unequal counts mean that a row has gone or come on one side since then.
        const int copies = countOf(
            db,
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SRNo = ? AND ComputerName = ? AND "
                           "WorkCopy = 1")
                .arg(table),
            {number.trimmed(), computer});
        const int storedRows = countOf(db,
                                       QStringLiteral("SELECT COUNT(*) FROM %1 a WHERE %2")
                                           .arg(table, storedLineAllocationsSql(k)),
                                       storedLineAllocationsParams(k, number));
        if (copies != storedRows) return true;
    }
    return false;
}

qint64 WorkingChangeOf(const Db& db, const VoucherKind& k, const QString& number,
                       const QString& computer, const QString& acno, const QString& exceptVno,
                       qint64 exceptId) {
    const QString sum = QStringLiteral("SUM(COALESCE(DrAmt, 0) - COALESCE(CrAmt, 0))");
    // An account without rows on one side has a null sum, which counts as 0 through NullVal, so an
    // account new to the voucher gives its whole working amount as the change.
    const double working = NullVal(db.scalar(
        QStringLiteral("SELECT %1 FROM LedWork WHERE %2 AND Acno = ? AND VNO <> ? AND id <> ?")
            .arg(sum, QString::fromLatin1(kWorkingVoucher)),
        workingKey(k, number, computer) +
            QVariantList{acno.trimmed(), exceptVno.trimmed(), exceptId}));
    const double stored = NullVal(db.scalar(
        QStringLiteral("SELECT %1 FROM LedTbl WHERE Billno = ? AND Sts = 'A' AND Vtype = ? AND "
                       "Acno = ?")
            .arg(sum),
        {number.trimmed(), vtypeOf(k), acno.trimmed()}));
    // Each sum becomes paise before the subtraction, which keeps the difference in whole numbers.
    // A working debit of 150.00 against a stored debit of 100.00 gives 15000 - 10000 = 5000.
    return Paise(working) - Paise(stored);
}

SavedVoucher SaveWorkingVoucher(const Db& db, const VoucherKind& k, const QString& shownNo,
                                const QString& computer, DocumentHold* hold) {
    const QString shown = shownNo.trimmed();
    // A stamp loaded into the hold is what makes the voucher a stored one. Without a hold, or with
    // an empty one, the save treats it as new and removes no LedTbl rows.
    const bool stored = hold && hold->loaded.has_value();
    int claimed = 0;
    const SavedVoucher saved = RunAction(db, [&](UnitOfWork& uow) {
        const DocumentNumbering n = VoucherNumbering(k);
        // Both locks come before the first read, so two saves of the same series cannot settle on
        // the same voucher number, nor two saves on the same line number.
        uow.lock({locks::documentSeries(n.table, n.series), locks::voucherNumber()});
        SavedVoucher out;
        const QList<VoucherRow> rows = LoadWorkingRows(db, k, shown, computer);
        // Another workstation may have saved a voucher under the number shown.
        out.voucherNo =
            stored || rows.isEmpty() ? shown : TakeDocumentNumber(db, uow, n, shown, QString(), {});
        if (out.voucherNo != shown) out.shownVoucherNo = shown;
        // With no working rows the stored lines are still deleted below and the loop over rows
        // adds nothing, which is how a voucher is removed.
        out.deleted = stored && rows.isEmpty();
        // The claim comes before the ledger and allocation rows are touched, so a refused claim
        // ends the action with the stored voucher intact.
        claimed = ClaimHeld(db, hold, out.voucherNo, !stored);

        // The stored lines go with their allocations; their line numbers stay theirs.
        // (A new voucher has none: rows under a number taken meanwhile are another's.)
        QSet<QString> storedVnos;
        if (stored) {
            // Allocations are keyed by line number and account, so each distinct pair is read
            // while the stored lines still exist. After the DELETE below this query would find
            // nothing.
            for (const QVariantList& r : db.rows(
                     QStringLiteral("SELECT DISTINCT l.VNO, l.Acno FROM LedTbl l WHERE l.Billno = "
                                    "? AND l.Sts = 'A' AND l.Vtype = ?") +
                         LineAccountRowsSql(k, QStringLiteral("l")),
                     QVariantList{shown, vtypeOf(k)} + LineAccountRowsParams(k))) {
                storedVnos.insert(NullText(r.at(0)).trimmed());
                for (BillSide side : VoucherBillSides(k))
                    RemoveLineAllocations(db, side, shown, NullText(r.at(1)), NullText(r.at(0)));
            }
            db.execCount(QStringLiteral("DELETE FROM LedTbl WHERE Billno = ? AND Sts = 'A' AND "
                                        "Vtype = ?"),
                         {shown, vtypeOf(k)});
        }

        // The working rows in their place, each line's allocations stored with it.
        QStringList rest = LedgerColumns();
        // VNO and Billno are bound as values in the inserts because the save may change either;
        // the other columns are copied as the working row holds them.
        rest.removeIf([](const QString& c) {
            return c.compare(QLatin1String("VNO"), Qt::CaseInsensitive) == 0 ||
                   c.compare(QLatin1String("Billno"), Qt::CaseInsensitive) == 0;
        });
        const QString cols = rest.join(QStringLiteral(", "));
        QHash<QString, QString> vnos;
        QSet<QString> linesMoved;
        for (const VoucherRow& row : rows) {
            // The map makes NewVno run once for each new line number. Two journal rows typed under
            // 12, where no stored line had 12, both get the same new number, say 15.
            if (!vnos.contains(row.vno))
                vnos.insert(row.vno, storedVnos.contains(row.vno) ? row.vno : NewVno(db, uow));
            const QString vno = vnos.value(row.vno);
            // The old id is reused only while no LedTbl row holds it; the voucher's own stored
            // rows were deleted above, which frees theirs. A null LedId, or an id in use, yields
            // no value here, and the row is inserted with a new id.
            const QVariant ledId = db.scalar(
                QStringLiteral("SELECT w.LedId FROM LedWork w WHERE w.id = ? AND NOT EXISTS "
                               "(SELECT 1 FROM LedTbl l WHERE l.id = w.LedId)"),
                {row.id});
            if (!ledId.isNull() && ledId.isValid())
                db.execCount(
                    QStringLiteral("INSERT INTO LedTbl (id, VNO, Billno, %1) SELECT LedId, "
                                   "?, ?, %1 FROM LedWork WHERE id = ?")
                        .arg(cols),
                    {vno, out.voucherNo, row.id});
            else
                db.execCount(QStringLiteral("INSERT INTO LedTbl (VNO, Billno, %1) SELECT ?, ?, %1 "
                                            "FROM LedWork WHERE id = ?")
                                 .arg(cols),
                             {vno, out.voucherNo, row.id});
            // Allocations hang on a line number and account, so they move once for each pair even
            // when several rows share it. Where the kind has a party side, rows of the other side
            // are passed over. The account is upper-cased so that a difference in case does not
            // make a second line.
            const bool partyRow = !PartySide(k) || row.vmode == QChar::fromLatin1(PartySide(k));
            const QString line = row.vno + u'|' + row.acno.toUpper();
            if (!partyRow || linesMoved.contains(line)) continue;
            linesMoved.insert(line);
            // The allocations go from the shown number and working line number to the saved ones.
            // This must precede the drop below, which deletes what still waits under the shown
            // number.
            for (BillSide side : VoucherBillSides(k))
                MoveWaitingAllocations(db, side, shown, row.vno, row.acno, out.voucherNo, vno,
                                       computer);
        }
        // What is left waiting belongs to no line of the voucher (a line typed, not added).
        DropWorkingVoucherIn(db, k, shown, computer);
        return out;
    });
    // The hold gets the new stamp only after the action has returned, so a save that throws leaves
    // it with the stamp it had.
    KeepClaimed(hold, claimed);
    return saved;
}

QString WorkingVoucherAsNew(const Db& db, const VoucherKind& k, const QString& shownNo,
                            const QString& computer) {
    const QString shown = shownNo.trimmed();
    return RunAction(db, [&](UnitOfWork&) {
        QString next = NextVoucherNumber(db, k);
        // Never the shown number: it is the voucher changed elsewhere.
        if (next.compare(shown, Qt::CaseInsensitive) == 0) {
            // The number after the shown one is built by hand: with the prefix "JV" and
            // "JV0000041" shown, the part behind the prefix gives 41, and 42 padded to seven
            // digits gives "JV0000042".
            const QString prefix = QString::fromLatin1(k.prefix);
            next = prefix + ZeroPad(PlainNumber(LeadingNumber(shown.mid(prefix.size())) + 1), 7);
        }
        // Rows this workstation left there before go first.
        DropWorkingVoucherIn(db, k, next, computer);
        // Clearing LedId cuts the tie to the stored voucher, so the rows count as added and the
        // save gives them new ids. The new number is bound first because SET stands before the
        // condition.
        db.execCount(QStringLiteral("UPDATE LedWork SET Billno = ?, LedId = NULL WHERE ") +
                         QString::fromLatin1(kWorkingVoucher),
                     QVariantList{next} + workingKey(k, shown, computer));
        for (BillSide side : VoucherBillSides(k)) {
            // The copies must go before the renumbering, or they would move to the new number
            // along with the workstation's own allocations.
            db.execCount(QStringLiteral("DELETE FROM %1 WHERE SRNo = ? AND ComputerName = ? AND "
                                        "WorkCopy = 1")
                             .arg(AllocationTable(side)),
                         {shown, computer});
            RenumberWaitingAllocations(db, side, shown, next, {}, computer);
        }
        return next;
    });
}

}  // namespace acc
