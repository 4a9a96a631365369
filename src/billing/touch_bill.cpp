/*
 * Runs the touch screen's sale bill from the first tap to the saved document. A button, scan or
 * barcode sets the pad's fields and pending, and add() turns them into rows of Sld, which are the
 * working bill, keyed by number, series, counter and computer. Line changes recompute the stock of
 * their batches in the same transaction, and RecalcTouchBill() works the totals out from the
 * stored rows. save() moves the rows to counter 'B', writes the Sale header, posts the ledger and
 * finds the next number. open() comes first, since it sets the settings, series and number the
 * rest relies on.
 */
#include "billing/touch_bill.h"

#include <QSet>
#include <algorithm>
#include <cmath>

#include "billing/bill_customer.h"
#include "billing/bill_taxes.h"
#include "billing/sale_lines.h"
#include "billing/touch_bill.h"
#include "common/card_number.h"
#include "common/dates.h"
#include "common/document_guard.h"
#include "common/document_number.h"
#include "common/figure_limits.h"
#include "common/nulls.h"
#include "common/parameters.h"
#include "common/prompts.h"
#include "common/row_fields.h"
#include "common/text_format.h"
#include "common/view_log.h"
#include "common/working_lines.h"
#include "db/app_error.h"
#include "db/like.h"
#include "db/series_locks.h"
#include "masters/customers.h"
#include "posting/document_gst.h"
#include "posting/ledger_posting.h"
#include "posting/stock_recompute.h"
#include "posting/stored_batch.h"

namespace {

// Money is compared and added in whole paise because a double seldom holds it exactly: 19.99 * 100
// comes out just under 1999, and rounding brings it back to 1999.
qint64 paise(double v) { return std::llround(v * 100); }

using Batches = QList<QPair<QString, QString>>;

// Describes the bill's numbering to the shared number calls: headers in Sale, lines in Sld. The
// series is trimmed and upper-cased just as keyParams() does it, or the two would look at
// different rows.
DocumentNumbering touchNumbering(const QString& series) {
    DocumentNumbering n;
    n.table = QStringLiteral("Sale");
    n.series = series.trimmed().toUpper();
    n.width = 9;
    n.lineTables = {QStringLiteral("Sld")};
    return n;
}

// The batch columns a look-up takes into PendingItem, in order.
const QString kPendingColumns = QStringLiteral(
    "B.BHNO, B.LOTNO, P.STAX, B.MRP, B.NRATE, B.SSIZE, B.COLOUR, B.MFG, B.EXP, B.SRATE, B.ICODE, "
    "B.INAME");

std::optional<TouchFigureRefused> refusedFigure(FigureKind kind, double value, const char* caption,
                                                TouchBox box) {
    if (auto m = FigureRefusal(kind, value, QLatin1String(caption)))
        return TouchFigureRefused{TouchMessage{*m}, box};
    return std::nullopt;
}

// A sale line's quantity and rate, and their total.
std::optional<TouchFigureRefused> lineRefusal(double qty, double rate) {
    // The product is tested too, since a quantity and a rate that each pass can still multiply to
    // a total that does not. The first refusal in this order is the one told, and a refused total
    // sends the cursor to the quantity.
    for (auto r : {refusedFigure(FigureKind::SaleQuantity, qty, "Qty", TouchBox::Qty),
                   refusedFigure(FigureKind::Rate, rate, "Rate", TouchBox::Rate),
                   refusedFigure(FigureKind::Amount, qty * rate, "Total", TouchBox::Qty)})
        if (r) return r;
    return std::nullopt;
}

// A touch line of qty pieces against its batch's stock, where the stock may
// not go below 0: back is what the line's own stored row already takes out.
std::optional<TouchFigureRefused> touchStockRefusal(const Db& db, const QString& icode,
                                                    const QString& bhno, double qty, double free,
                                                    double back) {
    // Example: a stored line of 2 pieces and 1 free that is raised to 5 is tested with qty 5, free
    // 1 and back 3, so the batch has to give only 3 pieces more.
    const SaleStock s = SaleLineStock(db, icode, bhno, qty, free, back);
    if (!s.shortOf) return std::nullopt;
    return TouchFigureRefused{
        TouchMessage{SaleBillModel::stockMessage(s.available, qty + free)}, TouchBox::Qty};
}

// The figures a line's tax pass stores, as a statement reads them back.
const QString kStoredFigures = QStringLiteral(
    "S.NetSRate, S.NetSAmt, S.TaxValue, S.SGSTRATE, S.SGSTAMT, S.CGSTRATE, S.CGSTAMT, "
    "S.IGSTRATE, S.IGSTAMT, S.TaxAmt");

// True when the stored figures (from column at of r) are not those worked out.
bool storedFiguresDiffer(const QVariantList& r, int at, const TaxLineOut& o) {
    // The order here has to follow kStoredFigures column for column. A NULL counts as different,
    // so a line without stored figures is written even when they work out to 0, and the small
    // margin keeps rounding noise from causing writes.
    const double want[] = {o.netSRate, o.netSAmt, o.taxValue, o.sgstRate, o.sgstAmt,
                           o.cgstRate, o.cgstAmt, o.igstRate, o.igstAmt, o.taxAmt};
    for (int c = 0; c < 10; ++c)
        if (r[at + c].isNull() || std::abs(NullVal(r[at + c]) - want[c]) > 1e-9) return true;
    return false;
}

}  // namespace

// --- Settings and buttons ----------------------------------------------------------

TouchSettings ReadTouchSettings(const Db& mainDb, const QString& instDir) {
    TouchSettings s;
    const Parameters p = LoadParameters(mainDb, instDir);
    // Without a parameters row the defaults of TouchSettings stand, and a blank Negative below
    // likewise leaves its default alone.
    if (!p.rowFound) return s;
    s.saleBillFormat = p.SaleBillFormat;
    if (!p.Negative.isEmpty()) s.negative = int(LeadingNumber(p.Negative));
    s.rptSale = p.RPTSale;
    s.addCharge = LeadingNumber(p.AddCharge);
    s.wPrefix = p.WPrefix;
    s.wPrefixSize = p.WPrefix_Size;
    s.itemLength = p.Item_Length;
    s.qtyLength = p.Qty_Length;
    s.roundf = 1;  // the touch screen always rounds the bill to the rupee
    return s;
}

QStringList LoadGroupButtons(const Db& db) {
    QStringList out;
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT GName FROM IGROUP ORDER BY GName, id")))
        out << NullText(r[0]);
    return out;
}

// Names come back in item code order, with id settling equal codes, so the buttons keep their
// places from one load to the next.
QStringList LoadItemButtons(const Db& db, const QString& group) {
    QStringList out;
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT IName FROM Product WHERE IGroup = ? ORDER BY ICode, id"),
                 {group.trimmed()}))
        out << NullText(r[0]);
    return out;
}

