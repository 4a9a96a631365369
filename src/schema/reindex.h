#pragma once
// The re-index run: brings the open company's databases up to the catalogue
// (company database, main database, staging files) and makes the company
// database's views again, so that a changed view reaches every database.
#include <functional>

namespace schema {

// Progress of the run: the whole run (maximum 3) and the step within it
// (maximum 50), as value and maximum.
struct ReIndexProgress {
    std::function<void(int value, int maximum)> overall;
    std::function<void(int value, int maximum)> step;
};

// Works on gCompanyConn (when a company is open), gMainConn and the staging
// files. Each database is brought up to date in one transaction: a failure
// leaves that database as it was and throws AppError; the databases done
// before it stay done. A second run changes nothing but the views, made again.
void RunReIndex(const ReIndexProgress& progress = {});

}  // namespace schema
