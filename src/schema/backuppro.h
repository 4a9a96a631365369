#pragma once
// BACKUPPRO: backs up the main database and a company database into a folder,
// one file per database named <database>_<yyyyMMdd>.BAK, the main one first.
#include <QDate>
#include <QString>
#include <QStringList>

#include "db/database.h"

namespace schema {

// The file a database's backup of a day is written to.
QString BackupFileName(const QString& folder, const QString& databaseName, const QDate& day);

// nameMComp and nameStar are the names the system records (Sql.txt line 2,
// TBL_STAR), kept with their case in the file names. SQLite: a consistent copy
// of each database file, checked by quick_check on the copy opened read-only;
// PostgreSQL: a custom-format dump made by pg_dump (refused when the client is
// older than the server), with the password given through its environment,
// checked by pg_restore --list. Each copy is written under a name of its own
// and replaces the day's file only when checked, so a second backup of the
// same day into the same folder replaces the first whole. The folder must
// exist. Returns the files written; throws DbError naming the cause (and the
// file, when its check failed).
QStringList BACKUPPRO(const ServerSettings& server, const QString& nameMComp,
                      const QString& nameStar, const QString& folder, const QDate& today);

}  // namespace schema
