/*
 * Keeps purchase orders: one header row in PORD and lines of Rec_Type "P" in RSld. Each line is
 * written as it is entered, as a working line under the workstation's name, and SavePurchaseOrder
 * later writes the header and makes those lines the order's own. orderSeen is the shared condition
 * that picks the lines a workstation works with, so totals, lists, edits and the save see the same
 * set. Writing routines take the series lock or pass it on, and do their work in one action. A
 * refusal met inside an action is thrown as OrderRefused and handed to the caller as a return
 * value.
 */
#include "purchase/purchase_order.h"

#include <QHash>
#include <algorithm>

#include "billing/bill_customer.h"
#include "common/clock.h"
#include "common/dates.h"
#include "common/document_number.h"
#include "common/figure_limits.h"
#include "common/nulls.h"
#include "common/text_format.h"
#include "common/view_log.h"
#include "common/working_lines.h"
#include "db/series_locks.h"
#include "masters/batch_service.h"
#include "masters/batch_variants.h"
#include "posting/stock_recompute.h"
#include "posting/working_copy.h"
#include "printing/report_staging.h"
#include "purchase/purchase_bill.h"

namespace {

// Serves as header table name and as the name in the lock key, so numbering, line writes and saves
// of one series wait for each other.
const QString kPord = QStringLiteral("PORD");

// Order lines: RSld "P", their serial held as text. On a new order, lines of
// no workstation count only while no header holds their number.
const WorkingLineKind& orderLines() {
    // Built on first use and kept until the program ends, because draftOwner hands out its
    // address.
    static const WorkingLineKind k = [] {
        WorkingLineKind w;
        w.table = QStringLiteral("RSld");
        w.srnoColumn.clear();
        w.recTypes = {QStringLiteral("P")};
        w.headerTable = kPord;
        w.ownerlessUnsaved = true;
        return w;
    }();
    return k;
}

// The lines a workstation sees under a number (one value: the workstation):
// its own working lines, the working copy of a saved order it opened or a
// new order's lines (lines of no workstation under a number no header holds
// count among them).
QString orderSeen() { return WorkingLinesSeenSql(orderLines(), false, QStringLiteral("RSld")); }

// Trimmed and upper-cased the same way as in numbering, so "p " and "P" give the same key as the
// lock SavePurchaseOrder takes from n.series.
LockKey seriesLock(const QString& sr) {
    return locks::documentSeries(kPord, sr.trimmed().toUpper());
}

// The series is only trimmed here, which is the form AddOrderLine writes into the line's SR
// column.
DraftOwner draftOwner(const QString& sr, const QString& billNo, const QString& computer) {
    return DraftOwner{&orderLines(), sr.trimmed(), billNo.trimmed(), computer};
}

// The batches of the order's lines the condition picks (after its values).
QList<QVariantList> orderLineBatches(const Db& db, const QString& where,
                                     const QVariantList& params) {
    // Must run before the lines are deleted or updated, because afterwards RSld no longer tells
    // which batch they named. The values have to stand in the order of the question marks in the
    // condition.
    return db.rows(QStringLiteral("SELECT ICode, Bhno FROM RSld WHERE ") + where, params);
}

// Batches a line taken off (or moved to another batch) left that no other
// line of the order names: put back as they stood before its lines wrote
// them, a batch they made going when nothing names it.
void putBackOrderBatches(const Db& db, const OrderHeader& h, const QString& computer,
                         const QList<QVariantList>& left) {
    // Call this after the line itself was deleted or updated. Callers pass the batch the line
    // named before, even when an edited line still names the same one.
    for (const QVariantList& b : left)
        PutBackDraftBatch(db, orderLines(), h.sr.trimmed(), computer, h.billNo.trimmed(),
                          NullText(b.at(0)), NullText(b.at(1)));
}

// The series is normalised here once, and callers take n.series from the result for lock keys and
// length checks instead of the text they were given.
DocumentNumbering numbering(const QString& series) {
    DocumentNumbering n;
    n.table = kPord;
    n.series = series.trimmed().toUpper();
    n.width = 5;
    n.lineTables = {QStringLiteral("RSld")};
    return n;
}

// The digits go in as an argument because "%199999" in the text would be read as place 19. Both
// places are filled in one pass, so for series "P" the message ends in (P99999).
QString seriesFullMessage(const QString& series) {
    return QStringLiteral("The purchase order number series is full (%1%2).")
        .arg(series, QStringLiteral("99999"));
}

// The check is on length, not value: with series "P", "P99999" has six characters and passes,
// while "P100000" has seven and throws. It must run before the number is written anywhere.
void checkNotFull(const QString& series, const QString& number) {
    if (number.size() > series.size() + 5) throw AppError(seriesFullMessage(series));
}

// Only the presence of a row counts: no match leaves the scalar invalid. Number and series must
// both fit.
bool headerExists(const Db& db, const QString& sr, const QString& billNo) {
    return db
        .scalar(QStringLiteral("SELECT 1 FROM PORD WHERE Billno = ? AND Sr = ? LIMIT 1"),
                {billNo.trimmed(), sr.trimmed()})
        .isValid();
}

bool locked(const Parameters& p) { return SavedDocumentsLocked(p); }

// AllowModify 1: a saved order stays as saved.
std::optional<OrderRefusal> modifyRefusal(const Db& db, const Parameters& p, const QString& sr,
                                          const QString& billNo) {
    // The header is looked up even with the setting on, so a number without a row in PORD is not
    // refused here. AddOrderLine and RemoveOrderLine ask this again under the lock, where the
    // answer can no longer go stale through another save.
    if (locked(p) && headerExists(db, sr, billNo))
        return OrderRefusal{kSavedOrderLocked, QString()};
    return std::nullopt;
}

// Thrown rather than returned inside a RunAction body, because a plain return would end the action
// normally and keep what it had written so far. The function around the action catches it and
// returns the refusal it carries.
struct OrderRefused {
    OrderRefusal refusal;
};

}  // namespace

