/*
 * Holds a sale bill while it is being entered: its settings, header, the line in the entry boxes
 * and the working lines kept in tempSld. A code, name, batch or finder row fills the entry line
 * through the look-ups, add() checks it and writes or merges it, and the tax methods read the
 * lines back to work out the totals. Unless a saved bill is recalled, every working line has a
 * twin in Sld under the same counter and computer, and the stock is brought up to date from it in
 * the same action. open() comes first, because the settings, the series and the bill number are
 * used by nearly everything after it. Outcomes returned to the screen say what to show, focus or
 * run next.
 */
#include "billing/sale_bill.h"

#include <QHash>
#include <QSet>
#include <algorithm>

#include "billing/sale_finder.h"
#include "billing/sale_lines.h"
#include "common/dates.h"
#include "common/entry_values.h"
#include "common/figure_limits.h"
#include "common/nulls.h"
#include "common/parameters.h"
#include "common/row_fields.h"
#include "common/scale_barcode.h"
#include "common/text_format.h"
#include "common/working_lines.h"
#include "db/dialect.h"
#include "db/series_locks.h"
#include "masters/account_heads.h"
#include "masters/item_schemes.h"
#include "posting/stock_recompute.h"
#include "posting/stored_batch.h"
#include "shell/cash_day.h"
#include "shell/computer_series.h"

namespace {

bool startsWithNoCase(const QString& text, const QString& prefix) {
    return text.startsWith(prefix, Qt::CaseInsensitive);
}

}  // namespace

// ReadBatchRow reads these columns by position, so a column added or moved here has to change
// there too, and in BatchListHeadings, which lists the same order without ICode and IName.
const QString kBatchRowColumns = QStringLiteral(
    "ICode, IName, BHNO, CurQty, SRate, MRP, SSize, Colour, Mfg, Exp, LotNo, PRate, NRate, "
    "Company, Style");

BatchRow ReadBatchRow(const QVariantList& r) {
    BatchRow b;
    ReadFields(r, 0, b.icode, b.iname, b.bhno, b.curQty, b.sRate, b.mrp, b.size, b.colour, b.mfg,
               b.exp, b.lotNo, b.pRate, b.nRate, b.company, b.style);
    return b;
}

// --- Opening and settings --------------------------------------------------------

BillSettings ReadBillSettings(const Db& mainDb, const QString& instDir, const BillSettings& held) {
    // Without a parameter row the settings already held come back unchanged, so a failed refresh
    // does not wipe a working screen.
    const Parameters p = LoadParameters(mainDb, instDir);
    if (!p.rowFound) return held;
    BillSettings s = held;
    // These four keep the screen's value when the row leaves them empty.
    if (!p.SaleBillFormat.isEmpty()) s.saleBillFormat = p.SaleBillFormat;
    if (!p.Extra.isEmpty()) s.extra = int(LeadingNumber(p.Extra));
    if (!p.CLimit.isEmpty()) s.cLimit = LeadingNumber(p.CLimit);
    if (!p.AddCharge.isEmpty()) s.addCharge = LeadingNumber(p.AddCharge);
    if (!p.Negative.isEmpty()) s.negative = int(LeadingNumber(p.Negative));
    s.saleRate = p.SaleRate;
    s.changeSaleRate = int(LeadingNumber(p.ChangeSaleRate));
    s.focusQty = int(LeadingNumber(p.FocusQty));
    s.roundf = int(LeadingNumber(p.Roundf));
    s.allowModify = int(LeadingNumber(p.AllowModify));
    s.sms = p.SMS;
    s.dayEnd = p.DayEnd;
    s.rptSale = p.RPTSale;
    s.autoPurchase = p.AutoPurchase;
    s.sPrefix = p.sPrefix;
    s.iCodeLength = int(LeadingNumber(p.ICodeLenth));
    s.weightLength = int(LeadingNumber(p.WeightLenth));
    s.rateNames = {p.Rate1, p.Rate2, p.Rate3, p.Rate4, p.Rate5};
    // At least one copy is printed: an empty, zero or negative figure becomes 1.
    const int copies = int(LeadingNumber(p.NoofCopy));
    s.noOfCopy = copies > 1 ? copies : 1;
    return s;
}

// A name's position in this list is the billing rate number that setRateByBillingRate switches on:
// MRP is 0, SRate 1, NRate 2 and the five named rates 3 to 7. Reordering the list changes which
// price a bill uses.
QStringList BillingRateEntries(const BillSettings& s) {
    QStringList list{QStringLiteral("MRP"), QStringLiteral("SRate"), QStringLiteral("NRate")};
    // Without a PMeter row only the three standard rates are offered.
    for (const QString& name : s.rateNames) list << name;
    return list;
}

QString BillSeriesOf(const Db& mainDb, const QString& computer) {
    const QString sr = ComputerSeriesOf(mainDb, computer).trimmed().toUpper();
    return sr.isEmpty() ? QStringLiteral("S") : sr;
}

// Works because numbers are padded to nine digits, so the greatest text is also the greatest
// number. For series S with S000000041 as the last bill, the part after the series reads as 41 and
// the result is S000000042. A series without bills starts at 1.
QString NextBillNo(const Db& company, const QString& series) {
    const QString sr = series.trimmed().toUpper();
    const QVariant last =
        company.scalar(QStringLiteral("SELECT MAX(Billno) FROM Sale WHERE Sr = ?"), {sr});
    if (NullText(last).isEmpty()) return sr + QStringLiteral("000000001");
    const qint64 n = NullText(last).trimmed().mid(sr.size()).toLongLong();
    return sr + ZeroPad(QString::number(n + 1), 9);
}

// Creates the CSALE account the first time and returns true just then; when the account exists
// nothing is written. The count and the save sit in one action, and a refusal from SaveAccount is
// thrown as an error instead of being returned.
bool EnsureCounterSaleAccount(const Db& company) {
    return RunAction(company, [&](UnitOfWork& uow) {
        if (company.scalar(QStringLiteral("SELECT COUNT(*) FROM Head WHERE Acno = 'CSALE'"))
                .toInt() > 0)
            return false;
        AccountEntry e;
        e.code = QStringLiteral("CSALE");
        e.name = QStringLiteral("COUNTER SALE");
        e.group = QStringLiteral("Sundry Debtors");
        e.acType = QStringLiteral("C");
        e.cash = true;  // PaymentType "P"
        e.custType = QStringLiteral("Local");
        e.regType = QStringLiteral("Consumer");
        e.state = QStringLiteral("Consumer");  // Fax
        if (auto refusal = SaveAccount(company, uow, e)) throw AppError(refusal->message);
        return true;
    });
}

// The open cash day's start date is used just when day-end closing is on and that date is valid;
// in every other case the bill gets today's date.
QDate OpeningBillDate(const Db& company, int dayEnd, const QString& userName, const QDate& today) {
    if (dayEnd == 1) {
        if (auto day = OpenCashDay(company, userName); day && day->startDate.isValid())
            return day->startDate;
    }
    return today;
}

// nullopt means the account code does not exist. The stored CType is passed through
// BillCustomerType, so callers see the bill's own customer type, not the raw column.
std::optional<BillParty> ReadBillParty(const Db& company, const QString& acno) {
    const QList<QVariantList> rows =
        company.rows(QStringLiteral("SELECT AcName, CType, PaymentType FROM Head WHERE Acno = ?"),
                     {acno.trimmed()});
    if (rows.isEmpty()) return std::nullopt;
    return BillParty{NullText(rows[0][0]), BillCustomerType(NullText(rows[0][1])),
                     NullText(rows[0][2])};
}

ItemListSpec ItemPickSpec() {
    ItemListSpec s;
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    s.columns = {
        {QStringLiteral("ICode"), QStringLiteral("ICode")},
        {QStringLiteral("IName"), QStringLiteral("IName")},
        {QStringLiteral("Category"), QStringLiteral("IGroup")},
        {QStringLiteral("Company"), QStringLiteral("Company")},
        {QStringLiteral("Tax"), QStringLiteral("STax")},
        {QStringLiteral("Sale Rate"), QStringLiteral("SRate"), QStringLiteral("0.00"), right},
        {QStringLiteral("Packing"), QStringLiteral("Packing"), QString(), right},
        {QStringLiteral("Product for"), QStringLiteral("Productfor")},
        {QStringLiteral("Age Category"), QStringLiteral("AgeCategory")}};
    s.filterFields = {{QStringLiteral("IName"), ItemMatch::Contains},
                      {QStringLiteral("ICode"), ItemMatch::Contains}};
    s.orderBy = QStringLiteral("IName");
    return s;
}

QStringList BatchListHeadings() {
    return {QStringLiteral("BHNO"),  QStringLiteral("CURQTY"), QStringLiteral("SRATE"),
            QStringLiteral("MRP"),   QStringLiteral("SSIZE"),  QStringLiteral("COLOUR"),
            QStringLiteral("MFG"),   QStringLiteral("EXP"),    QStringLiteral("LOTNO"),
            QStringLiteral("PRATE"), QStringLiteral("NRATE"),  QStringLiteral("Brand/Company"),
            QStringLiteral("Style")};
}

