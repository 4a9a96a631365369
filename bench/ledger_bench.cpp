// The ledger benchmarks. Each runs the program's routine as a voucher screen
// calls it and, in the same run, hand-written statements that do the same
// reads and writes, prepared once and read raw.
#include "ledger_bench.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>
#include <utility>

#include "accounts/account_balance.h"
#include "accounts/account_notes.h"
#include "accounts/account_settlement.h"
#include "accounts/balance_sheet.h"
#include "accounts/bank_reco.h"
#include "accounts/bill_allocation.h"
#include "accounts/cash_voucher.h"
#include "accounts/day_book.h"
#include "accounts/guarded_write.h"
#include "accounts/interest.h"
#include "accounts/journal_voucher.h"
#include "accounts/ledger_figures.h"
#include "accounts/ledger_print.h"
#include "accounts/outstanding.h"
#include "accounts/profit_loss.h"
#include "accounts/reposting.h"
#include "accounts/trial_balance.h"
#include "accounts/voucher_list.h"
#include "accounts/voucher_rows.h"
#include "accounts/voucher_work.h"
#include "common/dates.h"
#include "common/document_guard.h"
#include "common/document_number.h"
#include "common/nulls.h"
#include "common/numbering.h"
#include "common/parameters.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "posting/ledger_posting.h"
#include "printing/text_document_frame.h"
#include "reports/report_reader.h"
#include "schema/staging_file.h"