// --- Number ---------------------------------------------------------------------

QString NextOrderNo(const Db& db, const QString& series) {
    // The number is only a proposal: SavePurchaseOrder settles it again under the series lock and
    // may end up with another. A full series throws AppError instead of returning a refusal.
    const DocumentNumbering n = numbering(series);
    const QString next = NextDocumentNumber(db, n);
    checkNotFull(n.series, next);
    return next;
}

QString NewOrderNo(const Db& db, const QString& series, const QString& computer) {
    const DocumentNumbering n = numbering(series);
    // The next number is handed over as a function, so it is worked out only when NewWorkingNumber
    // calls for it, and the check for a full series comes with it.
    return NewWorkingNumber(db, locks::documentSeries(kPord, n.series), orderLines(), n.series,
                            computer, [&] { return NextOrderNo(db, series); });
}

// --- Totals ---------------------------------------------------------------------

OrderTotals ComputeOrderTotals(const QList<OrderTotalsLine>& lines, double discRate, double other,
                               double drcr) {
    // Works on figures alone, without the database. Example: one line of 1000 with 10 % line
    // discount, 5 % header discount and 12 % tax has a net of 900, a taxed value of 855 and a tax
    // of 102.60. The discount is 100 + 50 = 150, and the order amount is 952.60 before rounding.
    OrderTotals t;
    double tax = 0, gross = 0, disc = 0, inc = 0;
    // Two tax sums run side by side on purpose. Two lines with a tax of 0.124 each show 0.24 as
    // the tax amount, while the order amount is worked out from 0.248.
    qint64 taxPaise = 0;  // each line's tax held to the paisa, as shown and stored
    const double r = discRate;
    for (const OrderTotalsLine& l : lines) {
        if (l.hasTax) {
            if (!l.onMrp) {
                double n = l.total - (l.total * l.disc * 0.01 + l.lotDisc);
                // An inclusive surcharge is taken out of the net before the header discount and
                // the tax, and collected in inc. A net of 900 with 5 % gives inc 45 and leaves
                // 855. The sum later lowers the order amount as well.
                if (l.onInclusive) {
                    inc += n * l.stax * 0.01;
                    n = n - n * l.stax * 0.01;
                }
                const double v = n - n * r * 0.01;
                tax += v * l.taxRate * 0.01;
                taxPaise += Paise(v * l.taxRate * 0.01);
            } else if (l.batchMrp) {
                // Tax on MRP ignores rate and discounts and leaves free goods out: 10 pieces at
                // MRP 50 with 12 % give 60. A line whose batch was not found adds no tax in this
                // case.
                tax += l.qty * l.taxRate * *l.batchMrp * 0.01;
                taxPaise += Paise(l.qty * l.taxRate * *l.batchMrp * 0.01);
            }
        }
        // Stands outside the tax branch, so a line without a Tax row still counts with its
        // discount and its total.
        disc += l.total * l.disc * 0.01 + l.lotDisc;
        gross += l.total;
    }
    t.hasLines = !lines.isEmpty();
    t.taxAmt = double(taxPaise) / 100;
    t.samt = gross;
    t.incDiscount = inc;
    // The header discount is taken on the gross, before line discounts. The inclusive part is kept
    // apart in incDiscount and is not contained in discAmt, so the order amount has to subtract
    // both.
    t.discAmt = disc + gross * r * 0.01;
    // The order amount from the tax as worked out, as the bill's is.
    t.bamt = RoundHalfEven(gross + tax + other - (t.discAmt + inc + drcr));
    return t;
}

// Gathers the lines this workstation sees and leaves the arithmetic to ComputeOrderTotals. The
// figures come from the stored lines, while discount rate, other charges and DR/CR come from the
// header passed in.
OrderTotals CalcOrderTotals(const Db& db, const OrderHeader& h, const QString& computer) {
    // A code may have more than one Tax row: the first counts, once per line.
    QHash<QString, std::optional<QVariantList>> taxes;
    const auto taxOf = [&](const QString& code) {
        // A code without a Tax row is remembered too, as an empty entry, so each code is queried
        // once however many lines carry it.
        auto it = taxes.find(code);
        if (it == taxes.end()) {
            const auto rows = db.rows(QStringLiteral("SELECT TaxRate, STax, OnMrp, OnInclusive "
                                                     "FROM Tax WHERE TaxCode = ?"),
                                      {code});
            it = taxes.insert(
                code, rows.isEmpty() ? std::nullopt : std::optional<QVariantList>(rows.first()));
        }
        return *it;
    };
    QList<OrderTotalsLine> lines;
    // The left join keeps lines whose batch is missing, since they still count in gross and
    // discount. ICode and Bhno must pick a single Batch row, or the line would be summed twice.
    // The workstation comes last among the values because orderSeen stands last in the condition.
    for (const QVariantList& r :
         db.rows(QStringLiteral(
                     "SELECT RSld.Total, RSld.Disc, RSld.LOTDISC, RSld.Qnty, RSld.Tax, B.MRP, "
                     "B.Bhno "
                     "FROM RSld LEFT JOIN Batch B ON B.ICode = RSld.ICode AND B.Bhno = "
                     "RSld.Bhno WHERE RSld.Billno = ? AND RSld.Rec_Type = 'P' AND RSld.SR "
                     "= ? AND ") +
                     orderSeen(),
                 {h.billNo.trimmed(), h.sr.trimmed(), computer})) {
        OrderTotalsLine l;
        l.total = NullVal(r.at(0));
        l.disc = NullVal(r.at(1));
        l.lotDisc = NullVal(r.at(2));
        l.qty = NullVal(r.at(3));
        if (const auto t = taxOf(NullText(r.at(4)))) {
            l.hasTax = true;
            l.taxRate = NullVal(t->at(0));
            l.stax = NullVal(t->at(1));
            l.onMrp = NullText(t->at(2)).trimmed() == QLatin1String("1");
            l.onInclusive = NullText(t->at(3)).trimmed() == QLatin1String("1");
        }
        // The batch number from the joined table tells a missing batch from one whose MRP is null:
        // the first leaves batchMrp unset, the second sets it through NullVal.
        if (!r.at(6).isNull()) l.batchMrp = NullVal(r.at(5));
        lines << l;
    }
    return ComputeOrderTotals(lines, h.discRate, h.other, h.drcr);
}