// --- The model -------------------------------------------------------------------

SaleBillModel::SaleBillModel(const Db& company, const QString& computer)
    : db_(company), computer_(computer.trimmed()) {}

// A sale rate name that is not in the list gives -1, and setRateByBillingRate then leaves the
// line's rate as it is.
void SaleBillModel::chooseBillingRate() {
    billingRate = int(BillingRateEntries(settings).indexOf(settings.saleRate));
}

// The order matters: the billing rate, opening date and additional charge all come from the
// settings, so those are read first, and nextBillNo runs last because it numbers within the series
// set at the top.
void SaleBillModel::open(const Db& mainDb, const QString& instDir, const QString& userName,
                         const QDate& today) {
    header.series = BillSeriesOf(mainDb, computer_);
    settings = ReadBillSettings(mainDb, instDir, settings);
    chooseBillingRate();
    EnsureCounterSaleAccount(db_);
    header.dateText = DateDMY(OpeningBillDate(db_, settings.dayEnd, userName, today));
    openingDate = header.dateText;
    header.addCharge = settings.addCharge;
    nextBillNo();
}

// Renews the settings and nothing else: billingRate and the header's additional charge keep what
// open() or the user gave them, so a bill in progress does not change its prices.
void SaleBillModel::refreshSettings(const Db& mainDb, const QString& instDir) {
    settings = ReadBillSettings(mainDb, instDir, settings);
}

void SaleBillModel::nextBillNo() {
    header.series = header.series.trimmed().toUpper();
    // The standard screen's working lines live in tempSld, each with its copy
    // in Sld; a recalled bill's are counter "B".
    static const WorkingLineKind lines = [] {
        WorkingLineKind k;
        k.table = QStringLiteral("tempSld");
        k.recTypes = {QStringLiteral("S"), QStringLiteral("L")};
        k.headerTable = QStringLiteral("Sale");
        k.savedByCounter = true;
        k.copyTables = {QStringLiteral("Sld")};
        return k;
    }();
    // NewWorkingNumber gets the lock name of this series and a callback, so the next number is
    // read from Sale when that helper asks for it and not before. The series was trimmed and put
    // in capitals above, so the lock, the lines and the number all use the same spelling.
    const QString sr = header.series;
    header.billNo = NewWorkingNumber(db_, locks::documentSeries(QStringLiteral("Sale"), sr), lines,
                                     sr, computer_, [&] { return NextBillNo(db_, sr); });
}

// The four placeholders that tie a working line to this bill, series, counter and computer.
// keyParams gives their values in the same order, and a statement that adds conditions has to add
// its values before or after them to match.
QString SaleBillModel::keyCondition() const {
    return QStringLiteral("BillNo = ? AND Sr = ? AND COUNTERNO = ? AND ComputerName = ?");
}

QVariantList SaleBillModel::keyParams() const {
    return {header.billNo.trimmed(), header.series.trimmed(), header.counter.trimmed(), computer_};
}

QString SaleBillModel::stockMessage(double available, double qty) {
    return QStringLiteral("Not sufficient stock for sale !!") + QChar(13) +
           QStringLiteral("Current Qty :") + PlainNumber(available) + QChar(13) +
           QStringLiteral("Sale Qty    :") + PlainNumber(qty);
}

// A zero figure shows as an empty box.
QString FigureText(double v) { return v == 0 ? QString() : PlainNumber(v); }

// --- Look-ups --------------------------------------------------------------------

void SaleBillModel::fillFromBatch(const BatchRow& b) {
    line.bhno = b.bhno;
    TakeBatchFigures(line, b);
    line.style = b.style;
}

std::optional<ScaleReading> ReadScaleBarcode(const Db& db, const QString& text,
                                             const QString& prefix, int iCodeLength,
                                             int weightLength) {
    // A text without the configured prefix is no scale barcode, and an empty prefix switches scale
    // reading off. nullopt is also the answer further down when the code cut out of the barcode is
    // no stored item.
    if (prefix.isEmpty() || !text.startsWith(prefix)) return std::nullopt;
    const int len = int(text.size());
    const int start = len - (iCodeLength + weightLength - int(prefix.size()));
    ScaleReading r;
    r.icode = ScaleBarcodeCode(text, start, iCodeLength);
    const QList<QVariantList> item =
        db.rows(QStringLiteral("SELECT IName, STax, SRate, Packing FROM Product WHERE ICode = ?"),
                {r.icode});
    if (item.isEmpty()) return std::nullopt;
    r.iname = NullText(item[0][0]);
    r.tax = NullText(item[0][1]);
    r.srate = NullVal(item[0][2]);
    r.unit = NullText(item[0][3]);
    // The weight is the last weightLength characters, counted from 1: in a barcode of 12 with a
    // weight length of 5 it begins at 12 - 5 + 1 = 8. The item's packing goes along because the
    // quantity is read in that unit.
    r.qty = ScaleBarcodeQty(text, len - weightLength + 1, weightLength, r.unit);
    return r;
}

// Sorts the text in the code box into one of the kinds ReadSaleCode knows and fills the line to
// suit. The outcome tells the screen whether to open the batch list or add the line at once. An
// empty box does nothing.
LookupOutcome SaleBillModel::leaveCode() {
    LookupOutcome out;
    const QString text = line.icode.trimmed();
    if (text.isEmpty()) return out;
    // The last setting asks for batches in stock, which applies to sales while negative stock is
    // checked; goods coming back may belong to a batch that has run out.
    const SaleCode code =
        ReadSaleCode(db_, text,
                     {settings.sPrefix, settings.iCodeLength, settings.weightLength, true, true,
                      !header.returnMode && settings.negative == 1});
    if (code.kind == SaleCodeKind::SharedBarcode) {
        // Loading the list also settles the line when a single batch is left, so the list is shown
        // just when there is a real choice.
        loadBatchList();
        out.showBatchList = batchList.size() > 1;
    } else if (code.kind == SaleCodeKind::Scale) {
        if (code.batch) fillFromBatch(*code.batch);
        TakeScaleLine(line, &BillEntryLine::taxCode, code.scale);
        out.runAdd = true;
    } else if (code.kind == SaleCodeKind::Item) {
        TakeItemOfCode(line, &BillEntryLine::taxCode, code.item);
    }
    // A plain barcode goes through the lot look-up, which makes its own outcome; the other kinds
    // have filled theirs above.
    return code.kind == SaleCodeKind::Barcode ? readLotNo() : out;
}

// Treats the text in the code box as a lot number, finds its batch and makes a line of quantity 1
// from it. When no batch carries the lot, the line is left as it was apart from the cleared lot
// number.
LookupOutcome SaleBillModel::readLotNo() {
    LookupOutcome out;
    line.lotNo.clear();
    const QString text = line.icode.trimmed();
    const bool inStock = !header.returnMode && settings.negative == 1;
    const auto lotRows = [&](bool onlyInStock) {
        return db_.rows(
            QStringLiteral("SELECT Batch.ICode, Batch.IName, Batch.BHNO, Batch.NRATE, "
                           "Batch.LotNo, Batch.SSize, Batch.Colour, Batch.Exp, Batch.Mfg, "
                           "Product.SRate, Product.ICOMM, Batch.MRP, Batch.Style "
                           "FROM Batch LEFT JOIN Product ON Product.ICode = Batch.ICode "
                           "WHERE Batch.LotNo = ?") +
                (onlyInStock ? QStringLiteral(" AND Batch.CurQty > 0") : QString()) +
                QStringLiteral(" ORDER BY Batch.id LIMIT 1"),
            {text});
    };
    // A batch in stock first; a scanned barcode whose batches hold none still
    // makes its line, so the stock check tells the cashier why it is refused
    // instead of the scan passing without a word.
    QList<QVariantList> rows = lotRows(inStock);
    if (rows.isEmpty() && inStock) rows = lotRows(false);
    if (rows.isEmpty()) return out;
    // Has to run before the fields are read below: readLotRate looks the batch up by the text in
    // line.icode, which is still the scanned lot number here and becomes the item code in the next
    // step.
    readLotRate();
    const QVariantList& r = rows.first();
    // Fills the nine boxes from the first nine columns. The item's sale rate and commission, at 9
    // and 10, are taken separately because the rate is just a fallback for a line that got none
    // from the billing rate.
    ReadFields(r, 0, line.icode, line.iname, line.bhno, line.pnRate, line.lotNo, line.size,
               line.colour, line.exp, line.mfg);
    line.icomm = NullVal(r[10]);
    if (line.rate == 0) line.rate = NullVal(r[9]);
    // Goods taken back carry the discount the customer bought them at.
    if (header.returnMode)
        if (const std::optional<double> d = EarlierPurchaseDiscount(db_, header.mobile, line.lotNo))
            line.disc = *d;
    // The quantity is set before the scheme, which works out free goods and discount from it. The
    // total is quantity times rate, before any discount.
    line.qty = 1;
    applyScheme();
    line.total = line.qty * line.rate;
    if (settings.focusQty == 1)
        out.focusQty = true;
    else
        out.runAdd = true;
    return out;
}

