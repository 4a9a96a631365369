/*
 * Saves, loads and deletes items, and supplies the lists and grid layout their screens use. A save
 * cleans the texts, takes its locks, gathers what its checks need in one statement, and then
 * either returns a Refusal naming the box at fault or writes the item, its barcode and, with Add
 * Stock, its opening batch. The look-ups come after the locks because the writes rely on their
 * answers still being true. The functions taking a UnitOfWork work inside the caller's action, and
 * the forms without one open their own. Deleting goes through the test for Sld lines first.
 */
#include "masters/products.h"

#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <limits>

#include "common/document_guard.h"
#include "common/entry_values.h"
#include "common/nulls.h"
#include "common/text_format.h"
#include "db/dialect.h"
#include "masters/hsn_codes.h"
#include "masters/item_categories.h"
#include "masters/manufacturers.h"
#include "masters/master_checks.h"
#include "masters/master_code.h"
#include "masters/product_barcodes.h"
#include "masters/product_opening_batch.h"
#include "masters/tax_types.h"
#include "masters/units.h"
#include "posting/stock_recompute.h"
#include "schema/catalogue.h"

namespace {

// ProductCodeHolder's look-up.
const QString kCodeHolderSql =
    QStringLiteral("SELECT ICode, IName FROM Product WHERE ICode = ? ORDER BY id LIMIT 1");

// What the save's checks look up, in one statement: the item holding the code
// (when asked), whether Tax holds the sale and the purchase tax code, and the
// other item holding the barcode (when one is typed).
struct Lookups {
    // Empty both when the code is free and when it was not asked about, so an empty value proves a
    // free code only if lookUp was told to ask.
    std::optional<ProductHolder> codeHolder;
    bool saleTax = false, purchaseTax = false;
    std::optional<BarcodeHolder> barcodeHolder;
    // With Add Stock: whether the item has a batch at the MRP.
    std::optional<bool> batchAtMrp;
};

// Builds one SELECT from the parts this entry needs. The marks are positional, so params must
// follow the order of the question marks in the finished text: column list first, then the joins.
Lookups lookUp(const Db& db, const ProductEntry& e, bool codeHolderAsked) {
    QString sql = QStringLiteral("SELECT (SELECT COUNT(*) FROM Tax WHERE TaxCode = ?), "
                                 "(SELECT COUNT(*) FROM Tax WHERE TaxCode = ?)");
    // A derived table of one row, so the LEFT JOINs below still return a row when nobody holds the
    // code or barcode. Each joined look-up gives at most one row, which keeps the result at one.
    QString from = QStringLiteral(" FROM (SELECT 1 AS one) x");
    QVariantList params{e.stax, e.ptax};
    if (codeHolderAsked) {
        sql += QStringLiteral(", c.ICode, c.IName");
        from += QStringLiteral(" LEFT JOIN (") + kCodeHolderSql + QStringLiteral(") c ON 1 = 1");
        params << e.code.trimmed();
    }
    const bool barcode = !e.barcode.trimmed().isEmpty();
    if (barcode) {
        sql += QStringLiteral(", b.code, b.name");
        from += QStringLiteral(" LEFT JOIN (") + OtherBarcodeHolderSql(db.engine()) +
                QStringLiteral(") b ON 1 = 1");
        params << OtherBarcodeHolderValues(e.barcode, e.code);
    }
    // The opening batch's look-up (StockAtMrp), under the save's locks as
    // before. Its marks stand in the column list, before the joins' marks.
    if (e.addStock) {
        sql += QStringLiteral(", CASE WHEN EXISTS (SELECT 1 FROM Batch WHERE ICode = ? AND Mrp = ?) "
                              "THEN 1 ELSE 0 END");
        // Both go in at index 2, so the second call pushes the MRP to index 3 and the order
        // becomes sale tax, purchase tax, code, MRP, followed by the joins' values. Swapping the
        // two calls would compare the code with the MRP column.
        params.insert(2, e.mrp);
        params.insert(2, e.code.trimmed());
    }
    const QVariantList r = db.rows(sql + from, params).value(0);
    Lookups out;
    out.saleTax = r.value(0).toInt() > 0;
    out.purchaseTax = r.value(1).toInt() > 0;
    // Walks the optional columns in the order they were appended. With code and barcode both
    // asked, the code holder is at 2 and 3, the barcode holder at 4 and 5 and the batch flag at 6;
    // with neither, the flag is at 2. The step is taken whether or not a holder was found.
    int at = 2;
    if (codeHolderAsked) {
        if (!r.value(at).isNull())
            out.codeHolder = ProductHolder{NullText(r.value(at)), NullText(r.value(at + 1))};
        at += 2;
    }
    if (barcode) {
        if (!r.value(at).isNull())
            out.barcodeHolder = BarcodeHolder{NullText(r.value(at)), NullText(r.value(at + 1))};
        at += 2;
    }
    if (e.addStock) out.batchAtMrp = r.value(at).toInt() != 0;
    return out;
}

std::optional<Refusal> refuse(const char* text, ProductField field) {
    return Refusal{QString::fromUtf8(text), int(field)};
}

// Points into the entry it was made from, so the cleaning can write through it; the entry must
// outlive the list.
struct TextOf {
    ProductField field;
    QString* text;
};

// Every text the save writes, with the box it comes from.
std::vector<TextOf> textsOf(ProductEntry& e) {
    // Drives both the cleaning and the length check: a new text box left out here would be stored
    // uncleaned and unmeasured.
    std::vector<TextOf> out = {{ProductField::Name, &e.name},
                               {ProductField::Code, &e.code},
                               {ProductField::Category, &e.category},
                               {ProductField::Packing, &e.packing},
                               {ProductField::Company, &e.company},
                               {ProductField::STax, &e.stax},
                               {ProductField::PTax, &e.ptax},
                               {ProductField::Barcode, &e.barcode},
                               {ProductField::Hsn, &e.hsn},
                               {ProductField::Description, &e.description},
                               {ProductField::ImagePath, &e.imagePath},
                               {ProductField::AgeCategory, &e.ageCategory},
                               {ProductField::ProductFor, &e.productFor}};
    // Counts on Extra1 to Extra6 being consecutive in ProductField and in the order of the array:
    // extras[3] reports as Extra4.
    for (int i = 0; i < 6; ++i)
        out.push_back({ProductField(int(ProductField::Extra1) + i), &e.extras[i]});
    return out;
}

struct AmountOf {
    ProductField field;
    double value;
};

// The rates and amounts held as doubles. The stock levels and the case size are ints and need no
// test for infinity. Rate1 to Rate5 must be consecutive in the enum, as the extras are.
std::vector<AmountOf> amountsOf(const ProductEntry& e) {
    std::vector<AmountOf> out = {
        {ProductField::SaleRate, e.saleRate}, {ProductField::Mrp, e.mrp},
        {ProductField::PurRate, e.purRate},   {ProductField::Commission, e.commission},
        {ProductField::SComm, e.sComm},       {ProductField::OpQty, e.opQty}};
    for (int i = 0; i < 5; ++i)
        out.push_back({ProductField(int(ProductField::Rate1) + i), e.rates[i]});
    return out;
}

std::optional<Refusal> codeHeldRefusal(const ProductHolder& holder) {
    return Refusal{QStringLiteral("Product Code Exits !! Please Type New Product Code !!\n") +
                       ProductHolderLine(holder),
                   int(ProductField::Name)};
}

// Whether the checks ask for the code's holder: a new item's code, or a code
// typed over the edited item's, must not overwrite another item.
bool codeHolderAsked(const ProductEntry& e, const ProductSaveOptions& o) {
    // Expects a code already trimmed. While item RIC001 is edited, ric001 is still the same item
    // and is not asked about, but RIC002 is. An edit that names no edited code is not asked about
    // either.
    return !e.code.isEmpty() &&
           (o.newMode || (!o.editedCode.trimmed().isEmpty() &&
                          e.code.compare(o.editedCode.trimmed(), Qt::CaseInsensitive) != 0));
}

// Returns the first refusal met, so the order of the tests decides which message the user sees and
// which box gets the focus. A look-up passed in is used as it stands and must have been made for
// this entry's present code; without one it is made here.
std::optional<Refusal> check(const Db& db, ProductEntry& e, const ProductSaveOptions& o,
                             std::optional<Lookups> known) {
    for (const TextOf& t : textsOf(e))
        if (const auto tooLong = ProductTextTooLong(t.field, *t.text))
            return Refusal{*tooLong, int(t.field)};
    // Callers other than the form's number boxes: nothing a column cannot hold.
    for (const AmountOf& a : amountsOf(e))
        if (!std::isfinite(a.value) || std::abs(a.value) >= kMaxAmount)
            return refuse("Invalid Data", a.field);
    const Lookups found = known ? *known : lookUp(db, e, codeHolderAsked(e, o));
    // Comes before the tests for blank boxes, so a clash of codes is reported even when the rest
    // of the entry is unfinished.
    if (found.codeHolder) return codeHeldRefusal(*found.codeHolder);
    if (e.addStock) {
        if (e.saleRate <= 0) return refuse("Invalid Sale Rate !!", ProductField::SaleRate);
        if (e.mrp <= 0) return refuse("Invalid MRP Rate !!", ProductField::Mrp);
        if (e.purRate <= 0) return refuse("Invalid Pur Rate !!", ProductField::PurRate);
        if (e.opQty <= 0)
            return refuse("Type the Opening qty, or untick Add Stock", ProductField::OpQty);
        // The same number the opening batch will get, worked out from the entry because the item
        // may not be stored yet. Refusing here points the user to the code box; the batch writer
        // would throw an AppError for the same length after the item row had been written.
        if (const auto tooLong =
                OpeningBatchNumberTooLong(OpeningBatchNumberFor(e.code, e.mrp, e.weighingScale)))
            return Refusal{*tooLong, int(ProductField::Code)};
    }
    if (e.name.isEmpty()) return refuse("Invalid Item Name ", ProductField::Name);
    if (e.code.isEmpty()) return refuse("Invalid Item Code", ProductField::Code);
    if (e.packing.isEmpty()) return refuse("Invalid Item Packing", ProductField::Packing);
    if (e.category.isEmpty()) return refuse("Invalid Item Categry", ProductField::Category);
    if (!found.saleTax) return refuse("Invalid Sale Tax", ProductField::STax);
    if (!found.purchaseTax) return refuse("Invalid Purchase Tax", ProductField::PTax);
    if (found.barcodeHolder)
        return Refusal{BarcodeAssignedMessage(*found.barcodeHolder), int(ProductField::Barcode)};
    return std::nullopt;
}

// The values every writer stores, in the column order of kColumns.
const QStringList kColumns = {
    QStringLiteral("IName"),    QStringLiteral("IGroup"),      QStringLiteral("Packing"),
    QStringLiteral("Stax"),     QStringLiteral("Ptax"),        QStringLiteral("MinQty"),
    QStringLiteral("MaxQty"),   QStringLiteral("SRate"),       QStringLiteral("PRate"),
    QStringLiteral("BoxSize"),  QStringLiteral("LotNo"),       QStringLiteral("Company"),
    QStringLiteral("ItemDisc"), QStringLiteral("ImagePath"),   QStringLiteral("Weighingscale"),
    QStringLiteral("ICOMM"),    QStringLiteral("SCOMM"),       QStringLiteral("MRP"),
    QStringLiteral("EXTRA1"),   QStringLiteral("EXTRA2"),      QStringLiteral("EXTRA3"),
    QStringLiteral("EXTRA4"),   QStringLiteral("EXTRA5"),      QStringLiteral("EXTRA6"),
    QStringLiteral("HSNCODE"),  QStringLiteral("AgeCategory"), QStringLiteral("Productfor"),
    QStringLiteral("Rate1"),    QStringLiteral("Rate2"),       QStringLiteral("Rate3"),
    QStringLiteral("Rate4"),    QStringLiteral("Rate5")};

// Must match kColumns position by position: 18 single values up to the MRP, six extras, three
// texts, five rates, 32 in all. The marks are positional, so a value out of place would be written
// to its neighbour's column. A new column needs its entry at the same position in both.
QVariantList values(const ProductEntry& e) {
    QVariantList v{e.name,       e.category, e.packing,     e.stax,      e.ptax,
                   e.minLevel,   e.maxLevel, e.saleRate,    e.purRate,   e.caseSize,
                   e.barcode,    e.company,  e.description, e.imagePath, e.weighingScale ? 1 : 0,
                   e.commission, e.sComm,    e.mrp};
    for (const QString& x : e.extras) v << x;
    v << e.hsn << e.ageCategory << e.productFor;
    for (double r : e.rates) v << r;
    return v;
}

// Writes the new item and stores its barcode (StoreItemBarcodeLocked), in one
// statement where the engine takes both.
void insertItem(const Db& db, const ProductEntry& e) {
    // Built once and kept, since the column list does not change. It has 36 marks: the code, the
    // 32 shared columns, then OpQty, CurQty and IType.
    static const QString sql = [] {
        QStringList marks;
        for (int i = 0; i < kColumns.size(); ++i) marks << QStringLiteral("?");
        return QStringLiteral("INSERT INTO Product (ICode, %1, OpQty, CurQty, IType) "
                              "VALUES (?, %2, ?, ?, ?)")
            .arg(kColumns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    }();
    QVariantList v{e.code};
    // The current quantity starts at zero and is left to the stock recompute at the end of the
    // save. The opening quantity is stored with Add Stock ticked and is zero otherwise, even if
    // the box has a number.
    v << values(e) << (e.addStock ? e.opQty : 0.0) << 0.0 << QStringLiteral("0");
    // No values means a blank barcode, and the item is then inserted alone.
    const QVariantList barcode = StoreItemBarcodeValues(e.code, e.barcode);
    if (barcode.isEmpty()) {
        db.execCount(sql, v);
    } else if (dialect::writesInWith(db.engine())) {
        // The WITH part stands first in the text, so the barcode's values go before the item's.
        db.execCount(QStringLiteral("WITH br AS (") + StoreItemBarcodeSql() + QStringLiteral(") ") + sql,
                     barcode + v);
    } else {
        db.execCount(StoreItemBarcodeSql(), barcode);
        db.execCount(sql, v);
    }
}

// Leaves CurQty and IType alone, and ICode too, which serves here just to find the row.
void updateItem(const Db& db, const ProductEntry& e) {
    QStringList sets;
    for (const QString& c : kColumns) sets << c + QStringLiteral(" = ?");
    QVariantList v = values(e);
    // An edit that leaves the opening quantity alone keeps the stored one.
    if (e.addStock) {
        sets << QStringLiteral("OpQty = ?");
        v << e.opQty;
    }
    // Last, because the WHERE mark follows all the SET marks, including the optional one for
    // OpQty.
    v << e.code;
    db.execCount(
        QStringLiteral("UPDATE Product SET %1 WHERE ICode = ?").arg(sets.join(QStringLiteral(", "))),
        v);
}

// Texts as they are stored: no control characters (PostgreSQL refuses a NUL,
// SQLite cuts the text at it), keys trimmed, the name in upper case.
void cleanTexts(ProductEntry& e) {
    for (const TextOf& t : textsOf(e)) *t.text = CleanTypedText(*t.text);
    // Later steps compare and store these as they stand, without trimming again, so a stray blank
    // would make a different code or tax key. Extras, description, picture path, age category and
    // product-for are not trimmed here.
    for (QString* s :
         {&e.code, &e.category, &e.packing, &e.company, &e.stax, &e.ptax, &e.barcode, &e.hsn})
        *s = s->trimmed();
    e.name = ItemNameForm(e.name);
}

// The clamp comes before the cast because converting a double outside the range of int is
// undefined in C++. Fractions are cut: 12.9 gives 12, 3000000000 gives 2147483647, and an infinity
// or NaN gives 0.
int wholeNumber(const QVariant& v) {
    const double d = NullVal(v);
    if (!std::isfinite(d)) return 0;
    return int(std::clamp(d, double(std::numeric_limits<int>::min()),
                          double(std::numeric_limits<int>::max())));
}

// The captions a message names the boxes by.
const char* const kCaptions[] = {"Name",           "Code",           "Category",
                                 "Packing",        "Company",        "STax",
                                 "PTax",           "Min Level",      "Max Level",
                                 "Sale Rate",      "MRP.",           "Pur Rate",
                                 "Case",           "Barcode",        "HSN Code",
                                 "Description",    "Commission(%):", "Commission(Rs):",
                                 "Weighing scale", "Picture path",   "Extra1",
                                 "Extra2",         "Extra3",         "Extra4",
                                 "Extra5",         "Extra6",         "Age Category",
                                 "Product for",    "Rate1",          "Rate2",
                                 "Rate3",          "Rate4",          "Rate5",
                                 "Opening qty:"};
// Captions are looked up by the field's number, so the array must have one for each field, with
// OpQty the last. The assertion catches a missing or extra caption but not two in the wrong order.
static_assert(std::size(kCaptions) == int(ProductField::OpQty) + 1);

// The Product column each text box is stored in.
const char* columnOf(ProductField field) {
    // The letter case of these names does not matter, as ProductTextWidth compares them without
    // it. Fields not listed, the name and the number boxes among them, give nullptr, which is read
    // as having no column width.
    switch (field) {
        case ProductField::Code:
            return "ICode";
        case ProductField::Category:
            return "IGroup";
        case ProductField::Packing:
            return "Packing";
        case ProductField::Company:
            return "Company";
        case ProductField::STax:
            return "Stax";
        case ProductField::PTax:
            return "PTax";
        case ProductField::Barcode:
            return "Lotno";
        case ProductField::Hsn:
            return "HSNCODE";
        case ProductField::Description:
            return "ITEMDISC";
        case ProductField::ImagePath:
            return "IMAGEPATH";
        case ProductField::AgeCategory:
            return "AgeCategory";
        case ProductField::ProductFor:
            return "Productfor";
        case ProductField::Extra1:
            return "EXTRA1";
        case ProductField::Extra2:
            return "EXTRA2";
        case ProductField::Extra3:
            return "EXTRA3";
        case ProductField::Extra4:
            return "EXTRA4";
        case ProductField::Extra5:
            return "EXTRA5";
        case ProductField::Extra6:
            return "EXTRA6";
        default:
            return nullptr;
    }
}

// Product.IName has no width, but the name is copied into schemes and stock
// counts, whose name columns take 150.
constexpr int kItemNameWidth = 150;

}  // namespace

// Cleans before trimming, so blanks laid bare at the ends by the cleaning go too. The save stores
// the name in this form.
QString ItemNameForm(const QString& typed) { return CleanTypedText(typed).trimmed().toUpper(); }

// The largest number of characters a box may have, or 0 for no limit. Widths come from the schema
// catalogue, so a column widened there is followed here without a change; the name's limit is the
// fixed one above.
int ProductTextWidth(ProductField field) {
    if (field == ProductField::Name) return kItemNameWidth;
    const char* column = columnOf(field);
    if (!column) return 0;
    // Looked up on the first call and kept. The Company store's catalogue must have a Product
    // table, since the loop below reads its columns directly.
    static const schema::Table* product =
        schema::findTable(schema::Store::Company, QStringLiteral("Product"));
    for (const schema::Column& c : product->columns)
        if (c.name.compare(QLatin1String(column), Qt::CaseInsensitive) == 0) return c.length;
    return 0;
}

// A name of 151 characters gives "Name is too long: at most 150 characters"; one of exactly 150
// passes.
std::optional<QString> ProductTextTooLong(ProductField field, const QString& text) {
    const int width = ProductTextWidth(field);
    if (width <= 0 || text.length() <= width) return std::nullopt;
    return QStringLiteral("%1 is too long: at most %2 characters")
        .arg(QString::fromUtf8(kCaptions[int(field)]).remove(QLatin1Char(':')).trimmed())
        .arg(width);
}

// A blank code answers nothing without a query. Shares its SQL with the save's look-up, so both
// name the same item as holder: the row with the lowest id if several have the code.
std::optional<ProductHolder> ProductCodeHolder(const Db& db, const QString& code) {
    const QString key = code.trimmed();
    if (key.isEmpty()) return std::nullopt;
    const QList<QVariantList> rows = db.rows(kCodeHolderSql, {key});
    if (rows.isEmpty()) return std::nullopt;
    return ProductHolder{NullText(rows[0].value(0)), NullText(rows[0].value(1))};
}

QString ProductHolderLine(const ProductHolder& holder) {
    return QStringLiteral("Code %1 belongs to %2").arg(holder.code, holder.name);
}

// Gathers the save's locks to be taken together before its first look-up; the barcode store and
// the opening batch then run in their Locked forms, which count on these being held. A tick on Add
// Stock that reached the entry later would leave the lot series unlocked.
QList<LockKey> ProductSaveLocks(const ProductEntry& entry) {
    // The item code series also keeps a barcode to one item: every writer of
    // an item's barcode holds it.
    QList<LockKey> keys{MasterCodeLock(MasterCode::Product)};
    // The opening batch may take a lot number.
    if (entry.addStock) keys << locks::lotNumber();
    return keys;
}

std::optional<Refusal> SaveProduct(const Db& db, UnitOfWork& uow, ProductEntry& entry,
                                   const ProductSaveOptions& options) {
    // Works on a copy, and the caller's entry is written to only at the end, so a refusal leaves
    // the user's typing as it was.
    ProductEntry e = entry;
    cleanTexts(e);
    uow.lock(ProductSaveLocks(e));
    // The item code series is held from here: the code is taken afresh. The
    // checks' look-up tells whether the shown code is free; a code taken
    // since it was shown makes a new one, looked up again.
    std::optional<Lookups> found;
    // Without a name no code is taken, and the checks refuse the entry for its missing name or an
    // earlier fault.
    if (options.newMode && options.codeProposed && !e.name.isEmpty()) {
        const QString shown = e.code;
        const bool asked = codeHolderAsked(e, options);
        if (asked) found = lookUp(db, e, true);
        e.code = TakeShownMasterCode(db, uow, MasterCode::Product, e.name, e.code,
                                     found && found->codeHolder);
        // The answers were given for the code shown: its holder, the barcode's holder other than
        // that code, and the batch at the MRP. If RIC001 was taken meanwhile and RIC002 is given
        // instead, they are thrown away and asked again below. With the code unchanged they serve
        // the checks too, which spares a second statement.
        if (e.code != shown) found.reset();
    }
    if (!found) found = lookUp(db, e, codeHolderAsked(e, options));
    if (auto refusal = check(db, e, options, found)) return refusal;

    // A new item's code was found free by the checks.
    const bool exists = !options.newMode && MasterCodeTaken(db, MasterCode::Product, e.code);
    // Every change of a stored item moves its stamp; one loaded before a
    // change or delete elsewhere is refused here.
    if (exists || (!options.newMode && options.loadedStamp))
        ClaimDocument(db, guarded::item(), QString(),
                      options.editedCode.isEmpty() ? e.code : options.editedCode,
                      options.loadedStamp);
    // An update stores the barcode as a step of its own; insertItem does so itself.
    if (exists) {
        StoreItemBarcodeLocked(db, e.code, e.barcode);
        updateItem(db, e);
    } else {
        insertItem(db, e);
    }
    // Stays empty unless the opening batch was given a barcode.
    QString lotNo;
    if (e.addStock) {
        OpeningStock s;
        s.code = e.code;
        s.name = e.name;
        s.stax = e.stax;
        s.company = e.company;
        s.typedBarcode = e.barcode;
        s.mrp = e.mrp;
        s.saleRate = e.saleRate;
        s.purRate = e.purRate;
        s.opQty = e.opQty;
        s.today = options.today;
        s.weighed = e.weighingScale;  // as just written
        s.itemBarcode = e.barcode;    // Product.LotNo, as just written
        s.itemMadeNow = !exists;
        // Still true at this point: it was read under the locks this action holds, and the steps
        // since then wrote the item and its barcode but no batch.
        s.batchAtMrp = found->batchAtMrp;
        // The item's stock is recomputed with its opening batch.
        lotNo = WriteBatchNew_StoreProLocked(db, uow, s, true).lotNo;
    }
    // Runs for a stored item, whose name may already be copied in other tables.
    if (exists) PropagateItemName(db, uow, e.code, e.name);
    // With Add Stock the batch writer was called with withItem set and has dealt with the item's
    // stock already.
    if (!e.addStock) UpdateProductStock(db, e.code);

    // The caller gets back the code and name as stored, which may differ from what was typed. A
    // barcode given to the opening batch replaces the one in the entry, while the item's own LotNo
    // keeps the typed one. The other cleaned texts are not copied back.
    entry.code = e.code;
    entry.name = e.name;
    if (!lotNo.isEmpty()) entry.barcode = lotNo;
    return std::nullopt;
}

std::optional<Refusal> SaveProduct(const Db& db, ProductEntry& entry,
                                   const ProductSaveOptions& options) {
    // The first function does the save; the second words the refusal when a unique value turns out
    // to be taken at the write. The attempt is copied to the caller's entry after success alone,
    // so the second function still sees the typed code.
    return SaveOrSayTaken(
        db,
        [&](UnitOfWork& uow) {
            // A run again after a deadlock starts from the entry as typed.
            ProductEntry attempt = entry;
            auto refusal = SaveProduct(db, uow, attempt, options);
            if (!refusal) entry = attempt;
            return refusal;
        },
        [&]() -> std::optional<Refusal> {
            // Another workstation got there between the checks and the write.
            const QString code = CleanTypedText(entry.code).trimmed();
            // The entry is still as typed here, so the code is cleaned the way the save cleans it
            // before the holder is looked up. With no holder found, the clash was over some other
            // value and the general message below is given.
            if (const auto holder = ProductCodeHolder(db, code))
                return Refusal{QStringLiteral("The item was not saved: ") +
                                   ProductHolderLine(*holder) + QLatin1Char('.'),
                               int(ProductField::Code)};
            return Refusal{QStringLiteral("The item was not saved: another item already holds a "
                                          "value of item %1 that must be unique.")
                               .arg(code),
                           int(ProductField::Code)};
        });
}

// Sld, Batch and Scheme keep their own copy of the item's name, which would go on showing the old
// one. Code and name are used as given, so pass them in stored form. The unnamed UnitOfWork
// obliges callers to be inside an action, so the three updates belong to one change.
void PropagateItemName(const Db& db, UnitOfWork&, const QString& code, const QString& name) {
    for (const char* table : {"Sld", "Batch", "Scheme"})
        db.exec(QStringLiteral("UPDATE %1 SET IName = ? WHERE ICode = ?").arg(QLatin1String(table)),
                {name, code});
}

// Columns are read by position, so the calls further down must follow the SELECT list one for one.
// A column added to the list needs its read at the same place, or all later boxes shift by one.
std::optional<LoadedProduct> LoadProduct(const Db& db, const QString& code) {
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT IName, ICode, Packing, IGroup, Stax, Ptax, MinQty, MaxQty, SRate, "
                       "PRate, BoxSize, LotNo, Company, ItemDisc, Weighingscale, ICOMM, SCOMM, "
                       "MRP, EXTRA1, EXTRA2, EXTRA3, EXTRA4, EXTRA5, EXTRA6, HSNCODE, "
                       "AgeCategory, Productfor, Rate1, Rate2, Rate3, Rate4, Rate5, ImagePath "
                       "FROM Product WHERE ICode = ?"),
        {code.trimmed()});
    if (!NextRow(q)) return std::nullopt;
    LoadedProduct out;
    ProductEntry& e = out.entry;
    int col = 0;
    // A Null column leaves its box as it is.
    auto present = [&](std::optional<ProductField> field) {
        // Advances for a Null as well, so that a skipped box does not throw the later ones out of
        // step.
        const QVariant v = q.value(col++);
        if (field && v.isNull()) {
            // Two things are told apart here: an invalid QVariant means leave the box at its
            // default, while a valid one is stored. The field is noted so that the caller can tell
            // a Null from a real zero or blank. Name and code pass no field, so a Null there is
            // not noted and goes through NullText.
            out.nullFields.insert(*field);
            return QVariant();
        }
        return v;
    };
    auto text = [&](QString& box, std::optional<ProductField> field) {
        const QVariant v = present(field);
        if (v.isValid()) box = NullText(v);
    };
    auto number = [&](double& box, ProductField field) {
        const QVariant v = present(field);
        if (v.isValid()) box = NullVal(v);
    };
    auto whole = [&](int& box, ProductField field) {
        const QVariant v = present(field);
        if (v.isValid()) box = wholeNumber(v);
    };
    text(e.name, std::nullopt);
    text(e.code, std::nullopt);
    text(e.packing, ProductField::Packing);
    text(e.category, ProductField::Category);
    text(e.stax, ProductField::STax);
    text(e.ptax, ProductField::PTax);
    whole(e.minLevel, ProductField::MinLevel);
    whole(e.maxLevel, ProductField::MaxLevel);
    number(e.saleRate, ProductField::SaleRate);
    number(e.purRate, ProductField::PurRate);
    whole(e.caseSize, ProductField::Case);
    text(e.barcode, ProductField::Barcode);
    text(e.company, ProductField::Company);
    text(e.description, ProductField::Description);
    const QVariant scale = present(ProductField::WeighingScale);
    // Any number other than zero counts as weighed; the save writes 1 or 0.
    if (scale.isValid()) e.weighingScale = NullVal(scale) != 0;
    number(e.commission, ProductField::Commission);
    number(e.sComm, ProductField::SComm);
    number(e.mrp, ProductField::Mrp);
    // Relies on the same consecutive enum values as textsOf, and the rates below on those of
    // amountsOf.
    for (int i = 0; i < 6; ++i) text(e.extras[i], ProductField(int(ProductField::Extra1) + i));
    text(e.hsn, ProductField::Hsn);
    text(e.ageCategory, ProductField::AgeCategory);
    text(e.productFor, ProductField::ProductFor);
    for (int i = 0; i < 5; ++i) number(e.rates[i], ProductField(int(ProductField::Rate1) + i));
    text(e.imagePath, ProductField::ImagePath);
    return out;
}