namespace {

using LbStatements = QList<QPair<QString, QVariantList>>;
using LbSay = std::function<void(const QString&)>;

// Both sides put their waiting rows in LedWork and Paym under this workstation name, and the check
// for leftovers counts by it. A different name on one side would leave rows that the check and the
// clearing statements don't find.
const QString kLbComputer = QStringLiteral("TILL-1");

// Wall-clock time of one call, read in nanoseconds and given in milliseconds: 1,500,000 ns gives
// 1.5. If fn throws, the exception passes through and no sample is recorded.
double lbTimeMs(const std::function<void()>& fn) {
    QElapsedTimer t;
    t.start();
    fn();
    return t.nsecsElapsed() / 1.0e6;
}

// Program and reference timed in turn, repeat times each.
void lbTimeRuns(ReportTiming& t, int repeat, const std::function<void()>& program,
                const std::function<void()>& reference) {
    // Taking turns spreads slow changes in machine load and cache state over both columns. Sample
    // i of the program and sample i of the reference are taken one right after the other, so they
    // may be compared as a pair; with repeat 0 both lists stay empty.
    for (int i = 0; i < repeat; ++i) {
        t.program.push_back(lbTimeMs(program));
        t.reference.push_back(lbTimeMs(reference));
    }
}

// Runs fn once and gives the statements it sent, with their values; says
// each one's time (from its start to the next one's, the last to the end).
LbStatements lbObserved(const std::function<void()>& fn, const LbSay& say) {
    // The statements and their start times grow together in the observer, so index i means the
    // same statement in both lists.
    LbStatements sent;
    QList<qint64> starts;
    QElapsedTimer clock;
    clock.start();
    // The observer is set on Db as a whole, not on one connection, so it also sees statements sent
    // on another connection while fn runs. Calls must not be nested: the inner one would take the
    // observer's place and clear it at its end.
    Db::setStatementObserver([&](const QString& sql, const QVariantList& params) {
        sent.append({sql, params});
        starts << clock.nsecsElapsed();
    });
    // The observer writes into locals of this function by reference. It has to be taken off before
    // an exception leaves, or the next statement sent would write into a stack frame that is gone.
    try {
        fn();
    } catch (...) {
        Db::setStatementObserver(nullptr);
        throw;
    }
    // The end is read before the observer is cleared and before anything is printed, so the last
    // statement's time holds no printing.
    const qint64 end = clock.nsecsElapsed();
    Db::setStatementObserver(nullptr);
    say(QStringLiteral("  first run, %1 ms, statement by statement:").arg(end / 1.0e6, 0, 'f', 3));
    for (int i = 0; i < sent.size(); ++i) {
        // A statement's span runs up to the next one's start, so it includes fetching rows and
        // whatever the program did in between. With starts at 1 and 4 ms and the end at 9 ms the
        // lines show 3 and 5 ms; the first millisecond is in the total but on no line.
        const qint64 until = i + 1 < starts.size() ? starts[i + 1] : end;
        say(QStringLiteral("    %1 ms  %2")
                .arg((until - starts[i]) / 1.0e6, 9, 'f', 3)
                .arg(sent[i].first.left(110)));
    }
    return sent;
}

// A hand-written statement prepared once on the connection's handle (as the
// program's connection keeps its statements), run raw.
class LbRaw {
public:
    // Forward-only has to be chosen before the statement is prepared and run; it lets the driver
    // hand rows over without keeping them for going back. A statement that can't be prepared
    // throws here, with its text, before any timing starts.
    LbRaw(const Db& db, const QString& sql) : q_(db.handle()), sql_(sql) {
        q_.setForwardOnly(true);
        if (!q_.prepare(sql))
            throw DbError(q_.lastError().text() + QStringLiteral(" [") + sql + u']');
    }
    // Copies the whole result into memory and then finishes the query. Finishing matters: an
    // unfinished result keeps its cursor open, which on SQLite can hold a read lock, and the
    // prepared statement is used again on the next run.
    QList<QVariantList> rows(const QVariantList& params) {
        run(params);
        QList<QVariantList> out;
        while (q_.next()) {
            QVariantList r;
            for (int i = 0, n = q_.record().count(); i < n; ++i) r << q_.value(i);
            out << r;
        }
        q_.finish();
        return out;
    }
    // Gives the first cell of the first row, or an invalid QVariant when no row came. Callers use
    // the difference: isValid() tests whether a row exists, while MAX over an empty table does
    // give a row, whose cell is null.
    QVariant scalar(const QVariantList& params) {
        const QList<QVariantList> r = rows(params);
        return r.isEmpty() ? QVariant() : r[0][0];
    }
    // For statements whose rows aren't wanted. A statement with RETURNING is run through scalar()
    // instead, so that its row is fetched.
    void exec(const QVariantList& params) {
        run(params);
        q_.finish();
    }
    const QString& sql() const { return sql_; }

private:
    // Values go in by position, so a caller's list must follow the order of the question marks in
    // the text, including those inside sub-selects. A failure throws with the driver's message and
    // the statement.
    void run(const QVariantList& params) {
        for (int i = 0; i < params.size(); ++i) q_.bindValue(i, params[i]);
        if (!q_.exec()) throw DbError(q_.lastError().text() + QStringLiteral(" [") + sql_ + u']');
    }
    QSqlQuery q_;
    QString sql_;
};

// Prints the query plans of both sides, so that a gap in the times can be followed to a scan or an
// index. The reference list is made up by the caller and may leave statements out: the payment
// voucher passes its reads and not its inserts.
void lbPlans(const Db& co, const LbStatements& program, const LbStatements& reference,
             const LbSay& say) {
    say(QStringLiteral("  plans of the routine's statements:"));
    PrintStatementPlans(co, program, say);
    say(QStringLiteral("  plans of the hand-written statements:"));
    PrintStatementPlans(co, reference, say);
}

// --- the bank account's balance --------------------------------------------------

ReportTiming lbBalance(const Db& co, int repeat, const LedgerFixtureCounts& c, const LbSay& say) {
    ReportTiming t;
    t.name = QStringLiteral("bank balance, %1 rows (AccountBalance)").arg(c.bankRows);
    t.referenceWhat = QStringLiteral("Head.Dr - Cr + SUM(DrAmt - CrAmt) WHERE Acno = ?, read raw");
    // Left empty when the routine gives no balance, which the check below treats as a mismatch, so
    // the value may be read without a test after it.
    std::optional<double> got;
    const LbStatements sent = lbObserved([&] { got = acc::AccountBalance(co, c.bank); }, say);

    LbRaw ref(co,
              QStringLiteral("SELECT COALESCE(h.Dr, 0) - COALESCE(h.Cr, 0) + COALESCE((SELECT "
                             "SUM(COALESCE(l.DrAmt, 0) - COALESCE(l.CrAmt, 0)) FROM LedTbl l WHERE "
                             "l.Acno = ?), 0) FROM Head h WHERE h.Acno = ?"));
    // The account code is given twice: once for the ledger sum in the sub-select, once for the
    // Head row.
    const QVariantList params{c.bank, c.bank};
    double refValue = 0;
    const auto reference = [&] { refValue = ref.scalar(params).toDouble(); };
    // One run that isn't timed gives the value for the check and leaves the statement and its
    // pages warm before the timed runs.
    reference();
    // Half a paisa of room: sums of doubles added in another order can differ in their last
    // digits, while a real difference is at least 0.01. So 1200.10 against 1200.1000001 passes and
    // 1200.10 against 1200.11 stops the benchmark.
    if (!got || std::abs(*got - refValue) > 0.005)
        throw AppError(QStringLiteral("bank balance %1, the statement's %2")
                           .arg(got ? *got : 0, 0, 'f', 2)
                           .arg(refValue, 0, 'f', 2));
    say(QStringLiteral("  bank balance: %1, %2 statements a run")
            .arg(acc::BalanceText(*got))
            .arg(sent.size()));
    lbPlans(co, sent, {{ref.sql(), params}}, say);
    for (int i = 0; i < repeat; ++i) {
        t.program.push_back(lbTimeMs([&] { got = acc::AccountBalance(co, c.bank); }));
        t.reference.push_back(lbTimeMs(reference));
    }
    return t;
}

// --- the supplier's pending bills ---------------------------------------------------

// The party's bills, each less the allocations naming it (of any voucher and
// party), summed once for all its bills rather than once a bill.
const QString kLbPendingSql = QStringLiteral(
    "SELECT x.src, x.billno, x.vdate, x.amt, COALESCE(a.rec, 0), x.pbillno, x.pdate FROM ("
    "SELECT 1 AS src, b.Billno AS billno, b.Vdate AS vdate, COALESCE(b.Bamt, 0) AS amt, "
    "b.PBILLNO AS pbillno, NULL AS pdate FROM LBill b WHERE b.Acno = ? AND b.EntryType = 'P' "
    "UNION ALL "
    "SELECT 2, u.Billno, u.Vdate, COALESCE(u.Bamt, 0), u.PBillno, u.PDate FROM Pur u "
    "WHERE u.Acno = ? AND u.Pamt_Type IN ('Credit', 'C')) x "
    "LEFT JOIN (SELECT p.Billno AS billno, SUM(p.RECAMT) AS rec FROM Paym p WHERE p.Billno IN ("
    "SELECT Billno FROM LBill WHERE Acno = ? AND EntryType = 'P' UNION ALL "
    "SELECT Billno FROM Pur WHERE Acno = ? AND Pamt_Type IN ('Credit', 'C')) "
    "GROUP BY p.Billno) a ON a.billno = x.billno "
    "WHERE x.amt - COALESCE(a.rec, 0) >= 0.005 ORDER BY x.src, x.billno");

// Times the program's pending list against kLbPendingSql. Before the timing the two must agree on
// the number of bills and on their open total, so a fast answer that lists other bills can't pass.
ReportTiming lbPending(const Db& co, int repeat, const LedgerFixtureCounts& c, const LbSay& say) {
    ReportTiming t;
    t.name = QStringLiteral("pending bills of a supplier with %1 credit bills (LoadPendingBills)")
                 .arg(c.supplierCreditBills);
    t.referenceWhat = QStringLiteral(
        "LBill + Pur LEFT JOIN Paym summed by bill over the party's bills, read raw");
    QList<acc::PendingBill> bills;
    const auto program = [&] {
        bills = acc::LoadPendingBills(co, c.supplier, acc::BillSide::Purchase);
    };
    const LbStatements sent = lbObserved(program, say);

    LbRaw ref(co, kLbPendingSql);
    // The supplier stands four times: for the LBill and Pur halves of the bill list, and for the
    // same two halves inside the IN list that picks the allocations to sum.
    const QVariantList params{c.supplier, c.supplier, c.supplier, c.supplier};
    int refRows = 0;
    double refOpen = 0;
    const auto reference = [&] {
        refRows = 0;
        refOpen = 0;
        // Column 3 is the bill's amount and column 4 what is allocated to it, so their difference
        // is the open amount. The bill number is turned into a string too, which adds a text
        // conversion to the reference's work.
        for (const QVariantList& r : ref.rows(params)) {
            (void)r[1].toString();
            refOpen += r[3].toDouble() - r[4].toDouble();
            ++refRows;
        }
    };
    reference();
    double open = 0;
    for (const acc::PendingBill& b : bills) open += b.bal;
    // The room for rounding grows with the number of bills, half a paisa apiece: 200 bills allow
    // 1.00 in the total. The max keeps it at 0.005 when there are none.
    if (bills.size() != refRows || std::abs(open - refOpen) > 0.005 * std::max(1, refRows))
        throw AppError(QStringLiteral("%1 pending bills open %2, the statement's %3 open %4")
                           .arg(bills.size())
                           .arg(open, 0, 'f', 2)
                           .arg(refRows)
                           .arg(refOpen, 0, 'f', 2));
    say(QStringLiteral("  pending bills of %1: %2 listed, %3 open, %4 statements a run")
            .arg(c.supplier)
            .arg(bills.size())
            .arg(open, 0, 'f', 2)
            .arg(sent.size()));
    lbPlans(co, sent, {{ref.sql(), params}}, say);
    lbTimeRuns(t, repeat, program, reference);
    return t;
}

// --- a payment voucher: its lines added with two allocations each, then saved ---------

// A cash payment of two lines to the supplier as the screen makes it: each
// line's Add (its two allocations, then the line: AddAllocation x2,
// AddVoucherLine; the line and its allocations wait in LedWork and Paym as
// the workstation's), then the save (the screen's check that the voucher
// changed, then SaveWorkingVoucher through the guarded write: the voucher's
// rows into LedTbl, its allocations stored, its stamp claimed, one
// transaction). Against the same reads and writes on the same rows by
// prepared statements: a transaction an allocation, one a line, one for the
// save. Printed as the Add, the save, and the whole voucher.
std::vector<ReportTiming> lbPaymentVoucher(const Db& co, int repeat, const LedgerFixtureCounts& c,
                                           const LbSay& say) {
    // The kind's Vtype and BCode go into the rows written by hand as well, since the two vouchers
    // are later compared column by column.
    const acc::VoucherKind& kind = acc::kCashPayment;
    const QString vtype = QString::fromLatin1(kind.vtype);
    const QString supplierName = acc::AccountNameOf(co, c.supplier).value_or(QString());
    const QString cashName = acc::AccountNameOf(co, QStringLiteral("CASH")).value_or(QString());
    const QString narration = QStringLiteral("PAID BY CASH");
    constexpr int kLines = 2;
    // The two allocations must add up to the line's amount. The reference works out what is left
    // on the line from it, and the check after the vouchers expects 400 + 600 = 1000 stored for a
    // line.
    const double lineAmount = 1000, first = 400, second = 600;

    // The day after the fixture's last, in a year of its own for the date check.
    const QDate savedFrom = gFinYearFrom, savedUpto = gFinYearUpto;
    // The financial year is held in globals that the date check reads. They are moved so that 1
    // April 2026 falls inside the year and put back by the guard below.
    gFinYearFrom = QDate(2026, 4, 1);
    gFinYearUpto = QDate(2027, 3, 31);
    const QDate day(2026, 4, 1);
    // This form goes into Paym's Rdate; the LedWork dates below are bound through SqlDateParam.
    const QVariant dayText = SqlDate(day);
    // The destructor puts the year back on every way out, including the AppErrors thrown below.
    // Without it the later benchmarks would run in the moved year.
    struct RestoreYear {
        QDate from, upto;
        ~RestoreYear() {
            gFinYearFrom = from;
            gFinYearUpto = upto;
        }
    } restore{savedFrom, savedUpto};

    // Bills open by more than an allocation, each allocated once: two a line.
    QList<acc::PendingBill> open = acc::LoadPendingBills(co, c.supplier, acc::BillSide::Purchase);
    // What stays is open by at least 601, more than the larger allocation. So neither 400 nor 600
    // is cut down by the bill's balance, and both sides record the full amounts asked for.
    open.erase(std::remove_if(open.begin(), open.end(),
                              [&](const acc::PendingBill& b) { return b.bal < second + 1; }),
               open.end());
    // Two sides, each writing one voucher for the check and then one a repeat. With repeat 5 that
    // is 12 vouchers, and at two lines of two allocations they use 48 bills; the test below asks
    // for as many before anything is written.
    const int vouchers = 2 * (repeat + 1);
    if (open.size() < 2 * kLines * vouchers)
        throw AppError(QStringLiteral("%1 bills of %2 open above %3, %4 needed")
                           .arg(open.size())
                           .arg(c.supplier)
                           .arg(second)
                           .arg(2 * kLines * vouchers));
    // One counter serves the program and the reference, so an allocation takes a bill that no
    // earlier one has touched. Separate counters would let one side meet bills the other had
    // already reduced.
    int nextBill = 0;

    // The numbers the screen shows (not timed): the voucher's when it starts,
    // a line's when the one before was added.
    // The screen's hold of a new voucher and its pending save.
    acc::DocumentHold hold = acc::VoucherHold(kind);
    PendingSave pending;
    const auto shownVoucher = [&] {
        // The hold is one object used for all the program's saves, so what it has loaded is
        // dropped before the next number is asked for. The voucher then starts as a new one.
        hold.loaded.reset();
        return acc::NextVoucherNumber(co, kind);
    };
    const auto shownLine = [&] { return acc::ProposedLineNumber(co); };

    // --- the program
    const auto programAdd = [&](const QString& shown, const QString& shownVno) {
        // One Add as the screen does it. The allocations go first, under the shown voucher and
        // line numbers, and the line follows under the same numbers. A refusal ends the benchmark,
        // since a voucher with a part missing would be timed for less work.
        const acc::AllocationLine line{shown,        shownVno,   day,  c.supplier,
                                       supplierName, lineAmount, false};
        for (const double amount : {first, second}) {
            const auto r = acc::AddAllocation(co, acc::BillSide::Purchase, line, kLbComputer,
                                              open[nextBill++].billNo, amount);
            if (const auto* refusal = std::get_if<acc::VoucherRefusal>(&r))
                throw AppError(QStringLiteral("allocation refused: ") + refusal->text);
            // The routine answers with the amount it recorded. Anything other than the amount
            // asked for would mean the line or the bill had limited it, and the two sides would no
            // longer do the same work.
            if (std::abs(std::get<double>(r) - amount) > 0.005)
                throw AppError(QStringLiteral("allocation of %1 recorded %2")
                                   .arg(amount)
                                   .arg(std::get<double>(r)));
        }
        acc::VoucherLineEntry e;
        e.voucherNo = shown;
        e.vno = shownVno;
        e.vdate = day;
        e.bookCode = QStringLiteral("CASH");
        e.bookName = cashName;
        e.partyCode = c.supplier;
        e.partyName = supplierName;
        e.amount = lineAmount;
        e.narration = narration;
        const auto added = acc::AddVoucherLine(co, kind, e, kLbComputer);
        if (const auto* refusal = std::get_if<acc::VoucherRefusal>(&added))
            throw AppError(QStringLiteral("line refused: ") + refusal->text);
        // The allocations above were stored under shownVno. A line added under another number
        // would not match them, so the number that comes back has to be the one shown.
        if (std::get<acc::AddedLine>(added).vno != shownVno)
            throw AppError(QStringLiteral("line %1 added as %2")
                               .arg(shownVno, std::get<acc::AddedLine>(added).vno));
    };
    QString programVoucher;
    const auto programSave = [&](const QString& shown) {
        // This test is part of the timed save; the reference answers it with its own count of
        // working rows.
        if (!acc::HasWorkingRows(co, kind, shown, kLbComputer))
            throw AppError(QStringLiteral("voucher %1 has no working lines").arg(shown));
        acc::SavedVoucher saved;
        // The guarded write gives back just whether the write was done, so the saved voucher's
        // number is carried out through the captured variable.
        const acc::Written w = acc::RunGuardedWrite(
            co, pending, hold, false,
            [&] { saved = acc::SaveWorkingVoucher(co, kind, shown, kLbComputer, &hold); }, {});
        // The number must be the shown one as well as saved: the check and the reference's
        // numbering both build on the numbers handed out by shownVoucher.
        if (w != acc::Written::Yes || saved.voucherNo != shown)
            throw AppError(
                QStringLiteral("voucher %1 not saved as shown (%2)").arg(shown, saved.voucherNo));
        programVoucher = saved.voucherNo;
    };

    // --- the reference
    // Each allocation: the line's allocations so far, the bill's open amount
    // (the party's bill of that number, working copies not counted), the row.
    LbRaw lineSum(co, QStringLiteral("SELECT COALESCE(SUM(RECAMT), 0) FROM Paym WHERE SRNo = ? AND "
                                     "ACNO = ? AND Refno = ? AND ComputerName = ?"));
    // The bill may stand in LBill or in Pur, so the same number and supplier are given twice, once
    // for each half. An allocation whose WorkCopy is null counts as stored.
    LbRaw billOpen(
        co, QStringLiteral(
                "SELECT b.Vdate, COALESCE(b.Bamt, 0), COALESCE((SELECT SUM(p.RECAMT) FROM Paym p "
                "WHERE p.Billno = b.Billno AND COALESCE(p.WorkCopy, 0) <> 1), 0) FROM LBill b "
                "WHERE b.Billno = ? AND b.Acno = ? AND b.EntryType = 'P' UNION ALL "
                "SELECT u.Vdate, COALESCE(u.Bamt, 0), COALESCE((SELECT SUM(p.RECAMT) FROM Paym p "
                "WHERE p.Billno = u.Billno AND COALESCE(p.WorkCopy, 0) <> 1), 0) FROM Pur u "
                "WHERE u.Billno = ? AND u.Acno = ? AND u.Pamt_Type IN ('Credit', 'C')"));
    // ADJAMT takes the bill's open balance as it was before this allocation and RECAMT the amount
    // allocated. Refno holds the shown line number, which is how the save later finds the line's
    // allocations.
    LbRaw insertAllocation(
        co, QStringLiteral("INSERT INTO Paym (SRNo, Rdate, Billno, VDate, BAMT, ADJAMT, RECAMT, "
                           "ACNO, ACNAME, Refno, ComputerName) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
                           "?, ?)"));
    // Each line: the two accounts' names, whether the line number is the
    // working voucher's already, its two working rows.
    LbRaw accountName(co, QStringLiteral("SELECT Acname FROM Head WHERE Acno = ?"));
    LbRaw lineTaken(co, QStringLiteral("SELECT COUNT(*) FROM LedWork WHERE ComputerName = ? AND "
                                       "Billno = ? AND Vtype = ? AND VNO = ?"));
    // Fifteen values go in; the status, the empty reference, the two 'N' marks and the zero VID
    // are fixed in the text. Both rows of a line are written by this one statement with the
    // accounts and amounts swapped.
    LbRaw insertWorking(
        co, QStringLiteral("INSERT INTO LedWork (VNO, Vdate, Acno, Name, Vmode, BCode, Sts, DrAmt, "
                           "CrAmt, Narr1, Refno, RefDate, Vtype, SAcName, Sacno, Billno, Reco, "
                           "VARIFYED, VID, ComputerName) VALUES (?, ?, ?, ?, ?, ?, 'A', ?, ?, ?, "
                           "'', ?, ?, ?, ?, ?, 'N', 'N', 0, ?)"));
    // The save: whether there is anything to save; then the working lines,
    // the number still free, the stamp and the action's token, and for each
    // line a new line number, its two rows moved and its allocations stored;
    // the working voucher cleared.
    const QString working =
        QStringLiteral("ComputerName = ? AND Billno = ? AND Sts = 'A' AND Vtype = ?");
    // Statements built on this condition take workstation, voucher and Vtype in that order; the
    // same three values are passed as one key in the save.
    LbRaw anyWorking(co, QStringLiteral("SELECT COUNT(*) FROM LedWork WHERE ") + working);
    // A line has one debit and one credit row, so picking the debit rows gives its number once.
    // Without this filter the save would go over a two-line voucher four times.
    LbRaw workingLines(co, QStringLiteral("SELECT VNO FROM LedWork WHERE ") + working +
                               QStringLiteral(" AND Vmode = 'D' ORDER BY id"));
    // Gives a row or none, not a count; the save tests it with isValid().
    LbRaw numberTaken(co, QStringLiteral("SELECT 1 FROM LedTbl WHERE Billno = ? AND Sts = 'A' AND "
                                         "Vtype = ? LIMIT 1"));
    // A document's first save makes its stamp with change number 1 and a later save of the same
    // key adds one. RETURNING makes the statement give a row, which is why it is run through
    // scalar().
    LbRaw stamp(co, QStringLiteral("INSERT INTO DOCSTAMP (Kind, SR, DocNo, ChangeNo) VALUES (?, ?, "
                                   "?, 1) ON CONFLICT (Kind, SR, DocNo) DO UPDATE SET ChangeNo = "
                                   "DOCSTAMP.ChangeNo + 1 RETURNING ChangeNo"));
    LbRaw token(co, QStringLiteral("INSERT INTO DOCTOKEN (Token, Kind, SR, DocNo, Action, Made) "
                                   "VALUES (?, ?, ?, ?, 'SAVE', ?)"));
    // The numbers are text, and MAX compares them as text. That gives the highest number as long
    // as they have the same width: V0000100 comes after V0000099.
    LbRaw lastLine(co, QStringLiteral("SELECT MAX(VNO) FROM LedTbl"));
    QStringList rest = acc::LedgerColumns();
    // VNO and Billno are taken out because the move supplies them as values, and the other columns
    // are copied as they stand. The check compares the same shortened list, since the line and
    // voucher numbers are the ones that must differ.
    rest.removeIf([](const QString& col) {
        return col.compare(QLatin1String("VNO"), Qt::CaseInsensitive) == 0 ||
               col.compare(QLatin1String("Billno"), Qt::CaseInsensitive) == 0;
    });
    const QString cols = rest.join(QStringLiteral(", "));
    // Its values are the new line number, the voucher, the three of the working key and the shown
    // line number. The row order by id is kept, so the credit row still stands before the debit
    // row in LedTbl.
    LbRaw moveLine(co, QStringLiteral("INSERT INTO LedTbl (VNO, Billno, %1) SELECT ?, ?, %1 FROM "
                                      "LedWork WHERE %2 AND VNO = ? ORDER BY id")
                           .arg(cols, working));
    // Moves the line's allocations from the shown line number to the one it was given, and takes
    // off the workstation's name. From then on they no longer count as waiting.
    LbRaw storeAllocations(
        co, QStringLiteral("UPDATE Paym SET SRNo = ?, Refno = ?, ComputerName = NULL, WorkCopy = 0 "
                           "WHERE SRNo = ? AND ACNO = ? AND Refno = ? AND ComputerName = ?"));
    LbRaw clearWorking(co, QStringLiteral("DELETE FROM LedWork WHERE ") + working);
    // Clears whatever allocations of the voucher still wait under the workstation. After the two
    // lines' allocations are stored it finds none, but it is sent as part of the save's work.
    LbRaw clearWaiting(co, QStringLiteral("DELETE FROM Paym WHERE SRNo = ? AND ComputerName = ?"));

    // A QSqlDatabase copy refers to the same connection, and the statements above were prepared on
    // it. So they take part in a transaction begun here without being told of it.
    QSqlDatabase h = co.handle();
    const auto transaction = [&](const std::function<void()>& fn) {
        if (!h.transaction()) throw DbError(h.lastError().text());
        fn();
        if (!h.commit()) throw DbError(h.lastError().text());
    };
    // The number after the last: "V0000041" loses its letter, 41 becomes 42 and is padded to
    // "V0000042". An empty ledger gives a null and so "V0000001". The seven digits keep the text
    // order the MAX above depends on.
    const auto vnoAfter = [](const QVariant& last) {
        const qint64 n = last.isNull() ? 1 : last.toString().mid(1).toLongLong() + 1;
        return QStringLiteral("V%1").arg(n, 7, 10, QLatin1Char('0'));
    };
    // The same Add by hand: one transaction for each allocation and a third for the line, so it
    // pays for as many commits as its timing's description says.
    const auto referenceAdd = [&](const QString& shown, const QString& shownVno) {
        for (const double amount : {first, second}) {
            transaction([&] {
                // What the line still has to allocate. For the first allocation that is 1000 - 0 =
                // 1000, for the second 1000 - 400 = 600.
                const double left =
                    lineAmount -
                    lineSum.scalar({shown, c.supplier, shownVno, kLbComputer}).toDouble();
                const QString bill = open[nextBill++].billNo;
                const QList<QVariantList> b = billOpen.rows({bill, c.supplier, bill, c.supplier});
                if (b.isEmpty()) throw AppError(QStringLiteral("bill %1 not open").arg(bill));
                const double bal = b[0][1].toDouble() - b[0][2].toDouble();
                // An allocation can't exceed the amount asked, what is left on the line, or what
                // is open on the bill. With a bill open by 750 the two come out as min(400, 1000,
                // 750) = 400 and min(600, 600, 750) = 600.
                const double amt = std::min({amount, left, bal});
                insertAllocation.exec({shown, dayText, bill, b[0][0], b[0][1], bal, amt, c.supplier,
                                       supplierName, shownVno, kLbComputer});
            });
        }
        transaction([&] {
            const QString party = accountName.scalar({c.supplier}).toString();
            const QString book = accountName.scalar({QStringLiteral("CASH")}).toString();
            if (lineTaken.scalar({kLbComputer, shown, vtype, shownVno}).toInt() != 0)
                throw AppError(QStringLiteral("line %1 taken").arg(shownVno));
            const QVariant d = SqlDateParam(day);
            // Cash on the credit side first with the supplier as its contra account, then the
            // supplier's debit with cash as contra. The check reads the rows by id and compares
            // them with the program's, so this order matters.
            insertWorking.exec({shownVno, d, QStringLiteral("CASH"), book, QStringLiteral("C"),
                                QString::fromLatin1(kind.bcode), 0.0, lineAmount, narration, d,
                                vtype, party, c.supplier, shown, kLbComputer});
            insertWorking.exec({shownVno, d, c.supplier, party, QStringLiteral("D"),
                                QString::fromLatin1(kind.bcode), lineAmount, 0.0, narration, d,
                                vtype, book, QStringLiteral("CASH"), shown, kLbComputer});
        });
    };
    const GuardedKind stampKind = guarded::voucher();
    QString referenceVoucher;
    const auto referenceSave = [&](const QString& shown) {
        // In the order the working condition wants it: workstation, voucher, Vtype.
        const QVariantList key{kLbComputer, shown, vtype};
        if (anyWorking.scalar(key).toInt() == 0)
            throw AppError(QStringLiteral("voucher %1 has no working lines").arg(shown));
        transaction([&] {
            const QList<QVariantList> lines = workingLines.rows(key);
            // No row gives an invalid value, so isValid() means the number is already in the
            // ledger. It is asked inside the transaction that goes on to write the voucher.
            if (numberTaken.scalar({shown, vtype}).isValid())
                throw AppError(QStringLiteral("voucher %1 taken").arg(shown));
            // Type and number are put in capitals, so spellings that differ only in case fall on
            // one stamp. The same three values follow the token in the next insert.
            const QVariantList stampKey{stampKind.kind, vtype.toUpper(), shown.toUpper()};
            stamp.scalar(stampKey);
            token.exec(QVariantList{NewSaveToken()} + stampKey +
                       QVariantList{SqlDateTimeParam(QDateTime::currentDateTime())});
            for (const QVariantList& l : lines) {
                const QString shownVno = l[0].toString();
                // Read again for each line, after the rows of the line before it were moved. With
                // V0000100 as the last number the two lines get V0000101 and V0000102; read once
                // before the loop, both would get the same.
                const QString vno = vnoAfter(lastLine.scalar({}));
                moveLine.exec({vno, shown, kLbComputer, shown, vtype, shownVno});
                // Runs with the shown line number as the key, since the allocations were stored
                // under it, and gives them the new number their ledger rows have just received.
                storeAllocations.exec({shown, vno, shown, c.supplier, shownVno, kLbComputer});
            }
            // The working rows may go only now: the moves above select from them.
            clearWorking.exec(key);
            clearWaiting.exec({shown, kLbComputer});
        });
        referenceVoucher = shown;
    };

    // One voucher: its numbers shown (not timed), each line's Add, then the
    // save; the Adds' and the save's times given.
    struct VoucherTimes {
        std::vector<double> adds;
        double save = 0;
    };
    using AddFn = std::function<void(const QString&, const QString&)>;
    using SaveFn = std::function<void(const QString&)>;
    // Runs one whole voucher for either side. The numbers are fetched outside the timed calls, and
    // a line's number is asked for after the line before it was added.
    const auto voucher = [&](const AddFn& add, const SaveFn& save) {
        VoucherTimes out;
        const QString shown = shownVoucher();
        for (int i = 0; i < kLines; ++i) {
            const QString vno = shownLine();
            out.adds.push_back(lbTimeMs([&] { add(shown, vno); }));
        }
        out.save = lbTimeMs([&] { save(shown); });
        return out;
    };

    say(
        QStringLiteral("  the numbers a payment screen shows (NextVoucherNumber, "
                       "ProposedLineNumber; not in the timing):"));
    // These numbers aren't thrown away: the first voucher below is added and saved under them.
    std::pair<QString, QString> proposal;
    PrintStatementPlans(co,
                        lbObserved(
                            [&] {
                                proposal = {shownVoucher(), shownLine()};
                            },
                            say),
                        say);
    // The first voucher with its statements shown, then the reference's.
    const QString firstShown = proposal.first;
    say(QStringLiteral("  a line's Add:"));
    // Just the first line is observed, so the statement count is that of one Add. The other line
    // is added without the observer before the save is observed.
    const LbStatements addSent = lbObserved([&] { programAdd(firstShown, proposal.second); }, say);
    for (int i = 1; i < kLines; ++i) programAdd(firstShown, shownLine());
    say(QStringLiteral("  the save:"));
    const LbStatements saveSent = lbObserved([&] { programSave(firstShown); }, say);
    // The reference's untimed voucher, needed for the check that follows. Its times are dropped.
    voucher(referenceAdd, referenceSave);

    // Both left nothing waiting and wrote the same rows: each line two rows
    // with its two allocations stored under its new number.
    const QString waitingSql = QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM LedWork WHERE ComputerName = ?) + (SELECT COUNT(*) FROM "
        "Paym WHERE ComputerName = ?)");
    // Run after the untimed pair and after each timed pair. It reads the last voucher of each side
    // through programVoucher and referenceVoucher, which the two saves set.
    const auto checkVouchers = [&] {
        const qint64 waiting = co.scalar(waitingSql, {kLbComputer, kLbComputer}).toLongLong();
        if (waiting != 0)
            throw AppError(
                QStringLiteral("the vouchers left %1 working rows and allocations").arg(waiting));
        QList<QList<QVariantList>> written;
        for (const QString& v : {programVoucher, referenceVoucher}) {
            // One row for each line: how many ledger rows it has, their debit and credit sums, the
            // supplier's allocations under its number and the sum of those allocations. A good
            // line gives 2, 1000, 1000, 2 and 1000.
            const QList<QVariantList> lines = co.rows(
                QStringLiteral(
                    "SELECT l.VNO, COUNT(*), SUM(l.DrAmt), SUM(l.CrAmt), (SELECT COUNT(*) FROM "
                    "Paym p WHERE p.SRNo = l.Billno AND p.Refno = l.VNO AND p.ACNO = ?), (SELECT "
                    "SUM(p.RECAMT) FROM Paym p WHERE p.SRNo = l.Billno AND p.Refno = l.VNO) FROM "
                    "LedTbl l WHERE l.Billno = ? AND l.Sts = 'A' AND l.Vtype = ? GROUP BY "
                    "l.Billno, l.VNO ORDER BY l.VNO"),
                {c.supplier, v, vtype});
            if (lines.size() != kLines)
                throw AppError(
                    QStringLiteral("voucher %1: %2 lines written").arg(v).arg(lines.size()));
            for (const QVariantList& l : lines)
                if (l[1].toInt() != 2 || std::abs(l[2].toDouble() - lineAmount) > 0.005 ||
                    std::abs(l[3].toDouble() - lineAmount) > 0.005 || l[4].toInt() != 2 ||
                    std::abs(l[5].toDouble() - lineAmount) > 0.005)
                    throw AppError(QStringLiteral("voucher %1 line %2: %3 rows, %4 debit, %5 "
                                                  "credit, %6 allocations of %7")
                                       .arg(v, l[0].toString(), l[1].toString(), l[2].toString(),
                                            l[3].toString(), l[4].toString(), l[5].toString()));
            // Voucher and line numbers are not among the columns read, so the two results should
            // be equal cell for cell. Sorting by line number and then id puts the rows of both
            // vouchers in the order they were written.
            written << co.rows(QStringLiteral("SELECT %1 FROM LedTbl WHERE Billno = ? AND Sts = "
                                              "'A' AND Vtype = ? ORDER BY VNO, id")
                                   .arg(cols),
                               {v, vtype});
        }
        if (written[0] != written[1])
            throw AppError(QStringLiteral("vouchers %1 and %2 differ in their rows")
                               .arg(programVoucher, referenceVoucher));
    };
    checkVouchers();
    say(QStringLiteral("  payment voucher of %1 lines: %2 statements an Add, %3 the save "
                       "(vouchers %4 and %5 written)")
            .arg(kLines)
            .arg(addSent.size())
            .arg(saveSent.size())
            .arg(programVoucher, referenceVoucher));
    // The program's statements of one Add and of the save are planned, and of the reference its
    // main reads. The values are those of the first voucher, which is already saved, so they serve
    // the plan and not a result.
    lbPlans(co, addSent + saveSent,
            {{lineSum.sql(), {firstShown, c.supplier, proposal.second, kLbComputer}},
             {billOpen.sql(), {open[0].billNo, c.supplier, open[0].billNo, c.supplier}},
             {lineTaken.sql(), {kLbComputer, firstShown, vtype, proposal.second}},
             {workingLines.sql(), {kLbComputer, firstShown, vtype}},
             {numberTaken.sql(), {firstShown, vtype}},
             {lastLine.sql(), {}}},
            say);

