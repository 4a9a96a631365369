/*
 * Checks the ticked rows of a sheet listing and writes them to the database: parties as Head
 * accounts, products as Product items, and stock rows as items and batches, with lines on the
 * purchase bill when imported as a purchase. ImportSheet writes nothing until the check has
 * returned no refusal; it then takes its locks and hands the ticked rows to one importer through a
 * SheetRun. The importers look up existing keys in chunks and insert what is missing, so existing
 * accounts and items keep their values. For stock the order matters: masters, items, batches, bill
 * lines, then stock and totals.
 */
#include "exchange/sheet_import.h"

#include <QHash>
#include <QSet>
#include <cmath>

#include "common/draft_batches.h"
#include "common/entry_values.h"
#include "common/nulls.h"
#include "common/text_format.h"
#include "common/xls_sheet.h"
#include "db/app_error.h"
#include "db/dialect.h"
#include "db/series_locks.h"
#include "masters/account_heads.h"
#include "masters/batch_service.h"
#include "masters/master_checks.h"
#include "masters/master_code.h"
#include "masters/products.h"
#include "posting/stock_recompute.h"

namespace {

// --- Columns of the layouts (from 0) -------------------------------------------

namespace party {
// The order is the sheet's column order, so a name put in the middle moves those after it to other
// cells. Code is column 1 and Kind column 17.
enum {
    CType,
    Code,
    Name,
    Contact,
    State,
    Add1,
    Add2,
    Add3,
    Phone,
    Mobile,
    Email,
    Area,
    OpDr,
    OpCr,
    Disc,
    Gstin,
    Aadhaar,
    Kind
};
}
namespace item {
// Extra1 is column 14. The other four extra texts follow it as Extra1 + 1 to Extra1 + 4, columns
// 15 to 18, so a new column cannot simply be added after it.
enum {
    Code,
    Name,
    Category,
    Company,
    Gst,
    MinLevel,
    MaxLevel,
    Unit,
    Mrp,
    SaleRate,
    PurRate,
    Hsn,
    Description,
    Barcode,
    Extra1
};
}
// Stock columns as in the sheet without barcode; the barcode sheet adds one.
namespace stock {
enum {
    Code,
    Name,
    Colour,
    Category,
    Hsn,
    Brand,
    Style,
    Size,
    Qty,
    SRate,
    Mrp,
    PRate,
    NRate,
    Gst,
    StockType,
    Rack,
    Godown,
    Mfg,
    Exp,
    Vendor,
    Remark
};
}

// In the barcode sheet column 0 is the barcode, so Qty moves from 8 to 9. Every index of the stock
// layout needs this added before it is used on a row. The importer also reads a non-zero shift as
// the sign of a barcode sheet.
int stockShift(SheetKind k) { return k == SheetKind::BarcodeStock ? 1 : 0; }

// A column the check must be able to read as a number; whole also refuses fractions, for levels
// that are stored as integers.
struct SheetNumberColumn {
    int column;
    bool whole;
};
// The longest trimmed text a cell may hold; a width of zero or less sets no limit.
struct SheetTextColumn {
    int column;
    int width;
};

// The columns the check parses. A numeric column missing here would not be refused when
// unreadable, and sheetNumber would quietly give 0 for it.
QList<SheetNumberColumn> numberColumnsOf(SheetKind k) {
    switch (k) {
        case SheetKind::Parties:
            return {{party::OpDr, false}, {party::OpCr, false}, {party::Disc, false}};
        case SheetKind::Products:
            return {{item::Gst, false}, {item::MinLevel, true},  {item::MaxLevel, true},
                    {item::Mrp, false}, {item::SaleRate, false}, {item::PurRate, false}};
        default: {
            const int o = stockShift(k);
            QList<SheetNumberColumn> out;
            for (int c :
                 {stock::Qty, stock::SRate, stock::Mrp, stock::PRate, stock::NRate, stock::Gst})
                out << SheetNumberColumn{c + o, false};
            return out;
        }
    }
}

// Where the tax rate stands, or -1 for parties, which have none; the check then skips the tax code
// test.
int gstColumnOf(SheetKind k) {
    if (k == SheetKind::Products) return item::Gst;
    if (k == SheetKind::Parties) return -1;
    return stock::Gst + stockShift(k);
}

// Ties each text cell to the database columns it is written to, so that an overlong text is
// refused with its cell named before anything is written. Where a text goes to more than one
// table, they are listed together, as a category is for Product.IGroup and IGroup.GName.
QList<SheetTextColumn> textColumnsOf(SheetKind k) {
    switch (k) {
        case SheetKind::Parties:
            return {{party::Code, ColumnWidth({{"Head", "Acno"}})},
                    {party::Name, ColumnWidth({{"Head", "Acname"}})},
                    {party::State, ColumnWidth({{"Head", "Fax"}})},
                    {party::Add1, ColumnWidth({{"Head", "Add1"}})},
                    {party::Add2, ColumnWidth({{"Head", "Add2"}})},
                    {party::Add3, ColumnWidth({{"Head", "ADD3"}})},
                    {party::Phone, ColumnWidth({{"Head", "Phno"}})},
                    {party::Mobile, ColumnWidth({{"Head", "MNo"}})},
                    {party::Email, ColumnWidth({{"Head", "Email"}})},
                    {party::Area, ColumnWidth({{"Head", "AREA"}})},
                    {party::Gstin, ColumnWidth({{"Head", "VATNo"}})},
                    {party::Aadhaar, ColumnWidth({{"Head", "CSTNo"}})},
                    {party::Kind, ColumnWidth({{"Head", "PAymentType"}})}};
        case SheetKind::Products:
            return {{item::Code, ProductTextWidth(ProductField::Code)},
                    {item::Name, ProductTextWidth(ProductField::Name)},
                    {item::Category, ColumnWidth({{"Product", "IGroup"}, {"IGroup", "GName"}})},
                    {item::Company, ColumnWidth({{"Product", "Company"}, {"Company", "CompName"}})},
                    {item::Unit, ProductTextWidth(ProductField::Packing)},
                    {item::Hsn, ProductTextWidth(ProductField::Hsn)},
                    {item::Description, ProductTextWidth(ProductField::Description)},
                    {item::Barcode, ColumnWidth({{"Product", "Lotno"}, {"PRODUCT_BR", "LOTNO"}})},
                    {item::Extra1, ProductTextWidth(ProductField::Extra1)},
                    {item::Extra1 + 1, ProductTextWidth(ProductField::Extra2)},
                    {item::Extra1 + 2, ProductTextWidth(ProductField::Extra3)},
                    {item::Extra1 + 3, ProductTextWidth(ProductField::Extra4)},
                    {item::Extra1 + 4, ProductTextWidth(ProductField::Extra5)}};
        default: {
            const int o = stockShift(k);
            QList<SheetTextColumn> out{
                {stock::Code + o,
                 ColumnWidth({{"Product", "ICode"}, {"Batch", "ICode"}, {"Sld", "ICode"}})},
                {stock::Name + o, ProductTextWidth(ProductField::Name)},
                {stock::Colour + o, ColumnWidth({{"Batch", "Colour"}, {"Sld", "Colour"}})},
                {stock::Category + o, ColumnWidth({{"Product", "IGroup"}, {"IGroup", "GName"}})},
                {stock::Hsn + o, ProductTextWidth(ProductField::Hsn)},
                {stock::Brand + o,
                 ColumnWidth(
                     {{"Product", "Company"}, {"Company", "CompName"}, {"Batch", "COMPANY"}})},
                {stock::Style + o, ColumnWidth({{"Batch", "STYLE"}, {"Sld", "STYLE"}})},
                {stock::Size + o, ColumnWidth({{"Batch", "SSize"}, {"Sld", "SSize"}})},
                {stock::Godown + o, ColumnWidth({{"Batch", "GODOWN"}})},
                {stock::Mfg + o, ColumnWidth({{"Batch", "MFG"}, {"Sld", "Mfg"}})},
                {stock::Exp + o, ColumnWidth({{"Batch", "EXP"}, {"Sld", "Exp"}})},
                {stock::Vendor + o, ColumnWidth({{"Batch", "PCode"}})}};
            // The barcode becomes both the lot number and the batch number, so it is measured
            // against both. Stock type, rack and remark are written to a batch just for rows with
            // a barcode, which the sheet without barcode does not have.
            if (o) {
                out << SheetTextColumn{0, ColumnWidth({{"Product", "Lotno"},
                                                       {"Batch", "LotNo"},
                                                       {"Batch", "Bhno"}})}
                    << SheetTextColumn{stock::StockType + o, ColumnWidth({{"Batch", "BRAND"}})}
                    << SheetTextColumn{stock::Rack + o, ColumnWidth({{"Batch", "FIT"}})}
                    << SheetTextColumn{stock::Remark + o, ColumnWidth({{"Batch", "REMARK"}})};
            }
            return out;
        }
    }
}

// A cell past the end of a short row reads as empty text, and whatever does not parse counts as 0.
// The check has already refused unreadable numbers, so the importers can use this without testing
// again.
double sheetNumber(const SheetRow& r, int column) {
    return ParseNumberEntry(r.cells.value(column)).value_or(0.0);
}
QString sheetText(const SheetRow& r, int column) { return r.cells.value(column).trimmed(); }

QString quoted(const QString& t) { return QStringLiteral("\"%1\"").arg(t); }

// The batch number a row without barcode gives: code + MRP + style.
QString sheetBatchNumber(const SheetRow& r, SheetKind k) {
    // Code SH1 with MRP 499.5 and style SLIM gives SH1499.50SLIM. The fixed two decimals make
    // 499.5 and 499.50 name the same batch. The check builds the number with this same function,
    // so what it measures is what gets written.
    const int o = stockShift(k);
    return sheetText(r, stock::Code + o) +
           FormatNumber(sheetNumber(r, stock::Mrp + o), QStringLiteral("#0.00")) +
           sheetText(r, stock::Style + o);
}

// --- Writing by the chunk ---------------------------------------------------------

constexpr qsizetype kSheetChunkRows = 200;

QString sheetRowMarks(int columns, qsizetype rows) {
    // For three columns this is "(?, ?, ?)"; two rows of it are joined as "(?, ?, ?), (?, ?, ?)".
    // It needs at least one column.
    const QString one =
        QStringLiteral("(") + QStringLiteral("?, ").repeated(columns - 1) + QStringLiteral("?)");
    QStringList all;
    all.reserve(rows);
    for (qsizetype i = 0; i < rows; ++i) all << one;
    return all.join(QStringLiteral(", "));
}

// INSERT of many rows, a chunk per statement.
void insertSheetRows(const Db& db, const QString& table, const QStringList& columns,
                     const QList<QVariantList>& rows) {
    // 450 rows go out as statements of 200, 200 and 50, and an empty list runs none. Each row must
    // hold exactly one value per column, in the column order: the values are laid end to end, so
    // one short row would shift the values of those after it.
    for (qsizetype from = 0; from < rows.size(); from += kSheetChunkRows) {
        const qsizetype n = std::min(kSheetChunkRows, rows.size() - from);
        QVariantList v;
        v.reserve(n * columns.size());
        for (qsizetype i = from; i < from + n; ++i) v << rows[i];
        db.execCount(QStringLiteral("INSERT INTO %1 (%2) VALUES ")
                             .arg(table, columns.join(QStringLiteral(", "))) +
                         sheetRowMarks(static_cast<int>(columns.size()), n),
                     v);
    }
}

// Which of the texts a column holds already (compared without letter case),
// read a chunk per statement.
QSet<QString> heldSheetKeys(const Db& db, const QString& table, const QString& column,
                            const QStringList& keys) {
    // The answer is trimmed and upper-cased, so callers must ask it with toUpper(). The texts are
    // bound as parameters; the table and column names go into the SQL as they are and come from
    // literals in this code.
    QSet<QString> held;
    for (qsizetype from = 0; from < keys.size(); from += kSheetChunkRows) {
        const QStringList part = keys.mid(from, kSheetChunkRows);
        QVariantList v;
        for (const QString& k : part) v << k;
        QStringList marks;
        for (qsizetype i = 0; i < part.size(); ++i) marks << QStringLiteral("?");
        for (const QVariantList& r :
             db.rows(QStringLiteral("SELECT %2 FROM %1 WHERE %2 IN (%3)")
                         .arg(table, column, marks.join(QStringLiteral(", "))),
                     v))
            held.insert(NullText(r.at(0)).trimmed().toUpper());
    }
    return held;
}

// Distinct texts in first-seen order, without letter case, blanks left out.
QStringList distinctSheetTexts(const QStringList& texts) {
    // The first spelling is the one kept: "Shirts", "", "SHIRTS" gives just "Shirts".
    QSet<QString> seen;
    QStringList out;
    for (const QString& t : texts) {
        if (t.isEmpty() || seen.contains(t.toUpper())) continue;
        seen.insert(t.toUpper());
        out << t;
    }
    return out;
}

// --- Masters ----------------------------------------------------------------------

struct SheetTaxCodes {
    // The pair of Tax codes that stands for one GST rate: an item takes sale as Stax and purchase
    // as Ptax.
    QString sale, purchase;
};

// Makes the master rows that items refer to and remembers the tax codes by rate. make() has to run
// before codes(), which gives an empty pair for a rate it was not given.
class SheetMasters {
public:
    // Categories, manufacturers and tax codes of the rows: each made once.
    void make(const Db& db, const QStringList& categories, const QStringList& makers,
              const QList<double>& rates) {
        // Each text packs a table, its name column and its code column, so both masters go through
        // the same steps.
        for (const QString& c :
             {QStringLiteral("IGroup|GName|GCode"), QStringLiteral("Company|CompName|CompCode")}) {
            const QStringList p = c.split(QLatin1Char('|'));
            const QStringList names =
                distinctSheetTexts(p[0] == QLatin1String("IGroup") ? categories : makers);
            const QSet<QString> held = heldSheetKeys(db, p[0], p[1], names);
            QList<QVariantList> fresh;
            for (const QString& n : names)
                if (!held.contains(n.toUpper())) fresh << QVariantList{n, n};
            insertSheetRows(db, p[0], {p[1], p[2]}, fresh);
        }
        // Read once, before the loop over the rates. Ordered by id, so that of several rows with
        // the same rate and type the oldest id gives the code.
        QList<QVariantList> taxRows =
            db.rows(QStringLiteral("SELECT TaxCode, taxtype, taxRate FROM Tax ORDER BY id"));
        QList<QVariantList> fresh;
        for (const double rate : rates) {
            const QString key = PlainNumber(rate);
            // The rate as plain text is the key, so forty rows at 18 settle one pair and add at
            // most two Tax rows.
            if (codes_.contains(key)) continue;
            SheetTaxCodes t;
            for (const QVariantList& r : std::as_const(taxRows)) {
                // Rates are compared with a small tolerance because they are floating point and
                // may not come back bit for bit.
                if (std::abs(NullVal(r.at(2)) - rate) > 1e-9) continue;
                const QString type = NullText(r.at(1)).trimmed();
                if (t.sale.isEmpty() &&
                    type.compare(QLatin1String("Sale"), Qt::CaseInsensitive) == 0)
                    t.sale = NullText(r.at(0)).trimmed();
                if (t.purchase.isEmpty() &&
                    type.compare(QLatin1String("Purchase"), Qt::CaseInsensitive) == 0)
                    t.purchase = NullText(r.at(0)).trimmed();
            }
            // Each half is filled by itself. If Tax has a sale row at 18 but no purchase row, the
            // sale code found is kept and only a purchase row, P18%, is added.
            if (t.sale.isEmpty()) {
                t.sale = SheetSaleTaxCode(rate);
                fresh << QVariantList{t.sale,
                                      QStringLiteral("Sale GST") + key + QStringLiteral("%"),
                                      QStringLiteral("Sale"), rate};
            }
            if (t.purchase.isEmpty()) {
                t.purchase = SheetPurchaseTaxCode(rate);
                fresh << QVariantList{t.purchase,
                                      QStringLiteral("Purchase GST") + key + QStringLiteral("%"),
                                      QStringLiteral("Purchase"), rate};
            }
            codes_.insert(key, t);
        }
        // The new codes are inserted together after the loop; codes_ already holds them, so no
        // second read of Tax is needed.
        insertSheetRows(db, QStringLiteral("Tax"),
                        {QStringLiteral("TaxCode"), QStringLiteral("taxname"),
                         QStringLiteral("taxtype"), QStringLiteral("taxRate")},
                        fresh);
    }
    SheetTaxCodes codes(double rate) const { return codes_.value(PlainNumber(rate)); }

private:
    QHash<QString, SheetTaxCodes> codes_;
};

// --- Items ---------------------------------------------------------------------

const QStringList& sheetItemColumns() {
    // The order here is the order in which writeSheetItems lists its values; a column added or
    // moved must be added or moved there too.
    static const QStringList c{
        QStringLiteral("ICode"),     QStringLiteral("IName"),         QStringLiteral("IGroup"),
        QStringLiteral("Packing"),   QStringLiteral("Stax"),          QStringLiteral("Ptax"),
        QStringLiteral("MinQty"),    QStringLiteral("MaxQty"),        QStringLiteral("MRP"),
        QStringLiteral("SRate"),     QStringLiteral("PRate"),         QStringLiteral("BoxSize"),
        QStringLiteral("LotNo"),     QStringLiteral("OpQty"),         QStringLiteral("CurQty"),
        QStringLiteral("IType"),     QStringLiteral("Company"),       QStringLiteral("ItemDisc"),
        QStringLiteral("ImagePath"), QStringLiteral("Weighingscale"), QStringLiteral("ICOMM"),
        QStringLiteral("SCOMM"),     QStringLiteral("EXTRA1"),        QStringLiteral("EXTRA2"),
        QStringLiteral("EXTRA3"),    QStringLiteral("EXTRA4"),        QStringLiteral("EXTRA5"),
        QStringLiteral("EXTRA6"),    QStringLiteral("HSNCODE")};
    return c;
}

// One item as read from a row, whichever sheet it came from. What a sheet does not give keeps its
// default: the stock importer leaves MRP, the levels, the description and the extras unset.
struct SheetItem {
    QString code, name, category, packing, stax, ptax;
    qint64 minQty = 0, maxQty = 0;
    double mrp = 0, srate = 0, prate = 0;
    QString lotNo, company, description, hsn;
    QStringList extras;  // EXTRA1-EXTRA5
};

// New items of the rows (first row of a code wins); existing codes are left
// alone. Gives the codes written.
QStringList writeSheetItems(const Db& db, const QList<SheetItem>& items) {
    // The first pass keeps, per code, the index of its first row and the order of first
    // appearance. With rows A, B, a the codes are A and B, and the third row's values are not
    // used.
    QStringList codes;
    QHash<QString, qsizetype> first;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString k = items[i].code.toUpper();
        if (items[i].code.isEmpty() || first.contains(k)) continue;
        first.insert(k, i);
        codes << items[i].code;
    }
    const QSet<QString> held =
        heldSheetKeys(db, QStringLiteral("Product"), QStringLiteral("ICode"), codes);
    QList<QVariantList> rows;
    QStringList written;
    for (const QString& code : codes) {
        // An item that exists is neither updated nor reported as written, even where the sheet has
        // other rates for it.
        if (held.contains(code.toUpper())) continue;
        const SheetItem& it = items[first.value(code.toUpper())];
        // In the order of sheetItemColumns. BoxSize is 1, and both quantities start at zero: stock
        // comes from batches and lines, not from the item row. The description goes into ItemDisc.
        QVariantList v{it.code,     it.name,
                       it.category, it.packing,
                       it.stax,     it.ptax,
                       it.minQty,   it.maxQty,
                       it.mrp,      it.srate,
                       it.prate,    1,
                       it.lotNo,    0.0,
                       0.0,         QStringLiteral("0"),
                       it.company,  it.description,
                       QString(),   0,
                       0.0,         0.0};
        // value() gives a blank for an extra the list does not hold, so items without extras still
        // fill their five columns.
        for (int e = 0; e < 5; ++e) v << it.extras.value(e);
        v << QString() << it.hsn;
        rows << v;
        written << it.code;
    }
    insertSheetRows(db, QStringLiteral("Product"), sheetItemColumns(), rows);
    return written;
}