// Makes a line from a row of the sale finder in one of three ways: by barcode, else by item code,
// else by name. Cells missing at the end of a short row read as empty, and a cell that is no
// number reads as 0.
LookupOutcome SaleBillModel::takeFinderRow(const QStringList& row) {
    auto cell = [&](int c) { return c < row.size() ? row[c].trimmed() : QString(); };
    clearItemLine();
    // The finder's cells are the stored figures it listed.
    auto figure = [&](int c) { return ParseNumberEntry(cell(c), true).value_or(0); };
    // The item and bill discounts of the old sale are added into one percentage, so 5 and 2 give
    // 7.
    const double disc = figure(FinderItemDisc) + figure(FinderBillDisc);
    // The discount is put in before the lot look-up, so a scheme, or the earlier purchase found
    // for a return, can still replace it. The quantity is the look-up's own 1, not the row's.
    if (!cell(FinderBarcode).isEmpty()) {
        line.disc = disc;
        line.icode = cell(FinderBarcode);
        return readLotNo();
    }
    auto fromRow = [&] {
        line.bhno = cell(FinderBatch);
        line.colour = cell(FinderColour);
        line.size = cell(FinderSize);
        line.qty = figure(FinderQty);
        line.free = figure(FinderFree);
        line.rate = figure(FinderRate);
        line.disc = disc;
        line.total = line.qty * line.rate;
    };
    if (!cell(FinderICode).isEmpty()) {
        fromRow();
        line.icode = cell(FinderICode);
        leaveCode();  // the item's name and tax code
    } else {
        // The name look-up comes first here because it reads a batch and a rate of its own; the
        // finder's batch, quantity, rate and discount are then written over them.
        line.iname = cell(FinderIName);
        leaveName();
        fromRow();
    }
    // The outcome of the look-up above is dropped, so a row from the finder is added straight away
    // without stopping at the batch list.
    LookupOutcome out;
    out.runAdd = true;
    return out;
}

LookupOutcome SaleBillModel::leaveName() {
    LookupOutcome out;
    const QString name = line.iname.trimmed();
    if (name.isEmpty()) return out;
    const std::optional<SaleItemOfName> item = SaleItemByName(db_, name);
    if (!item) {
        out.hideExtra = true;
        return out;
    }
    line.icomm = item->icomm;
    // The last argument is false when the name is the one the line was loaded with, letter case
    // aside. That tells the helper a line opened for change from a newly typed item.
    TakeItemOfName(line, &BillEntryLine::taxCode, *item,
                   name.compare(line.lastLoadedName, Qt::CaseInsensitive) != 0);
    loadBatchList();
    // A line loaded back for change keeps its batch: no list to choose from.
    out.showBatchList = batchList.size() > 1 && line.bhno.trimmed().isEmpty();
    // Runs after the batch list has been loaded, because a single batch is put into the line there
    // and the rate is read from that batch.
    readBatchRate();
    return out;
}

void SaleBillModel::pickItem(const QString& icode, const QString& iname) {
    line.icode = icode;
    line.iname = iname;
    readBatchRate();
}

// Without a filter the text may be an item code or a lot number; with one, batches are read by
// item code alone and then narrowed in code. An empty result leaves the line untouched. A single
// result is taken as the batch, and several keep the batch held if it is among them.
void SaleBillModel::loadBatchList(const QString& filter) {
    batchList.clear();
    const QString t = line.icode.trimmed();
    const QString f = filter.trimmed();
    const bool inStock = settings.negative == 1;
    QList<BatchRow> rows;
    if (f.isEmpty()) {
        rows = BatchesOfCodeOrLot(db_, t, inStock, true);
    } else {
        for (const QVariantList& r :
             db_.rows(QStringLiteral("SELECT ") + kBatchRowColumns +
                          QStringLiteral(" FROM Batch WHERE ") +
                          (inStock ? QStringLiteral("CurQty > 0 AND ") : QString()) +
                          QStringLiteral("ICode = ? ORDER BY ") + kSaleBatchListOrder,
                      {t}))
            rows.append(ReadBatchRow(r));
    }
    for (const BatchRow& b : rows) {
        // The MRP compares by its shortest text ("120", "12.5").
        if (!f.isEmpty() && !startsWithNoCase(b.style, f) &&
            !startsWithNoCase(PlainNumber(b.mrp), f) && !startsWithNoCase(b.size, f) &&
            !startsWithNoCase(b.colour, f) && !startsWithNoCase(b.company, f))
            continue;
        batchList.append(b);
    }
    if (batchList.isEmpty()) return;
    // The text looked up may have been a lot number, so the line takes the real item code and name
    // from the first batch.
    line.icode = batchList.first().icode;
    line.iname = batchList.first().iname;
    if (batchList.size() == 1) {
        line.bhno = batchList.first().bhno;
        return;
    }
    // A batch box left from another item (or no longer listed) is no choice.
    const QString held = line.bhno.trimmed();
    const bool listed = std::any_of(batchList.cbegin(), batchList.cend(), [&](const BatchRow& b) {
        return b.bhno.trimmed().compare(held, Qt::CaseInsensitive) == 0;
    });
    if (!listed) line.bhno.clear();
}

// Fills the line from the batch picked. A batch in stock also sets the rate and the scheme, and a
// quantity of 0 becomes 1 while one already typed is kept.
LookupOutcome SaleBillModel::chooseBatch(const QString& bhno) {
    LookupOutcome out;
    line.bhno = bhno;
    const QList<QVariantList> rows = db_.rows(
        QStringLiteral("SELECT ") + kBatchRowColumns +
            QStringLiteral(" FROM Batch WHERE ICode = ? AND BHNO = ? AND CurQty > 0 LIMIT 1"),
        {line.icode.trimmed(), bhno});
    // A batch without stock fills the batch box only.
    if (rows.isEmpty()) return out;
    // readBatchRate follows so that the billing rate decides the price; a rate that is still 0
    // then falls back to the item's SRate.
    fillFromBatch(ReadBatchRow(rows.first()));
    readBatchRate();
    if (line.rate == 0)
        line.rate = NullVal(db_.scalar(QStringLiteral("SELECT SRate FROM Product WHERE ICode = ?"),
                                       {line.icode.trimmed()}));
    if (line.qty == 0) line.qty = 1;
    applyScheme();
    line.total = line.qty * line.rate;
    // A batch picked from the list stops at the quantity, whatever FocusQty
    // says: adding at once would take a quantity the cashier never confirmed.
    out.focusQty = true;
    return out;
}

namespace {

// An item's prices from Product in one read. found tells a missing item from one whose prices are
// all 0, so that a missing item does not overwrite the line's tax code, commission or rate.
struct ItemRates {
    bool found = false;
    double mrp = 0, sRate = 0;
    double level[5] = {0, 0, 0, 0, 0};
    QString stax;
    double icomm = 0;
};

ItemRates readItemRates(const Db& db, const QString& icode) {
    ItemRates r;
    const QList<QVariantList> rows =
        db.rows(QStringLiteral("SELECT MRP, SRate, RATE1, Rate2, Rate3, Rate4, Rate5, STax, ICOMM "
                               "FROM Product WHERE ICode = ?"),
                {icode.trimmed()});
    if (rows.isEmpty()) return r;
    const QVariantList& v = rows.first();
    r.found = true;
    r.mrp = NullVal(v[0]);
    r.sRate = NullVal(v[1]);
    for (int i = 0; i < 5; ++i) r.level[i] = NullVal(v[2 + i]);
    r.stax = NullText(v[7]);
    r.icomm = NullVal(v[8]);
    return r;
}

}  // namespace

// The rate of the line by the billing rate, from the batch read (batchMrp,
// batchRate) and the item.
static void setRateByBillingRate(BillEntryLine& line, int billingRate, double batchMrp,
                                 double batchRate, const ItemRates& item) {
    // The batch's own MRP wins and the item's fills in when it is 0. With a batch MRP of 120 and
    // an item MRP of 110 the line gets 120.
    const double mrp = batchMrp != 0 ? batchMrp : item.mrp;
    switch (billingRate) {
        case 0:
            line.rate = mrp;
            line.mrp = mrp;
            break;
        case 1:
            line.rate = batchRate != 0 ? batchRate : item.sRate;
            line.mrp = mrp;
            break;
        case 2:
            line.rate = line.pnRate;
            line.mrp = mrp;
            break;
        case 3:
        case 4:
        case 5:
        case 6:
        case 7:
            // Rates 3 to 7 map to level[0] to level[4]. They are item prices, so the batch has no
            // say and the line's MRP is left alone; an unknown item leaves the rate too.
            if (item.found) line.rate = item.level[billingRate - 3];
            break;
        // Reached for -1, when the sale rate setting names no known rate: what the line holds
        // stays.
        default:
            break;
    }
}

