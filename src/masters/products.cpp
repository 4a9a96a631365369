#include "masters/products.h"

#include <QSqlQuery>

#include "common/nulls.h"
#include "common/text_format.h"
#include "masters/hsn_codes.h"
#include "masters/item_categories.h"
#include "masters/manufacturers.h"
#include "masters/master_code.h"
#include "masters/product_barcodes.h"
#include "masters/product_opening_batch.h"
#include "masters/tax_types.h"
#include "masters/units.h"
#include "posting/stock_recompute.h"

namespace {

double val(const QString& text) { return LeadingNumber(text); }
// Levels and the case size are whole-number columns.
qint64 whole(const QString& text) { return qint64(RoundHalfAway(LeadingNumber(text))); }

bool taxExists(const Db& db, const QString& code) {
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM Tax WHERE TaxCode = ?"), {code}).toInt() >
           0;
}

std::optional<Refusal> refuse(const char* text, ProductField field) {
    return Refusal{QString::fromUtf8(text), int(field)};
}

std::optional<Refusal> check(const Db& db, const ProductEntry& e, bool newMode) {
    if (newMode && !e.code.isEmpty() && MasterCodeTaken(db, MasterCode::Product, e.code))
        return refuse("Product Code Exits !! Please Type New Product Code !!", ProductField::Name);
    if (e.addStock) {
        if (val(e.saleRate) <= 0) return refuse("Invalid Sale Rate !!", ProductField::SaleRate);
        if (val(e.mrp) <= 0) return refuse("Invalid MRP Rate !!", ProductField::Mrp);
        if (val(e.purRate) <= 0) return refuse("Invalid Pur Rate !!", ProductField::PurRate);
    }
    if (e.name.isEmpty()) return refuse("Invalid Item Name ", ProductField::Name);
    if (e.code.isEmpty()) return refuse("Invalid Item Code", ProductField::Code);
    if (e.packing.isEmpty()) return refuse("Invalid Item Packing", ProductField::Packing);
    if (e.category.isEmpty()) return refuse("Invalid Item Categry", ProductField::Category);
    if (!taxExists(db, e.stax)) return refuse("Invalid Sale Tax", ProductField::STax);
    if (!taxExists(db, e.ptax)) return refuse("Invalid Purchase Tax", ProductField::PTax);
    if (const auto holder = OtherBarcodeHolder(db, e.barcode, e.code))
        return Refusal{BarcodeAssignedMessage(*holder), int(ProductField::Barcode)};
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

QVariantList values(const ProductEntry& e) {
    QVariantList v{e.name,
                   e.category,
                   e.packing,
                   e.stax,
                   e.ptax,
                   whole(e.minLevel),
                   whole(e.maxLevel),
                   val(e.saleRate),
                   val(e.purRate),
                   whole(e.caseSize),
                   e.barcode,
                   e.company,
                   e.description,
                   e.imagePath,
                   e.weighingScale ? 1 : 0,
                   val(e.commission),
                   val(e.sComm),
                   val(e.mrp)};
    for (const QString& x : e.extras) v << x;
    v << e.hsn << e.ageCategory << e.productFor;
    for (const QString& r : e.rates) v << val(r);
    return v;
}

void insertItem(const Db& db, const ProductEntry& e) {
    QStringList marks;
    for (int i = 0; i < kColumns.size(); ++i) marks << QStringLiteral("?");
    QVariantList v{e.code};
    v << values(e) << (e.addStock ? val(e.opQty) : 0.0) << 0.0 << QStringLiteral("0");
    db.exec(QStringLiteral("INSERT INTO Product (ICode, %1, OpQty, CurQty, IType) "
                           "VALUES (?, %2, ?, ?, ?)")
                .arg(kColumns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
            v);
}

void updateItem(const Db& db, const ProductEntry& e) {
    QStringList sets;
    for (const QString& c : kColumns) sets << c + QStringLiteral(" = ?");
    QVariantList v = values(e);
    // An edit that leaves the opening quantity alone keeps the stored one.
    if (e.addStock) {
        sets << QStringLiteral("OpQty = ?");
        v << val(e.opQty);
    }
    v << e.code;
    db.exec(QStringLiteral("UPDATE Product SET %1 WHERE ICode = ?")
                .arg(sets.join(QStringLiteral(", "))),
            v);
}

void trimKeys(ProductEntry& e) {
    for (QString* s :
         {&e.code, &e.category, &e.packing, &e.company, &e.stax, &e.ptax, &e.barcode, &e.hsn})
        *s = s->trimmed();
    e.name = ItemNameForm(e.name);
}

}  // namespace

QString ItemNameForm(const QString& typed) { return typed.trimmed().toUpper(); }

QList<LockKey> ProductSaveLocks(const ProductEntry& entry) {
    QList<LockKey> keys{MasterCodeLock(MasterCode::Product)};
    if (!entry.barcode.trimmed().isEmpty()) keys << ItemBarcodeLock(entry.barcode);
    // The opening batch may take a lot number.
    if (entry.addStock) keys << locks::lotNumber();
    return keys;
}

std::optional<Refusal> SaveProduct(const Db& db, UnitOfWork& uow, ProductEntry& entry,
                                   const ProductSaveOptions& options) {
    ProductEntry e = entry;
    trimKeys(e);
    uow.lock(ProductSaveLocks(e));
    if (options.newMode && options.codeProposed && !e.name.isEmpty())
        e.code = TakeMasterCode(db, uow, MasterCode::Product, e.name);
    if (auto refusal = check(db, e, options.newMode)) return refusal;

    const bool exists = MasterCodeTaken(db, MasterCode::Product, e.code);
    StoreItemBarcode(db, uow, e.code, e.barcode);
    if (exists)
        updateItem(db, e);
    else
        insertItem(db, e);
    QString lotNo;
    if (e.addStock) {
        OpeningStock s;
        s.code = e.code;
        s.name = e.name;
        s.stax = e.stax;
        s.company = e.company;
        s.typedBarcode = e.barcode;
        s.mrp = val(e.mrp);
        s.saleRate = val(e.saleRate);
        s.purRate = val(e.purRate);
        s.opQty = val(e.opQty);
        s.today = options.today;
        lotNo = WriteBatchNew_StorePro(db, uow, s).lotNo;
    }
    if (exists) PropagateItemName(db, uow, e.code, e.name);
    UpdateProductStock(db, e.code);

    entry.code = e.code;
    entry.name = e.name;
    if (!lotNo.isEmpty()) entry.barcode = lotNo;
    return std::nullopt;
}

std::optional<Refusal> SaveProduct(const Db& db, ProductEntry& entry,
                                   const ProductSaveOptions& options) {
    return RunAction(db, [&](UnitOfWork& uow) {
        // A run again after a deadlock starts from the entry as typed.
        ProductEntry attempt = entry;
        auto refusal = SaveProduct(db, uow, attempt, options);
        if (!refusal) entry = attempt;
        return refusal;
    });
}

void PropagateItemName(const Db& db, UnitOfWork&, const QString& code, const QString& name) {
    for (const char* table : {"Sld", "Batch", "Scheme"})
        db.exec(QStringLiteral("UPDATE %1 SET IName = ? WHERE ICode = ?").arg(QLatin1String(table)),
                {name, code});
}

std::optional<LoadedProduct> LoadProduct(const Db& db, const QString& code) {
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT IName, ICode, Packing, IGroup, Stax, Ptax, MinQty, MaxQty, SRate, "
                       "PRate, BoxSize, LotNo, Company, ItemDisc, Weighingscale, ICOMM, SCOMM, "
                       "MRP, EXTRA1, EXTRA2, EXTRA3, EXTRA4, EXTRA5, EXTRA6, HSNCODE, "
                       "AgeCategory, Productfor, Rate1, Rate2, Rate3, Rate4, Rate5, ImagePath "
                       "FROM Product WHERE ICode = ?"),
        {code.trimmed()});
    if (!q.next()) return std::nullopt;
    LoadedProduct out;
    ProductEntry& e = out.entry;
    int col = 0;
    auto take = [&](QString& box, std::optional<ProductField> field, bool money = false) {
        const QVariant v = q.value(col++);
        if (field && v.isNull()) {
            out.nullFields.insert(*field);
            return;
        }
        box = money ? FormatNumber(NullVal(v), QStringLiteral("#0.00")) : NullText(v);
    };
    take(e.name, std::nullopt);
    take(e.code, std::nullopt);
    take(e.packing, ProductField::Packing);
    take(e.category, ProductField::Category);
    take(e.stax, ProductField::STax);
    take(e.ptax, ProductField::PTax);
    take(e.minLevel, ProductField::MinLevel);
    take(e.maxLevel, ProductField::MaxLevel);
    take(e.saleRate, ProductField::SaleRate, true);
    take(e.purRate, ProductField::PurRate, true);
    take(e.caseSize, ProductField::Case);
    take(e.barcode, ProductField::Barcode);
    take(e.company, ProductField::Company);
    take(e.description, ProductField::Description);
    QString scale;
    take(scale, ProductField::WeighingScale);
    e.weighingScale = LeadingNumber(scale) != 0;
    take(e.commission, ProductField::Commission);
    take(e.sComm, ProductField::SComm);
    take(e.mrp, ProductField::Mrp);
    for (int i = 0; i < 6; ++i) take(e.extras[i], ProductField(int(ProductField::Extra1) + i));
    take(e.hsn, ProductField::Hsn);
    take(e.ageCategory, ProductField::AgeCategory);
    take(e.productFor, ProductField::ProductFor);
    for (int i = 0; i < 5; ++i) take(e.rates[i], ProductField(int(ProductField::Rate1) + i));
    take(e.imagePath, ProductField::ImagePath);
    return out;
}

