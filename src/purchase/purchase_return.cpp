/*
 * Keeps the goods sent back on a purchase bill as Sld rows of Rec_Type 'R'. Adding, changing or
 * removing a line is one action under the bill series lock: it notes the batches touched, writes
 * the row, recomputes those batches and then the return's tax and totals. PurchaseLinesSeenSql,
 * given h.saved, decides which rows a workstation works on, and each statement using it binds the
 * computer name last. The totals come from one shared pass that either stores the tax columns or
 * only reads. Stock checks and look-ups for the entry boxes complete it.
 */
#include "purchase/purchase_return.h"

#include <set>

#include "common/figure_limits.h"
#include "common/nulls.h"
#include "common/text_format.h"
#include "masters/batch_variants.h"
#include "posting/document_gst.h"
#include "posting/stock_recompute.h"
#include "posting/stored_batch.h"

namespace {

// Carries a refusal out of the action in AddReturnLine by exception. The action's body returns an
// int line number, so returning normally would end it as a success.
struct ReturnRefused {
    PurchaseRefusal refusal;
};

// The value 1 switches the stock check on; with anything else AddReturnLine lets a return exceed
// the batch's stock.
bool negativeOn(const Parameters& p) { return p.Negative.trimmed() == QLatin1String("1"); }

void recomputeReturnBatches(const Db& db, const std::set<std::pair<QString, QString>>& keys) {
    UpdateDocumentStock(db, keys);
}

// The item and batch that a stored line names, as keys for the stock recomputation. Call it before
// the row is changed or deleted, since afterwards the old batch can no longer be found. The item
// code is upper-cased so that one batch does not enter the set twice; a line number that is not
// there gives an empty set.
std::set<std::pair<QString, QString>> lineBatches(const Db& db, const PurchaseHeader& h,
                                                  const QString& computer, int srno) {
    std::set<std::pair<QString, QString>> keys;
    for (const QVariantList& r : db.rows(
             QStringLiteral("SELECT ICode, Bhno FROM Sld WHERE Billno = ? AND SR = ? AND Srno = ? "
                            "AND Rec_Type = 'R' AND ") +
                 PurchaseLinesSeenSql(h.saved),
             {h.billNo.trimmed(), h.sr, srno, computer}))
        keys.insert({NullText(r.at(0)).trimmed().toUpper(), NullText(r.at(1)).trimmed()});
    return keys;
}

}  // namespace

// Stops at the first failure, so the order decides which message the user sees when several boxes
// are wrong. AddReturnLine repeats only the figure limits at the end, so the checks for empty
// boxes count only if the caller runs this first.
std::optional<PurchaseRefusal> CheckReturnLine(const PurchaseHeader& h, const ReturnLineEntry& e) {
    if (h.billNo.trimmed().isEmpty())
        return PurchaseRefusal{QStringLiteral("Invalid Bill No. !!"), QString(), Icon::Critical,
                               true};
    if (h.acno.trimmed().isEmpty())
        return PurchaseRefusal{QStringLiteral("Invalid Party Code !!"), QStringLiteral("txtAcNo")};
    if (e.icode.trimmed().isEmpty())
        return PurchaseRefusal{QStringLiteral("Invalid Item Code !!"), QStringLiteral("txtRICODE")};
    if (e.iname.trimmed().isEmpty())
        return PurchaseRefusal{QStringLiteral("Invalid Item Name !!"), QStringLiteral("TXTRINAME")};
    if (e.mrp <= 0)
        return PurchaseRefusal{QStringLiteral("Invalid MRP !!"), QStringLiteral("txtMRP"),
                               Icon::Critical, false, true};
    if (e.qty <= 0)
        return PurchaseRefusal{QStringLiteral("Invalid Qty !!"), QStringLiteral("TXTRQTY")};
    return ReturnLineFigures(h, e);
}

