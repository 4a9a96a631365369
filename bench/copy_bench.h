#pragma once
// The copy between two company databases: the fixture company copied into an
// empty local database by the copy routines, against the engine's own bulk
// copy measured in the same run.
#include <functional>
#include <vector>

#include "db/database.h"
#include "report_bench.h"

// Copies the company of co into an empty database of that name on the
// server of s, `repeat` times (a fresh one each time): Start's two routines
// with a window over every date; then again with nothing to copy. References:
// SQLite one ATTACH and one INSERT ... SELECT ... WHERE NOT EXISTS per table;
// PostgreSQL a keyset scan written in 1,000-row INSERTs in one transaction;
// with nothing to copy, reading the source ids and destination SYNIDs alone.
std::vector<ReportTiming> RunCopyBenches(const Db& co, const ServerSettings& s, const QString& localName,
                                         int repeat, const std::function<void(const QString&)>& say);
