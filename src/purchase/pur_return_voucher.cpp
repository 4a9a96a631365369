/*
 * Keeps purchase returns, the vouchers for goods sent back to a supplier: numbering, line entry,
 * tax, set-offs against purchase bills, save, reopening, deletion, lists and print preparation.
 * Lines are first written to Sld as the workstation's own working rows, and set-offs to Paym under
 * its computer name; SaveReturn turns both into the stored return and writes the Purr header,
 * stock, ledger and log in one action. A saved return is read by ReadPurReturn and changed through
 * a working copy, with the stamp it was read with checked again at save or delete. The actions
 * that change lines take the series lock before they read, so numbers, lines and balances are
 * judged and written under the same lock. Refusals found inside an action leave it as an exception
 * and reach the caller as a Refusal value.
 */
#include "purchase/pur_return_voucher.h"

#include <QDateTime>
#include <algorithm>

#include "accounts/bill_allocation.h"
#include "billing/bill_customer.h"
#include "billing/bill_taxes.h"
#include "common/clock.h"
#include "common/dates.h"
#include "common/document_number.h"
#include "common/figure_limits.h"
#include "common/nulls.h"
#include "common/text_format.h"
#include "common/view_log.h"
#include "common/working_lines.h"
#include "db/like.h"
#include "db/series_locks.h"
#include "masters/hsn_codes.h"
#include "posting/document_gst.h"
#include "posting/ledger_posting.h"
#include "posting/stock_recompute.h"
#include "posting/stored_batch.h"
#include "posting/working_copy.h"
#include "printing/report_staging.h"
#include "purchase/purchase_return.h"