// --- Lines ----------------------------------------------------------------------

OrderLines LoadOrderLines(const Db& db, const QString& sr, const QString& billNo,
                          const QString& computer) {
    OrderLines out;
    double qty = 0;
    for (const QVariantList& r : db.rows(
             QStringLiteral("SELECT %1 FROM RSld WHERE Billno = ? AND Rec_Type = 'P' AND SR = ? "
                            "AND ")
                     .arg(PurchaseLineColumns(QStringLiteral("NetSamt"))) +
                 orderSeen(),
             {billNo.trimmed(), sr.trimmed(), computer})) {
        // The two member pointers say where this list keeps the varying columns: the seventh
        // column, here NetSamt, goes to netSAmt and the Company column to brand.
        const auto l = ReadPurchaseLine(r, &OrderListLine::netSAmt, &OrderListLine::brand);
        qty += l.qty + l.free;
        out.rows << l;
    }
    // SrNo is text: compared as numbers here, on both engines alike.
    std::stable_sort(
        out.rows.begin(), out.rows.end(),
        [](const OrderListLine& a, const OrderListLine& b) { return a.srno > b.srno; });
    // An empty list shows the caption without a figure. Otherwise free goods are counted in, so 10
    // bought and 2 free show as 12.
    out.totalQty = QStringLiteral("Total Qty: ");
    if (!out.rows.isEmpty()) out.totalQty += PlainNumber(qty);
    return out;
}

bool HasOrderLines(const Db& db, const QString& sr, const QString& billNo,
                   const QString& computer) {
    // A blank number has no lines by definition, and the database is not asked.
    if (billNo.trimmed().isEmpty()) return false;
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM RSld WHERE Billno = ? AND SR = ? AND "
                                    "Rec_Type = 'P' AND ") +
                         orderSeen(),
                     {billNo.trimmed(), sr.trimmed(), computer})
               .toInt() > 0;
}

// Looks at the lines of every workstation and series under the number, not only at those orderSeen
// picks, so a new serial cannot meet one that is hidden from this screen. Serials are text and are
// compared as numbers: "9" and "10" give 11, and no lines at all give 1. AddOrderLine calls it
// under the series lock, which keeps two adds from getting the same serial.
int NextLineSrNo(const Db& db, const QString& billNo) {
    int top = 0;
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT SrNo FROM RSld WHERE Billno = ? AND Rec_Type = 'P'"),
                 {billNo.trimmed()}))
        top = std::max(top, static_cast<int>(LeadingNumber(NullText(r.at(0)))));
    return top + 1;
}

// Spreads the line's cost over paid and free pieces. Example: 10 + 2 free at rate 100, 10 %
// discount, 12 % tax on the discounted value and a 20 % markup. The total is 1000, the net 900 and
// the tax 108, so the net rate is 1008 / 12 = 84. The sale rate is 120, the margin 36.000 and the
// margin percent 30.00.
LineMargin CalcLineMargin(const Db& db, const OrderLineEntry& e, double markupPercent) {
    LineMargin m;
    const double q = e.qty, f = e.free, r = e.rate, d = e.disc;
    m.saleRate = e.srate;
    // Without any pieces there is nothing to divide by. apply stays unset, which tells the caller
    // to keep the figures it has.
    if (q + f <= 0) return m;
    m.apply = true;
    m.total = q * r;
    const double a = m.total * d / 100;
    const double n = m.total - a;
    double x = 0, s = 0;
    const auto taxRows =
        db.rows(QStringLiteral("SELECT TaxRate, STax, OnMrp, OnDiscount FROM Tax WHERE TaxCode = "
                               "? ORDER BY TaxCode"),
                {e.tax.trimmed()});
    const auto batch = BatchOf(db, e.icode.trimmed(), e.bhno.trimmed());
    // Tax and surcharge need both the Tax row and an existing batch under the entered number. With
    // either one absent, both stay zero and the net rate carries only price and discount.
    if (!taxRows.isEmpty() && batch) {
        const QVariantList& t = taxRows.first();
        const double rate = NullVal(t.at(0)), stax = NullVal(t.at(1));
        if (NullText(t.at(2)).trimmed() != QLatin1String("1")) {
            // OnDiscount decides the taxed value: with a total of 1000, a net of 900 and 12 %, the
            // tax is 108 when it is set and 120 when it is not. The surcharge below is taken on
            // net plus tax.
            const double base = NullText(t.at(3)).trimmed() == QLatin1String("1") ? n : m.total;
            x = rate * base / 100;
            s = stax * (n + x) / 100;
        } else {
            // On MRP only the paid pieces are taxed, and the surcharge is taken on the net alone,
            // without the tax.
            x = q * rate * batch->mrp / 100;
            s = stax * n / 100;
        }
    }
    // The markup goes on the purchase rate, not on the net rate. With no positive markup the sale
    // rate entered on the line stands.
    if (markupPercent > 0) m.saleRate = r + r * markupPercent / 100;
    m.netRate = (m.total - a + x + s) / (q + f);
    m.margin = QStringLiteral("Margin :") + QString::number(m.saleRate - m.netRate, 'f', 3);
    // The percentage is relative to the sale rate, so it is left blank when that is zero or less.
    if (m.saleRate > 0)
        m.marginPct = QStringLiteral("Margin % :") +
                      QString::number((m.saleRate - m.netRate) * 100 / m.saleRate, 'f', 2);
    return m;
}

