#pragma once
// The trading account of a period: opening and closing stock at the
// batches' PRate (the stock rule's quantities before the first day and at
// the end of the last), the bill amounts of sales, sale returns, purchases
// and purchase returns dated in the period, and the gross profit or loss.
#include <QDate>
#include <QString>

#include "reports/grid_staging.h"
#include "reports/grid_text_report.h"
#include "reports/report_grid.h"
#include "reports/report_reader.h"

struct TradingAccountFigures {
    double opening = 0, closing = 0;
    double sales = 0, saleReturns = 0, purchases = 0, purchaseReturns = 0;
};

// Stock values in one statement, each document total in one statement.
TradingAccountFigures LoadTradingFigures(const QDate& from, const QDate& upto, ReportRead& read);
// The account's grid: 8 columns, rows 1 to 6. A gross loss stands on the
// right as a positive amount and each side's total is the larger side.
ReportGrid TradingAccountGrid(const TradingAccountFigures& f);
// Show: the figures of criteria.from .. criteria.upto as the grid.
ReportGrid LoadTradingAccount(const ReportCriteria& criteria, ReportRead& read);

// Width 97, "Purchase &  Sale Report", rules of 79; 25, 15 r, a blank,
// 26 (first 25), 11 r, 10 r, 12 r.
GridTextLayout TradingTextLayout();
// Rows 1 to 6 as COL1..COL5, COL6 the title, ACCOUNT "", the period
// "( from To upto )"; then the company row.
GridStageSpec TradingStageSpec(const QString& fromText, const QString& uptoText);