QList<QStringList> ItemButtonColumns(const QStringList& names) {
    QList<QStringList> cols;
    for (int i = 0; i < names.size(); ++i) {
        // A column starts at each multiple of kItemButtonRows, so names run down and then across:
        // were it 4, nine names would give columns of 4, 4 and 1. The first name opens a column
        // too, so cols.last() has one to append to.
        if (i % kItemButtonRows == 0) cols.append(QStringList());
        cols.last() << names[i];
    }
    return cols;
}

// A key pressed while the text is selected replaces it, otherwise it is appended: "12" and '3'
// give "123", or just "3" when "12" was selected.
QString CLICKONTEXT(const QString& text, bool selected, QChar c) {
    return (selected ? QString() : text) + c;
}

// The pad steps from C1 through C2 and C3 to C4 and stays there; a target outside the chain comes
// back unchanged.
QString TenderPadNext(const QString& keyTarget) {
    if (keyTarget == QLatin1String("C1")) return QStringLiteral("C2");
    if (keyTarget == QLatin1String("C2")) return QStringLiteral("C3");
    if (keyTarget == QLatin1String("C3")) return QStringLiteral("C4");
    return keyTarget;
}

QStringList TouchLineHeadings() {
    return {QStringLiteral("ID"),     QStringLiteral("CODE"), QStringLiteral("NAME"),
            QStringLiteral("QTY"),    QStringLiteral("RATE"), QStringLiteral("TOTAL"),
            QStringLiteral("REMARK"), QStringLiteral("KOT"),  QString()};
}

// The cells stand in the order of TouchLineHeadings(), so the two have to change together. tax
// falls under the KOT heading, and disc under the last one, which is blank.
QStringList TouchLine::cells() const {
    return {QString::number(id), icode,  iname, PlainNumber(qty), Money(rate),
            Money(total),       remark, tax,   PlainNumber(disc)};
}

QStringList HeldCounter::cells() const {
    return {counter, QString::number(count), FormatNumber(amount, QStringLiteral("#0.00"))};
}

// --- The model ---------------------------------------------------------------------

TouchBillModel::TouchBillModel(const Db& company, const QString& computer)
    : db_(company), computer_(computer.trimmed()) {}

double TouchBillModel::val(const QString& t) const { return LeadingNumber(t); }

// Picks out one counter's working lines on this computer. The placeholders are filled by
// keyParams() in this very order, and statements that add conditions of their own have to put
// their parameters before or after it to match.
QString TouchBillModel::keyCondition() const {
    return QStringLiteral(
        "Billno = ? AND Rec_Type = 'S' AND SR = ? AND COUNTERNO = ? AND ComputerName = ?");
}

// The values are cleaned up here the same way as add() writes them into the row; a difference in
// trimming or case would make a line vanish from its own bill.
QVariantList TouchBillModel::keyParams() const {
    return {billNo.trimmed(), series.trimmed().toUpper(), counter.trimmed(), computer_};
}

// The order matters: addCharge comes from the settings just read, and nextBillNo() needs the
// series. The counter sale account is ensured before a bill can be started, as save() falls back
// on it.
void TouchBillModel::open(const Db& mainDb, const QString& instDir, const QString& user,
                          const QDate& today) {
    settings = ReadTouchSettings(mainDb, instDir);
    addCharge = settings.addCharge;
    userName = user;
    series = BillSeriesOf(mainDb, computer_);
    dateText = DateDMY(today);
    EnsureCounterSaleAccount(db_);
    nextBillNo();
}

void TouchBillModel::nextBillNo() {
    // The touch screen's working lines are sale lines in Sld on counters.
    static const WorkingLineKind lines = [] {
        // Built once, on the first call, and shared by all later ones. It tells the number search
        // which rows of Sld are unsaved lines, so that a number with lines still open on it can be
        // told from a free one.
        WorkingLineKind k;
        k.recTypes = {QStringLiteral("S")};
        k.headerTable = QStringLiteral("Sale");
        k.savedByCounter = true;
        return k;
    }();
    const QString sr = series.trimmed().toUpper();
    billNo = NewWorkingNumber(db_, locks::documentSeries(QStringLiteral("Sale"), sr), lines, sr,
                              computer_, [&] { return NextBillNo(db_, sr); });
}

QList<TouchLine> TouchBillModel::lines() const {
    QList<TouchLine> out;
    // The newest line comes first for the screen, while RecalcTouchBill() reads the same rows
    // oldest first. ReadFields takes the columns by position, so the SELECT and the field list
    // have to stay in step.
    for (const QVariantList& r : db_.rows(
             QStringLiteral("SELECT id, ICode, Iname, Qnty, Rate, Total, REMARK, Tax, Disc FROM "
                            "Sld WHERE ") +
                 keyCondition() + QStringLiteral(" ORDER BY id DESC"),
             keyParams())) {
        TouchLine l;
        ReadFields(r, 0, l.id, l.icode, l.iname, l.qty, l.rate, l.total, l.remark, l.tax, l.disc);
        out.append(l);
    }
    return out;
}

// Reloads the lines and brings the totals up to date with them, so it belongs after a change to
// the rows. An empty bill shows a blank quantity, not 0.
QList<TouchLine> TouchBillModel::LOADSLD() {
    const QList<TouchLine> l = lines();
    double q = 0;
    for (const TouchLine& x : l) q += x.qty;
    qtyTotal = l.isEmpty() ? QString() : PlainNumber(q);
    RecalcTouchBill();
    return l;
}

// MAX over no rows is NULL, which NullVal turns into 0, so the first line gets 1. Numbers freed by
// deleting a line in the middle are not used again.
int TouchBillModel::NextLineSrno() const {
    return int(NullVal(db_.scalar(
               QStringLiteral("SELECT MAX(Srno) FROM Sld WHERE ") + keyCondition(), keyParams()))) +
           1;
}

void TouchBillModel::recomputeBatches(const Batches& batches) { UpdateDocumentStock(db_, batches); }

// Takes the first nine of kPendingColumns. The last three, rate, code and name at 9, 10 and 11,
// are left to the callers, and pending.qty is not touched.
void TouchBillModel::takeBatch(const QVariantList& r) {
    ReadFields(r, 0, pending.bhno, pending.lotNo, pending.tax, pending.mrp, pending.nRate,
               pending.size, pending.colour, pending.mfg, pending.exp);
}

