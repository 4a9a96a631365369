/*
 * Settles customer accounts by deleting their documents and leaving behind a SETTTBL row and carry
 * lines that stand in for the stock the deleted lines had moved. It works in two modes, a whole
 * account or the listed customers' bills of one series and day, and dateWise picks the branch
 * throughout. The reading functions supply the screen's lists and figures, and CheckSettlement
 * tests the entry. RunSettlement tests it again under locks, then claims, deletes, carries and
 * recomputes in one transaction. The conditions in claimSettled and RunSettlement describe the
 * same documents and have to be changed together.
 */
#include "accounts/account_settlement.h"

#include <QSet>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "accounts/voucher_rows.h"
#include "common/dates.h"
#include "common/document_number.h"
#include "common/nulls.h"
#include "common/text_format.h"
#include "db/app_error.h"
#include "db/series_locks.h"
#include "posting/document_claims.h"
#include "posting/ledger_posting.h"
#include "posting/stock_recompute.h"
#include "shell/user_rights.h"

namespace acc {

namespace {

const QString kSettleFormName = QStringLiteral("frmAccountSattlement");

QString settleText(const QVariant& v) { return NullText(v).trimmed(); }

// Saved Sld lines only: another workstation's working copies are its own.
QString settleSavedSld() { return SavedLineSql("Sld"); }

// The day's bills of a customer in a series (bound: code, day, series).
const QString kSettleDayBills =
    QStringLiteral("SELECT Billno FROM Sale WHERE Acno = ? AND Vdate = ? AND SR = ?");

// What a deleted line gives back for its carry.
const QString kSettleReturning =
    QStringLiteral(" RETURNING ICode, Bhno, Iname, Godown, Rec_Type, Qnty, Free, Rate");

// Sums up the deleted lines of one item, batch and godown. The signed quantities build net, while
// rateSum and moving together give a plain average rate, one vote per line whatever its quantity.
struct SettleCarry {
    QString icode, bhno, godown, iname;
    double net = 0, rateSum = 0;
    int moving = 0;
};
using SettleCarryKey = std::tuple<QString, QString, QString>;  // ICode, Bhno, godown

// Only a one-letter kind can match, so an empty or longer one belongs to no group. The letter is
// raised to upper case first, which means the list in kinds has to be in upper case.
bool settleKindIn(const QString& kind, const char* kinds) {
    return kind.size() == 1 && QString::fromLatin1(kinds).contains(kind.at(0).toUpper());
}

// Adds deleted lines to the carries (net stock effect by the recompute's
// kinds, free goods counted) and to the batches to recompute.
void settleCollect(const QList<QVariantList>& lines, std::map<SettleCarryKey, SettleCarry>& carries,
                   std::set<std::pair<QString, QString>>& batches) {
    for (const QVariantList& l : lines) {
        // The positions follow kSettleReturning: 0 ICode, 1 Bhno, 2 Iname, 3 Godown, 4 Rec_Type, 5
        // Qnty, 6 Free, 7 Rate. Changing that list means changing the indexes here.
        const QString icode = settleText(l.at(0)), bhno = settleText(l.at(1));
        // A line without an item code has no batch to recompute and nothing to carry.
        if (icode.isEmpty()) continue;
        // Noted before the kind is looked at, so the batch is recomputed even when its lines leave
        // no carry.
        batches.insert({icode, bhno});
        const QString kind = settleText(l.at(4));
        // Free goods move stock like sold ones: an outgoing line of 10 with 2 free gives 12 here
        // and adds -12 to net.
        const double moved = NullVal(l.at(5)) + NullVal(l.at(6));
        double sign = 0;
        if (settleKindIn(kind, kStockInKinds))
            sign = 1;
        else if (settleKindIn(kind, kStockOutKinds))
            sign = -1;
        // Kinds in neither list don't move stock, so they also stay out of the average rate.
        if (sign == 0) continue;
        QString godown = settleText(l.at(3));
        // A blank godown counts as MAIN, so such lines join the carry of lines that name it.
        if (godown.isEmpty()) godown = QStringLiteral("MAIN");
        // Codes compare without letter case, as the database does.
        SettleCarry& c = carries[{icode.toUpper(), bhno.toUpper(), godown.toUpper()}];
        // The count is 0 only on a carry the map has just made. The first line of a key thus
        // supplies the spelling of the codes and the item name, and later ones only add to the
        // sums.
        if (c.moving == 0) c = {icode, bhno, godown, settleText(l.at(2))};
        c.net += sign * moved;
        c.rateSum += NullVal(l.at(7));
        ++c.moving;
    }
}

// A date-wise run calls this once per customer with the same srno. The four totals are those of
// the whole entry on each row, so they mustn't be added up over one SRNo.
void insertSettlementRow(const Db& db, int srno, const SettlementEntry& e, const QString& acno,
                         const QString& acname) {
    db.exec(
        QStringLiteral("INSERT INTO SETTTBL (SRNo, VDate, AcNo, AcName, REMARK, TOTALSALE, "
                       "TOTALRECEIPT, TOTALADJ, TOTALCLOSING) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {srno, SqlDateParam(e.vdate), acno.trimmed(), acname.trimmed(), e.remark, e.totalSale,
         e.receipt, e.adjustment, e.closing});
}

// Looks for the account on either side of a journal line and returns the first voucher number in
// Billno order, for the message; nothing means that no journal uses it.
std::optional<QString> settleJournalOf(const Db& db, const QString& acno) {
    const QVariant v = db.scalar(QStringLiteral("SELECT Billno FROM LedTbl WHERE Vtype = ? AND "
                                                "(Acno = ? OR Sacno = ?) ORDER BY Billno LIMIT 1"),
                                 {QString::fromLatin1(kJournal.vtype), acno, acno});
    if (!v.isValid()) return std::nullopt;
    return settleText(v);
}

// Every document the purge deletes or whose rows it takes is claimed before
// anything goes: a screen holding one is refused at its save and stores
// nothing without its header and ledger.
void claimSettled(const Db& db, const SettlementEntry& e, const QString& saved) {
    // The whole account is claimed by its code alone, with no regard to series or date, just as
    // the purge deletes it.
    if (!e.dateWise) {
        const QVariantList code{e.acno.trimmed()};
        // Lines of Rec_Type 'A' are left out here as in the delete, since they stay.
        ClaimRowOwners(db, QStringLiteral("Sld"),
                       QStringLiteral("Acno = ? AND Rec_Type <> 'A'") + saved, code);
        ClaimRowOwners(db, QStringLiteral("Sale"), QStringLiteral("Acno = ?"), code);
        ClaimRowOwners(db, QStringLiteral("LBill"), QStringLiteral("Acno = ?"), code);
        ClaimRowOwners(db, QStringLiteral("SORD"), QStringLiteral("AcNo = ?"), code);
        ClaimRowOwners(db, QStringLiteral("LedTbl"), QStringLiteral("Acno = ? OR Sacno = ?"),
                       code + code);
        return;
    }
    const QString sr = e.series.trimmed();
    const QVariant day = SqlDateParam(e.vdate);
    for (const SettleDayCustomer& c : e.dayCustomers) {
        // The values stand in the order of the marks in kSettleDayBills: code, day, series. Where
        // a condition has a mark ahead of that subquery, its value is put in front.
        const QVariantList bills{c.code, day, sr};
        ClaimRowOwners(db, QStringLiteral("Sld"),
                       QStringLiteral("SR = ? AND Rec_Type <> 'A'") + saved +
                           QStringLiteral(" AND Billno IN (") + kSettleDayBills + u')',
                       QVariantList{sr} + bills);
        ClaimRowOwners(db, QStringLiteral("Sale"),
                       QStringLiteral("Acno = ? AND Vdate = ? AND SR = ?"), bills);
        // Covers two groups: the sale postings of the day's bills, found by bill number, and the
        // 'R' rows of that day with the customer on either side. RunSettlement removes the same
        // rows in three separate deletes.
        ClaimRowOwners(
            db, QStringLiteral("LedTbl"),
            QStringLiteral("(Sts = ? AND Billno IN (") + kSettleDayBills +
                QStringLiteral(")) OR ((Sacno = ? OR Acno = ?) AND Sts = 'R' AND Vdate = ?)"),
            QVariantList{kSaleStatus} + bills + QVariantList{c.code, c.code, day});
    }
}

}  // namespace

// The prefix is trimmed and completed with %, so a blank one becomes a bare % and lists every
// customer that has a name.
QList<SettleCustomer> SettlementCustomers(const Db& db, const QString& namePrefix) {
    QList<SettleCustomer> out;
    for (const QVariantList& r : db.rows(
             QStringLiteral("SELECT Acno, AcName, Add1, Add2, ADD3 FROM Head WHERE ACTYPE = 'C' "
                            "AND AcName LIKE ? ORDER BY AcName, Acno"),
             {namePrefix.trimmed() + u'%'}))
        out.append({settleText(r[0]), settleText(r[1]), settleText(r[2]), settleText(r[3]),
                    settleText(r[4])});
    return out;
}

// Wants the whole name, not a beginning, and doesn't test ACTYPE, so an account of another type is
// found too. Among equal names the lowest id wins.
std::optional<SettleCustomer> SettlementCustomerNamed(const Db& db, const QString& name) {
    const QList<QVariantList> r = db.rows(
        QStringLiteral(
            "SELECT Acno, AcName, Add1, Add2, ADD3 FROM Head WHERE AcName = ? ORDER BY id LIMIT 1"),
        {name.trimmed()});
    // A blank name finds nothing, even if Head has a row whose name is empty.
    if (r.isEmpty() || name.trimmed().isEmpty()) return std::nullopt;
    return SettleCustomer{settleText(r[0][0]), settleText(r[0][1]), settleText(r[0][2]),
                          settleText(r[0][3]), settleText(r[0][4])};
}

// Lists the customer's bills from two tables in turn, the 'S' entries of LBill and then Sale, and
// adds both into the same totals. Neither source is filtered by balance, so paid bills are listed
// as well.
SettleBills CustOutstanding(const Db& db, const QString& acno, const QDate& today) {
    SettleBills b;
    const QString code = acno.trimmed();
    // Both loops pass their rows through here, so the age and the three totals are worked out in
    // one way for either table.
    auto add = [&](SettleBillRow row) {
        // An undated bill has age 0. A bill of 1 March seen on 31 March is 30 days old, and one
        // dated after today gets a negative age.
        row.days = row.vdate.isValid() ? int(row.vdate.daysTo(today)) : 0;
        b.bamt += row.bamt;
        b.recAmt += row.recAmt;
        b.balAmt += row.balAmt;
        b.rows.append(row);
    };
    for (const QVariantList& r : db.rows(
             QStringLiteral("SELECT Billno, Vdate, Bamt, RecAmt, BalAmt FROM LBill WHERE Acno = ? "
                            "AND EntryType = 'S' ORDER BY Acname, Billno, id"),
             {code})) {
        SettleBillRow row;
        row.billno = settleText(r[0]);
        row.vdate = StoredDate(r[1]);
        row.bamt = NullVal(r[2]);
        row.recAmt = NullVal(r[3]);
        row.balAmt = NullVal(r[4]);
        add(row);
    }
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT Billno, Vdate, Bamt, RecAmt, BalAmt, PONO, PODATE, DPNAME, "
                                "SMan FROM Sale WHERE Acno = ? ORDER BY Acname, Billno, id"),
                 {code})) {
        SettleBillRow row;
        // Only rows from Sale set mBillno; those from LBill leave it at its default, which tells
        // the two sources apart.
        row.billno = row.mBillno = settleText(r[0]);
        row.vdate = StoredDate(r[1]);
        row.bamt = NullVal(r[2]);
        row.recAmt = NullVal(r[3]);
        row.balAmt = NullVal(r[4]);
        row.pono = settleText(r[5]);
        row.podate = settleText(r[6]);
        row.dpname = settleText(r[7]);
        row.sman = settleText(r[8]);
        add(row);
    }
    // Counts only Recv rows without a ComputerName, and of those only the ones for a bill number
    // in the two lists above. An allocation to a bill that is no longer there doesn't count.
    b.allocated = NullVal(db.scalar(
        QStringLiteral(
            "SELECT SUM(RECAMT) FROM Recv WHERE ACNO = ? AND (ComputerName IS NULL OR "
            "ComputerName = '') AND (Billno IN (SELECT Billno FROM Sale WHERE Acno = ?) "
            "OR Billno IN (SELECT Billno FROM LBill WHERE Acno = ? AND EntryType = 'S'))"),
        {code, code, code}));
    return b;
}

