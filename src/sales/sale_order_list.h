#pragma once
// The order lines still to be billed and their import into the bill being
// entered on the standard billing screen, without widgets.
//
// A line's balance is its quantity less the quantities of saved sale lines
// (counter "B") made from it (POID = its id); lines imported into a bill that
// is still being entered do not lower it. Listed are the lines of saved
// orders and this workstation's lines of orders not saved yet.
#include <QList>
#include <QString>
#include <QStringList>

#include "db/database.h"

struct PendingOrderLine {
    qint64 id = 0;
    QString vdate, poNo, poDate, custName, mobile, email, icode, iname, add1, add2, dDate;
    double balance = 0, rate = 0, total = 0, advance = 0;
};

// The 16 headings; the last "Advance amt", or "Advance" for every account.
QStringList PendingOrderHeadings(bool allAccounts);
// A row's cells as the list shows them.
QStringList PendingOrderCells(const PendingOrderLine& l);

// The account's pending lines, or every account's; a filter that is not blank
// keeps the orders whose mobile, e-mail or customer name begins with it. By id.
QList<PendingOrderLine> ListCustomerPendingLines(const Db& company, const QString& computer,
                                                 const QString& acNo, const QString& filter);
QList<PendingOrderLine> ListAllPendingLines(const Db& company, const QString& computer,
                                            const QString& filter);

// The bill the lines go into.
struct OrderImportTarget {
    QString billNo, series, counter, dateText;
};
// What the last checked row leaves on the bill's customer boxes.
struct OrderImportResult {
    int imported = 0;
    QString email, mobile, custName, add1, add2;
    double advance = 0;
};
// The checked rows, in list order, each whose order line still exists become
// working lines of the bill (full quantity and free, POID and PONO set, the
// bill's next serials), with their copies in Sld under a bill being entered
// and the stock recomputed; one transaction. Nothing merges.
OrderImportResult ImportOrderLines(const Db& company, const QString& computer,
                                   const OrderImportTarget& target,
                                   const QList<PendingOrderLine>& checked);
