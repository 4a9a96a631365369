#pragma once
// The GST benchmarks over the report fixture with its GST step: each program
// path against hand-written set-based statements run on the same data in the
// same run.
#include <functional>
#include <vector>

#include "db/database.h"
#include "report_bench.h"

// The GSTR-1 workbook model, the GSTR-1 screen's fill and the HSN sale list
// for the first month of the sale bills and the year from it; the workbook
// file of the year; the GSTR-3B summary and the date-wise and bill-wise sale
// registers of the year; the final summary's Show; the tax recompute with
// every TaxAmt to fill. Each path runs `repeat` times.
std::vector<ReportTiming> RunGstBenches(const Db& co, int repeat,
                                        const std::function<void(const QString&)>& say);
