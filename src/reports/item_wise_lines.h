#pragma once
// The item-wise chain: each item's saved sale (purchase) quantity, one
// item's months, one item's lines of a month or a period; the text layouts.
#include <QDate>
#include <QString>
#include <optional>

#include "reports/grid_text_report.h"
#include "reports/monthly_bills.h"
#include "reports/report_grid.h"
#include "reports/report_reader.h"

enum class ItemSide { Sale, Purchase };
// "SALE" in any letter case: sales; anything else: purchases.
ItemSide ItemSideOf(const QString& reportKind);

// Code, name, category, company and summed Qnty per code and name; the
// filter (trimmed) is the beginning of the name; then "Total :".
ReportGrid LoadItemWiseQty(ItemSide side, const QString& filter, ReportRead& read);
// The item's quantity and amount per month of any year, April to March.
ReportGrid LoadItemMonthly(ItemSide side, const QString& code, ReportRead& read);
// Rows 1..12: the quantities, an empty one as 0.
ChartPoints ItemMonthlyChart(const ReportGrid& grid);
// The item's lines of that month of any year, by date; month 0 lists none.
ReportGrid LoadItemLinesOfMonth(ItemSide side, int month, const QString& code, ReportRead& read);
// The item's lines dated in the period: sales by bill number, purchases by date.
ReportGrid LoadItemLinesOfPeriod(ItemSide side, const QString& code, const QDate& from,
                                 const QDate& upto, ReportRead& read);

// The item's code and name of a list row; nothing for the totals row.
struct ListedItem {
    QString code, name;
};
std::optional<ListedItem> ItemOfRow(const ReportGrid& grid, int row);

// Width 79: code 15, name 36, category 19 right.
GridTextLayout ItemWiseTextLayout(const QString& caption);
// Width 79: month 15, quantity 36 right, amount 19 right.
GridTextLayout ItemMonthlyTextLayout(const QString& caption);