std::optional<PurchaseRefusal> ReturnLineFigures(const PurchaseHeader& h,
                                                 const ReturnLineEntry& e) {
    // The bill's own figures go first because its discount enters the net rate of the line.
    if (auto no = PurchaseHeaderFigureRefusal(h)) return no;
    // The quantity passes two tests: as a sale quantity here, and again among the shared line
    // figures below.
    if (const auto text = FigureRefusal(FigureKind::SaleQuantity, e.qty, QStringLiteral("Qty")))
        return PurchaseRefusal{*text, QStringLiteral("TXTRQTY")};
    LineFigures f;
    f.qty = e.qty;
    f.free = e.free;
    f.rate = e.rate;
    f.mrp = e.mrp;
    f.disc = e.disc;
    f.lotDisc = e.lotDisc;
    f.qtyBox = QStringLiteral("TXTRQTY");
    f.freeBox = QStringLiteral("TXTRFREE");
    f.rateBox = QStringLiteral("TXTRRATE");
    f.discBox = QStringLiteral("txtRDisc");
    return LineFigureRefusal(f);
}

// Compares a quantity with the stock of one batch, summed over the Batch rows bearing its number.
// A blank batch number stands for the item's first batch by bill number, then id. Taking exactly
// what is there is allowed: 5 out of 5 passes, 6 out of 5 is short.
ReturnStockCheck CheckStk(const Db& db, const QString& icode, const QString& bhno, double qty) {
    QString b = bhno.trimmed();
    if (b.isEmpty())
        b = NullText(
                db.scalar(QStringLiteral("SELECT BHNO FROM Batch WHERE ICode = ? ORDER BY Billno, "
                                         "id LIMIT 1"),
                          {icode.trimmed()}))
                .trimmed();
    const QVariant sum =
        db.scalar(QStringLiteral("SELECT SUM(CurQty) FROM Batch WHERE ICode = ? AND BHNO = ?"),
                  {icode.trimmed(), b});
    ReturnStockCheck c;
    // SUM over no rows gives NULL, which means the item has no such batch. That is short whatever
    // the quantity, even 0, and current stays at its default.
    if (!sum.isValid() || sum.isNull()) {
        c.shortOf = true;
        return c;
    }
    c.current = NullVal(sum);
    c.shortOf = qty > c.current;
    return c;
}

// As CheckStk, but a line being changed may use again the pieces it already took out. The second
// query runs only when the plain check fails and the line is an edit.
ReturnStockCheck ReturnLineStock(const Db& db, const ReturnLineAt& at, const QString& icode,
                                 const QString& bhno, double out, const QString& seenSql,
                                 const QString& computer) {
    ReturnStockCheck c = CheckStk(db, icode, bhno, out);
    if (!c.shortOf || !at.edit) return c;
    // Matched on item and batch as well as line number: a line changed to another item gets
    // nothing credited, because its old pieces came from a different batch.
    const double own = NullVal(db.scalar(
        QStringLiteral("SELECT COALESCE(SUM(STKOut), 0) FROM Sld WHERE Billno = ? AND SR = ? AND "
                       "Srno = ? AND Rec_Type = 'R' AND ICode = ? AND Bhno = ? AND ") +
            seenSql,
        {at.billNo, at.sr, at.srno, icode.trimmed(), bhno.trimmed(), computer}));
    // With 2 left in the batch and 5 already on this line, 7 passes (2 + 5) and 8 stays short.
    // c.current is left as the batch holds it.
    if (own > 0 && out <= c.current + own) c.shortOf = false;
    return c;
}

QString ReturnStockMessage(double current, double returnQty, QChar lineBreak) {
    return QStringLiteral("Not sufficient stock for purchase return !!") + lineBreak +
           QStringLiteral("Current Qty :") + PlainNumber(current) + lineBreak +
           QStringLiteral("Purchase return Qty    :") + PlainNumber(returnQty);
}

