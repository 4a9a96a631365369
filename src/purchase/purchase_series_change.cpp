/*
 * Looks up a stored purchase bill and moves it to another series and number within one action. The
 * move reads the bill again under locks, refuses a number already in use, then rewrites header,
 * batches and lines in that order before the ledger rows are renumbered and posted anew. Refusals
 * and success both come back as the result's message, and changed is true only for a completed
 * move. The log entry is queued inside the action and forwarded after it.
 */
#include "purchase/purchase_series_change.h"

#include "common/clock.h"
#include "common/dates.h"
#include "common/document_number.h"
#include "common/nulls.h"
#include "common/view_log.h"
#include "posting/ledger_posting.h"
#include "purchase/purchase_bill.h"

// When several Pur rows share the number, the one with the lowest id is shown; no row gives
// nullopt. The item count goes through SavedLineSql, so working lines under the same number are
// left out.
std::optional<PurchaseBillSummary> GetPurchaseBill(const Db& db, const QString& billNo) {
    const auto rows = db.rows(
        QStringLiteral("SELECT Billno, PBillno, ACNAME, BAMT, (SELECT COUNT(*) FROM Sld s WHERE "
                       "s.Billno = p.Billno AND ") +
            SavedLineSql("s") + QStringLiteral(") FROM Pur p WHERE Billno = ? ORDER BY id LIMIT 1"),
        {billNo.trimmed()});
    if (rows.isEmpty()) return std::nullopt;
    const QVariantList& r = rows.first();
    return PurchaseBillSummary{NullText(r.at(0)), NullText(r.at(1)), NullText(r.at(2)),
                               NullVal(r.at(3)), r.at(4).toInt()};
}

QString SeriesNumberUsedMessage(const QString& billNo) {
    return QStringLiteral("Bill No %1 is already used. Nothing was changed.").arg(billNo);
}

SeriesChange ChangePurchaseSeries(const Db& db, const Db& mainDb, const Parameters& p,
                                  const QString& oldBillNo, const QString& newSeries,
                                  const QString& newBillNo, const QString& user) {
    const QString from = oldBillNo.trimmed();
    const QString to = newBillNo.trimmed();
    // Only the series is put in capitals: " b " becomes "B", while the new bill number keeps its
    // letters as typed.
    const QString sr = newSeries.trimmed().toUpper();
    SeriesChange out;
    if (from.isEmpty() || to.isEmpty() || sr.isEmpty()) {
        out.message = kSeriesNoRecord;
        return out;
    }
    QString oldSr, acname, vdate;
    double bamt = 0;
    RunAction(db, [&](UnitOfWork& uow) {
        // Starts from a fresh result, so that a second run of this body would not keep a message
        // or warnings from the first.
        out = SeriesChange();
        // This read only tells which series to lock beside the target one. What the change relies
        // on is read again below, once the locks are held.
        const QString current = NullText(db.scalar(
            QStringLiteral("SELECT SR FROM Pur WHERE Billno = ? ORDER BY id LIMIT 1"), {from}));
        QList<LockKey> keys{locks::documentSeries(QStringLiteral("Pur"), sr),
                            locks::documentSeries(QStringLiteral("Pur"), current)};
        keys << LedgerPostingLocks(kPurchaseStatus);
        uow.lock(keys);
        const auto rows = db.rows(
            QStringLiteral("SELECT SR, Acname, Vdate, Bamt FROM Pur WHERE Billno = ? ORDER BY id "
                           "LIMIT 1"),
            {from});
        if (rows.isEmpty()) {
            out.message = kSeriesNoRecord;
            return;
        }
        oldSr = NullText(rows.first().at(0));
        acname = NullText(rows.first().at(1));
        vdate = NullText(rows.first().at(2));
        bamt = NullVal(rows.first().at(3));
        // With the same number (case aside) only the series changes, and the check is skipped
        // because the bill would find itself. Otherwise lines alone block the number too, working
        // lines included, as this count has no saved-line condition.
        if (from.compare(to, Qt::CaseInsensitive) != 0 &&
            (db.scalar(QStringLiteral("SELECT COUNT(*) FROM Pur WHERE Billno = ?"), {to}).toInt() >
                 0 ||
             db.scalar(QStringLiteral("SELECT COUNT(*) FROM Sld WHERE Billno = ? AND Rec_Type IN "
                                      "('P', 'R')"),
                       {to})
                     .toInt() > 0)) {
            out.message = SeriesNumberUsedMessage(to);
            return;
        }
        // A screen holding the bill under either number is refused at its save.
        ClaimForWriter(db, guarded::purchaseBill(), oldSr, from);
        ClaimForWriter(db, guarded::purchaseBill(), sr, to);
        db.execCount(QStringLiteral("UPDATE Pur SET Billno = ?, SR = ? WHERE Billno = ?"),
                     {to, sr, from});
        // The batches this bill made name it. Working lines that workstations
        // keep under the old number are not the bill's: they stay theirs.
        db.execCount(QStringLiteral("UPDATE Batch SET BILLNO = ? WHERE BILLNO = ? AND EXISTS "
                                    "(SELECT 1 FROM Sld s WHERE s.Billno = ? AND s.Rec_Type = 'P' "
                                    "AND s.ICode = Batch.ICode AND s.Bhno = Batch.Bhno AND ") +
                         SavedLineSql("s") + QStringLiteral(")"),
                     {to, from, from});
        // Must come after the batch update, whose EXISTS finds the bill's lines by the old number;
        // with the lines moved first, no batch would match.
        db.execCount(QStringLiteral("UPDATE Sld SET Billno = ?, SR = ? WHERE Billno = ? AND "
                                    "Rec_Type IN ('P', 'R') AND ") +
                         SavedLineSql(),
                     {to, sr, from});
        // The rows follow the bill and are posted again under its new number,
        // in the voucher they had.
        RenumberLedgerRows(db, uow, kPurchaseStatus, from, to);
        // Header and lines already carry the new number here, which is the one the posting is
        // given.
        PostPurchaseLedger(db, uow, p, to, out.warnings);
        out.message = kSeriesChanged;
        out.changed = true;
        // Queued through the same database as the change, so the entry belongs to the same action.
        if (mainDb.valid()) {
            ViewLogEntry log;
            log.billNo = to;
            log.billDate = DateDMY(DateFromText(vdate));
            log.billAmt = bamt;
            log.action = QStringLiteral("Modify");
            log.type = QStringLiteral("Purchase");
            log.acName = acname;
            log.remark = from;
            QueueViewLog(db, log, Now(), user);
        }
    });
    if (out.changed) ForwardViewLog(db, mainDb);
    return out;
}
