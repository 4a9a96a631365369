#pragma once
// A payment card's number as the shop keeps it: its last four digits only,
// behind a fixed mask, whoever writes it (bill saves, imports, the upgrade of
// older rows).
#include <QString>

#include "db/database.h"

// "XXXXXXXXXXXX" and the last four digits of the text (fewer when it has
// fewer); "" when it holds no digit. The mask is the same width whatever the
// card, so neither the number nor its length is kept. A masked number gives
// itself back.
QString MaskedCardNumber(const QString& typed);

// Masks every CardNo of the table that is not masked yet, inside the
// caller's transaction. The table is one of the program's own (Sale, SORD,
// SalR), never a typed name. Gives the rows changed.
int MaskStoredCardNumbers(const Db& db, const QString& table);
