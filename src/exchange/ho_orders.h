#pragma once
// The head office's sale orders assigned to a branch: the day's list, an
// order's lines and its delivery status. Each routine reads or writes the
// database it is given (the branch's own, or the head office's once the
// screen has connected); the program's company connection is never swapped.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "db/database.h"

// Codes of the stores and branches (GND), by code.
QStringList LoadBranchList(const Db& db);

// One order as the list shows it (blanks for Null).
struct HoOrderRow {
    QString sr, billno, date, account, total, discount, taxAmt, billAmt, customer, mobile, email,
        address, orderTime, deliveryDate, schedule, status;
};
// The branch's orders dated on the day, by number.
QList<HoOrderRow> LoadBranchOrders(const Db& db, const QString& branch, const QDate& day);

struct HoOrderLineRow {
    QString code, name, bhno, qty, free, rate, disc, tax, total, size, colour, company, fit, id;
};
// The order's lines ("O" lines of its number and series), highest srno first.
QList<HoOrderLineRow> LoadOrderLines(const Db& db, const QString& sr, const QString& billno);

// "Dispatch" when the status shown is "Pending", else "Pending".
QString NextDeliveryStatus(const QString& shown);
// Stores the next status on the order of that number and series only.
void SwitchOrderStatus(const Db& db, const QString& sr, const QString& billno,
                       const QString& shown);
