/*
 * Carries a proforma purchase from its first line through saving and reopening to its deletion.
 * Lines are "K" rows of Sld that belong to one workstation until the save, as a new document's
 * draft or as the working copy of a saved one; proformaSeen is the condition that limits reads and
 * changes to them. Adding a line writes its batch, then the line, then the stock, in one locked
 * transaction. Saving claims the document, settles its number, works out the totals, writes the
 * PerForma header and hands the lines over. A refusal met inside those transactions is thrown as
 * ProformaRefused and returned as a value.
 */
#include "purchase/proforma_purchase.h"

#include <QHash>
#include <set>
#include <utility>

#include "billing/bill_customer.h"
#include "common/clock.h"
#include "common/dates.h"
#include "common/figure_limits.h"
#include "common/nulls.h"
#include "common/prompts.h"
#include "common/text_format.h"
#include "common/view_log.h"
#include "common/working_lines.h"
#include "db/series_locks.h"
#include "masters/batch_variants.h"
#include "masters/item_schemes.h"
#include "posting/stock_recompute.h"
#include "posting/working_copy.h"
#include "printing/report_staging.h"
#include "purchase/purchase_bill.h"
#include "purchase/purchase_lines.h"

namespace {

const QString kPerForma = QStringLiteral("PerForma");

// A proforma purchase is its "K" lines.
const WorkingLineKind& proformaLines() {
    // Built once, on the first call, and alive until the program ends. ProformaLineOwner hands out
    // its address, so it must not become a local value.
    static const WorkingLineKind k = [] {
        WorkingLineKind w;
        w.recTypes = {kProformaLineKind};
        w.headerTable = kPerForma;
        return w;
    }();
    return k;
}

// The document's lines a workstation sees (one value: the workstation): its
// own working lines, a new document's or the working copy of a saved one.
QString proformaSeen() {
    return WorkingLinesSeenSql(proformaLines(), false, QStringLiteral("Sld"));
}

// Binds one value, the document number, and ends in AND: a further condition must always follow,
// with its own values after the number.
const QString kLinesOf =
    QStringLiteral("Sld.Billno = ? AND Sld.SR = 'K' AND Sld.Rec_Type = 'K' AND ");

// Wraps a refusal so that it can leave the body of RunAction as an exception, which abandons the
// transaction, and be told apart from an AppError by the catch outside.
struct ProformaRefused {
    ProformaRefusal refusal;
};

// The query selects a constant, so a valid value means that the row exists, whatever its columns
// hold.
bool headerExists(const Db& db, const QString& billNo) {
    return db
        .scalar(QStringLiteral("SELECT 1 FROM PerForma WHERE Billno = ? AND SR = ? LIMIT 1"),
                {billNo.trimmed(), kProformaPurchaseSr})
        .isValid();
}

using BatchKeys = std::set<std::pair<QString, QString>>;

// Being a set, it names each batch once however many lines share it. Item codes are upper-cased
// while batch numbers keep their case, and code adding keys by hand has to do the same.
BatchKeys batchesOf(const Db& db, const QString& where, const QVariantList& v) {
    BatchKeys keys;
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT ICode, Bhno FROM Sld WHERE ") + where, v))
        keys.insert({NullText(r.at(0)).trimmed().toUpper(), NullText(r.at(1)).trimmed()});
    return keys;
}

void recompute(const Db& db, const BatchKeys& keys) { UpdateDocumentStock(db, keys); }

// Batches a line taken off (or moved to another batch) left that no other
// line of the document names: put back as they stood before its lines wrote
// them, a batch they made going when nothing names it.
void putBackProformaBatches(const Db& db, const QString& billNo, const QString& computer,
                            const BatchKeys& left) {
    for (const auto& [icode, bhno] : left)
        PutBackDraftBatch(db, proformaLines(), kProformaLineKind, computer, billNo, icode, bhno);
}

// Adding, removing, saving and deleting all take this lock, so these steps wait for one another
// across workstations. Those that need a single key take the first of the list.
QList<LockKey> documentLock() { return {locks::documentSeries(kPerForma, kProformaPurchaseSr)}; }

}  // namespace

// A saved document takes no change, however it was reached.
bool ProformaLocked(const Db& db, const Parameters& p, const QString& billNo) {
    // Both halves are needed: under the setting, a new document without a header row can still
    // take lines. With the setting off the database is not asked.
    return SavedDocumentsLocked(p) && headerExists(db, billNo);
}

DraftOwner ProformaLineOwner(const QString& billNo, const QString& computer) {
    // Holds a pointer to the shared line kind, which is valid because proformaLines returns a
    // static object.
    return DraftOwner{&proformaLines(), kProformaLineKind, billNo.trimmed(), computer};
}

DocumentNumbering ProformaPurchaseNumbering() {
    return ProformaNumbering(kProformaPurchaseSr, kProformaLineKind);
}

QString NextProformaPurchaseNo(const Db& db) {
    return NextDocumentNumber(db, ProformaPurchaseNumbering());
}

