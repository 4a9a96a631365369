#include "billing/sale_finder.h"

#include <QDate>

#include "common/nulls.h"
#include "common/row_fields.h"
#include "common/text_format.h"
#include "db/like.h"

QStringList SaleFinderHeadings() {
    return {QString(),          QStringLiteral("BillNo"),     QStringLiteral("Date"),
            QStringLiteral("Barcode"), QStringLiteral("ICODE"), QStringLiteral("IName"),
            QStringLiteral("Batch/Style"), QStringLiteral("Colour"), QStringLiteral("Size"),
            QStringLiteral("CUSTOMER"), QStringLiteral("Mobile"), QStringLiteral("EMAIL"),
            QStringLiteral("Qty"),     QStringLiteral("free"),  QStringLiteral("Rate"),
            QStringLiteral("Item Disc%"), QStringLiteral("On Bill Disc%"), QStringLiteral("Amount")};
}

namespace {

QString money(const QVariant& v) {
    return v.isNull() ? QString() : FormatNumber(NullVal(v), QStringLiteral("#0.00"));
}

}  // namespace

QList<QStringList> LoadSaledetails(const Db& db, const QString& search, SaleFinderBy by) {
    QString sql = QStringLiteral(
        "SELECT Sld.Billno, Sld.Vdate, Sld.ICode, Sld.IName, Sld.Bhno, Sld.Colour, Sld.SSize, "
        "Sld.LotNo, Sld.Qnty, Sld.Free, Sld.Rate, Sld.Total, Sale.Email, Sale.CustName, "
        "Sale.Mobile, Sale.DiscRate, Sld.Disc FROM Sld LEFT JOIN Sale ON Sale.Billno = Sld.Billno "
        // Saved lines only (counter "B"): another workstation's unsaved lines
        // under a bill's number were never sold on it.
        "WHERE Sld.Rec_Type = 'S' AND Sld.COUNTERNO = 'B' AND ");
    const QString text = search.trimmed();
    QVariantList params;
    switch (by) {
    case SaleFinderBy::Billno:
        sql += LikeSql(db.engine(), QStringLiteral("Sld.Billno"));
        params << LikePattern(text, LikeMatch::Contains);
        break;
    case SaleFinderBy::Mobile:
        sql += QStringLiteral("Sale.Mobile = ?");
        params << text;
        break;
    case SaleFinderBy::Item:
        sql += QStringLiteral("(") + LikeSql(db.engine(), QStringLiteral("Sld.IName")) +
               QStringLiteral(" OR Sld.LotNo = ?)");
        params << LikePattern(text, LikeMatch::Contains) << text;
        break;
    }
    sql += QStringLiteral(" ORDER BY Sld.Billno, Sld.id");

    QList<QStringList> grid{SaleFinderHeadings()};
    double qty = 0, amount = 0;
    for (const QVariantList& r : db.rows(sql, params)) {
        QStringList row(kSaleFinderColumns);
        row[FinderBillNo] = NullText(r[0]);
        row[FinderDate] = QDate::fromString(NullText(r[1]).left(10), QStringLiteral("yyyy-MM-dd"))
                              .toString(QStringLiteral("dd/MM/yyyy"));
        // The batch's barcode as it stands now, else the line's own.
        const QVariant lot = db.scalar(
            QStringLiteral("SELECT LotNo FROM Batch WHERE ICode = ? AND Bhno = ? ORDER BY id LIMIT 1"),
            {r[2], r[4]});
        row[FinderBarcode] = lot.isValid() ? NullText(lot) : NullText(r[7]);
        ReadFields(r, 2, row[FinderICode], row[FinderIName], row[FinderBatch], row[FinderColour],
                   row[FinderSize]);
        row[FinderCustomer] = NullText(r[13]);
        row[FinderMobile] = NullText(r[14]);
        row[FinderEmail] = NullText(r[12]);
        row[FinderQty] = NullText(r[8]);
        row[FinderFree] = NullText(r[9]);
        row[FinderRate] = money(r[10]);
        row[FinderItemDisc] = PlainNumber(NullVal(r[16]));
        row[FinderBillDisc] = PlainNumber(NullVal(r[15]));
        row[FinderAmount] = money(r[11]);
        qty += NullVal(r[8]);
        amount += LeadingNumber(row[FinderAmount]);
        grid << row;
    }
    grid << QStringList(kSaleFinderColumns);
    QStringList total(kSaleFinderColumns);
    total[FinderBarcode] = QStringLiteral("Total");
    // Each sum under the heading of what it adds up.
    total[FinderQty] = PlainNumber(qty);
    total[FinderAmount] = FormatNumber(amount, QStringLiteral("#0.00"));
    grid << total;
    return grid;
}

std::optional<double> EarlierPurchaseDiscount(const Db& db, const QString& mobile,
                                              const QString& lotNo) {
    if (mobile.trimmed().isEmpty() || lotNo.trimmed().isEmpty()) return std::nullopt;
    const QList<QVariantList> r = db.rows(
        QStringLiteral("SELECT Sld.Disc, Sale.DiscRate FROM Sld LEFT JOIN Sale ON Sale.Billno = "
                       "Sld.Billno WHERE Sale.Mobile = ? AND Sld.Rec_Type = 'S' AND "
                       "Sld.COUNTERNO = 'B' AND Sld.LotNo = ? "
                       "ORDER BY Sld.Billno, Sld.id LIMIT 1"),
        {mobile.trimmed(), lotNo.trimmed()});
    if (r.isEmpty()) return std::nullopt;
    return NullVal(r[0][0]) + NullVal(r[0][1]);
}