// Adds the item on the pad to the bill, merging it into a line of the same item and batch when
// there is one. A refusal comes back as a message with no row written and the pad's quantity kept;
// a database failure is thrown.
std::optional<TouchMessage> TouchBillModel::add() {
    // The item: by its code when the pad holds one, else by the name shown.
    const QString code = icode.trimmed();
    const QList<QVariantList> item =
        code.isEmpty()
            ? db_.rows(QStringLiteral("SELECT ICode, IName, SRate FROM Product WHERE IName = ? "
                                      "ORDER BY id LIMIT 1"),
                       {iname.trimmed()})
            : db_.rows(QStringLiteral("SELECT ICode, IName, SRate FROM Product WHERE ICode = ? "
                                      "ORDER BY id LIMIT 1"),
                       {code});
    if (item.isEmpty())
        return TouchMessage{QStringLiteral("INVALID ITEM !!"), TouchMessage::Critical, true};
    icode = NullText(item[0][0]);
    iname = NullText(item[0][1]);
    const double r = NullVal(item[0][2]);
    // The line takes the item's own SRate, which replaces a rate that a batch look-up has put on
    // the pad.
    rate = r;
    // The pad emptied by the last add still adds one piece.
    const double q = qty.value_or(pending.qty);

    std::optional<TouchMessage> refusal;
    RunAction(db_, [&](UnitOfWork&) {
        // Cleared at the start of the body, so a refusal left by an earlier run of it cannot
        // outlive a run that succeeds.
        refusal.reset();
        const QList<QVariantList> same = db_.rows(
            QStringLiteral("SELECT id, Qnty, Rate, COALESCE(Free, 0) FROM Sld WHERE ") +
                keyCondition() +
                QStringLiteral(" AND ICode = ? AND Bhno = ? ORDER BY id LIMIT 1"),
            keyParams() + QVariantList{icode, pending.bhno});
        // The quantity added, and the line it makes when it merges.
        auto f = lineRefusal(same.isEmpty() ? q : pending.qty, r);
        // The merged line is tested at the rate it already has, not at the item's present one,
        // because the UPDATE below keeps that rate.
        if (!f && !same.isEmpty())
            f = lineRefusal(NullVal(same[0][1]) + pending.qty, NullVal(same[0][2]));
        // The whole line against the batch; a merged line's row has already
        // taken its pieces out of the stock.
        if (!f && settings.negative == 1)
            f = same.isEmpty() ? touchStockRefusal(db_, icode, pending.bhno, q, 0, 0)
                               : touchStockRefusal(db_, icode, pending.bhno,
                                                   NullVal(same[0][1]) + pending.qty,
                                                   NullVal(same[0][3]),
                                                   NullVal(same[0][1]) + NullVal(same[0][3]));
        if (f) {
            refusal = f->message;
            return;
        }
        // The goods go out of a batch the item has, as it is stored now.
        if (!StoredBatchOf(db_, icode, pending.bhno)) {
            refusal = TouchMessage{UnknownBatchText(icode, pending.bhno)};
            return;
        }
        if (same.isEmpty()) {
            // The net figures start out as the plain rate and total, without tax or bill discount.
            // RecalcTouchBill() works out the real ones later and finds this row because its
            // stored figures differ.
            const int srno = NextLineSrno();
            db_.exec(
                QStringLiteral(
                    "INSERT INTO Sld (Billno, Vdate, Acno, Acname, ICode, Iname, Bhno, Qnty, Free, "
                    "Rate, Disc, Total, Tax, Rec_Type, Srno, Extra1, STKIN, STKOUT, SR, COUNTERNO, "
                    "NetSRate, NetPRate, NetSAmt, NetPAmt, IRATE, ITotal, LotNo, ACTYPE, SMan, "
                    "IDISC, SSize, Colour, MFG, EXP, ComputerName) VALUES (?, ?, ?, ?, ?, ?, ?, "
                    "?, 0, ?, 0, ?, ?, 'S', ?, '0', 0, ?, ?, ?, ?, 0, ?, ?, 0, 0, ?, '', '', 0, ?, "
                    "?, ?, ?, ?)"),
                {billNo.trimmed(),
                 SqlDateParam(DateFromText(dateText)),
                 acNo,
                 acName,
                 icode,
                 iname,
                 pending.bhno,
                 q,
                 r,
                 r * q,
                 pending.tax,
                 srno,
                 q,
                 series.trimmed().toUpper(),
                 counter.trimmed(),
                 r,
                 q * r,
                 q * pending.nRate,
                 pending.lotNo,
                 pending.size,
                 pending.colour,
                 pending.mfg,
                 pending.exp,
                 computer_});
        } else {
            // Example: a line of 2 at 50 that gets 1 more becomes 3 with a total of 150, even if
            // the item's SRate has since gone to 60.
            const double nq = NullVal(same[0][1]) + pending.qty;
            db_.exec(QStringLiteral("UPDATE Sld SET Qnty = ?, Total = ? WHERE id = ?"),
                     {nq, nq * NullVal(same[0][2]), same[0][0]});
        }
        // Done inside the transaction, after the row is written, so the batch's stock and the line
        // are committed together or not at all.
        recomputeBatches({{icode, pending.bhno}});
    });
    if (refusal) return refusal;
    // The code and quantity go, but iname and the batch in pending stay. Pressing add again
    // therefore finds the same item by its name and puts one more piece on the same line.
    icode.clear();
    qty.reset();
    rate = 0;
    barcode.clear();
    pending.qty = 1;
    return std::nullopt;
}

void TouchBillModel::LoadItemBatch() {
    // Each look-up starts afresh: a line never takes another item's batch.
    pending = PendingItem{};
    const QList<QVariantList> rows = db_.rows(
        QStringLiteral("SELECT ") + kPendingColumns +
            QStringLiteral(" FROM Batch B LEFT JOIN Product P ON P.ICode = B.ICode WHERE B.ICode "
                           "= ? AND B.CurQty > 0 ORDER BY B.id LIMIT 1"),
        {icode.trimmed()});
    // With no batch in stock, pending stays at its defaults, and the pad's rate and quantity are
    // left as they were. Otherwise the batch with the lowest id is taken, that is column 9 for the
    // rate.
    if (rows.isEmpty()) return;
    takeBatch(rows[0]);
    rate = NullVal(rows[0][9]);
    qty = 1;
}

// One tap does the whole job: find the item by name, load its batch, add one piece, then list its
// batches. showBatchList may be null; it is set to true only when the line was added and more than
// one batch is listed.
std::optional<TouchMessage> TouchBillModel::PickItemButton(const QString& name,
                                                           bool* showBatchList) {
    if (showBatchList) *showBatchList = false;
    iname = name;
    if (name.trimmed().isEmpty()) return std::nullopt;
    const std::optional<SaleItemOfName> item = SaleItemByName(db_, name.trimmed());
    QString handled;
    if (item) {
        icode = item->icode;
        // Kept aside because add() empties icode, and the batch list is filled after it.
        handled = icode;
        qty = 1;
        LoadItemBatch();
        if (pending.tax.isEmpty()) pending.tax = item->tax;
        pending.qty = 1;
    }
    if (auto m = add()) return m;
    // The batch list informs about the item just handled.
    FillBatchList(handled);
    if (showBatchList) *showBatchList = batchList.size() > 1;
    return std::nullopt;
}

