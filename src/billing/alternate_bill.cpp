/*
 * Holds the working state of one counter bill, with a sale grid and a return grid, and turns what
 * is keyed into lines, totals and refusals. open or refresh starts a bill; leaving the code or
 * name box fills the line boxes from the Batch and Product tables; add checks those boxes and
 * merges or writes a grid row. Totals are then worked out again from the grid cells, so the grids
 * are the source of the bill's figures. Return totals feed header.returnAmt, which the sale totals
 * take off. lineMode decides whether add appends or replaces, and header.returnMode which grid it
 * works on.
 */
#include "billing/alternate_bill.h"

#include <QHash>

#include "billing/alternate_payment.h"
#include "billing/sale_lines.h"
#include "common/dates.h"
#include "common/entry_values.h"
#include "common/figure_limits.h"
#include "common/form_colours.h"
#include "common/nulls.h"
#include "common/parameters.h"
#include "common/row_fields.h"
#include "common/text_format.h"
#include "masters/item_schemes.h"
#include "posting/stock_recompute.h"
#include "posting/stored_batch.h"

namespace {


// The order is a contract with pick, which reads the fields by position: a column added or moved
// here must be added or moved there too. SRate is selected twice; the batch's own comes first and
// the item's, from Product, is the last column.
const QString kPickColumns = QStringLiteral(
    "B.ICode, B.IName, B.BHNO, B.LotNo, B.SSize, B.Colour, B.Mfg, B.Exp, P.STax, B.Sr, B.MRP, "
    "B.SRate, B.PRate, B.NRate, P.SRate");

BatchPick pick(const QVariantList& r) {
    BatchPick b;
    ReadFields(r, 0, b.icode, b.iname, b.bhno, b.lotNo, b.size, b.colour, b.mfg, b.exp, b.sTax,
               b.sr, b.mrp, b.sRate, b.pRate, b.nRate, b.itemRate);
    return b;
}

// Every look-up of this unit ends here. The condition is fixed text with placeholders and the
// values travel in params, in the same order. The LEFT JOIN keeps a batch whose item has no
// Product row, with its tax and item rate null. Ordering by B.id matters because callers take the
// first element, so with several matches the batch with the lowest id wins.
QList<BatchPick> picks(const Db& db, const QString& where, const QVariantList& params) {
    QList<BatchPick> out;
    for (const QVariantList& r : db.rows(
             QStringLiteral("SELECT ") + kPickColumns +
                 QStringLiteral(" FROM Batch B LEFT JOIN Product P ON P.ICode = B.ICode WHERE ") +
                 where + QStringLiteral(" ORDER BY B.id"),
             params))
        out << pick(r);
    return out;
}

// The plain statements of the look-ups (STORED 0).
QList<BatchPick> batchOfItem(const Db& db, const QString& icode, const QString& bhno,
                             bool inStock) {
    return picks(db,
                 inStock ? QStringLiteral("B.ICode = ? AND B.BHNO = ? AND B.CurQty > 0")
                         : QStringLiteral("B.ICode = ? AND B.BHNO = ?"),
                 {icode.trimmed(), bhno.trimmed()});
}
QList<BatchPick> itemInStock(const Db& db, const QString& icode) {
    return picks(db, QStringLiteral("B.ICode = ? AND B.CurQty > 0"), {icode.trimmed()});
}
// One lot number can stand on several batches, even of different items, so the item code is no
// part of the condition and the caller takes it from the row found.
QList<BatchPick> batchesOfLot(const Db& db, const QString& lot, bool inStock) {
    return picks(
        db,
        inStock ? QStringLiteral("B.LotNo = ? AND B.CurQty > 0") : QStringLiteral("B.LotNo = ?"),
        {lot.trimmed()});
}

bool holdsDate(const QString& t) { return DateFromText(t).isValid(); }

}  // namespace

// --- Settings ---------------------------------------------------------------------

SaleSettings ReadSaleSettings(const Db& mainDb, const QString& instDir) {
    SaleSettings s;
    const Parameters p = LoadParameters(mainDb, instDir);
    // Without a parameter row the settings keep the defaults of SaleSettings, and none of the
    // lines below run.
    if (!p.rowFound) return s;
    // Number settings are stored as text; the leading number is cut to a whole one, so "2.7"
    // becomes 2.
    auto n = [](const QString& t) { return int(LeadingNumber(t)); };
    s.saleBillFormat = p.SaleBillFormat;
    s.saleRate = p.SaleRate;
    s.changeSaleRate = n(p.ChangeSaleRate);
    s.focusQty = n(p.FocusQty);
    // At 1 this turns the stock check on: look-ups then ask for batches with stock, and a sale
    // line beyond the stock is refused by add. With any other value add makes no stock check.
    s.negative = n(p.Negative);
    s.roundf = n(p.Roundf);
    s.allowModify = n(p.AllowModify);
    s.stored = n(p.STORED);
    s.extra = n(p.Extra);
    s.sms = p.SMS;
    s.rptSale = p.RPTSale;
    s.api[0] = p.API1;
    s.api[1] = p.API2;
    s.api[2] = p.API3;
    s.api[3] = p.API4;
    s.dayEnd = p.DayEnd;
    s.cLimit = LeadingNumber(p.CLimit);
    s.addCharge = LeadingNumber(p.AddCharge);
    s.sPrefix = p.sPrefix;
    s.iCodeLength = n(p.ICodeLenth);
    s.weightLength = n(p.WeightLenth);
    const int copies = n(p.NoofCopy);
    // A count of 0 or below is raised to 1, so at least one copy is asked for.
    s.noOfCopy = copies > 1 ? copies : 1;
    return s;
}

// Moves the counter by one within 1 to 5, whatever the size of the step; only its sign counts. "4"
// with step 1 gives "5", and "5" with step 1 comes back as it was, as does any counter with step
// 0.
QString StepCounter(const QString& counter, int step) {
    const int n = int(LeadingNumber(counter));
    if ((step > 0 && n < 5) || (step < 0 && n > 1)) return QString::number(n + (step > 0 ? 1 : -1));
    return counter;
}

QStringList AltBillingRateTexts() {
    return {QStringLiteral("SRate"), QStringLiteral("SRate2"),   QStringLiteral("SRate+Tax"),
            QStringLiteral("MRP"),   QStringLiteral("Net Rate"), QStringLiteral("User Define")};
}

// --- Grids ------------------------------------------------------------------------

QList<AltGridColumn> GridHeader() {
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    QList<AltGridColumn> c = {{QStringLiteral("Sr"), 600, Qt::AlignCenter},
                              {QStringLiteral("ICode"), 1000, left},
                              {QStringLiteral("IName"), 4000, left},
                              {QStringLiteral("BHNo"), 1200, left},
                              {QStringLiteral("Rate"), 1000},
                              {QStringLiteral("Qty"), 700},
                              {QStringLiteral("Free"), 600},
                              {QStringLiteral("MRP"), 1000},
                              {QStringLiteral("Disc"), 500},
                              {QStringLiteral("Total"), 1100},
                              {QStringLiteral("Tax")},
                              {QStringLiteral("Extra")},
                              {QStringLiteral("NetSRate")},
                              {QStringLiteral("NetPRate")},
                              {QStringLiteral("NetSAmt")},
                              {QStringLiteral("NetPAmt")},
                              {QStringLiteral("IRate")},
                              {QStringLiteral("ITotal")},
                              {QStringLiteral("LotNo")},
                              {QStringLiteral("IDisc")},
                              {QStringLiteral("Batch")},
                              {QStringLiteral("Size")},
                              {QStringLiteral("Colour")},
                              {QStringLiteral("Mfg")},
                              {QStringLiteral("Exp")}};
    while (c.size() < kAltColumns) c << AltGridColumn{};
    return c;
}