// One line is enough to answer, so the query stops at the first. Both delete functions use this as
// their test for an item in use.
bool ProductHasLines(const Db& db, const QString& code) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT 1 FROM Sld WHERE ICode = ? LIMIT 1"), {code.trimmed()});
    return NextRow(q);
}

namespace {
// Takes the code as given, so callers trim it. The barcode rows go with the item; left behind,
// they would keep its barcodes taken until a rebuild removed them. Other tables are not touched.
void deleteItemRows(const Db& db, const QString& code) {
    db.exec(QStringLiteral("DELETE FROM Product WHERE ICode = ?"), {code});
    db.exec(QStringLiteral("DELETE FROM PRODUCT_BR WHERE ICODE = ?"), {code});
}
}  // namespace

std::optional<QString> DeleteProduct(const Db& db, UnitOfWork&, const QString& code) {
    if (ProductHasLines(db, code)) return kProductInUse;
    deleteItemRows(db, code.trimmed());
    // Moves the item's stamp, so that an edit loaded elsewhere before the delete is refused when
    // it is saved. No stamp is passed, as the delete does not depend on a loaded version.
    ClaimDocument(db, guarded::item(), QString(), code, std::nullopt);
    return std::nullopt;
}

std::optional<QString> DeleteProduct(const Db& db, const QString& code) {
    return RunAction(db, [&](UnitOfWork& uow) { return DeleteProduct(db, uow, code); });
}