void TouchBillModel::FillBatchList(const QString& code) {
    batchList.clear();
    if (code.trimmed().isEmpty()) return;
    // The list is cleared first, so a blank code leaves it empty. The stock setting is passed
    // along, so the list follows the same rule as the look-ups by barcode.
    batchList = BatchesOfCodeOrLot(db_, code.trimmed(), settings.negative == 1, true);
}

// Makes a line from a barcode kept as a batch's LotNo. When no batch has the code it returns false
// and leaves refusal alone, so the caller can tell an unknown barcode from a refused line;
// otherwise refusal gets what add() answered, which is empty on success.
bool TouchBillModel::AddLotLine(const QString& code, std::optional<TouchMessage>* refusal) {
    const auto lotRows = [&](bool inStock) {
        return db_.rows(QStringLiteral("SELECT ") + kPendingColumns +
                            QStringLiteral(" FROM Batch B LEFT JOIN Product P ON P.ICode = "
                                           "B.ICode WHERE B.LotNo = ?") +
                            (inStock ? QStringLiteral(" AND B.CurQty > 0") : QString()) +
                            QStringLiteral(" ORDER BY B.id LIMIT 1"),
                        {code.trimmed()});
    };
    // A batch in stock first; a barcode whose batches hold none still makes
    // its line, so the stock check tells why it is refused.
    QList<QVariantList> rows = lotRows(settings.negative == 1);
    if (rows.isEmpty() && settings.negative == 1) rows = lotRows(false);
    if (rows.isEmpty()) return false;
    pending = PendingItem{};
    takeBatch(rows[0]);
    icode = NullText(rows[0][10]);
    iname = NullText(rows[0][11]);
    rate = NullVal(rows[0][9]);
    qty = 1;
    std::optional<TouchMessage> m = add();
    if (refusal) *refusal = m;
    return !m.has_value();
}

// Tries the text as a weighing code, then as an item code, then as a batch's barcode. The first
// kind that fits decides: a weighing code of an unknown item ends the scan with nothing added and
// does not go on to the other two. An item code only fills the pad, the other kinds add the line
// at once.
TouchScan TouchBillModel::scan(const QString& text) {
    TouchScan out;
    const QString code = text.trimmed();
    const int size = settings.wPrefixSize == 0 ? 1 : settings.wPrefixSize;
    // A weighing code: prefix, item number (Product.PDID), quantity field at
    // the end whose last three characters are the decimals.
    if (!settings.wPrefix.isEmpty() && code.left(size) == settings.wPrefix.left(size) &&
        code.size() > size) {
        // Example with prefix "2", size 1, and lengths 5 and 5: in 20012301250 the item number is
        // 00123, read as 123, and the quantity field is 01250.
        const qint64 itemNo = code.mid(size, settings.itemLength).toLongLong();
        const QList<QVariantList> item = db_.rows(
            QStringLiteral("SELECT IName, ICode, STax, SRate FROM Product WHERE PDID = ? ORDER BY "
                           "ICode, id LIMIT 1"),
            {itemNo});
        if (item.isEmpty()) return out;
        const QString field = code.right(settings.qtyLength);
        // The field 01250 splits into 01 and 250, which gives 1 + 250 / 1000.0 = 1.25. A field of
        // three characters or fewer has no whole part, hence the max with 0. Characters that are
        // no number read as 0.
        const double q = field.left(std::max<int>(0, int(field.size()) - 3)).toLongLong() +
                         field.right(3).toLongLong() / 1000.0;
        pending = PendingItem{};
        qty = q;
        pending.qty = q;
        iname = NullText(item[0][0]);
        icode = NullText(item[0][1]);
        pending.tax = NullText(item[0][2]);
        rate = NullVal(item[0][3]);
        const QList<QVariantList> b = db_.rows(
            QStringLiteral("SELECT ") + kPendingColumns +
                QStringLiteral(" FROM Batch B LEFT JOIN Product P ON P.ICode = B.ICode WHERE "
                               "B.ICode = ? AND B.CurQty > 0 ORDER BY B.id LIMIT 1"),
            {icode});
        // Without a batch in stock the line goes to add() with the batch number pending starts
        // with, and the checks there decide about it.
        if (!b.isEmpty()) {
            takeBatch(b[0]);
            pending.qty = q;
        }
        out.message = add();
        out.added = !out.message;
        return out;
    }
    if (code.isEmpty()) return out;
    const QList<QVariantList> item = db_.rows(
        QStringLiteral("SELECT IName, ICode FROM Product WHERE ICode = ? ORDER BY ICode LIMIT 1"),
        {code});
    if (!item.isEmpty()) {
        // The item button's batch look-up; the pad then takes the quantity.
        iname = NullText(item[0][0]);
        icode = NullText(item[0][1]);
        LoadItemBatch();
        qty = 1;
        pending.qty = 1;
        out.showPad = true;
        return out;
    }
    // With several batches under one barcode the list is offered in addition to the line:
    // AddLotLine() below still runs and takes the batch with the lowest id.
    if (LotBatchCount(db_, code, settings.negative == 1) > 1) {
        FillBatchList(code);
        out.showBatchList = batchList.size() > 1;
    }
    out.added = AddLotLine(code, &out.message);
    return out;
}

// Changes a line's quantity and rate. The figures are tested before the transaction is opened, the
// stock inside it, against the row as it is stored at that moment.
std::optional<TouchFigureRefused> TouchBillModel::UpdateSLD(qint64 id, double q, double r) {
    if (auto f = lineRefusal(q, r)) return f;
    std::optional<TouchFigureRefused> refusal;
    RunAction(db_, [&](UnitOfWork&) {
        refusal.reset();
        const QList<QVariantList> row = db_.rows(
            QStringLiteral("SELECT ICode, Bhno, COALESCE(Qnty, 0), COALESCE(Free, 0) FROM Sld "
                           "WHERE id = ? AND ") +
                keyCondition(),
            QVariantList{id} + keyParams());
        // The row is looked up with the counter's key as well as its id, so a line that is gone or
        // belongs to another bill is left alone, and no refusal is told.
        if (row.isEmpty()) return;
        const QString icode = NullText(row[0][0]), bhno = NullText(row[0][1]);
        const double free = NullVal(row[0][3]);
        // The free pieces count on both sides: they are part of what the line needs and of what
        // its row has already taken. Lowering the quantity from 5 to 3 thus asks the batch for
        // nothing new.
        if (settings.negative == 1 &&
            (refusal = touchStockRefusal(db_, icode, bhno, q, free, NullVal(row[0][2]) + free)))
            return;
        db_.exec(QStringLiteral("UPDATE Sld SET Qnty = ?, Rate = ?, Total = ? WHERE id = ?"),
                 {q, r, q * r, id});
        recomputeBatches({{icode, bhno}});
    });
    return refusal;
}