QString NewProformaPurchaseNo(const Db& db, const QString& computer) {
    return NewWorkingNumber(db, documentLock().first(), proformaLines(), kProformaLineKind,
                            computer, [&] { return NextProformaPurchaseNo(db); });
}

// --- Lines -----------------------------------------------------------------------

ProformaNetRates ProformaLineNetRates(double rate, double discPercent, double lotDisc, double qty,
                                      double billDiscRate) {
    ProformaNetRates n;
    // The lot discount is an amount for the whole line, so it is spread over the pieces; a zero
    // quantity would divide by zero and counts as no lot discount. The line's percentage is taken
    // on the full rate, the bill's on what is left. Rate 100, 10 percent, lot discount 20 on 10
    // pieces and 5 percent on the bill give 100 - 2 - 10 = 88 net sale rate and 83.6 net purchase
    // rate, with amounts of 880 and 836.
    const double perPiece = lotDisc > 0 && qty != 0 ? lotDisc / qty : 0;
    n.netSRate = rate - perPiece - rate * discPercent / 100;
    n.netPRate = n.netSRate - n.netSRate * billDiscRate / 100;
    n.netSAmt = n.netSRate * qty;
    n.netPAmt = n.netPRate * qty;
    return n;
}

void ProformaExpiryDefaults(ProformaLineEntry& e) {
    // The expiry stands in for the batch number only when it reads as a date and no number was
    // typed; a typed number is never replaced.
    if (DateFromText(e.exp).isValid() && e.bhno.trimmed().isEmpty()) e.bhno = e.exp.trimmed();
    // A missing MRP takes the sale rate, which lets the line pass the MRP test of
    // CheckProformaLine as long as that rate is above zero.
    if (e.mrp <= 0) e.mrp = e.srate;
}

std::optional<ProformaRefusal> ProformaHeaderFigureRefusal(const ProformaHeader& h) {
    // Each refusal names the field it concerns, so the screen can put the cursor there. The first
    // failing figure ends the check.
    if (const auto no =
            FigureRefusal(FigureKind::DiscountPercent, h.discRate, QStringLiteral("Discount @")))
        return ProformaRefusal{*no, QStringLiteral("txtDiscRate")};
    if (const auto no = FigureRefusal(FigureKind::Amount, h.recAmt, QStringLiteral("Rec Amt")))
        return ProformaRefusal{*no, QStringLiteral("txtRecAmt")};
    return std::nullopt;
}

std::optional<ProformaRefusal> ProformaLineFigures(const ProformaHeader& h,
                                                   const ProformaLineEntry& e) {
    // The header comes first because its discount rate goes into the net rates of the line.
    if (auto no = ProformaHeaderFigureRefusal(h)) return no;
    if (const auto no =
            LineFigureRefusal({e.qty, e.free, e.rate, e.srate, e.mrp, e.disc, e.lotDisc}))
        return ProformaRefusal{no->text, no->focus, no->icon};
    return std::nullopt;
}

std::optional<ProformaRefusal> CheckProformaLine(const Db& db, const ProformaHeader& h,
                                                 const ProformaLineEntry& e) {
    // Tests run from the header down to the line's figures, and the first failure is the one
    // returned. Nothing is written, so the check can run ahead of an action, as the import's pass
    // does, and again within one.
    if (!h.vdate.isValid())
        return ProformaRefusal{QStringLiteral("Invalid Date !!"), QStringLiteral("aVdate")};
    if (h.acno.trimmed().isEmpty())
        return ProformaRefusal{QStringLiteral("Invalid Party Code !!"), QStringLiteral("txtAcNo")};
    if (!ItemByCode(db, e.icode.trimmed()))
        return ProformaRefusal{QStringLiteral("Invalid Item Code !!"), QStringLiteral("txtICode")};
    if (e.mrp <= 0)
        return ProformaRefusal{QStringLiteral("Invalid MRP !!"), QStringLiteral("txtMRP")};
    // Free pieces alone do not make a line: quantity 0 with 5 free fails the first test. The
    // second stops a negative free quantity from using up the bought one, as with 2 and -2.
    if (e.qty <= 0 || e.qty + e.free <= 0)
        return ProformaRefusal{QStringLiteral("Invalid Qty !!"), QStringLiteral("txtQty")};
    return ProformaLineFigures(h, e);
}

bool ProformaRateWarns(const ProformaLineEntry& e) { return e.rate <= 0; }

std::optional<QString> ProformaMrpQuestion(const Db& db, const ProformaLineEntry& e) {
    const auto batch = BatchOf(db, e.icode.trimmed(), e.bhno.trimmed());
    // A batch not yet on file has no old MRP to change, so there is nothing to ask.
    if (!batch || batch->mrp == e.mrp) return std::nullopt;
    return QStringLiteral("Do you want to Change Mrp !!     \rOld MRP : %1\rNew MRP : %2\r")
        .arg(PlainNumber(batch->mrp), PlainNumber(e.mrp));
}

