#include "masters/product_barcodes.h"

#include <QSqlQuery>

#include "common/entry_values.h"
#include "common/nulls.h"
#include "db/dialect.h"
#include "masters/master_code.h"
#include "schema/catalogue.h"

namespace {
int extraBarcodeWidth() {
    for (const schema::Column& c :
         schema::findTable(schema::Store::Company, QStringLiteral("PRODUCT_BR"))->columns)
        if (c.name.compare(QLatin1String("LOTNO"), Qt::CaseInsensitive) == 0) return c.length;
    return 0;
}
}  // namespace

QString OtherBarcodeHolderSql(Engine e) {
    // PRODUCT_BR's holder first, then the main barcodes; each through the
    // barcode's index.
    return QStringLiteral("SELECT code, name FROM ("
                          "SELECT 1 AS k, PRODUCT_BR.id AS id, PRODUCT_BR.ICODE AS code, "
                          "Product.IName AS name FROM PRODUCT_BR "
                          "LEFT JOIN Product ON Product.ICode = PRODUCT_BR.ICODE "
                          "WHERE PRODUCT_BR.LOTNO = ? AND PRODUCT_BR.ICODE <> ? "
                          "UNION ALL SELECT 2, id, ICode, IName FROM Product "
                          "WHERE %1 = %2 AND ICode <> ?) h ORDER BY k, id LIMIT 1")
        .arg(dialect::textKey(e, QStringLiteral("LotNo")), dialect::textKeyValue(e));
}

QVariantList OtherBarcodeHolderValues(const QString& barcode, const QString& code) {
    const QString lot = barcode.trimmed();
    const QString other = code.trimmed();
    return {lot, other, lot, other};
}

std::optional<BarcodeHolder> OtherBarcodeHolder(const Db& db, const QString& barcode,
                                                const QString& code) {
    if (barcode.trimmed().isEmpty()) return std::nullopt;
    const QList<QVariantList> rows =
        db.rows(OtherBarcodeHolderSql(db.engine()), OtherBarcodeHolderValues(barcode, code));
    if (rows.isEmpty()) return std::nullopt;
    return BarcodeHolder{NullText(rows[0].value(0)), NullText(rows[0].value(1))};
}

QString BarcodeAssignedMessage(const BarcodeHolder& holder) {
    return QStringLiteral("your current barcode already assigned in Product, Code:") + holder.code +
           QLatin1Char('\n') + QStringLiteral("Name:") + holder.name;
}

void StoreItemBarcode(const Db& db, UnitOfWork& uow, const QString& code, const QString& barcode) {
    const QString lot = CleanTypedText(barcode).trimmed();
    if (lot.isEmpty()) return;
    uow.lock({MasterCodeLock(MasterCode::Product)});
    StoreItemBarcodeLocked(db, code, lot);
}

void StoreItemBarcodeLocked(const Db& db, const QString& code, const QString& barcode) {
    const QVariantList values = StoreItemBarcodeValues(code, barcode);
    if (!values.isEmpty()) db.execCount(StoreItemBarcodeSql(), values);
}

QString StoreItemBarcodeSql() {
    // The look-up and the insert in one statement.
    return QStringLiteral("INSERT INTO PRODUCT_BR (ICODE, LOTNO) SELECT ?, ? WHERE NOT EXISTS "
                          "(SELECT 1 FROM PRODUCT_BR WHERE LOTNO = ?)");
}

QVariantList StoreItemBarcodeValues(const QString& code, const QString& barcode) {
    const QString lot = CleanTypedText(barcode).trimmed();
    if (lot.isEmpty()) return {};
    return {code.trimmed(), lot, lot};
}

QStringList ItemBarcodes(const Db& db, const QString& code) {
    QStringList out;
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT LOTNO FROM PRODUCT_BR WHERE ICODE = ? ORDER BY id"),
                {code.trimmed()});
    while (NextRow(q)) out << NullText(q.value(0));
    return out;
}

std::optional<Refusal> AddItemBarcode(const Db& db, UnitOfWork& uow, const QString& code,
                                      const QString& typed) {
    const QString barcode = CleanTypedText(typed).trimmed();
    // The item saves hold the same lock, so a barcode is never given to two
    // items at once.
    uow.lock({MasterCodeLock(MasterCode::Product)});
    if (code.trimmed().isEmpty() || !MasterCodeTaken(db, MasterCode::Product, code.trimmed()))
        return Refusal{QStringLiteral("Product Code not Exist  !!"), int(BarcodeField::Name)};
    // A barcode cut short would be another barcode: refused whole.
    if (const int width = extraBarcodeWidth(); barcode.length() > width)
        return Refusal{QStringLiteral("Barcode is too long: at most %1 characters").arg(width),
                       int(BarcodeField::Barcode)};
    if (const auto holder = OtherBarcodeHolder(db, barcode, code))
        return Refusal{BarcodeAssignedMessage(*holder), int(BarcodeField::Barcode)};
    StoreItemBarcode(db, uow, code, barcode);
    return std::nullopt;
}

std::optional<Refusal> AddItemBarcode(const Db& db, const QString& code, const QString& barcode) {
    return RunAction(db, [&](UnitOfWork& uow) { return AddItemBarcode(db, uow, code, barcode); });
}

void DeleteItemBarcode(const Db& db, UnitOfWork&, const QString& code, const QString& barcode) {
    db.exec(QStringLiteral("DELETE FROM PRODUCT_BR WHERE ICODE = ? AND LOTNO = ?"),
            {code.trimmed(), barcode});
}

void DeleteItemBarcode(const Db& db, const QString& code, const QString& barcode) {
    RunAction(db, [&](UnitOfWork& uow) { DeleteItemBarcode(db, uow, code, barcode); });
}
