#pragma once
// Stock movement over a period: per item the opening, each kind of movement,
// the closing and a purchase-side and sale-side rate, by the one stock rule;
// and the same summed per category or per master category.
#include <QDate>
#include <QList>
#include <QString>

#include "reports/grid_staging.h"
#include "reports/report_grid.h"
#include "reports/report_reader.h"

// The option that takes batch rates ("Pur Rate") instead of line averages.
inline const QString kStockPurRate = QStringLiteral("PurRate");

struct StockMovementItem {
    QString icode, name, group, company;
    double opening = 0;
    // Period sums: L, P, K, X in; S, R, M, Y out; A signed.
    double saleReturn = 0, purchase = 0, proformaPur = 0, godownIn = 0;
    double sale = 0, purReturn = 0, proformaSale = 0, godownOut = 0, adjust = 0;
    // Rates: batches' average PRate/SRate, the item's PRate, the averages of
    // its purchase and sale lines (all dates); missing as 0.
    double batchPRate = 0, batchSRate = 0, itemPRate = 0, avgPRate = 0, avgSRate = 0;

    double totalIn() const { return opening + saleReturn + purchase + proformaPur + godownIn; }
    double closing() const {
        return totalIn() + adjust - (sale + purReturn + proformaSale + godownOut);
    }
    // The purchase-side rate (columns 11 and 21) and the sale-side rate.
    double purchaseRate(bool purRate) const;
    double saleRate(bool purRate) const;
};

struct StockMovement {
    QList<StockMovementItem> items;  // by name, then id
    int allItems = 0;                // every item, whatever the filter
};

// Every item (filter: a prefix of its name, category or company; empty: all)
// in one statement. From after Upto leaves the period sums 0.
StockMovement ReadStockMovement(ReportRead& read, const QDate& from, const QDate& upto,
                                const QString& filter);

// criteria.from/upto, criteria.filter, kStockPurRate: 23 columns, one row per
// item, then the totals row.
ReportGrid LoadStockDetail(const ReportCriteria& criteria, ReportRead& read);
// One row per category (IGroup, by GName; the filter a prefix of GName).
ReportGrid LoadStockByCategory(const ReportCriteria& criteria, ReportRead& read);
// One row per master category (distinct GCategory.MGName, by name; the filter
// a prefix of it): the items of every category listed under it, once each.
ReportGrid LoadStockByMasterCategory(const ReportCriteria& criteria, ReportRead& read);

// The print of the three movement screens: grid columns 1 to 7 of rows 1 to
// Rows - 2, the period as typed.
GridStageSpec StockMovementStageSpec(const QString& fromText, const QString& uptoText);
inline const QString kStockMovementTemplate = QStringLiteral("StkRepDetai.rpt");
inline const QString kStockMovementPrintTitle = QStringLiteral("Sale Invoice");
