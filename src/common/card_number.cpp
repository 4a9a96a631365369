#include "common/card_number.h"

#include "common/nulls.h"
#include "common/text_format.h"

namespace {
const QString kCardMask = QStringLiteral("XXXXXXXXXXXX");
}

QString MaskedCardNumber(const QString& typed) {
    const QString digits = DigitsOnly(typed);
    if (digits.isEmpty()) return {};
    return kCardMask + digits.right(4);
}

int MaskStoredCardNumbers(const Db& db, const QString& table) {
    // Read whole before writing: a PostgreSQL connection runs one statement
    // at a time. Rows go by their identity, the one index every table has.
    QList<std::pair<qint64, QString>> due;
    // Only rows not in the masked form are read (a full number never starts
    // with the mask); which of them change the routine decides.
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT id, CardNo FROM %1 WHERE CardNo <> '' AND NOT (CardNo LIKE "
                                "'XXXXXXXXXXXX%' AND LENGTH(CardNo) <= 16)")
                     .arg(table))) {
        const QString stored = NullText(r[1]);
        const QString masked = MaskedCardNumber(stored);
        if (masked.compare(stored, Qt::CaseSensitive) != 0) due.append({r[0].toLongLong(), masked});
    }
    const QString update = QStringLiteral("UPDATE %1 SET CardNo = ? WHERE id = ?").arg(table);
    for (const auto& [id, masked] : due) db.execCount(update, {masked, id});
    return int(due.size());
}