namespace purr {

namespace {

// Names the header table and also keys the series lock and the numbering, so the three must stay
// the same text for callers to meet on one lock.
const QString kTable = QStringLiteral("Purr");

// Carries a refusal out of a RunAction body. Throwing, rather than returning, ends the unit of
// work at that point; the function that started the action catches it and hands the Refusal back
// as an ordinary result.
struct VoucherRefused {
    Refusal refusal;
};

// A return is its "R" lines under the Purr number.
const WorkingLineKind& voucherLines() {
    // Built once, on the first call, and then shared by reference with every helper that needs to
    // know which rows make up a return.
    static const WorkingLineKind k = [] {
        WorkingLineKind w;
        w.recTypes = {QStringLiteral("R")};
        w.headerTable = kTable;
        return w;
    }();
    return k;
}

// The lines a workstation sees under a number: its own working lines, of a
// new return (another workstation may have saved the number shown
// meanwhile) or the working copy of a saved return opened for change.
QString voucherSeen() { return WorkingLinesSeenSql(voucherLines(), false, QStringLiteral("Sld")); }

// Expects a series already trimmed and in capitals, as seriesOf gives it; a differently written
// series would make a different key.
LockKey seriesLock(const QString& sr) { return locks::documentSeries(kTable, sr); }

// Describes how return numbers are formed. Sld is named beside Purr, so lines entered but not yet
// saved are part of the description too. The series is trimmed and put in capitals here, so " r"
// and "R" count as one.
DocumentNumbering numbering(const QString& series) {
    DocumentNumbering n;
    n.table = kTable;
    n.series = series.trimmed().toUpper();
    n.width = 5;
    n.seriesColumn = QStringLiteral("SR");
    n.lineTables = {QStringLiteral("Sld")};
    return n;
}

// Gives the series as it is used in keys and queries: " r1 " becomes "R1", and a blank one becomes
// "R". Using h.sr directly in a query could miss rows stored under the normal form.
QString seriesOf(const ReturnHeader& h) {
    const QString s = h.sr.trimmed().toUpper();
    return s.isEmpty() ? QStringLiteral("R") : s;
}

// A blank account is answered with false before any query is run.
bool headExists(const Db& db, const QString& acno) {
    return !acno.trimmed().isEmpty() &&
           db.scalar(QStringLiteral("SELECT 1 FROM Head WHERE AcNo = ? LIMIT 1"), {acno.trimmed()})
               .isValid();
}

// The number is trimmed here but the series is compared as passed, so callers give the result of
// seriesOf.
bool saved(const Db& db, const QString& number, const QString& sr) {
    return db
        .scalar(QStringLiteral("SELECT 1 FROM Purr WHERE Billno = ? AND SR = ? LIMIT 1"),
                {number.trimmed(), sr})
        .isValid();
}

using Batches = QList<QPair<QString, QString>>;

// Lists item and batch of the voucher's working lines, or of the one line srno. The same batch on
// two lines appears twice. Callers that delete, move or rewrite lines must call this first,
// because afterwards the old batches can no longer be read from them.
Batches lineBatches(const Db& db, const ReturnHeader& h, const QString& computer,
                    std::optional<int> srno = std::nullopt) {
    Batches out;
    // The values follow the question marks in the text: number, series, then the computer name
    // that voucherSeen asks for. The optional Srno condition is added behind them, so its value
    // goes last.
    QVariantList v{h.billNo.trimmed(), seriesOf(h), computer};
    QString sql = QStringLiteral(
                      "SELECT ICode, Bhno FROM Sld WHERE Billno = ? AND SR = ? AND Rec_Type = 'R' "
                      "AND ") +
                  voucherSeen();
    if (srno) {
        sql += QStringLiteral(" AND Srno = ?");
        v << *srno;
    }
    for (const QVariantList& r : db.rows(sql, v))
        out << QPair<QString, QString>{NullText(r.at(0)).trimmed(), NullText(r.at(1)).trimmed()};
    return out;
}

// A saved return that a purchase took cannot change.
void refuseIfUsed(const Db& db, const QString& number, const QString& sr) {
    // A number with no header under this series is not a saved return, so it passes without
    // looking for purchases that name it.
    if (!saved(db, number, sr)) return;
    if (auto m = UsedReturnMessage(db, number))
        throw VoucherRefused{Refusal{*m, QString(), false, true}};
}

// Shared by save and delete, so both entries of a return carry the same type in the log.
const QString kReturnLogType = QStringLiteral("Pur Return");

}  // namespace

// A supplier without a type counts as "Local"; CalcReturnTaxes reads a blank type the same way
// when it chooses the kind of GST.
QString SupplierType(const QString& ctype) {
    return ctype.trimmed().isEmpty() ? QStringLiteral("Local") : ctype.trimmed();
}

// Takes no lock itself, so the answer holds only while the caller keeps the series locked, as
// NewReturnNumber does. Without the lock it is a number to show, which SaveReturn may still
// replace.
QString NextReturnNumber(const Db& db, const QString& series) {
    const QString s = series.trimmed().isEmpty() ? QStringLiteral("R") : series;
    return NextDocumentNumber(db, numbering(s));
}

// Gives a new return its number and brings working lines this workstation left in the series under
// it. The lock comes before the number is read, and the lines move in the same action, so lines
// and number cannot part.
QString NewReturnNumber(const Db& db, const QString& series, const QString& computer) {
    const QString s = series.trimmed().isEmpty() ? QStringLiteral("R") : series.trimmed().toUpper();
    return RunAction(db, [&](UnitOfWork& uow) {
        uow.lock({locks::documentSeries(kTable, s)});
        const QString next = NextReturnNumber(db, s);
        // The set-offs the workstation made go with its lines.
        GatherWorkingLines(db, voucherLines(), s, computer, next, [&](const QString& from) {
            // Called with each number that lines are moved from. The computer name keeps the
            // change to this workstation's set-offs; stored ones have none, because the save sets
            // it to NULL.
            db.execCount(QStringLiteral("UPDATE Paym SET SRNo = ? WHERE SRNo = ? AND Refno = ? AND "
                                        "ComputerName = ?"),
                         {next, from, s, computer});
        });
        return next;
    });
}

// Sets up the list from which the returned item is picked: it shows the purchase tax and purchase
// rate of the item, and typing matches the beginning of the name.
ItemListSpec ReturnItemPickSpec() {
    ItemListSpec s;
    s.columns = {{QStringLiteral("IName"), QStringLiteral("IName")},
                 {QStringLiteral("ICode"), QStringLiteral("ICode")},
                 {QStringLiteral("Tax"), QStringLiteral("PTax")},
                 {QStringLiteral("Pur Rate"), QStringLiteral("Prate"), QStringLiteral("0.00"),
                  Qt::AlignRight | Qt::AlignVCenter}};
    s.filterFields = {{QStringLiteral("IName"), ItemMatch::BeginsWith}};
    s.orderBy = QStringLiteral("IName");
    return s;
}

// Returns nothing when the return is free to change, otherwise one message naming every purchase
// that took it, each with its adjusted amount. Opening a return and changing its lines both depend
// on this answer.
std::optional<QString> UsedReturnMessage(const Db& db, const QString& number) {
    const auto rows =
        db.rows(QStringLiteral("SELECT Billno, DRCR FROM Pur WHERE DRCRNO = ? ORDER BY id"),
                {number.trimmed()});
    // The empty number is ruled out here because purchases with an empty DRCRNO would match it and
    // make an unnumbered return look used.
    if (number.trimmed().isEmpty() || rows.isEmpty()) return std::nullopt;
    QString m = QStringLiteral("Credit note adjusted in purchase no.     :     ");
    for (const QVariantList& r : rows)
        m += QStringLiteral("\r ") + NullText(r.at(0)).trimmed() + QStringLiteral(" - ") +
             PlainNumber(NullVal(r.at(1))) + QStringLiteral(" | \r");
    return m + QStringLiteral("    ");
}

// Checks the two figures typed in the header and stops at the first one refused, naming the box it
// came from. Adding a line and saving call it before any writing; CalcReturnTaxes repeats it for
// callers that did not.
std::optional<Refusal> ReturnHeaderFigureRefusal(const ReturnHeader& h) {
    if (const auto no =
            FigureRefusal(FigureKind::DiscountPercent, h.discRate, QStringLiteral("Disc @")))
        return Refusal{*no, QStringLiteral("txtDiscRate")};
    if (const auto no = FigureRefusal(FigureKind::Amount, h.other, QStringLiteral("Other(+/-)")))
        return Refusal{*no, QStringLiteral("txtOther")};
    return std::nullopt;
}

// Checks one entered line without touching the database. The first figure out of bounds decides
// the message and the box named with it.
std::optional<Refusal> ReturnLineFigureRefusal(const ReturnLineEntry& e) {
    using K = FigureKind;
    // Quantity and rate can each be within bounds while their product is not, so the product is
    // checked as well. A negative total means none was typed; it is checked as 0 here and replaced
    // by quantity times rate when the line is written.
    const struct {
        K kind;
        double value;
        const char *caption, *box;
    } figures[] = {{K::SaleQuantity, e.qty, "Qnty", "txtQty"},
                   {K::Rate, e.rate, "Rate", "txtRate"},
                   {K::DiscountPercent, e.disc, "Disc", "txtDisc"},
                   {K::Amount, e.qty * e.rate, "Total", "txtQty"},
                   {K::Amount, e.total >= 0 ? e.total : 0, "Total", "txtTotal"}};
    for (const auto& f : figures)
        if (const auto no = FigureRefusal(f.kind, f.value, QLatin1String(f.caption)))
            return Refusal{*no, QLatin1String(f.box)};
    return std::nullopt;
}

// Works out the whole voucher from the lines the workstation sees, and with writeLines also stores
// each line's net rate, taxable value and GST. It takes no lock, so callers that let it write hold
// the series lock already. A bad header figure is thrown as AppError, which the handlers for
// VoucherRefused do not catch.
ReturnTotals CalcReturnTaxes(const Db& db, const ReturnHeader& h, const QString& computer,
                             bool writeLines) {
    // The lines' tax columns take the return's discount: none that no shop means.
    if (const auto no = ReturnHeaderFigureRefusal(h)) throw AppError(no->text);
    const QString sr = seriesOf(h);
    // The order matters beyond display: rows, in and out are walked by the same index below, so a
    // result is written to the id at its own position.
    const auto rows = db.rows(
        QStringLiteral("SELECT id, ICode, Qnty, Rate, Disc, Total, Tax FROM Sld WHERE Billno = ? "
                       "AND SR = ? AND Rec_Type = 'R' AND ") +
            voucherSeen() + QStringLiteral(" ORDER BY Srno, id"),
        {h.billNo.trimmed(), sr, computer});
    // Codes are put in capitals here and again at the lookup, so an item typed in another case
    // still finds its slab rule.
    QStringList codes;
    for (const QVariantList& r : rows) codes << NullText(r.at(1)).trimmed().toUpper();
    const QHash<QString, HsnSlabs> slabs = ItemTwoSlabRules(db, codes);
    QList<TaxLineIn> in;
    for (const QVariantList& r : rows) {
        TaxLineIn l;
        l.icode = NullText(r.at(1)).trimmed();
        l.qty = NullVal(r.at(2));
        l.rate = NullVal(r.at(3));
        l.disc = NullVal(r.at(4));
        l.total = NullVal(r.at(5));
        l.taxCode = NullText(r.at(6)).trimmed();
        l.tax = ReadTaxCode(db, l.taxCode);
        // A slab rule is applied only when the line's tax code was found; a line with an unknown
        // code keeps an empty rule even if its item has one.
        if (l.tax.found && slabs.contains(l.icode.toUpper()))
            l.slabs = slabs.value(l.icode.toUpper());
        in << l;
    }
    TaxBillIn bill;
    bill.discRate = h.discRate;
    bill.addCharge = h.other;
    // Blank and "local" in any case count as a local supplier; any other text does not.
    bill.local = h.custType.trimmed().isEmpty() ||
                 h.custType.trimmed().compare(QLatin1String("Local"), Qt::CaseInsensitive) == 0;
    QList<TaxLineOut> out;
    const BillTotals b = ComputeBill(PurReturnTaxRules(), in, bill, &out);

    // With writeLines false the loop is not entered at all, and only the totals below are worked
    // out.
    for (int i = 0; i < rows.size() && writeLines; ++i) {
        const TaxLineOut& o = out[i];
        const TaxLineIn& l = in[i];
        if (o.skipped) {
            // No tax row: the line carries no GST.
            const double m = (l.rate - l.rate * l.disc * 0.01) * (1 - h.discRate * 0.01);
            // The line discount comes off first, then the return's. Rate 100 with 10 % and 5 %
            // gives 90, then 85.5, so a quantity of 4 has a net amount of 342. The taxable value
            // starts from the stored Total instead, which may have been typed: 400 also gives 342,
            // a typed 380 gives 324.9.
            db.execCount(
                QStringLiteral("UPDATE Sld SET NetPRate = ?, NetPAmt = ?, IDISC = 0, "
                               "TaxValue = ?, TaxAmt = 0, SGSTRATE = 0, SGSTAMT = 0, "
                               "CGSTRATE = 0, CGSTAMT = 0, IGSTRATE = 0, IGSTAMT = 0 "
                               "WHERE id = ?"),
                {m, l.qty * m, (l.total - l.total * l.disc * 0.01) * (1 - h.discRate * 0.01),
                 rows[i].at(0)});
            continue;
        }
        // The code is written back to the line, so it has to end up as the one whose rate was
        // really used: the line's own, unless a slab chose another rate.
        QString code = l.taxCode;
        if (o.fromSlab) {
            // The purchase code of the slab's rate, the line's own when none.
            const QVariant c =
                db.scalar(QStringLiteral("SELECT TaxCode FROM Tax WHERE TaxRate = ? AND TaxType = "
                                         "'Purchase' ORDER BY id LIMIT 1"),
                          {o.gstRate});
            // A rate that has no purchase code, or one with a blank code, leaves the line's own
            // code in place, so Tax is not blanked by a failed lookup.
            if (c.isValid() && !NullText(c).trimmed().isEmpty()) code = NullText(c).trimmed();
        }
        // Both passes in one write: the taxable value without the included
        // tax, and its tax at the line's rate.
        db.execCount(
            QStringLiteral("UPDATE Sld SET NetPRate = ?, NetPAmt = ?, IDISC = ?, Tax = ?, "
                           "TaxValue = ?, TaxAmt = ?, SGSTRATE = ?, SGSTAMT = ?, "
                           "CGSTRATE = ?, CGSTAMT = ?, IGSTRATE = ?, IGSTAMT = ? "
                           "WHERE id = ?"),
            {o.netSRate, o.netSAmt, o.share, code, o.taxValue, o.taxValue * o.gstRate * 0.01,
             o.sgstRate, o.sgstAmt, o.cgstRate, o.cgstAmt, o.igstRate, o.igstAmt, rows[i].at(0)});
    }
    // The GST as the save settles and stores the lines written above; the
    // grand total from the tax as worked out.
    DocumentGstTally settled;
    // Skipped lines carry no GST and stay out of the tally, as their tax columns were written as
    // zero.
    for (const TaxLineOut& o : out)
        if (!o.skipped)
            settled.add(SettleLineGst(o.taxValue, o.igstAmt, o.cgstAmt, o.sgstAmt, o.igstRate,
                                      o.cgstRate, o.sgstRate, LineGstRule::AsWorkedOut));
    const DocumentGst gst = settled.figures();
    // Two sources meet here. The GST figures come from the settled lines, while subtotal,
    // discount, cess and grand total come from ComputeBill, so the grand total is not the sum of
    // the settled parts.
    ReturnTotals t;
    t.subTotal = b.subTotal;
    t.discount = b.discAmt;
    t.included = b.included;
    t.igst = gst.igst;
    t.sgst = gst.sgst;
    t.cgst = gst.cgst;
    t.cess = b.cess;
    t.gst = gst.tax();
    t.grand = b.billAmt;
    // Items and quantity count every line, including those without a tax row.
    t.items = in.size();
    for (const TaxLineIn& l : in) t.qty += l.qty;
    return t;
}

// Recalculates outside any other action. For a saved return opened for change it only reads, so no
// lock is taken; for a new return the lines are rewritten, which needs an action and the series
// lock.
ReturnTotals CalcReturnTaxesAlone(const Db& db, const ReturnHeader& h, const QString& computer) {
    if (h.loaded) return CalcReturnTaxes(db, h, computer, false);
    return RunAction(db, [&](UnitOfWork& uow) {
        uow.lock({locks::documentSeries(kTable, seriesOf(h))});
        return CalcReturnTaxes(db, h, computer);
    });
}

namespace {

// Whether a working copy's line may go out of its batch: the batch as it
// would stand with the copy saved in the stored lines' place (the stored
// lines' pieces back in, the copy's other lines' out), a changed line's own
// pieces not counted.
ReturnStockCheck copyStock(const Db& db, const ReturnHeader& h, const QString& computer,
                           const ReturnLineEntry& e, const QString& icode, const QString& bhno) {
    ReturnStockCheck c = CheckStk(db, icode, bhno, e.qty);
    // Without a stored batch row there is nothing to put pieces back into, so the plain check
    // stands as it is.
    if (!db.scalar(QStringLiteral("SELECT 1 FROM Batch WHERE ICode = ? AND Bhno = ? LIMIT 1"),
                   {icode, bhno})
             .isValid())
        return c;
    // Free pieces count with the quantity because they leave the batch too. The text ends in "AND
    // " so that either the stored lines or the working lines can be chosen behind it.
    const QString sums = QStringLiteral(
        "SELECT COALESCE(SUM(COALESCE(Qnty, 0) + COALESCE(Free, 0)), 0) FROM Sld WHERE Billno = ? "
        "AND SR = ? AND Rec_Type = 'R' AND ICode = ? AND Bhno = ? AND ");
    const QVariantList key{h.billNo.trimmed(), seriesOf(h), icode, bhno};
    const double stored =
        NullVal(db.scalar(sums + SavedDocumentLineSql(voucherLines(), QStringLiteral("Sld")), key));
    // Unlike the stored sum, this one needs the computer name as a further value, and the line
    // number after it when a line is being changed.
    QString own = sums + voucherSeen();
    QVariantList ownKey = key + QVariantList{computer};
    if (e.edit) {
        own += QStringLiteral(" AND Srno <> ?");
        ownKey << e.srno;
    }
    // For example, a batch at 6 whose stored return took 4, with 1 piece on another line of the
    // copy, could give 6 + 4 - 1 = 9. A request for 9 passes and one for 10 is short. The shortage
    // is judged anew because CheckStk decided it on the unadjusted 6.
    c.current += stored - NullVal(db.scalar(own, ownKey));
    c.shortOf = e.qty > c.current;
    return c;
}

}  // namespace

// Adds or changes one working line. All checks run inside the locked action and before the first
// write; then the line is written, the taxes of the whole voucher are worked out again and the
// touched batches are recomputed. The result carries the line number really used, which differs
// from the one passed in when the entry joins an existing line.
std::variant<AddedReturnLine, Refusal> AddReturnLine(const Db& db, const Parameters& p,
                                                     const ReturnHeader& h, const QString& computer,
                                                     const ReturnLineEntry& e) {
    const QString sr = seriesOf(h);
    const QString bill = h.billNo.trimmed();
    const QString icode = e.icode.trimmed();
    QString bhno = e.bhno.trimmed();
    try {
        return RunAction(db, [&](UnitOfWork& uow) -> AddedReturnLine {
            // Taken before the checks, so the lines they read are still the same when the new one
            // is written.
            uow.lock({locks::documentSeries(kTable, sr)});
            if (!headExists(db, h.acno))
                throw VoucherRefused{
                    {QStringLiteral("Invalid Party Code !!"), QStringLiteral("txtAcNo")}};
            if (icode.isEmpty() ||
                !db.scalar(QStringLiteral("SELECT 1 FROM Product WHERE ICode = ? LIMIT 1"), {icode})
                     .isValid())
                throw VoucherRefused{
                    {QStringLiteral("Invalid Item !!"), QStringLiteral("txtICode")}};
            if (bhno.isEmpty()) throw VoucherRefused{{QString(), QStringLiteral("txtBHNo"), true}};
            // The goods go back out of a batch the item has, named as stored.
            if (const std::optional<QString> stored = StoredBatchOf(db, icode, bhno))
                bhno = *stored;
            else
                throw VoucherRefused{{UnknownBatchText(icode, bhno), QStringLiteral("txtBHNo")}};
            if (e.qty <= 0)
                throw VoucherRefused{{QStringLiteral("Invalid Qty !!"), QStringLiteral("txtQty")}};
            if (auto no = ReturnLineFigureRefusal(e)) throw VoucherRefused{*no};
            if (auto no = ReturnHeaderFigureRefusal(h)) throw VoucherRefused{*no};
            refuseIfUsed(db, bill, sr);
            // Stock is tested only when this parameter is "1"; with any other value the line may
            // take more than the batch holds. A saved return is measured by copyStock, because its
            // stored lines have already taken their pieces.
            if (p.Negative.trimmed() == QLatin1String("1")) {
                // The rule of returns inside a purchase bill.
                const ReturnStockCheck c =
                    h.loaded ? copyStock(db, h, computer, e, icode, bhno)
                             : ReturnLineStock(db, {bill, sr, e.srno, e.edit}, icode, bhno, e.qty,
                                               voucherSeen(), computer);
                if (c.shortOf)
                    throw VoucherRefused{
                        {ReturnStockMessage(c.current, e.qty, u'\r'), QStringLiteral("txtQty")}};
            }
            if (e.rate <= 0)
                throw VoucherRefused{
                    {QStringLiteral("Invalid Rate !!"), QStringLiteral("txtRate")}};
            // The line is the workstation's own (a saved return's working
            // copy, or a new return's) until the save.
            AddedReturnLine added;

            // A typed name is kept; only a blank one is filled from the item.
            const QString iname =
                e.iname.trimmed().isEmpty()
                    ? NullText(db.scalar(
                          QStringLiteral("SELECT IName FROM Product WHERE ICode = ? LIMIT 1"),
                          {icode}))
                    : e.iname.trimmed();
            // The batch's own barcode, MRP and attributes go with the line.
            const auto b = db.rows(
                QStringLiteral("SELECT LotNo, MRP, SSize, Colour, Mfg, Exp, Style, Company, FIT "
                               "FROM Batch WHERE ICode = ? AND Bhno = ? ORDER BY id LIMIT 1"),
                {icode, bhno});
            // Nine values in the order of the SELECT, with blanks if no row came back. The
            // statements below use the list by position: LotNo is 0, MRP is 1 and the rest follow,
            // so a new column has to be added in each of them at the same place.
            const QVariantList batch =
                b.isEmpty() ? QVariantList{QString(), 0.0,       QString(), QString(), QString(),
                                           QString(), QString(), QString(), QString()}
                            : b.first();
            // Starts with the batch the line goes to now. For a change, the batch it came from is
            // added as well, so that both are recomputed.
            Batches touched{{icode, bhno}};
            int srno = e.srno;
            const QVariantList vdate{SqlDateParam(h.vdate)};
            if (e.edit) {
                // Read before the UPDATE, which overwrites the old item and batch on the line.
                touched << lineBatches(db, h, computer, e.srno);
                // A total of zero or more is taken as typed; a negative one asks for quantity
                // times rate.
                const double total = e.total >= 0 ? e.total : e.qty * e.rate;
                // STKOut is set to the quantity and STKIn to 0, since returned goods leave the
                // stock. The closing conditions keep the change to this workstation's line with
                // that number.
                db.execCount(
                    QStringLiteral("UPDATE Sld SET Vdate = ?, ICode = ?, IName = ?, AcNo = ?, "
                                   "AcName = ?, Qnty = ?, Rate = ?, Disc = ?, Total = ?, Tax = ?, "
                                   "STKIn = 0, STKOut = ?, ACType = ?, Bhno = ?, LotNo = ?, MRP = "
                                   "?, SSize = ?, Colour = ?, Mfg = ?, Exp = ?, Style = ?, "
                                   "Company = ?, FIT = ? WHERE Billno = ? AND SR = ? AND Srno = ? "
                                   "AND Rec_Type = 'R' AND ") +
                        voucherSeen(),
                    vdate +
                        QVariantList{icode, iname, h.acno.trimmed(), h.acname.trimmed(), e.qty,
                                     e.rate, e.disc, total, e.tax.trimmed(), e.qty, sr, bhno} +
                        batch + QVariantList{bill, sr, e.srno, computer});
            } else {
                // An entry for an item and batch already on the voucher joins that line, so one
                // batch does not spread over several lines by repeated adding.
                const auto same = db.rows(
                    QStringLiteral("SELECT id, Qnty, Srno FROM Sld WHERE Billno = ? AND SR = ? AND "
                                   "Rec_Type = 'R' AND ICode = ? AND Bhno = ? AND ") +
                        voucherSeen() + QStringLiteral(" ORDER BY id LIMIT 1"),
                    {bill, sr, icode, bhno, computer});
                if (!same.isEmpty()) {
                    // The quantities add up, while rate, discount and tax come from the newer
                    // entry and the total is worked out anew. 3 pieces at 50 followed by 2 at 60
                    // become 5 at 60, total 300; a typed total is not used here.
                    const double qty = NullVal(same[0].at(1)) + e.qty;
                    srno = same[0].at(2).toInt();
                    // MRP is the one batch value left as the line has it: the list is used as item
                    // 0, then everything from item 2 on.
                    db.execCount(
                        QStringLiteral(
                            "UPDATE Sld SET Vdate = ?, AcNo = ?, AcName = ?, IName = ?, Qnty = ?, "
                            "Free = 0, Rate = ?, Disc = ?, Total = ?, Tax = ?, Extra1 = '', "
                            "STKIn = 0, STKOut = ?, IRate = 0, ACType = ?, LotNo = ?, SSize = ?, "
                            "Colour = ?, Mfg = ?, Exp = ?, Style = ?, Company = ?, FIT = ? "
                            "WHERE id = ?"),
                        vdate +
                            QVariantList{h.acno.trimmed(), h.acname.trimmed(), iname, qty, e.rate,
                                         e.disc, e.rate * qty, e.tax.trimmed(), qty, sr,
                                         batch.at(0)} +
                            batch.mid(2) + QVariantList{same[0].at(0)});
                } else {
                    srno = static_cast<int>(NullVal(db.scalar(
                               QStringLiteral("SELECT MAX(Srno) FROM Sld WHERE Billno = ? AND SR "
                                              "= ? AND Rec_Type = 'R' AND ") +
                                   voucherSeen(),
                               {bill, sr, computer}))) +
                           1;
                    const double total = e.total >= 0 ? e.total : e.qty * e.rate;
                    // Series goes in twice, for SR and ACType. WorkCopy is 1 for a line added to
                    // an opened saved return and NULL for a line of a new one, which tells the two
                    // kinds of working line apart.
                    db.execCount(
                        QStringLiteral(
                            "INSERT INTO Sld (Billno, Vdate, ICode, IName, Bhno, AcNo, AcName, "
                            "Qnty, Free, Rate, Disc, Total, Rec_Type, Tax, Srno, STKIn, STKOut, "
                            "SR, ACType, ComputerName, LotNo, MRP, SSize, Colour, Mfg, Exp, "
                            "Style, Company, FIT, WorkCopy) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, "
                            "?, ?, ?, 'R', ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        QVariantList{bill} + vdate +
                            QVariantList{icode, iname, bhno, h.acno.trimmed(), h.acname.trimmed(),
                                         e.qty, e.rate, e.disc, total, e.tax.trimmed(), srno, e.qty,
                                         sr, sr, computer} +
                            batch +
                            QVariantList{h.loaded ? QVariant(1)
                                                  : QVariant(QMetaType(QMetaType::Int))});
                }
            }
            // Every line is worked out again, not just the new one, because the discount and the
            // other charge belong to the whole voucher.
            CalcReturnTaxes(db, h, computer);
            // Runs after the line is in its final state, since the batches are recomputed from
            // what is stored then.
            UpdateDocumentStock(db, touched);
            added.srno = srno;
            return added;
        });
    } catch (const VoucherRefused& r) {
        return r.refusal;
    }
}

// Removes one working line and brings taxes and stock into line with what is left. The remaining
// lines keep their numbers. If no line has the number, nothing is deleted and the recalculation
// still runs.
std::variant<RemovedLine, Refusal> RemoveReturnLine(const Db& db, const ReturnHeader& h,
                                                    const QString& computer, int srno) {
    const QString sr = seriesOf(h);
    try {
        return RunAction(db, [&](UnitOfWork& uow) {
            uow.lock({locks::documentSeries(kTable, sr)});
            refuseIfUsed(db, h.billNo, sr);
            // Only the workstation's own line: a saved return changes at its save.
            RemovedLine out;
            // The batch has to be noted before the DELETE, as the row that names it is gone
            // afterwards.
            const Batches touched = lineBatches(db, h, computer, srno);
            db.execCount(QStringLiteral("DELETE FROM Sld WHERE Billno = ? AND SR = ? AND Srno = ? "
                                        "AND Rec_Type = 'R' AND ") +
                             voucherSeen(),
                         {h.billNo.trimmed(), sr, srno, computer});
            CalcReturnTaxes(db, h, computer);
            UpdateDocumentStock(db, touched);
            return out;
        });
    } catch (const VoucherRefused& r) {
        return r.refusal;
    }
}

// Returns the lines as the workstation sees them, in line order. SaveReturn also uses it to find
// out whether there is anything to save. The column list and ReadPurchaseLine come as a pair, so a
// change to one needs the other.
QList<ReturnLineRow> LoadReturnLines(const Db& db, const ReturnHeader& h, const QString& computer) {
    QList<ReturnLineRow> out;
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT %1 FROM Sld WHERE Billno = ? AND SR = ? AND Rec_Type = 'R' "
                                "AND ")
                         .arg(PurchaseLineColumns(QStringLiteral("NetSAmt"))) +
                     voucherSeen() + QStringLiteral(" ORDER BY Srno, id"),
                 {h.billNo.trimmed(), seriesOf(h), computer}))
        out << ReadPurchaseLine<ReturnLineRow>(r, nullptr, &ReturnLineRow::company);
    return out;
}

