#pragma once
// Opening a database named by a settings file other than Sql.txt
// (Sqllocal.txt, sqlftp.txt, an import source) for moving rows between two
// databases. Such a connection never replaces the three stores' connections.
#include <QString>
#include <QStringList>

#include "db/database.h"

// Opens the database of the settings lines (the lines of Sql.txt: 1 sqlite or
// host[:port], 2 database, 3 user, 4 password, 5 Local) under connectionName.
// A missing database is an error, never created. Refusals name fileName.
Db OpenExchangeDatabase(const QStringList& lines, const QString& fileName,
                        const QString& connectionName);
