#pragma once
// The sale order screen's own rules, without widgets: its series and the
// proposed number, the account and shop-customer look-ups, the pick lists
// and the delivery schedules. The lines are SaleLineEntry's.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "db/database.h"
#include "masters/customers.h"
#include "masters/item_list_model.h"

// The workstation's series followed by "O" ("SO" without a ComputerSr row).
QString SaleOrderSeries(const Db& mainDb, const QString& computer);
// The series and 8 digits, one past the series' largest order (a proposal:
// the save takes the number for good).
QString NextSaleOrderNo(const Db& company, const QString& series);
// New: that number, with this workstation's working lines left under another
// number (saved meanwhile by another workstation) moved to it, counters kept.
QString NewSaleOrderNo(const Db& company, const QString& series, const QString& computer);

// A stored date (a date value or its yyyy-MM-dd text) as the order screens
// show it, dd/MM/yyyy; "" for Null, other text as it stands.
QString OrderDateText(const QVariant& stored);

// An account of Head as the order and the return headers take it; a blank
// name or number names none.
struct OrderAccount {
    QString acNo, acName;
    QString add1, add2, add3, pin, mobile, email, custName;
    QString customerType;  // "Local" when the account has none
    bool blocked = false;  // Status 1
};
std::optional<OrderAccount> OrderAccountByName(const Db& company, const QString& acName);
std::optional<OrderAccount> OrderAccountByNumber(const Db& company, const QString& acNo);
// "<name> is a blocked customer "
QString BlockedCustomerText(const QString& acName);

// The item pick list: code, name, category, company, tax and rate of the
// items whose name contains the text, by name.
ItemListSpec SaleOrderItemPickSpec();

// The index of the first name beginning with the text (any case), -1 when none.
int FirstNameStartingWith(const QStringList& names, const QString& text);
// The stores and branches an order can be assigned to (GND codes).
QStringList AssignToCodes(const Db& company);
// Shop customers whose mobile, e-mail or name begins with the text (every one
// for a blank text), by name.
QList<CustomerEntry> OrderCustomerList(const Db& company, const QString& text);

struct DeliverySchedule {
    qint64 id = 0;
    QString name;
    int index = 0;
};
QList<DeliverySchedule> LoadDeliverySchedules(const Db& company);
// The index proposed for the next schedule: the last one's + 1, 0 for the first.
int NextScheduleIndex(const QList<DeliverySchedule>& list);
// Writes a schedule in its own transaction; false (nothing written) for an
// empty name.
bool SaveDeliverySchedule(const Db& company, const QString& name, int index);
inline const QString kInvalidSchedule = QStringLiteral("Invalid Schedule ");

// The counter after "<" and ">" (1 to 5).
QString PreviousCounter(const QString& counter);
QString NextCounter(const QString& counter);
