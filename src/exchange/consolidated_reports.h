#pragma once
// Figures of up to three mapped company databases side by side: item stock
// and bill totals by day or by month. One grouped query per database.
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

#include "db/database.h"

// One mapped database as a report reads it; a slot not in use counts 0.
struct ReportSlot {
    Db db;
    QString shortName;
    bool inUse = false;
};
using ReportSlots = std::array<ReportSlot, 3>;

enum class StockFilterColumn { Name, Category, Company };

struct CompanyStockRow {
    QString code, name, category, company;
    std::array<std::optional<double>, 3> stock;  // empty: the slot lacks the item
    QStringList from;                            // short names of the mapped holding it
    double total() const;
};
struct CompanyStockReport {
    std::vector<CompanyStockRow> rows;  // slot 1 in code order, then what 2 and 3 add
    std::array<double, 3> sums{};
    std::array<int, 3> itemCounts{};  // every item of the slot, whatever the filter (-1: no rows)
};
// Items whose chosen column begins with the filter (as typed, any letter case);
// an empty filter lists all.
CompanyStockReport CompanyStock(const ReportSlots& mapped, StockFilterColumn column,
                                const QString& filter);

enum class BillKind { Sale, Purchase };
struct PeriodTotalsRow {
    QString period;  // "05-Apr-2024" or "April"
    QString year;
    std::array<double, 3> amounts{};
};
struct PeriodTotalsReport {
    std::vector<PeriodTotalsRow> rows;
    std::array<double, 3> sums{};
};
// Days from..upto whose three amounts add up to more than 0; column 2 carries
// the year of the financial year's start on every row.
PeriodTotalsReport DailyTotals(const ReportSlots& mapped, BillKind kind, const QDate& from,
                               const QDate& upto, const QDate& finYearFrom);
// April to March: months 4-12 in the year of finYearFrom, 1-3 in that of finYearUpto.
PeriodTotalsReport MonthlyTotals(const ReportSlots& mapped, BillKind kind, const QDate& finYearFrom,
                                 const QDate& finYearUpto);

class ReportGrid;
// The report grids: 10 columns for the stock, 6 for the totals ("Date" or
// "Month" over column 1), slot short names over the slots' columns, and the
// TOTAL row in RGB(255,60,255), bold, 10 point.
ReportGrid CompanyStockGrid(const CompanyStockReport& report, const QStringList& shortNames);
ReportGrid PeriodTotalsGrid(const PeriodTotalsReport& report, const QStringList& shortNames,
                            const QString& periodTitle);