// --- The importers ------------------------------------------------------------------

struct SheetRun {
    // What an importer works with. It holds references and pointers into the listing, so the
    // listing must stay unchanged while the importer runs.
    const Db& db;
    UnitOfWork& uow;
    const SheetListing& list;
    QList<const SheetRow*> rows;  // ticked, in list order
    const SheetImportContext& context;
};

// Adds the accounts whose code is not in Head yet. The first row of a code counts, without letter
// case; rows with a blank code and accounts that exist are passed over.
void importSheetParties(SheetRun& run) {
    QStringList codes;
    QHash<QString, const SheetRow*> first;
    for (const SheetRow* r : run.rows) {
        const QString code = sheetText(*r, party::Code);
        if (code.isEmpty() || first.contains(code.toUpper())) continue;
        first.insert(code.toUpper(), r);
        codes << code;
    }
    const QSet<QString> held =
        heldSheetKeys(run.db, QStringLiteral("Head"), QStringLiteral("Acno"), codes);
    QList<QVariantList> rows;
    for (const QString& code : codes) {
        if (held.contains(code.toUpper())) continue;
        const SheetRow& r = *first.value(code.toUpper());
        // "C" or "c" makes a debtor; any other text, a blank included, makes a creditor.
        const QString kind = sheetText(r, party::Kind);
        // The kind decides the group; the group decides the account type.
        const QString group = kind.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0
                                  ? QStringLiteral("SUNDRY DEBTORS")
                                  : QStringLiteral("SUNDRY CREDITORS");
        // The current balance is debit less credit: 500 and 200 give 300, while a credit of 200
        // alone gives -200.
        const double dr = sheetNumber(r, party::OpDr), cr = sheetNumber(r, party::OpCr);
        rows << QVariantList{code,
                             AccountNameForm(r.cells.value(party::Name)),
                             sheetText(r, party::Add1),
                             sheetText(r, party::Add2),
                             sheetText(r, party::Add3),
                             sheetText(r, party::Phone),
                             sheetText(r, party::Mobile),
                             sheetText(r, party::Email),
                             dr,
                             cr,
                             PlainNumber(dr - cr),
                             sheetNumber(r, party::Disc),
                             group,
                             AccountTypeForGroup(group),
                             GstinForm(sheetText(r, party::Gstin)),
                             sheetText(r, party::Aadhaar),
                             sheetText(r, party::Area),
                             kind,
                             QStringLiteral("Local"),
                             QStringLiteral("Regular"),
                             // Kept as the account master keeps it ("27-Maharashtra").
                             GstStateEntry(sheetText(r, party::State)),
                             QStringLiteral("0")};
    }
    // The columns pair by position with the values above. Some hold something other than their
    // name says: the state is in Fax, the GSTIN in VATNo and the Aadhaar number in CSTNo.
    insertSheetRows(run.db, QStringLiteral("Head"),
                    {QStringLiteral("Acno"),   QStringLiteral("Acname"),
                     QStringLiteral("Add1"),   QStringLiteral("Add2"),
                     QStringLiteral("ADD3"),   QStringLiteral("Phno"),
                     QStringLiteral("MNo"),    QStringLiteral("Email"),
                     QStringLiteral("Dr"),     QStringLiteral("Cr"),
                     QStringLiteral("CurBal"), QStringLiteral("Disc"),
                     QStringLiteral("GName"),  QStringLiteral("ACType"),
                     QStringLiteral("VATNo"),  QStringLiteral("CSTNo"),
                     QStringLiteral("AREA"),   QStringLiteral("PAYMENTTYPE"),
                     QStringLiteral("CTYPE"),  QStringLiteral("RegistationType"),
                     QStringLiteral("Fax"),    QStringLiteral("Status")},
                    rows);
}

