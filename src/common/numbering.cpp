#include "common/numbering.h"

#include "common/nulls.h"
#include "common/parameters.h"
#include "common/text_format.h"

QString NewVno(const Db& companyDb, UnitOfWork& uow) {
    uow.lockSeries(kVoucherSeries);
    return ProposedVno(companyDb);
}

QString ProposedVno(const Db& companyDb) {
    return VnoAfter(companyDb.scalar(QStringLiteral("SELECT MAX(VNO) FROM LedTbl")));
}

QString VnoAfter(const QVariant& top) {
    if (top.isNull() || !top.isValid()) return QStringLiteral("V0000001");
    const double next = LeadingNumber(NullText(top).mid(1)) + 1;
    return QStringLiteral("V") + ZeroPad(PlainNumber(next), 7);
}

QString NewLotNo(const Db& companyDb, UnitOfWork& uow) {
    uow.lockSeries(kLotSeries);
    // The highest eight-digit lot beginning with "9": digit lots sort below
    // those holding letters, so the first all-digit one is the highest.
    QSqlQuery q = companyDb.exec(QStringLiteral(
        "SELECT LotNo FROM Batch WHERE LENGTH(LotNo) = 8 AND SUBSTR(LotNo, 1, 1) = '9' "
        "ORDER BY LotNo DESC"));
    double last = 0;
    while (NextRow(q)) {
        const QString lot = NullText(q.value(0));
        if (DigitsOnly(lot) == lot) {
            last = LeadingNumber(lot.right(7));
            break;
        }
    }
    QString candidate = QStringLiteral("9") + ZeroPad(PlainNumber(last + 1), 7);
    while (
        companyDb.scalar(QStringLiteral("SELECT 1 FROM Batch WHERE LotNo = ? LIMIT 1"), {candidate})
            .isValid())
        candidate =
            QStringLiteral("9") + ZeroPad(PlainNumber(LeadingNumber(candidate.mid(1)) + 1), 7);
    return candidate;
}

QString PriceCode(const Parameters& p, double rate) {
    const QString* digitText[10] = {&p.A0, &p.A1, &p.A2, &p.A3, &p.A4,
                                    &p.A5, &p.A6, &p.A7, &p.A8, &p.A9};
    const QString digits = DigitsOnly(PlainNumber(RoundHalfEven(rate)));
    QString out;
    for (const QChar c : digits) {
        const int d = c.digitValue();
        out += d == 9 ? p.A9.left(1) : *digitText[d];
    }
    return out;
}

QString PriceCode(const Db& mainDb, const QString& instDir, double rate) {
    return PriceCode(LoadParameters(mainDb, instDir), rate);
}

void WriteVoucher(const Db& companyDb, UnitOfWork&, const QString& voucherName,
                  const QString& voucherType, const QString& dateText, const QString& voucherNo,
                  const QString& billNo, const QString& amountText, const QString& trId,
                  const QString& computer) {
    const QString bill = billNo.trimmed();
    companyDb.exec(QStringLiteral("DELETE FROM VOUCHERS WHERE BILLNO = ? AND (ComputerName IS "
                                  "NULL OR ComputerName = '' OR ComputerName = ?)"),
                   {bill, computer});
    companyDb.exec(
        QStringLiteral("INSERT INTO VOUCHERS (VOUCHERNAME, VOUCHERTYPE, VDATE, VOUCHERNO, BILLNO, "
                       "VOUCHERAMT, TRID) VALUES (?, ?, ?, ?, ?, ?, ?)"),
        {voucherName, voucherType, dateText, voucherNo, bill, LeadingNumber(amountText), trId});
}

void DeleteVoucherById(const Db& companyDb, qint64 id) {
    companyDb.exec(QStringLiteral("DELETE FROM VOUCHERS WHERE id = ?"), {id});
}