    // Three results from the same runs: one sample for each Add, one for each save, and their sum
    // for the voucher. With repeat 5 and two lines each side has 10 Add samples, 5 saves and 5
    // wholes.
    ReportTiming add, save, whole;
    add.name = QStringLiteral(
        "payment line Add with two allocations (AddAllocation x2, "
        "AddVoucherLine)");
    add.referenceWhat = QStringLiteral(
        "2 transactions of line sum, bill's open amount, INSERT Paym; 1 of 2 names, line number "
        "check, 2 INSERT LedWork; raw, no series locks");
    save.name = QStringLiteral(
                    "payment voucher save, %1 lines (HasWorkingRows, "
                    "SaveWorkingVoucher guarded)")
                    .arg(kLines);
    save.referenceWhat = QStringLiteral(
        "any working rows; 1 transaction: working lines, number free, stamp and token, for each "
        "line MAX VNO, INSERT LedTbl SELECT, UPDATE Paym; 2 DELETE; raw, no series locks");
    whole.name = QStringLiteral("payment voucher, %1 lines: every Add and the save").arg(kLines);
    whole.referenceWhat = QStringLiteral("the Adds' and the save's references");
    for (int i = 0; i < repeat; ++i) {
        for (const bool program : {true, false}) {
            const VoucherTimes v =
                program ? voucher(programAdd, programSave) : voucher(referenceAdd, referenceSave);
            // Picks the program's or the reference's column of a result by the side now running,
            // so the same lines below store the samples of both.
            const auto to = [&](ReportTiming& t) -> std::vector<double>& {
                return program ? t.program : t.reference;
            };
            // The whole voucher is the save plus its Adds, added up from the samples and not timed
            // again; fetching the numbers between them stays out.
            double sum = v.save;
            for (const double a : v.adds) {
                to(add).push_back(a);
                sum += a;
            }
            to(save).push_back(v.save);
            to(whole).push_back(sum);
        }
        // Outside the timed calls, and after both sides have run, since it compares a pair of
        // vouchers.
        checkVouchers();
    }
    // The whole voucher comes first, then its two parts, whatever order they were filled in.
    return {std::move(whole), std::move(add), std::move(save)};
}

// --- the voucher list's filters ------------------------------------------------------

// The list's date, kind and account filters read as the screen reads them
// (the reader's loader in one read snapshot, then a screenful of cells
// formatted), against the same SELECT written by hand, prepared once, read raw.
std::vector<ReportTiming> lbVoucherListFilters(const Db& co, int repeat,
                                               const LedgerFixtureCounts& c, const LbSay& say) {
    // The busiest day and the bank by its name (not timed).
    const QList<QVariantList> busiest = co.rows(QStringLiteral(
        "SELECT Vdate, COUNT(*) FROM LedTbl GROUP BY Vdate ORDER BY COUNT(*) DESC, Vdate LIMIT 1"));
    // With no ledger rows there is no group and so no day to filter by.
    if (busiest.isEmpty()) throw AppError(QStringLiteral("an empty ledger"));
    // Days with equally many rows are told apart by the earlier date, so the same data gives the
    // same case on each run.
    const QDate day = StoredDate(busiest[0][0]);
    const QString bankName = acc::AccountNameOf(co, c.bank).value_or(QString());

    // The columns must stand in the order of the list's own columns, because the check below takes
    // the voucher number out of a raw row by the list's index. The order by number and id makes
    // the last row comparable between the two.
    const QString select = QStringLiteral(
        "SELECT Vtype, Vdate, VNO, BCode, Acno, Name, DrAmt, CrAmt, Narr1, Sts, Billno FROM LedTbl "
        "WHERE %1 ORDER BY VNO, id");
    // Keeps the program's filter next to the condition and values that mean the same by hand. A
    // new case needs both halves to select the same rows.
    struct Case {
        QString what;
        acc::VoucherListFilter filter;
        QString where;
        QVariantList params;
    };
    QList<Case> cases;
    {
        acc::VoucherListFilter f;
        f.by = acc::VoucherListBy::Date;
        f.date = day;
        cases << Case{QStringLiteral("date %1").arg(day.toString(QStringLiteral("dd/MM/yyyy"))),
                      f,
                      QStringLiteral("Vdate = ?"),
                      {SqlDateParam(day)}};
        // Starts from an empty filter, so the date of the case before it isn't carried along.
        f = {};
        f.by = acc::VoucherListBy::Kind;
        f.value = QStringLiteral("Payment");
        cases << Case{QStringLiteral("kind \"Payment\""),
                      f,
                      QStringLiteral("Vtype = ?"),
                      {QStringLiteral("Payment")}};
        f = {};
        f.by = acc::VoucherListBy::Account;
        // The account case filters by the name stored in the ledger row, as its condition shows,
        // and not by the account code.
        f.value = bankName;
        cases << Case{QStringLiteral("account \"%1\"").arg(bankName),
                      f,
                      QStringLiteral("Name = ?"),
                      {bankName}};
    }

    std::vector<ReportTiming> out;
    for (const Case& k : cases) {
        ReportTiming t;
        // The loader puts the rows here rather than into the grid it returns, and the check reads
        // them from the same place. Each case has a sink of its own.
        auto sink = std::make_shared<QList<acc::VoucherListRow>>();
        QString shown;
        const auto program = [&] {
            // The criteria are left empty, as the filter is already inside the loader.
            RunReportNow(acc::VoucherListLoader(k.filter, sink), {}, co);
            // What the list's first screen shows.
            shown.clear();
            // At most 40 rows are formatted: a list of 12 formats 12, one of 5,000 formats 40. The
            // loading covers the whole list in either case.
            for (qsizetype r = 0; r < std::min<qsizetype>(sink->size(), 40); ++r)
                for (int col = 0; col < acc::kVoucherListColumns; ++col)
                    shown += acc::VoucherListCellText((*sink)[r], col);
        };
        const LbStatements sent = lbObserved(program, say);
        // Taken from the observed run, before the timed ones use the sink again.
        const qsizetype listed = sink->size();

        LbRaw ref(co, select.arg(k.where));
        qsizetype refRows = 0;
        QVariant refLast;
        const auto reference = [&] {
            const QList<QVariantList> rows = ref.rows(k.params);
            refRows = rows.size();
            // The number of rows and the voucher number of the last one stand for the whole list
            // in the check: the count shows a different selection, the last row a different order.
            refLast = rows.isEmpty() ? QVariant() : rows.last().at(acc::kVlVno);
        };
        reference();
        const QVariant last = sink->isEmpty() ? QVariant() : sink->last().at(acc::kVlVno);
        if (listed != refRows || last.toString() != refLast.toString())
            throw AppError(QStringLiteral("%1: %2 rows listed, the statement's %3")
                               .arg(k.what)
                               .arg(listed)
                               .arg(refRows));
        int selects = 0;
        // Counts statements that begin with SELECT, whatever their case or leading blanks. One
        // that opens with WITH is left out of this count but stays in the total.
        for (const auto& st : sent)
            if (st.first.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive))
                ++selects;
        t.name = QStringLiteral("voucher list by %1, %2 rows (VoucherListLoader on RunReportNow)")
                     .arg(k.what)
                     .arg(listed);
        t.referenceWhat = QStringLiteral("the same SELECT by hand, prepared once, read raw");
        say(QStringLiteral("  voucher list by %1: %2 rows, %3 statements a run, %4 SELECT, no "
                           "paging")
                .arg(k.what)
                .arg(listed)
                .arg(sent.size())
                .arg(selects));
        lbPlans(co, sent, {{ref.sql(), k.params}}, say);
        for (int i = 0; i < repeat; ++i) {
            t.program.push_back(lbTimeMs(program));
            t.reference.push_back(lbTimeMs(reference));
        }
        out.push_back(std::move(t));
    }
    return out;
}

// --- the credit notes list ------------------------------------------------------------

ReportTiming lbReadNotes(const Db& co, int repeat, const LedgerFixtureCounts& c, const LbSay& say) {
    ReportTiming t;
    t.name = QStringLiteral("credit notes list, %1 notes (ReadNotes)").arg(c.creditNotes);
    t.referenceWhat = QStringLiteral("the same SELECT by hand, every column read raw");
    QList<acc::NoteListItem> notes;
    // Asks for the credit notes; the reference picks them with status 'C' and a credit above zero,
    // newest id first.
    const auto program = [&] { notes = acc::ReadNotes(co, acc::kCreditNote); };
    const LbStatements sent = lbObserved(program, say);

    const QString sql = QStringLiteral(
        "SELECT Billno, Vdate, Acno, Name, CrAmt, Refno, Narr1, Sacno, SAcName, FREZ FROM LedTbl "
        "WHERE Sts = ? AND CrAmt > 0 ORDER BY id DESC");
    const QVariantList params{QStringLiteral("C")};
    int refRows = 0;
    double refTotal = 0;
    const auto reference = [&] {
        refRows = 0;
        refTotal = 0;
        // Here a query is made on each run, unlike the LbRaw statements that are prepared once,
        // and its rows are read one by one without being kept.
        QSqlQuery q = RawBenchQuery(co, sql, params);
        while (q.next()) {
            // Fetches the ten columns of the SELECT so that reading them is part of the time. The
            // count has to follow the column list if that changes.
            for (int i = 0; i < 10; ++i) (void)q.value(i);
            refTotal += q.value(4).toDouble();
            ++refRows;
        }
    };
    reference();
    double total = 0;
    for (const acc::NoteListItem& n : notes) total += n.amount;
    // The same rule as for the pending bills: equal counts, and totals within half a paisa a note.
    if (notes.size() != refRows || std::abs(total - refTotal) > 0.005 * std::max(1, refRows))
        throw AppError(QStringLiteral("%1 notes listed of %2, the statement's %3 of %4")
                           .arg(notes.size())
                           .arg(total, 0, 'f', 2)
                           .arg(refRows)
                           .arg(refTotal, 0, 'f', 2));
    say(QStringLiteral("  credit notes: %1 listed, %2 statements a run")
            .arg(notes.size())
            .arg(sent.size()));
    lbPlans(co, sent, {{sql, params}}, say);
    lbTimeRuns(t, repeat, program, reference);
    return t;
}

// --- a journal line with its balance label ---------------------------------------------

// The journal's first line of a new voucher to the bank (the account with the
// most rows) with the balance label shown on leaving the account, against the
// same balance statement and the add's reads and insert by hand.
ReportTiming lbJournalLine(const Db& co, int repeat, const LedgerFixtureCounts& c,
                           const LbSay& say) {
    ReportTiming t;
    t.name = QStringLiteral(
        "journal line to the bank with its balance label (JournalBalanceLabel, "
        "AddJournalLine)");
    t.referenceWhat = QStringLiteral(
        "balance statement; 1 transaction: account name, the voucher's working lines, INSERT "
        "LedWork; raw");
    const QString bankName = acc::AccountNameOf(co, c.bank).value_or(QString());
    const QDate day(2026, 4, 1);
    const QString vtype = QString::fromLatin1(acc::kJournal.vtype);
    const QString narration = QStringLiteral("BANK CHARGES");
    // The numbers a new journal screen shows (not timed); the line stays the
    // workstation's working row until a save, so each run starts the voucher
    // again (the screen's leaving it, not timed).
    const QString shown = acc::NextVoucherNumber(co, acc::kJournal);
    const QString shownVno = acc::ProposedLineNumber(co);
    // Drops the working voucher under the shown number. It has to come after each added line: a
    // second line to the bank in the same voucher would be refused by the reference.
    const auto leave = [&] { acc::DropWorkingVoucher(co, acc::kJournal, shown, kLbComputer); };

    QString label;
    const auto program = [&] {
        label = acc::JournalBalanceLabel(co, c.bank).value_or(QString());
        acc::JournalLineEntry e;
        e.voucherNo = shown;
        e.vno = shownVno;
        e.vdate = day;
        e.acno = c.bank;
        e.acName = bankName;
        // A debit of 100. The insert by hand has the debit side and a zero credit written into its
        // text, so side and amount here must match it.
        e.side = 'D';
        e.amount = 100;
        e.narration = narration;
        const auto r = acc::AddJournalLine(co, e, kLbComputer);
        if (const auto* no = std::get_if<acc::VoucherRefusal>(&r))
            throw AppError(QStringLiteral("journal line refused: %1").arg(no->text));
    };

    LbRaw balance(co,
                  QStringLiteral("SELECT COALESCE(h.Dr, 0) - COALESCE(h.Cr, 0) + COALESCE((SELECT "
                                 "SUM(COALESCE(l.DrAmt, 0) - COALESCE(l.CrAmt, 0)) FROM LedTbl l "
                                 "WHERE l.Acno = ?), 0) FROM Head h WHERE h.Acno = ?"));
    LbRaw party(co, QStringLiteral("SELECT Acname FROM Head WHERE Acno = ?"));
    // The voucher's lines: an account stands once in it, and its lines share a number.
    LbRaw lines(co, QStringLiteral("SELECT Acno, VNO FROM LedWork WHERE ComputerName = ? AND "
                                   "Billno = ? AND Vtype = ? AND Sts = 'A' ORDER BY VNO, id"));
    // Ten values go in. The debit side, the book JOUR, the status and the empty contra account are
    // fixed in the text, as the line has no contra account yet.
    LbRaw insertRow(
        co, QStringLiteral("INSERT INTO LedWork (VNO, Vdate, Acno, Name, Vmode, BCode, Sts, DrAmt, "
                           "CrAmt, Narr1, Refno, RefDate, Vtype, SAcName, Sacno, Billno, Reco, "
                           "VARIFYED, VID, ComputerName) VALUES (?, ?, ?, ?, 'D', 'JOUR', 'A', ?, "
                           "0, ?, '', ?, ?, '', '', ?, 'N', 'N', 0, ?)"));
    QSqlDatabase h = co.handle();
    double refBalance = 0;
    const auto reference = [&] {
        // The label's balance is read before the transaction begins, just as the program asks for
        // the label before it adds the line.
        refBalance = balance.scalar({c.bank, c.bank}).toDouble();
        if (!h.transaction()) throw DbError(h.lastError().text());
        const QString name = party.scalar({c.bank}).toString();
        // A line joins the number of the lines already in the voucher and uses the shown number
        // just for an empty one. In these runs the voucher is empty, so the loop below finds
        // nothing and shownVno stays.
        QString vno = shownVno;
        for (const QVariantList& l : lines.rows({kLbComputer, shown, vtype})) {
            if (l[0].toString().trimmed().compare(c.bank, Qt::CaseInsensitive) == 0)
                throw AppError(QStringLiteral("the bank stands in the voucher already"));
            vno = l[1].toString();
        }
        const QVariant d = SqlDateParam(day);
        insertRow.exec({vno, d, c.bank, name, 100.0, narration, d, vtype, shown, kLbComputer});
        if (!h.commit()) throw DbError(h.lastError().text());
    };

    // Each writes the same working row and reads the same balance.
    const QString rowSql =
        QStringLiteral("SELECT %1 FROM LedWork WHERE ComputerName = ? AND Billno = ? AND Vtype = ?")
            .arg(acc::LedgerColumns().join(QStringLiteral(", ")));
    const QVariantList rowKey{kLbComputer, shown, vtype};
    // Begins with an empty working voucher, whatever was waiting under this number and
    // workstation.
    leave();
    const LbStatements sent = lbObserved(program, say);
    // The program's rows are read before they are dropped, and dropped before the reference adds
    // its own. Both use the same voucher and line number, so the two results can be compared
    // whole, numbers included.
    const QList<QVariantList> programRows = co.rows(rowSql, rowKey);
    leave();
    reference();
    const QList<QVariantList> referenceRows = co.rows(rowSql, rowKey);
    leave();
    // There must be exactly one working row on each side with equal cells. The reference's balance
    // goes through the same text routine as the label, so the comparison is one of shown texts.
    if (programRows.size() != 1 || programRows != referenceRows ||
        label != acc::JournalBalanceText(refBalance))
        throw AppError(
            QStringLiteral("journal working rows %1 and %2 (%3), label \"%4\" against %5")
                .arg(programRows.size())
                .arg(referenceRows.size())
                .arg(programRows == referenceRows ? QStringLiteral("the same")
                                                  : QStringLiteral("not the same"))
                .arg(label)
                .arg(acc::JournalBalanceText(refBalance)));
    say(QStringLiteral("  journal line: %1 statements a run, label \"%2\"")
            .arg(sent.size())
            .arg(label));
    lbPlans(co, sent, {{balance.sql(), {c.bank, c.bank}}, {lines.sql(), rowKey}}, say);
    // Dropping the line comes after each sample and outside it, so every timed run adds to an
    // empty voucher.
    for (int i = 0; i < repeat; ++i) {
        t.program.push_back(lbTimeMs(program));
        leave();
        t.reference.push_back(lbTimeMs(reference));
        leave();
    }
    return t;
}

