#pragma once
// The ledger benchmarks over the ledger fixture: each program routine against
// hand-written set-based statements read raw on the same data in the same run.
#include <functional>
#include <vector>

#include "db/database.h"
#include "ledger_fixture.h"
#include "report_bench.h"

// The bank account's balance, the supplier's pending bills, and a payment
// line added with two allocations; each path runs `repeat` times.
std::vector<ReportTiming> RunLedgerBenches(const Db& co, int repeat, const LedgerFixtureCounts& c,
                                           const std::function<void(const QString&)>& say);
