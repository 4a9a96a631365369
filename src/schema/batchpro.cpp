#include "schema/batchpro.h"

#include "db/dialect.h"

namespace schema {

namespace {

QVariant text(const QString& s, int length) { return s.left(length); }

// The written columns, in the procedure's order, with their values.
QVariantList values(const BatchProArgs& a) {
    return {text(a.BHNO.trimmed(), 50),
            text(a.ICODE.trimmed(), 50),
            text(a.INAME, 200),
            a.MRP,
            a.SRATE,
            a.NRATE,
            a.PRATE,
            text(a.TAX, 5),
            text(a.BatchType, 1),
            SqlDateParam(a.PURDATE),
            text(a.PBILLNO, 50),
            text(a.ACNO, 50),
            text(a.SSIZE, 250),
            text(a.COLOUR, 250),
            text(a.MFG, 250),
            text(a.GODOWN, 250),
            text(a.EXP, 50),
            text(a.COMPANY, 50),
            text(a.FIT, 50),
            text(a.STYLE, 50),
            a.keepOpQty ? 0.0 : a.OPQTY,
            a.PRATE};
}

QString updateSql(bool keepOpQty) {
    return QStringLiteral(
               "UPDATE Batch SET BHNO = ?, ICODE = ?, INAME = ?, MRP = ?, SRATE = ?, NRATE = ?, "
               "PRATE = ?, STAX = ?, SR = ?, PURDATE = ?, BILLNO = ?, PCODE = ?, SSIZE = ?, "
               "COLOUR = ?, MFG = ?, GODOWN = ?, EXP = ?, COMPANY = ?, FIT = ?, STYLE = ?, OPQTY = "
               "%1, OPRATE = ? WHERE ICODE = ? AND BHNO = ?")
        .arg(keepOpQty ? QStringLiteral("COALESCE(OPQTY, 0)") : QStringLiteral("?"));
}
constexpr int kOpQtyAt = 20;  // in values()
const QString kUpdate = updateSql(false);
const QString kUpdateKeepingOpQty = updateSql(true);

// Inserted only when no batch of the item has the number, so a new batch
// costs one statement; ON CONFLICT DO NOTHING: one another workstation
// inserted meanwhile is left to the update that follows.
// stock: the new batch's CURQTY column and value (after the others), and
// what the RETURNING adds.
QString insertSql(bool withLot, const QString& stockColumn = QString(),
                  const QString& stockValue = QString(), const QString& returning = QString()) {
    return QStringLiteral(
               "INSERT INTO Batch (BHNO, ICODE, INAME, MRP, SRATE, NRATE, PRATE, STAX, SR, PURDATE, "
               "BILLNO, PCODE, SSIZE, COLOUR, MFG, GODOWN, EXP, COMPANY, FIT, STYLE, OPQTY, OPRATE, "
               "REMARK%1%3) SELECT ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
               "?%2%4 WHERE NOT EXISTS (SELECT 1 FROM Batch WHERE ICODE = ? AND BHNO = ?) "
               "ON CONFLICT DO NOTHING RETURNING id%5")
        .arg(withLot ? QStringLiteral(", LOTNO") : QString(),
             withLot ? QStringLiteral(", ?") : QString(), stockColumn, stockValue, returning);
}
const QString kInsert = insertSql(false);
const QString kInsertWithLot = insertSql(true);

// The insert with the new batch's stock and its item's, in one statement.
QString insertWithStockSql(bool withLot, const BatchProArgs::Stock& s) {
    return QStringLiteral("WITH made AS (") +
           insertSql(withLot, QStringLiteral(", CURQTY"),
                     QStringLiteral(", COALESCE(?, 0) + ") + s.linesSum,
                     QStringLiteral(", ICODE, CURQTY")) +
           QStringLiteral("), item AS (") + s.itemUpdate + QStringLiteral(") SELECT id FROM made");
}

}  // namespace

qint64 BATCHPRO(const Db& companyDb, const BatchProArgs& args, int* beforeWrote) {
    const QVariantList v = values(args);
    QVariantList insert = v;
    insert << QString(QLatin1String(""));  // REMARK
    if (args.LOTNO) insert << *args.LOTNO;
    insert << v.at(1) << v.at(0);  // the batch's key
    QVariant id;
    if (args.before && !args.stock && dialect::writesInWith(companyDb.engine())) {
        // The caller's rows and the batch in one round trip; the caller's
        // read the batch as it stood before the insert.
        const QVariantList r =
            companyDb
                .rows(QStringLiteral("WITH before AS (") + args.before->sql +
                          QStringLiteral(" RETURNING 1), made AS (") +
                          (args.LOTNO ? kInsertWithLot : kInsert) +
                          QStringLiteral(") SELECT (SELECT id FROM made), (SELECT COUNT(*) FROM "
                                         "before)"),
                      args.before->params + insert)
                .value(0);
        if (beforeWrote) *beforeWrote = r.value(1).toInt();
        id = r.value(0);
    } else {
        if (args.before) {
            const int wrote = companyDb.execCount(args.before->sql, args.before->params);
            if (beforeWrote) *beforeWrote = wrote;
        }
        if (args.stock) {
            QVariantList withStock = insert.mid(0, insert.size() - 2);
            withStock << v.at(kOpQtyAt) << v.at(1) << v.at(0) << v.at(1) << v.at(0) << v.at(1);
            id = companyDb.scalar(insertWithStockSql(args.LOTNO.has_value(), *args.stock),
                                  withStock);
        } else {
            id = companyDb.scalar(args.LOTNO ? kInsertWithLot : kInsert, insert);
        }
    }
    if (id.isValid() && !id.isNull()) return id.toLongLong();
    QVariantList update = v;
    if (args.keepOpQty) update.removeAt(kOpQtyAt);
    update << v.at(1) << v.at(0);
    companyDb.execCount(args.keepOpQty ? kUpdateKeepingOpQty : kUpdate, update);
    return 0;
}

}  // namespace schema