// --- the bank statement ------------------------------------------------------------

// The bank account's statement over its days after the first month, by voucher
// date or by clearing date, against the opening, the cleared balance and the
// rows read raw with the running balance summed by hand.
ReportTiming lbBankStatement(const Db& co, int repeat, const LedgerFixtureCounts& c,
                             acc::StatementOrder order, const LbSay& say) {
    const bool byClear = order == acc::StatementOrder::ClearingDate;
    // A row without a clearing date counts on its voucher date. The same expression is used for
    // the span, the period and the order, so a row can't fall between them.
    const QString day =
        byClear ? QStringLiteral("COALESCE(RefDate, Vdate)") : QStringLiteral("Vdate");
    const QList<QVariantList> span = co.rows(
        QStringLiteral("SELECT MIN(%1), MAX(%1) FROM LedTbl WHERE Acno = ?").arg(day), {c.bank});
    const QDate first = StoredDate(span.value(0).value(0)),
                last = StoredDate(span.value(0).value(1));
    // Starting a month after the first row leaves earlier rows for the opening to sum. Rows from 1
    // April to 31 March give 1 May as the start; rows from 1 to 20 April reach no further than a
    // month, so the start stays 1 April.
    const QDate from = first.addMonths(1) < last ? first.addMonths(1) : first;
    ReportTiming t;
    t.name = QStringLiteral("bank statement by %1 date, %2 rows (BankStatement)")
                 .arg(byClear ? QStringLiteral("clearing") : QStringLiteral("voucher"))
                 .arg(c.bankRows);
    t.referenceWhat = QStringLiteral(
        "opening and cleared balance of Head + LedTbl, the period's rows ordered by day, read raw "
        "with the running balance");
    ReportGrid grid;
    const auto program = [&] { grid = acc::BankStatement(co, c.bank, from, last, order); };
    const LbStatements sent = lbObserved(program, say);

    // The balance of Head plus the ledger rows that meet the condition put in for %1. That
    // condition stands before the account's marker, so the day comes first in the values and the
    // account second.
    const QString balanceSql = QStringLiteral(
        "SELECT COALESCE(h.Dr, 0) - COALESCE(h.Cr, 0) + COALESCE((SELECT SUM(COALESCE(l.DrAmt, 0) "
        "- "
        "COALESCE(l.CrAmt, 0)) FROM LedTbl l WHERE l.Acno = h.Acno AND %1), 0) FROM Head h WHERE "
        "h.Acno = ?");
    const QString dayOfL =
        byClear ? QStringLiteral("COALESCE(l.RefDate, l.Vdate)") : QStringLiteral("l.Vdate");
    // Strictly before the first day, since the rows of that day are read with the period. With
    // "<=" they would be counted twice.
    LbRaw openingRef(co, balanceSql.arg(dayOfL + QStringLiteral(" < ?")));
    // The cleared balance takes rows up to and including the last day, but just those marked 'Y',
    // whatever its case or surrounding blanks. It isn't limited to the period, so earlier cleared
    // rows count too.
    LbRaw availRef(
        co, balanceSql.arg(dayOfL +
                           QStringLiteral(" <= ? AND UPPER(TRIM(COALESCE(l.Reco, ''))) = 'Y'")));
    // The day expression is put in at three places by one arg(), for both ends of the period and
    // the order. Rows of one day follow their id.
    LbRaw rowsRef(
        co,
        QStringLiteral("SELECT id, Vdate, DrAmt, CrAmt, SAcName, Narr1, Vno, Vtype, Reco, Billno, "
                       "RefDate FROM LedTbl WHERE Acno = ? AND %1 >= ? AND %1 <= ? ORDER BY %1, id")
            .arg(day));
    const QVariant f = SqlDateParam(from), u = SqlDateParam(last);
    double refBalance = 0, refAvail = 0;
    int refRows = 0;
    const auto reference = [&] {
        refBalance = openingRef.scalar({f, c.bank}).toDouble();
        refAvail = availRef.scalar({u, c.bank}).toDouble();
        refRows = 0;
        for (const QVariantList& r : rowsRef.rows({c.bank, f, u})) {
            // Starting from the opening, debits add and credits take away, so after the last row
            // this is the ledger balance at the period's end.
            refBalance += r[2].toDouble() - r[3].toDouble();
            ++refRows;
        }
    };
    reference();
    // The last two rows before the spare row hold the ledger balance and the available balance.
    // With 10 rows in the period the spare row is 14, so the balances stand in rows 12 and 13 and
    // 14 - 4 gives the 10 back.
    const int ledgerRow = grid.spareRow() - 2;
    if (grid.spareRow() - 4 != refRows ||
        grid.text(ledgerRow, acc::kStmtBalance) != acc::MoneyBalanceText(refBalance) ||
        grid.text(ledgerRow + 1, acc::kStmtBalance) != acc::MoneyBalanceText(refAvail))
        throw AppError(
            QStringLiteral("statement of %1 rows ends %2 / %3, the statements' %4 rows %5 / %6")
                .arg(grid.spareRow() - 4)
                .arg(grid.text(ledgerRow, acc::kStmtBalance),
                     grid.text(ledgerRow + 1, acc::kStmtBalance))
                .arg(refRows)
                .arg(acc::MoneyBalanceText(refBalance), acc::MoneyBalanceText(refAvail)));
    say(QStringLiteral("  statement %1 - %2: %3 rows, ledger %4, available %5, %6 statements a run")
            .arg(DateDMY(from), DateDMY(last))
            .arg(refRows)
            .arg(grid.text(ledgerRow, acc::kStmtBalance),
                 grid.text(ledgerRow + 1, acc::kStmtBalance))
            .arg(sent.size()));
    lbPlans(co, sent,
            {{openingRef.sql(), {f, c.bank}},
             {availRef.sql(), {u, c.bank}},
             {rowsRef.sql(), {c.bank, f, u}}},
            say);
    lbTimeRuns(t, repeat, program, reference);
    return t;
}

// --- re-posting sale bills ------------------------------------------------------------

