#pragma once
// SQL pieces every report loader shares, written once for both engines.
// Each gives a fragment and its bound values, in order.
#include <QDate>
#include <QString>
#include <QVariantList>

#include "db/database.h"

using SqlPart = BoundStatement;

// "col >= ? AND col <= ?": rows without a date drop out.
SqlPart PeriodSql(const QString& column, const QDate& from, const QDate& upto);
// A month of a known year as a date range on column.
SqlPart MonthOfYearSql(const QString& column, int year, int month);

// How a missing discount is taken in the net line value.
enum class NetNulls {
    AsZero,   // missing Disc, DiscRate or IDISC (or no header) counts 0
    AsGiven,  // missing stays missing: the value is Null
};
// The value of a document line after its discounts: G = Total less Disc %,
// H = G less the header's DiscRate %, N = H less IDISC %. line and header
// are the aliases of the line and header tables in the statement.
QString NetLineValueSql(const QString& line, const QString& header, NetNulls nulls);

// The sale-side document's mobile: its MOBILE when not blank, else its
// account's MNO (head alias), else "". And its customer name: CUSTNAME when
// not blank, else ACNAME.
QString DocumentMobileSql(const QString& doc, const QString& head);
QString DocumentCustomerSql(const QString& doc);

// Document kinds of the line table (Sld.Rec_Type).
enum class LineKind { Sale, SaleReturn, Purchase, PurchaseReturn };

// The lines that count in reports: their document is saved (its header of
// the kind holds the line's Billno and SR: Sale; SalR, or the Sale of a bill
// that took goods back; Pur; Purr, or the Pur of a bill that sent goods
// back) and they are not lines still being typed at a workstation. line: the
// alias of Sld in the statement. Gives "<condition>" with its bound values
// (Rec_Type included).
// joinedHeader: the alias of the document's own header (Sale; SalR for sale
// returns; Pur; Purr for purchase returns) when the statement already joins
// it on the line's Billno and SR: its existence is then not tested again.
SqlPart CountedLinesSql(LineKind kind, const QString& line, const QString& joinedHeader = {});