void TouchBillModel::deleteLine(qint64 id) { deleteLines({id}); }

// Deletes the chosen lines in one transaction, so a failure part way leaves them all in place. Ids
// that are not on this counter's bill are skipped.
void TouchBillModel::deleteLines(const QList<qint64>& ids) {
    RunAction(db_, [&](UnitOfWork&) {
        Batches batches;
        for (qint64 id : ids) {
            if (id <= 0) continue;  // the heading and the empty row
            const QList<QVariantList> row = db_.rows(
                QStringLiteral("SELECT ICode, Bhno FROM Sld WHERE id = ? AND ") + keyCondition(),
                QVariantList{id} + keyParams());
            if (row.isEmpty()) continue;
            db_.exec(QStringLiteral("DELETE FROM Sld WHERE id = ?"), {id});
            // The item and batch were read before the DELETE, since afterwards nothing would tell
            // which stock to recompute.
            batches.append({NullText(row[0][0]), NullText(row[0][1])});
        }
        recomputeBatches(batches);
    });
}

void TouchBillModel::cancelBill() {
    RunAction(db_, [&](UnitOfWork&) {
        Batches batches;
        // The batches are collected before the lines go, each pair once, and recomputed after.
        // Only the counter shown is emptied; lines parked on the others stay.
        for (const QVariantList& r : db_.rows(
                 QStringLiteral("SELECT DISTINCT ICode, Bhno FROM Sld WHERE ") + keyCondition(),
                 keyParams()))
            batches.append({NullText(r[0]), NullText(r[1])});
        db_.exec(QStringLiteral("DELETE FROM Sld WHERE ") + keyCondition(), keyParams());
        recomputeBatches(batches);
    });
}

void TouchBillModel::hold() {
    // Parks the bill simply by moving on to the next counter, as its lines are already stored
    // under the old one. From 1 it goes to 2; at 5 the clamp keeps it at 5.
    const int c = int(val(counter)) + 1;
    counter = QString::number(std::clamp(c, 1, 5));
}

QList<HeldCounter> TouchBillModel::LoadHeldCounters() const {
    QList<HeldCounter> out;
    // This cannot use keyCondition(), which is bound to one counter. 'B' is left out because
    // save() puts the lines of a saved bill there.
    for (const QVariantList& r : db_.rows(
             QStringLiteral("SELECT COUNTERNO, COUNT(*), SUM(Total) FROM Sld WHERE Billno = ? AND "
                            "Rec_Type = 'S' AND SR = ? AND ComputerName = ? AND COUNTERNO <> 'B' "
                            "GROUP BY COUNTERNO ORDER BY COUNTERNO"),
             {billNo.trimmed(), series.trimmed().toUpper(), computer_})) {
        HeldCounter h;
        h.counter = NullText(r[0]);
        h.count = r[1].toInt();
        h.amount = NullVal(r[2]);
        out.append(h);
    }
    return out;
}

void TouchBillModel::release(const QString& counterNo) {
    // Only switches the counter; the lines and totals on show follow with the next LOADSLD(). A
    // blank choice keeps the present counter.
    if (!counterNo.trimmed().isEmpty()) counter = counterNo.trimmed();
}

std::optional<TouchMessage> TouchBillModel::closeRefusal() const {
    if (billNo.trimmed().isEmpty()) return std::nullopt;
    // An invalid value means that no row was found. Only the counter shown is looked at, so lines
    // parked on other counters do not hold the screen open.
    if (!db_.scalar(QStringLiteral("SELECT 1 FROM Sld WHERE ") + keyCondition() +
                        QStringLiteral(" LIMIT 1"),
                    keyParams())
             .isValid())
        return std::nullopt;
    return TouchMessage{QStringLiteral("Please Save Data !!"), TouchMessage::Information, false};
}

// --- Totals ------------------------------------------------------------------------

std::optional<TouchFigureRefused> TouchBillModel::billFigureRefusal(bool tender) const {
    // The first refused figure in this order is the one told, with its box. The discount and the
    // added amount are tested in either case.
    for (auto r :
         {refusedFigure(FigureKind::DiscountPercent, discRate, "Discount %", TouchBox::DiscRate),
          refusedFigure(FigureKind::Amount, addCharge, "Add Amt", TouchBox::AddCharge)})
        if (r) return r;
    // The tender is left out while the bill is only being worked out, so a wrong cash figure does
    // not stop the totals from following the lines.
    if (!tender) return std::nullopt;
    for (auto r : {refusedFigure(FigureKind::Amount, cash, "Cash", TouchBox::Cash),
                   refusedFigure(FigureKind::Amount, card1, "Card -1", TouchBox::Card1),
                   refusedFigure(FigureKind::Amount, card2, "Card -2", TouchBox::Card2),
                   refusedFigure(FigureKind::Amount, card3, "Card -3", TouchBox::Card3),
                   refusedFigure(FigureKind::Amount, recAmt, "Recived", TouchBox::RecAmt)})
        if (r) return r;
    return std::nullopt;
}

