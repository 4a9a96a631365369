#include "masters/customer_lists.h"

#include <QSqlQuery>

#include "common/nulls.h"
#include "db/like.h"

namespace {

// One aggregate of the period's bills by mobile, joined to the customers
// (outer: SQLite then looks the aggregate up by an index of its own rather
// than scanning it per customer); customers without bills, or whose bills
// sum to 0 or less, are left out when read.
CustomerSalesQuery salesTableSql(const CustomerSalesQuery& period, const QString& tail,
                                 const QVariantList& tailParams) {
    return {QStringLiteral(
                "SELECT CUSTOMER.MOBILE, CUSTOMER.CNAME, CUSTOMER.ADD1, CUSTOMER.ADD2, "
                "CUSTOMER.ADD3, s.BAMT, s.TBILL FROM CUSTOMER LEFT JOIN (SELECT Sale.Mobile, "
                "SUM(Sale.Bamt) AS BAMT, COUNT(*) AS TBILL FROM Sale WHERE ") +
                period.sql +
                QStringLiteral(" GROUP BY Sale.Mobile) s ON s.Mobile = CUSTOMER.MOBILE") + tail,
            period.params + tailParams};
}

}  // namespace

QList<int> WishMonths(const QDate& today) {
    const int m = today.month();
    const int other = today.day() <= 15 ? (m == 1 ? 12 : m - 1) : (m == 12 ? 1 : m + 1);
    return {m, other};
}

std::vector<schema::DobRow> CustomerWishList(const Db& db, const QDate& today) {
    const QList<int> months = WishMonths(today);
    std::vector<schema::DobRow> out;
    for (schema::DobRow& r : schema::vwDOB(db, today))
        if (months.contains(r.WISHDATE.month())) out.push_back(std::move(r));
    return out;
}

SmsRunResult SendCustomerSms(const QList<SmsRecipient>& to, const QString& message,
                             const QString& templateId, const SmsSender& sender) {
    SmsRunResult r;
    if (message.trimmed().isEmpty()) return r;
    const SmsSender send = sender ? sender
                                  : [](QString& mobile, const QString& text, const QString& tid) {
                                        return SubmitSMSToGateway(mobile, text, tid);
                                    };
    for (const SmsRecipient& rcp : to) {
        if (rcp.mobile.trimmed().isEmpty()) continue;
        QString text = message;
        text.replace(QStringLiteral("<Customer>"), rcp.name);
        QString mobile = rcp.mobile;
        if (send(mobile, text, templateId).ok)
            ++r.sent;
        else
            ++r.failed;
    }
    return r;
}

QString SmsRunSummary(const SmsRunResult& r) {
    return QStringLiteral("SMS Process Done\nSent: %1\nFailed: %2").arg(r.sent).arg(r.failed);
}

int DeleteCustomers(const Db& db, UnitOfWork&, const QStringList& mobiles) {
    int n = 0;
    for (const QString& m : mobiles)
        n += db.execCount(QStringLiteral("DELETE FROM CUSTOMER WHERE MOBILE = ?"), {m});
    return n;
}

int DeleteCustomers(const Db& db, const QStringList& mobiles) {
    return RunAction(db, [&](UnitOfWork& uow) { return DeleteCustomers(db, uow, mobiles); });
}

QList<BoughtItem> ItemsBoughtByCustomer(const Db& db, const QString& mobile, const QDate& from,
                                        const QDate& upto) {
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT Sld.ICode, Sld.Iname, SUM(COALESCE(Sld.Qnty, 0) + "
                       "COALESCE(Sld.Free, 0)), COUNT(*) FROM Sld "
                       "JOIN Sale ON Sale.Billno = Sld.Billno "
                       "WHERE Sld.Rec_Type = 'S' AND Sld.COUNTERNO = 'B' AND Sale.Mobile = ? "
                       "AND Sale.Vdate >= ? "
                       "AND Sale.Vdate <= ? GROUP BY Sld.ICode, Sld.Iname "
                       "ORDER BY Sld.ICode, Sld.Iname"),
        {mobile, SqlDateParam(from), SqlDateParam(upto)});
    QList<BoughtItem> out;
    while (NextRow(q))
        out << BoughtItem{q.value(0).toString(), q.value(1).toString(), q.value(2).toDouble(),
                          q.value(3).toInt()};
    return out;
}

CustomerSalesTable TopCustomers(const Db& db, int year, std::optional<int> month) {
    // A year or month as a date range: no engine-specific date functions.
    const QDate from = month ? QDate(year, *month, 1) : QDate(year, 1, 1);
    const QDate next = month ? from.addMonths(1) : from.addYears(1);
    const CustomerSalesQuery sql =
        salesTableSql({QStringLiteral("Sale.Vdate >= ? AND Sale.Vdate < ?"),
                       {SqlDateParam(from), SqlDateParam(next)}},
                      QStringLiteral(" ORDER BY CUSTOMER.id"), {});
    CustomerSalesTable t = CustomerSalesFromRows(db.rows(sql.sql, sql.params));
    std::stable_sort(t.rows.begin(), t.rows.end(),
                     [](const CustomerSalesRow& a, const CustomerSalesRow& b) {
                         return a.saleValue > b.saleValue;
                     });
    return t;
}

CustomerSalesQuery CustomerSalesSql(Engine engine, const QDate& from, const QDate& upto,
                                    const QString& filter) {
    QString tail;
    QVariantList p;
    if (!filter.isEmpty()) {
        QStringList terms;
        for (const char* c : {"CUSTOMER.MOBILE", "CUSTOMER.CNAME", "CUSTOMER.ADD1"}) {
            terms << LikeSql(engine, QLatin1String(c));
            p << LikePattern(filter, LikeMatch::StartsWith);
        }
        tail = QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" OR "));
    }
    tail += QStringLiteral(" ORDER BY CUSTOMER.CNAME");
    return salesTableSql({QStringLiteral("Sale.Vdate >= ? AND Sale.Vdate <= ?"),
                          {SqlDateParam(from), SqlDateParam(upto)}},
                         tail, p);
}

CustomerSalesTable CustomerSalesFromRows(const QList<QVariantList>& rows) {
    CustomerSalesTable t;
    for (const QVariantList& q : rows) {
        const double value = NullVal(q.value(5));
        if (!(value > 0)) continue;
        CustomerSalesRow r;
        r.mobile = NullText(q.value(0));
        r.name = NullText(q.value(1));
        r.add1 = NullText(q.value(2));
        r.add2 = NullText(q.value(3));
        r.add3 = NullText(q.value(4));
        r.saleValue = value;
        r.bills = int(NullVal(q.value(6)));
        t.totalValue += r.saleValue;
        t.totalBills += r.bills;
        t.rows << r;
    }
    return t;
}

CustomerSalesTable CustomerSales(const Db& db, const QDate& from, const QDate& upto,
                                 const QString& filter) {
    const CustomerSalesQuery sql = CustomerSalesSql(db.engine(), from, upto, filter);
    return CustomerSalesFromRows(db.rows(sql.sql, sql.params));
}
