#pragma once
// The year-end closing of the bench company (its items, batches and the
// ledger fixture) against a hand-written copy of the same masters measured in
// the same run.
#include <functional>
#include <vector>

#include "db/database.h"
#include "report_bench.h"

// Closes the year of the company whose database co is, `repeat` times (the
// new company removed after each run). References: SQLite the old file
// attached to a new database and one INSERT ... SELECT per table carrying the
// closing balances and stock by the same rules, then the open bills in one
// INSERT ... SELECT (its tables' rows and figures checked against the
// program's); PostgreSQL one SELECT per table written back in multi-row
// INSERTs in one transaction (the masters as they stand). Both make the new
// database first, as the closing does.
std::vector<ReportTiming> RunClosingBenches(const Db& co, const ServerSettings& s,
                                            const QString& prefix, int repeat,
                                            const std::function<void(const QString&)>& say);