// Works the whole bill out again from the stored rows and the bill's discount and charge, then
// fills the texts the screen shows. When one of those two figures is refused it returns the totals
// of the last good run and leaves the shown ones as they are.
BillTotals TouchBillModel::RecalcTouchBill(bool writeLines) {
    // A figure no shop means is refused where it is shown; nothing is
    // written from it.
    if (billFigureRefusal(false)) return totals;
    // The counter's lines with their tax code, batch and stored figures, in
    // one statement.
    const QList<QVariantList> rows = db_.rows(
        QStringLiteral("SELECT S.id, S.Srno, S.ICode, S.Qnty, S.Rate, S.Disc, S.Total, S.Tax, "
                       "B.Mrp, T.TaxCode, T.") +
            QString(kTaxTermColumns).replace(QStringLiteral(", "), QStringLiteral(", T.")) +
            QStringLiteral(", ") + kStoredFigures +
            QStringLiteral(" FROM Sld S LEFT JOIN Batch B ON B.ICode = S.ICode AND B.Bhno = S.Bhno "
                           "LEFT JOIN Tax T ON T.id = (SELECT MIN(X.id) FROM Tax X WHERE X.TaxCode "
                           "= S.Tax) WHERE S.Billno = ? AND S.Rec_Type = 'S' AND S.SR = ? AND "
                           "S.COUNTERNO = ? AND S.ComputerName = ? ORDER BY S.id"),
        keyParams());
    QList<TaxLineIn> in;
    for (const QVariantList& r : rows) {
        TaxLineIn l;
        l.srno = r[1].toInt();
        ReadFields(r, 2, l.icode, l.qty, l.rate, l.disc, l.total, l.taxCode, l.mrp);
        // Column 9 is the joined tax code, NULL when the line's code has no Tax row, and
        // TaxTermsOf is told so. Its terms start at column 10. The join takes the lowest id of a
        // code, as a second Tax row would otherwise count the line twice.
        l.tax = TaxTermsOf(r, 10, !r[9].isNull());
        in.append(l);
    }
    TaxBillIn bill;
    // The bill's party (the counter sale unless one is set) places the supply.
    bill.local = IsLocalCustomerType(PartyCustomerType(db_, acNo));
    bill.discRate = discRate;
    bill.addCharge = addCharge;
    bill.roundf = true;
    QList<TaxLineOut> out;
    // out gets one entry for each entry of in, in the same order; the loop below relies on this
    // when it uses one index for rows, in and kept.
    totals = ComputeBill(TouchTaxRules(), in, bill, &out);

    // Each line keeps its net rate and GST figures as a saved sale line keeps
    // them; only the lines whose figures change are written.
    const QList<TaxLineOut> kept = SettledSaleLineTaxes(out);
    // The two lists are filled in pairs and always describe the latest run. They are emptied even
    // when nothing has changed, so save() cannot write figures from an earlier state of the bill.
    heldIn_.clear();
    heldOut_.clear();
    for (int i = 0; i < rows.size(); ++i)
        if (storedFiguresDiffer(rows[i], 15 /* after the five tax terms */, kept[i])) {
            heldIn_ << in[i];
            heldOut_ << kept[i];
        }
    // With writeLines false the changed figures only wait in the two lists, and save() writes them
    // inside its own transaction, so a save that fails takes them back too.
    if (writeLines && !heldIn_.isEmpty())
        RunAction(db_, [&](UnitOfWork&) { writeHeldTaxes(); });

    lineDiscTotal = 0;
    for (const TaxLineOut& o : out) lineDiscTotal += o.discount;
    subTotal = totals.anyLine ? PlainNumber(totals.subTotal) : QString();
    taxAmt = Money(totals.taxAmt);
    discAmt = totals.discAmt;
    incDiscount = PlainNumber(totals.included);
    totalBill = Money(totals.billAmt);
    return totals;
}

// Finds the rows by the number, series and counter the model holds now, so it has to run before
// any of these change. It opens no transaction itself; the callers do.
void TouchBillModel::writeHeldTaxes() {
    WriteLineTaxes(db_, LineTaxTable::Lines, keyCondition(), keyParams(), heldIn_, heldOut_,
                   LineTaxColumns{.taxAmt = true});
}

std::optional<TouchFigureRefused> TouchBillModel::discountAmountLeft() {
    const double sub = val(subTotal), d = discAmt;
    if (sub > 0 && d > 0 && sub - lineDiscTotal != 0) {
        // Turns a typed discount amount into the percentage the bill is worked out from. With a
        // subtotal of 1050, line discounts of 50 and 100 typed, it is 100 * 100 / 1000 = 10 %. The
        // condition above keeps the divisor from being 0.
        const double pct = d * 100 / (sub - lineDiscTotal);
        if (auto f =
                refusedFigure(FigureKind::DiscountPercent, pct, "Discount %", TouchBox::DiscAmt))
            return f;
        // Set only once the percentage has passed, so a refused amount leaves the old rate.
        // Without a usable amount the rate stays too, and the bill is just worked out again.
        discRate = pct;
    }
    RecalcTouchBill();
    return std::nullopt;
}

double TouchBillModel::tendered() const {
    // Each figure is rounded to paise before adding: 0.1 and 0.2 make 10 + 20 = 30 paise and so
    // 0.3, without the tail that adding the doubles would leave.
    return double(paise(cash) + paise(card1) + paise(card2) + paise(card3)) / 100;
}

void TouchBillModel::ShowTenderBalance() {
    balance = PlainNumber(ChangeDue(val(totalBill), 0, tendered()));
}

double TouchBillModel::change() const {
    // The balance shown above takes the difference as it comes; here it is cut off at 0, because
    // save() subtracts the change from the cash and a shortfall must not raise it.
    return std::max(0.0, ChangeDue(val(totalBill), 0, tendered()));
}

std::optional<TouchMessage> TouchBillModel::tenderRefusal() const {
    const double sum = tendered();
    // Cash above the bill is taken and the rest given back; cards pay no more
    // than the bill.
    const qint64 bill = paise(val(totalBill));
    // For a bill of 500, cash 600 passes, and so do cash 200 with card 500. Card 600 is refused as
    // more than the bill, and cash 100 with card 300 because 400 does not cover it.
    if (paise(sum) >= bill && paise(card1) + paise(card2) + paise(card3) <= bill)
        return std::nullopt;
    return TouchMessage{QStringLiteral("Received  amount not match with bill amount ") +
                            QChar('\n') + QStringLiteral("BILL AMT  : ") + totalBill + QChar('\n') +
                            QStringLiteral("RECEIVED AMT : ") + PlainNumber(sum),
                        TouchMessage::Plain, false};
}

// --- Save --------------------------------------------------------------------------