// Rows count from 1 here while the list behind them counts from 0. A position outside the grid
// gives an empty string, so callers can compare cells without checking the range first.
QString LinesGrid::cell(int row, int col) const {
    if (row < 1 || row > rows.size() || col < 0 || col >= kAltColumns) return {};
    return rows[row - 1][col];
}

// A grid holds one blank row at its end for the next line, so an empty grid has one row, not none.
// Appending, inserting and removing all rely on that blank row being there.
void LinesGrid::reset() { rows = {QStringList(kAltColumns)}; }

// Every row gets its number, the blank last one included, so with two lines the waiting row shows
// 3.
void LinesGrid::renumber() {
    for (int i = 0; i < rows.size(); ++i) rows[i][ColSr] = QString::number(i + 1);
}

// --- Look-ups ---------------------------------------------------------------------

QList<BatchPick> ReadBatch(const Db& db, const QString& stype, const QString& icode,
                           const QString& bhno) {
    // Type "I" ignores bhno and lists the item's batches that have stock. Any other type looks for
    // the named batch whether or not it has stock left.
    if (stype.trimmed().toUpper() == QLatin1String("I")) return itemInStock(db, icode);
    return batchOfItem(db, icode, bhno, false);
}

// An id of 1 limits the result to batches with stock. resolveLotNo passes settings.negative here,
// so the stock setting doubles as the id.
QList<BatchPick> Readlotno(const Db& db, int id, const QString& lotNo) {
    return batchesOfLot(db, lotNo, id == 1);
}

QList<BatchPick> ReadLotnoBatch(const Db& db, const QString& icode, const QString& bhno) {
    return batchOfItem(db, icode, bhno, true);
}

// The order follows AltBatchListHeadings cell for cell, eleven in each; change both together or
// the figures stand under the wrong headings.
QStringList AltBatchRow::cells() const {
    return {bhno, PlainNumber(curQty), PlainNumber(sRate), PlainNumber(mrp),   size,      colour,
            mfg,  exp,         lotNo,      PlainNumber(pRate), PlainNumber(nRate)};
}

QStringList AltBatchListHeadings() {
    return {QStringLiteral("BHNO"),  QStringLiteral("CURQTY"), QStringLiteral("SRATE"),
            QStringLiteral("MRP"),   QStringLiteral("SSIZE"),  QStringLiteral("COLOUR"),
            QStringLiteral("MFG"),   QStringLiteral("EXP"),    QStringLiteral("LOTON"),
            QStringLiteral("PRATE"), QStringLiteral("NRATE")};
}

ItemListSpec AltItemListSpec() {
    ItemListSpec s;
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    s.columns = {{QStringLiteral("ICode"), QStringLiteral("ICode")},
                 {QStringLiteral("IName"), QStringLiteral("IName")},
                 {QStringLiteral("Category"), QStringLiteral("IGroup")},
                 {QStringLiteral("Company"), QStringLiteral("Company")},
                 {QStringLiteral("Tax"), QStringLiteral("STax"), QString(), right},
                 {QStringLiteral("Rate"), QStringLiteral("SRate"), QStringLiteral("0.00"), right}};
    // These are database field names, not headings: the category is filtered by IGroup, the same
    // field its column shows.
    s.filterFields = {{QStringLiteral("IName")},
                      {QStringLiteral("ICode")},
                      {QStringLiteral("IGroup")},
                      {QStringLiteral("Company")}};
    s.orderBy = QStringLiteral("IName");
    return s;
}

// --- The bill ---------------------------------------------------------------------

AlternateBillModel::AlternateBillModel(const Db& company, const QString& computer)
    : db_(company), computer_(computer.trimmed()) {}

double AlternateBillModel::val(const QString& t) const { return LeadingNumber(t); }

// Settings come first because the billing rate, the added charge and the opening date are taken
// from them, and the series must be set before nextBillNo, which cuts it down and numbers the bill
// by it. The date may differ from today, as OpeningBillDate works with the day-end setting and the
// user.
void AlternateBillModel::open(const Db& mainDb, const QString& instDir, const QString& userName,
                              const QDate& today) {
    settings = ReadSaleSettings(mainDb, instDir);
    header.entryMode = QStringLiteral("NEW");
    header.billingRate = settings.saleRate;
    header.addCharge = settings.addCharge;
    header.series = BillSeriesOf(mainDb, computer_);
    lineMode = QStringLiteral("NEW");
    nextBillNo();
    header.acName = QStringLiteral("COUNTER SALE");
    header.acNo = QStringLiteral("CSALE");
    header.customerType = QStringLiteral("Local");
    sale.reset();
    ret.reset();
    header.dateText = DateDMY(OpeningBillDate(db_, settings.dayEnd, userName, today));
}

void AlternateBillModel::nextBillNo() {
    // One character, upper case: the number part follows it.
    header.series = header.series.trimmed().left(1).toUpper();
    // A blank series falls back to "S", so the number is never asked for without one.
    if (header.series.isEmpty()) header.series = QStringLiteral("S");
    header.billNo = NextBillNo(db_, header.series);
    const bool anyBill =
        db_.rows(QStringLiteral("SELECT 1 FROM Sale WHERE Sr = ? LIMIT 1"), {header.series})
            .size() > 0;
    // The counter is put to 1 once the series has at least one stored bill; for a series without
    // bills it keeps the value it had.
    if (anyBill) header.counter = QStringLiteral("1");
}

// Clears what belongs to the previous bill and takes the next number. The sale and return grids
// are not touched here. The series is read again before nextBillNo, and the voucher check comes
// after it because it asks about the new number on this workstation. vouchersStored may be null
// when the caller does not need the answer.
void AlternateBillModel::refresh(const Db& mainDb, const QString& userName, const QDate& today,
                                 bool* vouchersStored) {
    header.entryMode = QStringLiteral("NEW");
    loadedChangeNo.reset();
    clearLineBoxes();
    editOldQty = editOldFree = 0;
    header.billNo.clear();
    header.dateText = DateDMY(today);
    header.billAmt.clear();
    header.subTotal.clear();
    header.taxAmt.clear();
    header.discRate = 0;
    header.discAmt.clear();
    header.acName = QStringLiteral("COUNTER SALE");
    header.acNo = QStringLiteral("CSALE");
    header.customerType = QStringLiteral("Local");
    // The payment panel starts empty on the next bill.
    for (double* v : {&header.cash, &header.card, &header.cheque, &header.credit, &header.voucher,
                      &header.discRs, &header.received, &header.drAmt, &header.returnAmt})
        *v = 0;
    for (QString* t : {&header.refund, &header.creditNote, &header.mobile, &header.loyaltyId})
        t->clear();
    customer = ShopCustomer{};
    pointsCaption.clear();
    history = CustomerBills{};
    header.series = BillSeriesOf(mainDb, computer_);
    nextBillNo();
    if (vouchersStored) *vouchersStored = !BillVouchers(db_, header.billNo, computer_).isEmpty();
    // With day end at 1 the date set above is replaced by the opening date; otherwise today
    // stands.
    if (settings.dayEnd == 1) header.dateText = DateDMY(OpeningBillDate(db_, 1, userName, today));
}

void AlternateBillModel::deleteVouchers() {
    RunAction(db_, [&](UnitOfWork&) { DeleteBillVouchers(db_, header.billNo, computer_); });
}

