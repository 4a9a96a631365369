#include "purchase/purchase_bill.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "common/clock.h"
#include "common/dates.h"
#include "common/document_number.h"
#include "common/draft_batches.h"
#include "common/figure_limits.h"
#include "common/nulls.h"
#include "common/text_format.h"
#include "common/view_log.h"
#include "common/working_lines.h"
#include "db/dialect.h"
#include "db/like.h"
#include "masters/batch_service.h"
#include "masters/product_barcodes.h"
#include "posting/document_gst.h"
#include "posting/ledger_posting.h"
#include "posting/posting_accounts.h"
#include "posting/stock_recompute.h"
#include "posting/stored_batch.h"
#include "posting/working_copy.h"
#include "posting/working_drafts.h"
#include "printing/report_staging.h"
#include "shell/computer_series.h"

namespace {

// A purchase bill is its purchase lines "P" and the goods it sends back "R".
// On a new bill, lines of no workstation count only while their number has
// no bill (they were written before lines had owners).
const WorkingLineKind& purchaseLines() {
    static const WorkingLineKind k = [] {
        WorkingLineKind w;
        w.recTypes = {QStringLiteral("P"), QStringLiteral("R")};
        w.headerTable = QStringLiteral("Pur");
        w.ownerlessUnsaved = true;
        return w;
    }();
    return k;
}

// The lines a workstation sees of a bill (one value: the workstation): its
// own working lines, which for a stored bill are its working copy.
QString seen(const char* table = "Sld") {
    return WorkingLinesSeenSql(purchaseLines(), false, QLatin1String(table));
}

// The stored lines of a bill, "P" and "R" (no value).
QString storedLines() { return SavedDocumentLineSql(purchaseLines(), QStringLiteral("Sld")); }

bool flag(const QVariant& v) { return NullText(v).trimmed() == QLatin1String("1"); }

using TaxRow = PurchaseTax;
// A tax code's row, for a statement that reads it beside other things: its
// columns (on alias t, its id last) and the join that finds it by the code
// bound after the statement's other values.
const QString kTaxRowColumns =
    QStringLiteral("t.taxRate, t.Stax, t.Cst, t.OnMRP, t.OnInclusive, t.OnDiscount, t.id");
const QString kTaxRowJoin = QStringLiteral(
    "LEFT JOIN Tax t ON t.id = (SELECT x.id FROM Tax x WHERE x.TaxCode = ? ORDER BY x.id LIMIT 1)");

// The row of kTaxRowColumns from column `at` of r; nothing when the code has none.
std::optional<TaxRow> taxRowOf(const QVariantList& r, int at) {
    if (r.value(at + 6).isNull()) return std::nullopt;
    return TaxRow{NullVal(r.at(at)),  NullVal(r.at(at + 1)), NullVal(r.at(at + 2)),
                  flag(r.at(at + 3)), flag(r.at(at + 4)),    flag(r.at(at + 5))};
}

std::optional<TaxRow> taxOf(const Db& db, const QString& code) {
    const QList<QVariantList> r = db.rows(
        QStringLiteral("SELECT %1 FROM (SELECT 1 AS one) d %2").arg(kTaxRowColumns, kTaxRowJoin),
        {code.trimmed()});
    return r.isEmpty() ? std::nullopt : taxRowOf(r.first(), 0);
}

// Refusal of an action already under way: undoes it, told after.
struct Refused {
    PurchaseRefusal refusal;
};

// Batches and items of lines, each once, in one order so that two actions
// recomputing the same ones never wait on each other in a circle.
using BatchKeys = std::set<std::pair<QString, QString>>;

BatchKeys batchesOf(const Db& db, const QString& sr, const QString& billNo, const QString& computer,
                    const QString& kinds, const QString& more = QString()) {
    BatchKeys keys;
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT ICode, Bhno FROM Sld WHERE Billno = ? AND SR = ? AND "
                                "Rec_Type IN (%1) AND ")
                         .arg(kinds) +
                     seen() + more,
                 {billNo, sr, computer}))
        keys.insert({NullText(r.at(0)).trimmed().toUpper(), NullText(r.at(1)).trimmed()});
    return keys;
}

void recomputeStock(const Db& db, const BatchKeys& keys) { UpdateDocumentStock(db, keys); }

QList<LockKey> saveLocks(const QString& sr) {
    QList<LockKey> keys{locks::documentSeries(QStringLiteral("Pur"), sr)};
    keys << LedgerPostingLocks(kPurchaseStatus);
    return keys;
}

PurchaseItem itemOf(const QSqlQuery& q) {
    PurchaseItem i;
    i.icode = NullText(q.value(0));
    i.iname = NullText(q.value(1));
    i.ptax = NullText(q.value(2));
    i.srate = NullVal(q.value(3));
    i.mrp = NullVal(q.value(4));
    i.prate = NullVal(q.value(5));
    i.lotNo = NullText(q.value(6));
    i.company = NullText(q.value(7));
    return i;
}
const QString kItemColumns =
    QStringLiteral("p.ICode, p.IName, p.PTax, p.SRate, p.MRP, p.Prate, p.Lotno, p.Company");

std::optional<PurchaseItem> oneItem(const Db& db, const QString& sql, const QVariantList& v) {
    QSqlQuery q = db.exec(sql, v);
    if (!NextRow(q)) return std::nullopt;
    return itemOf(q);
}

BatchRequest batchRequest(const PurchaseHeader& h, const Parameters& p,
                          const PurchaseLineEntry& e) {
    BatchRequest b =
        PurchaseOrderBatchRequest(PurchaseLineBatch(e, p.BARGEN, h.vdate, h.billNo, h.acno));
    b.caller = BatchCaller::Purchase;
    b.newLine = !e.edit && !e.bhnoTyped;
    return b;
}

void fillNill(PurchaseLineEntry& e) {
    e.size = NillIfEmpty(e.size);
    e.colour = NillIfEmpty(e.colour);
}

LockKey seriesLock(const QString& sr) {
    return locks::documentSeries(QStringLiteral("Pur"), sr.trimmed().toUpper());
}

// --- Goods later documents took ------------------------------------------------------

// Pieces a change puts into (above 0) or takes out of (below 0) each batch,
// by its codes in upper case (codes compare without letter case).
using BatchDeltas = std::map<std::pair<QString, QString>, double>;
constexpr double kPieceEpsilon = 1e-6;

std::pair<QString, QString> batchKey(const QVariant& icode, const QVariant& bhno) {
    return {NullText(icode).trimmed().toUpper(), NullText(bhno).trimmed().toUpper()};
}

bool negativeAllowed(const Parameters& p) { return p.Negative.trimmed() != QLatin1String("1"); }

// The stock the lines of where give their batches, as the recompute counts
// it, taken away (the lines are about to go).
BatchDeltas piecesLeaving(const Db& db, const QString& where, const QVariantList& v) {
    BatchDeltas out;
    for (const QVariantList& r : db.rows(QStringLiteral("SELECT ICode, Bhno, %1 FROM Sld WHERE ")
                                                 .arg(StockLineQtySql(db.engine())) +
                                             where,
                                         v))
        out[batchKey(r.at(0), r.at(1))] -= NullVal(r.at(2));
    return out;
}

QString kindOfLine(const QString& recType) {
    static const QHash<QString, QString> names{
        {QStringLiteral("S"), QStringLiteral("Sale bill")},
        {QStringLiteral("R"), QStringLiteral("Purchase return")},
        {QStringLiteral("Y"), QStringLiteral("Stock transfer")},
        {QStringLiteral("A"), QStringLiteral("Stock adjustment")},
        {QStringLiteral("M"), QStringLiteral("Proforma invoice or conversion")},
        {QStringLiteral("P"), QStringLiteral("Purchase bill")},
        {QStringLiteral("L"), QStringLiteral("Sale return")},
        {QStringLiteral("K"), QStringLiteral("Stock conversion")},
        {QStringLiteral("X"), QStringLiteral("Stock receipt")}};
    const QString k = recType.trimmed().toUpper();
    return names.value(k, QStringLiteral("Document of kind ") + k);
}

// The documents whose lines took goods of the batch, the bill's own aside.
QStringList takenBy(const Db& db, const QString& icode, const QString& bhno,
                    const PurchaseHeader& h) {
    constexpr int shown = 10;
    QStringList out;
    const auto rows = db.rows(
        QStringLiteral("SELECT Rec_Type, Billno FROM Sld WHERE ICode = ? AND Bhno = ? AND (%1) < 0 "
                       "AND NOT (COALESCE(Billno, '') = ? AND COALESCE(SR, '') = ?) GROUP BY "
                       "Rec_Type, Billno ORDER BY MIN(id) LIMIT %2")
            .arg(StockLineQtySql(db.engine()))
            .arg(shown + 1),
        {icode, bhno, h.billNo.trimmed(), h.sr.trimmed()});
    for (int i = 0; i < rows.size() && i < shown; ++i)
        out << kindOfLine(NullText(rows[i].at(0))) + QLatin1Char(' ') +
                   NullText(rows[i].at(1)).trimmed();
    if (rows.size() > shown) out << QStringLiteral("and more");
    return out;
}

// The batches a change takes below zero: their stock with the change
// (applied: already written and recomputed).
QList<StockCut> belowZero(const Db& db, const PurchaseHeader& h, const BatchDeltas& d,
                          bool applied) {
    QList<StockCut> out;
    for (const auto& [key, delta] : d) {
        if (delta >= -kPieceEpsilon) continue;
        const auto rows = db.rows(
            QStringLiteral("SELECT ICode, Bhno, CurQty FROM Batch WHERE ICode = ? AND Bhno = ? "
                           "ORDER BY id LIMIT 1"),
            {key.first, key.second});
        if (rows.isEmpty()) continue;
        const double after = NullVal(rows[0].at(2)) + (applied ? 0 : delta);
        if (after >= -kPieceEpsilon) continue;
        const QString icode = NullText(rows[0].at(0)).trimmed(),
                      bhno = NullText(rows[0].at(1)).trimmed();
        out << StockCut{icode, bhno, after, takenBy(db, icode, bhno, h)};
    }
    return out;
}

QString cutList(const QList<StockCut>& cuts) {
    QStringList lines;
    for (const StockCut& c : cuts) {
        QString l = QStringLiteral("Item %1, batch %2: stock %3")
                        .arg(c.icode, c.bhno, PlainNumber(c.after));
        if (!c.takenBy.isEmpty())
            l += QStringLiteral(", taken by ") + c.takenBy.join(QStringLiteral(", "));
        lines << l;
    }
    return lines.join(QLatin1Char('\n'));
}

enum class CutAction { Delete, Save };

struct CutWords {
    QString refused, asked, confirm, undone;
};
CutWords cutWords(CutAction a, const QString& bill) {
    const QString rule =
        QStringLiteral(": later documents took its goods, and stock may not go below zero.");
    switch (a) {
        case CutAction::Delete:
            return {QStringLiteral("Purchase bill %1 is not deleted").arg(bill) + rule,
                    QStringLiteral("Deleting purchase bill %1 takes stock below zero:").arg(bill),
                    QStringLiteral("Delete it?"), QStringLiteral("nothing was deleted")};
        case CutAction::Save:
            break;
    }
    return {QStringLiteral("Purchase bill %1 is not saved").arg(bill) + rule,
            QStringLiteral("Saving purchase bill %1 as changed takes stock below zero:").arg(bill),
            QStringLiteral("Save it?"), QStringLiteral("nothing was saved")};
}