// Gives the number of the line written, or the refusal. Amounts are worked out before the action
// opens; stock and batch refusals found inside it leave by exception and are turned into return
// values at the end.
std::variant<int, PurchaseRefusal> AddReturnLine(const Db& db, const PurchaseHeader& h,
                                                 const Parameters& p, const QString& computer,
                                                 const ReturnLineEntry& entry) {
    if (auto no = ReturnLineFigures(h, entry)) return *no;
    ReturnLineEntry e = entry;
    e.size = NillIfEmpty(e.size);
    e.colour = NillIfEmpty(e.colour);
    // A batch typed for a new line is one the item has, named as it is stored.
    if (!e.edit && !e.bhno.trimmed().isEmpty()) {
        // The stored spelling replaces the typed one, so that later comparisons by equality, as in
        // CheckStk, find the same batch. A changed line skips this because its UPDATE does not
        // write Bhno.
        const std::optional<QString> stored = StoredBatchOf(db, e.icode, e.bhno);
        if (!stored)
            return PurchaseRefusal{UnknownBatchText(e.icode, e.bhno), QStringLiteral("TXTRBhno")};
        e.bhno = *stored;
    }
    const double total = e.qty * e.rate;
    // Stays 0 unless the tax is included in the price and the line has a rate.
    double idisc = 0;
    if (e.rate > 0)
        if (const auto tax = PurchaseTaxOf(db, e.tax); tax && tax->onInclusive) idisc = tax->stax;
    // The rupee discount is for the whole line, so it is spread over the paid pieces; free pieces
    // take no share.
    const double lotShare = e.lotDisc > 0 ? e.lotDisc / e.qty : 0;
    // For 10 pieces at 100 with 5 % and 20 rupees off, lotShare is 2 and d is 100 - (5 + 2) = 93,
    // stored as NetSRate with NetSAmt 930.
    const double d = e.rate - (e.rate * e.disc / 100 + lotShare);
    // The bill discount is taken from what the line discounts leave: at 10 % the 93 becomes 83.7,
    // stored as NetPRate with NetPAmt 837.
    const double n = d - d * h.discRate / 100;
    const QString bill = h.billNo.trimmed();
    try {
        return RunAction(db, [&](UnitOfWork& uow) -> int {
            // Covers the stock check, the numbering and the write, so that another action on the
            // same series cannot come in between.
            uow.lock({locks::documentSeries(QStringLiteral("Pur"), h.sr)});
            // Read before the UPDATE: if the line changes from item A to item B, the batch of A
            // must be recomputed too, and only the old row still names it.
            auto touched = e.edit ? lineBatches(db, h, computer, e.srno)
                                  : std::set<std::pair<QString, QString>>{};
            if (negativeOn(p)) {
                // The pieces going out are the quantity and the free ones; a
                // changed line's own pieces are back in the batch first.
                const ReturnStockCheck c =
                    ReturnLineStock(db, {bill, h.sr, e.srno, e.edit}, e.icode, e.bhno,
                                    e.qty + e.free, PurchaseLinesSeenSql(h.saved), computer);
                if (c.shortOf)
                    throw ReturnRefused{PurchaseRefusal{ReturnStockMessage(c.current, e.qty),
                                                        QStringLiteral("TXTRQTY")}};
            }
            // Shared by the UPDATE and the INSERT, so both column lists must follow this order.
            // STKIn is 0 and STKOut counts the free pieces: 8 returned with 2 free take out 10.
            const QVariantList values{e.icode.trimmed(),
                                      e.iname.trimmed(),
                                      e.qty,
                                      e.rate,
                                      e.disc,
                                      total,
                                      e.tax.trimmed(),
                                      h.acno.trimmed(),
                                      h.acname.trimmed(),
                                      e.free,
                                      0,
                                      e.qty + e.free,
                                      e.lotNo.trimmed(),
                                      h.sr,
                                      e.size,
                                      e.mrp,
                                      idisc,
                                      e.colour,
                                      e.exp,
                                      e.mfg,
                                      e.lotDisc,
                                      n,
                                      n * e.qty,
                                      d,
                                      d * e.qty};
            int srno = e.srno;
            if (e.edit) {
                QVariantList v = values;
                v << bill << h.sr << e.srno << computer;
                db.execCount(
                    QStringLiteral(
                        "UPDATE Sld SET ICode = ?, IName = ?, Qnty = ?, Rate = ?, Disc = ?, "
                        "Total = ?, Tax = ?, AcNo = ?, AcName = ?, Free = ?, STKIn = ?, "
                        "STKOut = ?, LotNo = ?, ACType = ?, SSize = ?, MRP = ?, IDISC = ?, "
                        "Colour = ?, Exp = ?, MFG = ?, LOTDISC = ?, NetPRate = ?, NetPAmt = ?, "
                        "NetSRate = ?, NetSAmt = ? WHERE Billno = ? AND SR = ? AND Srno = ? AND "
                        "Rec_Type = 'R' AND ") +
                        PurchaseLinesSeenSql(h.saved),
                    v);
                // The batch of a changed line stays.
                touched.insert({e.icode.trimmed().toUpper(), e.bhno.trimmed()});
                // The row keeps its stored batch whatever e.bhno says, so that batch is read back
                // under the new item code and recomputed as well.
                for (const auto& k : lineBatches(db, h, computer, e.srno)) touched.insert(k);
            } else {
                // Numbers run over the return lines seen here; with none, MAX is NULL and the
                // first gets 1. A gap is not filled: after removing 2 from 1, 2, 3 the next is 4.
                srno = static_cast<int>(NullVal(db.scalar(
                           QStringLiteral("SELECT MAX(Srno) FROM Sld WHERE Billno = ? AND SR = ? "
                                          "AND Rec_Type = 'R' AND ") +
                               PurchaseLinesSeenSql(h.saved),
                           {bill, h.sr, computer}))) +
                       1;
                // Goods sent back on a stored bill are part of its copy: they
                // move no stock before the save.
                QVariantList v{bill,
                               SqlDateParam(h.vdate),
                               srno,
                               h.sr,
                               computer,
                               h.saved ? QVariant(1) : QVariant(),
                               e.bhno.trimmed()};
                // The seven values above match the columns ahead of ICode; Rec_Type is a literal
                // in the statement and has no value here.
                v << values;
                db.execCount(
                    QStringLiteral(
                        "INSERT INTO Sld (Billno, Vdate, Srno, Rec_Type, SR, ComputerName, "
                        "WorkCopy, Bhno, ICode, IName, Qnty, Rate, Disc, Total, Tax, AcNo, AcName, "
                        "Free, STKIn, STKOut, LotNo, ACType, SSize, MRP, IDISC, Colour, Exp, Mfg, "
                        "LOTDISC, NetPRate, NetPAmt, NetSRate, NetSAmt) VALUES (?, ?, ?, 'R', ?, "
                        "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                        "?, ?, ?, ?)"),
                    v);
                touched.insert({e.icode.trimmed().toUpper(), e.bhno.trimmed()});
            }
            // The line as written names a batch its item has (a changed
            // line keeps its batch; one deleted meanwhile is not written).
            RequireStoredBatchesOfLines(db, QStringLiteral("Sld"),
                                        QStringLiteral("Billno = ? AND SR = ? AND Srno = ? AND "
                                                       "Rec_Type = 'R' AND ") +
                                            PurchaseLinesSeenSql(h.saved),
                                        {bill, h.sr, srno, computer});
            // Both calls follow the batch test, which throws when it fails. The totals must follow
            // the write, because they read this line back and fill in the GST columns that the
            // statements above leave out.
            recomputeReturnBatches(db, touched);
            RecalcReturnTotals(db, h, computer);
            return srno;
        });
    } catch (const ReturnRefused& r) {
        return r.refusal;
    } catch (const UnknownBatch& x) {
        // Only the two expected refusals become return values. Other errors, such as the AppError
        // returnTotals throws for a bad bill figure, go on to the caller.
        return PurchaseRefusal{x.text(), QStringLiteral("TXTRBhno")};
    }
}