// The sale bills of the first days, up to 10,000 of them, re-posted as the
// re-posting screen runs them (a transaction per bill), against the same
// bills' rows read, deleted and written again by hand, a transaction per bill.
ReportTiming lbRepostSales(const Db& co, int repeat, const LedgerFixtureCounts&, const LbSay& say) {
    ReportTiming t;
    t.name = QStringLiteral("re-posting of sale bills (RepostDocuments)");
    t.referenceWhat = QStringLiteral(
        "every sale's Billno; per bill, 1 transaction: its VNO, header, 4 account names, MAX "
        "Srno, its LedTbl rows, DELETE them, INSERT each again; raw");
    const qint64 sales = co.scalar(QStringLiteral("SELECT COUNT(*) FROM Sale")).toLongLong();
    if (sales == 0) throw AppError(QStringLiteral("no sale bills to re-post"));
    const QDate first = StoredDate(co.scalar(QStringLiteral("SELECT MIN(Vdate) FROM Sale")));
    // Finds the day of the 10,000th bill by date, or of the last bill when there are fewer: 25,000
    // bills give offset 9,999, and 300 give 299. The period takes that day whole, so the list
    // below can hold a few more than 10,000.
    const QDate upto = StoredDate(
        co.scalar(QStringLiteral("SELECT Vdate FROM Sale ORDER BY Vdate LIMIT 1 OFFSET ?"),
                  {std::min<qint64>(sales, 10000) - 1}));
    // The numbers are taken once each, because the routine's count of re-posted bills is compared
    // with the length of this list.
    QStringList bills;
    for (const QVariantList& r :
         co.rows(QStringLiteral("SELECT DISTINCT Billno FROM Sale WHERE Vdate >= ? AND Vdate <= ? "
                                "ORDER BY Billno"),
                 {SqlDateParam(first), SqlDateParam(upto)}))
        bills << r[0].toString();

    acc::RepostRequest request;
    request.from = first;
    request.upto = upto;
    request.sales = true;
    const Parameters params;
    int progressMax = 0, progressLast = 0, reposted = 0;
    acc::RepostWatch watch;
    // The progress is caught to be checked afterwards: maximum and last value must both equal the
    // number of all sale bills, not just those of the period. No stop is asked for, so a run goes
    // to its end.
    watch.started = [&](acc::RepostKind, int maximum) { progressMax = maximum; };
    watch.advanced = [&](acc::RepostKind, int value) { progressLast = value; };
    watch.stopAsked = [] { return false; };
    const auto program = [&] {
        reposted = acc::RepostDocuments(co, params, request, watch).reposted;
    };

    // The routine's reads by hand (its voucher number, the bill's header, the
    // four posting accounts' names, the last serial), then the bill's rows
    // deleted and written again.
    const QString cols = QStringLiteral(
        "VNO, Vdate, Acno, Name, Vmode, BCode, Sts, CrAmt, DrAmt, Qnty, Narr1, Refno, RefDate, "
        "Vtype, SAcName, Sacno, Srno, Billno, Reco, VARIFYED, VID, SYN");
    LbRaw voucher(co, QStringLiteral("SELECT VNO FROM LedTbl WHERE Billno = ? AND Sts = 'S' AND "
                                     "VNO IS NOT NULL AND VNO <> '' ORDER BY id LIMIT 1"));
    LbRaw header(co, QStringLiteral("SELECT Billno, Vdate, Acno, Acname, Bamt, Samt, Discount, "
                                    "IDISCAMT, IGSTAMT, SGSTAMT, CGSTAMT, SCHARGE, RoundOff, "
                                    "CASHAMT, CARDAMT, CHQAMT, VDISC, AddAmt, DrCr, DRCRNO FROM "
                                    "Sale WHERE Billno = ? ORDER BY id LIMIT 1"));
    LbRaw accountName(co, QStringLiteral("SELECT AcName FROM Head WHERE Acno = ? LIMIT 1"));
    LbRaw lastSerial(co, QStringLiteral("SELECT MAX(Srno) FROM LedTbl WHERE Vtype = ?"));
    // Reads the rows with the same column list the insert uses, so a row can be handed back as the
    // insert's values without change. The condition matches the delete's, so what is removed is
    // what was read.
    LbRaw read(co, QStringLiteral("SELECT %1 FROM LedTbl WHERE Billno = ? AND Sts = 'S' ORDER BY "
                                  "id")
                       .arg(cols));
    LbRaw remove(co, QStringLiteral("DELETE FROM LedTbl WHERE Billno = ? AND Sts = 'S'"));
    LbRaw insert(co, QStringLiteral("INSERT INTO LedTbl (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                    "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                         .arg(cols));
    QSqlDatabase h = co.handle();
    const auto reference = [&] {
        // The bills' list, as the routine reads every sale bill for its progress.
        QSqlQuery list =
            RawBenchQuery(co, QStringLiteral("SELECT Billno FROM Sale ORDER BY Billno"), {});
        while (list.next()) list.value(0);
        // One transaction a bill, like the routine, so that both pay for as many commits.
        for (const QString& bill : bills) {
            if (!h.transaction()) throw DbError(h.lastError().text());
            // The results of this and the next reads aren't used by the reference; they are run
            // because the routine needs them, and so their cost is counted.
            voucher.scalar({bill});
            header.rows({bill});
            for (const char* ac : {"SALE", "CASH", "BANK", "VID"})
                accountName.scalar({QString::fromLatin1(ac)});
            lastSerial.scalar({QStringLiteral("SALE")});
            // Must come before the delete, as these rows in memory are all that is left to write
            // back.
            const QList<QVariantList> rows = read.rows({bill});
            remove.exec({bill});
            // The id isn't among the columns, so the rows come back under new ones while the rest
            // of their values stay the same.
            for (const QVariantList& r : rows) insert.exec(r);
            if (!h.commit()) throw DbError(h.lastError().text());
        }
    };

    // The number of sale rows with their rounded debit and credit sums, to tell whether two states
    // of the ledger agree. The cast is there because PostgreSQL rounds to a number of places only
    // on NUMERIC.
    const auto ledgerShape = [&] {
        return co
            .rows(
                QStringLiteral("SELECT COUNT(*), ROUND(CAST(SUM(DrAmt) AS NUMERIC), 2), "
                               "ROUND(CAST(SUM(CrAmt) AS NUMERIC), 2) FROM LedTbl WHERE Sts = 'S'"))
            .value(0);
    };
    // One bill's statements, for the count and plans a bill costs.
    const LbStatements one =
        lbObserved([&] { PostLedgerAlone(co, params, kSaleStatus, bills.first()); }, say);
    // The order matters: the state after the program is compared with the state after the
    // reference, which writes back what the program posted. The state before either is only
    // reported and doesn't have to match.
    const QVariantList before = ledgerShape();
    program();
    const QVariantList posted = ledgerShape();
    reference();
    const QVariantList after = ledgerShape();
    // The bills re-posted must be those of the period, the progress must have run over all sale
    // bills, and the hand-written pass must leave count and sums as the program did.
    if (reposted != bills.size() || progressMax != sales || progressLast != sales ||
        posted != after)
        throw AppError(QStringLiteral("re-posted %1 of %2 bills, progress %3/%4 of %5, ledger %6 "
                                      "then %7")
                           .arg(reposted)
                           .arg(bills.size())
                           .arg(progressLast)
                           .arg(progressMax)
                           .arg(sales)
                           .arg(QVariant(posted).toStringList().join(u' '),
                                QVariant(after).toStringList().join(u' ')));
    say(QStringLiteral("  re-posting: %1 bills of %2 to %3 (of %4), %5 statements a bill; sale "
                       "rows, Dr, Cr before %6, after %7")
            .arg(bills.size())
            .arg(DateDMY(first), DateDMY(upto))
            .arg(sales)
            .arg(one.size())
            .arg(QVariant(before).toStringList().join(u' '),
                 QVariant(posted).toStringList().join(u' ')));
    lbPlans(co, one, {{read.sql(), {bills.first()}}}, say);
    lbTimeRuns(t, repeat, program, reference);
    return t;
}

// --- the settlement of a customer -------------------------------------------------

// A credit customer with 1,000 posted bills (two ledger rows each), 500
// receipt allocations and 20,000 sale and return lines over 50 batches.
void lbSettleCustomer(const Db& co, const QString& code, const QList<QVariantList>& batches) {
    // A numbered list from 1 to the first value, made with generate_series on PostgreSQL and a
    // recursive query on SQLite. Its marker comes first in the text, so the count leads the values
    // of the inserts below.
    const QString s =
        co.isPg() ? QStringLiteral("WITH s(n) AS (SELECT generate_series(1, CAST(? AS integer))) ")
                  : QStringLiteral(
                        "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 "
                        "FROM s WHERE n < ?) ");
    // A bill number is the customer's code followed by a number, so code ZSP0 and 17 give
    // "ZSP017". The expression holds a marker of its own, which takes the code at the place where
    // the number stands in the statement.
    const QString bill = QStringLiteral("CAST(? AS TEXT) || CAST(%1 AS TEXT)");
    co.exec(
        QStringLiteral(
            "INSERT INTO Head (Acno, AcName, GName, ACType) VALUES (?, ?, 'Sundry Debtors', 'C')"),
        {code, QStringLiteral("SETTLE ") + code});
    co.exec(s + QStringLiteral(
                    "INSERT INTO Sale (SR, Billno, Acno, Acname, Bamt, RecAmt, BalAmt) SELECT "
                    "'Z', %1, ?, ?, 1000, 100, 900 FROM s")
                    .arg(bill.arg(QStringLiteral("n"))),
            {1000, code, code, QStringLiteral("SETTLE ") + code});
    // The customer's debit with SALE as contra account; the next insert writes the other half,
    // with SALE as the account and the customer as contra. This is why the purge deletes ledger
    // rows by Acno and again by Sacno.
    co.exec(s + QStringLiteral(
                    "INSERT INTO LedTbl (VNO, Acno, Sts, DrAmt, CrAmt, Vtype, Sacno, Billno) "
                    "SELECT 'VZ', ?, 'S', 1000, 0, 'SALE', 'SALE', %1 FROM s")
                    .arg(bill.arg(QStringLiteral("n"))),
            {1000, code, code});
    co.exec(s + QStringLiteral(
                    "INSERT INTO LedTbl (VNO, Acno, Sts, DrAmt, CrAmt, Vtype, Sacno, Billno) "
                    "SELECT 'VZ', 'SALE', 'S', 0, 1000, 'SALE', ?, %1 FROM s")
                    .arg(bill.arg(QStringLiteral("n"))),
            {1000, code, code});
    // The 500 receipts fall on the even bills, 2 to 1000, 50 on each.
    co.exec(s + QStringLiteral(
                    "INSERT INTO Recv (Billno, ACNO, RECAMT, SrNo) SELECT %1, ?, 50, 'AARZ' FROM s")
                    .arg(bill.arg(QStringLiteral("n * 2"))),
            {500, code, code});
    // 400 lines a batch, so 50 batches make the 20,000. Every tenth is a return: n = 10 gives an
    // 'L' line of quantity 2, no free goods, rate 13, on bill number 11. The quantities differ
    // from line to line, so the carry has something to sum.
    for (const QVariantList& b : batches)
        co.exec(s + QStringLiteral(
                        "INSERT INTO Sld (SR, Billno, Acno, Acname, ICode, Iname, Bhno, Qnty, "
                        "Free, Rate, Total, Rec_Type, Srno) SELECT 'Z', %1, ?, 'X', ?, 'ITEM', ?, "
                        "1 + n % 3, n % 2, 10 + n % 7, 10, CASE WHEN n % 10 = 0 THEN 'L' ELSE "
                        "'S' END, n FROM s")
                        .arg(bill.arg(QStringLiteral("n % 1000 + 1"))),
                {400, code, code, b[0], b[1]});
}

// A customer settled (RunSettlement, customer-wise) against the same purge by
// hand: the carry rows summed by one INSERT ... SELECT, the deletes, the
// batches and items recomputed, in one transaction.
ReportTiming lbSettlement(const Db& co, int repeat, const LbSay& say) {
    ReportTiming t;
    t.name = QStringLiteral("settlement of a customer, 20000 lines (RunSettlement)");
    t.referenceWhat = QStringLiteral(
        "1 transaction: MAX SRNo, MAX carry, INSERT SETTTBL, INSERT carries SELECT GROUP BY, 7 "
        "DELETEs, "
        "UPDATE Batch, UPDATE Product; raw");
    const QList<QVariantList> batches =
        co.rows(QStringLiteral("SELECT ICode, Bhno, id FROM Batch ORDER BY id LIMIT 50"));
    // The question marks for the two IN lists grow with their values. The list of items takes a
    // code once, as batches of the same item would repeat it, and the update is then told of each
    // item a single time.
    QStringList marks, itemMarks;
    QVariantList ids, items;
    for (const QVariantList& b : batches) {
        marks << QStringLiteral("?");
        ids << b[2];
        if (!items.contains(b[0])) {
            items << b[0];
            itemMarks << QStringLiteral("?");
        }
    }
    // A line's effect on stock, free goods included: positive for P, A, L, K and X, negative for
    // M, R, S and Y, nothing for other types. A sale of 2 with 1 free counts -3, a return of 2
    // counts 2.
    const QString moved = QStringLiteral(
        "CASE WHEN Rec_Type IN ('P','A','L','K','X') THEN COALESCE(Qnty, 0) + COALESCE(Free, 0) "
        "WHEN Rec_Type IN ('M','R','S','Y') THEN -(COALESCE(Qnty, 0) + COALESCE(Free, 0)) ELSE 0 "
        "END");
    LbRaw maxSr(co, QStringLiteral("SELECT MAX(SRNo) FROM SETTTBL"));
    // Carry numbers are text with a letter in front, taken from the bill numbers of the 'A' lines;
    // the reference builds the next one from this.
    LbRaw maxCarry(co, QStringLiteral("SELECT MAX(Billno) FROM Sld WHERE Rec_Type = 'A'"));
    LbRaw insertSett(
        co, QStringLiteral(
                "INSERT INTO SETTTBL (SRNo, AcNo, AcName, REMARK, TOTALSALE, "
                "TOTALRECEIPT, TOTALADJ, TOTALCLOSING) VALUES (?, ?, ?, 'BENCH', 0, 0, 0, 0)"));
    // The customer's lines read once by their account, then grouped.
    LbRaw carries(
        co,
        QStringLiteral("WITH l AS MATERIALIZED (SELECT ICode, Bhno, Iname, Godown, Rec_Type, "
                       "Qnty, Free, Rate FROM Sld WHERE Acno = ? AND Rec_Type <> 'A') "
                       "INSERT INTO Sld (SR, Billno, ICode, Iname, Qnty, Rate, Total, Srno, "
                       "Rec_Type, Bhno, Acname, Acno, Free, Tax, Unit, Godown) SELECT 'A', ?, "
                       "ICode, MIN(Iname), SUM(%1), AVG(Rate), ABS(SUM(%1)) * AVG(Rate), 0, 'A', "
                       "Bhno, 'Account Sattlement', ?, 0, 'S0', 'PCS', COALESCE(Godown, 'MAIN') "
                       "FROM l WHERE %1 <> 0 GROUP BY ICode, "
                       "Bhno, COALESCE(Godown, 'MAIN') HAVING SUM(%1) <> 0")
            .arg(moved));
    // Held by pointer, so the vector can grow without copying or moving a prepared statement.
    std::vector<std::unique_ptr<LbRaw>> deletes;
    // The order of work depends on the first of these: it spares the 'A' lines, which hold the
    // customer's quantities after the purge. The carries must be written before it runs, since
    // they are summed from the lines it deletes.
    for (const char* sql :
         {"DELETE FROM Sld WHERE Acno = ? AND Rec_Type <> 'A'", "DELETE FROM Sale WHERE Acno = ?",
          "DELETE FROM LBill WHERE Acno = ?", "DELETE FROM SORD WHERE AcNo = ?",
          "DELETE FROM Recv WHERE ACNO = ?", "DELETE FROM LedTbl WHERE Acno = ?",
          "DELETE FROM LedTbl WHERE Sacno = ?"})
        deletes.push_back(std::make_unique<LbRaw>(co, QString::fromLatin1(sql)));
    // The quantity is worked out again from the opening and the lines that remain. The carry lines
    // stand in for the deleted ones with the same net movement, so the batch should keep its
    // stock.
    LbRaw batchUpdate(
        co, QStringLiteral("UPDATE Batch SET CurQty = COALESCE(OpQty, 0) + COALESCE((SELECT "
                           "SUM(%1) FROM Sld WHERE Sld.ICode = Batch.ICode AND Sld.Bhno = "
                           "Batch.Bhno), 0) WHERE id IN (%2)")
                .arg(moved, marks.join(u',')));
    // Adds up the batches' CurQty, so it has to follow the batch update; the other way round it
    // would store the sums from before.
    LbRaw productUpdate(
        co, QStringLiteral("UPDATE Product SET CurQty = COALESCE((SELECT SUM(CurQty) FROM "
                           "Batch WHERE Batch.ICode = Product.ICode), 0) WHERE ICode IN (%1)")
                .arg(itemMarks.join(u',')));
    QSqlDatabase h = co.handle();
    bool sayEach = false;
    // Runs one part of the purge and prints its time only while sayEach is on, which is the case
    // for the first, untimed settlement by hand.
    const auto step = [&](const QString& what, const std::function<void()>& fn) {
        const double ms = lbTimeMs(fn);
        if (sayEach) say(QStringLiteral("    %1 ms  %2").arg(ms, 9, 'f', 3).arg(what.left(110)));
    };
    const auto reference = [&](const QString& code) {
        if (!h.transaction()) throw DbError(h.lastError().text());
        int sr = 0;
        QVariant last;
        step(maxSr.sql(), [&] { sr = int(NullVal(maxSr.scalar({}))) + 1; });
        step(maxCarry.sql(), [&] { last = maxCarry.scalar({}); });
        // The carry number after the last: "A00041" gives 42 and so "A00042"; with no carry yet
        // the null counts as 0 and the number is "A00001".
        const QString carry =
            QStringLiteral("A") +
            QString::number((last.isNull() ? 0 : last.toString().mid(1).toInt()) + 1)
                .rightJustified(5, u'0');
        step(insertSett.sql(), [&] { insertSett.exec({sr, code, code}); });
        // The customer's code fills the first marker, in the part that collects the lines, then
        // come the carry number and the code again for the new rows.
        step(carries.sql(), [&] { carries.exec({code, carry, code}); });
        for (const auto& d : deletes) step(d->sql(), [&] { d->exec({code}); });
        step(batchUpdate.sql(), [&] { batchUpdate.exec(ids); });
        step(productUpdate.sql(), [&] { productUpdate.exec(items); });
        // The commit is a step of its own, since much of the cost of writing can fall there and
        // would otherwise show on no line.
        step(QStringLiteral("COMMIT"), [&] {
            if (!h.commit()) throw DbError(h.lastError().text());
        });
    };
    // Fills in the entry as the screen would. The next carry number is read each time this is
    // called, so a run after another settlement gets the number that follows it.
    const auto entry = [&](const QString& code) {
        acc::SettlementEntry e;
        e.acno = e.shownAcno = code;
        e.customer = QStringLiteral("SETTLE ") + code;
        e.vdate = QDate(2026, 4, 1);
        e.remark = QStringLiteral("BENCH");
        e.carryNo = NextAdjustmentNumber(co);
        return e;
    };

    // A settlement deletes what it works on, so it can't be repeated on one customer. The program
    // and the reference each get a customer of the same make: ZSP for the program, ZSR for the
    // hand-written purge.
    lbSettleCustomer(co, QStringLiteral("ZSP0"), batches);
    lbSettleCustomer(co, QStringLiteral("ZSR0"), batches);
    acc::SettlementResult r;
    const LbStatements sent =
        lbObserved([&] { r = acc::RunSettlement(co, entry(QStringLiteral("ZSP0"))); }, say);
    say(QStringLiteral("  by hand, statement by statement:"));
    sayEach = true;
    reference(QStringLiteral("ZSR0"));
    sayEach = false;
    // The carry lines the hand-written purge left for its customer, to be compared with the number
    // the routine reports for its own.
    const int refCarries =
        co.scalar(QStringLiteral("SELECT COUNT(*) FROM Sld WHERE Rec_Type = 'A' AND Acno = 'ZSR0'"))
            .toInt();
    // Neither customer may have a line left other than the carries.
    const int left =
        co.scalar(QStringLiteral("SELECT COUNT(*) FROM Sld WHERE Acno IN ('ZSP0', 'ZSR0') AND "
                                 "Rec_Type <> 'A'"))
            .toInt();
    if (r.carryLines != refCarries || left != 0)
        throw AppError(QStringLiteral("settlement carried %1 lines, by hand %2; %3 lines left")
                           .arg(r.carryLines)
                           .arg(refCarries)
                           .arg(left));
    say(QStringLiteral("  settlement: %1 statements a run, %2 carry lines")
            .arg(sent.size())
            .arg(r.carryLines));
    // Starts at 1, as customer 0 of each side was used up by the check. Both customers are made
    // before the first is timed, so filling the tables is in neither time.
    for (int i = 1; i <= repeat; ++i) {
        const QString p = QStringLiteral("ZSP%1").arg(i), q = QStringLiteral("ZSR%1").arg(i);
        lbSettleCustomer(co, p, batches);
        lbSettleCustomer(co, q, batches);
        // The entry is made inside the timed call, so reading the next carry number counts for the
        // program as the MAX does for the reference.
        t.program.push_back(lbTimeMs([&] { acc::RunSettlement(co, entry(p)); }));
        t.reference.push_back(lbTimeMs([&] { reference(q); }));
    }
    return t;
}

// --- the account ledger -------------------------------------------------------------

// One account's ledger grid as the ledger screen draws it (LedgerGrid: the
// brought-forward opening, then the period's rows with the running balance
// and the closing row), against the opening of Head + LedTbl and the period's
// rows read raw with the running balance and totals summed by hand.
ReportTiming lbAccountLedger(const Db& co, int repeat, const QString& what, const QString& acno,
                             const QDate& from, const QDate& upto, const LbSay& say) {
    ReportTiming t;
    t.referenceWhat = QStringLiteral(
        "opening of Head + LedTbl before the first day, the period's rows ordered by day, "
        "voucher and id, read raw with the running balance and totals");
    ReportGrid grid;
    const auto program = [&] {
        grid = acc::LedgerGrid(co, acno, from, upto, acc::LedgerLayout::Screen);
    };
    const LbStatements sent = lbObserved(program, say);

    // Both halves are wrapped in COALESCE, so an account without a Head row or without earlier
    // rows counts as zero there. Should a code stand twice in Head, the row with the lowest id
    // gives the opening.
    LbRaw openingRef(
        co, QStringLiteral("SELECT COALESCE((SELECT COALESCE(h.Dr, 0) - COALESCE(h.Cr, 0) FROM "
                           "Head h WHERE h.Acno = ? ORDER BY h.id LIMIT 1), 0) + "
                           "COALESCE((SELECT SUM(COALESCE(l.DrAmt, 0) - COALESCE(l.CrAmt, 0)) "
                           "FROM LedTbl l WHERE l.Acno = ? AND l.Vdate < ?), 0)"));
    LbRaw rowsRef(co, QStringLiteral("SELECT id, VNO, Vdate, RefDate, Billno, Vtype, SAcName, "
                                     "DrAmt, CrAmt, Narr1, Reco FROM LedTbl WHERE Acno = ? AND "
                                     "Vdate >= ? AND Vdate <= ? ORDER BY Vdate, VNO, id"));
    const QVariant f = SqlDateParam(from), u = SqlDateParam(upto);
    double refBalance = 0, refDr = 0, refCr = 0;
    int refRows = 0;
    const auto reference = [&] {
        refBalance = openingRef.scalar({acno, acno, f}).toDouble();
        // The opening goes into the total of the side it stands on: -250 starts the credit total
        // at 250 and the debit total at 0. The closing row's totals include it, so the sums by
        // hand have to as well.
        refDr = refBalance >= 0 ? refBalance : 0;
        refCr = refBalance < 0 ? -refBalance : 0;
        refRows = 0;
        for (const QVariantList& r : rowsRef.rows({acno, f, u})) {
            const double dr = r[7].toDouble(), cr = r[8].toDouble();
            refDr += dr;
            refCr += cr;
            refBalance += dr - cr;
            ++refRows;
        }
    };
    reference();
    // Row 0 is the heading and the rows of the period follow it, so the closing row's number less
    // one is their count.
    const int closing = acc::LedgerGridClosingRow(grid);
    if (closing - 1 != refRows ||
        grid.text(closing, acc::kLedBalance) != acc::MoneyBalanceText(refBalance) ||
        grid.text(closing, acc::kLedDr) != Money(std::fabs(refDr)) ||
        grid.text(closing, acc::kLedCr) != Money(std::fabs(refCr)))
        throw AppError(QStringLiteral("ledger of %1 rows closes %2 %3 %4, the statements' %5 rows %6 %7 %8")
                           .arg(closing - 1)
                           .arg(grid.text(closing, acc::kLedDr), grid.text(closing, acc::kLedCr),
                                grid.text(closing, acc::kLedBalance))
                           .arg(refRows)
                           .arg(Money(std::fabs(refDr)), Money(std::fabs(refCr)),
                                acc::MoneyBalanceText(refBalance)));
    // Set only now because the name shows the number of rows, which the reference has just
    // counted.
    t.name = QStringLiteral("ledger of %1, %2 - %3, %4 rows (LedgerGrid)")
                 .arg(what, DateDMY(from), DateDMY(upto))
                 .arg(refRows);
    say(QStringLiteral("  %1: opening %2, closing %3 %4 %5, %6 statements a run")
            .arg(t.name, acc::MoneyBalanceText(acc::LedgerGridOpening(grid)),
                 grid.text(closing, acc::kLedDr), grid.text(closing, acc::kLedCr),
                 grid.text(closing, acc::kLedBalance))
            .arg(sent.size()));
    lbPlans(co, sent, {{openingRef.sql(), {acno, acno, f}}, {rowsRef.sql(), {acno, f, u}}}, say);
    lbTimeRuns(t, repeat, program, reference);
    return t;
}

// --- the trial balance -------------------------------------------------------------

// Every account's (or one group's) balance on a day: Head left-joined to the
// day's grouped LedTbl sums.
QString lbTrialBalancesSql(const QString& where) {
    // The day fills the first marker, inside the grouped sums, and the values of an added WHERE
    // come after it. The left join keeps accounts without ledger rows, whose balance is then their
    // Head opening. The balance is the third column.
    return QStringLiteral(
               "SELECT h.GName, h.Acno, COALESCE(h.Dr, 0) - COALESCE(h.Cr, 0) + COALESCE(s.net, 0) "
               "AS bal FROM Head h LEFT JOIN (SELECT Acno, SUM(COALESCE(DrAmt, 0) - "
               "COALESCE(CrAmt, 0)) AS "
               "net FROM LedTbl WHERE Vdate <= ? GROUP BY Acno) s ON s.Acno = h.Acno %1")
        .arg(where);
}

// Whether a report's "Total :" line ends with the two totals, each right in
// 15 columns (a wider one stands whole against the one before it).
bool lbTrialTotalsAre(const QByteArray& text, const QString& dr, const QString& cr) {
    // The first line holding "Total :" decides the answer; a report without such a line fails. The
    // comparison is on the last characters of the line, so what stands to the left of the two
    // totals isn't looked at.
    for (const QString& line : QString::fromLatin1(text).split(QStringLiteral("\r\n"))) {
        if (!line.contains(QLatin1String("Total :"))) continue;
        return line.endsWith(RightIn(dr, 15) + RightIn(cr, 15));
    }
    return false;
}

// One report of the trial balance on the ledger's last day as "&Ok" makes it
// (the figures read in one snapshot, the text written whole in memory)
// against hand-written set-based statements read raw with the totals summed
// by hand.
ReportTiming lbTrialBalance(const Db& co, int repeat, acc::TrialKind kind, const LbSay& say) {
    const QDate last = StoredDate(co.scalar(QStringLiteral("SELECT MAX(Vdate) FROM LedTbl")));
    const QString debtors = QStringLiteral("Sundry Debtors");
    const QVariant day = SqlDateParam(last);
    const char* what = kind == acc::TrialKind::OneGroup  ? "one group (Sundry Debtors)"
                       : kind == acc::TrialKind::Summary ? "group summary"
                                                         : "all groups";
    ReportTiming t;
    t.name = QStringLiteral("trial balance, %1, on %2 (ReadTrialFigures + writer)")
                 .arg(QLatin1String(what), DateDMY(last));
    QByteArray text;
    // Reading and writing are both in the timed call: the figures are read first, and the report
    // text is then made from them in memory.
    const auto program = [&] {
        acc::TrialFigures f;
        // The reader exists only during this call, so the figures leave through the captured
        // variable and the grid handed back is empty.
        RunReportNow(
            [&](const ReportCriteria&, ReportRead& read) {
                f = acc::ReadTrialFigures(read, kind, last, debtors);
                return ReportGrid();
            },
            {}, co);
        text = RenderTextDocument([&] {
            if (kind == acc::TrialKind::OneGroup)
                acc::Group_trial_bal(f);
            else if (kind == acc::TrialKind::Summary)
                acc::Group_Trial_Summary(f);
            else
                acc::Group_Trial(f);
        });
    };
    const LbStatements sent = lbObserved(program, say);

    t.referenceWhat =
        kind == acc::TrialKind::Summary
            ? QStringLiteral(
                  "the groups' debit and credit sums of Head + grouped LedTbl, the opening "
                  "difference; raw")
            : QStringLiteral("the balances of Head + grouped LedTbl%1, summed by hand; raw")
                  .arg(kind == acc::TrialKind::OneGroup
                           ? QStringLiteral(" of the group")
                           : QStringLiteral(" by Grp's groups, the opening difference"));
    // Which statements make up the reference depends on the report, so the statement list and the
    // function are filled in by the branch chosen below.
    LbStatements refSent;
    std::function<void()> reference;
    double refDr = 0, refCr = 0;
    // Balances are debit less credit: -120.50 adds 120.50 to the credit total. One that counts as
    // nil is left out, which keeps tiny remainders of double sums from either side.
    const auto addBalance = [&](double b) {
        if (acc::IsNilBalance(b)) return;
        (b < 0 ? refCr : refDr) += std::abs(b);
    };
    // The opening difference to the side that levels it.
    const auto addOpening = [&](double d) {
        // Openings of 1,000 debit and 900 credit differ by 100; adding that 100 to the credit side
        // levels them.
        if (acc::IsNilBalance(d)) return;
        (d < 0 ? refDr : refCr) += std::abs(d);
    };
    const QString openingSql =
        QStringLiteral("SELECT SUM(COALESCE(Dr, 0)) - SUM(COALESCE(Cr, 0)) FROM Head");
    // The function chosen below takes its own share of the statements it uses, which a plain LbRaw
    // could not give to a copied closure.
    auto openingRef = std::make_shared<LbRaw>(co, openingSql);
    std::shared_ptr<LbRaw> rowsRef;
    if (kind == acc::TrialKind::OneGroup) {
        rowsRef = std::make_shared<LbRaw>(
            co, lbTrialBalancesSql(QStringLiteral("WHERE h.GName = ? ORDER BY h.id")));
        refSent = {{rowsRef->sql(), {day, debtors}}};
        // A single group isn't expected to balance, so no opening difference is added in this
        // branch.
        reference = [&, rowsRef] {
            refDr = refCr = 0;
            for (const QVariantList& r : rowsRef->rows({day, debtors})) addBalance(r[2].toDouble());
        };
    } else if (kind == acc::TrialKind::Summary) {
        // Each group's debit and credit balances summed by the engine.
        rowsRef = std::make_shared<LbRaw>(
            co, QStringLiteral("SELECT g.GName, SUM(CASE WHEN b.bal > 0 THEN b.bal ELSE 0 END), "
                               "SUM(CASE WHEN b.bal < 0 THEN -b.bal ELSE 0 END) FROM (SELECT "
                               "DISTINCT GName FROM Grp) g JOIN (%1) b ON b.GName = g.GName GROUP "
                               "BY g.GName ORDER BY g.GName")
                    .arg(lbTrialBalancesSql(QString())));
        refSent = {{rowsRef->sql(), {day}}, {openingSql, {}}};
        // The engine has already split each group into debit and credit sums, so the loop has one
        // row a group.
        reference = [&, rowsRef, openingRef] {
            refDr = refCr = 0;
            for (const QVariantList& r : rowsRef->rows({day})) {
                const double dr = r[1].toDouble(), cr = r[2].toDouble();
                // A group whose two sides cancel is left out whole: 500 debit against 500 credit
                // adds nothing to either total.
                if (acc::IsNilBalance(dr - cr)) continue;
                refDr += dr;
                refCr += cr;
            }
            addOpening(openingRef->scalar({}).toDouble());
        };
    } else {
        // Joining to the distinct names of Grp leaves out accounts whose group isn't in that
        // table, and keeps a name that stands there twice from doubling its accounts.
        rowsRef = std::make_shared<LbRaw>(
            co, QStringLiteral("SELECT b.* FROM (SELECT DISTINCT GName FROM Grp) g JOIN (%1) b ON "
                               "b.GName = g.GName ORDER BY g.GName")
                    .arg(lbTrialBalancesSql(QString())));
        refSent = {{rowsRef->sql(), {day}}, {openingSql, {}}};
        reference = [&, rowsRef, openingRef] {
            refDr = refCr = 0;
            for (const QVariantList& r : rowsRef->rows({day})) addBalance(r[2].toDouble());
            addOpening(openingRef->scalar({}).toDouble());
        };
    }
    reference();
    // The summary writes its totals through GroupedMoney and the other two through Money, so the
    // expected texts are made the same way.
    const bool grouped = kind == acc::TrialKind::Summary;
    const QStringList want{grouped ? GroupedMoney(refDr) : Money(refDr),
                           grouped ? GroupedMoney(refCr) : Money(refCr)};
    if (!lbTrialTotalsAre(text, want[0], want[1]))
        throw AppError(QStringLiteral("trial balance (%1): the totals written are not %2")
                           .arg(QLatin1String(what), want.join(QStringLiteral(" / "))));
    say(QStringLiteral("  trial balance, %1: totals %2 / %3, %4 lines, %5 statements a run")
            .arg(QLatin1String(what), want[0], want[1])
            .arg(text.count("\r\n"))
            .arg(sent.size()));
    lbPlans(co, sent, refSent, say);
    lbTimeRuns(t, repeat, program, reference);
    return t;
}

// The cash book for the financial year of its first row, and the debtor with
// the most rows over all its days.
std::vector<ReportTiming> lbAccountLedgers(const Db& co, int repeat, const LbSay& say) {
    std::vector<ReportTiming> out;
    const QString cash = QString::fromLatin1(kCashAc.code);
    const QDate first = StoredDate(
        co.scalar(QStringLiteral("SELECT MIN(Vdate) FROM LedTbl WHERE Acno = ?"), {cash}));
    // Without cash rows there is no first date, and this ledger is left out of the results.
    if (first.isValid()) {
        // The financial year starts on 1 April. A first row on 10 February 2024 belongs to the
        // year from 1 April 2023 to 31 March 2024, one on 5 May 2024 to the year from 1 April
        // 2024.
        const QDate yearFrom(first.month() >= 4 ? first.year() : first.year() - 1, 4, 1);
        out.push_back(lbAccountLedger(co, repeat, QStringLiteral("the cash book for its first year"),
                                      cash, yearFrom, yearFrom.addYears(1).addDays(-1), say));
    }
    const QList<QVariantList> debtor = co.rows(QStringLiteral(
        "SELECT l.Acno, MIN(l.Vdate), MAX(l.Vdate) FROM LedTbl l JOIN Head h ON h.Acno = l.Acno "
        "WHERE h.GName = 'Sundry Debtors' GROUP BY l.Acno ORDER BY COUNT(*) DESC, l.Acno LIMIT 1"));
    // Accounts with equally many rows are ordered by code, so the choice stays the same from run
    // to run. Without a debtor that has rows the result is left out.
    if (!debtor.isEmpty())
        out.push_back(lbAccountLedger(co, repeat,
                                      QStringLiteral("the busiest debtor ") + NullText(debtor[0][0]).trimmed(),
                                      NullText(debtor[0][0]).trimmed(), StoredDate(debtor[0][1]),
                                      StoredDate(debtor[0][2]), say));
    return out;
}

// --- the party ledger with its print ----------------------------------------------------

// The debtor with the most rows, over its days after the first month: the
// party ledger's grid and its staging for the print, against the brought
// forward and the period's rows read raw, the running balance and the row
// texts made by hand and written to the staging file by prepared inserts in
// one transaction.
ReportTiming lbPartyLedgerPrint(const Db& co, int repeat, const LbSay& say) {
    const QList<QVariantList> top = co.rows(QStringLiteral(
        "SELECT l.Acno, COUNT(*) FROM LedTbl l JOIN Head h ON h.Acno = l.Acno WHERE h.GName = "
        "'Sundry Debtors' GROUP BY l.Acno ORDER BY COUNT(*) DESC, l.Acno LIMIT 1"));
    if (top.isEmpty()) throw AppError(QStringLiteral("no debtor with ledger rows"));
    const QString acno = NullText(top[0][0]).trimmed();
    const QList<QVariantList> span =
        co.rows(QStringLiteral("SELECT MIN(Vdate), MAX(Vdate) FROM LedTbl WHERE Acno = ?"), {acno});
    const QDate first = StoredDate(span.value(0).value(0)), last = StoredDate(span.value(0).value(1));
    // Leaves the first month to the brought-forward figure, unless the rows reach no further than
    // that month; then the whole span is taken.
    const QDate from = first.addMonths(1) < last ? first.addMonths(1) : first;
    const QString name = acc::AccountNameOf(co, acno).value_or(QString());

    // The print reads the party through the company connection and writes the staging file.
    const Db savedCompany = gCompanyConn;
    gCompanyConn = co;
    // Puts the program's company connection back when the function ends, by return or by
    // exception. The staging connection opened below stays open.
    struct Restore {
        Db company;
        ~Restore() { gCompanyConn = company; }
    } restore{savedCompany};
    if (!gTempConn.valid()) OpenTempConnection();

    ReportTiming t;
    t.name = QStringLiteral("party ledger of debtor %1 with its print staging (LedgerGrid, StageLedgerPrint)")
                 .arg(acno);
    t.referenceWhat = QStringLiteral(
        "brought forward of Head + LedTbl, the period's rows by day, bill and id read raw with the "
        "running balance and texts, staged by prepared inserts in one transaction");
    ReportGrid grid;
    // Times the grid and its staging together, since the print is made from the grid just drawn.
    // The dates go over as text.
    const auto program = [&] {
        grid = acc::LedgerGrid(co, acno, from, last, acc::LedgerLayout::Party);
        acc::StageLedgerPrint({acno, name, DateDMY(from), DateDMY(last), QString()}, grid);
    };
    const LbStatements sent = lbObserved(program, say);

    LbRaw openingRef(co, QStringLiteral(
                             "SELECT COALESCE(h.Dr, 0) - COALESCE(h.Cr, 0) + COALESCE((SELECT "
                             "SUM(COALESCE(l.DrAmt, 0) - COALESCE(l.CrAmt, 0)) FROM LedTbl l WHERE "
                             "l.Acno = h.Acno AND l.Vdate < ?), 0) FROM Head h WHERE h.Acno = ?"));
    // Rows of one day follow their bill number here, unlike the screen ledger's reference, which
    // follows the voucher number.
    LbRaw rowsRef(co, QStringLiteral(
                          "SELECT VNO, Vdate, RefDate, Billno, Vtype, SAcName, DrAmt, CrAmt FROM "
                          "LedTbl WHERE Acno = ? AND Vdate >= ? AND Vdate <= ? ORDER BY Vdate, Billno, id"));
    LbRaw partyRef(co, QStringLiteral("SELECT Add1, Add2, PhNO, MNO, EMAIL FROM Head WHERE Acno = ?"));
    const Db& st = gTempConn;
    // Both staging tables are emptied whole, not just of this account, so what they hold
    // afterwards is this one print.
    LbRaw clearSaleRef(st, QStringLiteral("DELETE FROM LOCALSALE"));
    LbRaw clearSldRef(st, QStringLiteral("DELETE FROM LOCALSLD"));
    // The staging columns are used for other things than their names say: DrCr takes the party's
    // MNO, TaxDetail its EMAIL, QTerm1 and QTerm2 the first and last day, and QTerm3 stays empty.
    LbRaw saleRef(st, QStringLiteral(
                          "INSERT INTO LOCALSALE (Company, Add1, Add2, ACNO, AcName, SAdd1, SAdd2, "
                          "SPhone, DrCr, TaxDetail, QTerm1, QTerm2, QTerm3) VALUES (?, ?, ?, ?, ?, ?, "
                          "?, ?, ?, ?, ?, ?, ?)"));
    // Here too names and contents differ. Billno takes the voucher number and SSize1 to SSize7
    // take the reference date, bill, Vtype, contra account, debit, credit and running balance. The
    // staged rows below are built in exactly this order.
    LbRaw sldRef(st, QStringLiteral(
                         "INSERT INTO LOCALSLD (Billno, Vdate, SSize1, SSize2, SSize3, SSize4, SSize5, "
                         "SSize6, SSize7, ACNO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    LbRaw accountRowRef(st, QStringLiteral("INSERT INTO LOCALSLD (ACNO) VALUES (?)"));
    const QVariant f = SqlDateParam(from), u = SqlDateParam(last);
    const auto money = [](double x) { return QString::number(std::abs(x), 'f', 2); };
    // The amount without its sign and the side after it: -12.5 gives "12.50 Cr". Anything from
    // -0.005 up is "Dr", so a remainder of -0.004 shows as "0.00 Dr".
    const auto balance = [&](double x) {
        return money(x) + (x < -0.005 ? QStringLiteral(" Cr") : QStringLiteral(" Dr"));
    };
    double refClosing = 0;
    int refRows = 0;
    const auto reference = [&] {
        const double opening = openingRef.scalar({f, acno}).toDouble();
        double b = opening, dr = opening >= 0 ? opening : 0, cr = opening < 0 ? -opening : 0;
        // The rows are made ready in memory first, so the staging transaction holds nothing but
        // the deletes and inserts.
        QList<QVariantList> staged;
        for (const QVariantList& r : rowsRef.rows({acno, f, u})) {
            const double d = r[6].toDouble(), c = r[7].toDouble();
            b += d - c;
            dr += d;
            cr += c;
            staged << QVariantList{r[0].toString(),
                                   StoredDate(r[1]).toString(QStringLiteral("dd-MMM-yyyy")),
                                   r[2].isNull() ? QString() : DateDMY(StoredDate(r[2])),
                                   r[3].toString(), r[4].toString(),
                                   r[5].isNull() ? QStringLiteral(" ") : r[5].toString(),
                                   money(d), money(c), balance(b), acno};
        }
        // The closing row goes in as one more staged row with the totals and the last balance; it
        // is why refRows is one less than the number staged.
        staged << QVariantList{QString(), QString(), QString(), QString(), QString(),
                               QStringLiteral("Closing Balances"), money(dr), money(cr), balance(b), acno};
        const QList<QVariantList> party = partyRef.rows({acno});
        // Thirteen values in the order of the insert: company, account, the five party fields, the
        // days and the empty term. A party without a Head row gives blanks, so the count stays
        // right.
        QVariantList head{gCompanyName, gCompanyAdd1, gCompanyAdd2, acno, name};
        for (int i = 0; i < 5; ++i) head << (party.isEmpty() ? QString() : NullText(party[0][i]));
        head << DateDMY(from) << DateDMY(last) << QString();
        QSqlDatabase h = st.handle();
        // One transaction for the whole staging. On SQLite a commit for each insert would dominate
        // the time.
        if (!h.transaction()) throw DbError(QStringLiteral("staging transaction"));
        clearSaleRef.exec({});
        clearSldRef.exec({});
        saleRef.exec(head);
        for (const QVariantList& r : staged) sldRef.exec(r);
        accountRowRef.exec({acno});
        if (!h.commit()) throw DbError(QStringLiteral("staging commit"));
        refClosing = b;
        refRows = static_cast<int>(staged.size()) - 1;
    };
    reference();
    const int closing = acc::LedgerGridClosingRow(grid);
    // Compares the number of rows and the text of the closing balance; the reference's own staged
    // rows aren't compared with the program's.
    if (closing - 1 != refRows || grid.text(closing, acc::kLedBalance) != balance(refClosing))
        throw AppError(QStringLiteral("party ledger of %1 rows closes %2, the statements' %3 rows %4")
                           .arg(closing - 1)
                           .arg(grid.text(closing, acc::kLedBalance))
                           .arg(refRows)
                           .arg(balance(refClosing)));
    say(QStringLiteral("  party ledger of %1 %2 - %3: %4 rows, closing %5, %6 statements a run")
            .arg(acno, DateDMY(from), DateDMY(last))
            .arg(refRows)
            .arg(grid.text(closing, acc::kLedBalance))
            .arg(sent.size()));
    lbPlans(co, sent, {{openingRef.sql(), {f, acno}}, {rowsRef.sql(), {acno, f, u}}}, say);
    lbTimeRuns(t, repeat, program, reference);
    return t;
}

// --- the balance sheet and its group detail ---------------------------------------

// Every account's balance on a day with its group: Head left-joined to the
// day's grouped LedTbl sums.
const QString kLbSheetBalancesSql = QStringLiteral(
    "SELECT h.GName, COALESCE(h.Dr, 0) - COALESCE(h.Cr, 0) + COALESCE(s.net, 0) AS bal FROM "
    "Head h LEFT JOIN (SELECT Acno, SUM(COALESCE(DrAmt, 0) - COALESCE(CrAmt, 0)) AS net FROM "
    "LedTbl WHERE Vdate <= ? GROUP BY Acno) s ON s.Acno = h.Acno");

// The sheet on the ledger's last day as "&Show" draws it (stock valued from
// the batches) against three hand-written statements read raw: the stock
// values, the trading and profit and loss accounts' balances, the "BL"
// groups' balances; the sides and "NET Deference" worked out by hand.
ReportTiming lbBalanceSheet(const Db& co, int repeat, const LbSay& say) {
    const QDate last = StoredDate(co.scalar(QStringLiteral("SELECT MAX(Vdate) FROM LedTbl")));
    const QVariant day = SqlDateParam(last);
    ReportTiming t;
    t.name = QStringLiteral("balance sheet on %1 (BalanceSheetLoader)").arg(DateDMY(last));
    ReportGrid grid;
    ReportCriteria criteria;
    criteria.upto = last;
    const auto program = [&] { grid = RunReportNow(acc::BalanceSheetLoader(0, 0), criteria, co); };
    const LbStatements sent = lbObserved(program, say);

    t.referenceWhat = QStringLiteral(
        "the batches' values, the TR/PL balances and the BL groups' balances of Head + grouped "
        "LedTbl; raw");
    // The first sum values the opening quantity at the opening rate, else the average, else the
    // purchase rate; the second values the current quantity at the average, else the purchase
    // rate. An opening of 10 with no opening rate and an average of 7 counts 70. A missing
    // quantity counts 0.
    auto stockRef = std::make_shared<LbRaw>(
        co, QStringLiteral(
                "SELECT SUM(CASE WHEN OpQty IS NULL THEN 0 ELSE OpQty * CASE WHEN COALESCE(OPRate, "
                "0) > 0 THEN OPRate WHEN COALESCE(AvgRate, 0) > 0 THEN AvgRate ELSE "
                "COALESCE(PRate, 0) END END), SUM(CASE WHEN CurQty IS NULL THEN 0 ELSE CurQty * "
                "CASE WHEN COALESCE(AvgRate, 0) > 0 THEN AvgRate ELSE COALESCE(PRate, 0) END END) "
                "FROM Batch"));
    // Debit less credit over the trading and profit and loss groups, so a surplus of income comes
    // out negative and is turned round below.
    auto tradingRef = std::make_shared<LbRaw>(
        co, QStringLiteral("SELECT SUM(b.bal) FROM (%1) b WHERE b.GName IN (SELECT GName FROM "
                           "Grp WHERE UPPER(TRIM(AcType)) IN ('TR', 'PL'))")
                .arg(kLbSheetBalancesSql));
    // One row a balance sheet group with the side it belongs to. A group without accounts has no
    // row, which leaves the sums as they are.
    auto groupsRef = std::make_shared<LbRaw>(
        co, QStringLiteral("SELECT g.id, UPPER(TRIM(g.AcSide)), SUM(b.bal) FROM Grp g JOIN (%1) "
                           "b ON b.GName = g.GName WHERE UPPER(TRIM(g.AcType)) = 'BL' GROUP BY "
                           "g.id, UPPER(TRIM(g.AcSide)) ORDER BY g.id")
                .arg(kLbSheetBalancesSql));
    const LbStatements refSent{
        {stockRef->sql(), {}}, {tradingRef->sql(), {day}}, {groupsRef->sql(), {day}}};
    double refNet = 0, refTotal = 0;
    const auto reference = [&, stockRef, tradingRef, groupsRef] {
        const QList<QVariantList> stock = stockRef->rows({});
        const double opening = stock[0][0].toDouble(), closing = stock[0][1].toDouble();
        // The balances' surplus with the change in stock: accounts at -500, closing stock 300 and
        // opening stock 200 give 500 + 300 - 200 = 600. A profit then goes to the liabilities and
        // a loss to the assets.
        const double profit = -tradingRef->scalar({day}).toDouble() + closing - opening;
        double l = 0, a = 0;
        (Paise(profit) > 0 ? l : a) += std::abs(profit);
        for (const QVariantList& r : groupsRef->rows({day})) {
            const double b = r[2].toDouble();
            if (acc::IsNilBalance(b)) continue;
            // Balances are debit less credit, so a group on the credit side is subtracted to make
            // it add up: capital at -1,000 raises the liabilities by 1,000.
            if (r[1].toString() == QLatin1String("CR"))
                l -= b;
            else
                a += b;
        }
        // The closing stock is an asset of its own; it comes from the batches and not from a
        // ledger group.
        a += closing;
        // The balancing amount is what the smaller side lacks, and with it both sides end at the
        // larger one. Sides of 900 and 1,000 give 100 and a total of 1,000.
        refNet = std::abs(std::abs(l) - std::abs(a));
        refTotal = std::max(std::abs(l), std::abs(a));
    };
    reference();
    // Zero means not found, since row 0 is the heading and the search begins at 1.
    int net = 0;
    for (int r = 1; r < grid.rowCount(); ++r)
        if (acc::SheetRowName(grid, r) == acc::kSheetBalancingLabel) net = r;
    // The balancing amount stands on whichever side is short, so it is read from column 2 and, if
    // that is empty, from column 4.
    const QString netText = grid.text(net, 2).isEmpty() ? grid.text(net, 4) : grid.text(net, 2);
    const int total = grid.rowCount() - 1;
    // Both totals must equal the larger side; comparing them with the reference also shows that
    // the sheet balances.
    if (net == 0 || netText != Money(refNet) || grid.text(total, 2) != Money(refTotal) ||
        grid.text(total, 4) != Money(refTotal))
        throw AppError(QStringLiteral("balance sheet: NET Deference %1 and Total %2 / %3, not %4 and %5")
                           .arg(netText, grid.text(total, 2), grid.text(total, 4), Money(refNet),
                                Money(refTotal)));
    say(QStringLiteral("  balance sheet: NET Deference %1, Total %2, %3 rows, %4 statements a run")
            .arg(netText, grid.text(total, 2))
            .arg(grid.rowCount())
            .arg(sent.size()));
    lbPlans(co, sent, refSent, say);
    lbTimeRuns(t, repeat, program, reference);
    return t;
}

// The group detail of Sundry Debtors on the ledger's last day against one
// hand-written statement read raw, the totals summed by hand.
ReportTiming lbGroupDetail(const Db& co, int repeat, const LbSay& say) {
    const QDate last = StoredDate(co.scalar(QStringLiteral("SELECT MAX(Vdate) FROM LedTbl")));
    const QVariant day = SqlDateParam(last);
    const QString debtors = QStringLiteral("Sundry Debtors");
    ReportTiming t;
    t.name = QStringLiteral("group detail, Sundry Debtors, on %1 (LoadGroupDetail)").arg(DateDMY(last));
    ReportGrid grid;
    ReportCriteria criteria;
    criteria.name = debtors;
    criteria.upto = last;
    const auto program = [&] { grid = RunReportNow(acc::LoadGroupDetail, criteria, co); };
    const LbStatements sent = lbObserved(program, say);

    t.referenceWhat = QStringLiteral("the group's Head + grouped LedTbl sums, totals by hand; raw");
    // Opening, debits and credits are kept apart, as the report shows them. The accounts without
    // ledger rows stay in through the left join with zero sums.
    auto rowsRef = std::make_shared<LbRaw>(
        co, QStringLiteral("SELECT h.Acno, h.AcName, COALESCE(h.Dr, 0) - COALESCE(h.Cr, 0), "
                           "COALESCE(s.dr, 0), COALESCE(s.cr, 0) FROM Head h LEFT JOIN (SELECT "
                           "Acno, SUM(COALESCE(DrAmt, 0)) AS dr, SUM(COALESCE(CrAmt, 0)) AS cr "
                           "FROM LedTbl WHERE Vdate <= ? GROUP BY Acno) s ON s.Acno = h.Acno "
                           "WHERE h.GName = ? ORDER BY h.id"));
    const LbStatements refSent{{rowsRef->sql(), {day, debtors}}};
    double refClosing = 0;
    int refRows = 0;
    const auto reference = [&, rowsRef] {
        double o = 0, d = 0, c = 0;
        refRows = 0;
        for (const QVariantList& r : rowsRef->rows({day, debtors})) {
            const double ro = r[2].toDouble(), rd = r[3].toDouble(), rc = r[4].toDouble();
            // The test is on the closing balance, so an account that moved but ended level is left
            // out and not counted: opening 100, debits 50 and credits 150 come to nothing.
            if (acc::IsNilBalance(ro + rd - rc)) continue;
            o += ro;
            d += rd;
            c += rc;
            ++refRows;
        }
        refClosing = o + d - c;
    };
    reference();
    // The total row is the third from the end and follows the accounts directly. With 40 accounts
    // it is row 41 of 44.
    const int totalRow = grid.rowCount() - 3;
    if (totalRow != refRows + 1 || grid.text(totalRow, 6) != acc::MoneyBalanceText(refClosing))
        throw AppError(QStringLiteral("group detail: %1 accounts closing %2, not %3 and %4")
                           .arg(totalRow - 1)
                           .arg(grid.text(totalRow, 6))
                           .arg(refRows)
                           .arg(acc::MoneyBalanceText(refClosing)));
    say(QStringLiteral("  group detail: %1 accounts, closing %2, %3 statements a run")
            .arg(refRows)
            .arg(grid.text(totalRow, 6))
            .arg(sent.size()));
    lbPlans(co, sent, refSent, say);
    lbTimeRuns(t, repeat, program, reference);
    return t;
}

// --- the day book --------------------------------------------------------------

// CASH over its first year by day, against the opening and the period's rows
// read raw with the days' closings by hand.
ReportTiming lbDayBook(const Db& co, int repeat, acc::DayBookLayout layout, const LbSay& say) {
    const QString book = QStringLiteral("CASH");
    const QDate from =
        StoredDate(co.scalar(QStringLiteral("SELECT MIN(Vdate) FROM LedTbl WHERE Acno = ?"), {book}));
    // A year counted from the first cash row, not a financial year: a start on 3 April 2024 ends
    // on 2 April 2025.
    const QDate upto = from.addYears(1).addDays(-1);
    const bool dbl = layout == acc::DayBookLayout::Double;
    ReportTiming t;
    t.name = QStringLiteral("day book of CASH, %1 - %2, %3 (DayBookGridNow)")
                 .arg(DateDMY(from), DateDMY(upto), dbl ? QStringLiteral("double") : QStringLiteral("single"));
    t.referenceWhat = QStringLiteral(
        "opening of Head + LedTbl before the first day, the period's rows ordered by day, "
        "voucher and id, read raw with the days' closings by hand");
    ReportGrid grid;
    const auto program = [&] { grid = acc::DayBookGridNow(co, book, from, upto, layout); };
    const LbStatements sent = lbObserved(program, say);

    // The opening takes the rows before the first day. The period begins on the account's first
    // dated row, so it comes to the Head opening, but the sub-select is run all the same.
    LbRaw openingRef(
        co, QStringLiteral("SELECT COALESCE((SELECT COALESCE(h.Dr, 0) - COALESCE(h.Cr, 0) FROM "
                           "Head h WHERE h.Acno = ? ORDER BY h.id LIMIT 1), 0) + "
                           "COALESCE((SELECT SUM(COALESCE(l.DrAmt, 0) - COALESCE(l.CrAmt, 0)) "
                           "FROM LedTbl l WHERE l.Acno = ? AND l.Vdate < ?), 0)"));
    LbRaw rowsRef(co, QStringLiteral("SELECT Vdate, SAcno, SAcName, DrAmt, CrAmt, Narr1 FROM "
                                     "LedTbl WHERE Acno = ? AND Vdate >= ? AND Vdate <= ? "
                                     "ORDER BY Vdate, VNO, id"));
    const QVariant f = SqlDateParam(from), u = SqlDateParam(upto);
    double refBalance = 0;
    int refDays = 0, refRows = 0;
    const auto reference = [&] {
        refBalance = openingRef.scalar({book, book, f}).toDouble();
        refDays = refRows = 0;
        // Starts without a value, so the first row opens the first day. The rows come sorted by
        // date, so a change of date means a new day; the count is only reported.
        QVariant day;
        for (const QVariantList& r : rowsRef.rows({book, f, u})) {
            if (r[0] != day) {
                day = r[0];
                ++refDays;
            }
            refBalance += r[3].toDouble() - r[4].toDouble();
            ++refRows;
        }
    };
    reference();
    // The closing balance is in the last row, in column 6 of the double layout and column 4 of the
    // single one.
    const QString closing = grid.text(grid.rowCount() - 1, dbl ? 6 : 4);
    if (closing != acc::MoneyBalanceText(refBalance))
        throw AppError(QStringLiteral("day book closes %1, the statements' %2")
                           .arg(closing, acc::MoneyBalanceText(refBalance)));
    say(QStringLiteral("  %1: %2 days, %3 rows, %4 grid rows, closing %5, %6 statements a run")
            .arg(t.name)
            .arg(refDays)
            .arg(refRows)
            .arg(grid.rowCount())
            .arg(closing)
            .arg(sent.size()));
    lbPlans(co, sent, {{openingRef.sql(), {book, book, f}}, {rowsRef.sql(), {book, f, u}}}, say);
    lbTimeRuns(t, repeat, program, reference);
    return t;
}

// --- the trading and profit and loss account ----------------------------------------

// The whole year's statement as "&Ok" draws it (batches valued, every ledger
// row) against hand-written statements read raw: the stock, the four trading
// figures, the group accounts' balances; the net profit summed by hand.
ReportTiming lbProfitAndLoss(const Db& co, int repeat, const LbSay& say) {
    ReportTiming t;
    t.name = QStringLiteral("trading and profit and loss account (LoadProfitAndLoss)");
    t.referenceWhat = QStringLiteral(
        "Batch valued; the TR and PL accounts' Head + LedTbl grouped by account, documents' "
        "trading rows apart; netted by hand; raw");
    ReportGrid grid;
    const auto program = [&] {
        grid = RunReportNow(
            [](const ReportCriteria&, ReportRead& read) {
                return acc::LoadProfitAndLoss(read, 0, 0);
            },
            {}, co);
    };
    const LbStatements sent = lbObserved(program, say);

    // A missing or zero rate fails its "> 0" test and the next one is tried, ending with the
    // purchase rate or 0. Missing quantities count as 0.
    auto stockRef = std::make_shared<LbRaw>(
        co, QStringLiteral(
                "SELECT SUM(CASE WHEN OpQty IS NULL THEN 0 ELSE OpQty * CASE WHEN OPRATE > 0 THEN "
                "OPRATE WHEN AVGRate > 0 THEN AVGRate ELSE COALESCE(PRate, 0) END END), "
                "SUM(CASE WHEN CurQty IS NULL THEN 0 ELSE CurQty * CASE WHEN AVGRate > 0 THEN "
                "AVGRate ELSE COALESCE(PRate, 0) END END) FROM Batch"));
    // Each trading or profit and loss account with its documents' trading rows
    // (credit less debit) and its other rows (debit less credit) apart.
    auto accountsRef = std::make_shared<LbRaw>(
        co, QStringLiteral(
                "SELECT g.id, g.ACType, COALESCE(h.Dr, 0) - COALESCE(h.Cr, 0), COALESCE(s.trading, "
                "0), COALESCE(s.other, 0) FROM Grp g JOIN Head h ON h.GName = g.GName LEFT JOIN "
                "(SELECT l.Acno, SUM(CASE WHEN l.Sts IN ('S', 'X', 'P', 'U') THEN "
                "COALESCE(l.CrAmt, 0) - COALESCE(l.DrAmt, 0) ELSE 0 END) AS trading, "
                "SUM(CASE WHEN l.Sts IN ('S', 'X', 'P', 'U') THEN 0 ELSE COALESCE(l.DrAmt, 0) - "
                "COALESCE(l.CrAmt, 0) END) AS other FROM LedTbl l WHERE l.Acno IN (SELECT h2.Acno "
                "FROM Head h2 JOIN Grp g2 ON g2.GName = h2.GName WHERE g2.ACType IN ('TR', 'PL')) "
                "GROUP BY l.Acno) s ON s.Acno = h.Acno WHERE g.ACType IN ('TR', 'PL') "
                "ORDER BY g.id, h.id"));
    double refNet = 0;
    const auto reference = [&, stockRef, accountsRef] {
        const QVariantList stock = stockRef->rows({}).value(0);
        // Sales - returns - purchases + purchase returns.
        double trading = 0;
        // Accounts are gathered group by group and passed on by closeGroup. The split into expense
        // and income is made for each account, while whether a group counts at all depends on its
        // total.
        double expense = 0, income = 0, groupTotal = 0, groupExpense = 0, groupIncome = 0;
        // No row has been read yet: -1 differs from the first group's id, so that row opens its
        // group, and closing the empty one before it adds nothing.
        qint64 group = -1;
        // A group that nets to nil is left out on both sides, even when its accounts have
        // balances: one at 300 and one at -300 add neither expense nor income.
        const auto closeGroup = [&] {
            if (acc::IsNilBalance(groupTotal)) return;
            expense += groupExpense;
            income += groupIncome;
        };
        for (const QVariantList& r : accountsRef->rows({})) {
            // The rows are sorted by group id, so a new id means the group before it is complete.
            // Without that order a group would be closed in pieces and its nil test would see part
            // of it.
            if (r[0].toLongLong() != group) {
                closeGroup();
                group = r[0].toLongLong();
                groupTotal = groupExpense = groupIncome = 0;
            }
            const bool tr = r[1].toString().trimmed().toUpper() == QLatin1String("TR");
            const double documents = r[3].toDouble();
            if (tr) trading += documents;
            // Documents' rows are summed as credit less debit, the rest as debit less credit. For
            // a trading account they are already in the trading figure and stay out here; for the
            // others they are turned round and put back: other rows 50 and documents 20 give 50 -
            // 20 = 30.
            const double b = r[2].toDouble() + r[4].toDouble() - (tr ? 0 : documents);
            groupTotal += b;
            if (acc::IsNilBalance(b)) continue;
            (b > 0 ? groupExpense : groupIncome) += std::fabs(b);
        }
        // The loop closes a group when the next begins, so the last one has to be closed here.
        closeGroup();
        // Trading 500, opening stock 200, closing stock 300, income 40 and expense 90 give 500 -
        // 200 + 300 + 40 - 90 = 550.
        refNet = trading - stock.value(0).toDouble() + stock.value(1).toDouble() + income - expense;
    };
    reference();
    // Searched from the bottom up, ending at the first group row; zero stands for not found, as
    // the heading rows are outside the search.
    int netRow = 0;
    for (int r = grid.rowCount() - 1; r > acc::kPlFirstGroupRow - 1 && !netRow; --r)
        if (grid.text(r, acc::kPlRightName) == acc::kNetProfitCaption) netRow = r;
    if (!netRow || grid.text(netRow, acc::kPlRightAmount) != Money(refNet))
        throw AppError(QStringLiteral("profit and loss: Net Profit %1, the statements' %2")
                           .arg(grid.text(netRow, acc::kPlRightAmount), Money(refNet)));
    say(QStringLiteral("  profit and loss: Net Profit %1, %2 rows, %3 statements a run")
            .arg(Money(refNet))
            .arg(grid.rowCount())
            .arg(sent.size()));
    lbPlans(co, sent, {{stockRef->sql(), {}}, {accountsRef->sql(), {}}}, say);
    lbTimeRuns(t, repeat, program, reference);
    return t;
}

// --- the interest statement ------------------------------------------------

// The debtor with the most rows, from the year start of its first row to the
// year's end at 18 on 365: the statement against the brought forward and the
// period's rows read raw, the days, interest and totals made by hand.
ReportTiming lbInterest(const Db& co, int repeat, const LbSay& say) {
    const QList<QVariantList> top = co.rows(QStringLiteral(
        "SELECT l.Acno, MIN(l.Vdate) FROM LedTbl l JOIN Head h ON h.Acno = l.Acno WHERE h.GName = "
        "'Sundry Debtors' GROUP BY l.Acno ORDER BY COUNT(*) DESC, l.Acno LIMIT 1"));
    if (top.isEmpty()) throw AppError(QStringLiteral("no debtor with ledger rows"));
    const QString acno = NullText(top[0][0]).trimmed();
    const QDate first = StoredDate(top[0][1]);
    // The year that holds the debtor's first row, starting on 1 April: a row of January 2025 gives
    // 1 April 2024, and the statement then runs to 31 March 2025.
    const QDate yearFrom(first.month() >= 4 ? first.year() : first.year() - 1, 4, 1);
    const QDate asOn = yearFrom.addYears(1).addDays(-1);
    const double rate = 18, basis = 365;
    ReportTiming t;
    t.name = QStringLiteral("interest of debtor %1 for its first year (InterestStatement)").arg(acno);
    ReportGrid grid;
    const auto program = [&] {
        grid = RunReportNow(acc::InterestLoader(asOn, rate, basis),
                            NamedPeriodCriteria(acno, yearFrom, asOn), co);
    };
    const LbStatements sent = lbObserved(program, say);

    t.referenceWhat = QStringLiteral("Head + LedTbl brought forward, the period's rows read raw with days, interest, totals and texts by hand");
    // Head opening and earlier rows come as two cells, either of which can be null; they are
    // turned into numbers and added in the reference.
    auto openRef = std::make_shared<LbRaw>(
        co, QStringLiteral("SELECT (SELECT COALESCE(Dr, 0) - COALESCE(Cr, 0) FROM Head WHERE Acno = ? "
                           "ORDER BY id LIMIT 1), (SELECT SUM(COALESCE(DrAmt, 0) - COALESCE(CrAmt, 0)) "
                           "FROM LedTbl WHERE Acno = ? AND Vdate < ?)"));
    auto rowsRef = std::make_shared<LbRaw>(
        co, QStringLiteral("SELECT VNO, Vdate, Vtype, SAcName, DrAmt, CrAmt FROM LedTbl WHERE Acno = ? "
                           "AND Vdate >= ? AND Vdate <= ? ORDER BY Vdate, id"));
    const QVariantList openParams{acno, acno, SqlDateParam(yearFrom)};
    const QVariantList rowParams{acno, SqlDateParam(yearFrom), SqlDateParam(asOn)};
    const LbStatements refSent{{openRef->sql(), openParams}, {rowsRef->sql(), rowParams}};
    double refNet = 0;
    int refRows = 0;
    const auto reference = [&, openRef, rowsRef] {
        const QList<QVariantList> o = openRef->rows(openParams);
        const double opening = o.isEmpty() ? 0 : NullVal(o[0][0]) + NullVal(o[0][1]);
        // The percentage's hundred and the hundred paise in a rupee cancel, so the product is
        // already in paise: it is rounded and then divided by 100. The last day counts too, so
        // 36,500 at 18 on 365 for 10 days gives 18,000 paise, or 180.00.
        const auto interest = [&](double amount, const QDate& day) {
            return std::round(amount * (rate / basis) * double(day.daysTo(asOn) + 1)) / 100;
        };
        // The opening counts on its own side and bears interest from the first day of the year,
        // like an entry made that day.
        double dr = std::max(opening, 0.0), cr = std::max(-opening, 0.0);
        double in = interest(dr, yearFrom), out = interest(cr, yearFrom);
        refRows = 0;
        // The C locale gives English month names whatever the computer's language.
        const QLocale english = QLocale::c();
        QList<QStringList> texts;
        for (const QVariantList& r : rowsRef->rows(rowParams)) {
            const QDate day = StoredDate(r[1]);
            const double d = NullVal(r[4]), c = NullVal(r[5]);
            const double rin = interest(d, day), rout = interest(c, day);
            dr += d;
            cr += c;
            in += rin;
            out += rout;
            // These texts are made so that the reference pays for formatting as a statement does;
            // nothing compares them.
            texts << QStringList{NullText(r[0]), english.toString(day, QStringLiteral("dd-MMM-yyyy")),
                                 NullText(r[2]), NullText(r[3]), QString::number(d, 'f', 2),
                                 QString::number(c, 'f', 2), QString::number(day.daysTo(asOn) + 1),
                                 QString::number(rin, 'f', 2), QString::number(rout, 'f', 2)};
            ++refRows;
        }
        texts << QStringList{QString::number(dr, 'f', 2), QString::number(cr, 'f', 2),
                             QString::number(in, 'f', 2), QString::number(out, 'f', 2)};
        // The balance checked is that of the amounts alone, debits with the opening less credits.
        // The interest sums go into the texts but not into the check.
        refNet = dr - cr;
    };
    reference();
    // The balance is in the last filled row, three further than the number of entries: 20 entries
    // put it in row 23.
    const int balanceRow = grid.spareRow() - 1;
    const QString expected =
        Money(std::fabs(refNet)) + (acc::IsCreditBalance(refNet) ? QStringLiteral(" CR") : QStringLiteral(" DR"));
    if (balanceRow != refRows + 3 || grid.text(balanceRow, acc::kIntCr) != expected)
        throw AppError(QStringLiteral("interest: %1 rows balance %2, not %3 and %4")
                           .arg(balanceRow - 3)
                           .arg(grid.text(balanceRow, acc::kIntCr))
                           .arg(refRows)
                           .arg(expected));
    say(QStringLiteral("  interest: %1 rows, balance %2, %3 statements a run")
            .arg(refRows)
            .arg(expected)
            .arg(sent.size()));
    lbPlans(co, sent, refSent, say);
    lbTimeRuns(t, repeat, program, reference);
    return t;
}

// --- the outstanding lists -------------------------------------------------------

// The debtors' list for the year as "&Show" draws it, against the group's Head
// rows and a hand-written grouped LedTbl read raw, closings summed by hand.
ReportTiming lbDebtorsOutstanding(const Db& co, int repeat, const LbSay& say) {
    const QDate last = StoredDate(co.scalar(QStringLiteral("SELECT MAX(Vdate) FROM LedTbl")));
    const QDate first = StoredDate(co.scalar(QStringLiteral("SELECT MIN(Vdate) FROM LedTbl")));
    const QString debtors = acc::OutstandingGroupFor(QStringLiteral("D"));
    ReportTiming t;
    t.name = QStringLiteral("debtors outstanding %1 - %2 (LoadGroupOutstanding)")
                 .arg(DateDMY(first), DateDMY(last));
    ReportCriteria criteria;
    criteria.name = debtors;
    criteria.from = first;
    criteria.upto = last;
    ReportGrid grid;
    const auto program = [&] { grid = RunReportNow(acc::LoadGroupOutstanding, criteria, co); };
    const LbStatements sent = lbObserved(program, say);

    t.referenceWhat = QStringLiteral("the group's Head + LedTbl grouped by account over the year; raw");
    // The ledger sum has no first day, so entries before the period are in it. Head opening plus
    // this sum is the closing balance, however the report splits it into opening and movement.
    auto rowsRef = std::make_shared<LbRaw>(
        co, QStringLiteral("SELECT h.Acno, COALESCE(h.Dr, 0) - COALESCE(h.Cr, 0), COALESCE(s.net, 0) "
                           "FROM Head h LEFT JOIN (SELECT Acno, SUM(COALESCE(DrAmt, 0) - "
                           "COALESCE(CrAmt, 0)) AS net FROM LedTbl WHERE Vdate <= ? GROUP BY Acno) "
                           "s ON s.Acno = h.Acno WHERE h.GName = ? ORDER BY h.AcName"));
    const QVariantList values{SqlDateParam(last), debtors};
    double refClosing = 0;
    int refRows = 0;
    const auto reference = [&, rowsRef] {
        refClosing = 0;
        refRows = 0;
        for (const QVariantList& r : rowsRef->rows(values)) {
            // Accounts with a nil balance are counted as well, so the list is expected to show one
            // row for each account of the group.
            refClosing += r[1].toDouble() + r[2].toDouble();
            ++refRows;
        }
    };
    reference();
    // The closing total is the row before the last and stands two further than the number of
    // accounts: with 30 accounts it is row 32 of 34.
    const int closingRow = grid.rowCount() - 2;
    // Amount and side are in separate columns and are joined for comparison with the text made by
    // hand, which is put in capitals to match the side.
    const QString shown = grid.text(closingRow, acc::kOutClosing) + grid.text(closingRow, acc::kOutSide);
    if (closingRow != refRows + 2 || shown != acc::TightBalanceText(refClosing).toUpper())
        throw AppError(QStringLiteral("debtors outstanding: %1 accounts closing %2, not %3 and %4")
                           .arg(closingRow - 2)
                           .arg(shown)
                           .arg(refRows)
                           .arg(acc::TightBalanceText(refClosing)));
    say(QStringLiteral("  debtors outstanding: %1 accounts, closing %2, %3 statements a run")
            .arg(refRows)
            .arg(shown)
            .arg(sent.size()));
    lbPlans(co, sent, {{rowsRef->sql(), values}}, say);
    lbTimeRuns(t, repeat, program, reference);
    return t;
}

// The customers' list against their ledger balances (opening and every row of
// an account of the customers' group or category) read raw.
ReportTiming lbCustomerOutstanding(const Db& co, int repeat, const LbSay& say) {
    ReportTiming t;
    t.name = QStringLiteral("customer outstanding (LoadCustomerOutstanding)");
    ReportGrid grid;
    const auto program = [&] { grid = RunReportNow(acc::LoadCustomerOutstanding, {}, co); };
    const LbStatements sent = lbObserved(program, say);
    t.referenceWhat = QStringLiteral("Head of the customers joined to LedTbl grouped by account, balance above 0; raw");
    // An account belongs to the list by its group or by its category, and one that meets both
    // still comes once, as the two are joined by OR on the same Head row.
    const QVariantList values{acc::kCustomerGroup, acc::kCustomerCategory};
    auto rowsRef = std::make_shared<LbRaw>(
        co, QStringLiteral("SELECT x.Acno, x.b FROM (SELECT h.Acno, h.AcName, h.id, COALESCE(h.Dr, 0) - "
                           "COALESCE(h.Cr, 0) + COALESCE(l.b, 0) AS b FROM Head h LEFT JOIN (SELECT Acno, "
                           "SUM(COALESCE(DrAmt, 0) - COALESCE(CrAmt, 0)) AS b FROM LedTbl GROUP BY Acno) l "
                           "ON l.Acno = h.Acno WHERE h.GName = ? OR UPPER(TRIM(h.ACType)) = ?) x "
                           "WHERE x.b > 0.005 ORDER BY x.AcName, x.id"));
    int refRows = 0;
    // Just the number of rows is kept. The rows are still read in full, since rows() fetches them
    // before they are counted.
    const auto reference = [&, rowsRef, values] { refRows = int(rowsRef->rows(values).size()); };
    reference();
    // The grid has two rows besides the customers. The check compares the number of customers and
    // not their balances.
    if (grid.rowCount() != refRows + 2)
        throw AppError(QStringLiteral("customer outstanding: %1 customers, not %2")
                           .arg(grid.rowCount() - 2)
                           .arg(refRows));
    say(QStringLiteral("  customer outstanding: %1 customers, %2 statements a run").arg(refRows).arg(sent.size()));
    lbPlans(co, sent, {{rowsRef->sql(), values}}, say);
    lbTimeRuns(t, repeat, program, reference);
    return t;
}

}  // namespace

std::vector<ReportTiming> RunLedgerBenches(const Db& co, int repeat, const LedgerFixtureCounts& c,
                                           const std::function<void(const QString&)>& say) {
    // The benchmarks run in this order on one database and some leave data behind. The payment
    // vouchers stay in the ledger, dated 1 April 2026, so the later reports that go by its last
    // day include them. Moving a benchmark can therefore change the figures of those after it.
    std::vector<ReportTiming> out;
    out.push_back(lbBalance(co, repeat, c, say));
    out.push_back(lbPending(co, repeat, c, say));
    for (ReportTiming& t : lbPaymentVoucher(co, repeat, c, say)) out.push_back(std::move(t));
    for (ReportTiming& t : lbVoucherListFilters(co, repeat, c, say)) out.push_back(std::move(t));
    out.push_back(lbReadNotes(co, repeat, c, say));
    out.push_back(lbJournalLine(co, repeat, c, say));
    // The same account by both orders: the clearing date changes which rows fall into the opening
    // and the period, so each order is checked against its own statements.
    out.push_back(lbBankStatement(co, repeat, c, acc::StatementOrder::VoucherDate, say));
    out.push_back(lbBankStatement(co, repeat, c, acc::StatementOrder::ClearingDate, say));
    out.push_back(lbRepostSales(co, repeat, c, say));
    // The hand-written purge deletes the test customers' documents and entries but not their Head
    // rows. Those are in Sundry Debtors, so the debtor reports below can count them as accounts
    // without a balance.
    out.push_back(lbSettlement(co, repeat, say));
    for (ReportTiming& t : lbAccountLedgers(co, repeat, say)) out.push_back(std::move(t));
    for (acc::TrialKind k :
         {acc::TrialKind::Summary, acc::TrialKind::OneGroup, acc::TrialKind::AllGroups})
        out.push_back(lbTrialBalance(co, repeat, k, say));
    out.push_back(lbPartyLedgerPrint(co, repeat, say));
    out.push_back(lbProfitAndLoss(co, repeat, say));
    out.push_back(lbBalanceSheet(co, repeat, say));
    out.push_back(lbGroupDetail(co, repeat, say));
    out.push_back(lbInterest(co, repeat, say));
    for (acc::DayBookLayout l : {acc::DayBookLayout::Single, acc::DayBookLayout::Double})
        out.push_back(lbDayBook(co, repeat, l, say));
    out.push_back(lbDebtorsOutstanding(co, repeat, say));
    out.push_back(lbCustomerOutstanding(co, repeat, say));
    return out;
}
