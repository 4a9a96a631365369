#pragma once
// Many workstations saving sale bills at once on PostgreSQL: each till a
// process of its own (the program keeps its connections in globals), started
// as `retail_bench --till-worker ...`, with its own machine name and
// connections. The parent grows the stored lines by set-based statements to
// each size and prints documents per second per size and number of tills.
#include <QString>
#include <functional>

#include "db/database.h"

struct TillsBenchSetup {
    QString folder;     // the installation's folder (its Sql.txt)
    QString mainDb, companyDb;
    QString series;     // "WITH s(n) AS ..." of the generator, binding the count
    QString program;    // this executable, started again as the workers
    double scale = 1;
    int seconds = 0;    // per run; 0: by the scale
};

// The installation's server settings, as its Sql.txt gives them (a worker's
// first step).
ServerSettings BenchInstallationSettings(const QString& folder);

// Runs last: it clears the company's documents and makes its own.
void RunTillsBench(const Db& co, const TillsBenchSetup& setup,
                   const std::function<void(const QString&)>& say);

// The worker's side: args after "--till-worker". Returns the exit code.
int RunTillWorker(const QStringList& args);
