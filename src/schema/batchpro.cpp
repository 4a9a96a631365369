#include "schema/batchpro.h"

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
            a.OPQTY,
            a.PRATE};
}

const QString kUpdate = QStringLiteral(
    "UPDATE Batch SET BHNO = ?, ICODE = ?, INAME = ?, MRP = ?, SRATE = ?, NRATE = ?, "
    "PRATE = ?, STAX = ?, SR = ?, PURDATE = ?, BILLNO = ?, PCODE = ?, SSIZE = ?, COLOUR = ?, "
    "MFG = ?, GODOWN = ?, EXP = ?, COMPANY = ?, FIT = ?, STYLE = ?, OPQTY = ?, OPRATE = ? "
    "WHERE ICODE = ? AND BHNO = ?");

// ON CONFLICT DO NOTHING: a batch another workstation inserted since the
// update looked is left to the update that follows.
const QString kInsert = QStringLiteral(
    "INSERT INTO Batch (BHNO, ICODE, INAME, MRP, SRATE, NRATE, PRATE, STAX, SR, PURDATE, "
    "BILLNO, PCODE, SSIZE, COLOUR, MFG, GODOWN, EXP, COMPANY, FIT, STYLE, OPQTY, OPRATE, REMARK) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
    "ON CONFLICT DO NOTHING RETURNING id");

}  // namespace

qint64 BATCHPRO(const Db& companyDb, const BatchProArgs& args) {
    const QVariantList v = values(args);
    QVariantList update = v;
    update << v.at(1) << v.at(0);
    if (companyDb.execCount(kUpdate, update) > 0) return 0;

    QVariantList insert = v;
    insert << QString(QLatin1String(""));  // REMARK
    QSqlQuery q = companyDb.exec(kInsert, insert);
    if (q.next()) return q.value(0).toLongLong();
    q = QSqlQuery();
    companyDb.execCount(kUpdate, update);
    return 0;
}

}  // namespace schema
