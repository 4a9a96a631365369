#pragma once
// The GST benchmarks over the report fixture with its GST step: each path for
// one month and for the whole year against hand-written set-based statements
// read raw on the same data in the same run.
#include <QDate>
#include <functional>
#include <vector>

#include "db/database.h"
#include "report_bench.h"

// A program path of a period that hands back the taxable value it listed, so
// the run can check it against the hand-written statements.
using GstBenchPath = std::function<double(const Db& co, const QDate& from, const QDate& upto)>;

struct GstBenchPrograms {
    // The GSTR-1 workbook model (b2b + b2cl + b2cs taxable value) and the
    // GSTR-1 screen's plain fill (its total row's taxable value). An empty
    // one times its reference alone and says so.
    GstBenchPath workbookModel;
    GstBenchPath screenFill;
};

// The HSN sale list, the workbook model and the screen fill for the first
// month of the sale bills and the year from it; runs each path `repeat` times.
std::vector<ReportTiming> RunGstBenches(const Db& co, int repeat, const GstBenchPrograms& programs,
                                        const std::function<void(const QString&)>& say);