// Stores a new return or the changes to a saved one. Under the locks it settles the number and
// claims the document, works out the taxes, writes the header, turns working lines and set-offs
// into stored ones, and then recomputes stock, posts the ledger and writes the log. Later steps
// read what earlier ones wrote, so the order has to be kept.
std::variant<SavedReturn, Refusal> SaveReturn(const Db& db, const Db& mainDb, const Parameters& p,
                                              const ReturnHeader& h, const QString& computer,
                                              const QString& user, const QString& token) {
    if (h.refNo.trimmed().isEmpty())
        return Refusal{QStringLiteral("Invalid Ref No. !!"), QStringLiteral("txtRefNo")};
    if (!headExists(db, h.acno))
        return Refusal{QStringLiteral("Invalid Supp Name !!"), QStringLiteral("txtAcName")};
    if (auto no = ReturnHeaderFigureRefusal(h)) return *no;
    // A saved return's lines are counted after its claim: one deleted
    // elsewhere is told as such.
    const Refusal noLines{QStringLiteral("No Records For Save !!"), QString()};
    if (!h.loaded && LoadReturnLines(db, h, computer).isEmpty()) return noLines;

    const QString sr = seriesOf(h);
    SavedReturn out;
    // The number may change during the save, so a copy is worked on; h keeps the number shown on
    // the screen, which is needed to find the lines that have to move.
    ReturnHeader r = h;
    r.sr = sr;
    try {
        RunAction(db, [&](UnitOfWork& uow) {
            // The ledger's locks are taken together with the series lock in one call, before
            // anything is read or written.
            QList<LockKey> keys{locks::documentSeries(kTable, sr)};
            keys << LedgerPostingLocks(kPurReturnStatus);
            uow.lock(keys);
            // Results are reset at the start of the body, so a body run a second time would not
            // carry over warnings or a replaced number from the first.
            out.warnings = Warnings();
            out.shownNo.clear();
            r.billNo = h.billNo.trimmed();
            if (h.loaded) {
                refuseIfUsed(db, r.billNo, sr);
                // Changed or deleted elsewhere since it was opened: nothing is
                // written, no ledger row nor set-off.
                out.stamp = ClaimSavedDocument(db, guarded::purchaseReturn(), sr, r.billNo, true,
                                               h.stamp, token);
                if (LoadReturnLines(db, h, computer).isEmpty()) throw VoucherRefused{noLines};
            } else {
                // The number on the screen is only a proposal until now. The condition and its
                // values describe this workstation's own lines in the series.
                r.billNo = TakeDocumentNumber(db, uow, numbering(sr), r.billNo,
                                              QStringLiteral("Rec_Type = 'R' AND SR = ? AND "
                                                             "ComputerName = ?"),
                                              {sr, computer});
                // If the screen shows 12 and the save is given 13, shownNo becomes 12 so the
                // caller can tell the user, and the lines and set-offs move from 12 to 13. Every
                // later step looks under r.billNo and would find no lines without the move.
                if (r.billNo != h.billNo.trimmed()) {
                    out.shownNo = h.billNo.trimmed();
                    MoveDraftBatches(db, voucherLines(), sr, computer, out.shownNo, r.billNo);
                    // This workstation's set-offs go with its lines.
                    db.execCount(QStringLiteral("UPDATE Paym SET SRNo = ? WHERE SRNo = ? AND "
                                                "Refno = ? AND ComputerName = ?"),
                                 {r.billNo, out.shownNo, sr, computer});
                }
                // A new return has no earlier state to compare with, so no stamp is passed; the
                // claim returns the first one.
                out.stamp = ClaimSavedDocument(db, guarded::purchaseReturn(), sr, r.billNo, false,
                                               std::nullopt, token);
            }
            // The goods go out only of batches the items have: a batch
            // deleted since its line was added refuses the return.
            RequireStoredBatchesOfLines(
                db, QStringLiteral("Sld"),
                QStringLiteral("Billno = ? AND SR = ? AND Rec_Type = 'R' AND ") + voucherSeen(),
                {r.billNo, sr, computer});
            // Writes the tax columns of the lines under their final number. It has to come before
            // the settling below, which works on those stored columns.
            out.totals = CalcReturnTaxes(db, r, computer);
            {
                // The return's GST is its lines', to the paisa.
                const DocumentGst gst = SettleDocumentGst(
                    db,
                    QStringLiteral("Billno = ? AND SR = ? AND Rec_Type = 'R' AND ") + voucherSeen(),
                    {r.billNo, sr, computer});
                // The settled figures replace those just worked out, so header and lines agree.
                // The grand total keeps its value.
                out.totals.igst = gst.igst;
                out.totals.sgst = gst.sgst;
                out.totals.cgst = gst.cgst;
                out.totals.gst = gst.tax();
            }
            // Lines within their bounds can still add up past what a column holds.
            if (const auto no = FigureRefusal(FigureKind::Amount, out.totals.grand,
                                              QStringLiteral("Grand Total")))
                throw VoucherRefused{Refusal{*no, QString()}};
            // Noted while the lines are still working lines, because lineBatches looks only at
            // those and would miss them once they are stored.
            const Batches batches = lineBatches(db, r, computer);
            const ReturnTotals& t = out.totals;
            // A cash return is wholly received and a credit one wholly open: a grand total of 1050
            // gives 1050 and 0 for cash, 0 and 1050 for credit.
            const double rec = r.cash ? t.grand : 0;
            const double bal = r.cash ? 0 : t.grand;
            // These values and the column names in cols are matched by position only; a new header
            // field must be put at the same place in both lists.
            const QVariantList common{SqlDateParam(r.vdate),
                                      r.refNo.trimmed(),
                                      DateForSql(r.refDate),
                                      r.acno.trimmed(),
                                      r.acname.trimmed(),
                                      t.subTotal,
                                      r.other,
                                      t.grand,
                                      r.cash ? QStringLiteral("Cash") : QStringLiteral("Credit"),
                                      user,
                                      t.gst,
                                      bal,
                                      rec,
                                      r.discRate,
                                      t.discount,
                                      t.igst,
                                      t.sgst,
                                      t.cgst};
            const QStringList cols{"Vdate",   "Refno",   "RefDate", "Acno",      "Acname",
                                   "Samt",    "Other",   "Bamt",    "Pamt_type", "InvUser",
                                   "TaxAmt",  "BalAmt",  "RecAmt",  "DiscRate",  "DiscAmt",
                                   "IGSTAMT", "SGSTAMT", "CGSTAMT"};
            // The row's existence, not h.loaded, decides between insert and update, and sets
            // whether the log speaks of a new or a changed return.
            const QVariant id = db.scalar(
                QStringLiteral("SELECT id FROM Purr WHERE Billno = ? AND SR = ?"), {r.billNo, sr});
            if (!id.isValid()) {
                // The repeated part gives one placeholder for each of the 18 shared columns, and
                // the three written out are for number, series and time. InvTime is set only here,
                // so a later change keeps the time of the first save.
                db.execCount(QStringLiteral("INSERT INTO Purr (%1, Billno, SR, InvTime) VALUES "
                                            "(%2?, ?, ?)")
                                 .arg(cols.join(QStringLiteral(", ")),
                                      QStringLiteral("?, ").repeated(cols.size())),
                             common + QVariantList{r.billNo, sr, InvoiceTimeText(Now())});
                out.created = true;
            } else {
                QStringList sets;
                for (const QString& c : cols) sets << c + QStringLiteral(" = ?");
                // The id goes after the shared values because its placeholder stands last, in the
                // WHERE clause.
                db.execCount(QStringLiteral("UPDATE Purr SET %1 WHERE id = ?")
                                 .arg(sets.join(QStringLiteral(", "))),
                             common + QVariantList{id});
                out.created = false;
            }
            // Date and supplier may have been changed in the header after lines were entered, so
            // they are copied to every line once more. This has to happen while voucherSeen still
            // finds them as working lines.
            db.execCount(QStringLiteral("UPDATE Sld SET Vdate = ?, AcNo = ?, AcName = ? WHERE "
                                        "Billno = ? AND SR = ? AND Rec_Type = 'R' AND ") +
                             voucherSeen(),
                         {SqlDateParam(r.vdate), r.acno.trimmed(), r.acname.trimmed(), r.billNo, sr,
                          computer});
            // The lines now belong to the saved return: a saved return's
            // working copy takes its stored lines' place, their stock with it.
            if (h.loaded)
                PutWorkingCopyInPlace(db, voucherLines(), sr, r.billNo, computer);
            else
                MarkWorkingLinesSaved(db, voucherLines(), sr, r.billNo, computer);
            // A set-off without a computer name is a stored one. Until this point it belonged to
            // the workstation and could be dropped with its draft.
            db.execCount(QStringLiteral("UPDATE Paym SET ComputerName = NULL WHERE SRNo = ? AND "
                                        "Refno = ? AND ComputerName = ?"),
                         {r.billNo, sr, computer});
            // Stored set-offs taken off on the screen go with the save.
            if (h.loaded)
                for (const qint64 id : h.droppedSetOffs)
                    db.execCount(QStringLiteral("DELETE FROM Paym WHERE id = ? AND SRNo = ? AND "
                                                "Refno = ?"),
                                 {id, r.billNo, sr});
            // Stock follows once the lines have their final place, and the ledger after the
            // header, from which the posting takes the return.
            UpdateDocumentStock(db, batches);
            PostPurReturnLedger(db, uow, p, r.billNo, out.warnings);
            LogPurchaseDocument(db, mainDb, user,
                                {r.billNo, h.vdateText, out.totals.grand, LogActionOf(out.created),
                                 kReturnLogType, r.acname.trimmed(), r.refNo.trimmed()});
        });
    } catch (const VoucherRefused& x) {
        return x.refusal;
    } catch (const UnknownBatch& x) {
        // Comes from the check that each line's batch still exists. It belongs to no single box,
        // so none is named.
        return Refusal{x.text(), QString()};
    }
    // Set only when the action has ended without an exception, so a refused save does not report a
    // number.
    out.billNo = r.billNo;
    ForwardViewLog(db, mainDb);
    return out;
}