// Builds the account's ledger with a running balance. The balance on each row depends on the rows
// before it, so the order by date, voucher number and id is part of the result.
SettleLedger CustLedger(const Db& db, const QString& acno) {
    SettleLedger l;
    for (const QVariantList& r :
         db.rows(QStringLiteral(
                     "SELECT Vdate, VNO, CrAmt, DrAmt, SAcName, Narr1, RefDate, Billno, Vtype, "
                     "Reco FROM LedTbl WHERE Acno = ? ORDER BY Vdate, VNO, id"),
                 {acno.trimmed()})) {
        SettleLedgerRow row;
        row.vdate = StoredDate(r[0]);
        row.vno = settleText(r[1]);
        // Shown without sign; totals and balance by the one balance rule
        // (a negative amount counts as it stands, whatever VMode).
        const double cr = NullVal(r[2]), dr = NullVal(r[3]);
        row.cr = std::abs(cr);
        row.dr = std::abs(dr);
        l.cr += cr;
        l.dr += dr;
        // A debit of 500 followed by a credit of 200 gives 500 and then 300. A credit stored as
        // -50 shows as 50 but raises the balance by 50.
        l.balance += dr - cr;
        row.balance = l.balance;
        row.sacName = NullText(r[4]);
        row.narr1 = NullText(r[5]);
        row.refDate = StoredDate(r[6]);
        row.billno = settleText(r[7]);
        row.vtype = settleText(r[8]);
        row.reco = settleText(r[9]);
        l.rows.append(row);
    }
    return l;
}