// The order of the questions matters: without a number nothing can be pending, a bill already in
// Sale is complete, and only then are loose lines and vouchers looked for. No value means the
// screen may close. Lines that are in the grids but not in Sld are not seen here; holdsUnsavedBill
// covers those.
std::optional<AltMessage> AlternateBillModel::closeRefusal() const {
    const QString no = header.billNo.trimmed();
    if (no.isEmpty()) return std::nullopt;
    // A saved bill on the screen (loaded for a look or an edit): its lines
    // under "B" and its vouchers are stored with it, nothing is left to save.
    if (db_.scalar(QStringLiteral("SELECT 1 FROM Sale WHERE Billno = ? AND SR = ? LIMIT 1"),
                   {no, header.series.trimmed().toUpper()})
            .isValid())
        return std::nullopt;
    // Lines of this workstation only: another till's bill of the same number
    // is not this screen's to save.
    if (db_.scalar(QStringLiteral("SELECT COUNT(*) FROM Sld WHERE Billno = ? AND Sr = ? AND "
                                  "CounterNo = ? AND ComputerName = ?"),
                   {no, header.series.trimmed(), header.counter.trimmed(), computer_})
            .toInt() > 0)
        return AltMessage{QStringLiteral("Please Save Data !!"), AltMessage::Information};
    if (!BillVouchers(db_, no, computer_).isEmpty())
        return AltMessage{QStringLiteral("Please Save Data !! Vouchers exist"),
                          AltMessage::Information};
    return std::nullopt;
}

// Wider than closeRefusal: it also counts lines that so far live in the grids alone. Such lines
// count as unsaved as long as Sale has no bill of this number and series.
bool AlternateBillModel::holdsUnsavedBill() const {
    if (closeRefusal()) return true;
    if (sale.lineCount() == 0 && ret.lineCount() == 0) return false;
    // The grids of a stored bill hold nothing the store lacks.
    return !db_.scalar(QStringLiteral("SELECT 1 FROM Sale WHERE Billno = ? AND SR = ? LIMIT 1"),
                       {header.billNo.trimmed(), header.series.trimmed().toUpper()})
                .isValid();
}

void AlternateBillModel::discardUnsavedBill() {
    const QString no = header.billNo.trimmed();
    // The five values fill the placeholders of the condition below in order: number, upper-case
    // series for Sale, series as typed for Sld, counter and workstation. The same list serves the
    // SELECT and the DELETE.
    const QVariantList key{no, header.series.trimmed().toUpper(), header.series.trimmed(),
                           header.counter.trimmed(), computer_};
    if (!no.isEmpty()) {
        RunAction(db_, [&](UnitOfWork&) {
            // Never the lines of a bill stored meanwhile under the number.
            const QString own = QStringLiteral(
                "Billno = ? AND NOT EXISTS (SELECT 1 FROM Sale WHERE Sale.Billno = Sld.Billno "
                "AND Sale.SR = ?) AND Sr = ? AND CounterNo = ? AND ComputerName = ?");
            // The batches must be collected before the delete, since afterwards no row names them
            // any more. Their stock is then updated with the dropped lines already gone.
            QList<QPair<QString, QString>> batches;
            for (const QVariantList& r :
                 db_.rows(QStringLiteral("SELECT ICode, Bhno FROM Sld WHERE ") + own, key))
                batches.append({NullText(r[0]), NullText(r[1])});
            db_.execCount(QStringLiteral("DELETE FROM Sld WHERE ") + own, key);
            DeleteBillVouchers(db_, no, computer_);
            UpdateDocumentStock(db_, batches);
        });
    }
    // The grids are emptied even when there is no bill number and nothing was deleted from the
    // store.
    sale.reset();
    ret.reset();
}

// An order can be imported only for an account that exists in Head. On refusal the result is empty
// and the reason goes to refusal, which may be null; on success refusal is left as it was, so
// callers should test the result and not the message.
std::optional<SaleOrderImportRequest> AlternateBillModel::importRequest(
    std::optional<AltMessage>* refusal) const {
    if (db_.scalar(QStringLiteral("SELECT COUNT(*) FROM Head WHERE AcNo = ?"),
                   {header.acNo.trimmed()})
            .toInt() == 0) {
        if (refusal) *refusal = AltMessage{QStringLiteral("Invalid Customer !!")};
        return std::nullopt;
    }
    return SaleOrderImportRequest{header.acNo,    header.series,   header.billNo, header.acName,
                                  header.counter, header.dateText, false};
}

// --- Line boxes and look-ups ------------------------------------------------------

void AlternateBillModel::clearLineBoxes() {
    // The tax code and the two net rates are carried over the reset of the line; everything else
    // in it goes back to its default.
    const QString tax = line.tax;
    const double nRate = line.nRate, pnRate = line.pnRate;
    line = AltLine{};
    line.tax = tax;
    line.nRate = nRate;
    line.pnRate = pnRate;
    lineSize.clear();
    lineColour.clear();
    lineMfg.clear();
    lineExp.clear();
    // The old quantity belongs to the row taken by Modify only.
    editOldQty = editOldFree = 0;
}

// Copies the batch's own details into the line boxes. Rate, tax code and batch number are left to
// the caller, because their source differs from one look-up to the next. With datesOnlyValid, a
// date text that does not read as a date leaves the box as it was; without it the text is taken as
// it stands.
void AlternateBillModel::takeBatch(const BatchPick& b, bool datesOnlyValid) {
    line.pnRate = b.nRate;
    line.mrp = b.mrp;
    lineLotNo = b.lotNo;
    lineSize = b.size;
    lineColour = b.colour;
    if (!datesOnlyValid || holdsDate(b.exp)) lineExp = b.exp;
    if (!datesOnlyValid || holdsDate(b.mfg)) lineMfg = b.mfg;
}

// The text must match in upper and lower case. A text without a branch leaves line.rate alone,
// which is why resolveLotNo and chooseBatch fall back to the item's rate when it is still 0.
// firstInStock picks the text that points to the rate kept in the size column: with "SRate2" and a
// named batch of size "125.5" the rate becomes 125.5, while for the item's first batch in stock
// the same happens under "User Define".
void AlternateBillModel::rateByText(const BatchPick& b, bool firstInStock) {
    const QString t = header.billingRate.trimmed();
    if (t == QLatin1String("MRP"))
        line.rate = b.mrp;
    else if (t == QLatin1String("SRate"))
        line.rate = b.sRate;
    else if (t == QLatin1String("NRate"))
        line.rate = b.nRate;
    else if (t == QLatin1String("PRate"))
        line.rate = b.pRate;
    else if (t == (firstInStock ? QLatin1String("User Define") : QLatin1String("SRate2")))
        line.rate = LeadingNumber(b.size);  // the batch's size column holds this rate
}

// What was typed may be an item code, a scale code, a barcode or a barcode shared by several
// batches, and ReadSaleCode tells which. The answer says what the screen does next: add at once,
// show the batch list, or nothing. Kinds without a branch leave the line as it is. Returns are
// looked up without the stock limit, since goods coming back need none in stock.
AltLookup AlternateBillModel::leaveCode() {
    AltLookup out;
    const QString c = line.icode.trimmed();
    if (c.isEmpty()) return out;
    const SaleCode code =
        ReadSaleCode(db_, c, {settings.sPrefix, settings.iCodeLength, settings.weightLength, true,
                              true, !header.returnMode && settings.negative == 1});
    if (code.kind == SaleCodeKind::Item) {
        TakeItemOfCode(line, &AltLine::tax, code.item);
    } else if (code.kind == SaleCodeKind::Scale) {
        // The batch is taken before TakeScaleLine, so what the scale code sets stands over the
        // batch's values. A scale item without any batch still becomes a line, only without batch
        // details.
        const QList<BatchPick> b = picks(db_, QStringLiteral("B.ICode = ?"), {code.scale.icode});
        if (!b.isEmpty()) {
            line.bhno = b[0].bhno;
            takeBatch(b[0], false);
        }
        TakeScaleLine(line, &AltLine::tax, code.scale);
        out.runAdd = true;
    } else if (code.kind == SaleCodeKind::SharedBarcode) {
        fillBatchList();
        // A single batch leaves nothing to choose, so the list opens from two upwards.
        out.showBatchList = batchList.size() > 1;
    }
    return code.kind == SaleCodeKind::Barcode ? resolveLotNo() : out;
}