// Loads the header of a saved return for change. An empty result means there is no such number,
// and a Refusal that a purchase has used the return. Lines are not read here; OpenReturnCopy makes
// the copy they are changed in.
std::variant<std::monostate, ReadReturn, Refusal> ReadPurReturn(const Db& db,
                                                                const QString& number) {
    // The stamp before the row, so a change made meanwhile is never taken
    // for the one loaded.
    const QVariant series =
        db.scalar(QStringLiteral("SELECT SR FROM Purr WHERE Billno = ? ORDER BY id LIMIT 1"),
                  {number.trimmed()});
    const int stamp = series.isValid() ? ReadDocumentStamp(db, guarded::purchaseReturn(),
                                                           NullText(series), number)
                                       : 0;
    const auto rows = db.rows(
        QStringLiteral("SELECT SR, Vdate, Acno, Acname, Refno, RefDate, Samt, Other, DiscRate, "
                       "DiscAmt, TaxAmt, Bamt, Pamt_type FROM Purr WHERE Billno = ? ORDER BY id "
                       "LIMIT 1"),
        {number.trimmed()});
    // Tested before the used check, so an unknown number is reported as not found and not as a
    // refusal.
    if (number.trimmed().isEmpty() || rows.isEmpty()) return std::monostate{};
    if (auto m = UsedReturnMessage(db, number)) return Refusal{*m, QString(), false, true};
    const QVariantList& r = rows.first();
    ReadReturn out;
    ReturnHeader& h = out.header;
    h.billNo = number.trimmed();
    h.sr = NullText(r.at(0)).trimmed();
    h.vdate = DateFromText(NullText(r.at(1)));
    h.vdateText = DateDMY(h.vdate);
    h.acno = NullText(r.at(2));
    h.acname = NullText(r.at(3));
    // The supplier type is not kept in the header but read from the account now. A supplier whose
    // type was changed since the save is therefore taxed by the new type on the next calculation.
    h.custType = SupplierType(NullText(db.scalar(
        QStringLiteral("SELECT CType FROM Head WHERE AcNo = ? LIMIT 1"), {h.acno.trimmed()})));
    h.refNo = NullText(r.at(4));
    h.refDate = DateFromText(NullText(r.at(5)));
    out.samt = NullVal(r.at(6));
    h.other = NullVal(r.at(7));
    h.discRate = NullVal(r.at(8));
    out.discAmt = NullVal(r.at(9));
    out.taxAmt = NullVal(r.at(10));
    out.bamt = NullVal(r.at(11));
    // Only "Credit", in any case, makes a credit return; a blank or other text is read as cash.
    h.cash =
        NullText(r.at(12)).trimmed().compare(QLatin1String("Credit"), Qt::CaseInsensitive) != 0;
    // This flag and the stamp go together: the flag sends save, stock check and set-offs down the
    // path for saved returns, and the stamp lets save and delete notice that someone else changed
    // the document.
    h.loaded = true;
    h.stamp = stamp;
    return out;
}