// Takes in every kind of saved line except 'A', so carry lines of earlier settlements don't show.
// Quantity is Qnty without free goods, and the rate is a plain average over the lines.
QList<SettleItemRow> CustItemSummary(const Db& db, const QString& acno) {
    QList<SettleItemRow> out;
    for (const QVariantList& r :
         db.rows(QStringLiteral(
                     "SELECT ICode, Iname, Bhno, Godown, SUM(Qnty), AVG(Rate) FROM Sld WHERE "
                     "Acno = ? AND Rec_Type <> 'A' AND ") +
                     settleSavedSld() +
                     QStringLiteral(
                         " GROUP BY ICode, Iname, Bhno, Godown ORDER BY ICode, Bhno, Godown"),
                 {acno.trimmed()}))
        out.append({settleText(r[0]), settleText(r[1]), settleText(r[2]), settleText(r[3]),
                    NullVal(r[4]), NullVal(r[5])});
    return out;
}

// Unlike CustItemSummary, this counts sale lines only, adds free goods to the quantity and doesn't
// split by godown, whose field is left blank. The COALESCE calls matter: a Null in Qnty or Free
// would make the line's sum Null, and SUM would pass over the line.
QList<SettleItemRow> DayItemSummary(const Db& db, const QString& series, const QDate& day) {
    QList<SettleItemRow> out;
    for (const QVariantList& r :
         db.rows(QStringLiteral(
                     "SELECT Sld.ICode, Sld.Iname, Sld.Bhno, SUM(COALESCE(Sld.Qnty, 0) + "
                     "COALESCE(Sld.Free, 0)), AVG(Sld.Rate) FROM Sld JOIN Sale ON Sale.Billno "
                     "= Sld.Billno AND Sale.SR = Sld.SR WHERE Sale.SR = ? AND Sld.Vdate = ? "
                     "AND Sld.Rec_Type = 'S' AND ") +
                     settleSavedSld() +
                     QStringLiteral(
                         " GROUP BY Sld.ICode, Sld.Iname, Sld.Bhno ORDER BY Sld.ICode, Sld.Bhno"),
                 {series.trimmed(), SqlDateParam(day)}))
        out.append({settleText(r[0]), settleText(r[1]), settleText(r[2]), QString(), NullVal(r[3]),
                    NullVal(r[4])});
    return out;
}