// Items with lines are passed over without stopping the rest. The result counts the codes that
// were not passed over, so a caller can compare it with the length of its list to learn how many
// stayed.
int DeleteProductsWithoutLines(const Db& db, UnitOfWork&, const QStringList& codes) {
    int deleted = 0;
    for (const QString& code : codes) {
        if (ProductHasLines(db, code)) continue;
        deleteItemRows(db, code.trimmed());
        ClaimDocument(db, guarded::item(), QString(), code, std::nullopt);
        ++deleted;
    }
    return deleted;
}

int DeleteProductsWithoutLines(const Db& db, const QStringList& codes) {
    // The whole list shares one action, not one for each code.
    return RunAction(db,
                     [&](UnitOfWork& uow) { return DeleteProductsWithoutLines(db, uow, codes); });
}

namespace {
QStringList firstColumn(QSqlQuery q) {
    QStringList out;
    while (NextRow(q)) out << NullText(q.value(0));
    return out;
}
}  // namespace

namespace {
// Gives one entry for each row: QStringList's value returns an empty string for a row too short,
// so positions still agree with the source list.
QStringList column(const QList<QStringList>& rows, int i) {
    QStringList out;
    for (const QStringList& r : rows) out << r.value(i);
    return out;
}
}  // namespace

QStringList CategoryNames(const Db& db) { return column(CategoryList(db, QString()), 1); }