namespace {

// The add, the size set check and the MRP question all build their request here, so they describe
// a line to the batch routines alike. Each caller puts size and colour through NillIfEmpty first.
// Leaving that out in one of them could make its answer differ from what the add then does.
BatchRequest orderBatch(const OrderHeader& h, const Parameters& p, const OrderLineEntry& e) {
    PurchaseOrderBatch b =
        PurchaseLineBatch(e, p.BARGEN, h.vdate, h.billNo.trimmed(), h.acno.trimmed());
    b.icode = e.icode.trimmed();
    return PurchaseOrderBatchRequest(b);
}

}  // namespace

namespace {
OrderRefusal orderRefusal(const PurchaseRefusal& r) {
    return OrderRefusal{r.text, r.focus, r.icon, false, r.showDetail};
}
}  // namespace

std::optional<OrderRefusal> OrderHeaderFigureRefusal(const OrderHeader& h) {
    using K = FigureKind;
    // The figures are checked in this order and the first bad one is reported, with its caption in
    // the message and its box to return to.
    const struct {
        K kind;
        double value;
        const char *caption, *box;
    } figures[] = {{K::DiscountPercent, h.discRate, "Disc @", "txtDiscRate"},
                   {K::Amount, h.other, "Other(+/-)", "txtOther"},
                   {K::Amount, h.drcr, "DR/CR", "txtDRCr"}};
    for (const auto& f : figures)
        if (const auto no = FigureRefusal(f.kind, f.value, QLatin1String(f.caption)))
            return OrderRefusal{*no, QLatin1String(f.box)};
    return std::nullopt;
}

std::optional<OrderRefusal> OrderLineFigures(const OrderHeader& h, const OrderLineEntry& e) {
    if (auto no = OrderHeaderFigureRefusal(h)) return no;
    // Filled by position with plain doubles, so a changed order of fields would still compile and
    // check the wrong figure. The caption is replaced because an order shows the srate box under
    // another name.
    LineFigures f{e.qty, e.free, e.rate, e.srate, e.mrp, e.disc, e.lotDisc};
    f.srateCaption = QStringLiteral("Last Pur. Rate");
    if (const auto no = LineFigureRefusal(f)) return orderRefusal(*no);
    return std::nullopt;
}

// The order of the checks decides which message the user gets when several things are wrong. It
// runs before any lock is taken, so AddOrderLine repeats the check for a locked order inside its
// action.
std::optional<OrderRefusal> CheckOrderLine(const Db& db, const OrderHeader& h, const Parameters& p,
                                           const OrderLineEntry& e) {
    if (h.billNo.trimmed().isEmpty())
        return OrderRefusal{QStringLiteral("Invalid Bill No. !!"), QString(), Icon::Critical, true};
    if (h.acno.trimmed().isEmpty())
        return OrderRefusal{QStringLiteral("Invalid Party Code !!"), QStringLiteral("txtAcNo")};
    if (!ItemByCode(db, e.icode.trimmed()))
        return OrderRefusal{QStringLiteral("Invalid Item Code !!"), QStringLiteral("txtICode")};
    if (e.mrp <= 0)
        return OrderRefusal{QStringLiteral("Invalid MRP !!"), QStringLiteral("txtMRP"),
                            Icon::Critical, false, true};
    // Free goods alone are enough: quantity 0 with 5 free passes.
    if (e.qty + e.free <= 0)
        return OrderRefusal{QStringLiteral("Invalid Qty !!"), QStringLiteral("txtQty")};
    if (auto no = OrderLineFigures(h, e)) return no;
    return h.saved ? modifyRefusal(db, p, h.sr, h.billNo) : std::nullopt;
}

std::optional<QString> OrderSizeSetSharedBatch(const Db& db, const OrderHeader& h,
                                               const Parameters& p,
                                               const QList<OrderLineEntry>& lines) {
    QList<BatchRequest> set;
    // Each line is copied because size and colour are changed for the request. Lines without
    // pieces are left out, and the whole set goes to the batch service in one call so that its
    // lines can be compared with each other.
    for (OrderLineEntry e : lines) {
        if (e.qty + e.free <= 0) continue;  // the line entry refuses it anyway
        e.size = NillIfEmpty(e.size);
        e.colour = NillIfEmpty(e.colour);
        set << orderBatch(h, p, e);
    }
    return SizesSharingABatch(db, set);
}

std::optional<QString> OrderLineMrpQuestion(const Db& db, const OrderHeader& h, const Parameters& p,
                                            const OrderLineEntry& entry) {
    OrderLineEntry e = entry;
    e.size = NillIfEmpty(e.size);
    e.colour = NillIfEmpty(e.colour);
    const QString bhno = PlannedBatchNumber(db, orderBatch(h, p, e));
    // No question is asked when no batch number is planned, when the planned batch does not exist
    // yet, or when its MRP equals the entered one exactly.
    if (bhno.isEmpty()) return std::nullopt;
    const auto batch = BatchOf(db, e.icode.trimmed(), bhno);
    if (!batch || batch->mrp == e.mrp) return std::nullopt;
    return QStringLiteral("Do you want to Change Mrp !!     \rOld MRP : ") +
           PlainNumber(batch->mrp) + QStringLiteral("\rNew MRP : ") + PlainNumber(e.mrp) +
           QStringLiteral("\r");
}