// Before the action: refused, asked, or nothing to say.
PurchaseCutCheck cutCheck(const Db& db, const PurchaseHeader& h, const Parameters& p,
                          const BatchDeltas& d, CutAction a) {
    PurchaseCutCheck out;
    const QList<StockCut> cuts = belowZero(db, h, d, false);
    if (cuts.isEmpty()) return out;
    const CutWords w = cutWords(a, h.billNo.trimmed());
    if (!negativeAllowed(p)) {
        out.refusal = PurchaseRefusal{w.refused + QLatin1Char('\n') + cutList(cuts), QString()};
        return out;
    }
    out.below = cuts;
    out.question = w.asked + QLatin1Char('\n') + cutList(cuts) + QLatin1Char('\n') + w.confirm;
    return out;
}

// Inside the action, once the change is written and its batches recomputed:
// refused as before it, or when it now goes further than the operator agreed.
void refuseCut(const Db& db, const PurchaseHeader& h, const Parameters& p, const BatchDeltas& d,
               const QList<StockCut>& agreed, CutAction a) {
    const QList<StockCut> cuts = belowZero(db, h, d, true);
    if (cuts.isEmpty()) return;
    const CutWords w = cutWords(a, h.billNo.trimmed());
    if (!negativeAllowed(p))
        throw Refused{PurchaseRefusal{w.refused + QLatin1Char('\n') + cutList(cuts), QString()}};
    for (const StockCut& c : cuts) {
        const bool covered = std::any_of(agreed.cbegin(), agreed.cend(), [&](const StockCut& x) {
            return x.icode.compare(c.icode, Qt::CaseInsensitive) == 0 &&
                   x.bhno.compare(c.bhno, Qt::CaseInsensitive) == 0 &&
                   c.after >= x.after - kPieceEpsilon;
        });
        if (!covered)
            throw Refused{PurchaseRefusal{
                QStringLiteral("Stock changed on another workstation since you were asked; ") +
                    w.undone + QStringLiteral(".\n") + cutList(cuts),
                QString()}};
    }
}

// A purchase return made against the bill: it would point at nothing.
std::optional<PurchaseRefusal> returnAgainst(const Db& db, const QString& bill) {
    QStringList returns;
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT Billno FROM Purr WHERE Refno = ? ORDER BY Billno, id"),
                 {bill.trimmed()}))
        returns << NullText(r.at(0)).trimmed();
    if (returns.isEmpty()) return std::nullopt;
    return PurchaseRefusal{
        QStringLiteral("Purchase bill %1 is not deleted: %2 %3 made against it. Delete the "
                       "return first.")
            .arg(bill.trimmed(),
                 (returns.size() == 1 ? QStringLiteral("purchase return ")
                                      : QStringLiteral("purchase returns ")) +
                     returns.join(QStringLiteral(", ")),
                 returns.size() == 1 ? QStringLiteral("was") : QStringLiteral("were")),
        QString()};
}

// One line of the bill, where the workstation sees it.
QString lineWhere() {
    return QStringLiteral("Billno = ? AND SR = ? AND Srno = ? AND Rec_Type = 'P' AND ") + seen();
}

// What saving the workstation's copy in place of the stored lines does to
// each batch: the copy's pieces as they will count once saved, less the
// stored lines' pieces.
BatchDeltas copyChange(const Db& db, const PurchaseHeader& h, const QString& computer) {
    BatchDeltas out;
    const QString bill = h.billNo.trimmed();
    const auto add = [&](const QString& where, const QVariantList& v, double sign) {
        for (const QVariantList& r :
             db.rows(QStringLiteral("SELECT ICode, Bhno, Rec_Type, COALESCE(Qnty, 0) + "
                                    "COALESCE(Free, 0) FROM Sld WHERE Billno = ? AND SR = ? AND "
                                    "Rec_Type IN ('P', 'R') AND ") +
                         where,
                     v)) {
            const LineStockColumns c = StockColumnsOf(NullText(r.at(2)), NullVal(r.at(3)));
            out[batchKey(r.at(0), r.at(1))] += sign * (c.in - c.out);
        }
    };
    add(seen(), {bill, h.sr, computer}, 1);
    add(storedLines(), {bill, h.sr}, -1);
    return out;
}

}  // namespace

QString SizeSetBatchBox(const QString& style, const QString& size, const QString& colour) {
    return style.trimmed() + QLatin1Char('-') + size.trimmed() + QLatin1Char('-') + colour;
}

QString PurchaseLinesSeenSql(bool, const char* table) { return seen(table); }

std::optional<PurchaseTax> PurchaseTaxOf(const Db& db, const QString& code) {
    return taxOf(db, code);
}

// --- Series and number -----------------------------------------------------------

QString PurchaseSeriesFor(const QString& computerSeries) {
    const QString s = computerSeries.trimmed().toUpper();
    if (s.isEmpty() || s == QLatin1String("S")) return QStringLiteral("P");
    return s;
}

QString PurchaseSeries(const Db& mainDb, const QString& computer) {
    return PurchaseSeriesFor(ComputerSeriesOf(mainDb, computer));
}

QString NewPurchaseBillNo(const Db& db, const QString& series, const QString& computer) {
    const QString sr = series.trimmed().toUpper();
    // A bill is gathered by its purchase lines; returns left alone stay.
    return NewWorkingNumber(db, locks::documentSeries(QStringLiteral("Pur"), sr), purchaseLines(),
                            sr, computer, [&] { return NextPurchaseBillNo(db, sr); });
}

// --- Totals ----------------------------------------------------------------------

bool IsLocalSupplier(const QString& custType) {
    return custType.trimmed().compare(QLatin1String("Local"), Qt::CaseInsensitive) == 0;
}

double PurchaseNetSRate(double rate, double disc, double idisc, double discRate) {
    // In the order of the tax recompute, so both give the same bits.
    const double n = rate - rate * disc * 0.01 - rate * idisc * 0.01;
    return n - n * discRate * 0.01;
}

PurchaseTotals ComputePurchaseTotals(const QList<TotalsLine>& lines, const PurchaseHeader& h,
                                     QList<LineTax>* taxes) {
    PurchaseTotals t;
    const bool local = IsLocalSupplier(h.custType);
    double sub = 0;
    DocumentGstTally settled;  // the lines' GST as the save stores it
    for (const TotalsLine& l : lines) {
        sub += l.total;
        // No tax type, or tax on MRP (kept out until decided): sub-total only.
        if (!l.hasTax || l.onMrp) {
            settled.add(SettleLineGst(0, l.keptIgst, l.keptCgst, l.keptSgst, 0, 0, 0,
                                      LineGstRule::AsWorkedOut));
            continue;
        }
        double taxable = 0;
        if (!l.onInclusive) {
            const double net = l.total - l.total * l.disc / 100;
            const double share = net * h.discRate / 100;
            taxable = net - share - l.lotDisc;
            t.discAmt += l.total * l.disc / 100 + l.lotDisc + share;
            if (l.cst > 0) t.cess += taxable * l.cst / 100;
        } else {
            const double net = l.total - (l.total * l.disc / 100 + l.lotDisc);
            const double share = net * h.discRate / 100;
            const double gross = net - share;
            t.discAmt += l.total * l.disc / 100 + l.lotDisc + share;
            t.incDiscount += gross * l.stax / 100;
            if (l.cst > 0) {
                const double cessPart = gross * (100 * l.cst / (100 + l.cst)) / 100;
                t.incDiscount += cessPart;
                t.cess += (gross - cessPart) * l.cst / 100;
            }
            taxable = gross - gross * l.stax / 100;
        }
        LineTax lt;
        lt.srno = l.srno;
        lt.taxValue = taxable;
        if (local) {
            lt.sgstRate = lt.cgstRate = l.taxRate / 2;
            lt.sgstAmt = lt.cgstAmt = taxable * (l.taxRate / 2) / 100;
            t.sgst += lt.sgstAmt;
            t.cgst += lt.cgstAmt;
        } else {
            lt.igstRate = l.taxRate;
            lt.igstAmt = taxable * l.taxRate / 100;
            t.igst += lt.igstAmt;
        }
        settled.add(SettleLineGst(lt.taxValue, lt.igstAmt, lt.cgstAmt, lt.sgstAmt, lt.igstRate,
                                  lt.cgstRate, lt.sgstRate, LineGstRule::AsWorkedOut));
        if (taxes) taxes->append(lt);
    }
    t.samt = sub;
    // The bill amount from the tax as worked out; what the paisa leaves goes
    // to round-off at the posting.
    const double bill = sub + t.igst + t.sgst + t.cgst + t.cess + h.other + h.fright + h.packing -
                        (t.discAmt + t.incDiscount + h.drcr);
    t.bamt = RoundHalfEven(bill);
    const DocumentGst gst = settled.figures();
    t.igst = gst.igst;
    t.sgst = gst.sgst;
    t.cgst = gst.cgst;
    t.taxAmt = gst.tax();
    return t;
}

