#pragma once
// The lists of another database's records to tick for an import: its sale,
// purchase and challan bills within a date window, its customers, its items.
// The source is only read.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "db/database.h"

struct SourceListColumn {
    QString title;
    int widthTwips = 0;  // 0: the list's width stays as it is
    bool right = false;  // figures stand right
};

struct SourceList {
    QList<SourceListColumn> columns;  // the first seven columns of the list
    QList<QStringList> rows;          // first cell the bill number or code
    QString refusal;  // a table or field the source lacks, told by name; no rows then
};

// Bills of Sale, Pur or Chalan in number order, dated from..upto (both days
// included; a bill without a date is left out).
SourceList ListSourceSales(const Db& source, const QDate& from, const QDate& upto);
SourceList ListSourcePurchases(const Db& source, const QDate& from, const QDate& upto);
SourceList ListSourceChallans(const Db& source, const QDate& from, const QDate& upto);
// Customers by name: the source's Customer table when it has Code, else its
// accounts of type "C".
SourceList ListSourceCustomers(const Db& source);
// Items by code: name, category, manufacturer, MRP, sale and purchase rate.
SourceList ListSourceItems(const Db& source);

// The source's column for a field read by an older name: the name itself, else
// the column of our layout that stands for it; empty when neither is there.
QString SourceField(const Db& source, const QString& table, const QString& name);