// Refills the list for the code or lot in the line. When rows are found, the line takes the code
// and name of the first, because what was typed may be a lot number and later steps look items up
// by code. When none are found the list ends up empty and the line is unchanged.
void AlternateBillModel::fillBatchList() {
    batchList.clear();
    const QString c = line.icode.trimmed();
    const QList<BatchRow> rows = BatchesOfCodeOrLot(db_, c, settings.negative == 1, true);
    if (rows.isEmpty()) return;
    for (const BatchRow& r : rows) batchList << AltBatchRow{r};
    line.icode = batchList[0].icode;
    line.iname = batchList[0].iname;
}

// Reads the typed code as a lot number and fills the whole line from the first batch found. An
// unknown lot clears the code box and returns a message. The item code read from the batch
// replaces the lot number, which applyScheme and add need to find the item.
AltLookup AlternateBillModel::resolveLotNo() {
    AltLookup out;
    const QString c = line.icode.trimmed();
    const QList<BatchPick> rows =
        settings.stored == 1 ? Readlotno(db_, settings.negative, c)
                             : batchesOfLot(db_, c, !header.returnMode && settings.negative == 1);
    if (rows.isEmpty()) {
        out.message = AltMessage{QStringLiteral("Invalid Entry !!"), AltMessage::Critical, true};
        line.icode.clear();
        return out;
    }
    const BatchPick& b = rows[0];
    line.tax = b.sTax;
    line.iname = b.iname;
    line.icode = b.icode;
    line.bhno = b.bhno;
    takeBatch(b, true);
    rateByText(b, false);
    if (line.rate == 0) line.rate = b.itemRate;
    // A changed line keeps its quantity; a new one starts with one piece, so a batch at 45 gives a
    // total of 45.
    if (lineMode.toUpper() == QLatin1String("NEW")) line.qty = 1;
    applyScheme();
    line.total = line.qty * line.rate;
    // The setting chooses between stopping at the quantity and adding the line without a further
    // key.
    if (settings.focusQty == 1)
        out.focusQty = true;
    else
        out.runAdd = true;
    return out;
}

// Takes the batch picked from the list. A batch with no stock left returns early, with its number
// already in the line and the other boxes untouched. readBatchDetails then sets tax and lot, and
// the rate on a new line, so the fallback to the item's rate has to come after it.
AltLookup AlternateBillModel::chooseBatch(const QString& bhno) {
    AltLookup out;
    line.bhno = bhno;
    const QList<BatchPick> rows = settings.stored == 1 ? ReadLotnoBatch(db_, line.icode, bhno)
                                                       : batchOfItem(db_, line.icode, bhno, true);
    if (rows.isEmpty()) return out;
    takeBatch(rows[0], true);
    readBatchDetails();
    if (line.rate == 0) line.rate = rows[0].itemRate;
    // The quantity typed stays; a line without one proposes a piece. The
    // pick stops at the quantity, whatever FocusQty says: adding at once
    // would take a quantity the cashier never confirmed.
    if (line.qty == 0) line.qty = 1;
    applyScheme();
    line.total = line.qty * line.rate;
    out.focusQty = true;
    return out;
}

// Tries the batch named in the line first and returns as soon as it is found. Otherwise it takes
// the item's first batch in stock and overwrites the batch number and MRP with that one's. A line
// being changed keeps its rate in both cases, since the rate is set for a new line only.
void AlternateBillModel::readBatchDetails() {
    const bool isNew = lineMode.toUpper() == QLatin1String("NEW");
    // With stored at 1 the named batch is found even without stock; the plain statement asks for
    // stock when negative is 1, and a batch run empty then falls through to the item's first one
    // in stock.
    QList<BatchPick> rows =
        line.bhno.trimmed().isEmpty()
            ? QList<BatchPick>{}
            : (settings.stored == 1
                   ? ReadBatch(db_, QStringLiteral("B"), line.icode, line.bhno)
                   : batchOfItem(db_, line.icode, line.bhno, settings.negative == 1));
    if (!rows.isEmpty()) {
        line.tax = rows[0].sTax;
        lineLotNo = rows[0].lotNo;
        if (isNew) rateByText(rows[0], false);
        return;
    }
    rows = settings.stored == 1 ? ReadBatch(db_, QStringLiteral("I"), line.icode, QString())
                                : itemInStock(db_, line.icode);
    if (rows.isEmpty()) return;
    line.tax = rows[0].sTax;
    lineLotNo = rows[0].lotNo;
    if (isNew) rateByText(rows[0], true);
    line.bhno = rows[0].bhno;
    line.mrp = rows[0].mrp;
}

AltLookup AlternateBillModel::leaveName() {
    AltLookup out;
    const QString name = line.iname.trimmed();
    if (name.isEmpty()) return out;
    const std::optional<SaleItemOfName> item = SaleItemByName(db_, name);
    if (!item) return out;
    // The last argument tells whether the name differs from the one modify loaded, so that picking
    // the same item again can be told from a change of item.
    TakeItemOfName(line, &AltLine::tax, *item, name != editOldName.trimmed());
    fillBatchList();
    out.showBatchList = batchList.size() > 1;
    // This runs after fillBatchList because that call may replace the item code the batch is
    // looked up by.
    readBatchDetails();
    return out;
}

void AlternateBillModel::pickItem(const QString& icode, const QString& iname) {
    line.icode = icode;
    line.iname = iname;
}

double AlternateBillModel::keyedQty(const QString& icode, const QString& bhno) const {
    // A new line adds to what the sale grid already holds of the batch; a
    // changed line stands for its own row.
    if (lineMode.toUpper() != QLatin1String("NEW")) return 0;
    // With rows of 3 and 2 for the batch the result is 5. Only the sale grid is counted, so return
    // lines do not lower it.
    double q = 0;
    for (int r = 1; r <= sale.lineCount(); ++r)
        if (sale.cell(r, ColICode).trimmed() == icode.trimmed() &&
            sale.cell(r, ColBHNo).trimmed() == bhno.trimmed())
            q += val(sale.cell(r, ColQty));
    return q;
}

// Free quantity already in the sale grid for the batch, without the row the new line would merge
// into. add replaces that row's free quantity instead of adding to it, so counting it here would
// take it twice. The test for such a row must stay the same as the one add uses: item, batch, size
// and colour.
double AlternateBillModel::keyedFree(const QString& icode, const QString& bhno) const {
    if (lineMode.toUpper() != QLatin1String("NEW")) return 0;
    double q = 0;
    for (int r = 1; r <= sale.lineCount(); ++r) {
        if (sale.cell(r, ColICode).trimmed() != icode.trimmed() ||
            sale.cell(r, ColBHNo).trimmed() != bhno.trimmed())
            continue;
        const bool mergedInto = sale.cell(r, ColBatch).trimmed() == bhno.trimmed() &&
                                sale.cell(r, ColSize).trimmed() == lineSize.trimmed() &&
                                sale.cell(r, ColColour).trimmed() == lineColour.trimmed();
        if (!mergedInto) q += val(sale.cell(r, ColFree));
    }
    return q;
}