// Reads the batch by item code and batch number, then the item, and sets tax code, commission and
// rate from them. When no batch matches, both batch prices stay 0, so the item's own prices are
// used for the MRP and SRate billing rates.
void SaleBillModel::readBatchRate() {
    line.lotNo.clear();
    double batchMrp = 0, batchRate = 0;
    const QList<QVariantList> rows =
        db_.rows(QStringLiteral("SELECT ") + kBatchRowColumns +
                     QStringLiteral(" FROM Batch WHERE ICode = ? AND BHNO = ? LIMIT 1"),
                 {line.icode.trimmed(), line.bhno.trimmed()});
    if (!rows.isEmpty()) {
        const BatchRow b = ReadBatchRow(rows.first());
        line.icode = b.icode;
        TakeBatchFigures(line, b);
        batchMrp = b.mrp;
        batchRate = b.sRate;
    }
    const ItemRates item = readItemRates(db_, line.icode);
    if (item.found) {
        line.taxCode = item.stax;
        line.icomm = item.icomm;
    }
    setRateByBillingRate(line, billingRate, batchMrp, batchRate, item);
}

// The same as readBatchRate, but finds the batch by lot number. The item code goes into a local
// variable and line.icode is left holding the lot, since readLotNo replaces it itself.
void SaleBillModel::readLotRate() {
    double batchMrp = 0, batchRate = 0;
    QString icode = line.icode.trimmed();
    const QList<QVariantList> rows =
        db_.rows(QStringLiteral("SELECT ") + kBatchRowColumns +
                     QStringLiteral(" FROM Batch WHERE LotNo = ? ORDER BY id LIMIT 1"),
                 {line.icode.trimmed()});
    if (!rows.isEmpty()) {
        const BatchRow b = ReadBatchRow(rows.first());
        icode = b.icode;
        TakeBatchFigures(line, b);
        batchMrp = b.mrp;
        batchRate = b.sRate;
    }
    const ItemRates item = readItemRates(db_, icode);
    if (item.found) {
        line.taxCode = item.stax;
        line.icomm = item.icomm;
    }
    setRateByBillingRate(line, billingRate, batchMrp, batchRate, item);
}

// The rate is read again before the total that multiplies it, so with a known billing rate it
// takes the place of what was in the rate box.
void SaleBillModel::leaveQty() {
    readBatchRate();
    line.total = line.qty * line.rate;
    applyScheme();
}

// Works out free goods and discount from the quantity and the bill date. Without a scheme, or
// outside its period, just the caption is cleared; the free quantity and discount stay as entered.
void SaleBillModel::applyScheme() {
    const std::optional<SchemeRow> scheme = FindItemScheme(db_, line.icode.trimmed());
    if (!scheme) {
        schemeText.clear();
        return;
    }
    const double qty = line.qty;
    const SchemeEffect e = ApplyScheme(scheme->terms, DateFromText(header.dateText), qty);
    if (!e.inPeriod) {
        schemeText.clear();
        return;
    }
    schemeText = SchemeCaption(scheme->terms);
    // A scheme with a quantity term owns the free box: when the quantity drops below what it
    // needs, the free goods given earlier go back to 0. The discount differs, as it is written
    // when it applies and otherwise left alone.
    if (scheme->terms.onQty > 0) line.free = e.freeApplies ? e.freeQty : 0;
    if (e.discApplies) line.disc = e.discPercent;
}

LookupOutcome SaleBillModel::enterFree(std::optional<BillMessage>* refusal) {
    LookupOutcome out;
    // Only a line without a batch goes to the list: once one is chosen, the
    // list coming back on every pass through the box would never let go.
    if (line.bhno.trimmed().isEmpty()) {
        out.showBatchList = true;
        return out;
    }
    // A sale that may not go below stock is tested here already, before add() does it again. The
    // refusal is reported through the pointer, which may be null when the caller does not want it.
    if (settings.negative == 1 && !header.returnMode) {
        const StockCheck c = lineStockCheck(QStringLiteral("S"), line.rate);
        if (c.refused && refusal)
            *refusal = BillMessage{stockMessage(c.available, c.asked), BillMessage::Critical};
    }
    return out;
}

// --- Stock -----------------------------------------------------------------------

StockCheck SaleBillModel::checkStk(const QString& icode, const QString& bhno, double qty,
                                   double free, double own) const {
    // Tests quantity plus free goods against the stock of one batch. A blank batch stands for the
    // batch in stock with the lowest bill number. own is the stock the line itself already holds,
    // so changing a line does not count its old quantity against it.
    StockCheck c;
    c.batch = bhno.trimmed();
    if (c.batch.isEmpty())
        c.batch = NullText(db_.scalar(
            QStringLiteral(
                "SELECT BHNO FROM Batch WHERE ICode = ? AND CurQty > 0 ORDER BY Billno LIMIT 1"),
            {icode.trimmed()}));
    const SaleStock s = SaleLineStock(db_, icode, c.batch, qty, free, own);
    c.asked = qty + free;
    c.available = s.available;
    c.refused = s.shortOf;
    return c;
}

// Without this, changing a line would compete with itself: with 10 pieces and a saved line of 3,
// the batch holds 7, and raising the line to 9 would look short. The 3 found here is given back to
// the check. No matching row sums to Null and counts as 0.
double SaleBillModel::ownStock(const QString& kind, int srno) const {
    // The line's own row in Sld already takes its quantity out of CurQty: this
    // counter's copy, or the saved line of a recalled bill.
    QString sql = QStringLiteral(
        "SELECT SUM(Qnty) + SUM(COALESCE(Free, 0)) FROM Sld WHERE Billno = ? AND SR = ? AND "
        "COUNTERNO = ? AND Rec_Type = ? AND Srno = ?");
    QVariantList params{header.billNo.trimmed(), header.series.trimmed(), header.counter.trimmed(),
                        kind, srno};
    // While the bill is new the copy is this computer's; the rows of a recalled bill are matched
    // without the computer's name, as another one may have saved it.
    if (!savedBill()) {
        sql += QStringLiteral(" AND ComputerName = ?");
        params << computer_;
    }
    return NullVal(db_.scalar(sql, params));
}

// Finds the line a new entry can be added to: same kind, item, rate, size, colour and batch. A
// different rate therefore makes a line of its own. Missing size and colour compare as empty text.
// The values are appended to params, so a caller that puts this query inside a larger one has to
// call it when its placeholders are next in line.
QString SaleBillModel::mergeTargetSql(const QString& kind, double rate,
                                      QVariantList& params) const {
    params += keyParams() + QVariantList{kind,      line.icode.trimmed(), rate,
                                         line.size, line.colour,          line.bhno.trimmed()};
    return QStringLiteral("SELECT id, SRNO, QNTY, FREE, ICODE, BHNO FROM tempSld WHERE ") +
           keyCondition() +
           QStringLiteral(
               " AND REC_TYPE = ? AND ICODE = ? AND RATE = ? AND COALESCE(SSIZE, '') = ? "
               "AND COALESCE(COLOUR, '') = ? AND BHNO = ? ORDER BY SRNO LIMIT 1");
}

// at is the column where the row's six fields begin. A Null id means no row, whether it comes from
// an empty result or from a LEFT JOIN that matched nothing.
std::optional<SaleBillModel::OwnRow> SaleBillModel::ownRowOf(const QVariantList& r, int at) {
    if (r.value(at).isNull()) return std::nullopt;
    return OwnRow{r[at].toLongLong(), int(NullVal(r[at + 1])), NullVal(r[at + 2]),
                  NullVal(r[at + 3]), NullText(r[at + 4]),     NullText(r[at + 5])};
}

std::optional<SaleBillModel::OwnRow> SaleBillModel::mergeTarget(const QString& kind,
                                                                double rate) const {
    QVariantList params;
    const QString sql = mergeTargetSql(kind, rate, params);
    return ownRowOf(db_.rows(sql, params).value(0));
}

// The line under change is found by the number loadLine put in lineSrno, not by its contents,
// which may all have been edited.
std::optional<SaleBillModel::OwnRow> SaleBillModel::editTarget(const QString& kind) const {
    const QList<QVariantList> rows =
        db_.rows(QStringLiteral("SELECT id, SRNO, QNTY, FREE, ICODE, BHNO FROM tempSld WHERE ") +
                     keyCondition() + QStringLiteral(" AND REC_TYPE = ? AND SRNO = ? LIMIT 1"),
                 keyParams() + QVariantList{kind, lineSrno});
    return ownRowOf(rows.value(0));
}

// Works out what the finished line would take from stock. Adding 2 to a line that holds 3 asks for
// 5, with the 3 given back as its own; changing that line to 2 asks for just 2, because the new
// quantity replaces the old.
StockCheck SaleBillModel::lineStockCheck(const QString& kind, double rate) {
    const bool editing = lineMode.toUpper() == QLatin1String("EDIT");
    double qty = line.qty, free = line.free;
    double own = 0;
    std::optional<OwnRow> row = editing ? editTarget(kind) : mergeTarget(kind, rate);
    if (row) {
        if (!editing) {
            qty += row->qty;
            free += row->free;
        }
        // Only a row of this item and batch gives its stock back.
        if (row->icode.compare(line.icode.trimmed(), Qt::CaseInsensitive) == 0 &&
            row->bhno.compare(line.bhno.trimmed(), Qt::CaseInsensitive) == 0)
            own = ownStock(kind, row->srno);
    }
    return checkStk(line.icode, line.bhno, qty, free, own);
}

