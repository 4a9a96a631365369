#include "common/card_number.h"

#include <QRegularExpression>

#include "common/nulls.h"
#include "common/text_format.h"

namespace {
const QString kCardMask = QStringLiteral("XXXXXXXXXXXX");
constexpr int kMostCardDigits = 19;
}  // namespace

std::optional<QString> KeptCardNumber(const QString& typed) {
    const QString t = typed.trimmed();
    if (t.isEmpty()) return QString();
    // The kept form shown back in the box.
    static const QRegularExpression kept(QStringLiteral("^X{12}[0-9]{1,4}$"));
    if (kept.match(t).hasMatch()) return t;
    // Digits, blanks and dashes only, beginning and ending with a digit.
    static const QRegularExpression number(QStringLiteral("^[0-9]+(?:[ -]+[0-9]+)*$"));
    if (!number.match(t).hasMatch()) return std::nullopt;
    const QString digits = DigitsOnly(t);
    if (digits.size() > kMostCardDigits) return std::nullopt;
    return kCardMask + digits.right(4);
}

QString CardNumberRefusal(const QString& typed, const QString& caption) {
    if (KeptCardNumber(typed)) return {};
    return QStringLiteral(
               "Invalid %1 !!\nType the card's number only: its digits, with blanks or dashes "
               "between them, and nothing after it.")
        .arg(caption);
}

QString MaskedCardNumber(const QString& stored) {
    return KeptCardNumber(stored).value_or(QString());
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