bool ProductHasLines(const Db& db, const QString& code) {
    return db.exec(QStringLiteral("SELECT 1 FROM Sld WHERE ICode = ? LIMIT 1"), {code.trimmed()})
        .next();
}

namespace {
void deleteItemRows(const Db& db, const QString& code) {
    db.exec(QStringLiteral("DELETE FROM Product WHERE ICode = ?"), {code});
    db.exec(QStringLiteral("DELETE FROM PRODUCT_BR WHERE ICODE = ?"), {code});
}
}  // namespace

std::optional<QString> DeleteProduct(const Db& db, UnitOfWork&, const QString& code) {
    if (ProductHasLines(db, code)) return kProductInUse;
    deleteItemRows(db, code.trimmed());
    return std::nullopt;
}

std::optional<QString> DeleteProduct(const Db& db, const QString& code) {
    return RunAction(db, [&](UnitOfWork& uow) { return DeleteProduct(db, uow, code); });
}

int DeleteProductsWithoutLines(const Db& db, UnitOfWork&, const QStringList& codes) {
    int deleted = 0;
    for (const QString& code : codes) {
        if (ProductHasLines(db, code)) continue;
        deleteItemRows(db, code.trimmed());
        ++deleted;
    }
    return deleted;
}

int DeleteProductsWithoutLines(const Db& db, const QStringList& codes) {
    return RunAction(db,
                     [&](UnitOfWork& uow) { return DeleteProductsWithoutLines(db, uow, codes); });
}