// Takes the entry by value, since item name, size, colour and worked-out figures are filled in on
// the copy before it is written. The line's batch is written first, because the line stores the
// batch result. Then the line is inserted, or in edit mode updated under its old serial.
std::variant<AddedOrderLine, OrderRefusal> AddOrderLine(const Db& db, const OrderHeader& h,
                                                        const Parameters& p,
                                                        const QString& computer, OrderLineEntry e) {
    if (auto r = CheckOrderLine(db, h, p, e)) return *r;
    if (const auto item = ItemByCode(db, e.icode.trimmed())) e.iname = item->iname;
    e.size = NillIfEmpty(e.size);
    e.colour = NillIfEmpty(e.colour);
    // The inclusive surcharge of the line.
    double idisc = 0;
    // Only a line with a rate and an inclusive tax code carries the surcharge percent; otherwise
    // zero is stored.
    if (e.rate > 0) {
        const auto t = PurchaseTaxOf(db, e.tax.trimmed());
        if (t && t->onInclusive) idisc = t->stax;
    }
    const QString bill = h.billNo.trimmed();
    try {
        return RunAction(db, [&](UnitOfWork& uow) {
            // Both locks are taken before anything is read for the write, so the serial and the
            // batch rest on figures no other add in the series can change meanwhile.
            uow.lock({seriesLock(h.sr), locks::lotNumber()});
            if (auto r = h.saved ? modifyRefusal(db, p, h.sr, bill) : std::nullopt)
                throw OrderRefused{*r};
            AddedOrderLine out;
            const LineMargin m = CalcLineMargin(db, e, LeadingNumber(p.SRate));
            // CheckOrderLine has already refused lines without pieces, so the worked-out total,
            // net rate and sale rate replace those that came with the entry.
            if (m.apply) {
                e.total = m.total;
                e.nrate = m.netRate;
                e.srate = m.saleRate;
            }
            out.srno = e.edit ? e.srno : NextLineSrNo(db, bill);
            // The line is the workstation's own (a saved order's working
            // copy, or a new order's) until the save: what its batch takes
            // goes back when it is dropped.
            const BatchResult b =
                WriteDraftLineBatch(db, uow, draftOwner(h.sr, bill, computer), orderBatch(h, p, e));
            out.bhno = b.bhno;
            out.lotNo = b.lotNo;
            e.tax = e.tax.trimmed();
            // An order works out no net sale rate.
            const QVariantList common = PurchaseLineValues(e, h.acno.trimmed(), h.acname.trimmed(),
                                                           h.sr.trimmed(), b, idisc, 0.0);
            if (!e.edit) {
                QVariantList v = common;
                // These seven values follow the shared ones in the order of the column list below.
                // WorkCopy is 1 for a line of an opened saved order and null for a line of a new
                // one.
                v << bill << SqlDateParam(h.vdate) << QString::number(out.srno)
                  << QStringLiteral("P") << h.sr.trimmed() << computer
                  << (h.saved ? QVariant(1) : QVariant(QMetaType(QMetaType::Int)));
                // There are 36 places: the seven columns named here and 29 from
                // PurchaseLineWriteColumns. Adding a column to that list means raising the count
                // here as well.
                db.execCount(QStringLiteral("INSERT INTO RSld (%1, Billno, Vdate, SrNo, Rec_Type, "
                                            "SR, ComputerName, WorkCopy) VALUES (%2)")
                                 .arg(PurchaseLineWriteColumns(),
                                      QStringLiteral("?, ").repeated(35) + QStringLiteral("?")),
                             v);
            } else {
                const QString where = QStringLiteral(
                                          "Billno = ? AND SR = ? AND SrNo = ? AND Rec_Type = 'P' "
                                          "AND ") +
                                      orderSeen();
                const QVariantList key{bill, h.sr.trimmed(), QString::number(out.srno), computer};
                // The former batch is read before the update overwrites it. If the update then
                // finds no line, the refusal is thrown, because the batch was already written
                // above and must not stay without its line.
                const QList<QVariantList> former = orderLineBatches(db, where, key);
                if (db.execCount(QStringLiteral("UPDATE RSld SET %1 WHERE ")
                                         .arg(PurchaseSetsOf(PurchaseLineWriteColumns())) +
                                     where,
                                 common + key) == 0)
                    throw OrderRefused{OrderRefusal{QStringLiteral("The line is no longer there."),
                                                    QStringLiteral("txtICode")}};
                // Moved to another batch: the former one as it stood.
                putBackOrderBatches(db, h, computer, former);
            }
            return out;
        });
    } catch (const OrderRefused& r) {
        return r.refusal;
    }
}

std::variant<RemovedLine, OrderRefusal> RemoveOrderLine(const Db& db, const OrderHeader& h,
                                                        const Parameters& p,
                                                        const QString& computer, int srno) {
    try {
        return RunAction(db, [&](UnitOfWork& uow) {
            uow.lock({seriesLock(h.sr)});
            if (auto r = h.saved ? modifyRefusal(db, p, h.sr, h.billNo) : std::nullopt)
                throw OrderRefused{*r};
            // Only the workstation's own line: the stored order changes at its save.
            const QString where =
                QStringLiteral("Billno = ? AND SR = ? AND SrNo = ? AND Rec_Type = 'P' AND ") +
                orderSeen();
            const QVariantList key{h.billNo.trimmed(), h.sr.trimmed(), QString::number(srno),
                                   computer};
            // The batches are noted first, then the line goes, and only then are they put back, so
            // the deleted line no longer names them. A serial that is already gone deletes nothing
            // and still counts as removed.
            const QList<QVariantList> left = orderLineBatches(db, where, key);
            db.execCount(QStringLiteral("DELETE FROM RSld WHERE ") + where, key);
            putBackOrderBatches(db, h, computer, left);
            return RemovedLine{};
        });
    } catch (const OrderRefused& r) {
        return r.refusal;
    }
}