// Adds the masters, then the new items, then the barcodes of those new items. Codes, categories
// and manufacturers are upper-cased here, whereas the stock importer keeps them as typed.
void importSheetProducts(SheetRun& run) {
    QStringList categories, makers;
    QList<double> rates;
    for (const SheetRow* r : run.rows) {
        categories << sheetText(*r, item::Category).toUpper();
        makers << sheetText(*r, item::Company).toUpper();
        rates << sheetNumber(*r, item::Gst);
    }
    SheetMasters masters;
    // Before the items are built, because each one asks masters for the tax codes of its rate.
    masters.make(run.db, categories, makers, rates);
    QList<SheetItem> items;
    for (const SheetRow* r : run.rows) {
        SheetItem it;
        it.code = sheetText(*r, item::Code).toUpper();
        it.name = ItemNameForm(r->cells.value(item::Name));
        it.category = sheetText(*r, item::Category).toUpper();
        it.packing = sheetText(*r, item::Unit);
        const SheetTaxCodes tax = masters.codes(sheetNumber(*r, item::Gst));
        it.stax = tax.sale;
        it.ptax = tax.purchase;
        // The check has refused fractions in the two levels, so this changes the type and not the
        // value.
        it.minQty = std::llround(sheetNumber(*r, item::MinLevel));
        it.maxQty = std::llround(sheetNumber(*r, item::MaxLevel));
        it.mrp = sheetNumber(*r, item::Mrp);
        it.srate = sheetNumber(*r, item::SaleRate);
        it.prate = sheetNumber(*r, item::PurRate);
        it.lotNo = sheetText(*r, item::Barcode);
        it.company = sheetText(*r, item::Company).toUpper();
        it.description = sheetText(*r, item::Description);
        it.hsn = sheetText(*r, item::Hsn);
        for (int e = 0; e < 5; ++e) it.extras << sheetText(*r, item::Extra1 + e);
        items << it;
    }
    // Just the codes inserted now come back, which keeps the barcode step away from items that
    // were there before.
    const QStringList written = writeSheetItems(run.db, items);
    // A new item's barcode goes into its barcode list once.
    QSet<QString> fresh;
    for (const QString& c : written) fresh.insert(c.toUpper());
    QStringList barcodes;
    QHash<QString, QString> itemOf;
    for (const SheetItem& it : items) {
        // Skipped are rows without a barcode, items that are not new or have had their barcode,
        // and barcodes an earlier row has claimed.
        if (it.lotNo.isEmpty() || !fresh.contains(it.code.toUpper()) ||
            itemOf.contains(it.lotNo.toUpper()))
            continue;
        // Taking the code out gives an item one barcode at most. With new items A and B and rows
        // A/111, A/222, B/111, A gets 111, its second row finds A gone, and B is refused 111
        // because A holds it.
        fresh.remove(it.code.toUpper());
        itemOf.insert(it.lotNo.toUpper(), it.code);
        barcodes << it.lotNo;
    }
    // A barcode already listed in PRODUCT_BR stays with its present item and is not added again.
    const QSet<QString> held =
        heldSheetKeys(run.db, QStringLiteral("PRODUCT_BR"), QStringLiteral("LOTNO"), barcodes);
    QList<QVariantList> rows;
    for (const QString& b : barcodes)
        if (!held.contains(b.toUpper())) rows << QVariantList{itemOf.value(b.toUpper()), b};
    insertSheetRows(run.db, QStringLiteral("PRODUCT_BR"),
                    {QStringLiteral("ICODE"), QStringLiteral("LOTNO")}, rows);
}