namespace {

// A line as stored, with the columns the totals rewrite.
struct StoredTotalsLine {
    qint64 id;
    double rate, qty, disc, idisc;
    QVariantList columns;  // TaxValue .. IGSTAMT, NetSRate, NetSAmt as stored
};

// The bill's purchase lines the workstation sees, as the totals read them
// (kTotalsLineWidth columns from the first, on alias s): a statement of its
// own or a part of another. Three values: the bill, its series, the
// workstation.
constexpr int kTotalsLineWidth = 23;
// Which lines those are, on alias s; the values as totalsLinesParams gives them.
QString totalsLinesWhere() {
    return QStringLiteral("s.Billno = ? AND s.SR = ? AND s.Rec_Type = 'P' AND ") + seen("s");
}
QString totalsLinesSql(const QString& more = QString()) {
    // Each line's tax row is the first of its code.
    return QStringLiteral(
               "SELECT s.id, s.Srno, s.Total, s.Disc, s.LotDisc, t.id AS taxid, t.taxRate, "
               "t.Stax, t.Cst, t.OnMRP, t.OnInclusive, s.Rate, s.Qnty, s.IDISC, s.TaxValue, "
               "s.SGSTRATE, s.SGSTAMT, s.CGSTRATE, s.CGSTAMT, s.IGSTRATE, s.IGSTAMT, s.NetSRate, "
               "s.NetSAmt%1 FROM Sld s LEFT JOIN Tax t ON t.id = (SELECT MIN(x.id) FROM Tax x "
               "WHERE x.TaxCode = s.Tax) "
               "WHERE ")
               .arg(more) +
           totalsLinesWhere();
}

// The lines as the totals take them and as stored, from rows of
// totalsLinesSql's columns (and any after them).
struct TotalsLines {
    QList<TotalsLine> lines;
    QList<StoredTotalsLine> stored;
};
TotalsLines totalsLinesOf(const QList<QVariantList>& rows) {
    TotalsLines out;
    for (const QVariantList& row : rows) {
        const QVariantList r = row.mid(0, kTotalsLineWidth);
        TotalsLine l;
        l.srno = r.at(1).toInt();
        l.total = NullVal(r.at(2));
        l.disc = NullVal(r.at(3));
        l.lotDisc = NullVal(r.at(4));
        l.hasTax = !r.at(5).isNull();
        l.taxRate = NullVal(r.at(6));
        l.stax = NullVal(r.at(7));
        l.cst = NullVal(r.at(8));
        l.onMrp = flag(r.at(9));
        l.onInclusive = flag(r.at(10));
        l.keptSgst = NullVal(r.at(16));
        l.keptCgst = NullVal(r.at(18));
        l.keptIgst = NullVal(r.at(20));
        out.lines << l;
        out.stored << StoredTotalsLine{r.at(0).toLongLong(), NullVal(r.at(11)), NullVal(r.at(12)),
                                       NullVal(r.at(3)),     NullVal(r.at(13)), r.mid(14, 9)};
    }
    return out;
}

QVariantList totalsLinesParams(const PurchaseHeader& h, const QString& computer) {
    // The lines' tax columns take the bill discount: none that no shop means.
    if (const auto no = PurchaseHeaderFigureRefusal(h)) throw AppError(no->text);
    return {h.billNo.trimmed(), h.sr, computer};
}

TotalsLines readTotalsLines(const Db& db, const PurchaseHeader& h, const QString& computer) {
    const QVariantList v = totalsLinesParams(h, computer);
    return totalsLinesOf(db.rows(totalsLinesSql() + QStringLiteral(" ORDER BY s.Srno, s.id"), v));
}

// Each line's tax columns and net sale rate as the bill's header wants them,
// written where they stand otherwise; the bill's totals. written, when
// given, gets each line's columns as they stand after (TaxValue .. IGSTAMT,
// NetSRate, NetSAmt, in the order of the lines).
PurchaseTotals rewriteTotalsLines(const Db& db, const PurchaseHeader& h, const TotalsLines& read,
                                  QList<QVariantList>* written = nullptr) {
    const QList<TotalsLine>& lines = read.lines;
    QList<LineTax> taxes;
    const PurchaseTotals t = ComputePurchaseTotals(lines, h, &taxes);
    for (int i = 0; i < lines.size(); ++i) {
        const StoredTotalsLine& s = read.stored.at(i);
        const double nr = PurchaseNetSRate(s.rate, s.disc, s.idisc, h.discRate);
        const double na = s.qty * nr;
        auto tax = std::find_if(taxes.cbegin(), taxes.cend(),
                                [&](const LineTax& x) { return x.srno == lines.at(i).srno; });
        QVariantList want;
        if (tax != taxes.cend())
            want = {tax->taxValue, tax->sgstRate, tax->sgstAmt, tax->cgstRate,
                    tax->cgstAmt,  tax->igstRate, tax->igstAmt};
        else
            want = s.columns.mid(0, 7);  // untaxed and on-MRP lines keep their tax columns
        want << nr << na;
        bool same = true;
        for (int c = 0; c < want.size() && same; ++c)
            same = !s.columns.at(c).isNull() && NullVal(s.columns.at(c)) == want.at(c).toDouble();
        if (written) *written << (same ? s.columns : want);
        if (same) continue;
        QVariantList args = want;
        args << s.id;
        db.execCount(QStringLiteral("UPDATE Sld SET TaxValue = ?, SGSTRATE = ?, SGSTAMT = ?, "
                                    "CGSTRATE = ?, CGSTAMT = ?, IGSTRATE = ?, IGSTAMT = ?, "
                                    "NetSRate = ?, NetSAmt = ? WHERE id = ?"),
                     args);
    }
    return t;
}

}  // namespace

PurchaseTotals PurchaseBillTotals(const Db& db, const PurchaseHeader& h, const QString& computer) {
    return ComputePurchaseTotals(readTotalsLines(db, h, computer).lines, h);
}

PurchaseTotals RecalcPurchaseBillTotals(const Db& db, const PurchaseHeader& h,
                                        const QString& computer) {
    return rewriteTotalsLines(db, h, readTotalsLines(db, h, computer));
}

PurchaseTotals RecalcPurchaseBillTotalsAlone(const Db& db, const PurchaseHeader& h,
                                             const QString& computer) {
    return RunAction(db, [&](UnitOfWork&) { return RecalcPurchaseBillTotals(db, h, computer); });
}

// --- Suppliers and debit notes --------------------------------------------------

QStringList FillSupplierList(const Db& db, const QString& startsWith) {
    QString sql = QStringLiteral("SELECT ACName FROM Head WHERE ACType = 'S'");
    QVariantList v;
    if (!startsWith.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND ") + LikeSql(db.engine(), QStringLiteral("ACName"));
        v << LikePattern(startsWith.trimmed(), LikeMatch::StartsWith);
    }
    QStringList out;
    for (const QVariantList& r : db.rows(sql + QStringLiteral(" ORDER BY ACName, id"), v))
        out << NullText(r.at(0));
    return out;
}

std::optional<bool> SupplierPayKindOnChange(const Supplier& s, QString& held) {
    if (s.acno.trimmed().compare(held.trimmed(), Qt::CaseInsensitive) == 0) return std::nullopt;
    held = s.acno;
    return s.credit;
}

namespace {
std::optional<Supplier> supplierWhere(const Db& db, const QString& column, const QString& value) {
    if (value.trimmed().isEmpty()) return std::nullopt;
    QSqlQuery q = db.exec(
        QStringLiteral(
            "SELECT AcNo, ACName, CType, Add1, PaymentType FROM Head WHERE %1 = ? ORDER BY id "
            "LIMIT 1")
            .arg(column),
        {value.trimmed()});
    if (!NextRow(q)) return std::nullopt;
    return Supplier{
        NullText(q.value(0)), NullText(q.value(1)), NullText(q.value(2)), NullText(q.value(3)),
        NullText(q.value(4)).trimmed().compare(QLatin1String("C"), Qt::CaseInsensitive) == 0};
}

QList<std::pair<QString, double>> debitNotes(const Db& db, const QString& acno,
                                             const QString& noteNo, const OwnDocument& own) {
    // What the bill on screen took is its own to take again.
    QString sql = QStringLiteral(
        "SELECT r.Billno, r.Bamt, (SELECT COALESCE(SUM(p.DRCR), 0) FROM Pur p WHERE p.DRCRNO = "
        "r.Billno AND NOT (COALESCE(p.Billno, '') = ? AND COALESCE(p.SR, '') = ?)) FROM Purr r "
        "WHERE r.Acno = "
        "? AND r.Pamt_type = 'Credit'");
    QVariantList v{own.billNo.trimmed(), own.sr.trimmed(), acno.trimmed()};
    if (!noteNo.isNull()) {
        sql += QStringLiteral(" AND r.Billno = ?");
        v << noteNo.trimmed();
    }
    sql += QStringLiteral(" ORDER BY r.Billno, r.id");
    QList<std::pair<QString, double>> out;
    for (const QVariantList& r : db.rows(sql, v))
        out.append({NullText(r.at(0)), NullVal(r.at(1)) - NullVal(r.at(2))});
    return out;
}
}  // namespace

std::optional<Supplier> SupplierByName(const Db& db, const QString& name) {
    return supplierWhere(db, QStringLiteral("ACName"), name);
}
std::optional<Supplier> SupplierByNo(const Db& db, const QString& acno) {
    return supplierWhere(db, QStringLiteral("AcNo"), acno);
}

OwnDocument OwnDocumentOf(const PurchaseHeader& h) {
    return h.saved ? OwnDocument{h.billNo.trimmed(), h.sr.trimmed()} : OwnDocument{};
}

QStringList FillDebitNoteList(const Db& db, const QString& acno, const OwnDocument& own) {
    QStringList out;
    for (const auto& [note, balance] : debitNotes(db, acno, QString(), own))
        if (balance > 0) out << note;
    return out;
}

std::optional<double> DebitNoteBalance(const Db& db, const QString& acno, const QString& noteNo,
                                       const OwnDocument& own) {
    if (noteNo.trimmed().isEmpty()) return std::nullopt;
    const auto notes = debitNotes(db, acno, noteNo.trimmed(), own);
    if (notes.isEmpty()) return std::nullopt;
    return notes.first().second;
}

// --- Look-ups -------------------------------------------------------------------

std::optional<PurchaseItem> ItemByCode(const Db& db, const QString& code) {
    if (code.trimmed().isEmpty()) return std::nullopt;
    return oneItem(
        db,
        QStringLiteral("SELECT %1 FROM Product p WHERE p.ICode = ? ORDER BY p.id LIMIT 1")
            .arg(kItemColumns),
        {code.trimmed()});
}

std::optional<PurchaseItem> ItemByBarcode(const Db& db, const QString& barcode) {
    if (barcode.trimmed().isEmpty()) return std::nullopt;
    return oneItem(db,
                   QStringLiteral("SELECT %1 FROM PRODUCT_BR b JOIN Product p ON p.ICode = b.ICODE "
                                  "WHERE b.LOTNO = ? ORDER BY b.id LIMIT 1")
                       .arg(kItemColumns),
                   {barcode.trimmed()});
}

std::optional<PurchaseItem> ItemByName(const Db& db, const QString& name) {
    if (name.trimmed().isEmpty()) return std::nullopt;
    return oneItem(
        db,
        QStringLiteral("SELECT %1 FROM Product p WHERE p.IName = ? ORDER BY p.id LIMIT 1")
            .arg(kItemColumns),
        {name.trimmed()});
}

double ProposedPurchaseRate(const Db& db, const PurchaseItem& item) {
    const double last = LastPurchaseRate(db, item.icode).value_or(0);
    return last > 0 ? last : item.prate;
}

double ItemMrpShown(const PurchaseItem& item) { return item.mrp > 0 ? item.mrp : item.srate; }

bool PurchaseRateLocked(const Parameters& p, double givenRate) {
    return p.ChangePurRate.trimmed() != QLatin1String("1") && givenRate > 0;
}

QList<ItemListRow> FillPurchaseItemList(const Db& db, const QString& text) {
    const QString t = text.trimmed();
    QString sql =
        QStringLiteral("SELECT ICode, IName, IGroup, Company, STax, SRate, Packing FROM Product");
    QVariantList v;
    if (!t.isEmpty()) {
        const Engine e = db.engine();
        sql += QStringLiteral(" WHERE ") + LikeSql(e, QStringLiteral("IName")) +
               QStringLiteral(" OR ") + LikeSql(e, QStringLiteral("IGroup")) +
               QStringLiteral(" OR ") + LikeSql(e, QStringLiteral("Company"));
        v << LikePattern(t, LikeMatch::Contains) << LikePattern(t, LikeMatch::StartsWith)
          << LikePattern(t, LikeMatch::StartsWith);
    }
    // A pick list, not a report: the first rows by name are enough to choose from.
    sql += QStringLiteral(" ORDER BY IName, id LIMIT 1000");
    QList<ItemListRow> out;
    for (const QVariantList& r : db.rows(sql, v))
        out.append({NullText(r.at(0)), NullText(r.at(1)), NullText(r.at(2)), NullText(r.at(3)),
                    NullText(r.at(4)), FormatNumber(NullVal(r.at(5)), QStringLiteral("0.00")),
                    NullText(r.at(6))});
    return out;
}

