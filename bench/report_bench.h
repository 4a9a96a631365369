#pragma once
// The report benchmarks: each report's loader against a hand-written
// set-based statement read raw on the same data in the same run.
#include <QList>
#include <QPair>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "db/database.h"

// One report benchmark's timings: the program's path and the hand-written
// statement read raw in the same run.
struct ReportTiming {
    QString name;
    std::vector<double> program, reference;
    QString referenceWhat;
    // Resident memory the case took at its peak above its start (PeakMemory),
    // over its first run and its repeats; negative when not measured. A
    // repeat lets the grid shown before go first, as a screen's Show does.
    double peakMb = -1;
};

// A raw statement on the connection's handle, read forward only.
QSqlQuery RawBenchQuery(const Db& db, const QString& sql, const QVariantList& params);
// The plan of each SELECT (or WITH) among the statements, as the engine gives it.
void PrintStatementPlans(const Db& db, const QList<QPair<QString, QVariantList>>& statements,
                         const std::function<void(const QString&)>& say);
// Runs `run` once with the statements it sends recorded, then prints their
// count and plans under `name`.
void rbPrintRunPlans(const Db& co, const QString& name, const std::function<void()>& run,
                     const std::function<void(const QString&)>& say);

// The report benchmarks over the fixture; runs each path `repeat` times.
std::vector<ReportTiming> RunReportBenches(const Db& co, int repeat,
                                           const std::function<void(const QString&)>& say);

// The dump and fast-moving reports, from Ok to DEV.txt closed, and the order
// level check's Show, each against a hand-written statement read raw.
std::vector<ReportTiming> RunDumpFastBenches(const Db& co, int repeat,
                                             const std::function<void(const QString&)>& say);
// The stock search's keystrokes and the batch lists' Shows (also among the
// report benchmarks).
std::vector<ReportTiming> RunBatchListBenches(const Db& co, int repeat,
                                              const std::function<void(const QString&)>& say);
// The stock, item ledger, Re-Update and movement reports (also among the
// report benchmarks).
std::vector<ReportTiming> RunStockReportBenches(const Db& co, int repeat,
                                                const std::function<void(const QString&)>& say);
// The item pick list's keystroke against one hand-written statement that
// finds the same first page (name, code or barcode beginning with the text).
ReportTiming RunItemPickSearchBench(const Db& co, const QString& typed, int repeat);
// The hand-written statements of the item pick list's page for a typed text:
// the first `page` rows, by name then id, of the items whose name, code or
// barcode begins with it, each of the three read through its own index. Sets
// *run to a reader of the page's rows and gives their codes (for a check).
QStringList ItemPickPageReference(const Db& co, const QString& typed, int page,
                                  std::function<void()>* run);
// The profit reports and the trading account of the fixture's first year
// (also among the report benchmarks).
std::vector<ReportTiming> RunProfitBenches(const Db& co, int repeat,
                                           const std::function<void(const QString&)>& say);