// Looks up the item's scheme and puts its free quantity and discount into the line. The free
// quantity is worked out on this line together with what the grid holds: 10 in the grid and 10
// typed count as 20. discQty carries the typed quantity alone. The bill's date, not today's,
// decides whether the scheme runs. Without a scheme the line keeps what was typed.
void AlternateBillModel::applyScheme() {
    const auto scheme = FindItemScheme(db_, line.icode.trimmed());
    if (!scheme) return;
    const QDate d = DateFromText(header.dateText);
    const double box = line.qty;
    const double counted = box + keyedQty(line.icode, line.bhno);
    SchemeOptions o;
    o.discountAfterEnd = true;
    o.freeBelowOnQty = true;
    o.discQty = box;
    const SchemeEffect e = ApplyScheme(scheme->terms, d, counted, o);
    if (e.inPeriod) schemeText = SchemeCaption(scheme->terms);
    if (e.freeApplies) line.free = e.freeQty;
    if (e.discApplies) line.disc = e.discPercent;
}

void AlternateBillModel::leaveQty() {
    // The total is gross, quantity times rate, so it stays right when applyScheme changes the
    // discount or free quantity afterwards.
    line.total = line.qty * line.rate;
    applyScheme();
}

// Warns at the free box when quantity and free quantity together exceed the stock. Returns and a
// switched-off stock setting pass without a look at the stock. add repeats the check before it
// writes.
std::optional<AltMessage> AlternateBillModel::enterFree() {
    if (header.returnMode || settings.negative != 1) return std::nullopt;
    const AltStock s = checkStk(line.icode, line.bhno, line.qty, line.free);
    if (!s.shortage) return std::nullopt;
    return AltMessage{SaleBillModel::stockMessage(s.compared, line.qty + line.free)};
}

// --- The lines --------------------------------------------------------------------

AltStock AlternateBillModel::checkStk(const QString& icode, const QString& bhno, double qty,
                                      double free) const {
    // The line is judged together with the rows keyed for the same batch, so two lines of 3
    // against a stock of 5 are seen as 6. The old quantity is not 0 only for a row of a loaded
    // bill: changing such a row from 5 to 7 passes 7 and an old 5.
    const SaleStock stock = SaleLineStock(db_, icode, bhno, qty + keyedQty(icode, bhno),
                                          free + keyedFree(icode, bhno), editOldQty + editOldFree);
    AltStock s;
    s.shortage = stock.shortOf;
    s.compared = stock.stock;
    return s;
}

namespace {

std::optional<AltFigureRefused> refusedFigure(FigureKind kind, double value, const QString& caption,
                                              AltBox box) {
    if (auto m = FigureRefusal(kind, value, caption)) return AltFigureRefused{AltMessage{*m}, box};
    return std::nullopt;
}

}  // namespace

std::optional<AltFigureRefused> AlternateBillModel::lineFigureRefusal() const {
    // A return line takes goods back by a quantity that is not below 0 (with
    // the free quantity, above 0: "Invalid Qty !!").
    const auto r = SaleLineFigureRefusal(!header.returnMode, line.qty, line.free, line.rate,
                                         line.disc, line.qty * line.rate, QStringLiteral("Disc"));
    // No refusal means that quantity, free quantity, rate, discount and gross total have all
    // passed.
    if (!r) return std::nullopt;
    // The total is the quantity's.
    const AltBox boxes[] = {AltBox::Qty, AltBox::Free, AltBox::Rate, AltBox::Disc, AltBox::Qty};
    // The box reported is an index into this array, so its order must match the one
    // SaleLineFigureRefusal uses. The fifth entry, the total, sends the cashier to the quantity
    // because a total has no box of its own.
    return AltFigureRefused{AltMessage{r->text}, boxes[int(r->box)]};
}

// Gives the first figure refused, in the order listed. Without tender it looks only at what the
// totals are worked out from; with it the payment boxes follow. The return amount names no box, as
// calcReturnTotals works it out and nobody types it.
std::optional<AltFigureRefused> AlternateBillModel::billFigureRefusal(bool tender) const {
    const AltHeader& h = header;
    const auto amount = [](double v, const char* caption, AltBox box) {
        return refusedFigure(FigureKind::Amount, v, QLatin1String(caption), box);
    };
    for (auto r : {refusedFigure(FigureKind::DiscountPercent, h.discRate,
                                 QStringLiteral("Discount @"), AltBox::DiscRate),
                   amount(h.addCharge, "Add Amt", AltBox::AddCharge),
                   amount(h.returnAmt, "Sale Ret. Amt", AltBox::None)})
        if (r) return r;
    if (!tender) return std::nullopt;
    for (auto r :
         {amount(h.cash, "Cash in Hand", AltBox::Cash), amount(h.card, "Cards", AltBox::Card),
          amount(h.cheque, "Cheque / DD", AltBox::Cheque),
          amount(h.credit, "On Credit", AltBox::Credit),
          amount(h.voucher, "Vouchers", AltBox::Voucher),
          amount(h.discRs, "Discount Rs", AltBox::DiscRs),
          amount(h.received, "Rec Amt", AltBox::Received),
          amount(h.drAmt, "Received amt", AltBox::DrAmt)})
        if (r) return r;
    return std::nullopt;
}

