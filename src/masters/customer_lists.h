#pragma once
// Customer lists: birthday and anniversary wishes, bulk SMS, the items a
// customer bought, top customers and customer sales over a period.
#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "common/sms_gateway.h"
#include "schema/company_views.h"
#include "db/database.h"

// The two months the wish list covers on a day: this month and the one
// before up to the 15th, this month and the next from the 16th on, across
// the year boundary.
QList<int> WishMonths(const QDate& today);

// Birthdays and anniversaries of customers and their families in those months.
std::vector<schema::DobRow> CustomerWishList(const Db& db, const QDate& today);

struct SmsRecipient {
    QString mobile;
    QString name;  // replaces "<Customer>" in the message
};
struct SmsRunResult {
    int sent = 0;
    int failed = 0;
};
using SmsSender =
    std::function<SmsResult(QString& mobile, const QString& message, const QString& templateId)>;
// Sends the message to every recipient with a mobile; nothing when the
// message is blank. The default sender is the installation's gateway.
SmsRunResult SendCustomerSms(const QList<SmsRecipient>& to, const QString& message,
                             const QString& templateId, const SmsSender& sender = {});
// "SMS Process Done" with how many were sent and how many failed.
QString SmsRunSummary(const SmsRunResult& r);

// Removes the customers of those mobiles (family rows stay).
int DeleteCustomers(const Db& db, UnitOfWork& uow, const QStringList& mobiles);
int DeleteCustomers(const Db& db, const QStringList& mobiles);

struct BoughtItem {
    QString icode;
    QString iname;
    double qty = 0;  // quantity plus free
    int lines = 0;
};
// Items on the sale lines of the customer's sale bills dated from..upto.
QList<BoughtItem> ItemsBoughtByCustomer(const Db& db, const QString& mobile, const QDate& from,
                                        const QDate& upto);

struct CustomerSalesRow {
    QString mobile, name, add1, add2, add3;
    double saleValue = 0;
    int bills = 0;
};
struct CustomerSalesTable {
    QList<CustomerSalesRow> rows;
    double totalValue = 0;
    int totalBills = 0;
};
// Customers with sale bills in a year (and month), highest value first.
CustomerSalesTable TopCustomers(const Db& db, int year, std::optional<int> month);
// Customers with sale bills from..upto whose mobile, name or first address
// line begins with the filter, by name.
CustomerSalesTable CustomerSales(const Db& db, const QDate& from, const QDate& upto,
                                 const QString& filter);
// Its statement (MOBILE, CNAME, ADD1..ADD3, BAMT, TBILL) and its reading:
// rows whose BAMT is above 0, with their totals.
using CustomerSalesQuery = BoundStatement;
CustomerSalesQuery CustomerSalesSql(Engine engine, const QDate& from, const QDate& upto,
                                    const QString& filter);
CustomerSalesTable CustomerSalesFromRows(const QList<QVariantList>& rows);
