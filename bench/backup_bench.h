#pragma once
// The backup of the main and the company database, checked, against the
// engine's own tool alone in the same run; and the compaction of the company
// database against the bare statement.
#include <QStringList>
#include <functional>
#include <vector>

#include "db/database.h"
#include "report_bench.h"

// sqlTxt: the installation's Sql.txt lines; folder: a scratch folder.
std::vector<ReportTiming> RunBackupBenches(const ServerSettings& s, const QStringList& sqlTxt,
                                           const QString& companyDb, const QString& folder,
                                           int repeat,
                                           const std::function<void(const QString&)>& say);