// --- Working lines ---------------------------------------------------------------

int SaleBillModel::nextSrno(const QString& kind) const {
    // Without any line the maximum is Null, counts as 0 and gives number 1. Sale and return lines
    // are numbered separately.
    return int(NullVal(db_.scalar(QStringLiteral("SELECT MAX(SRNO) FROM tempSld WHERE ") +
                                      keyCondition() + QStringLiteral(" AND REC_TYPE = ?"),
                                  keyParams() + QVariantList{kind}))) +
           1;
}

void SaleBillModel::clearItemLine() {
    for (QString* box : {&line.icode, &line.iname, &line.remark, &line.bhno, &line.extra, &line.id,
                         &line.colour, &line.size, &line.exp, &line.mfg, &line.style})
        box->clear();
    for (double* box :
         {&line.qty, &line.rate, &line.free, &line.disc, &line.total, &line.icomm, &line.scomm})
        *box = 0;
    // An abandoned edit ends here, so the next Add does not rewrite the held line.
    lineMode = QStringLiteral("New");
}

namespace {

// Wraps the shared limit check for one figure and names the box the cursor should go to; nullopt
// when the figure is acceptable.
std::optional<FigureRefused> refusedFigure(FigureKind kind, double value, const QString& caption,
                                           BillBox box) {
    if (auto m = FigureRefusal(kind, value, caption))
        return FigureRefused{BillMessage{*m, BillMessage::Critical}, box};
    return std::nullopt;
}

}  // namespace

std::optional<FigureRefused> SaleBillModel::lineFigureRefusal() const {
    // A return line takes goods back by a quantity that is not below 0 (with
    // the free quantity, above 0: "Invalid Qty !!").
    const bool editing = lineMode.toUpper() == QLatin1String("EDIT");
    // A changed line is tested with the total in its box, which the user can edit; a new line with
    // quantity times rate, which is what would be stored.
    if (const auto r = SaleLineFigureRefusal(!header.returnMode, line.qty, line.free, line.rate,
                                             line.disc, editing ? line.total : line.qty * line.rate,
                                             QStringLiteral("Dis%"))) {
        // A changed line's total is its own box; a new line's is the quantity's.
        const BillBox boxes[] = {BillBox::Qty, BillBox::Free, BillBox::Rate, BillBox::Disc,
                                 editing ? BillBox::Total : BillBox::Qty};
        // r->box is used as an index, so the array above has to stay in the order of the helper's
        // own boxes: quantity, free, rate, discount, total.
        return FigureRefused{BillMessage{r->text, BillMessage::Critical}, boxes[int(r->box)]};
    }
    for (auto r : {refusedFigure(FigureKind::Amount, line.icomm, QStringLiteral("Commission(%)"),
                                 BillBox::IComm),
                   refusedFigure(FigureKind::Amount, line.scomm, QStringLiteral("Commission(Rs)"),
                                 BillBox::SComm)})
        if (r) return r;
    return std::nullopt;
}

// With tender false just the figures that shape the totals are tested, which is what add() and the
// tax calculation need. With tender true the payment boxes follow. The first figure refused, in
// the order listed, is the one reported.
std::optional<FigureRefused> SaleBillModel::billFigureRefusal(bool tender) const {
    const BillHeader& h = header;
    const auto amount = [](double v, const char* caption, BillBox box) {
        return refusedFigure(FigureKind::Amount, v, QLatin1String(caption), box);
    };
    for (auto r : {refusedFigure(FigureKind::DiscountPercent, h.discRate,
                                 QStringLiteral("Discount @"), BillBox::DiscRate),
                   amount(h.addCharge, "Add Amt", BillBox::AddCharge),
                   amount(h.advance, "Advance", BillBox::Advance),
                   amount(h.returnAmt, "Sales return", BillBox::ReturnAmt)})
        if (r) return r;
    if (!tender) return std::nullopt;
    for (auto r : {amount(h.cash, "Cash Amount", BillBox::Cash),
                   amount(h.credit, "Credit Amount", BillBox::Credit),
                   amount(h.card, "Card (D/C)", BillBox::Card),
                   amount(h.wallet, "Wallet Amount", BillBox::Wallet),
                   amount(h.received, "Payment", BillBox::Received),
                   amount(h.drAmt, "Received", BillBox::DrAmt)})
        if (r) return r;
    return std::nullopt;
}