double ItemsTotal(const QList<SettleItemRow>& rows) {
    double t = 0;
    for (const SettleItemRow& r : rows) t += r.value();
    return t;
}

// Gives one row per code and name with the number of bills and their sum. A code whose bills carry
// two spellings of the name can appear twice.
QList<SettleDayCustomer> DaySaleSummary(const Db& db, const QString& series, const QDate& day) {
    QList<SettleDayCustomer> out;
    for (const QVariantList& r : db.rows(
             QStringLiteral("SELECT Acno, AcName, COUNT(*), SUM(Bamt) FROM Sale WHERE SR = ? AND "
                            "Vdate = ? GROUP BY Acno, AcName ORDER BY Acno, AcName"),
             {series.trimmed(), SqlDateParam(day)}))
        out.append({settleText(r[0]), settleText(r[1]), r[2].toInt(), NullVal(r[3])});
    return out;
}

// Sales of 1000 with a receipt of 600 and an adjustment of 50 leave 350. The result goes below
// zero when more was received and adjusted than sold, and RunSettlement then opens no bill.
double CalcClosing(double totalSale, double receipt, double adjustment) {
    return totalSale - (receipt + adjustment);
}

QString SettlementSeriesFor(bool counterOption) {
    return counterOption ? QStringLiteral("M1") : QStringLiteral("S");
}