// --- Look-ups -------------------------------------------------------------------

ItemListSpec PurchaseOrderItemPickSpec() {
    // Typed text is matched against the beginning of the item name, and the list comes sorted by
    // that name.
    ItemListSpec s;
    s.columns = {{QStringLiteral("IName"), QStringLiteral("IName")},
                 {QStringLiteral("ICode"), QStringLiteral("ICode")}};
    s.filterFields = {{QStringLiteral("IName"), ItemMatch::BeginsWith}};
    s.orderBy = QStringLiteral("IName");
    return s;
}

// --- Debit note -----------------------------------------------------------------

std::optional<double> OrderDebitNote(const Db& db, const QString& acno, const QString& noteNo,
                                     const OwnDocument& own) {
    // Gives what is left of a credit purchase return of this party: a note of 500 of which other
    // orders took 200 leaves 300. An unknown note, or one of another party, gives no value rather
    // than zero.
    const auto rows = db.rows(
        QStringLiteral("SELECT Bamt FROM Purr WHERE Billno = ? AND Pamt_type = 'Credit' AND "
                       "Acno = ? ORDER BY Billno"),
        {noteNo.trimmed(), acno.trimmed()});
    if (noteNo.trimmed().isEmpty() || rows.isEmpty()) return std::nullopt;
    // What the order on screen took is its own to take again.
    const double taken = NullVal(db.scalar(
        QStringLiteral(
            "SELECT SUM(DrCr) FROM PORD WHERE DRCRNo = ? AND NOT (COALESCE(Billno, '') = ? AND "
            "COALESCE(Sr, '') = ?)"),
        {noteNo.trimmed(), own.billNo.trimmed(), own.sr.trimmed()}));
    // COALESCE in the sum above matters because a null number or series would make the NOT
    // condition null and drop that order's share. The rest is not held at zero, so an overdrawn
    // note gives a negative amount.
    return NullVal(rows.first().at(0)) - taken;
}

OwnDocument OwnDocumentOf(const OrderHeader& h) {
    // An unsaved order has no row of its own in PORD. Passing its number could leave out an order
    // another workstation has meanwhile saved under it.
    return h.saved ? OwnDocument{h.billNo.trimmed(), h.sr.trimmed()} : OwnDocument{};
}

// --- Save, read, delete ---------------------------------------------------------

