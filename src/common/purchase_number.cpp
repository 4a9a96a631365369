/*
 * Makes purchase bill numbers: the series text followed by five digits. The functions that return
 * a number trim and upper-case the series, then share one step that adds one to a last number.
 * They differ in where that last number comes from: the caller, the largest bill in Pur, or
 * repeated steps past numbers that already have P or R lines in Sld.
 */
#include "common/purchase_number.h"

#include "db/app_error.h"
#include "common/nulls.h"
#include "common/text_format.h"

QString PurchaseSeriesFullMessage(const QString& series) {
    return QStringLiteral("The purchase series %1 is full: no bill number after %1%2.")
        .arg(series, QStringLiteral("99999"));
}

namespace {
QString purchaseNoAfter(const QString& sr, const QString& last) {
    if (last.trimmed().isEmpty()) return sr + QStringLiteral("00001");
    // Exactly one character is skipped as the series, so P00041 is read as 41 and gives P00042.
    const qint64 next = static_cast<qint64>(LeadingNumber(last.trimmed().mid(1))) + 1;
    if (next > 99999) throw AppError(PurchaseSeriesFullMessage(sr));
    return sr + ZeroPad(QString::number(next), 5);
}
}  // namespace

QString PurchaseBillNoAfter(const QString& series, const QString& number) {
    return purchaseNoAfter(series.trimmed().toUpper(), number);
}

QString NextPurchaseBillNo(const Db& db, const QString& series) {
    const QString sr = series.trimmed().toUpper();
    return purchaseNoAfter(
        sr, NullText(db.scalar(QStringLiteral("SELECT MAX(Billno) FROM Pur WHERE SR = ?"), {sr})));
}

QString FreePurchaseBillNo(const Db& db, const QString& series) {
    const QString sr = series.trimmed().toUpper();
    QString no = NextPurchaseBillNo(db, sr);
    // Each number found in use becomes the last number of the next step, so the loop ends at a
    // free number or with the AppError of a full series.
    while (db.scalar(QStringLiteral("SELECT 1 FROM Sld WHERE Billno = ? AND Rec_Type IN ('P', "
                                    "'R') LIMIT 1"),
                     {no})
               .isValid())
        no = purchaseNoAfter(sr, no);
    return no;
}

