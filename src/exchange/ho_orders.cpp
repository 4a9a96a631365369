/*
 * Reads a branch's sale orders and their lines as display text, and flips an order's delivery
 * status. The list is read first; the series and number of a row in it then identify the order for
 * its lines and for the status change. Nothing is kept between calls, so a caller must reload the
 * list to see a changed status.
 */
#include "exchange/ho_orders.h"

#include <QLocale>

#include "common/document_guard.h"
#include "common/nulls.h"
#include "common/text_format.h"
#include "common/working_lines.h"

namespace {

// Gives text such as 05-Apr-2024, with month names from the C locale so that they do not follow
// the workstation's language. Text that cannot be read as a date is shown unchanged.
QString hoOrderDate(const QVariant& v) {
    if (v.isNull()) return {};
    QDate d = v.toDate();
    if (!d.isValid()) d = QDate::fromString(NullText(v).left(10), Qt::ISODate);
    return d.isValid() ? QLocale::c().toString(d, QStringLiteral("dd-MMM-yyyy")) : NullText(v);
}

// Null is tested before formatting so that a missing amount stays blank and can be told from a
// stored zero.
QString hoOrderMoney(const QVariant& v) { return v.isNull() ? QString() : Money(NullVal(v)); }

}  // namespace

QStringList LoadBranchList(const Db& db) {
    QStringList out;
    for (const QVariantList& r : db.rows(QStringLiteral("SELECT CODE FROM GND ORDER BY CODE")))
        out << NullText(r[0]);
    return out;
}

QList<HoOrderRow> LoadBranchOrders(const Db& db, const QString& branch, const QDate& day) {
    QList<HoOrderRow> out;
    // An invalid day yields an empty list without a query.
    if (!day.isValid()) return out;
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT Sr, BillNo, VDate, AcName, SAmt, Discount, TaxAmt, BAmt, "
                                "CustName, Mobile, EMAIL, Add1, InvTime, DDATE, DELIVERYTIME, "
                                "DELIVERYSTATUS FROM SORD WHERE GODOWN = ? AND VDate = ? "
                                "ORDER BY BillNo, Sr"),
                 {branch.trimmed(), SqlDateParam(day)})) {
        HoOrderRow o;
        o.sr = NullText(r[0]);
        o.billno = NullText(r[1]);
        o.date = hoOrderDate(r[2]);
        o.account = NullText(r[3]);
        o.total = hoOrderMoney(r[4]);
        o.discount = hoOrderMoney(r[5]);
        o.taxAmt = hoOrderMoney(r[6]);
        o.billAmt = hoOrderMoney(r[7]);
        o.customer = NullText(r[8]);
        o.mobile = NullText(r[9]);
        o.email = NullText(r[10]);
        o.address = NullText(r[11]);
        o.orderTime = NullText(r[12]);
        // Unlike the order's own date, the delivery date is shown as stored, without reformatting.
        o.deliveryDate = NullText(r[13]);
        o.schedule = NullText(r[14]);
        o.status = NullText(r[15]);
        out << o;
    }
    return out;
}

QList<HoOrderLineRow> LoadOrderLines(const Db& db, const QString& sr, const QString& billno) {
    QList<HoOrderLineRow> out;
    for (const QVariantList& r : db.rows(
             QStringLiteral("SELECT ICode, Iname, Bhno, Qnty, Free, Rate, Disc, Tax, Total, SSize, "
                            "Colour, COMPANY, FIT, id FROM Sld WHERE Billno = ? AND "
                            "Rec_Type = 'O' AND SR = ? AND ") +
                 NoWorkCopySql(QStringLiteral("Sld")) + QStringLiteral(" ORDER BY Srno DESC"),
             {billno, sr})) {
        HoOrderLineRow l;
        l.code = NullText(r[0]);
        l.name = NullText(r[1]);
        l.bhno = NullText(r[2]);
        l.qty = Money(NullVal(r[3]));
        l.free = Money(NullVal(r[4]));
        l.rate = Money(NullVal(r[5]));
        l.disc = Money(NullVal(r[6]));
        // Tax is taken as text, while the quantities and amounts around it go through Money.
        l.tax = NullText(r[7]);
        l.total = Money(NullVal(r[8]));
        l.size = NullText(r[9]);
        l.colour = NullText(r[10]);
        l.company = NullText(r[11]);
        l.fit = NullText(r[12]);
        l.id = NullText(r[13]);
        out << l;
    }
    return out;
}

// The match is exact, so an empty status or "pending" in small letters leads to "Pending", just as
// "Dispatch" does.
QString NextDeliveryStatus(const QString& shown) {
    return shown == QLatin1String("Pending") ? QStringLiteral("Dispatch")
                                             : QStringLiteral("Pending");
}

// The new status is worked out from the one on the screen, not from the stored one. If two screens
// both show "Pending", both write "Dispatch" and the second does not flip it back.
void SwitchOrderStatus(const Db& db, const QString& sr, const QString& billno,
                       const QString& shown) {
    RunAction(db, [&](UnitOfWork&) {
        // A sale order screen holding the order would write its old status back.
        ClaimForWriter(db, guarded::saleOrder(), sr, billno);
        db.execCount(
            QStringLiteral("UPDATE SORD SET DELIVERYSTATUS = ? WHERE BillNo = ? AND Sr = ?"),
            {NextDeliveryStatus(shown), billno, sr});
    });
}
