#pragma once
// Stored documents edited beside new ones, by many workstations at once on
// PostgreSQL and through a restart and a kill -9 of the server: purchase
// bills, purchase returns and stock adjustments, each workstation a process
// of its own (started as `retail_bench --edit-soak-worker ...`) with its own
// machine name and connections, keying its documents through the routines
// its screen calls. At the end every
// invariant of the stored documents is checked and printed: a stored
// document changes only in its one guarded save.
#include <QString>
#include <functional>

#include "db/database.h"

struct EditSoakSetup {
    QString folder;  // the installation's folder (its Sql.txt)
    QString mainDb, companyDb;
    QString program;  // this executable, started again as the workers
    int seconds = 600;
    int editing = 8;  // workstations editing stored documents
    int making = 16;  // workstations making new documents
};

// Runs last: it clears the company's documents and makes its own. A third
// in the server is restarted, two thirds in killed (-9, the postmaster and
// every process it started) and started again, when RETAIL_BENCH_PG_DATA
// names its data folder (RETAIL_BENCH_PG_CTL: the pg_ctl to run,
// RETAIL_BENCH_PG_LOG: the server's log file); as root, pg_ctl runs as the
// postgres user. GSTR-3B is checked against the headers every 10 s while
// the workstations key. False when an invariant failed.
bool RunEditSoak(const Db& co, const EditSoakSetup& setup,
                 const std::function<void(const QString&)>& say);

// The worker's side: args after "--edit-soak-worker". Returns the exit code.
int RunEditSoakWorker(const QStringList& args);