QStringList ManufacturerNames(const Db& db) { return column(ManufacturerList(db), 1); }

// Tax keeps the codes of several types together, so the type is part of the query; id keeps them
// in the order they were added.
QStringList PurchaseTaxCodes(const Db& db) {
    return firstColumn(
        db.exec(QStringLiteral("SELECT TaxCode FROM Tax WHERE taxtype = ? ORDER BY id"),
                {QStringLiteral("Purchase")}));
}

// Reads all the form's drop-down lists in one call. The position passed to column depends on the
// list function: units, like categories and makers, have their text at 1, the HSN codes at 0.
ItemFormLists LoadItemFormLists(const Db& db) {
    ItemFormLists l;
    l.units = column(FilterUnits(db, QString()), 1);
    l.categories = CategoryNames(db);
    l.companies = ManufacturerNames(db);
    l.saleTaxes = SaleTaxCodes(db);
    l.purchaseTaxes = PurchaseTaxCodes(db);
    l.hsnCodes = column(HsnList(db), 0);
    l.ageCategories =
        firstColumn(db.exec(QStringLiteral("SELECT AGECATEGORY FROM AGECATEGORY ORDER BY sIndex")));
    l.productFors =
        firstColumn(db.exec(QStringLiteral("SELECT Productfor FROM Productfor ORDER BY sIndex")));
    return l;
}