// Deletes a saved return with its lines, set-offs and ledger rows. An empty result means it was
// deleted, or that the claim passed but no header was there. Warnings are handed out only after a
// completed delete.
std::optional<Refusal> DeleteReturn(const Db& db, const Db& mainDb, const Parameters& p,
                                    const ReturnHeader& h, const QString& user,
                                    const QString& computer, const QString& token,
                                    Warnings* warnings) {
    const QString no = h.billNo.trimmed();
    const QString sr = seriesOf(h);
    QVariantList head;
    Warnings w;
    try {
        RunAction(db, [&](UnitOfWork& uow) {
            QList<LockKey> keys{locks::documentSeries(kTable, sr)};
            keys << LedgerPostingLocks(kPurReturnStatus);
            uow.lock(keys);
            // Read before the delete, because the set-offs, the log entry and the used message all
            // come while or after the row disappears.
            const auto rows = db.rows(
                QStringLiteral("SELECT SR, Acno, Acname, Refno, Bamt, Vdate FROM Purr WHERE "
                               "Billno = ? AND SR = ? ORDER BY id LIMIT 1"),
                {no, sr});
            const QVariant used = db.scalar(
                QStringLiteral("SELECT Billno FROM Pur WHERE DRCRNO = ? ORDER BY id LIMIT 1"),
                {no});
            if (used.isValid())
                throw VoucherRefused{
                    {QStringLiteral("Credit note adjusted in Purchase no.     :     ") +
                         NullText(used).trimmed() + QStringLiteral("    "),
                     QString(), false, true}};
            // Changed or deleted elsewhere since it was opened: nothing goes.
            ClaimDocument(db, guarded::purchaseReturn(), sr, no, h.stamp.value_or(0), token,
                          GuardedAction::Delete);
            // A refusal without text ends the action here and becomes an empty result in the
            // handler below, so the user gets no message.
            if (rows.isEmpty()) throw VoucherRefused{{QString(), QString(), false, true}};
            head = rows.first();
            db.execCount(QStringLiteral("DELETE FROM Purr WHERE Billno = ? AND SR = ?"), {no, sr});
            // The stored lines, and the working copy this workstation held.
            DeleteWithWorkingCopy(db, voucherLines(), sr, no, computer);
            // Uses the account stored in the header, not the one on the screen, which may have
            // been changed without a save.
            db.execCount(
                QStringLiteral("DELETE FROM Paym WHERE SRNo = ? AND Acno = ? AND Refno = ?"),
                {no, NullText(head.at(1)).trimmed(), sr});
            // The header is gone: the posting leaves no rows.
            PostPurReturnLedger(db, uow, p, no, w);
            // Date, amount, supplier and reference are taken from the row read earlier, so the
            // entry describes the return as it was stored.
            LogPurchaseDocument(
                db, mainDb, user,
                {no, DateDMY(DateFromText(NullText(head.at(5)))), NullVal(head.at(4)), kLogRemove,
                 kReturnLogType, NullText(head.at(2)).trimmed(), NullText(head.at(3)).trimmed()});
        });
    } catch (const VoucherRefused& r) {
        if (r.refusal.text.isEmpty()) return std::nullopt;
        return r.refusal;
    }
    ForwardViewLog(db, mainDb);
    // The pointer is optional, and the caller's list is left alone when the delete was refused.
    if (warnings) *warnings = w;
    return std::nullopt;
}