std::variant<SavedOrder, OrderRefusal> SavePurchaseOrder(const Db& db, const Db& mainDb,
                                                         const OrderHeader& h, const Parameters& p,
                                                         const QString& computer,
                                                         const QString& user, bool loaded,
                                                         const QString& token) {
    // These checks need no lock and run before the action, so a plain entry error costs no
    // waiting. The party must exist in Head, not merely be filled in.
    if (h.pbillNo.trimmed().isEmpty())
        return OrderRefusal{QStringLiteral("Invalid refno !!"), QStringLiteral("txtBillno")};
    if (h.acno.trimmed().isEmpty() ||
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM Head WHERE AcNo = ?"), {h.acno.trimmed()})
                .toInt() == 0)
        return OrderRefusal{QStringLiteral("Invalid Party Head !!"), QStringLiteral("txtAcNo")};
    if (auto no = OrderHeaderFigureRefusal(h)) return *no;
    // A saved order's lines are counted after its claim: one deleted
    // elsewhere is told as such.
    const OrderRefusal noLines{QStringLiteral("No Records For Save !!"), QString()};
    if (!loaded && !HasOrderLines(db, h.sr, h.billNo, computer)) return noLines;

    SavedOrder out;
    // Works on a copy, because the number may change during the save while h keeps the one shown
    // on screen for comparison.
    OrderHeader order = h;
    order.sr = h.sr.trimmed().toUpper();
    OrderTotals totals;
    try {
        RunAction(db, [&](UnitOfWork& uow) {
            const DocumentNumbering n = numbering(order.sr);
            uow.lock({locks::documentSeries(kPord, n.series)});
            // Number and shown number are set afresh at the start of the body, so running it again
            // would begin from the screen's number and not from one taken before.
            order.billNo = h.billNo.trimmed();
            out.shownNo.clear();
            const bool exists = headerExists(db, order.sr, order.billNo);
            // A number that exists while the screen holds a new order belongs to somebody else's
            // order. It then counts as not saved and goes on to get another number instead of
            // overwriting that one.
            order.saved = exists && loaded;
            if (order.saved && locked(p))
                throw OrderRefused{OrderRefusal{kSavedOrderLocked, QString()}};
            // A saved order changed or deleted elsewhere since it was loaded
            // is refused before anything is written.
            if (loaded) {
                out.stamp = ClaimSavedDocument(db, guarded::purchaseOrder(), order.sr, order.billNo,
                                               true, h.stamp, token);
                // The working copy is the order from now on: none left is none to save.
                if (!HasOrderLines(db, order.sr, order.billNo, computer))
                    throw OrderRefused{noLines};
            }
            if (!order.saved) {
                // Another workstation saved this number first: the next free
                // one, and this workstation's lines go with it.
                order.billNo = TakeDocumentNumber(db, uow, n, order.billNo,
                                                  QStringLiteral("SR = ? AND Rec_Type = 'P' AND "
                                                                 "ComputerName = ?"),
                                                  {order.sr, computer});
                checkNotFull(n.series, order.billNo);
                // When the number changed, the caller learns the old one through shownNo, and the
                // draft batches recorded under it must move along with the lines.
                if (order.billNo != h.billNo.trimmed()) {
                    out.shownNo = h.billNo.trimmed();
                    MoveDraftBatches(db, orderLines(), order.sr, computer, out.shownNo,
                                     order.billNo);
                }
                // A new order is claimed only now, because the claim has to carry the final
                // number.
                if (!loaded)
                    out.stamp = ClaimSavedDocument(db, guarded::purchaseOrder(), order.sr,
                                                   order.billNo, false, std::nullopt, token);
            }
            // Order lines move no stock; the recompute only refreshes the
            // figures of the batches and items they name.
            QList<QPair<QString, QString>> named;
            for (const QVariantList& r : db.rows(
                     QStringLiteral("SELECT DISTINCT ICode, Bhno FROM RSld WHERE Billno = ? AND "
                                    "SR = ? AND Rec_Type = 'P' AND ") +
                         orderSeen(),
                     {order.billNo, order.sr, computer}))
                named.append({NullText(r.at(0)), NullText(r.at(1))});
            // Runs before the totals, which read the MRP from the batches. The list above is read
            // under the final number, after the lines were moved to it.
            UpdateDocumentStock(db, named);
            totals = CalcOrderTotals(db, order, computer);
            // The amount is known only here, after number and stamp were taken, so the refusal is
            // thrown to end the whole action.
            if (const auto no =
                    FigureRefusal(FigureKind::Amount, totals.bamt, QStringLiteral("Bill Amt")))
                throw OrderRefused{OrderRefusal{*no, QString()}};
            QVariantList common = PurchaseSaveValues(order, totals.samt, totals.discAmt,
                                                     totals.taxAmt, totals.bamt, user);
            // PDate is text: always "YYYY-MM-DD" so it reads back the same.
            common << SqlDate(order.pdate) << PlainNumber(totals.incDiscount);
            const QString cols = PurchaseSaveColumns() + QStringLiteral(", PDate, IDISCAMT");
            // The insert binds the number first, while the update binds number and series last for
            // its condition. The insert's 21 places are Billno, SR, InvTime, the two columns added
            // above and 16 from PurchaseSaveColumns. InvTime is written only on insert, so a
            // changed order keeps its first time.
            const bool update = headerExists(db, order.sr, order.billNo);
            if (!update) {
                QVariantList v{order.billNo};
                v << common << order.sr << InvoiceTimeText(Now());
                db.execCount(
                    QStringLiteral("INSERT INTO PORD (Billno, %1, SR, InvTime) VALUES "
                                   "(%2)")
                        .arg(cols, QStringLiteral("?, ").repeated(20) + QStringLiteral("?")),
                    v);
            } else {
                QVariantList v = common;
                v << order.billNo << order.sr;
                db.execCount(QStringLiteral("UPDATE PORD SET %1 WHERE Billno = ? AND Sr = ?")
                                 .arg(PurchaseSetsOf(cols)),
                             v);
            }
            out.created = !update;
            // Date and party may have changed on screen after the lines were entered, so they are
            // copied to all of them. This has to happen while they are still this workstation's
            // working lines, as that is how the condition finds them.
            db.execCount(QStringLiteral("UPDATE RSld SET Vdate = ?, AcNo = ?, AcName = ? WHERE "
                                        "Billno = ? AND SR = ? AND Rec_Type = 'P' AND ") +
                             orderSeen(),
                         {SqlDateParam(order.vdate), order.acno.trimmed(), order.acname.trimmed(),
                          order.billNo, order.sr, computer});
            // The lines now belong to the order: a saved order's working
            // copy takes its stored lines' place.
            if (order.saved)
                PutWorkingCopyInPlace(db, orderLines(), order.sr, order.billNo, computer);
            else
                MarkWorkingLinesSaved(db, orderLines(), order.sr, order.billNo, computer);
            LogPurchaseDocument(
                db, mainDb, user,
                {order.billNo, h.vdateText, totals.bamt, LogActionOf(out.created),
                 QStringLiteral("Purchase Order"), h.acname.trimmed(), h.pbillNo.trimmed()});
        });
    } catch (const OrderRefused& r) {
        return r.refusal;
    }
    // Reached only when the action went through, so the caller never gets a number from a save
    // that failed.
    out.billNo = order.billNo;
    ForwardViewLog(db, mainDb);
    return out;
}

std::optional<OrderRecord> ReadPurchaseOrder(const Db& db, const QString& sr,
                                             const QString& billNo) {
    // The stamp is read before the header. If another workstation saves in between, the old stamp
    // goes with newer figures and a later save is refused; the other way round, old figures would
    // pass as current.
    const int stamp = ReadDocumentStamp(db, guarded::purchaseOrder(), sr, billNo);
    const auto rows = db.rows(
        QStringLiteral("SELECT %1, Samt, DiscAmt, TaxAmt, Bamt FROM PORD WHERE Billno = ? AND "
                       "Sr = ? ORDER BY Billno LIMIT 1")
            .arg(PurchaseHeaderColumns()),
        {billNo.trimmed(), sr.trimmed()});
    if (rows.isEmpty()) return std::nullopt;
    const QVariantList& r = rows.first();
    OrderRecord out;
    ReadPurchaseDocumentHeader(r, sr, billNo, out.header);
    out.header.stamp = stamp;
    // The four amounts follow the ten columns of PurchaseHeaderColumns, so a column added there
    // shifts these positions.
    out.stored.samt = NullVal(r.at(10));
    out.stored.discAmt = NullVal(r.at(11));
    out.stored.taxAmt = NullVal(r.at(12));
    out.stored.bamt = NullVal(r.at(13));
    // Set without counting lines: the stored amounts are shown as they stand in the header.
    out.stored.hasLines = true;
    return out;
}