// Turns the entry line into a working line. The checks run in a fixed order, and the first that
// fails returns its message and the box to go to before anything is written. After a successful
// write the entry line is cleared for the next item.
AddOutcome SaleBillModel::add() {
    AddOutcome out;
    // 1. Total.
    line.total = line.qty * line.rate;
    // 2. Date.
    const QDate date = DateFromText(header.dateText);
    if (!date.isValid()) {
        out.refusal = BillMessage{QStringLiteral("Invalid Date !!"), BillMessage::Plain};
        out.focus = BillBox::Date;
        return out;
    }
    // 3. Item.
    const QString icode = line.icode.trimmed();
    // The item's tax code with its terms, and the stored batch typed with
    // its net rate (4. below), in one read.
    const bool batchMadeAtSave = settings.autoPurchase == 1 && !header.returnMode;
    // The batch is looked up along with the item just when one is typed and it has to exist
    // already. With automatic purchase the batch of a sale line is made at the save, so it cannot
    // be asked for here.
    const bool askBatch = !batchMadeAtSave && !line.bhno.trimmed().isEmpty();
    QStringList taxColumns;
    // Each tax column gets the prefix of the joined table, because Product has columns of its own
    // in the same query.
    for (const QString& c : kTaxTermColumns.split(QStringLiteral(", ")))
        taxColumns << QStringLiteral("t.") + c;
    QString batchColumns;
    QVariantList values;
    if (askBatch) {
        batchColumns = QStringLiteral(", ") + StoredBatchColumnSql(QStringLiteral("Bhno")) +
                       QStringLiteral(", ") + StoredBatchColumnSql(QStringLiteral("NRATE"));
        values << StoredBatchColumnValues(icode, line.bhno)
               << StoredBatchColumnValues(icode, line.bhno);
    }
    // The item code is bound last: the batch sub-queries stand in the select list, ahead of the
    // WHERE, so their values have to come first.
    values << icode;
    // The join takes the Tax row with the lowest id for the code, so a code stored twice still
    // gives one row per item. An item without a Tax row is returned as well, with a Null t.id that
    // tells TaxTermsOf nothing was found.
    const QList<QVariantList> item = db_.rows(
        QStringLiteral("SELECT p.STax, t.id, %1%2 FROM Product p LEFT JOIN Tax t ON t.id = "
                       "(SELECT MIN(x.id) FROM Tax x WHERE x.TaxCode = TRIM(p.STax)) WHERE "
                       "p.ICode = ?")
            .arg(taxColumns.join(QStringLiteral(", ")), batchColumns),
        values);
    if (item.isEmpty()) {
        out.refusal = BillMessage{QStringLiteral("Invalid Item Code !!"), BillMessage::Critical};
        out.focus = BillBox::ICode;
        return out;
    }
    line.taxCode = NullText(item[0][0]);
    const TaxCodeTerms taxTerms = TaxTermsOf(item[0], 2, !item[0][1].isNull());
    // 4. Batch: a batch typed is one the item has, named as it is stored;
    // a sale line whose vendor's purchase makes its batch at the save
    // excepted.
    const int batchAt = 2 + int(taxColumns.size());
    QList<QVariantList> batch;
    bool batchRead = false;
    if (askBatch) {
        if (!item[0][batchAt].isNull()) {
            line.bhno = NullText(item[0][batchAt]);
            // Stored as net rate, then batch number, the same order as the two queries below, so
            // the net rate can be taken from the first column whichever way the batch was found.
            batch = {{item[0][batchAt + 1], item[0][batchAt]}};
            batchRead = true;
        } else {
            // The mark of an item without batches, else a batch it lacks.
            const std::optional<QString> stored = StoredBatchOf(db_, icode, line.bhno);
            if (!stored) {
                out.refusal =
                    BillMessage{UnknownBatchText(icode, line.bhno), BillMessage::Critical};
                out.focus = BillBox::Batch;
                return out;
            }
            line.bhno = *stored;
        }
    }
    if (!batchRead && !line.bhno.trimmed().isEmpty()) {
        batch = db_.rows(
            QStringLiteral("SELECT NRATE, BHNO FROM Batch WHERE ICode = ? AND BHNO = ? LIMIT 1"),
            {icode, line.bhno.trimmed()});
    } else if (!batchRead) {
        // With no batch typed the line takes the item's first batch by bill number, whether or not
        // it has stock; the stock check comes later. An item without batches gets the mark "*".
        batch = db_.rows(
            QStringLiteral(
                "SELECT NRATE, BHNO FROM Batch WHERE ICode = ? ORDER BY Billno, id LIMIT 1"),
            {icode});
        line.bhno = batch.isEmpty() ? QStringLiteral("*") : NullText(batch[0][1]);
    }
    if (!batch.isEmpty()) line.pnRate = NullVal(batch[0][0]);
    // 5. Net sale rate.
    const double rate = line.rate;
    // The line discount comes off first and the bill discount off what is left: a rate of 100 with
    // 10% and then 5% gives 90 and then 85.5.
    double r = rate - rate * line.disc * 0.01;
    const double netSRate = r - r * header.discRate * 0.01;
    // 6. Quantity, then every figure of the line and those of the bill its net
    // rate and totals are worked out from.
    const double qtyBox = line.qty, freeBox = line.free;
    // Free goods count, so a line of quantity 0 with 1 free is allowed, while 0 and 0 is refused.
    if (qtyBox + freeBox <= 0) {
        out.refusal = BillMessage{QStringLiteral("Invalid Qty !!"), BillMessage::Critical};
        out.focus = BillBox::Qty;
        return out;
    }
    // The bill's figures are tested here too, since its discount is already part of the net sale
    // rate stored with the line.
    for (auto f : {lineFigureRefusal(), billFigureRefusal(false)})
        if (f) {
            out.refusal = f->message;
            out.focus = f->box;
            return out;
        }
    const QString kind = header.returnMode ? QStringLiteral("L") : QStringLiteral("S");
    const bool editing = lineMode.toUpper() == QLatin1String("EDIT");
    // 7. Stock.
    if (!header.returnMode && settings.negative == 1) {
        const StockCheck c = lineStockCheck(kind, rate);
        if (c.refused) {
            // A merge names the pieces of the line it would make.
            out.refusal = BillMessage{stockMessage(c.available, c.asked), BillMessage::Critical};
            out.focus = BillBox::Qty;
            return out;
        }
    }
    // 8. Rate and inclusive tax.
    double idisc = 0, irate = 0;
    // A line without a rate is still written; the screen just gets a warning to show with the
    // outcome.
    if (rate <= 0) {
        out.warnings << BillMessage{QStringLiteral("Zero Rate !!"), BillMessage::Information};
    } else {
        // For tax included in the price, share is the percentage of the rate that is tax: a rate
        // of 100 with a share of 20 leaves 80 before tax. For other codes the rate is kept whole.
        idisc = taxTerms.inclusive ? taxTerms.share : 0;
        irate = rate - rate * idisc * 0.01;
    }
    const double netPRate = line.pnRate;
    // 9.-11. Edit, merge or a new line; its copy in Sld under this counter.
    const bool copy = !savedBill();
    const QVariant vdate = SqlDateParam(date);
    bool batchGone = false, refused = false;
    std::optional<OwnRow> target;
    double q = 0, free = 0, total = 0;
    RunAction(db_, [&](UnitOfWork&) {
        // Set afresh inside the action, so that a run of it never starts with the result of an
        // earlier one.
        batchGone = refused = false;
        // A batch deleted since it was read is not written. Without an
        // edit, the line to merge into, a new line's number, that check and
        // (where rows are locked) the locks of the batch and its item before
        // their stock is summed are one read.
        const QString bhno = line.bhno.trimmed();
        // "*" stands for an item without batches, so there is no Batch row to look for under that
        // name.
        const bool namedBatch = !batchMadeAtSave && !bhno.isEmpty() && bhno != QLatin1String("*");
        std::optional<int> newSrno;
        if (editing) {
            target = editTarget(kind);
            batchGone = !batchMadeAtSave && !StoredBatchOf(db_, icode, line.bhno);
        } else {
            // The values are gathered in the order their placeholders appear in the text below:
            // the highest line number, the batch check, the locks, then the merge query. The calls
            // that append to params must not be swapped.
            QVariantList params = keyParams() + QVariantList{kind} + StoredBatchValues(icode, bhno);
            const QStringList locks = BatchAndItemLockTerms(db_, icode, bhno, params);
            const QString merge = mergeTargetSql(kind, rate, params);
            // The one-row table on the left makes sure a row comes back even when there is no line
            // to merge into. Columns 0 to 5 are then Null, while 6 still holds the highest line
            // number and 7 tells whether the batch exists.
            const QVariantList r =
                db_.rows(QStringLiteral("SELECT m.id, m.SRNO, m.QNTY, m.FREE, m.ICODE, m.BHNO, "
                                        "(SELECT MAX(SRNO) FROM tempSld WHERE ") +
                             keyCondition() +
                             QStringLiteral(" AND REC_TYPE = ?), (SELECT 1 FROM Batch WHERE ") +
                             StoredBatchCondition() + QStringLiteral(" LIMIT 1)") +
                             (locks.isEmpty()
                                  ? QString()
                                  : QStringLiteral(", ") + locks.join(QStringLiteral(", "))) +
                             QStringLiteral(" FROM (SELECT 1 AS one) d LEFT JOIN (") + merge +
                             QStringLiteral(") m ON 1 = 1"),
                         params)
                    .value(0);
            target = ownRowOf(r);
            newSrno = int(NullVal(r.value(6))) + 1;
            if (namedBatch)
                batchGone = r.value(7).isNull();
            else
                batchGone = !batchMadeAtSave && !StoredBatchOf(db_, icode, line.bhno);
        }
        // A merge adds and an edit replaces: with 3 on the held line and 2 typed, a merge at rate
        // 50 stores 5 and a total of 250, while an edit stores 2 and the total from its box.
        q = editing || !target ? qtyBox : target->qty + qtyBox;
        free = editing || !target ? freeBox : target->free + freeBox;
        total = editing ? line.total : rate * q;
        // A merge must not carry the line past what a shop can mean either.
        if (target && !editing)
            for (auto f :
                 {refusedFigure(
                      header.returnMode ? FigureKind::Quantity : SaleQuantityKind(q, free), q,
                      QStringLiteral("Qty"), BillBox::Qty),
                  refusedFigure(FigureKind::FreeQuantity, free, QStringLiteral("Free"),
                                BillBox::Free),
                  refusedFigure(FigureKind::Amount, total, QStringLiteral("Total"), BillBox::Qty)})
                if (f) {
                    out.refusal = f->message;
                    out.focus = f->box;
                    refused = true;
                    return;
                }
        const LineStockColumns stock = StockColumnsOf(kind, q + free);
        if (batchGone) return;
        if (target) {
            // A merge into a return line leaves the remark it already has; an edit, or a merge
            // into a sale line, writes the one from the entry box.
            const bool withRemark = editing || kind == QLatin1String("S");
            const QString set =
                QStringLiteral(
                    "VDate = ?, AcNo = ?, ACNAME = ?, ICODE = ?, INAME = ?, BHNO = ?, QNTY = ?, "
                    "FREE = ?, RATE = ?, DISC = ?, TOTAL = ?, TAX = ?, EXTRA1 = ?, STKIN = ?, "
                    "STKOUT = ?, NETSRATE = ?, NETPRATE = ?, NETSAMT = ?, NETPAMT = ?, IRATE = ?, "
                    "ITOTAL = ?, LOTNO = ?, ACTYPE = '', SMan = ?, IDISC = ?, SSIZE = ?, COLOUR = "
                    "?, "
                    "Mfg = ?, Exp = ?, STYLE = ?, ICOMM = ?, SCOMM = ?, MRP = ?") +
                (withRemark ? QStringLiteral(", REMARK = ?") : QString());
            // The order has to match the column list above exactly, because the same list serves
            // both updates. The remark and the row's key are appended after it.
            QVariantList values{vdate,
                                header.acNo,
                                header.acName,
                                icode,
                                line.iname,
                                line.bhno.trimmed(),
                                q,
                                free,
                                rate,
                                line.disc,
                                total,
                                line.taxCode,
                                line.extra,
                                stock.in,
                                stock.out,
                                netSRate,
                                netPRate,
                                q * netSRate,
                                q * netPRate,
                                irate,
                                irate * q,
                                line.lotNo,
                                header.salesman,
                                idisc,
                                line.size,
                                line.colour,
                                line.mfg,
                                line.exp,
                                line.style,
                                line.icomm,
                                line.scomm,
                                line.mrp};
            if (withRemark) values << line.remark;
            db_.execCount(
                QStringLiteral("UPDATE tempSld SET ") + set + QStringLiteral(" WHERE id = ?"),
                values + QVariantList{target->id});
            // The copy has an id of its own, so it is found by bill, counter, computer, kind and
            // line number. That is why a line keeps its number for as long as it is edited or
            // merged into.
            if (copy)
                db_.execCount(
                    QStringLiteral("UPDATE Sld SET ") + set +
                        QStringLiteral(" WHERE Billno = ? AND SR = ? AND COUNTERNO = ? "
                                       "AND ComputerName = ? AND Rec_Type = ? AND Srno = ?"),
                    values + keyParams() + QVariantList{kind, target->srno});
        } else {
            // The read above has already worked out the number for a new line. An edit whose row
            // is no longer there has none, so it is written as a new line with a number asked for
            // here.
            const int srno = newSrno ? *newSrno : nextSrno(kind);
            lineSrno = srno;
            WorkingSaleLine w;
            w.billNo = header.billNo.trimmed();
            w.vdate = vdate;
            w.acNo = header.acNo;
            w.acName = header.acName;
            w.icode = icode;
            w.iname = line.iname;
            w.bhno = line.bhno.trimmed();
            w.qty = q;
            w.free = free;
            w.rate = rate;
            w.disc = line.disc;
            w.total = total;
            w.tax = line.taxCode;
            w.recType = kind;
            w.srno = srno;
            w.extra1 = line.extra;
            w.series = header.series.trimmed();
            w.counter = header.counter.trimmed();
            w.netSRate = netSRate;
            w.netPRate = netPRate;
            w.netSAmt = q * netSRate;
            w.netPAmt = q * netPRate;
            w.irate = irate;
            w.itotal = irate * q;
            w.lotNo = line.lotNo;
            w.sman = header.salesman;
            w.idisc = idisc;
            w.size = line.size;
            w.colour = line.colour;
            w.mfg = line.mfg;
            w.exp = line.exp;
            w.style = line.style;
            w.remark = line.remark;
            w.icomm = line.icomm;
            w.scomm = line.scomm;
            w.computer = computer_;
            w.mrp = line.mrp;
            InsertWorkingSaleLine(db_, w, copy);
        }
        // The stock counts the copy at once; an edit may have moved the line
        // off another batch. A merge is into a line of the same batch, whose
        // rows the read above locked.
        if (!editing) {
            UpdateHeldBatchAndItemStock(db_, icode, line.bhno.trimmed());
            return;
        }
        // An edit may move the line to another item or batch. target still holds the old pair as
        // read before the update, so both sides are recalculated: one gets its pieces back, the
        // other gives them.
        QList<QPair<QString, QString>> batches{{icode, line.bhno.trimmed()}};
        if (target) batches.append({target->icode, target->bhno});
        UpdateDocumentStock(db_, batches);
    });
    // A refused merge leaves the entry line as typed, so the user can correct the quantity and add
    // again.
    if (refused) return out;
    line.total = total;
    if (batchGone) {
        out.refusal = BillMessage{UnknownBatchText(icode, line.bhno), BillMessage::Critical};
        out.focus = BillBox::Batch;
        return out;
    }
    out.written = true;
    lineMode = QStringLiteral("New");
    clearItemLine();
    out.focus = BillBox::ICode;
    return out;
}