// The batches are noted before the DELETE, as nothing names them afterwards. The remaining lines
// keep their numbers; if the number is not there, nothing is deleted and only the totals are
// worked out again.
void RemoveReturnLine(const Db& db, const PurchaseHeader& h, const QString& computer, int srno) {
    RunAction(db, [&](UnitOfWork& uow) {
        uow.lock({locks::documentSeries(QStringLiteral("Pur"), h.sr)});
        const auto touched = lineBatches(db, h, computer, srno);
        db.execCount(QStringLiteral("DELETE FROM Sld WHERE Billno = ? AND SR = ? AND Srno = ? AND "
                                    "Rec_Type = 'R' AND ") +
                         PurchaseLinesSeenSql(h.saved),
                     {h.billNo.trimmed(), h.sr, srno, computer});
        recomputeReturnBatches(db, touched);
        RecalcReturnTotals(db, h, computer);
    });
}

// The newest line comes first, as numbers are given upwards.
QList<ReturnListLine> ListReturnLines(const Db& db, const PurchaseHeader& h,
                                      const QString& computer) {
    QList<ReturnListLine> out;
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT %1, ComputerName FROM Sld WHERE Billno = ? AND Rec_Type = "
                                "'R' AND SR = ? AND ")
                         .arg(PurchaseLineColumns(QStringLiteral("NetSAmt"))) +
                     PurchaseLinesSeenSql(h.saved) + QStringLiteral(" ORDER BY Srno DESC, id DESC"),
                 {h.billNo.trimmed(), h.sr, computer})) {
        ReturnListLine l = ReadPurchaseLine(r, &ReturnListLine::netAmt);
        // ComputerName is selected after the columns of PurchaseLineColumns, so index 21 holds
        // only while that list has 21 entries; a column added there must move it. A non-empty name
        // marks the line as a workstation's own.
        l.own = !NullText(r.at(21)).trimmed().isEmpty();
        out << l;
    }
    return out;
}

