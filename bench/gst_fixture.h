#pragma once
// The GST figures over the report fixture: the parties' GSTIN, registration
// type and state, and every sale, credit note, purchase and debit note line's
// taxable value and GST split, made set-based once per run.
#include <functional>

#include "db/database.h"

struct GstFixtureCounts {
    int registered = 0, interState = 0;  // parties (Head rows)
    int lines = 0, zeroRated = 0;        // lines given figures
};

// Runs after MakeReportFixture; say is told each step's time.
GstFixtureCounts MakeGstFixture(const Db& co, const std::function<void(const QString&)>& say);
