#pragma once
// The purchase analyses (bill register, category detail, company summary)
// against hand-written set-based statements over the report fixture.
#include <functional>
#include <vector>

#include "report_bench.h"

std::vector<ReportTiming> RunPurchaseAnalysisBenches(
    const Db& co, int repeat, const std::function<void(const QString&)>& say);