// Handles two cases: a saved order is claimed, deleted with its working copy and logged, while an
// unsaved one only loses this workstation's lines.
std::variant<Warnings, OrderRefusal> DeletePurchaseOrder(const Db& db, const Db& mainDb,
                                                         const OrderHeader& h, const Parameters& p,
                                                         const QString& computer,
                                                         const QString& user,
                                                         const QString& token) {
    const QString bill = h.billNo.trimmed();
    const QString sr = h.sr.trimmed();
    double amount = 0;
    QDate vdate = h.vdate;
    bool existed = false;
    try {
        RunAction(db, [&](UnitOfWork& uow) {
            uow.lock({seriesLock(sr)});
            if (auto r = modifyRefusal(db, p, sr, bill)) throw OrderRefused{*r};
            if (h.saved)
                ClaimDocument(db, guarded::purchaseOrder(), sr, bill, h.stamp.value_or(0), token,
                              GuardedAction::Delete);
            // An order not saved is only this workstation's lines.
            const auto rows = h.saved ? db.rows(QStringLiteral("SELECT Bamt, Vdate FROM PORD "
                                                               "WHERE Billno = ? AND Sr = ?"),
                                                {bill, sr})
                                      : QList<QVariantList>();
            existed = !rows.isEmpty();
            // Returning here ends the action normally, so dropping the lines is kept. No log row
            // is written, which is why the forwarding after the action is skipped as well.
            if (!existed) {
                DropWorkingLines(db, orderLines(), sr, computer, bill);
                return;
            }
            // Amount and date are taken from the stored header before it is deleted, so the log
            // shows what was removed and not what the screen held.
            amount = NullVal(rows.first().at(0));
            vdate = DateFromText(NullText(rows.first().at(1)));
            DeleteWithWorkingCopy(db, orderLines(), sr, bill, computer);
            db.execCount(QStringLiteral("DELETE FROM PORD WHERE Billno = ? AND Sr = ?"),
                         {bill, sr});
            ViewLogEntry log{
                bill, SqlDate(vdate), amount, kLogRemove, QStringLiteral("Purchase Order"), {}, {}};
            log.fullForm = false;
            LogPurchaseDocument(db, mainDb, user, log);
        });
    } catch (const OrderRefused& r) {
        return r.refusal;
    }
    Warnings warnings;
    if (!existed) return warnings;
    ForwardViewLog(db, mainDb);
    return warnings;
}

// --- Guards ---------------------------------------------------------------------

int OpenOrderCopy(const Db& db, const OrderHeader& h, const QString& computer) {
    return OpenWorkingCopy(db, seriesLock(h.sr), orderLines(), h.sr.trimmed(), h.billNo, computer);
}

bool OrderLinesChanged(const Db& db, const OrderHeader& h, const QString& computer) {
    return WorkingLinesChanged(db, orderLines(), h.sr.trimmed(), computer, h.billNo, h.saved);
}

KeptLines KeepOrderLinesAsNew(const Db& db, const Db& mainDb, const OrderHeader& h,
                              const QString& computer) {
    const QString from = h.sr.trimmed().toUpper();
    // Read before the action: the main database is another connection.
    const QString own = PurchaseSeries(mainDb, computer);
    return RunAction(db, [&](UnitOfWork& uow) {
        // The lines leave one series and enter another, so both are locked in one call before the
        // new number is worked out. The two may be the same series.
        uow.lock({seriesLock(from), seriesLock(own)});
        KeptLines kept{own, FreshDocumentNumber(db, numbering(own), guarded::purchaseOrder(), own)};
        // Throws before any line is moved, so with a full series the lines stay under their old
        // number.
        checkNotFull(own, kept.number);
        KeepWorkingLinesAsNew(db, orderLines(), h.sr.trimmed(), h.billNo, kept.number, computer,
                              own);
        return kept;
    });
}

DraftLeft LeaveOrderDraft(const Db& db, const OrderHeader& h, const QString& computer) {
    return LeaveWorkingLines(db, seriesLock(h.sr), orderLines(), h.sr.trimmed(), computer, h.billNo,
                             h.saved);
}

void OfferLeftOrderDraft(const Db& db, const QString& sr, const QString& computer) {
    OfferLeftDraft(db, seriesLock(sr), orderLines(), sr.trimmed(), computer);
}

void DiscardOrderLines(const Db& db, const QString& sr, const QString& billNo,
                       const QString& computer) {
    // A blank number names no draft, so the call ends before the shared routine is reached.
    if (billNo.trimmed().isEmpty()) return;
    DiscardWorkingDraft(db, seriesLock(sr), orderLines(), sr.trimmed(), computer, billNo);
}

OrderPrint PrepareOrderPrint(const Db& db, const Parameters& p, const QString& lastSaved) {
    // The result carries either a refusal or a template name, not both. The number must exist in
    // PORD before the report data is filled.
    OrderPrint out;
    const QString bill = lastSaved.trimmed();
    if (bill.isEmpty() ||
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM PORD WHERE Billno = ?"), {bill}).toInt() ==
            0) {
        out.refusal = OrderRefusal{QStringLiteral("Invalid Bill No !!"), QString()};
        return out;
    }
    FillPurOrderReport(bill);
    // The order has no layout of its own per format: both the template
    // format and the first purchase format show the order's template.
    const QString format = p.PurBillFormat.trimmed();
    // Any other format gets a message with the information icon, naming the format that has no
    // layout.
    if (format == QLatin1String("RPTFormat") || format == QLatin1String("PFormat1"))
        out.reportFile = kOrderTemplate;
    else
        out.refusal = OrderRefusal{NoPrintLayoutText(format, QStringLiteral("Purchase Format")),
                                   QString(), Icon::Information};
    return out;
}