// --- Guards ---------------------------------------------------------------------

bool HasUnsavedLines(const Db& db, const QString& number, const QString& sr,
                     const QString& computer) {
    // Tells whether this workstation has working lines under the number. Without a number there is
    // no draft to ask about.
    if (number.trimmed().isEmpty()) return false;
    const QString series = sr.trimmed().isEmpty() ? QStringLiteral("R") : sr.trimmed().toUpper();
    return HasWorkingDraft(db, voucherLines(), series, computer, number);
}

// Makes the working copy in which a saved return's lines are changed; the stored lines stay in
// force until the save puts the copy in their place.
int OpenReturnCopy(const Db& db, const ReturnHeader& h, const QString& computer) {
    const QString sr = seriesOf(h);
    return OpenWorkingCopy(db, seriesLock(sr), voucherLines(), sr, h.billNo, computer);
}

bool ReturnLinesChanged(const Db& db, const ReturnHeader& h, const QString& computer) {
    // A return without a number has no lines, so it cannot have changed. Otherwise lines are
    // compared first, and set-offs count only for a saved return.
    if (h.billNo.trimmed().isEmpty()) return false;
    if (WorkingLinesChanged(db, voucherLines(), seriesOf(h), computer, h.billNo, h.loaded))
        return true;
    // A saved return's set-offs made or taken off on the screen.
    return h.loaded && (!h.droppedSetOffs.isEmpty() ||
                        db.scalar(QStringLiteral("SELECT 1 FROM Paym WHERE SRNo = ? AND Refno = ? "
                                                 "AND ComputerName = ? LIMIT 1"),
                                  {h.billNo.trimmed(), seriesOf(h), computer})
                            .isValid());
}