// The entry is taken by value because its name, size, colour and net rate are replaced before
// writing. With `edit` set, the line of its serial number is rewritten in place; otherwise a new
// serial is taken. Refusals found before the transaction are returned directly, those found within
// it are thrown.
std::variant<ProformaAddedLine, ProformaRefusal> AddProformaLine(const Db& db,
                                                                 const ProformaHeader& h,
                                                                 const Parameters& p,
                                                                 const QString& computer,
                                                                 ProformaLineEntry e) {
    if (auto refusal = CheckProformaLine(db, h, e)) return *refusal;
    const QString bill = h.billNo.trimmed();
    if (ProformaLocked(db, p, bill))
        return ProformaRefusal{kProformaLocked, QStringLiteral("txtICode")};
    // The item's own name replaces whatever name came with the entry, so lines of one item agree
    // with the item list.
    if (const auto item = ItemByCode(db, e.icode.trimmed())) e.iname = item->iname;
    e.size = NillIfEmpty(e.size);
    e.colour = NillIfEmpty(e.colour);
    const double total = e.qty * e.rate;
    const ProformaNetRates net = ProformaLineNetRates(e.rate, e.disc, e.lotDisc, e.qty, h.discRate);
    // The batch receives the same net purchase rate as the line, including the bill discount as it
    // stands now. Whatever net rate the caller put in the entry is overwritten.
    e.nrate = net.netPRate;
    try {
        return RunAction(db, [&](UnitOfWork& uow) -> ProformaAddedLine {
            // The batch written below hands back a lot number, so that series is locked together
            // with the document's.
            uow.lock({documentLock().front(), locks::lotNumber()});
            // The line is the workstation's own (a saved document's working
            // copy, or a new one's) until the save.
            ProformaAddedLine out;
            BatchKeys touched;
            // Binds number, serial and workstation in this order. The look-up of the former batch
            // and the UPDATE share it, so both concern the same line.
            const QString where = kLinesOf + QStringLiteral("Sld.Srno = ? AND ") + proformaSeen();
            if (e.edit) {
                out.srno = e.srno;
                // The line's former batch and item lose its quantity too.
                touched = batchesOf(db, where, {bill, e.srno, computer});
                // An edit needs its line to be there still. This stops before the batch is
                // written: the UPDATE below would match no row, yet the batch would already carry
                // the entry's figures.
                if (touched.empty())
                    throw ProformaRefused{
                        ProformaRefusal{QStringLiteral("The line is no longer there."),
                                        QStringLiteral("txtICode")}};
            } else {
                out.srno = NextProformaSrno(db, bill, computer);
            }
            ProformaBatch pb;
            pb.mode = e.edit ? QStringLiteral("EDIT") : kLineModeNew;
            pb.bhno = e.bhno.trimmed();
            pb.icode = e.icode.trimmed();
            pb.iname = e.iname;
            pb.mrp = e.mrp;
            pb.srate = e.srate;
            // A net rate of zero falls back to the full rate: a line at 100 with a discount of 100
            // percent gives its batch 100, not 0, while the line itself keeps the net 0.
            pb.nrate = e.nrate == 0 ? e.rate : e.nrate;
            pb.rate = e.rate;
            pb.tax = e.tax;
            pb.proformaDate = h.vdate;
            pb.billNo = bill;
            pb.acno = h.acno.trimmed();
            pb.size = e.size;
            pb.colour = e.colour;
            pb.mfg = e.mfg;
            pb.exp = e.exp;
            // What the batch takes goes back when the line is dropped.
            const BatchResult batch = WriteDraftLineBatch(
                db, uow, ProformaLineOwner(bill, computer), ProformaBatchRequest(db, pb));
            // The batch may come back under another number than the one typed, and the line, the
            // stock and the caller must all use that one. An empty answer keeps the typed number.
            out.bhno = batch.bhno.isEmpty() ? pb.bhno : batch.bhno;
            out.lotNo = batch.lotNo;
            // The order must match the column list below, which serves both the UPDATE and the
            // INSERT. The total covers the paid pieces only while the stock also takes in the free
            // ones: 10 bought with 2 free at rate 50 store a total of 500 and a stock of 12.
            const QVariantList values{e.icode.trimmed(),
                                      e.iname,
                                      h.acno.trimmed(),
                                      h.acname.trimmed(),
                                      e.qty,
                                      e.rate,
                                      e.disc,
                                      total,
                                      e.tax,
                                      out.bhno,
                                      e.free,
                                      e.qty + e.free,
                                      out.lotNo,
                                      e.size,
                                      e.mrp,
                                      e.colour,
                                      e.exp,
                                      e.mfg,
                                      e.lotDisc,
                                      net.netPRate,
                                      net.netPAmt,
                                      net.netSRate,
                                      net.netSAmt};
            const QString cols = QStringLiteral(
                "ICode, IName, Acno, AcName, Qnty, Rate, Disc, Total, Tax, Bhno, Free, STKIn, "
                "LotNo, SSize, MRP, Colour, Exp, Mfg, LOTDISC, NetPRate, NetPAmt, NetSRate, "
                "NetSAmt");
            if (e.edit) {
                // The condition comes last in the statement, so its three values follow the column
                // values. Number, date, serial and workstation are not in the list and stay as
                // they were when the line was added.
                db.execCount(QStringLiteral("UPDATE Sld SET %1, STKOut = 0, ACType = 'K' WHERE ")
                                     .arg(PurchaseSetsOf(cols)) +
                                 where,
                             values + QVariantList{bill, e.srno, computer});
            } else {
                // WorkCopy marks the line of a saved document's working copy with 1; for a new
                // document it is an integer null, which is how the two kinds of working line are
                // told apart in the table.
                db.execCount(
                    QStringLiteral("INSERT INTO Sld (%1, Billno, Vdate, Srno, Rec_Type, SR, "
                                   "ACType, STKOut, IDISC, ComputerName, WorkCopy) VALUES (?, ?, "
                                   "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                   "?, ?, ?, ?, 'K', 'K', 'K', 0, 0, ?, ?)")
                        .arg(cols),
                    values +
                        QVariantList{bill, SqlDateParam(h.vdate), out.srno, computer,
                                     h.loaded ? QVariant(1) : QVariant(QMetaType(QMetaType::Int))});
            }
            // On an edit the set already holds the batch the line had before, so moving a line
            // from B1 to B2 brings the stock of both up to date. The item code is upper-cased to
            // match the keys of batchesOf; otherwise one batch could appear twice.
            touched.insert({e.icode.trimmed().toUpper(), out.bhno});
            recompute(db, touched);
            // Moved to another batch: the former one as it stood.
            if (e.edit) putBackProformaBatches(db, bill, computer, touched);
            return out;
        });
    } catch (const ProformaRefused& r) {
        // Reached after the transaction has been left by the exception, so the caller gets the
        // reason and no part of the line.
        return r.refusal;
    }
}