QString SettlementSeriesPrompt(bool counterOption) {
    return counterOption ? QStringLiteral("Select your Counter Terminal No.")
                         : QStringLiteral("Select your Invoice Series");
}

// Called before the purge and again inside it under the locks, so it only reads. Nothing returned
// means the entry may go ahead; otherwise the first failing check supplies the message and the
// field.
std::optional<SettlementRefusal> CheckSettlement(const Db& db, const SettlementEntry& e) {
    if (!e.dateWise) {
        // The figures shown are those of the account shown: nothing else is purged under them.
        if (e.acno.trimmed().isEmpty() || e.customer.trimmed().isEmpty() ||
            e.acno.trimmed().compare(e.shownAcno.trimmed(), Qt::CaseInsensitive) != 0)
            return SettlementRefusal{kSettleInvalidEntry, QStringLiteral("txtCustomer")};
    } else if (e.vdate != e.shownDate ||
               e.series.trimmed().compare(e.shownSeries.trimmed(), Qt::CaseInsensitive) != 0) {
        // The day grid names the customers settled: it must be that day's.
        return SettlementRefusal{kSettleInvalidEntry, QStringLiteral("txtVDate")};
    }
    // A remark is required in both modes and is stored on each SETTTBL row of the settlement.
    if (e.remark.trimmed().isEmpty())
        return SettlementRefusal{kSettleInvalidRemark, QStringLiteral("txtRemark")};
    // Asked for the whole account only, because that purge takes ledger rows of any kind; the
    // date-wise one takes sale postings and 'R' rows.
    if (!e.dateWise) {
        // A journal line has no contra row: purging it would unbalance the journal.
        if (const auto jv = settleJournalOf(db, e.acno.trimmed()))
            return SettlementRefusal{
                // The two-argument arg puts both texts in at once, so a customer name containing
                // %2 isn't filled in a second time.
                QStringLiteral("%1 is used in Journal Voucher %2; alter that voucher first !!")
                    .arg(e.customer.trimmed(), *jv),
                QStringLiteral("txtCustomer")};
    }
    return std::nullopt;
}

// Words the confirmation from the same fields the purge goes by: series and date in one mode,
// customer and code in the other.
QString SettlementQuestion(const SettlementEntry& e) {
    const QString what =
        e.dateWise ? QStringLiteral("every bill of series %1 dated %2")
                         .arg(e.series.trimmed(), e.vdate.toString(QStringLiteral("dd/MM/yyyy")))
                   : QStringLiteral("every document of %1 (%2)")
                         .arg(e.customer.trimmed(), e.acno.trimmed());
    return QStringLiteral("Settle and delete %1 ?\nThis cannot be undone.").arg(what);
}

