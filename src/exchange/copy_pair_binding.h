#pragma once
// Binding the copy screen's pair for Export or Import. The pair outlives the
// screen, so by the next Export the side a connection is open on may name
// another database: another company was opened, or Sqllocal.txt was changed.
// Such a connection is let go first, so that "an open connection on the chosen
// database is kept" keeps only one that still is on it.
#include <QStringList>

#include "exchange/copy_tables.h"

// What a side names now: the company database with the server lines of
// Sql.txt, or the lines of Sqllocal.txt.
QStringList CopySideSettings(CopySide side);

// Export: server to local; Import: local to server. Throws as the binding
// does; a connection bound before the failing one stays open.
void BindCopyPair(bool exportToLocal);