std::variant<RemovedLine, ProformaRefusal> RemoveProformaLine(const Db& db, const ProformaHeader& h,
                                                              const Parameters& p,
                                                              const QString& computer, int srno) {
    const QString bill = h.billNo.trimmed();
    if (ProformaLocked(db, p, bill)) return ProformaRefusal{kProformaLocked, QString()};
    return RunAction(db, [&](UnitOfWork& uow) {
        uow.lock(documentLock());
        // Only the workstation's own line: a saved document changes at its save.
        RemovedLine out;
        const QString where = kLinesOf + QStringLiteral("Sld.Srno = ? AND ") + proformaSeen();
        const QVariantList v{bill, srno, computer};
        // Must be read before the DELETE: afterwards no row tells which batches the line had used.
        // A serial that matches nothing gives an empty set, and the steps below then change
        // nothing.
        const BatchKeys touched = batchesOf(db, where, v);
        db.execCount(QStringLiteral("DELETE FROM Sld WHERE ") + where, v);
        recompute(db, touched);
        putBackProformaBatches(db, bill, computer, touched);
        return out;
    });
}

namespace {

// The document's "K" lines of the condition (after its number's value).
QList<ProformaListLine> listLines(const Db& db, const QString& billNo, const QString& which,
                                  const QVariantList& whichParams) {
    // The caller's condition is put after kLinesOf, so its values are bound after the document
    // number. The column order is tied to the indexes used below, and a new column is best added
    // at the end. The id settles the order of lines that share a serial.
    QList<ProformaListLine> out;
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT ICode, IName, Bhno, Qnty, Free, Rate, Disc, Total, Tax, "
                                "Srno, SSize, Colour, Mfg, Exp, LotNo, MRP, id FROM Sld WHERE ") +
                     kLinesOf + which + QStringLiteral(" ORDER BY Srno, id"),
                 QVariantList{billNo.trimmed()} + whichParams)) {
        ProformaListLine l;
        l.icode = NullText(r.at(0));
        l.iname = NullText(r.at(1));
        l.bhno = NullText(r.at(2));
        l.qty = NullVal(r.at(3));
        l.free = NullVal(r.at(4));
        l.rate = NullVal(r.at(5));
        l.disc = NullVal(r.at(6));
        l.total = NullVal(r.at(7));
        l.tax = NullText(r.at(8));
        l.srno = static_cast<int>(NullVal(r.at(9)));
        l.size = NullText(r.at(10));
        l.colour = NullText(r.at(11));
        l.mfg = NullText(r.at(12));
        l.exp = NullText(r.at(13));
        l.lotNo = NullText(r.at(14));
        l.mrp = NullVal(r.at(15));
        l.id = r.at(16).toLongLong();
        out << l;
    }
    return out;
}

// The saved document's stored lines.
QList<ProformaListLine> storedLines(const Db& db, const QString& billNo) {
    // Takes the lines as last saved and leaves out any workstation's working copy, so changes
    // still being made do not enter the figures worked out from them.
    return listLines(db, billNo, SavedDocumentLineSql(proformaLines(), QStringLiteral("Sld")), {});
}

}  // namespace

QList<ProformaListLine> ListProformaLines(const Db& db, const QString& billNo,
                                          const QString& computer) {
    return listLines(db, billNo, proformaSeen(), {computer});
}