namespace {
const QString kBatchColumns = QStringLiteral(
    "Bhno, Mrp, PRate, NRate, SRate, SSize, Colour, EXP, MFG, LotNo, STYLE, COMPANY, FIT, CurQty, "
    "Brand");
// A size or colour stored as "NULL" by older item-master batches reads as empty.
QString sizeText(const QVariant& v) {
    const QString s = NullText(v);
    return s == QLatin1String("NULL") ? QString() : s;
}
BatchListRow batchRow(const QVariantList& r) {
    BatchListRow b;
    b.bhno = NullText(r.at(0));
    b.mrp = NullVal(r.at(1));
    b.prate = NullVal(r.at(2));
    b.nrate = NullVal(r.at(3));
    b.srate = NullVal(r.at(4));
    b.size = sizeText(r.at(5));
    b.colour = sizeText(r.at(6));
    b.exp = NullText(r.at(7));
    b.mfg = NullText(r.at(8));
    b.lotNo = NullText(r.at(9));
    b.style = NullText(r.at(10));
    b.company = NullText(r.at(11));
    b.fit = NullText(r.at(12));
    b.curQty = NullVal(r.at(13));
    b.brand = NullText(r.at(14));
    return b;
}
}  // namespace

QList<BatchListRow> FillPurchaseBatchList(const Db& db, const QString& icode) {
    QList<BatchListRow> out;
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT %1 FROM Batch WHERE ICode = ? AND CurQty > 0 ORDER BY id")
                     .arg(kBatchColumns),
                 {icode.trimmed()}))
        out << batchRow(r);
    return out;
}

std::optional<BatchListRow> BatchOf(const Db& db, const QString& icode, const QString& bhno) {
    const auto rows = db.rows(
        QStringLiteral("SELECT %1 FROM Batch WHERE ICode = ? AND Bhno = ? ORDER BY id LIMIT 1")
            .arg(kBatchColumns),
        {icode.trimmed(), bhno.trimmed()});
    if (rows.isEmpty()) return std::nullopt;
    return batchRow(rows.first());
}

std::optional<ScannedBatch> BatchByBarcode(const Db& db, const QString& barcode) {
    if (barcode.trimmed().isEmpty()) return std::nullopt;
    QStringList columns;
    for (const QString& c : kBatchColumns.split(QLatin1Char(',')))
        columns << QStringLiteral("B.") + c.trimmed();
    const auto rows = db.rows(
        QStringLiteral("SELECT B.ICode, B.IName, P.PTax, %1 FROM Batch B LEFT JOIN Product P ON "
                       "P.ICode = B.ICode WHERE B.LotNo = ? ORDER BY B.id LIMIT 1")
            .arg(columns.join(QStringLiteral(", "))),
        {barcode.trimmed()});
    if (rows.isEmpty()) return std::nullopt;
    const QVariantList& r = rows.first();
    return ScannedBatch{NullText(r.at(0)), NullText(r.at(1)), NullText(r.at(2)),
                        batchRow(r.mid(3))};
}

std::optional<PurchaseLineFill> PurchaseLineByCode(const Db& db, const QString& code,
                                                   bool asItemCode) {
    const QString typed = code.trimmed();
    if (typed.isEmpty()) return std::nullopt;
    auto fromItem = [&](const PurchaseItem& item, const QString& barcode) {
        PurchaseLineFill f;
        f.item = item;
        f.barcode = barcode;
        f.mrp = ItemMrpShown(item);
        f.srate = item.srate;
        f.rate = ProposedPurchaseRate(db, item);
        return f;
    };
    if (asItemCode)
        if (const auto item = ItemByCode(db, typed)) return fromItem(*item, item->lotNo);
    if (const auto hit = BatchByBarcode(db, typed)) {
        // The batch scanned is the one bought again: its MRP and rates stand.
        PurchaseItem item = ItemByCode(db, hit->icode)
                                .value_or(PurchaseItem{hit->icode, hit->iname, hit->ptax,
                                                       hit->batch.company, QString()});
        PurchaseLineFill f = fromItem(item, hit->batch.lotNo);
        const BatchListRow& b = hit->batch;
        if (b.mrp > 0) f.mrp = b.mrp;
        if (b.srate > 0) f.srate = b.srate;
        if (b.prate > 0) f.rate = b.prate;
        f.batch = b;
        return f;
    }
    if (const auto item = ItemByBarcode(db, typed)) return fromItem(*item, typed);
    return std::nullopt;
}

// --- Lines -----------------------------------------------------------------------

namespace {
// The line's rates from its tax type as read (nothing: the code has no row).
LineRates lineRatesWith(const Db& db, const PurchaseLineEntry& e, double sRatePercent,
                        const std::optional<TaxRow>& tax) {
    LineRates r;
    r.total = e.total;
    r.saleRate = e.srate;
    r.netRate = e.nrate;
    const double qf = e.qty + e.free;
    if (qf <= 0) return r;
    r.apply = true;
    r.total = e.rate * e.qty;
    const double itemDisc = r.total * e.disc / 100;
    // The tax enters whenever the tax code has a row, new batch or not.
    if (tax) {
        if (!tax->onMrp) {
            const double taxable = tax->onDiscount ? r.total - itemDisc : r.total;
            r.lineTax = taxable * tax->rate / 100;
            r.includedTaxTerm = tax->stax / 100 * (r.total - itemDisc + r.lineTax);
        } else {
            // The batch's MRP; a batch not made yet takes the MRP typed.
            double mrp = e.mrp;
            if (const auto b = BatchOf(db, e.icode, e.bhno)) mrp = b->mrp;
            r.lineTax = mrp * tax->rate / 100;
            r.includedTaxTerm = tax->stax / 100 * (r.total - itemDisc);
        }
    }
    if (sRatePercent > 0) r.saleRate = e.rate + e.rate * sRatePercent / 100;
    r.netRate = (r.total - itemDisc + r.lineTax + r.includedTaxTerm) / qf;
    r.margin =
        QStringLiteral("Margin :") + FormatNumber(r.saleRate - r.netRate, QStringLiteral("#0.000"));
    if (r.saleRate > 0)
        r.marginPct =
            QStringLiteral("Margin % :") +
            FormatNumber((r.saleRate - r.netRate) * 100 / r.saleRate, QStringLiteral("#0.00"));
    return r;
}
}  // namespace

LineRates CalcPurchaseLineRates(const Db& db, const PurchaseLineEntry& e, double sRatePercent) {
    const bool taxed = e.qty + e.free > 0;  // no rates, no tax to read
    return lineRatesWith(db, e, sRatePercent, taxed ? taxOf(db, e.tax) : std::nullopt);
}

namespace {
std::optional<PurchaseRefusal> figureRefusal(FigureKind kind, double value, const QString& caption,
                                             const QString& box, bool inDetail = false) {
    if (const auto text = FigureRefusal(kind, value, caption))
        return PurchaseRefusal{*text, box, Icon::Critical, false, inDetail};
    return std::nullopt;
}
}  // namespace

std::optional<PurchaseRefusal> LineFigureRefusal(const LineFigures& f) {
    using K = FigureKind;
    if (auto no = figureRefusal(K::Quantity, f.qty, QStringLiteral("Qty"), f.qtyBox)) return no;
    if (auto no = figureRefusal(K::FreeQuantity, f.free, QStringLiteral("Free"), f.freeBox))
        return no;
    if (auto no = figureRefusal(K::Rate, f.rate, QStringLiteral("Rate"), f.rateBox)) return no;
    if (auto no = figureRefusal(K::Rate, f.srate, f.srateCaption, QStringLiteral("txtSRate")))
        return no;
    if (auto no =
            figureRefusal(K::Rate, f.mrp, QStringLiteral("MRP"), QStringLiteral("txtMRP"), true))
        return no;
    if (auto no = figureRefusal(K::DiscountPercent, f.disc, QStringLiteral("Disc %"), f.discBox))
        return no;
    const double amount = f.rate * f.qty;
    if (auto no = figureRefusal(K::Amount, amount, QStringLiteral("Total"), f.qtyBox)) return no;
    if (const auto text = DiscountAmountRefusal(f.lotDisc, amount, QStringLiteral("Disc Rs")))
        return PurchaseRefusal{*text, QStringLiteral("txtLotDisc"), Icon::Critical, false, true};
    return std::nullopt;
}

std::optional<PurchaseRefusal> PurchaseHeaderFigureRefusal(const PurchaseHeader& h) {
    using K = FigureKind;
    if (auto no = figureRefusal(K::DiscountPercent, h.discRate, QStringLiteral("Disc %"),
                                QStringLiteral("txtDiscRate")))
        return no;
    if (auto no = figureRefusal(K::Amount, h.fright, QStringLiteral("Freight"),
                                QStringLiteral("txtFright")))
        return no;
    if (auto no = figureRefusal(K::Amount, h.packing, QStringLiteral("Packing"),
                                QStringLiteral("txtPackingcharge")))
        return no;
    if (auto no = figureRefusal(K::Amount, h.other, QStringLiteral("Other +/-"),
                                QStringLiteral("txtOther")))
        return no;
    return figureRefusal(K::Amount, h.drcr, QStringLiteral("DR Note."), QStringLiteral("txtDRCr"));
}

std::optional<PurchaseRefusal> PurchaseLineFigures(const PurchaseHeader& h,
                                                   const PurchaseLineEntry& e) {
    if (auto no = PurchaseHeaderFigureRefusal(h)) return no;
    if (auto no = LineFigureRefusal({e.qty, e.free, e.rate, e.srate, e.mrp, e.disc, e.lotDisc}))
        return no;
    // Goods bought at no rate would make a line of nothing; free goods alone
    // make theirs.
    if (e.qty > 0 && e.rate == 0)
        return PurchaseRefusal{QStringLiteral("Rate must be more than 0 !!"),
                               QStringLiteral("txtRate")};
    return std::nullopt;
}

std::optional<PurchaseRefusal> CheckPurchaseLine(const Db& db, const PurchaseHeader& h,
                                                 const Parameters& p, const PurchaseLineEntry& e) {
    if (h.billNo.trimmed().isEmpty())
        return PurchaseRefusal{QStringLiteral("Invalid Bill No. !!"), QString(), Icon::Critical,
                               true};
    if (h.acno.trimmed().isEmpty())
        return PurchaseRefusal{QStringLiteral("Invalid Party Code !!"), QStringLiteral("txtAcNo")};
    if (p.BARGEN.trimmed().isEmpty())
        return PurchaseRefusal{QStringLiteral("Please Define Barcode Format in System Parameter  "),
                               QStringLiteral("txtICode"), Icon::None};
    if (!ItemByCode(db, e.icode))
        return PurchaseRefusal{QStringLiteral("Invalid Item Code !!"), QStringLiteral("txtICode")};
    if (e.mrp <= 0)
        return PurchaseRefusal{QStringLiteral("Invalid MRP !!"), QStringLiteral("txtMRP"),
                               Icon::Critical, false, true};
    if (e.qty + e.free <= 0)
        return PurchaseRefusal{QStringLiteral("Invalid Qty !!"), QStringLiteral("txtQty")};
    if (auto no = PurchaseLineFigures(h, e)) return no;
    // One barcode, one item.
    if (const auto other = OtherBarcodeHolder(db, e.barcode, e.icode.trimmed()))
        return PurchaseRefusal{BarcodeAssignedMessage(*other), QStringLiteral("txtBarcode")};
    return std::nullopt;
}