// Checks the line in a fixed order, date, item, tax code, batch, quantity, figures, stock, and
// only then touches a grid. A refusal leaves the grid unchanged and names the box to go to, but
// the batch number, MRP and net rates in the line may already have been replaced by stored ones.
AltAdd AlternateBillModel::add() {
    AltAdd out;
    line.total = line.rate * line.qty;
    if (!DateFromText(header.dateText).isValid()) {
        out.refusal = AltMessage{QStringLiteral("Invalid Date !!"), AltMessage::Plain};
        out.focus = AltBox::Date;
        return out;
    }
    const QString icode = line.icode.trimmed();
    if (db_.scalar(QStringLiteral("SELECT COUNT(*) FROM Product WHERE ICode = ?"), {icode})
            .toInt() == 0) {
        out.refusal = AltMessage{QStringLiteral("Invalid Item Code !!")};
        out.focus = AltBox::ICode;
        return out;
    }
    if (db_.scalar(
               QStringLiteral("SELECT COUNT(*) FROM Tax WHERE TaxType = 'Sale' AND TaxCode = ?"),
               {line.tax.trimmed()})
            .toInt() == 0) {
        out.refusal = AltMessage{QStringLiteral("Invalid tax Code !!")};
        out.focus = AltBox::Tax;
        return out;
    }
    QList<QVariantList> b;
    // A blank batch box means the item's first batch in stock. If there is none, the line is
    // dropped and the mode goes back to NEW, unlike the other refusals, which leave the boxes for
    // correction.
    if (line.bhno.trimmed().isEmpty()) {
        b = db_.rows(QStringLiteral("SELECT BHNO, NRate, MRP FROM Batch WHERE ICode = ? AND "
                                    "CurQty > 0 ORDER BY id LIMIT 1"),
                     {icode});
        if (b.isEmpty()) {
            out.refusal = AltMessage{QStringLiteral("Please Chk Stock No Record Found !!")};
            lineMode = QStringLiteral("NEW");
            clearLineBoxes();
            return out;
        }
        line.bhno = NullText(b[0][0]);
    } else {
        // A batch typed is one the item has, named as it is stored.
        const std::optional<QString> stored = StoredBatchOf(db_, icode, line.bhno);
        if (!stored) {
            out.refusal = AltMessage{UnknownBatchText(icode, line.bhno)};
            out.focus = AltBox::Batch;
            return out;
        }
        line.bhno = *stored;
        b = db_.rows(
            QStringLiteral("SELECT BHNO, NRate, MRP FROM Batch WHERE ICode = ? AND BHNO = ? "
                           "ORDER BY id LIMIT 1"),
            {icode, line.bhno.trimmed()});
    }
    // Net purchase rate and MRP are taken from the batch as stored and replace what the boxes
    // held.
    if (!b.isEmpty()) {
        line.pnRate = NullVal(b[0][1]);
        line.mrp = NullVal(b[0][2]);
    }
    const double r = line.rate;
    // The net rate at two decimals after each discount.
    const double a = RoundHalfAway(r - r * line.disc * 0.01, 2);
    // The bill discount works on the already rounded rate. A rate of 99.99 with 10 percent gives
    // 89.991, kept as 89.99; a bill discount of 5 percent then gives 85.4905, kept as 85.49.
    line.nRate = RoundHalfAway(a - a * header.discRate * 0.01, 2);
    const double qty = line.qty;
    // Free pieces alone are enough for a line: quantity 0 with 1 free passes this test, 0 with 0
    // does not.
    if (qty + line.free <= 0) {
        out.refusal = AltMessage{QStringLiteral("Invalid Qty !!")};
        out.focus = AltBox::Qty;
        return out;
    }
    // Every figure of the line, and those of the bill its net rate and the
    // totals are worked out from.
    for (auto f : {lineFigureRefusal(), billFigureRefusal(false)})
        if (f) {
            out.refusal = f->message;
            out.focus = f->box;
            return out;
        }
    // Goods coming back add to the stock, so a return line is not measured against it.
    if (!header.returnMode && settings.negative == 1) {
        const AltStock s = checkStk(icode, line.bhno, qty, line.free);
        if (s.shortage) {
            out.refusal = AltMessage{SaleBillModel::stockMessage(s.compared, qty + line.free)};
            out.focus = AltBox::Qty;
            return out;
        }
    }
    // A zero rate is only a warning: the line is still written, and the caller gets the warning
    // together with written set.
    if (r <= 0) out.warning = AltMessage{QStringLiteral("Zero Rate !!"), AltMessage::Information};
    lineSTax = lineTaxableRate = 0;
    if (r > 0) {
        const TaxCodeTerms t = ReadTaxCode(db_, line.tax);
        // A code without a Tax row: no inclusive share, the rate is taxable.
        lineSTax = t.found && t.inclusive ? t.share : 0;
        // The share is a percentage of the price itself, not of the price before tax: a rate of
        // 200 with a share of 5 leaves 190 taxable.
        lineTaxableRate = r - r * lineSTax * 0.01;
    }
    lineTaxableAmt = lineTaxableRate * qty;

    const bool isSale = !header.returnMode;
    LinesGrid& g = grid();
    int found = 0;
    // Only a new line looks for a row to merge with; a changed line goes back to its own row. The
    // rate is not compared, so a line typed at another rate joins the row and takes over that
    // row's rate.
    if (lineMode.toUpper() == QLatin1String("NEW")) {
        for (int row = 1; row <= g.lineCount() && !found; ++row)
            if (g.cell(row, ColICode).trimmed() == icode &&
                g.cell(row, ColBatch).trimmed() == line.bhno.trimmed() &&
                g.cell(row, ColSize).trimmed() == lineSize.trimmed() &&
                g.cell(row, ColColour).trimmed() == lineColour.trimmed())
                found = row;
    }
    if (found) {
        QStringList& row = g.rows[found - 1];
        const double q = val(row[ColQty]) + qty;
        // On a sale the new free quantity replaces the row's, because applyScheme worked it out
        // over row and line together. If the row has 10 with 1 free and the 10 typed now bring the
        // scheme to 2 free, the row ends with 2, not 3. On a return the two are added.
        const double free = isSale ? line.free : val(row[ColFree]) + line.free;
        // A merge must not carry the line past what a shop can mean either.
        for (auto f :
             {refusedFigure(isSale ? SaleQuantityKind(q, free) : FigureKind::Quantity, q,
                            QStringLiteral("Qty"), AltBox::Qty),
              refusedFigure(FigureKind::FreeQuantity, free, QStringLiteral("Free"), AltBox::Free),
              refusedFigure(FigureKind::Amount, q * val(row[ColRate]), QStringLiteral("Total"),
                            AltBox::Qty)})
            if (f) {
                out.refusal = f->message;
                out.focus = f->box;
                return out;
            }
        // Nothing was written to the row before this point, so a refused merge leaves it whole.
        // The amounts use the row's own rates: a row of 2 at 50 joined by 3 becomes 5 with a total
        // of 250.00, whatever rate was typed.
        row[ColQty] = PlainNumber(q);
        row[ColFree] = FigureText(free);
        row[ColTotal] = FormatNumber(q * val(row[ColRate]), QStringLiteral("0.00"));
        row[ColNetSAmt] = PlainNumber(q * val(row[ColNetSRate]));
        row[ColNetPAmt] = PlainNumber(q * val(row[ColNetPRate]));
        row[ColITotal] = PlainNumber(q * val(row[ColIRate]));
        if (isSale)
            calcBillTotals();
        else
            calcReturnTotals();
    } else {
        writeRow(g, isSale);
    }
    // This has to follow the write, since writeRow reads both the mode and the line boxes.
    // Clearing them also drops the old quantities of an edited row, so they cannot count for the
    // next line.
    lineMode = QStringLiteral("NEW");
    clearLineBoxes();
    out.written = true;
    return out;
}

// Puts the line boxes into a grid row, appended for a new line or over the row modify picked. It
// reads lineTaxableRate, lineTaxableAmt and lineSTax, which add must have worked out just before.
void AlternateBillModel::writeRow(LinesGrid& g, bool isSale) {
    const bool isNew = lineMode.toUpper() == QLatin1String("NEW");
    int target = isNew ? g.lineCount() + 1 : (isSale ? editSaleRow : editReturnRow);
    // A row number outside the grid turns the change into an append.
    if (target < 1 || target > g.lineCount() + 1) target = g.lineCount() + 1;
    const double qty = line.qty;
    QStringList row(kAltColumns);
    row[ColICode] = line.icode.trimmed();
    row[ColIName] = line.iname;
    row[ColBHNo] = line.bhno.trimmed();
    row[ColRate] = FormatNumber(line.rate, QStringLiteral("0.00"));
    row[ColQty] = PlainNumber(line.qty);
    row[ColFree] = FigureText(line.free);
    row[ColMRP] = FormatNumber(line.mrp, QStringLiteral("#0.00"));
    row[ColDisc] = FigureText(line.disc);
    row[ColTotal] = FormatNumber(line.total, QStringLiteral("0.00"));
    row[ColTax] = line.tax;
    row[ColExtra] = line.extra;
    row[ColNetSRate] = FormatNumber(line.nRate, QStringLiteral("#0.00"));
    row[ColNetPRate] = PlainNumber(line.pnRate);
    // Net amounts leave out the free quantity: 10 pieces with 2 free count as 10.
    row[ColNetSAmt] = PlainNumber(qty * line.nRate);
    row[ColNetPAmt] = PlainNumber(qty * line.pnRate);
    // Taxable rate, taxable amount and tax share are written with two decimals only in a sale row
    // being appended; changed rows and return rows hold the plain number.
    const bool formatted = isSale && target == g.lineCount() + 1;
    auto f = [&](double v) {
        return formatted ? FormatNumber(v, QStringLiteral("#0.00")) : PlainNumber(v);
    };
    row[ColIRate] = f(lineTaxableRate);
    row[ColITotal] = f(lineTaxableAmt);
    row[ColLotNo] = lineLotNo;
    row[ColIDisc] = f(lineSTax);
    row[ColBatch] = line.bhno.trimmed();
    row[ColSize] = lineSize;
    row[ColColour] = lineColour;
    row[ColMfg] = lineMfg;
    row[ColExp] = lineExp;
    // The new line takes the blank last row and a fresh blank one is added behind it, so the grid
    // again ends with an empty row.
    if (target == g.lineCount() + 1) {
        g.rows[target - 1] = row;
        g.rows << QStringList(kAltColumns);
    } else {
        g.rows[target - 1] = row;
    }
    // The row was built without a number, so even a replaced row needs this.
    g.renumber();
    if (isSale)
        calcBillTotals();
    else
        calcReturnTotals();
}