// Writes one working line and, when asked, its twin in Sld. The stock in and out columns are not
// taken from the caller but worked out from the kind and the quantity with free goods, so they
// cannot disagree with the line.
void InsertWorkingSaleLine(const Db& db, const WorkingSaleLine& w, bool copyToSld) {
    const LineStockColumns stock = StockColumnsOf(w.recType, w.qty + w.free);
    // One value for each name in cols, in the same order; a column added to one has to be added at
    // the same place in the other and needs one more placeholder.
    const QVariantList values{w.billNo, w.vdate,   w.acNo,     w.acName,   w.icode,    w.iname,
                              w.bhno,   w.qty,     w.free,     w.rate,     w.disc,     w.total,
                              w.tax,    w.recType, w.srno,     w.extra1,   stock.in,   stock.out,
                              w.series, w.counter, w.netSRate, w.netPRate, w.netSAmt,  w.netPAmt,
                              w.irate,  w.itotal,  w.lotNo,    w.acType,   w.sman,     w.idisc,
                              w.size,   w.colour,  w.mfg,      w.exp,      w.style,    w.remark,
                              w.icomm,  w.scomm,   w.poid,     w.poNo,     w.computer, w.mrp};
    const QString cols = QStringLiteral(
        "(Billno, Vdate, Acno, Acname, ICode, Iname, Bhno, Qnty, Free, Rate, Disc, Total, Tax, "
        "Rec_type, Srno, Extra1, STKIn, STKOut, Sr, CounterNo, NetSRate, NetPRate, NetSAmt, "
        "NetPAmt, IRate, ITotal, LotNo, AcType, Sman, IDISC, SSize, Colour, Mfg, Exp, Style, "
        "REMARK, ICOMM, SCOMM, POID, PONO, ComputerName, MRP) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?, ?)");
    // Kept statements: a line's Add is a keystroke, and a one-off statement
    // costs the server two more round trips to prepare and drop.
    if (copyToSld && dialect::writesInWith(db.engine())) {
        // The line and its copy in one statement (one round trip).
        db.execCount(QStringLiteral("WITH w AS (INSERT INTO tempSld ") + cols +
                         QStringLiteral(" RETURNING id) INSERT INTO Sld ") + cols,
                     values + values);
        return;
    }
    db.execCount(QStringLiteral("INSERT INTO tempSld ") + cols, values);
    if (copyToSld) db.execCount(QStringLiteral("INSERT INTO Sld ") + cols, values);
}

// Brings a stored line back into the entry boxes for change. The id alone is not enough: the row
// also has to be of this kind and belong to this bill, counter and computer, otherwise false is
// returned and the entry line is not touched.
bool SaleBillModel::loadLine(qint64 id, const QString& kind) {
    const QList<QVariantList> rows = db_.rows(
        QStringLiteral(
            "SELECT ICODE, INAME, REMARK, BHNO, QNTY, FREE, RATE, DISC, TOTAL, TAX, "
            "SSIZE, COLOUR, Exp, Mfg, LOTNO, STYLE, SRNO, EXTRA1, MRP FROM tempSld WHERE id = ? "
            "AND REC_TYPE = ? AND ") +
            keyCondition(),
        QVariantList{id, kind} + keyParams());
    if (rows.isEmpty()) return false;
    const QVariantList& r = rows.first();
    lineMode = QStringLiteral("Edit");
    // The line number goes into lineSrno, which editTarget and the stock check use to find this
    // row again when the change is added.
    ReadFields(r, 0, line.icode, line.iname, line.remark, line.bhno, line.qty, line.free, line.rate,
               line.disc, line.total, line.taxCode, line.size, line.colour, line.exp, line.mfg,
               line.lotNo, line.style, lineSrno, line.extra, line.mrp);
    line.lastLoadedName = line.iname;
    line.id = QString::number(id);
    return true;
}

// Deletes a working line and its copy, then recalculates the stock. The row is read before the
// delete because its line number is needed to find the copy, and its item and batch to give the
// stock back.
bool SaleBillModel::removeLine(qint64 id, const QString& kind) {
    const QList<QVariantList> rows = db_.rows(
        QStringLiteral("SELECT SRNO, ICODE, BHNO FROM tempSld WHERE id = ? AND REC_TYPE = ? AND ") +
            keyCondition(),
        QVariantList{id, kind} + keyParams());
    if (rows.isEmpty()) return false;
    const int srno = int(NullVal(rows[0][0]));
    // The batches of the sale lines as listed before the removal, and the removed line's.
    QList<QPair<QString, QString>> batches;
    for (const WorkLine& l : lines(QStringLiteral("S"))) batches.append({l.icode, l.bhno});
    batches.append({NullText(rows[0][1]), NullText(rows[0][2])});
    RunAction(db_, [&](UnitOfWork&) {
        db_.execCount(QStringLiteral("DELETE FROM tempSld WHERE id = ?"), {id});
        // Only this counter's copy; a recalled bill changes when it is saved.
        if (!savedBill())
            db_.execCount(QStringLiteral("DELETE FROM Sld WHERE Billno = ? AND SR = ? AND "
                                         "COUNTERNO = ? AND ComputerName = ? AND Rec_Type = ? "
                                         "AND Srno = ?"),
                          keyParams() + QVariantList{kind, srno});
        UpdateDocumentStock(db_, batches);
    });
    // When the line just removed is the one open for change, the edit ends with it and the next
    // add makes or merges a line as usual.
    if (lineMode.toUpper() == QLatin1String("EDIT") && lineSrno == srno)
        lineMode = QStringLiteral("New");
    return true;
}

// Reads the lines of one kind, the newest first, each with the terms of its tax code joined on.
// Both the grid and the tax calculation can use the result without a further read per line.
QList<WorkLine> SaleBillModel::lines(const QString& kind) const {
    const QList<QVariantList> rows = db_.rows(
        QStringLiteral("SELECT t.id, t.SRNO, t.ICODE, t.INAME, t.BHNO, t.STYLE, t.COLOUR, t.SSIZE, "
                       "t.MRP, t.QNTY, t.FREE, t.RATE, t.DISC, t.TAX, t.TOTAL, t.LOTNO, t.EXTRA1, "
                       "t.Exp, t.SMan, x.TaxRate, x.OnInclusive, x.Cst, x.STax, x.TaxCode "
                       "FROM tempSld t LEFT JOIN Tax x ON x.TaxCode = t.TAX "
                       "WHERE t.BillNo = ? AND t.Sr = ? AND t.COUNTERNO = ? AND t.ComputerName = ? "
                       "AND t.REC_TYPE = ? ORDER BY t.SRNO DESC"),
        keyParams() + QVariantList{kind});
    QList<WorkLine> out;
    QSet<qint64> seen;
    for (const QVariantList& r : rows) {
        // A code held twice in Tax joins twice: the first row counts.
        if (seen.contains(r[0].toLongLong())) continue;
        seen.insert(r[0].toLongLong());
        WorkLine l;
        l.kind = kind;
        ReadFields(r, 0, l.id, l.srno, l.icode, l.iname, l.bhno, l.style, l.colour, l.size, l.mrp,
                   l.qty, l.free, l.rate, l.disc, l.taxCode, l.total, l.lotNo, l.extra1, l.exp,
                   l.sman);
        // The joined tax code, column 23, shows whether a Tax row was found; without one the four
        // terms read as 0 and found is false. Cst is taken as the cess and STax as the share.
        l.tax.found = !r[23].isNull();
        l.tax.rate = NullVal(r[19]);
        l.tax.inclusive = NullVal(r[20]) == 1;
        l.tax.cess = NullVal(r[21]);
        l.tax.share = NullVal(r[22]);
        out.append(l);
    }
    return out;
}

