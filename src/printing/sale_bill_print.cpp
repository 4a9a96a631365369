#include "printing/sale_bill_print.h"

#include <algorithm>

#include "common/nulls.h"
#include "printing/text_document_frame.h"

SaleBillPrintSettings LoadSaleBillPrintSettings(const Db& mainDb, const QString& instDir) {
    SaleBillPrintSettings s;
    QSqlQuery q = mainDb.exec(
        QStringLiteral("SELECT SaleBillFormat, RPTSale, NoofCopy FROM PMeter WHERE INSTDIR = ? "
                       "LIMIT 1"),
        {instDir});
    if (NextRow(q)) {
        s.format = NullText(q.value(0)).trimmed();
        s.reportFile = NullText(q.value(1));
        s.copies = std::max(1, static_cast<int>(NullVal(q.value(2))));
    }
    return s;
}

bool SaleBillExists(const Db& companyDb, const QString& series, const QString& billNo) {
    if (series.trimmed().isEmpty())
        return companyDb
                   .scalar(QStringLiteral("SELECT COUNT(*) FROM Sale WHERE Billno = ?"),
                           {billNo.trimmed()})
                   .toInt() > 0;
    return companyDb
               .scalar(QStringLiteral("SELECT COUNT(*) FROM Sale WHERE Billno = ? AND SR = ?"),
                       {billNo.trimmed(), series.trimmed()})
               .toInt() > 0;
}

QList<PrintableBill> LoadPrintableBills(const Db& companyDb, const QDate& from, const QDate& upto) {
    QList<PrintableBill> out;
    QSqlQuery q = companyDb.exec(
        QStringLiteral("SELECT Billno, Vdate, Acname, Samt, Discount, TaxAmt, Bamt FROM Sale "
                       "WHERE Vdate >= ? AND Vdate <= ? ORDER BY Billno, id"),
        {SqlDateParam(from), SqlDateParam(upto)});
    while (NextRow(q)) {
        PrintableBill b;
        b.billno = NullText(q.value(0));
        b.vdate = DocumentDate(q.value(1));
        b.acname = NullText(q.value(2));
        b.samt = q.value(3);
        b.discount = q.value(4);
        b.taxAmt = q.value(5);
        b.bamt = q.value(6);
        out << b;
    }
    return out;
}