namespace {

// The return lines' totals; their tax columns written when write.
ReturnTotals returnTotals(const Db& db, const PurchaseHeader& h, const QString& computer,
                          bool write) {
    // The lines' tax columns take the bill discount: none that no shop means.
    if (const auto no = PurchaseHeaderFigureRefusal(h)) throw AppError(no->text);
    ReturnTotals t;
    // Decides the split of the tax for the whole return: SGST and CGST in halves for a local
    // supplier, IGST alone for others.
    const bool local = IsLocalSupplier(h.custType);
    const double b = h.discRate;
    // The lines' GST as the bill's save settles and stores it; the net from
    // the tax as worked out.
    DocumentGstTally settled;
    double igst = 0, sgst = 0, cgst = 0;
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT id, Total, Disc, LOTDISC, Tax, IGSTAMT, CGSTAMT, SGSTAMT "
                                "FROM Sld WHERE Billno = ? AND SR = ? AND Rec_Type = 'R' AND ") +
                     PurchaseLinesSeenSql(h.saved) + QStringLiteral(" ORDER BY Srno, id"),
                 {h.billNo.trimmed(), h.sr, computer})) {
        const double total = NullVal(r.at(1)), d = NullVal(r.at(2)), l = NullVal(r.at(3));
        t.stotal += total;
        t.discount += total * d / 100;
        const auto tax = PurchaseTaxOf(db, NullText(r.at(4)));
        // The total and percentage discount of such a line are already counted above. The continue
        // also leaves its stored tax columns untouched when write is set.
        if (!tax || tax->onMrp) {
            // Such a line keeps the GST it holds.
            settled.add(SettleLineGst(0, NullVal(r.at(5)), NullVal(r.at(6)), NullVal(r.at(7)), 0, 0,
                                      0, LineGstRule::AsWorkedOut));
            continue;
        }
        double taxable = 0, cessAfter = 0;
        if (tax->onInclusive) {
            // The price contains the tax, so it is taken out after the discounts. For total 1000,
            // 10 % and 50 rupees off and a bill discount of 10 %, v is 850 * 0.9 = 765; with stax
            // 20 the taxable value is 612 and 153 goes to incl.
            const double v = (total - (total * d / 100 + l)) * (1 - b / 100);
            taxable = v - v * tax->stax / 100;
            t.incl += v * tax->stax / 100;
            if (tax->cst > 0) {
                // The cess is inside the price too: at 1 % a v of 1010 holds 10. Adding it to both
                // incl and cess leaves the net unchanged.
                const double c = v * tax->cst / (100 + tax->cst);
                t.incl += c;
                t.cess += c;
            }
        } else {
            taxable = (total - total * d / 100) * (1 - b / 100);
            // Here the cess comes on top of the price: 1 % of a taxable 900 adds 9 to the net.
            if (tax->cst > 0) cessAfter = taxable * tax->cst / 100;
        }
        QVariantList v{taxable};
        if (local) {
            // A rate of 18 on 1000 gives 90 of each.
            const double half = taxable * (tax->rate / 2) / 100;
            sgst += half;
            cgst += half;
            // The order is that of the UPDATE below: SGST, CGST, then IGST, each as rate and
            // amount. The zeros clear the other kind, so a line written before the supplier type
            // changed does not keep both.
            v << tax->rate / 2 << half << tax->rate / 2 << half << 0.0 << 0.0;
            settled.add(SettleLineGst(taxable, 0, half, half, 0, tax->rate / 2, tax->rate / 2,
                                      LineGstRule::AsWorkedOut));
        } else {
            const double lineIgst = taxable * tax->rate / 100;
            igst += lineIgst;
            v << 0.0 << 0.0 << 0.0 << 0.0 << tax->rate << lineIgst;
            settled.add(
                SettleLineGst(taxable, lineIgst, 0, 0, tax->rate, 0, 0, LineGstRule::AsWorkedOut));
        }
        t.cess += cessAfter;
        // A read-only pass has added up the same figures by now and skips just the row update.
        if (!write) continue;
        v << r.at(0);
        db.execCount(QStringLiteral("UPDATE Sld SET TaxValue = ?, SGSTRATE = ?, SGSTAMT = ?, "
                                    "CGSTRATE = ?, CGSTAMT = ?, IGSTRATE = ?, IGSTAMT = ? "
                                    "WHERE id = ?"),
                     v);
    }
    // Included tax is subtracted because the GST is added separately. With total 1000, no
    // discounts, stax 20 and rate 25, the taxable 800 bears 200 of GST and incl is 200, so the net
    // stays 1000.
    t.net = RoundHalfEven(t.stotal + igst + sgst + cgst + t.cess - (t.incl + t.discount));
    const DocumentGst gst = settled.figures();
    t.igst = gst.igst;
    t.sgst = gst.sgst;
    t.cgst = gst.cgst;
    return t;
}

}  // namespace