// Loads a grid row into the line boxes and remembers its number; the row itself stays in the grid
// until add writes over it. The blank last row and numbers out of range give false and change
// nothing. add picks its grid by header.returnMode, so the mode must still be the same when the
// change is written back.
bool AlternateBillModel::modify(int rowNo) {
    const bool isSale = !header.returnMode;
    const LinesGrid& g = grid();
    if (rowNo < 1 || rowNo > g.lineCount() || g.cell(rowNo, ColICode).trimmed().isEmpty())
        return false;
    const QStringList& r = g.rows[rowNo - 1];
    line.icode = r[ColICode];
    line.iname = r[ColIName];
    editOldName = r[ColIName];
    line.bhno = r[ColBHNo];
    // The grid's cells are the figures the model wrote there.
    line.rate = val(r[ColRate]);
    line.qty = val(r[ColQty]);
    line.free = val(r[ColFree]);
    line.mrp = val(r[ColMRP]);
    line.disc = val(r[ColDisc]);
    line.total = val(r[ColTotal]);
    line.tax = r[ColTax];
    line.extra = r[ColExtra];
    line.nRate = val(r[ColNetSRate]);
    line.pnRate = val(r[ColNetPRate]);
    lineTaxableRate = val(r[ColIRate]);
    lineTaxableAmt = val(r[ColITotal]);
    lineLotNo = r[ColLotNo];
    lineSTax = val(r[ColIDisc]);
    lineSize = r[ColSize];
    lineColour = r[ColColour];
    lineMfg = r[ColMfg];
    lineExp = r[ColExp];
    const bool loadedBill = header.entryMode.toUpper() == QLatin1String("EDIT");
    // Only a row of a loaded bill has an old quantity to set against the stock. On a new bill it
    // is 0, and checkStk sees the full quantity.
    editOldQty = loadedBill ? val(r[ColQty]) : 0;
    editOldFree = loadedBill ? val(r[ColFree]) : 0;
    (isSale ? editSaleRow : editReturnRow) = rowNo;
    lineMode = QStringLiteral("EDIT");
    return true;
}

void AlternateBillModel::remove(int rowNo) {
    LinesGrid& g = grid();
    // The empty last row is the next line's: removing it would leave none.
    if (rowNo >= 1 && rowNo <= g.lineCount()) {
        g.rows.removeAt(rowNo - 1);
        if (header.returnMode)
            calcReturnTotals();
        else
            calcBillTotals();
    }
    // Row numbers shift when a row goes, so a change still under way would point at the wrong row;
    // the next add therefore counts as a new line.
    lineMode = QStringLiteral("NEW");
}

void AlternateBillModel::addNew() {
    lineMode = QStringLiteral("NEW");
    clearLineBoxes();
}

// Ticking works out the return amount and with it the sale totals. Unticking only switches the
// grid: the return amount stays in the bill and is still taken off.
void AlternateBillModel::setReturnMode(bool ticked) {
    header.returnMode = ticked;
    if (ticked) calcReturnTotals();
}

// Gives the stored lines of one kind, "S" for sale and "L" for return, in the order they were
// stored. The header's number, series and counter must already name the bill wanted. gridRowOf
// reads the columns by position, so the list of columns cannot change here alone.
QList<QStringList> AlternateBillModel::ReadSLD(const QString& recType) const {
    QList<QStringList> out;
    for (const QVariantList& r : db_.rows(
             QStringLiteral("SELECT ICode, IName, BHNO, Rate, Qnty, Free, MRP, Disc, Total, Tax, "
                            "Extra1, NetSRate, NetPRate, iRate, ITotal, Lotno, iDisc, SSize, "
                            "Colour, Mfg, Exp FROM Sld WHERE Billno = ? AND Rec_Type = ? AND "
                            "Sr = ? AND CounterNo = ? ORDER BY id"),
             {header.billNo.trimmed(), recType, header.series.trimmed(),
              header.counter.trimmed()})) {
        QStringList row;
        for (const QVariant& v : r) row << NullText(v);
        out << row;
    }
    return out;
}

namespace {
// A stored line into a grid row (columns of ReadSLD's statement).
QStringList gridRowOf(const QStringList& s) {
    QStringList row(kAltColumns);
    row[ColICode] = s[0];
    row[ColIName] = s[1];
    row[ColBHNo] = s[2];
    row[ColRate] = FormatNumber(LeadingNumber(s[3]), QStringLiteral("0.00"));
    row[ColQty] = s[4];
    row[ColFree] = s[5];
    row[ColMRP] = FormatNumber(LeadingNumber(s[6]), QStringLiteral("#0.00"));
    row[ColDisc] = s[7];
    row[ColTotal] = FormatNumber(LeadingNumber(s[8]), QStringLiteral("0.00"));
    row[ColTax] = s[9];
    row[ColExtra] = s[10];
    row[ColNetSRate] = s[11];
    row[ColNetPRate] = s[12];
    // The net amounts are not among the columns read, so they are worked out again: a net rate of
    // 85.49 for 2 pieces gives 170.98.
    row[ColNetSAmt] = PlainNumber(LeadingNumber(s[11]) * LeadingNumber(s[4]));
    row[ColNetPAmt] = PlainNumber(LeadingNumber(s[12]) * LeadingNumber(s[4]));
    row[ColIRate] = s[13];
    row[ColITotal] = s[14];
    row[ColLotNo] = s[15];
    row[ColIDisc] = s[16];
    // The batch number fills two cells: add compares ColBatch when it looks for a row to merge
    // with, while the stock look-ups go by ColBHNo.
    row[ColBatch] = s[2];
    row[ColSize] = s[17];
    row[ColColour] = s[18];
    row[ColMfg] = s[19];
    row[ColExp] = s[20];
    return row;
}
}  // namespace

void AlternateBillModel::loadSaleGrid() {
    sale.reset();
    coupons.clear();
    // Each line goes in just before the blank last row, which keeps the stored order and leaves
    // the blank row at the end.
    for (const QStringList& s : ReadSLD(QStringLiteral("S")))
        sale.rows.insert(sale.lineCount(), gridRowOf(s));
    sale.renumber();
    for (const QVariantList& r :
         db_.rows(QStringLiteral("SELECT encodE, damt FROM QPN WHERE Billno = ? ORDER BY id"),
                  {header.billNo.trimmed()}))
        if (NullVal(r[1]) > 0) coupons << Coupon{NullText(r[0]), NullVal(r[1])};
    calcBillTotals();
}

void AlternateBillModel::loadReturnGrid() {
    ret.reset();
    for (const QStringList& s : ReadSLD(QStringLiteral("L")))
        ret.rows.insert(ret.lineCount(), gridRowOf(s));
    ret.renumber();
    // This sets the return amount and then runs the sale totals too, so both grids are reflected
    // afterwards.
    calcReturnTotals();
}

// --- Totals -----------------------------------------------------------------------