namespace {
QStringList firstColumn(QSqlQuery q) {
    QStringList out;
    while (q.next()) out << NullText(q.value(0));
    return out;
}
}  // namespace

namespace {
QStringList column(const QList<QStringList>& rows, int i) {
    QStringList out;
    for (const QStringList& r : rows) out << r.value(i);
    return out;
}
}  // namespace

QStringList CategoryNames(const Db& db) { return column(CategoryList(db, QString()), 1); }

QStringList ManufacturerNames(const Db& db) { return column(ManufacturerList(db), 1); }

QStringList PurchaseTaxCodes(const Db& db) {
    return firstColumn(db.exec(QStringLiteral("SELECT TaxCode FROM Tax WHERE taxtype = ?"),
                               {QStringLiteral("Purchase")}));
}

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

std::optional<QString> StoredCategoryName(const Db& db, const QString& text) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT GName FROM IGroup WHERE GName = ? LIMIT 1"),
                          {text.trimmed()});
    if (!q.next()) return std::nullopt;
    return NullText(q.value(0));
}

std::optional<QString> StoredManufacturerName(const Db& db, const QString& text) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT CompName FROM Company WHERE CompName = ? LIMIT 1"),
                          {text.trimmed()});
    if (!q.next()) return std::nullopt;
    return NullText(q.value(0));
}

ItemListSpec ItemMasterListSpec(bool byName) {
    using Src = ItemListColumn::Source;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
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
    s.columns[13].alignment = right;
    s.columns[14].alignment = right;
    if (byName)
        s.filterFields = {{QStringLiteral("IName"), ItemMatch::Contains},
                          {QStringLiteral("Company"), ItemMatch::BeginsWith},
                          {QStringLiteral("IGroup"), ItemMatch::BeginsWith}};
    else
        s.filterFields = {{QStringLiteral("ICode"), ItemMatch::BeginsWith},
                          {QStringLiteral("Lotno"), ItemMatch::Equals}};
    s.orderBy = QStringLiteral("IName");
    return s;
}

bool IsEmptyOrNumber(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return true;
    if (!t.front().isDigit() && t.front() != u'.' && t.front() != u'-' && t.front() != u'+')
        return false;
    bool ok = false;
    t.toDouble(&ok);
    return ok;
}
