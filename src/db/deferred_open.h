#pragma once
// A connection made but not yet opened.
#include <QString>

#include "db/database.h"

// The connection OpenDatabase makes, not yet opened on PostgreSQL: its first
// statement opens it (Db::handle()), so one never used costs the server no
// session. SQLite opens at once, as OpenDatabase.
Db AddDatabase(const ServerSettings& s, const QString& name, const QString& connectionName);