// Returns the text from the row and not the one passed in, so where the column compares without
// letter case the caller gets the stored spelling. Nothing means no such category.
std::optional<QString> StoredCategoryName(const Db& db, const QString& text) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT GName FROM IGroup WHERE GName = ? LIMIT 1"),
                          {text.trimmed()});
    if (!NextRow(q)) return std::nullopt;
    return NullText(q.value(0));
}

// Works as StoredCategoryName does, on the Company table.
std::optional<QString> StoredManufacturerName(const Db& db, const QString& text) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT CompName FROM Company WHERE CompName = ? LIMIT 1"),
                          {text.trimmed()});
    if (!NextRow(q)) return std::nullopt;
    return NullText(q.value(0));
}

ItemListSpec ItemMasterListSpec(bool byName) {
    using Src = ItemListColumn::Source;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    // A column with a number format is right-aligned and one without is left-aligned, so the
    // alignment need not be given. The source defaults to a field of the item's own row.
    auto col = [&](const char* heading, const char* field, const char* format = "",
                   Src source = Src::Field) {
        return ItemListColumn{QString::fromUtf8(heading), QString::fromUtf8(field),
                              QString::fromUtf8(format), *format ? right : left, source};
    };
    ItemListSpec s;
    s.columns = {col("Code", "ICode"),
                 col("Name", "IName"),
                 col("Packing", "Packing"),
                 col("Categories", "IGroup"),
                 col("Sale Tax", "Stax"),
                 col("Purchase Tax", "PTax"),
                 col("Min Qty", "MinQty"),
                 col("Max Qty", "MaxQty"),
                 col("MRP", "MRP", "#0.00"),
                 col("SALE RATE", "SRate", "#0.00"),
                 col("PUR RATE", "Prate", "#0.00"),
                 col("HSN", "HSNCODE"),
                 col("BARCODE", "Lotno"),
                 col("Opn Qty", "", "", Src::BatchOpeningSum),
                 col("Current Qty", "", "", Src::BatchCurrentSum),
                 col("IType", "IType"),
                 col("Company", "Company"),
                 col("Item Desc.", "ITEMDISC"),
                 col("Weighing Scale", "Weighingscale"),
                 col("Product for", "Productfor"),
                 col("Age Category", "AgeCategory")};
    // The two batch sums, Opn Qty and Current Qty, have no format and so came out left-aligned.
    // They are addressed by position, counted from 0: a column put in before them means changing
    // 13 and 14.
    s.columns[13].alignment = right;
    s.columns[14].alignment = right;
    // By name, RICE finds BASMATI RICE because the name may contain the text anywhere, while
    // company and category must begin with it. Otherwise the text is a code or a barcode: RIC
    // finds RIC001, but a barcode must be typed whole.
    if (byName)
        s.filterFields = {{QStringLiteral("IName"), ItemMatch::Contains},
                          {QStringLiteral("Company"), ItemMatch::BeginsWith},
                          {QStringLiteral("IGroup"), ItemMatch::BeginsWith}};
    else
        s.filterFields = {{QStringLiteral("ICode"), ItemMatch::BeginsWith},
                          {QStringLiteral("Lotno"), ItemMatch::Equals}};
    // Both searches list by name, the one by code included.
    s.orderBy = QStringLiteral("IName");
    return s;
}