std::optional<QString> SizeSetSharedBatch(const Db& db, const PurchaseHeader& h,
                                          const Parameters& p,
                                          const QList<PurchaseLineEntry>& lines) {
    QList<BatchRequest> set;
    for (PurchaseLineEntry e : lines) {
        if (e.qty + e.free <= 0) continue;  // the line entry refuses it anyway
        fillNill(e);
        set << batchRequest(h, p, e);
    }
    return SizesSharingABatch(db, set);
}

bool ExpiryDiffers(const QString& stored, const QString& typed) {
    const QDate a = DateFromText(stored.trimmed()), b = DateFromText(typed.trimmed());
    if (a.isValid() && b.isValid()) return a != b;
    return stored.trimmed().compare(typed.trimmed(), Qt::CaseInsensitive) != 0;
}

LineQuestions PurchaseLineQuestions(const Db& db, const PurchaseHeader& h, const Parameters& p,
                                    const PurchaseLineEntry& entry) {
    PurchaseLineEntry e = entry;
    fillNill(e);
    LineQuestions q;
    const BatchRequest b = batchRequest(h, p, e);
    const QString bhno = PlannedBatchNumber(db, b);
    if (!bhno.isEmpty()) {
        if (const auto batch = BatchOf(db, e.icode, bhno); batch && batch->mrp != e.mrp)
            q.mrpChange = QStringLiteral("Do you want to Change Mrp !!     \nOld MRP : ") +
                          PlainNumber(batch->mrp) + QStringLiteral("\nNew MRP : ") +
                          PlainNumber(e.mrp) +
                          QStringLiteral(
                              "\nrecommended by Vav Verovud  Please create New batch for New MRP "
                              "other wise all over software New MRP Update and your all report "
                              "changed by New MRP");
    }
    if (!bhno.isEmpty())
        if (const auto batch = BatchOf(db, e.icode, bhno);
            batch && ExpiryDiffers(batch->exp, e.exp))
            q.expiryChange =
                QStringLiteral("Do you want to Change Expiry Date !!     \nOld Expiry : ") +
                batch->exp.trimmed() + QStringLiteral("\nNew Expiry : ") + e.exp.trimmed() +
                QStringLiteral("\nNo keeps the batch's expiry for this line.");
    q.barcodeReplace = BatchReplaceQuestion(db, b);
    const LineRates r = CalcPurchaseLineRates(db, e, LeadingNumber(p.SRate));
    const double sale = r.apply ? r.saleRate : e.srate;
    if (const auto item = ItemByCode(db, e.icode); item && item->srate != sale)
        q.saleRateChange = QStringLiteral(
                               "Do you want to Change Sale Rate / MRP / Purchase Rate !!     "
                               "\nOld Sale Rate : ") +
                           PlainNumber(item->srate) + QStringLiteral("\nNew Sale Rate : ") +
                           PlainNumber(sale);
    return q;
}

namespace {

// A line's batch write, journalled for the working lines it is written for:
// dropping them puts the batch back as it stood, or drops the batch they made.
// The image "B" goes with the batch's own write (in its statement where the
// engine writes in WITH). after, when given: where the engine writes in
// WITH, the image "A" of a batch noted just now is left there for the
// caller's next statement to send (two round trips fewer an Add) instead of
// being written here.
BatchResult writeLineBatch(const Db& db, UnitOfWork& uow, const DraftOwner& owner,
                           const BatchRequest& b, std::optional<BoundStatement>* after = nullptr) {
    const QString planned = PlannedBatchNumber(db, b);
    if (!planned.isEmpty()) {
        BatchRequest r = b;
        r.journalBefore = DraftBatchBeforeInsert(db, owner, b.icode, planned);
        const BatchResult made = WriteBatchNew_StorePro(db, uow, r);
        const bool notedNow = made.journalWrote > 0;
        if (notedNow && after && dialect::writesInWith(db.engine()))
            *after = DraftBatchAfterInsert(db, owner, b.icode, planned);
        else
            NoteDraftBatchAfter(db, owner, b.icode, planned, notedNow);
        return made;
    }
    // A batch named after its own identity is a new one, its number known
    // once made.
    const BatchResult made = WriteBatchNew_StorePro(db, uow, b);
    NoteDraftBatchMade(db, owner, b.icode, made.bhno);
    return made;
}

// Batches a line taken off (or moved to another batch) left that no other
// working line of the bill names: put back as they stood before the lines
// wrote them, a batch the lines made going when nothing names it (one made
// by lines written before the journal kept them, by its bill number).
void putBackLeftBatches(const Db& db, const DraftOwner& owner, const BatchKeys& touched) {
    for (const auto& [icode, bhno] : touched)
        if (!PutBackDraftBatch(db, purchaseLines(), owner.series, owner.computer, owner.number,
                               icode, bhno))
            DropUnusedBatch(db, icode, bhno, owner.number);
}

}  // namespace

DraftOwner PurchaseLineOwner(const PurchaseHeader& h, const QString& computer) {
    return DraftOwner{&purchaseLines(), h.sr.trimmed().toUpper(), h.billNo.trimmed(), computer};
}

namespace {

DraftHeader purchaseDraftHeader(const PurchaseHeader& h) {
    return {h.acno.trimmed(), h.acname.trimmed(), h.pbillNo.trimmed(), h.pdate};
}

// DraftHeaderKeptSql of the bill's header.
QString purchaseDraftHeaderKeptSql(const PurchaseHeader& h, const QString& computer,
                                   QVariantList& params) {
    return DraftHeaderKeptSql(purchaseLines(), h.sr.trimmed().toUpper(), computer,
                              purchaseDraftHeader(h), params);
}

}  // namespace

void KeepPurchaseDraftHeader(const Db& db, const PurchaseHeader& h, const QString& computer) {
    KeepDraftHeader(db, purchaseLines(), h.sr.trimmed().toUpper(), computer,
                    purchaseDraftHeader(h));
}

std::variant<AddedLine, PurchaseRefusal> AddPurchaseLine(const Db& db, const PurchaseHeader& h,
                                                         const Parameters& p,
                                                         const QString& computer,
                                                         PurchaseLineEntry e,
                                                         const LineAnswers& answers) {
    if (auto no = PurchaseLineFigures(h, e)) return *no;
    fillNill(e);
    const PurchaseLineEntry typed = e;
    const QString bill = h.billNo.trimmed();
    const DraftOwner owner = PurchaseLineOwner(h, computer);
    try {
        return RunAction(db, [&](UnitOfWork& uow) -> AddedLine {
            // The line as typed each time the action runs (it runs again
            // after a deadlock).
            PurchaseLineEntry e = typed;
            uow.lock({locks::documentSeries(QStringLiteral("Pur"), h.sr), locks::lotNumber()});
            AddedLine out;
            BatchKeys touched;
            bool asWanted = false;  // a new line written with the tax columns the recompute wants
            // What the batch routine reads of the item (weighed, its main
            // barcode), whether the draft header of a new bill is kept as
            // typed already, a new line's number (the largest of the lines
            // the workstation sees, + 1) and the line's tax type, in one read.
            const QString code = e.icode.trimmed();
            QVariantList v{code, code};
            QString sql = QStringLiteral(
                "SELECT (SELECT COUNT(*) FROM Product WHERE ICode = ? AND Weighingscale = 1), "
                "(SELECT LotNo FROM Product WHERE ICode = ? ORDER BY id LIMIT 1), ");
            sql += h.saved ? QStringLiteral("0") : purchaseDraftHeaderKeptSql(h, computer, v);
            if (e.edit) {
                sql += QStringLiteral(", NULL");
            } else {
                sql += QStringLiteral(", (SELECT MAX(s.Srno) FROM Sld s WHERE ") +
                       totalsLinesWhere() + QStringLiteral(")");
                v << totalsLinesParams(h, computer);
            }
            sql += QStringLiteral(", ") + kTaxRowColumns +
                   QStringLiteral(" FROM (SELECT 1 AS one) d ") + kTaxRowJoin;
            v << e.tax.trimmed();
            const int headerKeptAt = 2, lastSrnoAt = 3, taxAt = 4;
            const QList<QVariantList> item = db.rows(sql, v);
            const bool weighed = item.at(0).at(0).toInt() > 0;
            const QString itemBarcode = NullText(item.at(0).at(1));
            // The tax type read once, for the line's rates and its inclusive share.
            const std::optional<TaxRow> tax =
                e.qty + e.free > 0 || e.rate > 0 ? taxRowOf(item.at(0), taxAt) : std::nullopt;
            const LineRates rates = lineRatesWith(db, e, LeadingNumber(p.SRate), tax);
            if (rates.apply) {
                e.total = rates.total;
                e.nrate = rates.netRate;
                e.srate = rates.saleRate;
            }
            double idisc = 0;
            if (e.rate > 0 && tax && tax->onInclusive) idisc = tax->stax;
            const auto request = [&] {
                BatchRequest b = batchRequest(h, p, e);
                b.weighed = weighed;
                b.itemBarcode = itemBarcode;
                return b;
            };
            if (e.edit) {
                out.srno = e.srno;
                for (const QVariantList& r :
                     db.rows(QStringLiteral("SELECT ICode, Bhno FROM Sld WHERE ") + lineWhere(),
                             {bill, h.sr, e.srno, computer}))
                    touched.insert(
                        {NullText(r.at(0)).trimmed().toUpper(), NullText(r.at(1)).trimmed()});
            } else {
                const double last = NullVal(item.at(0).at(lastSrnoAt));  // 0 without a line
                out.srno = static_cast<int>(last) + 1;
            }
            if (answers.keepBatchExpiry) {
                const QString planned = PlannedBatchNumber(db, request());
                if (const auto kept = BatchOf(db, e.icode, planned)) e.exp = kept->exp;
            }
            BatchRequest b = request();
            b.replaceBarcode = answers.replaceBarcode;
            std::optional<BoundStatement> batchAfter;
            const BatchResult batch =
                writeLineBatch(db, uow, owner, b, e.edit ? nullptr : &batchAfter);
            out.bhno = batch.bhno;
            out.lotNo = batch.lotNo;
            if (!e.edit && out.lotNo.trimmed().isEmpty())
                throw Refused{PurchaseRefusal{QStringLiteral("INVALID ENTRY OR LOTNO  !!"),
                                              QStringLiteral("txtICode")}};
            const QVariantList values =
                PurchaseLineValues(e, h.acno, h.acname, h.sr, batch, idisc,
                                   PurchaseNetSRate(e.rate, e.disc, idisc, h.discRate));
            if (e.edit) {
                QVariantList v = values;
                v << bill << h.sr << e.srno << computer;
                db.execCount(QStringLiteral("UPDATE Sld SET %1 WHERE ")
                                     .arg(PurchaseSetsOf(PurchaseLineWriteColumns())) +
                                 lineWhere(),
                             v);
            } else {
                QVariantList v{bill,    SqlDateParam(h.vdate), out.srno, QStringLiteral("P"), h.sr,
                               computer};
                v << values;
                // A taxed line goes in with the tax columns the bill's
                // recompute below works out for it (its own figures and the
                // header's), so that the recompute finds it as it wants it.
                // Only where the recompute finds the same tax row: the code as
                // stored, not on MRP (such lines keep their columns).
                QString extra;
                if (tax && !tax->onMrp && e.tax == e.tax.trimmed()) {
                    TotalsLine l;
                    l.srno = out.srno;
                    l.total = e.total;
                    l.disc = e.disc;
                    l.lotDisc = e.lotDisc;
                    l.hasTax = true;
                    l.taxRate = tax->rate;
                    l.stax = tax->stax;
                    l.cst = tax->cst;
                    l.onInclusive = tax->onInclusive;
                    QList<LineTax> lineTax;
                    ComputePurchaseTotals({l}, h, &lineTax);
                    if (lineTax.size() == 1) {
                        asWanted = true;
                        const LineTax& t = lineTax.first();
                        extra = QStringLiteral(
                            ", TaxValue, SGSTRATE, SGSTAMT, CGSTRATE, CGSTAMT, IGSTRATE, IGSTAMT");
                        v << t.taxValue << t.sgstRate << t.sgstAmt << t.cgstRate << t.cgstAmt
                          << t.igstRate << t.igstAmt;
                    }
                }
                // A line added to a stored bill is part of its copy: it moves
                // no stock before the save.
                if (h.saved) {
                    extra += QStringLiteral(", WorkCopy");
                    v << 1;
                }
                // Where rows are locked, the line takes the locks of its
                // batch and item too, before their stock is summed below.
                QVariantList lockParams;
                const QStringList locks = BatchAndItemLockTerms(db, code, out.bhno, lockParams);
                const QString marks =
                    QStringLiteral("?, ").repeated(v.size() - 1) + QStringLiteral("?");
                const QString columns =
                    QStringLiteral("INSERT INTO Sld (Billno, Vdate, Srno, Rec_Type, SR, "
                                   "ComputerName, %1%2) ")
                        .arg(PurchaseLineWriteColumns(), extra);
                // The batch's image "A" goes in with the line, as the batch
                // stands after its write above.
                QStringList with;
                QVariantList withParams;
                if (batchAfter) {
                    with << QStringLiteral("a AS (") + batchAfter->sql + QLatin1Char(')');
                    withParams << batchAfter->params;
                }
                if (!locks.isEmpty())
                    with << QStringLiteral("held AS (SELECT ") + locks.join(QStringLiteral(", ")) +
                                QLatin1Char(')');
                const QString prefix = with.isEmpty()
                                           ? QString()
                                           : QStringLiteral("WITH ") +
                                                 with.join(QStringLiteral(", ")) + QLatin1Char(' ');
                db.execCount(
                    prefix + columns +
                        (locks.isEmpty() ? QStringLiteral("VALUES (%1)").arg(marks)
                                         : QStringLiteral("SELECT %1 FROM held").arg(marks)),
                    withParams + lockParams + v);
            }
            touched.insert({code.toUpper(), out.bhno});
            if (e.edit)
                recomputeStock(db, touched);
            else
                UpdateHeldBatchAndItemStock(db, code, out.bhno);
            // A changed line that moved to another batch leaves it as it
            // stood (a new line's batch is named by the line itself).
            if (e.edit) putBackLeftBatches(db, owner, touched);
            if (answers.changeItemRates)
                db.execCount(
                    QStringLiteral(
                        "UPDATE Product SET SRate = ?, PRate = ?, MRP = ? WHERE ICode = ?"),
                    {e.srate, e.rate, e.mrp, code});
            if (!h.saved && item.at(0).at(headerKeptAt).toInt() == 0)
                KeepPurchaseDraftHeader(db, h, computer);
            // A new line written as the recompute wants it changes no other
            // line of a new bill: a line's tax columns are its own figures
            // and the header's, which the screen writes into every line when
            // a header box is left, and the save once more. A stored bill's
            // copy takes a changed header here (its screen writes no line).
            if (!asWanted || h.saved) RecalcPurchaseBillTotals(db, h, computer);
            return out;
        });
    } catch (const Refused& r) {
        return r.refusal;
    }
}

