#pragma once
// The company database's views. vwsldforsale, vwsldforpur and vwBatch are SQL
// views (catalogue.h, viewsOf); vwDOB reads dates kept as typed text, which
// SQL cannot test portably, so it is a routine with the view's columns.
#include "common/dates.h"
#include <QDate>
#include <QString>
#include <QVariant>
#include <vector>

#include "db/database.h"

namespace schema {

// vwsldforsale.NetSRate of a sale line: the expression over Sld and its bill
// Sale, for statements that must pick the lines the view would not (only
// saved ones) and still value them as the view does.
QString SaleLineNetValueSql();

// One row of vwDOB. Text columns are Null where the view gives no value (a
// family member without a customer, an address with a missing part).
struct DobRow {
    QVariant CNAME;
    QDate WISHDATE;
    QString Celebration;  // "<years> - Birthday", "<years> - Anniversary", "<years>- Birthday"
    QVariant MOBILE;
    QVariant EMAIL;
    QVariant Address;  // ADD1 + ADD2 + ADD3 + CITY, joined without separators
    QString CTYPE;     // "Member" or "Family"
};

// Birthdays and anniversaries of customers and birthdays of their families,
// for every date text that reads as a date; years counted to today.
std::vector<DobRow> vwDOB(const Db& companyDb, const QDate& today);


}  // namespace schema