int NextProformaSrno(const Db& db, const QString& billNo, const QString& computer) {
    return static_cast<int>(NullVal(db.scalar(
               QStringLiteral("SELECT MAX(Srno) FROM Sld WHERE ") + kLinesOf + proformaSeen(),
               {billNo.trimmed(), computer}))) +
           1;
}

bool HasUnsavedProformaLines(const Db& db, const QString& billNo, const QString& computer) {
    if (billNo.trimmed().isEmpty()) return false;
    return HasWorkingDraft(db, proformaLines(), kProformaLineKind, computer, billNo);
}

// --- Look-ups -------------------------------------------------------------------

std::optional<ProformaItemFound> ProformaItemByCode(const Db& db, const QString& code) {
    const QString text = code.trimmed();
    if (text.isEmpty()) return std::nullopt;
    // Item codes come first: a text that is both an item code and a barcode is taken as the item,
    // and no batch details are filled.
    if (const auto item = ItemByCode(db, text)) {
        ProformaItemFound f;
        f.icode = item->icode;
        f.iname = item->iname;
        f.tax = item->ptax;
        return f;
    }
    // The text is no item code, so it is tried as a barcode. `byBarcode` tells the caller that
    // batch number, colour and barcode are filled too, and that the rate is the batch's sale rate.
    const QList<QVariantList> rows =
        db.rows(QStringLiteral("SELECT ICode, IName, Bhno, SRate, Colour, LotNo FROM Batch WHERE "
                               "LotNo = ? ORDER BY id LIMIT 1"),
                {text});
    if (rows.isEmpty()) return std::nullopt;
    ProformaItemFound f;
    f.byBarcode = true;
    f.icode = NullText(rows[0][0]);
    f.iname = NullText(rows[0][1]);
    f.bhno = NullText(rows[0][2]);
    f.rate = NullVal(rows[0][3]);
    f.colour = NullText(rows[0][4]);
    f.lotNo = NullText(rows[0][5]);
    // The batch row read here brings no tax code, so it comes from the item; when the item is no
    // longer there, the rest is still returned.
    if (const auto item = ItemByCode(db, f.icode)) f.tax = item->ptax;
    return f;
}

std::optional<ProformaNameFill> ProformaItemByName(const Db& db, const QString& name,
                                                   const QString& bhno, double rate) {
    const auto item = ItemByName(db, name);
    if (!item) return std::nullopt;
    ProformaNameFill f;
    f.icode = item->icode;
    f.tax = item->ptax;
    // The rate is settled in three steps: the caller's, then that of the named batch if it exists,
    // then the item's if the result is not above zero. A batch with purchase rate 45 gives 45; a
    // batch with 0 and an item with 40 give 40.
    f.rate = rate;
    if (const auto batch = BatchOf(db, item->icode, bhno.trimmed())) f.rate = batch->prate;
    if (f.rate <= 0) f.rate = item->prate;
    return f;
}

// --- Totals and scheme -----------------------------------------------------------

BillTotals CalcPerformaTotals(const Db& db, const QList<ProformaListLine>& lines,
                              const QString& region, double discRate, QList<TaxLineOut>* out) {
    QList<TaxLineIn> in;
    QHash<QString, TaxCodeTerms> codes;  // each code read once
    for (const ProformaListLine& l : lines) {
        TaxLineIn t;
        t.srno = l.srno;
        t.icode = l.icode;
        t.qty = l.qty;
        t.rate = l.rate;
        t.disc = l.disc;
        t.total = l.total;
        t.taxCode = l.tax;
        // Trimmed and upper-cased so that spellings such as "gst5 " and "GST5" share one entry and
        // the tax code is read from the database once.
        const QString code = l.tax.trimmed().toUpper();
        auto known = codes.constFind(code);
        if (known == codes.constEnd()) known = codes.insert(code, ReadTaxCode(db, l.tax));
        // Copied into the line at once: a later insert may rearrange the hash and make the
        // iterator invalid.
        t.tax = *known;
        if (t.tax.found && t.tax.onMrp) {
            // A missing batch gives no MRP: the line adds no tax.
            const auto batch = BatchOf(db, l.icode.trimmed(), l.bhno.trimmed());
            t.mrp = batch ? batch->mrp : 0;
        }
        in << t;
    }
    TaxBillIn bill;
    bill.discRate = discRate;
    bill.local = IsLocalSupplier(region);
    return ComputeBill(ProformaPurchaseTaxRules(), in, bill, out);
}