TouchSaveOutcome TouchBillModel::save(const SaveContext& ctx) {
    // The checks come first and return before a row is written. The transaction then saves
    // everything or nothing, and the bill number, counter and customer change only after it, so a
    // refused or failed save leaves the bill open for another try.
    TouchSaveOutcome out;
    if (auto f = billFigureRefusal()) {
        out.refusal = f->message;
        out.figureBox = f->box;
        return out;
    }
    // The lines' figures are written with the bill, under the number shown.
    const BillTotals t = RecalcTouchBill(false);
    if (t.billAmt <= 0) {
        out.refusal =
            TouchMessage{QStringLiteral("Invalid Bill amount !!"), TouchMessage::Critical, true};
        return out;
    }
    if (auto m = tenderRefusal()) {
        out.refusal = m;
        return out;
    }
    // The first card's box is kept as the bill's card number.
    if (const QString card = CardNumberRefusal(cardTid1, QStringLiteral("Card -1 TID"));
        !card.isEmpty()) {
        out.refusal = TouchMessage{card, TouchMessage::Critical, false};
        return out;
    }
    // Tested here because the ledger posting inside the transaction dereferences the pointer.
    if (!ctx.params) {
        out.error = QStringLiteral("The posting parameters are missing.");
        return out;
    }
    const QString sr = series.trimmed().toUpper();
    const QString shown = billNo.trimmed();
    const QString cnt = counter.trimmed();
    const QDate date = DateFromText(dateText);
    const TouchCustomer& c = customer;
    Warnings warnings;
    // Declared outside the action because the part after the commit still needs the saved and the
    // next number.
    QString savedNo, nextNo, ac = acNo.trimmed(), an = acName;
    try {
        RunAction(db_, [&](UnitOfWork& uow) {
            // The series and the ledger's locks are asked for together and before any write, so
            // two workstations saving in the same series take their numbers one after the other.
            uow.lock(QList<LockKey>{locks::documentSeries(QStringLiteral("Sale"), sr)} +
                     LedgerPostingLocks(kSaleStatus));
            // Has to come before the number is taken: it finds the rows by the number shown, and
            // they may move to another one just below.
            writeHeldTaxes();
            // Set again on each run of the body, so the counter sale account put in by an earlier
            // run does not stick.
            ac = acNo.trimmed();
            an = acName;
            if (!db_.scalar(QStringLiteral("SELECT 1 FROM Head WHERE Acno = ? LIMIT 1"), {ac})
                     .isValid()) {
                ac = QStringLiteral("CSALE");
                an = QStringLiteral("COUNTER SALE");
            }
            // Always a new bill: the shown number, or the next free one when
            // another workstation took it; this counter's lines move with it.
            const QString lineKey =
                QStringLiteral("Rec_Type = 'S' AND SR = ? AND COUNTERNO = ? AND ComputerName = ?");
            const QVariantList lineParams{sr, cnt, computer_};
            savedNo = TakeDocumentNumber(db_, uow, touchNumbering(sr), shown, lineKey, lineParams);
            // The claim carries the save's token, by which the screen can find out later whether a
            // save whose reply was lost did go through.
            ClaimDocument(db_, guarded::saleBill(), sr, savedNo, std::nullopt, ctx.saveToken);
            // Built from savedNo, not with keyParams(), because billNo still holds the number
            // shown while the lines already stand under the saved one.
            const QVariantList key{savedNo, sr, cnt, computer_};
            const QString own = QStringLiteral(
                "Billno = ? AND Rec_Type = 'S' AND SR = ? AND COUNTERNO = ? AND ComputerName = ?");
            // The goods go out of batches the items have: a batch deleted
            // since its line was added refuses the bill.
            RequireStoredBatchesOfLines(db_, QStringLiteral("Sld"), own, key);
            // Read before the UPDATE below, which moves the lines to counter 'B', where the
            // condition in own no longer finds them.
            Batches batches;
            for (const QVariantList& r :
                 db_.rows(QStringLiteral("SELECT DISTINCT ICode, Bhno FROM Sld WHERE ") + own, key))
                batches.append({NullText(r[0]), NullText(r[1])});
            // The lines carry the bill's date and party, as the header does.
            db_.exec(QStringLiteral(
                         "UPDATE Sld SET COUNTERNO = 'B', Vdate = ?, Acno = ?, Acname = ? WHERE ") +
                         own,
                     QVariantList{SqlDateParam(date), ac, an} + key);
            // The bill's GST is its lines', each its rate on its taxable
            // value to the paisa.
            const DocumentGst gst =
                SettleDocumentGst(db_, kSavedSaleLines, {savedNo, sr}, LineGstRule::RateOfTaxable);
            const double bamt = t.billAmt;
            // The cash stored is what stays in the till: 600 given on a bill of 500 is kept as 600
            // - 100 = 500. BalAmt is the bill less recAmt, not less the sum tendered. The tax
            // amounts come from the settled lines, not from t, and the card number is stored
            // masked.
            db_.exec(
                QStringLiteral(
                    "INSERT INTO Sale (Billno, Vdate, Acno, Acname, Samt, Discount, TAXAMT, "
                    "IGSTAMT, SGSTAMT, CGSTAMT, Bamt, InvTime, InvUser, RecAmt, BalAmt, DiscRate, "
                    "Pamt_Type, CardNo, CardExpiry, Sr, CounterNo, Mobile, CustName, Add1, Add2, "
                    "Roundoff, SMAN, IDiscamt, AddAmt, Drcr, email, CASHAMT, CARDAMT, CHQAMT, "
                    "CREDTAMT, Remark, ChangeNo, CUSTTYPE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                    "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'B', ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, 0, "
                    "'', 0, ?)"),
                {savedNo, SqlDateParam(date), ac, an, t.subTotal, t.discAmt, gst.tax(), gst.igst,
                 gst.sgst, gst.cgst, bamt, InvoiceTimeText(ctx.now), ctx.userName, recAmt,
                 bamt - recAmt, discRate,
                 TenderPaymentKind(cash - change(), card1 + card2 + card3, 0, 0),
                 MaskedCardNumber(cardTid1), cardTid2, sr, c.mobile.trimmed(),
                 c.fname + QStringLiteral("-") + c.lname,
                 c.flatNo + QStringLiteral(" ") + c.landmark,
                 c.roadNo + QStringLiteral("-") + c.area, RoundOffText(t.roundOff), c.salesman,
                 t.included, addCharge, c.email, cash - change(),
                 // Every card is a card payment.
                 card1 + card2 + card3, 0.0, PartyCustomerType(db_, ac)});
            PostSaleLedger(db_, uow, *ctx.params, savedNo, warnings);
            // Uses the pairs collected above. It runs in the same transaction as the header and
            // the ledger, so the stock never shows a bill that was not saved.
            UpdateDocumentStock(db_, batches);
            // This workstation's parked counters follow to the next number.
            nextNo = NextDocumentNumber(db_, touchNumbering(sr));
            const QString parked = QStringLiteral(
                "Rec_Type = 'S' AND SR = ? AND ComputerName = ? AND COUNTERNO IN ('1', '2', '3', "
                "'4', '5')");
            // Parked lines may stand under the number shown or the one saved. If 12 was shown, 13
            // saved and 14 is next, both 12 and 13 move to 14; a set keeps equal numbers from
            // being moved twice. Left behind, the lines would be out of reach, as they are looked
            // up by the bill number.
            for (const QString& from : QSet<QString>{shown, savedNo})
                MoveDocumentLines(db_, touchNumbering(sr), from, nextNo, parked, {sr, computer_});
            if (ctx.mainDb.valid()) {
                ViewLogEntry e;
                e.billNo = savedNo;
                e.billDate = dateText;
                e.billAmt = t.billAmt;
                e.action = QStringLiteral("Create");
                e.type = QStringLiteral("Sale");
                e.fullForm = false;
                QueueViewLog(db_, e, ctx.now, ctx.userName);
            }
        });
    } catch (const UnknownBatch& e) {
        // A missing batch is something the user can put right on the bill, so it is told as a
        // refusal, while other failures go to out.error.
        out.refusal = TouchMessage{e.text()};
        return out;
    } catch (const AppError& e) {
        // A lost connection may have lost only the commit's reply: the screen
        // finds out by the save's token.
        if (e.text().startsWith(kServerUnreachableText)) throw;
        out.error = e.text();
        return out;
    }
    out.saved = true;
    out.savedNo = savedNo;
    // Tells the screen that the bill did not keep the number it showed; a difference in case alone
    // does not count.
    out.renumbered = savedNo.compare(shown, Qt::CaseInsensitive) != 0;
    for (const QString& w : warnings.texts()) out.warnings << w;
    // The entry was queued in the company database along with the bill; it is passed on to the
    // main one only now that the commit is through.
    if (ctx.mainDb.valid()) ForwardViewLog(db_, ctx.mainDb);
    clearAfterSave();
    // The order matters: the fields are cleared and the counter set to 1, then the new number is
    // put in, and LOADSLD() reads with both. Lines parked on counter 1 therefore come up as the
    // next bill.
    billNo = nextNo;
    LOADSLD();
    return out;
}

