#pragma once
// A payment card's number as the shop keeps it: its last four digits only,
// behind a fixed mask, whoever writes it (bill saves, imports, the upgrade of
// older rows).
#include <QString>
#include <optional>

#include "db/database.h"

// What a card box's text keeps: "XXXXXXXXXXXX" and the last four digits of
// the number (fewer when fewer were typed), "" for an empty box. A card
// number is digits, with blanks or dashes between them as the card prints
// them, 19 digits at most; the kept form gives itself back. Any other text
// (an expiry or a CVV after the number, a word) is no card number: nothing,
// and no digit of it is taken.
std::optional<QString> KeptCardNumber(const QString& typed);

// Why a card box's text is refused, naming the box by its caption; "" when
// it is a card number or empty.
QString CardNumberRefusal(const QString& typed, const QString& caption);

// A stored or handed-over value (an older row, another database, a rule's
// input already checked): what KeptCardNumber keeps of it, "" when it is no
// card number. The mask is the same width whatever the card, so neither the
// number nor its length is kept.
QString MaskedCardNumber(const QString& stored);

// Masks every CardNo of the table that is not masked yet, inside the
// caller's transaction; a value that is no card number is emptied. The
// table is one of the program's own (Sale, SORD, SalR), never a typed name.
// Gives the rows changed.
int MaskStoredCardNumbers(const Db& db, const QString& table);