BillTotals ProformaPurchaseTotals(const Db& db, const QList<ProformaListLine>& lines,
                                  const QString& region, double discRate) {
    // ComputeBill works with unrounded tax, while a document has to equal the sum of its lines as
    // shown. So the tax is added up again from amounts held to the paisa for each line, and the
    // bill amount is moved by the difference.
    QList<TaxLineOut> out;
    BillTotals t = CalcPerformaTotals(db, lines, region, discRate, &out);
    DocumentGstTally gst;
    qint64 onMrp = 0;  // tax of lines taxed on MRP, which have no GST shares
    for (const TaxLineOut& o : out) {
        if (o.skipped) continue;
        // A line without any of the three shares is one taxed on its MRP, and its tax is summed in
        // whole paise. Three such lines with 0.334 each give 33 paise three times, so 0.99 and not
        // 1.002.
        if (o.igstAmt == 0 && o.cgstAmt == 0 && o.sgstAmt == 0)
            onMrp += Paise(o.taxValue);
        else
            gst.add(SettleLineGst(0, o.igstAmt, o.cgstAmt, o.sgstAmt, 0, 0, 0,
                                  LineGstRule::AsWorkedOut));
    }
    qint64 included = 0;  // tax inside MRP prices, each line's to the paisa
    for (const TaxLineOut& o : out)
        if (!o.skipped) included += Paise(o.included);
    const DocumentGst g = gst.figures();
    // Kept before the fields are overwritten, as the correction of the bill amount needs the
    // difference between the old and the new figures.
    const double workedOutTax = t.taxAmt, workedOutIncluded = t.included;
    t.igst = g.igst;
    t.cgst = g.cgst;
    t.sgst = g.sgst;
    t.taxAmt = g.tax() + double(onMrp) / 100;
    t.included = double(included) / 100;
    // The amount is its figures as shown: the tax held to the paisa, and the
    // whole to the paisa.
    t.unrounded += (t.taxAmt - workedOutTax) - (t.included - workedOutIncluded);
    // Tax raises the amount and tax already inside the prices lowers it, hence the opposite signs
    // in the correction. A worked-out 101.002 whose tax goes from 1.002 to 0.99 becomes 100.99.
    t.billAmt = double(Paise(t.unrounded)) / 100;
    return t;
}

ProformaSchemeProposal ProformaScheme(const Db& db, const QString& icode, const QDate& date,
                                      double qty) {
    ProformaSchemeProposal out;
    const auto row = FindItemScheme(db, icode.trimmed());
    if (!row) return out;
    // Without a scheme, or outside its period, the proposal stays empty. Within the period the
    // caption is given even when this quantity earns neither free pieces nor a discount, so the
    // user can see what would.
    const SchemeEffect effect = ApplyScheme(row->terms, date, qty);
    if (!effect.inPeriod) return out;
    out.hint = SchemeCaption(row->terms);
    if (effect.freeApplies) out.free = effect.freeQty;
    if (effect.discApplies) out.disc = effect.discPercent;
    return out;
}

// --- Save, read, delete -----------------------------------------------------------

