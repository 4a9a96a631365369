#pragma once
// The documents every report benchmark reads: headers over the fixture's
// document lines, made set-based once per run.
#include <QString>
#include <functional>

#include "db/database.h"

struct ReportFixtureCounts {
    int sales = 0, purchases = 0, saleReturns = 0, purchaseReturns = 0, proformas = 0;
    int customers = 0, heads = 0, workingLines = 0;
    QString firstDate, lastDate;  // of the sale bills, yyyy-MM-dd
};

// Gives the lines (Sld, kinds S, P, L, R, M and K) their series, discounts,
// net values and accounts, writes a header per bill of each kind and the
// masters they name, and leaves about one bill in a thousand unsaved (its
// lines still being typed at a workstation). series: the generator's counted
// series, "WITH ... s(n) AS (...) " taking the count as its one value; say
// is told each step's time.
ReportFixtureCounts MakeReportFixture(const Db& co, const QString& series,
                                      const std::function<void(const QString&)>& say);
