#pragma once
// Restores a backup file into a scratch database of the installation, so that
// a test can compare what the backup holds with its source.
#include <QString>

#include "db/database.h"

class TestInstallation;

// SQLite: a copy of the file opened as a database; PostgreSQL: a new database
// filled by pg_restore --exit-on-error --no-owner (plain-text dumps through
// psql -v ON_ERROR_STOP=1). The database is named inst.dbName(stem) and dropped
// with the installation. A tool that is missing or fails throws DbError with
// its own message.
Db RestoreBackup(TestInstallation& inst, const QString& backupFile, const QString& stem,
                 const QString& connectionName);

// Every table of the source is in the restored database with as many rows.
// Lists each difference as "table: what"; empty when they agree.
QStringList TableCountDifferences(const Db& source, const Db& restored);
// The rows of a table in both, compared column by column (ordered by every
// column); empty when equal.
QStringList RowDifferences(const Db& source, const Db& restored, const QString& table);