std::variant<SavedProforma, ProformaRefusal> SaveProformaPurchase(
    const Db& db, const Db& mainDb, const ProformaHeader& h, const Parameters& p,
    const QString& computer, const QString& user, const QString& token) {
    // Checked before any lock is taken, because a refusal here depends on nothing but the header
    // the caller passed in.
    if (auto no = ProformaHeaderFigureRefusal(h)) return *no;
    // A saved document's lines are counted after its claim: one deleted
    // elsewhere is told as such.
    const ProformaRefusal noLines{kProformaNothingToSave, QString(), Icon::Information};
    if (!h.loaded && ListProformaLines(db, h.billNo, computer).isEmpty()) return noLines;
    if (h.loaded && ProformaLocked(db, p, h.billNo))
        return ProformaRefusal{kProformaLocked, QString()};
    SavedProforma out;
    try {
        RunAction(db, [&](UnitOfWork& uow) {
            uow.lock(documentLock());
            // The result lives outside the body, so a number left from an earlier run of it must
            // not be reported.
            out.shownNo.clear();
            const QString shown = h.billNo.trimmed();
            // Changed or deleted elsewhere since it was loaded: nothing is written.
            if (h.loaded) {
                out.stamp = ClaimSavedDocument(db, guarded::proformaPurchase(), kProformaPurchaseSr,
                                               shown, true, h.stamp, token);
                // The working copy is the document from now on.
                if (ListProformaLines(db, shown, computer).isEmpty())
                    throw ProformaRefused{noLines};
            }
            // The header row itself decides between UPDATE and INSERT, not only what the caller
            // believes about the document.
            bool loaded = h.loaded && headerExists(db, shown);
            QString bill = shown;
            if (!loaded) {
                // The number shown was only proposed, and another workstation may have saved under
                // it meanwhile. The final one is settled here, under the lock, and everything
                // below must use `bill` and not `shown`.
                bill = TakeDocumentNumber(db, uow, ProformaPurchaseNumbering(), shown,
                                          QStringLiteral("SR = 'K' AND Rec_Type = 'K' AND "
                                                         "ComputerName = ?"),
                                          {computer});
                if (bill != shown) {
                    // A document shown as 12 and saved as 13 reports 12 here, so the caller can
                    // tell the user about the change. The record of what the draft's batches took
                    // has to follow to the new number.
                    out.shownNo = shown;
                    MoveDraftBatches(db, proformaLines(), kProformaLineKind, computer, shown, bill);
                }
                // A new document can be claimed only now that its number is final; one opened as
                // saved was claimed above.
                if (!h.loaded)
                    out.stamp =
                        ClaimSavedDocument(db, guarded::proformaPurchase(), kProformaPurchaseSr,
                                           bill, false, std::nullopt, token);
            }
            // Read under the final number and while the lines still belong to the workstation.
            // After the hand-over further down, this query would no longer find them.
            const QList<ProformaListLine> lines = ListProformaLines(db, bill, computer);
            BatchKeys keys;
            for (const ProformaListLine& l : lines)
                keys.insert({l.icode.trimmed().toUpper(), l.bhno.trimmed()});
            recompute(db, keys);
            // Totals come from the lines in the table and not from the caller, so the header
            // agrees with what is stored. A sum too large for its column is thrown as an AppError,
            // which passes the catch below and reaches the caller with nothing saved.
            out.totals = ProformaPurchaseTotals(db, lines, h.region, h.discRate);
            const BillTotals& t = out.totals;
            // Lines within their bounds can still add up past what a column holds.
            if (const auto no =
                    FigureRefusal(FigureKind::Amount, t.billAmt, QStringLiteral("Bill Total")))
                throw AppError(*no);
            // The order must match the column list below. The balance is the bill less what was
            // received: 500 with 200 received leaves 300, and receiving more than the bill makes
            // it negative.
            const QVariantList common{SqlDateParam(h.vdate),
                                      h.acno.trimmed(),
                                      h.acname.trimmed(),
                                      t.subTotal,
                                      t.discAmt,
                                      t.taxAmt,
                                      t.billAmt,
                                      user,
                                      h.recAmt,
                                      t.billAmt - h.recAmt,
                                      h.discRate,
                                      0,
                                      h.add1};
            const QString cols = QStringLiteral(
                "Vdate, Acno, Acname, Samt, Discount, TaxAmt, Bamt, InvUser, RecAmt, BalAmt, "
                "DiscRate, DrCr, Add1");
            if (!loaded) {
                // InvTime is written only here, so later saves of the same document keep the time
                // of its first one.
                db.execCount(
                    QStringLiteral("INSERT INTO PerForma (%1, Billno, SR, InvTime) VALUES "
                                   "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                        .arg(cols),
                    common + QVariantList{bill, kProformaPurchaseSr, InvoiceTimeText(Now())});
                out.created = true;
            } else {
                db.execCount(QStringLiteral("UPDATE PerForma SET %1 WHERE Billno = ? AND SR = ?")
                                 .arg(PurchaseSetsOf(cols)),
                             common + QVariantList{bill, kProformaPurchaseSr});
                out.created = false;
            }
            // The lines now belong to the document, not to the workstation: a
            // saved document's working copy takes its stored lines' place.
            if (loaded)
                PutWorkingCopyInPlace(db, proformaLines(), kProformaLineKind, bill, computer);
            else
                MarkWorkingLinesSaved(db, proformaLines(), kProformaLineKind, bill, computer);
            out.billNo = bill;
            // Logged inside the action, once number, amount and kind of save are settled, so a
            // save that fails earlier leaves no entry.
            LogPurchaseDocument(
                db, mainDb, user,
                {out.billNo,
                 h.vdateText,
                 out.totals.billAmt,
                 LogActionOf(out.created),
                 out.created ? QStringLiteral("PerForma") : QStringLiteral("Performa"),
                 h.acname.trimmed(),
                 {}});
        });
    } catch (const ProformaRefused& r) {
        return r.refusal;
    }
    // Reached only when the action went through; a refusal has returned by then and an error has
    // left the function.
    ForwardViewLog(db, mainDb);
    return out;
}

std::optional<ProformaRecord> ReadPerformaPurchase(const Db& db, const QString& billNo) {
    // Read before the header and the lines. If another workstation saves in between, the stamp is
    // older than the data, and the next claim notices the change instead of overwriting it.
    const int stamp =
        ReadDocumentStamp(db, guarded::proformaPurchase(), kProformaPurchaseSr, billNo);
    const QList<QVariantList> rows =
        db.rows(QStringLiteral("SELECT Vdate, Acno, Acname, DiscRate, Add1, RecAmt FROM PerForma "
                               "WHERE Billno = ? AND SR = ?"),
                {billNo.trimmed(), kProformaPurchaseSr});
    if (rows.isEmpty()) return std::nullopt;
    ProformaRecord rec;
    ProformaHeader& h = rec.header;
    h.billNo = billNo.trimmed();
    h.vdate = rows[0][0].toDate();
    // A date column that does not convert directly is read as text and parsed.
    if (!h.vdate.isValid()) h.vdate = DateFromText(NullText(rows[0][0]));
    h.vdateText = DateDMY(h.vdate);
    h.acno = NullText(rows[0][1]);
    h.acname = NullText(rows[0][2]);
    h.discRate = NullVal(rows[0][3]);
    h.add1 = NullText(rows[0][4]);
    h.recAmt = NullVal(rows[0][5]);
    h.loaded = true;
    h.stamp = stamp;
    // The supplier's present name replaces the one stored with the document, and the region comes
    // only from here, a blank type counting as "Local". When the supplier is not found, the stored
    // name stays and the region is left unset.
    if (const auto s = SupplierByNo(db, h.acno.trimmed())) {
        h.acname = s->acname;
        h.region = s->ctype.trimmed().isEmpty() ? QStringLiteral("Local") : s->ctype;
    }
    // Worked out again from the saved lines and not read from the header. A supplier whose region
    // has changed since the save can therefore show other tax figures than those stored.
    rec.totals = ProformaPurchaseTotals(db, storedLines(db, h.billNo), h.region, h.discRate);
    return rec;
}

QString ProformaDeleteQuestion(const QString& billNo) { return DeleteEntryQuestion(billNo); }

std::variant<Warnings, ProformaRefusal> DeleteProformaPurchase(
    const Db& db, const Db& mainDb, const ProformaHeader& h, const Parameters& p,
    const QString& computer, const QString& user, const QString& token) {
    Warnings w;
    const QString bill = h.billNo.trimmed();
    // Without a number there is nothing to delete: the answer is an empty list of warnings, not a
    // refusal.
    if (bill.isEmpty()) return w;
    if (ProformaLocked(db, p, bill)) return ProformaRefusal{kProformaLocked, QString()};
    double amount = 0;
    RunAction(db, [&](UnitOfWork& uow) {
        uow.lock(documentLock());
        if (h.loaded)
            ClaimDocument(db, guarded::proformaPurchase(), kProformaPurchaseSr, bill,
                          h.stamp.value_or(0), token, GuardedAction::Delete);
        // A document not saved is only this workstation's lines.
        const bool saved = h.loaded && headerExists(db, bill);
        // Summed before the lines go, because the log entry below needs the amount of what was
        // deleted.
        amount = ProformaPurchaseTotals(
                     db, saved ? storedLines(db, bill) : ListProformaLines(db, bill, computer),
                     h.region, h.discRate)
                     .billAmt;
        // A saved document loses its stored lines, this workstation's working copy and its header.
        // A draft has no header, so dropping the workstation's lines is all there is to do.
        if (saved) {
            DeleteWithWorkingCopy(db, proformaLines(), kProformaLineKind, bill, computer);
            db.execCount(QStringLiteral("DELETE FROM PerForma WHERE Billno = ? AND SR = ?"),
                         {bill, kProformaPurchaseSr});
        } else {
            DropWorkingLines(db, proformaLines(), kProformaLineKind, computer, bill);
        }
        LogPurchaseDocument(db, mainDb, user,
                            {bill,
                             h.vdateText,
                             amount,
                             kLogRemove,
                             QStringLiteral("Performa"),
                             h.acname.trimmed(),
                             {}});
    });
    ForwardViewLog(db, mainDb);
    return w;
}

// --- Guards ---------------------------------------------------------------------

int OpenProformaCopy(const Db& db, const ProformaHeader& h, const QString& computer) {
    return OpenWorkingCopy(db, documentLock().first(), proformaLines(), kProformaLineKind, h.billNo,
                           computer);
}

bool ProformaLinesChanged(const Db& db, const ProformaHeader& h, const QString& computer) {
    return WorkingLinesChanged(db, proformaLines(), kProformaLineKind, computer, h.billNo,
                               h.loaded);
}

QString KeepProformaLinesAsNew(const Db& db, const ProformaHeader& h, const QString& computer) {
    // Finding the number and moving the lines happen under one lock, so two workstations keeping
    // lines at the same moment cannot settle on the same number.
    return RunAction(db, [&](UnitOfWork& uow) {
        uow.lock(documentLock());
        const QString next = FreshDocumentNumber(db, ProformaPurchaseNumbering(),
                                                 guarded::proformaPurchase(), kProformaPurchaseSr);
        KeepWorkingLinesAsNew(db, proformaLines(), kProformaLineKind, h.billNo, next, computer);
        return next;
    });
}

DraftLeft LeaveProformaDraft(const Db& db, const ProformaHeader& h, const QString& computer) {
    return LeaveWorkingLines(db, documentLock().first(), proformaLines(), kProformaLineKind,
                             computer, h.billNo, h.loaded);
}

void OfferLeftProformaDraft(const Db& db, const QString& computer) {
    OfferLeftDraft(db, documentLock().first(), proformaLines(), kProformaLineKind, computer);
}

void DiscardProformaLines(const Db& db, const QString& billNo, const QString& computer) {
    if (billNo.trimmed().isEmpty()) return;
    DiscardWorkingDraft(db, documentLock().first(), proformaLines(), kProformaLineKind, computer,
                        billNo);
}

std::optional<ProformaRefusal> StageProformaPurchasePrint(const Db& db, const QString& lastSaved) {
    // Printing works on a document that has its header row, so a draft never saved is refused in
    // the same way as a blank number.
    if (lastSaved.trimmed().isEmpty() || !headerExists(db, lastSaved))
        return ProformaRefusal{QStringLiteral("Invalid Billno !!"), QString()};
    FillPerformaPurReport(lastSaved.trimmed());
    return std::nullopt;
}