void RemovePurchaseLine(const Db& db, const PurchaseHeader& h, const QString& computer, int srno) {
    const QString bill = h.billNo.trimmed();
    RunAction(db, [&](UnitOfWork& uow) {
        uow.lock({locks::documentSeries(QStringLiteral("Pur"), h.sr)});
        BatchKeys touched;
        const QString where = QStringLiteral("WHERE ") + lineWhere();
        const QVariantList v{bill, h.sr, srno, computer};
        for (const QVariantList& r :
             db.rows(QStringLiteral("SELECT ICode, Bhno FROM Sld ") + where, v))
            touched.insert({NullText(r.at(0)).trimmed().toUpper(), NullText(r.at(1)).trimmed()});
        db.execCount(QStringLiteral("DELETE FROM Sld ") + where, v);
        recomputeStock(db, touched);
        putBackLeftBatches(db, PurchaseLineOwner(h, computer), touched);
        RecalcPurchaseBillTotals(db, h, computer);
    });
}

QList<PurchaseListLine> ListPurchaseLines(const Db& db, const QString& sr, const QString& billNo,
                                          const QString& computer, bool /*saved*/) {
    QList<PurchaseListLine> out;
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT %1, ComputerName FROM Sld WHERE Billno = ? AND Rec_Type = "
                                "'P' AND SR = ? AND ")
                         .arg(PurchaseLineColumns(QStringLiteral("TaxValue"))) +
                     seen() + QStringLiteral(" ORDER BY Srno DESC, id DESC"),
                 {billNo.trimmed(), sr, computer})) {
        PurchaseListLine l =
            ReadPurchaseLine(r, &PurchaseListLine::taxValue, &PurchaseListLine::brand);
        l.own = !NullText(r.at(21)).trimmed().isEmpty();
        out << l;
    }
    return out;
}

// --- Save, read, delete ---------------------------------------------------------

namespace {

// The save's checks, before anything is written or disabled.
std::optional<PurchaseRefusal> purchaseSaveRefusal(const Db& db, const PurchaseHeader& h,
                                                   const QString& computer) {
    if (h.pbillNo.trimmed().isEmpty())
        return PurchaseRefusal{QStringLiteral("Invalid Billno !!"), QStringLiteral("txtBillno")};
    if (h.acno.trimmed().isEmpty())
        return PurchaseRefusal{QStringLiteral("Invalid Party Head !!"), QStringLiteral("txtAcNo")};
    // The supplier, and the lines ListPurchaseLines shows (asked only
    // whether there is one), in one read.
    const QList<QVariantList> r = db.rows(
        QStringLiteral("SELECT (SELECT COUNT(*) FROM Head WHERE AcNo = ?), (SELECT 1 FROM Sld "
                       "WHERE Billno = ? AND Rec_Type = 'P' AND SR = ? AND ") +
            seen() + QStringLiteral(" LIMIT 1)"),
        {h.acno.trimmed(), h.billNo.trimmed(), h.sr, computer});
    if (r.at(0).at(0).toInt() == 0)
        return PurchaseRefusal{QStringLiteral("Invalid Party Head !!"), QStringLiteral("txtAcNo")};
    if (auto no = PurchaseHeaderFigureRefusal(h)) return *no;
    if (r.at(0).at(1).isNull())
        return PurchaseRefusal{QStringLiteral("No Records For Save !!"), QString()};
    return std::nullopt;
}

// What the save will write to Pur for the posting accounts, as the bill
// stands: the totals of its lines and the header's charges; and the goods it
// sends back, as its posting will read them.
PurchasePostingFigures postingFiguresOf(const Db& db, const PurchaseHeader& h,
                                        const PurchaseTotals& t, const QString& computer) {
    PurchasePostingFigures f;
    if (h.drcrNo.trimmed().isEmpty())
        f.sentBack = DocumentGstOf(
            db, QStringLiteral("Billno = ? AND SR = ? AND Rec_Type = 'R' AND ") + seen(),
            {h.billNo.trimmed(), h.sr, computer});
    f.bamt = t.bamt;
    f.samt = t.samt;
    f.discAmt = t.discAmt;
    f.idiscAmt = t.incDiscount;
    f.other = h.other;
    f.fright = h.fright;
    f.packing = h.packing;
    f.igst = t.igst;
    f.sgst = t.sgst;
    f.cgst = t.cgst;
    f.cess = t.cess;
    f.drcr = h.drcr;
    return f;
}

}  // namespace

QStringList PurchaseSaveGaps(const Db& db, const PurchaseHeader& h, const Parameters& p,
                             const QString& computer, bool loaded) {
    if (!p.rowFound || purchaseSaveRefusal(db, h, computer)) return {};
    PurchaseHeader bill = h;
    bill.billNo = h.billNo.trimmed();
    bill.saved = loaded;
    return PurchasePostingGaps(
        p, postingFiguresOf(db, bill, PurchaseBillTotals(db, bill, computer), computer));
}

QString PurchaseGapsQuestion(const QStringList& gaps) {
    return gaps.join(QStringLiteral("\n\n")) +
           QStringLiteral("\n\nSave the bill and post these amounts to %1?")
               .arg(QString::fromLatin1(kPurAc.name));
}

