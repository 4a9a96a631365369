#pragma once
// Compaction in place of a database of the installation.
#include <QString>
#include <QStringList>
#include <functional>

namespace admin {

// Told the share of the work done (0..100) after each real step.
using CompactionProgress = std::function<void(int percent)>;

// SQLite: the file is opened (never created), must answer "ok" to
// integrity_check (else AppError with its first line, the file untouched) and
// is then compacted in place under its own name.
void CompactSqliteFile(const QString& path, const CompactionProgress& progress = {});
// PostgreSQL: VACUUM (ANALYZE) of the installation's database of that
// recorded name, on a connection of its own.
void VacuumDatabase(const QString& recordedName, const CompactionProgress& progress = {});
// The installation's databases a user may pick: the main one, then the
// TBL_STAR of every company (each once, in company order).
QStringList InstallationDatabases();

}  // namespace admin