namespace {

// The set-offs the workstation made with its unsaved lines or its working
// copy (under number, or any number of the series).
void dropOwnSetOffs(const Db& db, const QString& sr, const QString& computer,
                    const QString& number) {
    QString sql = QStringLiteral("DELETE FROM Paym WHERE Refno = ? AND ComputerName = ?");
    QVariantList v{sr, computer};
    // With an empty number the condition is left out, and all of this workstation's set-offs in
    // the series go, whatever return they were made for. Stored set-offs have no computer name and
    // are not matched in either case.
    if (!number.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND SRNo = ?");
        v << number.trimmed();
    }
    db.execCount(sql, v);
}

}  // namespace

// Moves the workstation's lines and set-offs to a fresh number, so that work on a return can go on
// as a new one. The header passed in is not changed; the caller must go on with the number
// returned.
QString KeepReturnLinesAsNew(const Db& db, const ReturnHeader& h, const QString& computer) {
    const QString sr = seriesOf(h);
    return RunAction(db, [&](UnitOfWork& uow) {
        uow.lock({seriesLock(sr)});
        const QString next = FreshDocumentNumber(db, numbering(sr), guarded::purchaseReturn(), sr);
        KeepWorkingLinesAsNew(db, voucherLines(), sr, h.billNo, next, computer);
        // Set-offs made with the workstation's lines go with them.
        db.execCount(QStringLiteral("UPDATE Paym SET SRNo = ? WHERE SRNo = ? AND Refno = ? AND "
                                    "ComputerName = ?"),
                     {next, h.billNo.trimmed(), sr, computer});
        return next;
    });
}

// Called when the user leaves the return. Kept means the user did not agree to discard and
// everything stays; Discarded means changes were dropped; None means there were none to lose, even
// though an unchanged copy has been removed.
DraftLeft LeaveReturnDraft(const Db& db, const ReturnHeader& h, const QString& computer) {
    if (h.billNo.trimmed().isEmpty()) return DraftLeft::None;
    // Worked out before the discard and remembered, since afterwards there is nothing left to
    // compare.
    const bool changed = ReturnLinesChanged(db, h, computer);
    if (changed && prompts().ask(kAppTitle, kDiscardDraftQuestion, Icon::Question) != Answer::Yes)
        return DraftLeft::Kept;
    // An unchanged copy goes without a word.
    DiscardReturnLines(db, h, computer);
    return changed ? DraftLeft::Discarded : DraftLeft::None;
}

void OfferLeftReturnDraft(const Db& db, const QString& series, const QString& computer) {
    const QString sr =
        series.trimmed().isEmpty() ? QStringLiteral("R") : series.trimmed().toUpper();
    // The lines left behind may stand under several numbers, so the callback passes an empty
    // number and clears the workstation's set-offs for the whole series.
    OfferLeftDraft(db, seriesLock(sr), voucherLines(), sr, computer,
                   [&](const DraftBatches&) { dropOwnSetOffs(db, sr, computer, QString()); });
}

void DiscardReturnLines(const Db& db, const ReturnHeader& h, const QString& computer) {
    if (h.billNo.trimmed().isEmpty()) return;
    const QString sr = seriesOf(h);
    // Here the draft's number is known, so only the set-offs made under it are dropped along with
    // its lines.
    DiscardWorkingDraft(db, seriesLock(sr), voucherLines(), sr, computer, h.billNo,
                        [&](const DraftBatches&) { dropOwnSetOffs(db, sr, computer, h.billNo); });
}

// Lists returns as display text, all of them for a blank filter. The supplier name must begin with
// the filter, while reference, number and amount may contain it anywhere. The amount is searched
// as text, so "105" also finds 1050.
QList<QStringList> ListReturns(const Db& db, const QString& filter) {
    const QString t = filter.trimmed();
    QString sql = QStringLiteral(
        "SELECT Billno, Vdate, Acno, Acname, Refno, RefDate, Samt, Other, Bamt FROM Purr");
    QVariantList v;
    if (!t.isEmpty()) {
        const Engine e = db.engine();
        sql += QStringLiteral(" WHERE ") + LikeSql(e, QStringLiteral("Acname")) +
               QStringLiteral(" OR ") + LikeSql(e, QStringLiteral("Refno")) +
               QStringLiteral(" OR ") + LikeSql(e, QStringLiteral("Billno")) +
               QStringLiteral(" OR ") + LikeSql(e, QStringLiteral("CAST(Bamt AS TEXT)"));
        // One pattern for each condition above, in the same order; the first differs from the
        // others in how it matches.
        v << LikePattern(t, LikeMatch::StartsWith) << LikePattern(t, LikeMatch::Contains)
          << LikePattern(t, LikeMatch::Contains) << LikePattern(t, LikeMatch::Contains);
    }
    sql += QStringLiteral(" ORDER BY Billno, id");
    QList<QStringList> out;
    for (const QVariantList& r : db.rows(sql, v)) {
        QStringList row;
        row << NullText(r.at(0)) << DateDMY(DateFromText(NullText(r.at(1)))) << NullText(r.at(2))
            << NullText(r.at(3)) << NullText(r.at(4)) << DateDMY(DateFromText(NullText(r.at(5))));
        // Columns 6 to 8 are subtotal, other charge and bill amount, shown with two decimals:
        // 1050.5 becomes 1,050.50.
        for (int i = 6; i < 9; ++i)
            row << FormatNumber(NullVal(r.at(i)), QStringLiteral("#,##0.00"));
        out << row;
    }
    return out;
}

// Lists the lines bought from a supplier, from which goods can be chosen for return, narrowed to
// one purchase if refNo is given. It reads the "P" lines, not the "R" lines the rest of the code
// works with.
QList<PurchaseLineRow> LoadSupplierPurchaseLines(const Db& db, const QString& acno,
                                                 const QString& refNo, const QString& filter) {
    QString sql =
        QStringLiteral("SELECT %1, Billno, Vdate FROM Sld WHERE Rec_Type = 'P' AND AcNo = ?")
            .arg(PurchaseLineColumns(QStringLiteral("NetSAmt")));
    QVariantList v{acno.trimmed()};
    if (!refNo.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND Billno = ?");
        v << refNo.trimmed();
    }
    const QString t = filter.trimmed();
    if (!t.isEmpty()) {
        const Engine e = db.engine();
        QStringList any;
        // Each condition is added together with its value, so text and values stay in step when a
        // column is added to the list.
        for (const char* c : {"IName", "Style", "SSize", "Colour"}) {
            any << LikeSql(e, QString::fromLatin1(c));
            v << LikePattern(t, LikeMatch::StartsWith);
        }
        any << LikeSql(e, QStringLiteral("LotNo"));
        v << LikePattern(t, LikeMatch::Contains);
        // The brackets hold the alternatives together; without them an OR would let lines of other
        // suppliers through.
        sql += QStringLiteral(" AND (") + any.join(QStringLiteral(" OR ")) + u')';
    }
    sql += QStringLiteral(" ORDER BY Srno DESC, id DESC");
    QList<PurchaseLineRow> out;
    for (const QVariantList& r : db.rows(sql, v)) {
        auto l = ReadPurchaseLine(r, &PurchaseLineRow::netAmt, &PurchaseLineRow::company);
        // Number and date were added behind the shared column list, which fills places 0 to 20. A
        // column added to that list moves both of these positions.
        l.billNo = NullText(r.at(21));
        l.vdate = DateDMY(DateFromText(NullText(r.at(22))));
        out << l;
    }
    return out;
}