std::variant<SavedPurchase, PurchaseRefusal> SavePurchase(
    const Db& db, const Db& mainDb, const PurchaseHeader& h, const Parameters& p,
    const QString& computer, const QString& user, bool loaded, const QStringList& agreedGaps,
    const QString& token, const QList<StockCut>& agreedCut) {
    // A bill changed or deleted elsewhere is said so first, before what its
    // checks would find missing; the claim below decides under the lock.
    if (loaded && h.stamp &&
        ReadDocumentStamp(db, guarded::purchaseBill(), h.sr, h.billNo) != *h.stamp)
        throw DocumentChangedElsewhere(guarded::purchaseBill(), h.billNo);
    if (auto no = purchaseSaveRefusal(db, h, computer)) return *no;

    SavedPurchase out;
    PurchaseTotals totals;
    PurchaseHeader bill = h;
    bill.billNo = h.billNo.trimmed();
    bill.saved = loaded;
    try {
        RunAction(db, [&](UnitOfWork& uow) {
            uow.lock(saveLocks(h.sr));
            out.warnings = Warnings();
            bill.billNo = h.billNo.trimmed();
            out.shownNo.clear();
            auto stored = [&] {
                return db.scalar(QStringLiteral("SELECT id FROM Pur WHERE Billno = ? AND SR = ?"),
                                 {bill.billNo, bill.sr});
            };
            QVariant id = stored();
            if (!loaded && id.isValid()) {
                // Another workstation saved this number first: the next free
                // one, and this workstation's lines go with it.
                out.shownNo = bill.billNo;
                bill.billNo = FreePurchaseBillNo(db, bill.sr);
                MoveWorkingLines(db, purchaseLines(), bill.sr, computer, out.shownNo, bill.billNo);
                id = stored();
            }
            out.stamp = ClaimDocument(db, guarded::purchaseBill(), bill.sr, bill.billNo,
                                      loaded ? h.stamp : std::nullopt, token);
            // Goods sent back go out of batches the items have: a batch
            // deleted since its return line was added refuses the bill.
            const QString sentBack =
                QStringLiteral("Billno = ? AND SR = ? AND Rec_Type = 'R' AND ") + seen();
            const QVariantList lineKey{bill.billNo, bill.sr, computer};
            const auto requireBatches = [&] {
                RequireStoredBatchesOfLines(db, QStringLiteral("Sld"), sentBack, lineKey);
            };
            // The workstation's lines (a new bill's, or a stored bill's copy)
            // are worked out before they become the bill's, read once for
            // the recompute, the settle and the header they carry.
            const QVariantList header{SqlDateParam(bill.vdate), bill.acno.trimmed(),
                                      bill.acname.trimmed()};
            // The same read asks whether a line sent back names a batch
            // that no longer stands, and whether any line of a new bill is
            // one of a copy (whose batches are worked out again below).
            const QString copyLines =
                QStringLiteral(
                    "SELECT 1 FROM Sld WHERE Billno = ? AND SR = ? AND Rec_Type IN "
                    "('P', 'R') AND ") +
                seen() + QStringLiteral(" AND WorkCopy = 1 LIMIT 1");
            const QList<QVariantList> rows = db.rows(
                totalsLinesSql(QStringLiteral(", s.TaxAmt, CASE WHEN (s.Vdate = ? AND s.AcNo = ? "
                                              "AND s.AcName = ?) IS NOT TRUE THEN 1 ELSE 0 END, "
                                              "(%1), (%2)")
                                   .arg(UnknownBatchLinesSql(QStringLiteral("Sld"), sentBack,
                                                             QStringLiteral("1")),
                                        copyLines)),
                header + lineKey + lineKey + totalsLinesParams(bill, computer));
            const int unknownAt = kTotalsLineWidth + 2, copiedAt = kTotalsLineWidth + 3;
            // Without a line to carry them, each asked alone.
            if (rows.isEmpty() || !rows.first().at(unknownAt).isNull()) requireBatches();
            QList<QVariantList> worked;  // each line's columns as the recompute leaves them
            totals = rewriteTotalsLines(db, bill, totalsLinesOf(rows), &worked);
            // The bill's GST is its lines', to the paisa: the settle takes
            // them as just worked out (kSettleGstColumns), in the order of
            // their ids.
            QList<QVariantList> settle;
            bool headerOff = false;  // a line that does not carry the header yet
            for (int i = 0; i < rows.size(); ++i) {
                const QVariantList& r = rows.at(i);
                const QVariantList& w = worked.at(i);
                settle << QVariantList{r.at(0), w.at(0),
                                       w.at(6), w.at(4),
                                       w.at(2), r.at(kTotalsLineWidth),
                                       w.at(5), w.at(3),
                                       w.at(1), QStringLiteral("P")};
                headerOff = headerOff || r.at(kTotalsLineWidth + 1).toInt() != 0;
            }
            std::sort(settle.begin(), settle.end(),
                      [](const QVariantList& a, const QVariantList& b) {
                          return a.at(0).toLongLong() < b.at(0).toLongLong();
                      });
            const DocumentGst gst =
                SettleDocumentGstRows(db, settle, {QStringLiteral("P")}, LineGstRule::AsWorkedOut)
                    .first();
            totals.igst = gst.igst;
            totals.sgst = gst.sgst;
            totals.cgst = gst.cgst;
            totals.taxAmt = gst.tax();
            // Lines within their bounds can still add up past what a column holds.
            if (const auto no =
                    FigureRefusal(FigureKind::Amount, totals.bamt, QStringLiteral("Bill Amount")))
                throw AppError(*no);
            // Every line of the bill carries the header's date and supplier
            // (lines that already do are not written again).
            if (headerOff)
                db.execCount(
                    QStringLiteral(
                        "UPDATE Sld SET Vdate = ?, AcNo = ?, AcName = ? WHERE Billno = ? "
                        "AND SR = ? AND Rec_Type = 'P' AND ") +
                        seen() +
                        QStringLiteral(" AND (Vdate = ? AND AcNo = ? AND AcName = ?) IS NOT TRUE"),
                    header + QVariantList{bill.billNo, bill.sr, computer} + header);
            if (loaded) {
                // The copy takes the stored lines' place, checked against
                // what later documents took of the goods it gives back.
                const BatchDeltas change = copyChange(db, bill, computer);
                BatchKeys touched;
                for (const auto& [icode, bhno] :
                     PutWorkingCopyInPlace(db, purchaseLines(), bill.sr, bill.billNo, computer))
                    touched.insert({icode.toUpper(), bhno});
                refuseCut(db, bill, p, change, agreedCut, CutAction::Save);
                // A batch the bill made for a line it no longer has goes.
                for (const auto& [icode, bhno] : touched)
                    DropUnusedBatch(db, icode, bhno, bill.billNo);
            } else {
                // Each Add left its batch's stock the sum of its lines, and
                // marking the lines saved changes what they count only for a
                // copy's line (WorkCopy 1, counted from now on): those
                // batches alone are worked out again, after the marking.
                const BatchKeys copied =
                    !rows.isEmpty() && rows.first().at(copiedAt).isNull()
                        ? BatchKeys{}
                        : batchesOf(db, bill.sr, bill.billNo, computer, QStringLiteral("'P', 'R'"),
                                    QStringLiteral(" AND WorkCopy = 1"));
                // The lines are the bill's: no longer this workstation's.
                MarkWorkingLinesSaved(db, purchaseLines(), bill.sr, bill.billNo, computer);
                recomputeStock(db, copied);
                ForgetDraftHeader(db, purchaseLines(), bill.sr.trimmed().toUpper(), computer);
            }
            QVariantList common = PurchaseSaveValues(bill, totals.samt, totals.discAmt,
                                                     totals.taxAmt, totals.bamt, user);
            common << SqlDateParam(bill.pdate) << totals.igst << totals.cgst << totals.sgst
                   << totals.incDiscount << bill.fright << bill.packing << bill.custType
                   << totals.cess;
            const QString cols =
                PurchaseSaveColumns() + QStringLiteral(
                                            ", PDate, IGSTAMT, CGSTAMT, SGSTAMT, IDISCAMT, Fright, "
                                            "Packingcharge, CUSTTYPE, CESSAMT");
            if (!id.isValid()) {
                QVariantList v = common;
                v << bill.billNo << bill.sr << Now().toString(QStringLiteral("hh:mm:ss AP"));
                db.execCount(
                    QStringLiteral("INSERT INTO Pur (%1, Billno, SR, InvTime) VALUES (%2)")
                        .arg(cols, QStringLiteral("?, ").repeated(27) + QStringLiteral("?")),
                    v);
                out.created = true;
            } else {
                QVariantList v = common;
                v << id;
                db.execCount(
                    QStringLiteral("UPDATE Pur SET %1 WHERE id = ?").arg(PurchaseSetsOf(cols)), v);
                out.created = false;
            }
            // The goods sent back hold their GST to the paisa, as the posting and
            // the GST returns add them up.
            SettleDocumentGst(db, kSavedPurchaseReturnLines, {bill.billNo, bill.sr});
            PostPurchaseLedger(db, uow, p, bill.billNo, out.warnings);
            LogPurchaseDocument(
                db, mainDb, user,
                {bill.billNo, h.vdateText, totals.bamt, LogActionOf(out.created),
                 QStringLiteral("Purchase"), h.acname.trimmed(), h.pbillNo.trimmed()});
        });
    } catch (const Refused& r) {
        return r.refusal;
    } catch (const UnknownBatch& x) {
        return PurchaseRefusal{x.text(), QString()};
    }
    // What the operator agreed to before the save is not told again.
    Warnings told;
    for (const QString& text : out.warnings.texts())
        if (!agreedGaps.contains(text)) told.add(text);
    out.warnings = told;
    out.billNo = bill.billNo;
    ForwardViewLog(db, mainDb);
    return out;
}

std::optional<PurchaseRecord> ReadPurchase(const Db& db, const QString& sr, const QString& billNo) {
    const auto rows = db.rows(
        QStringLiteral("SELECT %1, Samt, DiscAmt, TaxAmt, IGSTAMT, SGSTAMT, CGSTAMT, CUSTTYPE, "
                       "Bamt, Fright, Packingcharge, IDISCAMT, CESSAMT FROM Pur WHERE Billno = ? "
                       "AND SR = ? ORDER BY id LIMIT 1")
            .arg(PurchaseHeaderColumns()),
        {billNo.trimmed(), sr.trimmed()});
    if (rows.isEmpty()) return std::nullopt;
    const QVariantList& r = rows.first();
    PurchaseRecord out;
    PurchaseHeader& h = out.header;
    ReadPurchaseDocumentHeader(r, sr, billNo, h);
    h.custType = NullText(r.at(16));
    h.fright = NullVal(r.at(18));
    h.packing = NullVal(r.at(19));
    PurchaseTotals& t = out.totals;
    t.samt = NullVal(r.at(10));
    t.discAmt = NullVal(r.at(11));
    t.taxAmt = NullVal(r.at(12));
    t.igst = NullVal(r.at(13));
    t.sgst = NullVal(r.at(14));
    t.cgst = NullVal(r.at(15));
    t.bamt = NullVal(r.at(17));
    t.incDiscount = NullVal(r.at(20));
    t.cess = NullVal(r.at(21));
    return out;
}

std::variant<Warnings, PurchaseRefusal> DeletePurchase(const Db& db, const Db& mainDb,
                                                       const PurchaseHeader& h, const Parameters& p,
                                                       const QString& computer, const QString& user,
                                                       const QList<StockCut>& agreedCut,
                                                       const QString& token) {
    const QString bill = h.billNo.trimmed();
    double amount = 0;
    Warnings warnings;
    try {
        RunAction(db, [&](UnitOfWork& uow) {
            uow.lock(saveLocks(h.sr));
            warnings = Warnings();
            if (auto no = returnAgainst(db, bill)) throw Refused{*no};
            ClaimDocument(db, guarded::purchaseBill(), h.sr, bill, h.saved ? h.stamp : std::nullopt,
                          token, GuardedAction::Delete);
            amount = NullVal(db.scalar(
                QStringLiteral(
                    "SELECT Bamt FROM Pur WHERE Billno = ? AND SR = ? ORDER BY id LIMIT 1"),
                {bill, h.sr}));
            // Goods sent back on the bill go with it; so does the
            // workstation's copy of its lines (with what it wrote into batches).
            const BatchDeltas cut = piecesLeaving(
                db,
                QStringLiteral("Billno = ? AND SR = ? AND Rec_Type IN ('P', 'R') AND ") +
                    storedLines(),
                {bill, h.sr});
            DeleteWithWorkingCopy(db, purchaseLines(), h.sr, bill, computer);
            db.execCount(QStringLiteral("DELETE FROM Pur WHERE Billno = ? AND SR = ?"),
                         {bill, h.sr});
            PostPurchaseLedger(db, uow, p, bill, warnings);
            refuseCut(db, h, p, cut, agreedCut, CutAction::Delete);
            LogPurchaseDocument(
                db, mainDb, user,
                {bill, SqlDate(h.vdate), amount, kLogRemove, QStringLiteral("Purchase"),
                 h.acname.trimmed(), h.pbillNo.trimmed()});
        });
    } catch (const Refused& r) {
        return r.refusal;
    }
    ForwardViewLog(db, mainDb);
    return warnings;
}

PurchaseCutCheck PurchaseDeleteCheck(const Db& db, const PurchaseHeader& h, const Parameters& p) {
    const QString bill = h.billNo.trimmed();
    if (auto no = returnAgainst(db, bill)) return {no, {}, QString()};
    return cutCheck(db, h, p,
                    piecesLeaving(db,
                                  QStringLiteral("Billno = ? AND SR = ? AND Rec_Type IN ('P', "
                                                 "'R') AND ") +
                                      storedLines(),
                                  {bill, h.sr}),
                    CutAction::Delete);
}