void TouchBillModel::clearAfterSave() {
    totalBill.clear();
    subTotal.clear();
    taxAmt.clear();
    discRate = discAmt = recAmt = 0;
    acName.clear();
    customer = TouchCustomer{};
    cash = card1 = card2 = card3 = 0;
    counter = QStringLiteral("1");
}

void TouchBillModel::hideCustomerPanel() {
    TouchCustomer& c = customer;
    c.mobile.clear();
    c.email.clear();
    c.flatNo.clear();
    c.area.clear();
    c.roadNo.clear();
    c.city.clear();
    c.id.clear();
    cash = card1 = card2 = card3 = 0;
    discRate = 0;
}

// --- The customer panel --------------------------------------------------------------

QStringList TouchCustomerHeadings() {
    return {QStringLiteral("Mobile"),   QStringLiteral("First Name"), QStringLiteral("Last Name"),
            QStringLiteral("Flat no"),  QStringLiteral("Road no"),    QStringLiteral("Area"),
            QStringLiteral("LandMark"), QStringLiteral("email")};
}

// Lists customers with the filter in any of eight columns, or all of them when it is empty. The
// first eight fields come in the order of TouchCustomerHeadings(); CITY is searched but not shown.
QList<QStringList> SearchCustomers(const Db& db, const QString& filter) {
    QString sql = QStringLiteral(
        "SELECT MOBILE, FNAME, LNAME, FLATNO, ROADNO, AREA, LANDMARK, EMAIL FROM CUSTOMER");
    QVariantList params;
    const QString f = filter;
    if (!f.isEmpty()) {
        const Engine e = db.engine();
        QStringList parts;
        const std::pair<const char*, LikeMatch> cols[] = {
            {"FNAME", LikeMatch::StartsWith},  {"LNAME", LikeMatch::Contains},
            {"CITY", LikeMatch::StartsWith},   {"AREA", LikeMatch::StartsWith},
            {"ROADNO", LikeMatch::Contains},   {"FLATNO", LikeMatch::Contains},
            {"MOBILE", LikeMatch::StartsWith}, {"EMAIL", LikeMatch::StartsWith}};
        for (const auto& [col, how] : cols) {
            // Condition and parameter are added side by side, which keeps the placeholders in
            // step. A filter of 12 finds the road 512, since ROADNO matches anywhere, but a mobile
            // only when it begins with 12.
            parts << LikeSql(e, QString::fromLatin1(col));
            params << LikePattern(f, how);
        }
        sql += QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" OR "));
    }
    QList<QStringList> out;
    for (const QVariantList& r : db.rows(sql + QStringLiteral(" ORDER BY FNAME, id"), params)) {
        // A customer without a mobile is left out, as LookupTouchCustomer() finds a customer by
        // that number.
        if (NullText(r[0]).trimmed().isEmpty()) continue;
        QStringList row;
        for (const QVariant& v : r) row << NullText(v);
        out.append(row);
    }
    return out;
}

bool LookupTouchCustomer(const Db& db, const QString& mobile, TouchCustomer* c) {
    const QList<QVariantList> r = db.rows(
        QStringLiteral("SELECT FNAME, LNAME, FLATNO, ROADNO, LANDMARK, AREA, CITY, MOBILE1, EMAIL, "
                       "id FROM CUSTOMER WHERE MOBILE = ? ORDER BY id LIMIT 1"),
        {mobile.trimmed()});
    // Leaves c as it was when the number is unknown, so details already typed survive. With
    // several rows for one mobile the lowest id is taken. c->mobile is not filled in here.
    if (r.isEmpty()) return false;
    c->fname = NullText(r[0][0]);
    c->lname = NullText(r[0][1]);
    c->flatNo = NullText(r[0][2]);
    c->roadNo = NullText(r[0][3]);
    c->landmark = NullText(r[0][4]);
    c->area = NullText(r[0][5]);
    c->city = NullText(r[0][6]);
    c->mobile2 = NullText(r[0][7]);
    c->email = NullText(r[0][8]);
    c->id = NullText(r[0][9]);
    return true;
}

std::optional<TouchMessage> TouchCustomerRefusal(const TouchCustomer& c,
                                                 TouchCustomerField* focus) {
    // The order of the table decides which blank field is told first. focus may be null; it gets
    // that field, or None when all four are filled.
    const std::tuple<const QString*, const char*, TouchCustomerField> checks[] = {
        {&c.mobile, "Invalid Mobile !!", TouchCustomerField::Mobile},
        {&c.fname, "Invalid first name !!", TouchCustomerField::FName},
        {&c.lname, "Invalid last name !!", TouchCustomerField::LName},
        {&c.flatNo, "Invalid flat no. !!", TouchCustomerField::FlatNo}};
    for (const auto& [text, message, field] : checks)
        if (text->trimmed().isEmpty()) {
            if (focus) *focus = field;
            return TouchMessage{QString::fromLatin1(message), TouchMessage::Critical, true};
        }
    if (focus) *focus = TouchCustomerField::None;
    return std::nullopt;
}

QString SaveTouchCustomer(const Db& db, const TouchCustomer& c) {
    bool inserted = false;
    RunAction(db, [&](UnitOfWork& uow) {
        using C = CustomerColumn;
        // Only whether a row was added comes out of the action, and the word for it is returned
        // after the commit. A failure is thrown on to the caller, so no word comes back for a
        // customer that was not stored.
        inserted = UpsertCustomerByMobile(db, uow, c.mobile,
                                          {{C::FName, c.fname},
                                           {C::LName, c.lname},
                                           {C::FlatNo, c.flatNo},
                                           {C::RoadNo, c.roadNo},
                                           {C::Area, c.area},
                                           {C::City, c.city},
                                           {C::Email, c.email},
                                           {C::Mobile1, c.mobile2},
                                           {C::Landmark, c.landmark}});
    });
    return inserted ? QStringLiteral("INSERT") : QStringLiteral("UPDATE");
}
