#pragma once
// Sessions the database server ended under a connection (a restart, a
// terminated backend). Db::handle() opens such a connection again before its
// next statement outside a transaction; inside one, the action fails whole.
#include "db/database.h"

// PostgreSQL: whether the server has ended the connection's session while it
// sat idle outside a transaction. Told without a round trip: the server says
// nothing unasked to such a session (no notifications are listened to)
// except when ending it, so input waiting on the socket, or the socket
// closed, is the sign; one poll() of the socket. Always false on SQLite,
// which has no server, and inside a transaction.
bool SessionEndedByServer(const Db& db);

// Closes the connection and opens it again with the same settings; throws
// when it cannot be opened, or while an action is open on it.
void RenewConnection(const Db& db);