PurchaseCutCheck PurchaseSaveCutCheck(const Db& db, const PurchaseHeader& h, const Parameters& p,
                                      const QString& computer) {
    if (!h.saved) return {};
    return cutCheck(db, h, p, copyChange(db, h, computer), CutAction::Save);
}

// --- Save token -------------------------------------------------------------------

std::optional<PurchaseSaveOutcome> SettlePendingPurchaseSave(const Db& db, PendingSave& pending) {
    if (!pending.unknown()) return std::nullopt;
    PurchaseSaveOutcome o;
    try {
        const std::optional<SavedByToken> found = pending.resolve(db);
        if (!found) return std::nullopt;
        o.savedNo = found->number;
        // The screen's last action may have been a delete.
        if (found->action == GuardedAction::Delete) {
            o.kind = PurchaseSaveOutcome::Kind::DeletedAfterAll;
            o.text = DeletedAfterAllText(guarded::purchaseBill(), found->number);
        } else {
            o.kind = PurchaseSaveOutcome::Kind::SavedAfterAll;
            o.text = SavedAfterAllText(guarded::purchaseBill(), found->number);
        }
    } catch (const DbError&) {
        o.kind = PurchaseSaveOutcome::Kind::Unknown;
        o.text = OutcomeUnknownText();
    }
    return o;
}

PurchaseSaveOutcome SavePurchaseWithToken(const Db& db, const Db& mainDb, const PurchaseHeader& h,
                                          const Parameters& p, const QString& computer,
                                          const QString& user, bool loaded,
                                          const QStringList& agreedGaps, PendingSave& pending,
                                          const QList<StockCut>& agreedCut) {
    using Kind = PurchaseSaveOutcome::Kind;
    PurchaseSaveOutcome o;
    const QString token = pending.begin();
    try {
        auto r =
            SavePurchase(db, mainDb, h, p, computer, user, loaded, agreedGaps, token, agreedCut);
        pending.settled();
        if (auto* no = std::get_if<PurchaseRefusal>(&r)) {
            o.kind = Kind::Refused;
            o.refusal = *no;
        } else {
            o.saved = std::move(std::get<SavedPurchase>(r));
        }
    } catch (const DocumentChangedElsewhere& e) {
        pending.settled();
        o.kind = Kind::ChangedElsewhere;
        o.text = e.text();
    } catch (const DbError& e) {
        if (!e.serverUnreachable()) {
            pending.settled();
            throw;
        }
        // The reply may be what was lost: asked at once, the data layer
        // opening the connection again.
        if (auto after = SettlePendingPurchaseSave(db, pending)) return *after;
        o.kind = Kind::NotSaved;
        o.text = NotSavedLinesKeptText();
    } catch (...) {
        pending.settled();
        throw;
    }
    return o;
}

// --- Guards of the screen -------------------------------------------------------

const WorkingLineKind& PurchaseWorkingLines() { return purchaseLines(); }

namespace {

// The workstation's working lines of new bills in the series (its copies
// of stored bills aside), with their values.
QString draftLinesSql(const QString& series, const QString& computer, QVariantList& params) {
    QString sql = WorkingKindLinesSql(purchaseLines(), QStringLiteral("Sld"), series, params);
    params << computer;
    return sql + QStringLiteral(" AND ") +
           OwnWorkingLineSql(purchaseLines(), QStringLiteral("Sld")) + QStringLiteral(" AND ") +
           NoWorkCopySql(QStringLiteral("Sld"));
}

// The next number past every bill the series ever stored (a deleted bill's
// number too: its stamp stays) and past every number some workstation's
// lines hold. The caller holds the series lock.
QString freshPurchaseBillNo(const Db& db, const QString& sr) {
    QString no = NextPurchaseBillNo(db, sr);
    const QString stamped =
        NullText(db.scalar(QStringLiteral("SELECT MAX(DocNo) FROM DOCSTAMP WHERE Kind = ? AND "
                                          "SR = ?"),
                           {guarded::purchaseBill().kind, sr}))
            .trimmed();
    if (!stamped.isEmpty() && no.compare(stamped, Qt::CaseInsensitive) <= 0)
        no = PurchaseBillNoAfter(sr, stamped);
    while (db.scalar(QStringLiteral("SELECT 1 FROM Sld WHERE Billno = ? AND Rec_Type IN ('P', "
                                    "'R') LIMIT 1"),
                     {no})
               .isValid())
        no = PurchaseBillNoAfter(sr, no);
    return no;
}

}  // namespace

bool HasPurchaseDraft(const Db& db, const QString& sr, const QString& computer,
                      const QString& number) {
    if (computer.trimmed().isEmpty()) return false;
    QVariantList params;
    QString sql = draftLinesSql(sr.trimmed().toUpper(), computer, params);
    if (!number.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND Sld.Billno = ?");
        params << number.trimmed();
    }
    return db
        .scalar(QStringLiteral("SELECT 1 FROM Sld WHERE ") + sql + QStringLiteral(" LIMIT 1"),
                params)
        .isValid();
}

int DiscardPurchaseDraft(const Db& db, const QString& sr, const QString& computer,
                         const QString& number) {
    const QString series = sr.trimmed().toUpper();
    if (computer.trimmed().isEmpty()) return 0;
    return RunAction(db, [&](UnitOfWork& uow) {
        uow.lock({seriesLock(series)});
        QStringList numbers;
        if (!number.trimmed().isEmpty()) {
            numbers << number.trimmed();
        } else {
            for (const QVariantList& r :
                 db.rows(QStringLiteral("SELECT DISTINCT Sld.Billno FROM Sld WHERE Sld.SR = ? AND "
                                        "Sld.Rec_Type IN ('P', 'R') AND ") +
                             OwnWorkingLineSql(purchaseLines(), QStringLiteral("Sld")),
                         {series, computer}))
                numbers << NullText(r.at(0)).trimmed();
        }
        int removed = 0;
        for (const QString& n : numbers)
            removed += DiscardWorkingDraft(db, seriesLock(series), purchaseLines(), series,
                                           computer, n, [&](const DraftBatches& batches) {
                                               // What the lines wrote into batches is put back by
                                               // now; a batch still under the draft's number was
                                               // made by lines written before that was kept: it
                                               // goes when nothing names it any more.
                                               for (const auto& [icode, bhno] : batches)
                                                   DropUnusedBatch(db, icode, bhno, n);
                                           });
        if (!HasPurchaseDraft(db, series, computer))
            ForgetDraftHeader(db, purchaseLines(), series, computer);
        return removed;
    });
}

std::optional<DraftHeader> LeftPurchaseDraftHeader(const Db& db, const QString& sr,
                                                   const QString& computer, const QString& number) {
    const QString series = sr.trimmed().toUpper();
    if (auto kept = LeftDraftHeader(db, purchaseLines(), series, computer)) return kept;
    // Lines written before their header was kept carry their supplier.
    QVariantList params;
    const QString sql = draftLinesSql(series, computer, params);
    params << number.trimmed();
    const auto rows = db.rows(QStringLiteral("SELECT AcNo, AcName FROM Sld WHERE ") + sql +
                                  QStringLiteral(" AND Sld.Billno = ? AND Sld.Rec_Type = 'P' "
                                                 "AND COALESCE(Sld.AcNo, '') <> '' ORDER BY "
                                                 "Sld.Srno DESC, Sld.id DESC LIMIT 1"),
                              params);
    if (rows.isEmpty()) return std::nullopt;
    DraftHeader h;
    h.acno = NullText(rows[0][0]).trimmed();
    h.acname = NullText(rows[0][1]).trimmed();
    return h;
}

int OpenPurchaseCopy(const Db& db, const QString& sr, const QString& billNo,
                     const QString& computer) {
    return OpenWorkingCopy(db, seriesLock(sr), purchaseLines(), sr.trimmed(), billNo.trimmed(),
                           computer);
}

bool PurchaseCopyChanged(const Db& db, const QString& sr, const QString& billNo,
                         const QString& computer) {
    return WorkingCopyDiffers(db, purchaseLines(), sr.trimmed(), billNo.trimmed(), computer);
}

int DropPurchaseCopy(const Db& db, const QString& sr, const QString& billNo,
                     const QString& computer) {
    return DropWorkingCopy(db, seriesLock(sr), purchaseLines(), sr.trimmed(), billNo.trimmed(),
                           computer);
}

int DropLeftPurchaseCopies(const Db& db, const QString& sr, const QString& computer) {
    const QString series = sr.trimmed().toUpper();
    if (computer.trimmed().isEmpty()) return 0;
    int dropped = 0;
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT DISTINCT Sld.Billno FROM Sld WHERE Sld.SR = ? AND "
                                "Sld.Rec_Type IN ('P', 'R') AND ") +
                     OwnWorkingLineSql(purchaseLines(), QStringLiteral("Sld")) +
                     QStringLiteral(" AND ") + WorkCopyLineSql(QStringLiteral("Sld")),
                 {series, computer}))
        dropped += DropPurchaseCopy(db, series, NullText(r.at(0)), computer);
    return dropped;
}

KeptLines KeepPurchaseAsNew(const Db& db, const Db& mainDb, const PurchaseHeader& h,
                            const QString& computer) {
    const QString from = h.sr.trimmed().toUpper();
    // Read before the action: the main database is another connection.
    const QString own = PurchaseSeries(mainDb, computer);
    return RunAction(db, [&](UnitOfWork& uow) {
        uow.lock({seriesLock(from), seriesLock(own)});
        KeptLines kept{own, freshPurchaseBillNo(db, own)};
        KeepWorkingLinesAsNew(db, purchaseLines(), from, h.billNo.trimmed(), kept.number, computer,
                              own);
        PurchaseHeader header = h;
        header.sr = own;
        KeepPurchaseDraftHeader(db, header, computer);
        return kept;
    });
}

// --- Print ----------------------------------------------------------------------

PurchasePrint PreparePurchasePrint(const Db& db, const Parameters& p, const QString& lastSaved) {
    PurchasePrint out;
    const QString bill = lastSaved.trimmed();
    if (bill.isEmpty() ||
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM Pur WHERE Billno = ?"), {bill}).toInt() ==
            0) {
        QString text = QStringLiteral("Invalid Bill No !!");
        if (bill.isEmpty())
            text += QStringLiteral(
                "\nNo bill was saved on this screen: save the bill, or open "
                "one with Edit, then Print.");
        out.refusal = PurchaseRefusal{text, QString()};
        return out;
    }
    FillPurchaseReport(bill);
    if (p.PurBillFormat == QLatin1String("RPTFormat")) {
        if (p.RPTPur.trimmed().isEmpty()) {
            out.refusal = PurchaseRefusal{
                QStringLiteral("Invalid File Name!!\n Please Define File !! System Parameter"),
                QString()};
            return out;
        }
        out.reportFile = p.RPTPur.trimmed();
    } else if (p.PurBillFormat == QLatin1String("PFormat1")) {
        out.reportFile = kPurchaseInvoiceTemplate;
    } else {
        out.refusal =
            PurchaseRefusal{NoPrintLayoutText(p.PurBillFormat, QStringLiteral("Purchase Format")),
                            QString(), Icon::Information};
    }
    return out;
}