// One ticked stock row on its way to a batch and a bill line. bhno and lotNo start as the barcode,
// or stay empty until the batch service has settled them; fit is filled on barcode rows.
struct SheetStockLine {
    const SheetRow* row;
    QString icode, iname, bhno, lotNo, mfg, exp, fit, ptax;
};

// Brings in stock rows as opening stock or, with asPurchase, as lines of the bill in the context.
// The lines list gathers what each row settles on, and the later steps (batches, bill lines,
// stock) read the batch number from it, so it must be final before they run.
void importSheetStock(SheetRun& run) {
    const SheetKind k = run.list.kind;
    const int o = stockShift(k);
    const bool purchase = run.context.asPurchase;
    const QDate today = run.context.today;
    QStringList categories, makers;
    QList<double> rates;
    for (const SheetRow* r : run.rows) {
        categories << sheetText(*r, stock::Category + o);
        makers << sheetText(*r, stock::Brand + o);
        rates << sheetNumber(*r, stock::Gst + o);
    }
    SheetMasters masters;
    masters.make(run.db, categories, makers, rates);
    QList<SheetItem> items;
    // One item per row with none skipped, repeated codes included: the loop over the rows below
    // reads items[i] for run.rows[i].
    for (const SheetRow* r : run.rows) {
        SheetItem it;
        it.code = sheetText(*r, stock::Code + o);
        QString name = r->cells.value(stock::Name + o);
        // Only the barcode sheet drops apostrophes from the name.
        if (k == SheetKind::BarcodeStock) name.remove(QLatin1Char('\''));
        it.name = ItemNameForm(name);
        it.category = sheetText(*r, stock::Category + o);
        // A fixed unit, as the stock layout has no unit column.
        it.packing = QStringLiteral("PCS");
        const SheetTaxCodes tax = masters.codes(sheetNumber(*r, stock::Gst + o));
        it.stax = tax.sale;
        it.ptax = tax.purchase;
        it.srate = sheetNumber(*r, stock::SRate + o);
        it.prate = sheetNumber(*r, stock::PRate + o);
        it.lotNo = o ? sheetText(*r, 0) : QString();
        it.company = sheetText(*r, stock::Brand + o);
        it.hsn = sheetText(*r, stock::Hsn + o);
        items << it;
    }
    // The codes written are not needed here: the barcodes of this sheet go into batches and not
    // into the item's barcode list.
    writeSheetItems(run.db, items);
    // The batch look-ups run once per chunk while Batch grows.
    if (const QString plans = dialect::customPlansSql(run.db.engine()); !plans.isEmpty())
        run.db.execPlain(plans);

    // Rows with a barcode of the barcode sheet name their batch by it; the
    // others by code, MRP and style through the batch service.
    QList<SheetStockLine> lines;
    QList<BatchRequest> requests;
    // Gives the line each batch request belongs to. If the second of three rows has a barcode,
    // this holds 0 and 2, and the second answer of the service goes to the third line.
    QList<qsizetype> requestLine;
    QStringList barcodes;
    for (qsizetype i = 0; i < run.rows.size(); ++i) {
        const SheetRow& r = *run.rows[i];
        SheetStockLine l;
        // Points into the listing and not at a copy, so the later loops can still read the row's
        // other cells.
        l.row = &r;
        l.icode = items[i].code;
        l.iname = items[i].name;
        l.ptax = items[i].ptax;
        const QString sheetMfg = sheetText(r, stock::Mfg + o),
                      sheetExp = sheetText(r, stock::Exp + o);
        // A blank manufacture date becomes today and a blank expiry 360 days from today, so 1
        // January of a common year gives 27 December. A date in the sheet is taken as its text
        // stands.
        l.mfg = sheetMfg.isEmpty() ? today.toString(QStringLiteral("dd/MM/yyyy")) : sheetMfg;
        l.exp = sheetExp.isEmpty() ? today.addDays(360).toString(QStringLiteral("dd/MM/yyyy"))
                                   : sheetExp;
        // Always blank for the sheet without barcode, so its rows all take the batch service path;
        // a barcode sheet may mix both kinds of row.
        const QString barcode = o ? sheetText(r, 0) : QString();
        if (!barcode.isEmpty()) {
            l.bhno = barcode;
            l.lotNo = barcode;
            l.fit = sheetText(r, stock::Rack + o);
            barcodes << barcode;
        } else {
            BatchRequest b;
            b.caller = purchase ? BatchCaller::SheetPurchase : BatchCaller::SheetOpeningStock;
            // A proposed number; the one that counts is the service's answer, copied back into the
            // line below.
            b.bhno = sheetBatchNumber(r, k);
            b.icode = l.icode;
            b.iname = l.iname;
            b.mrp = sheetNumber(r, stock::Mrp + o);
            b.srate = sheetNumber(r, stock::SRate + o);
            b.nrate = sheetNumber(r, stock::NRate + o);
            b.prate = sheetNumber(r, stock::PRate + o);
            b.tax = items[i].stax;
            b.batchType = QStringLiteral("I");
            b.date = today;
            b.docNo = QStringLiteral("IMPORT");
            b.acno = sheetText(r, stock::Vendor + o);
            b.size = sheetText(r, stock::Size + o);
            b.colour = sheetText(r, stock::Colour + o);
            b.style = sheetText(r, stock::Style + o);
            b.brand = sheetText(r, stock::Brand + o);
            b.godown = sheetText(r, stock::Godown + o);
            b.mfg = l.mfg;
            b.exp = l.exp;
            b.opQty = sheetNumber(r, stock::Qty + o);
            requests << b;
            // The line is appended after this branch, so the present size is the index it will
            // get.
            requestLine << lines.size();
        }
        lines << l;
    }
    // Lines of the bill on screen are its working lines (a stored bill's
    // copy): what their rows write into batches is journalled, as a typed
    // line's Add does, so that dropping them puts the batches back.
    const DraftOwner owner =
        purchase ? PurchaseLineOwner(run.context.bill, run.context.computer) : DraftOwner{};
    DraftBatchKeys written;
    for (const BatchRequest& b : requests) written.append({b.icode, b.bhno});
    // Has to come before the service writes, since it notes the batches as they stood.
    NoteDraftBatchesBefore(run.db, owner, written);
    const QList<BatchResult> settled = WriteSheetBatches(
        run.db, run.uow, purchase ? BatchCaller::SheetPurchase : BatchCaller::SheetOpeningStock,
        requests);
    // Answers are matched to requests by position. From here on the line carries the number the
    // service settled on, which the stock update and the bill line use.
    for (qsizetype i = 0; i < settled.size(); ++i) {
        lines[requestLine[i]].bhno = settled[i].bhno;
        lines[requestLine[i]].lotNo = settled[i].lotNo;
    }

    // Barcode rows: the batch holding the barcode stands; a new one is
    // inserted once per barcode.
    QHash<QString, QPair<QString, QString>> heldBatch;  // barcode -> (ICode, Bhno)
    // A barcode repeated in the sheet is asked for once, so its rows in Batch come back within a
    // single chunk.
    const QStringList distinct = distinctSheetTexts(barcodes);
    for (qsizetype from = 0; from < distinct.size(); from += kSheetChunkRows) {
        const QStringList part = distinct.mid(from, kSheetChunkRows);
        QVariantList v;
        QStringList marks;
        for (const QString& b : part) {
            v << b;
            marks << QStringLiteral("?");
        }
        for (const QVariantList& s :
             run.db.rows(QStringLiteral(
                             "SELECT LotNo, ICode, Bhno FROM Batch WHERE LotNo IN (%1) ORDER BY id")
                             .arg(marks.join(QStringLiteral(", "))),
                         v)) {
            const QString key = NullText(s.at(0)).trimmed().toUpper();
            // Rows arrive by id, so if several batches hold the same barcode the one with the
            // lowest id is used.
            if (!heldBatch.contains(key))
                heldBatch.insert(key, {NullText(s.at(1)).trimmed(), NullText(s.at(2)).trimmed()});
        }
    }
    QList<QVariantList> directBatches;
    DraftBatchKeys made;
    for (SheetStockLine& l : lines) {
        // Rows without a barcode already have their batch from the service.
        if (!o || sheetText(*l.row, 0).isEmpty()) continue;
        const QString key = l.lotNo.toUpper();
        // Found either in the database or among the batches this loop has just queued.
        if (const auto it = heldBatch.constFind(key); it != heldBatch.cend()) {
            if (purchase) {
                // A line for one item cannot take another item's batch.
                if (it->first.compare(l.icode, Qt::CaseInsensitive) != 0)
                    throw AppError(SheetCellName(k, l.row->sheetRow, 0) +
                                   QStringLiteral(": the barcode %1 is a batch of the item %2.")
                                       .arg(l.lotNo, it->first));
                // The line names the batch that holds the barcode.
                l.bhno = it->second;
            }
            continue;
        }
        const SheetRow& r = *l.row;
        const double q = sheetNumber(r, stock::Qty + o);
        // The values pair by position with the Batch columns in the insert below. On a purchase
        // the opening quantity is 0 because the quantity comes in through the bill line: 12 pieces
        // entered in both places would count as 24. CurQty is left at 0 for the stock update to
        // set.
        directBatches << QVariantList{QStringLiteral("I"),
                                      l.bhno,
                                      l.icode,
                                      l.iname,
                                      masters.codes(sheetNumber(r, stock::Gst + o)).sale,
                                      sheetNumber(r, stock::Mrp + o),
                                      sheetNumber(r, stock::SRate + o),
                                      sheetNumber(r, stock::PRate + o),
                                      sheetNumber(r, stock::NRate + o),
                                      purchase ? 0.0 : q,
                                      0.0,
                                      l.lotNo,
                                      sheetText(r, stock::Colour + o),
                                      sheetText(r, stock::Size + o),
                                      sheetText(r, stock::Vendor + o),
                                      sheetNumber(r, stock::PRate + o),
                                      sheetNumber(r, stock::PRate + o),
                                      QStringLiteral("IMPORT"),
                                      l.exp,
                                      l.mfg,
                                      sheetText(r, stock::Style + o),
                                      sheetText(r, stock::Brand + o),
                                      sheetText(r, stock::Rack + o),
                                      SqlDateParam(today),
                                      sheetText(r, stock::Remark + o),
                                      sheetText(r, stock::Godown + o),
                                      sheetText(r, stock::StockType + o)};
        // Lets a later row with the same barcode find this batch, so that two rows of one barcode
        // make one batch. On a purchase it also means that a second row for another item is
        // refused.
        heldBatch.insert(key, {l.icode, l.bhno});
        made.append({l.icode, l.bhno});
    }
    // Again before the insert, this time for the batches queued from barcodes.
    NoteDraftBatchesBefore(run.db, owner, made);
    insertSheetRows(run.db, QStringLiteral("Batch"),
                    {QStringLiteral("SR"),      QStringLiteral("Bhno"),   QStringLiteral("ICode"),
                     QStringLiteral("IName"),   QStringLiteral("STax"),   QStringLiteral("Mrp"),
                     QStringLiteral("SRate"),   QStringLiteral("PRate"),  QStringLiteral("NRate"),
                     QStringLiteral("OpQty"),   QStringLiteral("CurQty"), QStringLiteral("LotNo"),
                     QStringLiteral("Colour"),  QStringLiteral("SSize"),  QStringLiteral("PCode"),
                     QStringLiteral("AVGRate"), QStringLiteral("OPRATE"), QStringLiteral("BILLNO"),
                     QStringLiteral("EXP"),     QStringLiteral("MFG"),    QStringLiteral("STYLE"),
                     QStringLiteral("COMPANY"), QStringLiteral("FIT"),    QStringLiteral("PURDATE"),
                     QStringLiteral("REMARK"),  QStringLiteral("GODOWN"), QStringLiteral("BRAND")},
                    directBatches);
    // Covers both groups, so it has to wait until the service and the insert above are done.
    NoteDraftBatchesAfter(run.db, owner, written + made);

    QList<QPair<QString, QString>> touched;
    QSet<QString> touchedKeys;
    for (const SheetStockLine& l : lines) {
        // The separator keeps pairs apart that would otherwise run together: code A1 with batch 2
        // and code A with batch 12 would both read A12. Each batch is then recomputed once,
        // however many rows touch it.
        const QString key = l.icode.toUpper() + QChar(0x1F) + l.bhno.toUpper();
        if (touchedKeys.contains(key)) continue;
        touchedKeys.insert(key);
        touched.append({l.icode, l.bhno});
    }

    if (purchase) {
        const PurchaseHeader& h = run.context.bill;
        const QString bill = h.billNo.trimmed();
        // New lines go on after the highest number the bill has: after 7 come 8, 9 and so on, in
        // list order. Changes to this numbering depend on the purchase series lock ImportSheet
        // takes first.
        int srno = static_cast<int>(NullVal(run.db.scalar(
            QStringLiteral(
                "SELECT MAX(Srno) FROM Sld WHERE Billno = ? AND SR = ? AND Rec_Type = 'P' AND ") +
                PurchaseLinesSeenSql(h.saved),
            {bill, h.sr, run.context.computer})));
        QList<QVariantList> rows;
        for (const SheetStockLine& l : lines) {
            const SheetRow& r = *l.row;
            const double q = sheetNumber(r, stock::Qty + o);
            const double rate = sheetNumber(r, stock::PRate + o);
            const double nrate = sheetNumber(r, stock::NRate + o);
            // The first six values belong to the columns named below, the rest to
            // PurchaseLineWriteColumns in its order, so a change to that list needs the same
            // change here. Amounts are worked out from the row: 10 pieces at 250 give 2500.
            rows << QVariantList{bill,
                                 SqlDateParam(h.vdate),
                                 ++srno,
                                 QStringLiteral("P"),
                                 h.sr,
                                 run.context.computer,
                                 l.icode,
                                 l.iname,
                                 q,
                                 rate,
                                 0.0,
                                 q * rate,
                                 l.ptax,
                                 h.acno.trimmed(),
                                 h.acname.trimmed(),
                                 0.0,
                                 q,
                                 0.0,
                                 l.lotNo,
                                 h.sr,
                                 sheetText(r, stock::Size + o),
                                 sheetNumber(r, stock::Mrp + o),
                                 0.0,
                                 sheetText(r, stock::Colour + o),
                                 l.exp,
                                 l.mfg,
                                 0.0,
                                 nrate,
                                 nrate * q,
                                 nrate,
                                 nrate * q,
                                 sheetText(r, stock::Style + o),
                                 sheetText(r, stock::Brand + o),
                                 l.fit,
                                 l.bhno};
        }
        QStringList columns{QStringLiteral("Billno"), QStringLiteral("Vdate"),
                            QStringLiteral("Srno"),   QStringLiteral("Rec_Type"),
                            QStringLiteral("SR"),     QStringLiteral("ComputerName")};
        // Split at a comma and one blank, so the list must keep exactly that separator.
        columns << PurchaseLineWriteColumns().split(QStringLiteral(", "));
        // Lines added to a stored bill are part of its copy: they move no
        // stock before its save.
        if (h.saved) {
            // The column and its value are both added at the end, which keeps names and values
            // paired.
            columns << QStringLiteral("WorkCopy");
            for (QVariantList& r : rows) r << 1;
        }
        insertSheetRows(run.db, QStringLiteral("Sld"), columns, rows);
        if (!h.saved) KeepPurchaseDraftHeader(run.db, h, run.context.computer);
    }
    // After the batches and the bill lines are written, because stock is derived from them.
    UpdateDocumentStock(run.db, touched);
    // Last, so that the totals include the lines just added.
    if (purchase) RecalcPurchaseBillTotals(run.db, run.context.bill, run.context.computer);
}

}  // namespace