// An empty result means there is no such purchase, which is different from 0, a purchase without
// discount.
std::optional<double> PurchaseDiscRate(const Db& db, const QString& refNo) {
    const auto rows =
        db.rows(QStringLiteral("SELECT DiscRate FROM Pur WHERE Billno = ? ORDER BY id LIMIT 1"),
                {refNo.trimmed()});
    if (refNo.trimmed().isEmpty() || rows.isEmpty()) return std::nullopt;
    return NullVal(rows[0].at(0));
}

// Checks that the return last saved on the screen exists, fills the report data for it and chooses
// the layout. The caller gets either a report file or a refusal that says why there is none.
ReturnPrint PreparePurReturnPrint(const Db& db, const Parameters& p, const QString& lastSaved) {
    ReturnPrint out;
    const QString no = lastSaved.trimmed();
    if (no.isEmpty() ||
        !db.scalar(QStringLiteral("SELECT 1 FROM Purr WHERE Billno = ? LIMIT 1"), {no}).isValid()) {
        QString text = QStringLiteral("Invalid Bill No !!");
        if (no.isEmpty())
            text += QStringLiteral(
                "\nNo return was saved on this screen: save the return, or "
                "open one with Edit, then Print.");
        out.refusal = Refusal{text, QString()};
        return out;
    }
    // Filled before the layout is chosen, so the data is there even when a refusal follows.
    FillPurReturnReport(no);
    if (p.PurReturnFormat == QLatin1String("RPTFormat")) {
        // Without a template name there is nothing to run: stop after saying so.
        if (p.RPTPurR.trimmed().isEmpty())
            out.refusal = Refusal{
                QStringLiteral(" Please Define File !! System Parameter\rInvalid File Name!!"),
                QString()};
        else
            out.reportFile = p.RPTPurR.trimmed();
    } else if (p.PurReturnFormat == QLatin1String("PRFormat1")) {
        out.reportFile = kPurReturnTemplate;
    } else {
        out.refusal = Refusal{
            NoPrintLayoutText(p.PurReturnFormat, QStringLiteral("Purchase Return")), QString()};
    }
    return out;
}

// Lists the set-offs of the return and adds up what they use. For a saved return h.loaded widens
// the condition so that the stored ones are included beside the workstation's own.
SetOffs LoadAdjustments(const Db& db, const ReturnHeader& h, const QString& computer) {
    SetOffs s;
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT id, Billno, VDate, BAMT, ADJAMT, RECAMT FROM Paym WHERE "
                                "SRNo = ? AND Acno = ? AND Refno = ? AND ") +
                     WorkingLinesSeenSql(voucherLines(), h.loaded, QStringLiteral("Paym")) +
                     QStringLiteral(" ORDER BY id"),
                 {h.billNo.trimmed(), h.acno.trimmed(), seriesOf(h), computer})) {
        // A stored set-off taken off on the screen stays in the table until the save. Leaving it
        // out here hides it and also frees its amount for a new one.
        if (h.droppedSetOffs.contains(r.at(0).toLongLong())) continue;
        SetOffRow row{r.at(0).toLongLong(), NullText(r.at(1)), NullText(r.at(2)),
                      NullVal(r.at(3)),     NullVal(r.at(4)),  NullVal(r.at(5))};
        s.adjusted += row.recAmt;
        s.rows << row;
    }
    return s;
}

// Sets part of the return off against a pending purchase bill and returns the amount really
// recorded, which can be less than asked for.
std::variant<double, Refusal> AddSetOff(const Db& db, const ReturnHeader& h,
                                        const QString& computer, double grandTotal,
                                        const QString& billNo, double amount) {
    const QString sr = seriesOf(h);
    if (const auto no = FigureRefusal(FigureKind::Amount, amount, QStringLiteral("Amount.")))
        return Refusal{*no, QStringLiteral("txtRecAmt")};
    try {
        return RunAction(db, [&](UnitOfWork& uow) -> double {
            // The bill's key as the vouchers take it: one workstation at a
            // time reads its balance and lowers it.
            uow.lock(
                {seriesLock(sr), locks::lookupKey(QStringLiteral("BILL"),
                                                  acc::AllocationTable(acc::BillSide::Purchase) +
                                                      u'.' + billNo.trimmed())});
            if (grandTotal <= 0)
                throw VoucherRefused{{QStringLiteral("No. amount for adjustment!!"), QString()}};
            refuseIfUsed(db, h.billNo, sr);
            std::optional<acc::PendingBill> bill;
            // Bill numbers are compared without regard to case, and the stored spelling is what
            // gets written to the set-off.
            for (const acc::PendingBill& b :
                 acc::LoadPendingBills(db, h.acno, acc::BillSide::Purchase))
                if (b.billNo.compare(billNo.trimmed(), Qt::CaseInsensitive) == 0) bill = b;
            if (!bill)
                throw VoucherRefused{
                    {QStringLiteral("Invalid Billno !!"), QStringLiteral("txtBillno")}};
            // Read under the lock, so a set-off added just before is already counted.
            const double left = grandTotal - LoadAdjustments(db, h, computer).adjusted;
            // The smallest of three limits applies. Asking for 500 when the return of 800 has 400
            // set off already and the bill is open for 300 records min(500, 400, 300) = 300.
            const double amt = std::min({amount, left, bill->bal});
            // Reached for an amount of zero or less, and also when the return has nothing left to
            // give or the bill nothing left to pay.
            if (amt <= 0)
                throw VoucherRefused{
                    {QStringLiteral("Invalid Amount !!"), QStringLiteral("txtRecAmt")}};
            // The workstation's own until the return's save, a saved
            // return's as its lines are.
            db.execCount(
                QStringLiteral("INSERT INTO Paym (SRNo, Rdate, Billno, VDate, BAMT, "
                               "ADJAMT, RECAMT, Acno, ACNAME, Refno, ComputerName) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {h.billNo.trimmed(), DateForSql(h.vdate), bill->billNo, SqlDateParam(bill->vdate),
                 bill->bamt, bill->bal, amt, h.acno.trimmed(), h.acname.trimmed(), sr, computer});
            return amt;
        });
    } catch (const VoucherRefused& r) {
        return r.refusal;
    }
}

// Returns true only for a stored set-off of a saved return, which is left in place: the caller has
// to add its id to droppedSetOffs for the save to remove it. False means it was the workstation's
// own and is already deleted, or that none was found.
bool DeleteSetOff(const Db& db, const ReturnHeader& h, const QString& computer, qint64 id) {
    return RunAction(db, [&](UnitOfWork& uow) {
        uow.lock({seriesLock(seriesOf(h))});
        // Number and series go with the id in both statements, so an id belonging to another
        // return matches nothing.
        const QVariantList key{id, h.billNo.trimmed(), seriesOf(h)};
        // One of the workstation's own goes at once, as its lines do.
        if (db.execCount(QStringLiteral("DELETE FROM Paym WHERE id = ? AND SRNo = ? AND Refno = ? "
                                        "AND ComputerName = ?"),
                         key + QVariantList{computer}) > 0)
            return false;
        // A stored one of a saved return goes with the return's save.
        return h.loaded &&
               db.scalar(QStringLiteral("SELECT 1 FROM Paym WHERE id = ? AND SRNo = ? AND Refno = "
                                        "? AND ") +
                             SavedLineSql("Paym"),
                         key)
                   .isValid();
    });
}

}  // namespace purr