// Updates one row after another, so it belongs inside an action, as in AddReturnLine and
// RemoveReturnLine; RecalcReturnTotalsAlone opens one for a caller that has none.
ReturnTotals RecalcReturnTotals(const Db& db, const PurchaseHeader& h, const QString& computer) {
    return returnTotals(db, h, computer, true);
}

// Gives the same totals without writing to the lines, for a caller that only needs to show or
// compare them.
ReturnTotals ReturnBillTotals(const Db& db, const PurchaseHeader& h, const QString& computer) {
    return returnTotals(db, h, computer, false);
}

ReturnTotals RecalcReturnTotalsAlone(const Db& db, const PurchaseHeader& h,
                                     const QString& computer) {
    return RunAction(db, [&](UnitOfWork&) { return RecalcReturnTotals(db, h, computer); });
}

// Fills the return boxes from a lot number, using the batch with the lowest id when several share
// it. With negative set, batches without stock are passed over, so a sold-out lot gives nothing. A
// blank lot also gives nothing.
std::optional<ReturnLot> FindReturnItemByLotNo(const Db& db, const QString& lot, bool negative) {
    if (lot.trimmed().isEmpty()) return std::nullopt;
    const auto rows = db.rows(
        QStringLiteral("SELECT IName, ICode, BHNO, PRate, MRP, Colour, Lotno FROM Batch WHERE "
                       "Lotno = ?") +
            (negative ? QStringLiteral(" AND CurQty > 0") : QString()) +
            QStringLiteral(" ORDER BY id LIMIT 1"),
        {lot.trimmed()});
    if (rows.isEmpty()) return std::nullopt;
    const QVariantList& r = rows.first();
    ReturnLot out;
    out.iname = NullText(r.at(0));
    out.icode = NullText(r.at(1));
    out.bhno = NullText(r.at(2));
    out.rate = NullVal(r.at(3));
    out.mrp = NullVal(r.at(4));
    out.colour = NullText(r.at(5));
    // The stored markers for "no colour" become an empty box again.
    if (out.colour == kNill || out.colour == QLatin1String("NULL")) out.colour.clear();
    out.lotNo = NullText(r.at(6));
    // The batch's own values come first: the item supplies the rate only when the batch has 0 and
    // the name only when it is blank. The tax comes from the item alone, so it stays unset when
    // the item is gone.
    if (const auto item = ItemByCode(db, out.icode)) {
        if (out.rate == 0) out.rate = item->prate;
        out.tax = item->ptax;
        if (out.iname.trimmed().isEmpty()) out.iname = item->iname;
    }
    return out;
}

// Items sharing one name appear once, so a name from this list does not always identify a single
// item.
QStringList ReturnItemNames(const Db& db) {
    QStringList out;
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT DISTINCT IName FROM Product ORDER BY IName")))
        out << NullText(r.at(0));
    return out;
}