// The code given to a sale rate that Tax does not have yet: 18 makes S18%. The check measures this
// same text against the column widths.
QString SheetSaleTaxCode(double rate) {
    return QStringLiteral("S") + PlainNumber(rate) + QStringLiteral("%");
}
// 18 makes P18%. It is as long as the sale code of the same rate, so the check need measure only
// one of them.
QString SheetPurchaseTaxCode(double rate) {
    return QStringLiteral("P") + PlainNumber(rate) + QStringLiteral("%");
}

namespace {

// The check, stepping once per row of the list (ticked or not); rowDone
// answering false stops it.
QStringList checkSheetRowsStepping(const SheetListing& list, const QList<bool>& ticked,
                                   const std::function<bool(qsizetype)>& rowDone,
                                   bool* stopped = nullptr) {
    // Gives one text per refused cell, in row order, up to kMaxSheetRefusals. stopped is how a
    // caller tells an interrupted check from one that found nothing, since both may return an
    // empty list.
    const SheetKind k = list.kind;
    const QList<SheetNumberColumn> numbers = numberColumnsOf(k);
    const QList<SheetTextColumn> texts = textColumnsOf(k);
    const int gst = gstColumnOf(k);
    // The code of a rate is stored in Tax, on the item and on the bill line, so the columns of all
    // three are named.
    const int taxWidth = ColumnWidth({{"Tax", "TaxCode"}, {"Product", "Stax"}, {"Sld", "Tax"}});
    const int bhnoWidth = ColumnWidth({{"Batch", "Bhno"}, {"Sld", "Bhno"}});
    QStringList out;
    // The limit is tested here as well as in the loop, because one row can have several refused
    // cells and fill the list halfway through.
    const auto refuse = [&](const SheetRow& r, int column, const QString& why) {
        if (out.size() < kMaxSheetRefusals)
            out << SheetCellName(k, r.sheetRow, column) + QStringLiteral(": ") + why;
    };
    for (qsizetype i = 0; i < list.rows.size() && out.size() < kMaxSheetRefusals; ++i) {
        // Asked before the tick is looked at, so progress moves on evenly through rows that are
        // not ticked.
        if (rowDone && !rowDone(i)) {
            if (stopped) *stopped = true;
            return out;
        }
        // A tick list shorter than the rows counts as not ticked for the rest.
        if (!ticked.value(i)) continue;
        const SheetRow& r = list.rows[i];
        bool numbersRead = true;
        for (const SheetNumberColumn& n : numbers) {
            const QString cell = r.cells.value(n.column);
            const auto v = ParseNumberEntry(cell);
            // Infinite and not-a-number values parse but cannot be stored as amounts, and values
            // above kMaxAmount are turned away with the same message.
            if (!v || !std::isfinite(*v) || *v > kMaxAmount) {
                refuse(r, n.column, quoted(cell.trimmed()) + QStringLiteral(" is not a number"));
                numbersRead = false;
            } else if (n.whole && *v != std::floor(*v)) {
                refuse(r, n.column,
                       quoted(cell.trimmed()) + QStringLiteral(" is not a whole number"));
            }
        }
        for (const SheetTextColumn& t : texts) {
            const QString cell = r.cells.value(t.column).trimmed();
            // Measured after trimming, as most texts are written trimmed: a code with blanks
            // around it is not refused for the blanks.
            if (t.width > 0 && cell.size() > t.width)
                refuse(r, t.column,
                       QStringLiteral("%1 characters, more than the %2 it may hold")
                           .arg(cell.size())
                           .arg(t.width));
        }
        // A party's state and GSTIN as the account master takes them: the
        // state one of the GST list, the GSTIN issued in it.
        if (k == SheetKind::Parties) {
            // The account master's messages may run over several lines, while each refusal here
            // has to be one.
            const auto oneLine = [](QString t) {
                return t.replace(QLatin1Char('\n'), QLatin1Char(' '));
            };
            const QString state = sheetText(r, party::State);
            // The GSTIN is looked at once the state is accepted, because it is tested against that
            // state; a wrong state gives one refusal and not two.
            if (const auto no = GstStateRefusal(state))
                refuse(r, party::State, oneLine(*no));
            else if (const auto no = GstinRefusal(sheetText(r, party::Gstin), state))
                refuse(r, party::Gstin, oneLine(*no));
        }
        // The tax code and the batch number are built from numbers, and an unread cell would count
        // as 0 and give a misleading second refusal.
        if (!numbersRead) continue;
        if (gst >= 0) {
            const double rate = sheetNumber(r, gst);
            const QString code = SheetSaleTaxCode(rate);
            if (code.size() > taxWidth)
                refuse(
                    r, gst,
                    QStringLiteral("the rate %1 makes the tax code %2, longer than %3 characters")
                        .arg(PlainNumber(rate), code)
                        .arg(taxWidth));
        }
        // Only rows that will get a made-up batch number. A row with a barcode uses the barcode
        // itself, whose length was tested as column 0.
        if ((k == SheetKind::OpeningStock ||
             (k == SheetKind::BarcodeStock && sheetText(r, 0).isEmpty()))) {
            const QString bhno = sheetBatchNumber(r, k);
            if (bhno.size() > bhnoWidth)
                refuse(r, stock::Style + stockShift(k),
                       QStringLiteral("the batch number %1 is longer than %2 characters")
                           .arg(bhno)
                           .arg(bhnoWidth));
        }
    }
    return out;
}

}  // namespace