// Counts the sale lines each of counters 1 to 5 holds under this bill number on this computer,
// with counter 1 at index 0. A counter that is no number, or outside that range, is passed over.
CounterCounts SaleBillModel::counterCounts() const {
    CounterCounts c;
    const QList<QVariantList> rows = db_.rows(
        QStringLiteral("SELECT COUNTERNO, COUNT(*) FROM tempSld WHERE BillNo = ? AND Sr = ? AND "
                       "ComputerName = ? AND REC_TYPE = 'S' GROUP BY COUNTERNO"),
        {header.billNo.trimmed(), header.series.trimmed(), computer_});
    for (const QVariantList& r : rows) {
        bool ok = false;
        const int n = NullText(r[0]).trimmed().toInt(&ok);
        if (ok && n >= 1 && n <= 5) c.count[n - 1] = r[1].toInt();
    }
    return c;
}

// The screen may close when this counter has no sale lines in work. Return lines are not counted,
// and without a bill number there is nothing to look up.
bool SaleBillModel::mayClose() const {
    if (header.billNo.trimmed().isEmpty()) return true;
    return db_.scalar(QStringLiteral("SELECT COUNT(*) FROM tempSld WHERE ") + keyCondition() +
                          QStringLiteral(" AND REC_TYPE = 'S'"),
                      keyParams())
               .toInt() == 0;
}

// --- GST and totals ---------------------------------------------------------------

namespace {

// Rounding first keeps the tax in step with what the user sees: a rate stored as 12.346 is taxed
// as 12.35.
TaxLineIn taxLineOf(const WorkLine& l) {
    TaxLineIn in;
    in.id = l.id;
    in.srno = l.srno;
    in.icode = l.icode;
    in.qty = l.qty;
    // The list shows rate, discount and total at two decimals.
    in.rate = RoundHalfAway(l.rate, 2);
    in.disc = RoundHalfAway(l.disc, 2);
    in.total = RoundHalfAway(l.total, 2);
    in.taxCode = l.taxCode;
    in.tax = l.tax;
    return in;
}

}  // namespace

// Works out the totals of the sale lines and keeps the lines with their taxes in heldIn_ and
// heldOut_, so that writeHeldTaxes can store them now or later without calculating again.
BillTotals SaleBillModel::calcBillTaxes(bool writeLines) {
    // A bill figure no shop means is refused where it is shown; the lines'
    // taxes are not worked out from it.
    if (billFigureRefusal(false)) {
        // The held lines are emptied so that a later write cannot store taxes from before the
        // refused figure. The totals returned are the last ones worked out.
        heldIn_.clear();
        heldOut_.clear();
        return totals;
    }
    const QList<WorkLine> sale = lines(QStringLiteral("S"));
    QList<TaxLineIn> in;
    QStringList codes;
    // Each item code is gathered once, letter case aside, so that the slab rules of all items come
    // from one call however many lines repeat an item.
    for (const WorkLine& l : sale)
        if (!codes.contains(l.icode.trimmed(), Qt::CaseInsensitive)) codes << l.icode.trimmed();
    const QHash<QString, HsnSlabs> slabs = ItemTwoSlabRules(db_, codes);
    for (const WorkLine& l : sale) {
        TaxLineIn t = taxLineOf(l);
        // The rules are looked up by the trimmed code in capitals, since a line may hold the same
        // code in another spelling. An item without slab rules keeps its ordinary tax terms.
        const auto it = slabs.find(l.icode.trimmed().toUpper());
        if (it != slabs.end()) t.slabs = it.value();
        in.append(t);
    }
    TaxBillIn bill;
    bill.discRate = header.discRate;
    bill.addCharge = header.addCharge;
    bill.returnAmt = header.returnAmt;
    bill.advance = header.advance;
    bill.local = IsLocalCustomerType(header.customerType);
    bill.roundf = settings.roundf == 1;
    bill.newBill = header.billMode.toUpper() == QLatin1String("NEW");
    QList<TaxLineOut> out;
    // Shown as the save will store them.
    totals = AsSaved(ComputeBill(StandardSaleTaxRules(), in, bill, &out), out);
    totalsShown = true;
    heldIn_ = in;
    heldOut_ = out;
    if (writeLines) writeHeldTaxes();
    return totals;
}

TenderBox SaleBillModel::tenderBox() const {
    return ProposedTenderBox(
        IsCardBill(db_, header.payKind, header.acNo),
        header.payType.trimmed().compare(QLatin1String("C"), Qt::CaseInsensitive) == 0);
}

// Puts what is left to pay into the one box that suits the bill and empties the others that could
// hold it. It reads the bill amount as shown in the header, so the totals have to be there first.
void SaleBillModel::moveTender() {
    BillHeader& h = header;
    const double bill = LeadingNumber(h.billAmt);
    switch (tenderBox()) {
        case TenderBox::Card:
            h.cash = 0;
            h.card = CashRemainder(bill, h.advance, 0, h.credit, h.wallet);
            break;
        case TenderBox::Cash:
            h.card = 0;
            h.cash = CashRemainder(bill, h.advance, 0, h.credit, h.wallet);
            break;
        case TenderBox::Credit:
            h.cash = h.card = 0;
            // The old credit is passed as 0 here, unlike in the cases above, because it is the
            // very figure being worked out and must not be taken off itself.
            h.credit = CashRemainder(bill, h.advance, 0, 0, h.wallet);
            break;
    }
}

// Stores what the last calcBillTaxes worked out. It does not calculate anything, so after a line
// or bill figure has changed the taxes have to be worked out again before this is called.
void SaleBillModel::writeHeldTaxes() {
    WriteLineTaxes(db_, LineTaxTable::WorkingLines,
                   keyCondition() + QStringLiteral(" AND REC_TYPE = 'S'"), keyParams(), heldIn_,
                   heldOut_, LineTaxColumns{true, true});
}

// Works out the tax of the goods taken back, stores it on the return lines and sets the amount the
// bill takes off for them.
void SaleBillModel::calcReturnTaxes() {
    // A chosen credit note keeps its balance as the return amount.
    if (!header.creditNote.trimmed().isEmpty()) return;
    // Cleared before the lines are read, so that an amount from return lines since removed does
    // not stay on the bill.
    header.returnAmt = 0;
    const QList<WorkLine> ret = lines(QStringLiteral("L"));
    QList<TaxLineIn> in;
    // The stored figures go in unrounded here, unlike the sale lines, which pass through taxLineOf
    // first.
    for (const WorkLine& l : ret) {
        TaxLineIn t;
        t.srno = l.srno;
        t.icode = l.icode;
        t.qty = l.qty;
        t.rate = l.rate;
        t.disc = l.disc;
        t.total = l.total;
        t.taxCode = l.taxCode;
        t.tax = l.tax;
        in.append(t);
    }
    TaxBillIn bill;
    bill.local = IsLocalCustomerType(header.customerType);
    bill.roundf = settings.roundf == 1;
    QList<TaxLineOut> out;
    const BillTotals t = ComputeBill(StandardReturnTaxRules(), in, bill, &out);
    // A line whose code has no Tax row keeps what it holds.
    QList<TaxLineIn> taxedIn;
    QList<TaxLineOut> taxedOut;
    // in and out run in step, one entry per line, so the same index is taken from both and the two
    // new lists stay in step as well.
    for (int i = 0; i < in.size(); ++i)
        if (!out[i].skipped) {
            taxedIn << in[i];
            taxedOut << out[i];
        }
    // With no taxed line there is nothing to store and no action is opened. The return amount
    // below is still worked out from all the lines, the skipped ones included.
    if (!taxedIn.isEmpty())
        RunAction(db_, [&](UnitOfWork&) {
            WriteLineTaxes(db_, LineTaxTable::WorkingLines,
                           keyCondition() + QStringLiteral(" AND REC_TYPE = 'L'"), keyParams(),
                           taxedIn, taxedOut);
        });
    // The amount the bill takes off as its save stores it, to the paisa.
    header.returnAmt = in.isEmpty() ? 0 : AsSaved(t, out).billAmt;
}
