/*
 * Spells a number by peeling off crores, lacs, thousands and hundreds in turn: a step words its
 * count, then subtracts it, so the next step sees only the remainder. word gives what a single
 * table entry can say and group joins two of them. The paisa form splits one whole number of paise
 * and words both halves through the same routine.
 */
#include "common/amount_words.h"

#include "common/text_format.h"

namespace {

// Covers 0 to 20 and the round tens up to 90; 21 or 47 give "", so callers split them first. n
// indexes the table and must not be negative.
QString word(qint64 n) {
    static const char* const ones[] = {
        "",          "One ",     "Two ",     "Three ",     "Four ",     "Five ",     "Six ",
        "Seven ",    "Eight ",   "Nine ",    "Ten ",       "Eleven ",   "Twelve ",   "Thirteen ",
        "Fourteen ", "Fifteen ", "Sixteen ", "Seventeen ", "Eighteen ", "Nineteen ", "Twenty "};
    static const char* const tens[] = {"",       "",       "Twenty ",  "Thirty ", "Fourty ",
                                       "Fifty ", "Sixty ", "Seventy ", "Eighty ", "Ninty "};
    if (n <= 20) return QString::fromLatin1(ones[n]);
    if (n < 100 && n % 10 == 0) return QString::fromLatin1(tens[n / 10]);
    return QString();
}

// The wording of a group count 1..99.
QString group(qint64 k) {
    if (k <= 20) return word(k);
    return word(k / 10 * 10) + (k % 10 ? word(k % 10) : QString());
}

}  // namespace

QString AmountInWords(qint64 amount) {
    if (amount <= 0) return QString();
    QString out;
    if (amount > 9999999) {
        // 12345678 gives 1 crore and leaves 2345678, which then gives 23 lac, 45 thousand, 6
        // hundred and 78.
        const qint64 c = amount / 10000000;
        // Beyond 99 crore the count is spelt whole, hundreds and all.
        out += (c < 100 ? group(c) : AmountInWords(c)) + QStringLiteral("Crore ");
        amount -= c * 10000000;
    }
    if (amount > 99999) {
        const qint64 l = amount / 100000;
        out += group(l) + QStringLiteral(" Lac ");
        amount -= l * 100000;
    }
    if (amount >= 1000) {
        const qint64 t = amount / 1000;
        out += group(t) + QStringLiteral(" Thousand ");
        amount -= t * 1000;
    }
    if (amount >= 100) {
        const qint64 h = amount / 100;
        out += word(h) + QStringLiteral(" Hundred ");
        amount -= h * 100;
    }
    // 78 gives "Seventy " and leaves 8 for the last step; 20 leaves 0, which adds nothing.
    if (amount >= 20) {
        out += word(amount / 10 * 10);
        amount %= 10;
    }
    if (amount > 0) out += word(amount);
    return out;
}

QString AmountInWordsToPaisa(double amount) {
    // Rounding comes before the split, so a carry reaches the rupees: 1.999 is 200 paise and reads
    // as two whole rupees.
    const qint64 inPaise = Paise(amount);
    if (inPaise <= 0) return QString();
    const qint64 rupees = inPaise / 100, paise = inPaise % 100;
    if (paise == 0) return AmountInWords(rupees);
    QString out;
    if (rupees > 0)
        out = AmountInWords(rupees) +
              (rupees == 1 ? QStringLiteral("Rupee and ") : QStringLiteral("Rupees and "));
    return out + AmountInWords(paise) +
           (paise == 1 ? QStringLiteral("Paisa ") : QStringLiteral("Paise "));
}