// The same check as the import runs, without progress and with no way to stop it.
QStringList CheckSheetRows(const SheetListing& list, const QList<bool>& ticked) {
    return checkSheetRowsStepping(list, ticked, {});
}

// Returns an empty list when the import went through, otherwise the reasons nothing was written;
// errors during the writing are not turned into such texts here. For 40 rows progress gets 0, then
// 1 to 40 during the check, 41 before the writing and 42 after it.
QStringList ImportSheet(const Db& db, SheetKind chosen, const SheetListing& list,
                        const QList<bool>& ticked, const SheetImportContext& context,
                        const std::function<bool(int)>& progress) {
    const auto step = [&](int done) { return !progress || progress(done); };
    if (list.rows.isEmpty()) return {};
    // The listing was read by the layout of its own kind, so importing it as another would take
    // cells for the wrong columns.
    if (chosen != list.kind) return {kListOfAnotherKind};
    if (!step(0)) return {kSheetImportCancelled};
    bool stopped = false;
    const QStringList refusals = checkSheetRowsStepping(
        list, ticked, [&](qsizetype i) { return step(static_cast<int>(i) + 1); }, &stopped);
    // Tested before the refusals, because a stopped check returns just those it had found so far.
    if (stopped) return {kSheetImportCancelled};
    if (!refusals.isEmpty()) return refusals;
    // The answer is not looked at: from here on the import can no longer be cancelled.
    step(static_cast<int>(list.rows.size()) + 1);
    const bool stock = list.kind == SheetKind::BarcodeStock || list.kind == SheetKind::OpeningStock;
    RunAction(db, [&](UnitOfWork& uow) {
        // The keys are gathered first and handed over in one lock call, so the importers start
        // with everything they need and take none themselves.
        QList<LockKey> keys;
        if (stock && context.asPurchase)
            keys << locks::documentSeries(QStringLiteral("Pur"), context.bill.sr);
        if (list.kind != SheetKind::Parties)
            keys << locks::lookupKey(QStringLiteral("Tax"), QString());
        if (stock) keys << locks::lotNumber();
        if (list.kind == SheetKind::Parties) {
            keys << MasterCodeLock(MasterCode::Account);
        } else {
            // Stock sheets need these as well, since they too add categories, manufacturers and
            // items.
            keys << MasterCodeLock(MasterCode::Category) << MasterCodeLock(MasterCode::Manufacturer)
                 << MasterCodeLock(MasterCode::Product);
        }
        // Has to come before the importers read: they look up which keys exist and insert the
        // missing ones, and a second import between those two steps could add the same key.
        uow.lock(keys);
        SheetRun run{db, uow, list, {}, context};
        for (qsizetype i = 0; i < list.rows.size(); ++i)
            if (ticked.value(i)) run.rows << &list.rows[i];
        // With nothing ticked the run ends normally and returns an empty list.
        if (!run.rows.isEmpty()) {
            switch (list.kind) {
                case SheetKind::Parties:
                    importSheetParties(run);
                    break;
                case SheetKind::Products:
                    importSheetProducts(run);
                    break;
                // Both stock sheets; the importer tells them apart by the column shift.
                default:
                    importSheetStock(run);
                    break;
            }
        }
    });
    step(static_cast<int>(list.rows.size()) + 2);
    return {};
}