// Runs the purge as one action, so an exception at any step leaves the documents in place. The
// order matters: locks, second check, numbers, claims, deletes, carry lines, stock. The right is
// tested first, before a transaction is opened.
SettlementResult RunSettlement(const Db& db, const SettlementEntry& e) {
    if (!MayOpenForm({kSettleFormName, {}, {}, {}}))
        throw AppError(QStringLiteral("You may not settle accounts."));
    return RunAction(db, [&](UnitOfWork& uow) {
        SettlementResult res;
        const QString code = e.acno.trimmed();
        // A date-wise run works in one series, but an account may have bills in several, and each
        // of them needs its lock.
        QStringList series;
        if (e.dateWise) {
            series << e.series.trimmed();
        } else {
            for (const QVariantList& r :
                 db.rows(QStringLiteral("SELECT DISTINCT SR FROM Sale WHERE Acno = ?"), {code}))
                series << settleText(r[0]);
        }
        QList<LockKey> keys;
        for (const QString& s : series) keys << locks::documentSeries(QStringLiteral("Sale"), s);
        const DocumentNumbering carry = AdjustmentNumbering();
        // Carry lines are written as a stock adjustment and the settlement gets its own number, so
        // those two series are locked along with the sales ones, all in a single call.
        keys << locks::documentSeries(carry.table, carry.series)
             << locks::documentSeries(QStringLiteral("SETTTBL"));
        uow.lock(keys);

        // Checked again under the locks: the journal may have changed since the screen asked.
        if (const auto no = CheckSettlement(db, e)) throw AppError(no->text);

        // One past the largest number so far; the SETTTBL lock keeps another settlement from
        // reading the same maximum.
        res.srno = int(NullVal(db.scalar(QStringLiteral("SELECT MAX(SRNo) FROM SETTTBL")))) + 1;
        res.carryNo = TakeAdjustmentNumber(db, uow, e.carryNo);

        std::map<SettleCarryKey, SettleCarry> carries;
        std::set<std::pair<QString, QString>> batches;
        // Carry lines need an account. This starts as the entry's code, and a date-wise run
        // replaces it below.
        QString carryAcno = code;
        const QString saved = QStringLiteral(" AND ") + settleSavedSld();
        claimSettled(db, e, saved);
        // The number that the carry lines will use is claimed as a stock adjustment, the kind of
        // document they form.
        ClaimForWriter(db, guarded::stockAdjustment(), AdjustmentNumbering().series, res.carryNo);
        if (!e.dateWise) {
            insertSettlementRow(db, res.srno, e, code, e.customer);
            // The delete returns the lines it removes, so the carries are built from exactly what
            // went. Lines of Rec_Type 'A' stay: earlier settlements wrote their carry lines under
            // a customer's code, and deleting them would lose the stock they stand for.
            settleCollect(
                db.rows(QStringLiteral("DELETE FROM Sld WHERE Acno = ? AND Rec_Type <> 'A'") +
                            saved + kSettleReturning,
                        {code}),
                carries, batches);
            db.execCount(QStringLiteral("DELETE FROM Sale WHERE Acno = ?"), {code});
            db.execCount(QStringLiteral("DELETE FROM LBill WHERE Acno = ?"), {code});
            db.execCount(QStringLiteral("DELETE FROM SORD WHERE AcNo = ?"), {code});
            db.execCount(QStringLiteral("DELETE FROM Recv WHERE ACNO = ?"), {code});
            // Two deletes take both halves of each posting: the rows on the account itself, then
            // the rows on other accounts that name it as contra.
            db.execCount(QStringLiteral("DELETE FROM LedTbl WHERE Acno = ?"), {code});
            db.execCount(QStringLiteral("DELETE FROM LedTbl WHERE Sacno = ?"), {code});
            // What is still owed continues as one bill, with the customer's code as its number and
            // the whole amount open. It has to come after the LBill delete, which would remove it
            // again. A closing of zero, or less than a paisa, leaves no bill.
            if (Paise(e.closing) > 0)
                db.exec(
                    QStringLiteral("INSERT INTO LBill (Billno, Vdate, Acno, Acname, Bamt, RecAmt, "
                                   "BalAmt, EntryType) VALUES (?, ?, ?, ?, ?, 0, ?, 'S')"),
                    {code, SqlDateParam(e.vdate), code, e.customer.trimmed(), e.closing,
                     e.closing});
            res.customers = 1;
        } else {
            const QString sr = e.series.trimmed();
            const QVariant day = SqlDateParam(e.vdate);
            for (const SettleDayCustomer& c : e.dayCustomers) {
                const QVariantList bills{c.code, day, sr};
                insertSettlementRow(db, res.srno, e, c.code, c.name);
                // Each customer's lines go into the same carries, so the same batch sold to three
                // customers ends as one carry line.
                settleCollect(
                    db.rows(QStringLiteral("DELETE FROM Sld WHERE SR = ? AND Rec_Type <> 'A'") +
                                saved + QStringLiteral(" AND Billno IN (") + kSettleDayBills +
                                u')' + kSettleReturning,
                            QVariantList{sr} + bills),
                    carries, batches);
                // Sale postings are found through the bill numbers, so this too must run while the
                // Sale rows are still there.
                db.execCount(QStringLiteral("DELETE FROM LedTbl WHERE Sts = ? AND Billno IN (") +
                                 kSettleDayBills + u')',
                             QVariantList{kSaleStatus} + bills);
                // Only the allocations of the bills settled: others would reopen.
                db.execCount(QStringLiteral("DELETE FROM Recv WHERE ACNO = ? AND Billno IN (") +
                                 kSettleDayBills + u')',
                             QVariantList{c.code} + bills);
                // Deleted only now because kSettleDayBills reads Sale. Had these rows gone
                // earlier, the deletes from Sld, LedTbl and Recv would have found no bill numbers
                // and removed nothing.
                db.execCount(
                    QStringLiteral("DELETE FROM Sale WHERE Acno = ? AND Vdate = ? AND SR = ?"),
                    bills);
                // The day's 'R' rows go by customer and date, not by bill: first those with the
                // customer as contra, then the customer's own.
                db.execCount(QStringLiteral(
                                 "DELETE FROM LedTbl WHERE Sacno = ? AND Sts = 'R' AND Vdate = ?"),
                             {c.code, day});
                db.execCount(
                    QStringLiteral("DELETE FROM LedTbl WHERE Acno = ? AND Sts = 'R' AND Vdate = ?"),
                    {c.code, day});
                // The carries are pooled over the day's customers, so their lines bear the code of
                // the last one in the list.
                carryAcno = c.code;
                ++res.customers;
            }
        }

        // Numbers the carry lines from 1. It rises only when a line is written, so it is also the
        // count reported afterwards.
        int srno = 0;
        for (const auto& [key, c] : carries) {
            // Deleted lines that cancel out moved no stock and need no carry. The small limit
            // catches rounding remains: 0.1 + 0.2 - 0.3 doesn't come to exactly 0 in a double.
            if (std::abs(c.net) < 1e-9) continue;
            // Two lines at 10 and 14 give 12, whatever their quantities.
            const double rate = c.moving ? c.rateSum / c.moving : 0;
            // The quantity keeps its sign while the total doesn't: a net of -12 at 10 is stored as
            // Qnty -12 and Total 120. Free is 0 because free goods are already in the net.
            db.exec(QStringLiteral(
                        "INSERT INTO Sld (SR, Billno, ICode, Iname, Qnty, Rate, Total, Vdate, "
                        "Srno, Rec_Type, Bhno, Acname, Acno, Free, Tax, Disc, MRP, Unit, "
                        "TaxValue, LotDisc, Godown) VALUES ('A', ?, ?, ?, ?, ?, ?, ?, ?, 'A', ?, "
                        "?, ?, 0, 'S0', 0, 0, 'PCS', 0, 0, ?)"),
                    {res.carryNo, c.icode, c.iname, c.net, rate, rate * std::abs(c.net),
                     SqlDateParam(e.vdate), ++srno, c.bhno, kSettleCarryName, carryAcno, c.godown});
        }
        res.carryLines = srno;
        // Comes after the inserts so that the recompute finds the carry lines in place of the
        // deleted ones. It covers every batch touched, including those whose net was zero.
        if (!batches.empty()) UpdateDocumentStock(db, batches);
        return res;
    });
}

// Rows of one date-wise settlement share their SRNo and so come out together, ordered by id within
// it.
QList<SettlementListRow> SettlementList(const Db& db) {
    QList<SettlementListRow> out;
    for (const QVariantList& r : db.rows(QStringLiteral(
             "SELECT SRNo, VDate, AcNo, AcName, TOTALSALE, TOTALRECEIPT, TOTALADJ, TOTALCLOSING, "
             "REMARK FROM SETTTBL ORDER BY SRNo, id")))
        out.append({r[0].toInt(), StoredDate(r[1]), settleText(r[2]), settleText(r[3]),
                    NullVal(r[4]), NullVal(r[5]), NullVal(r[6]), NullVal(r[7]), NullText(r[8])});
    return out;
}

}  // namespace acc