QList<TaxLineIn> AlternateBillModel::taxLines(const LinesGrid& g) const {
    QList<TaxLineIn> out;
    QHash<QString, TaxCodeTerms> codes;  // one read per code, not per row
    for (int r = 1; r <= g.lineCount(); ++r) {
        TaxLineIn l;
        l.srno = r;
        l.icode = g.cell(r, ColICode).trimmed();
        l.qty = val(g.cell(r, ColQty));
        l.rate = val(g.cell(r, ColRate));
        l.disc = val(g.cell(r, ColDisc));
        l.total = val(g.cell(r, ColTotal));
        l.taxCode = g.cell(r, ColTax).trimmed();
        const QString key = l.taxCode.toUpper();
        // Codes that differ only in upper and lower case share one entry. A code not found is kept
        // as well, so it is not read again for each row.
        if (!codes.contains(key)) codes.insert(key, ReadTaxCode(db_, l.taxCode));
        l.tax = codes.value(key);
        // The batch's MRP costs a query for each line, so it is read only where the tax is worked
        // out on it.
        if (l.tax.found && l.tax.onMrp)
            // A missing batch counts as MRP 0.
            l.mrp = NullVal(db_.scalar(
                QStringLiteral(
                    "SELECT MRP FROM Batch WHERE ICode = ? AND BHNO = ? ORDER BY id LIMIT 1"),
                {l.icode, g.cell(r, ColBHNo).trimmed()}));
        out << l;
    }
    return out;
}

TaxBillIn AlternateBillModel::saleTaxBill() const {
    TaxBillIn bill;
    bill.local = IsLocalCustomerType(header.customerType);
    bill.discRate = header.discRate;
    bill.addCharge = header.addCharge;
    bill.returnAmt = header.returnAmt;
    bill.roundf = settings.roundf == 1;
    return bill;
}

// A return carries no bill discount, added charge or return amount; those fields keep their
// defaults. The customer type and the rounding setting apply as they do on the sale.
TaxBillIn AlternateBillModel::returnTaxBill() const {
    TaxBillIn bill;
    bill.local = IsLocalCustomerType(header.customerType);
    bill.roundf = settings.roundf == 1;
    return bill;
}

// Works out the sale grid and puts the results into the header as text. It runs after each change
// to the lines, so a refused figure must not overwrite the last good totals.
void AlternateBillModel::calcBillTotals() {
    // A figure no shop means is refused where it is shown; the totals stay.
    if (billFigureRefusal(false)) return;
    QList<TaxLineOut> out;
    const QList<TaxLineIn> in = taxLines(sale);
    // Shown as the save will store them.
    totals = AsSaved(ComputeBill(AlternateTaxRules{}, in, saleTaxBill(), &out), out);
    lineDiscTotal = 0;
    double items = 0;
    for (int i = 0; i < in.size(); ++i) {
        lineDiscTotal += out[i].discount;
        // The item count includes free pieces: lines of 3 with 1 free and 2 with none show 6.
        items += in[i].qty + val(sale.cell(i + 1, ColFree));
    }
    header.subTotal = PlainNumber(totals.subTotal);
    header.discAmt = PlainNumber(totals.discAmt);
    header.taxAmt = PlainNumber(totals.taxAmt);
    header.sgst = PlainNumber(totals.sgst);
    header.cgst = PlainNumber(totals.cgst);
    header.igst = PlainNumber(totals.igst);
    header.incDiscount = PlainNumber(totals.included);
    header.items = PlainNumber(items);
    header.billAmt = PlainNumber(totals.billAmt);
    billRoundOff = totals.roundOff;
    // On a loaded bill the payment is the stored one, so a tender is proposed only while a new
    // bill is being entered.
    if (header.entryMode.toUpper() == QLatin1String("NEW")) proposeTender();
    // The callback is optional and is skipped when none is set; it runs last so that it sees the
    // finished totals.
    if (showOffersInReach) showOffersInReach();
}

// The return amount has to be in the header before the sale totals run, because saleTaxBill reads
// it from there. Any change to the return grid therefore goes through here and ends with both
// results up to date.
void AlternateBillModel::calcReturnTotals() {
    QList<TaxLineOut> out;
    const BillTotals t = ComputeBill(AlternateTaxRules{}, taxLines(ret), returnTaxBill(), &out);
    // The amount the bill takes off as its save stores it, to the paisa.
    header.returnAmt = AsSaved(t, out).billAmt;
    calcBillTotals();
}

// Works out the taxes of both grids once more and writes them to the bill's stored lines. The
// condition looks for lines under counter 'B', so the save must have put them there first. The
// record type is added to the text for each call, 'S' for sale and 'L' for return, while number
// and series fill the placeholders.
void AlternateBillModel::writeLineTaxes(const QString& billNo) const {
    const QVariantList key{billNo.trimmed(), header.series.trimmed().toUpper()};
    const QString saved =
        QStringLiteral("Billno = ? AND SR = ? AND CounterNo = 'B' AND Rec_Type = ");
    // The net rates stay as the grid worked them out; the figures are kept
    // as a saved sale line keeps them.
    const LineTaxColumns gstOnly{.net = false, .taxAmt = true};
    QList<TaxLineOut> out;
    const QList<TaxLineIn> in = taxLines(sale);
    ComputeBill(AlternateTaxRules{}, in, saleTaxBill(), &out);
    WriteLineTaxes(db_, LineTaxTable::Lines, saved + QStringLiteral("'S'"), key, in,
                   SettledSaleLineTaxes(out), gstOnly);
    const QList<TaxLineIn> back = taxLines(ret);
    ComputeBill(AlternateTaxRules{}, back, returnTaxBill(), &out);
    WriteLineTaxes(db_, LineTaxTable::Lines, saved + QStringLiteral("'L'"), key, back,
                   SettledSaleLineTaxes(out), gstOnly);
}

// Takes over the customer type of the account and works the totals out again if the party moved
// between local and not local, because that changes the tax. The result tells whether it did. The
// type itself is stored in the header even when nothing moved.
bool AlternateBillModel::followPartyState(bool keepTender) {
    const QString type = PartyCustomerType(db_, header.acNo);
    const bool moved = IsLocalCustomerType(type) != IsLocalCustomerType(header.customerType);
    header.customerType = type;
    if (!moved) return false;
    // The totals may propose a new tender on the way, so cash and card are remembered first.
    // keepTender puts them back; without it a new bill has its cash balanced to the new amount,
    // and a loaded one is left as the totals leave it.
    const double cash = header.cash, card = header.card;
    if (ret.lineCount() > 0)
        calcReturnTotals();
    else
        calcBillTotals();
    if (keepTender) {
        header.cash = cash;
        header.card = card;
    } else if (header.entryMode.trimmed().toUpper() == QLatin1String("NEW")) {
        balanceCash();
    }
    return true;
}

// Needs a mobile number; without one the offer is ignored. The voucher first becomes the points
// balance over all stored bills of that number, credits less debits: 120 against 20 gives 100.
// That balance stands only when earnPoint reads as 1; with "50" the voucher becomes 50 instead.
void AlternateBillModel::pickOffer(const QString& id, const QString& earnPoint) {
    const QString mobile = header.mobile.trimmed();
    if (mobile.isEmpty()) return;
    header.voucher = NullVal(db_.scalar(
        QStringLiteral("SELECT SUM(COALESCE(PointCR, 0)) - SUM(COALESCE(PointDR, 0)) FROM Sale "
                       "WHERE Mobile = ?"),
        {mobile}));
    header.loyaltyId = id;
    // The offer's points as listed from its row.
    if (LeadingNumber(earnPoint) != 1) header.voucher = LeadingNumber(earnPoint);
}
