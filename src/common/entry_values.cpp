#include "common/entry_values.h"

#include <QRegularExpression>
#include <limits>

#include "common/clock.h"

namespace {
// Commas count only as digit grouping of the whole part, Indian (1,50,000)
// or western (150,000): "12,34" is neither and is refused, not read as 1234.
std::optional<QString> withoutGrouping(const QString& t) {
    static const QRegularExpression grouped(
        QStringLiteral("^-?(\\d{1,3}(,\\d{3})+|\\d{1,2}(,\\d{2})*,\\d{3})(\\.\\d*)?$"));
    if (!t.contains(QLatin1Char(','))) return t;
    if (!grouped.match(t).hasMatch()) return std::nullopt;
    QString out = t;
    out.remove(QLatin1Char(','));
    return out;
}
}  // namespace

std::optional<double> ParseNumberEntry(const QString& text, bool allowNegative) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return 0.0;
    const auto plain = withoutGrouping(t);
    if (!plain) return std::nullopt;
    static const QRegularExpression number(QStringLiteral("^(-)?(\\d+\\.?\\d*|\\.\\d+)$"));
    const auto m = number.match(*plain);
    if (!m.hasMatch()) return std::nullopt;
    if (!m.captured(1).isEmpty() && !allowNegative) return std::nullopt;
    bool ok = false;
    const double v = plain->toDouble(&ok);
    if (!ok || std::abs(v) >= kMaxAmount) return std::nullopt;
    return v;
}

std::optional<qint64> ParseWholeEntry(const QString& text, bool allowNegative) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return 0;
    const auto plain = withoutGrouping(t);
    if (!plain) return std::nullopt;
    static const QRegularExpression whole(QStringLiteral("^(-)?\\d+$"));
    const auto m = whole.match(*plain);
    if (!m.hasMatch()) return std::nullopt;
    if (!m.captured(1).isEmpty() && !allowNegative) return std::nullopt;
    bool ok = false;
    const qint64 v = plain->toLongLong(&ok);
    if (!ok || v > std::numeric_limits<qint32>::max() || v < std::numeric_limits<qint32>::min())
        return std::nullopt;
    return v;
}

std::optional<QDate> ParseDateEntry(const QString& text, bool noFuture, const QDate& today) {
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2})([/.-])(\\d{1,2})\\2(\\d{2}|\\d{4})$"));
    // Digits only, as typed on the number pad: ddMMyyyy or ddMMyy.
    static const QRegularExpression digits(QStringLiteral("^(\\d{2})()(\\d{2})(\\d{4}|\\d{2})$"));
    const QString t = text.trimmed();
    auto m = re.match(t);
    if (!m.hasMatch()) m = digits.match(t);
    if (!m.hasMatch()) return std::nullopt;
    const int d = m.captured(1).toInt();
    const int mo = m.captured(3).toInt();
    int y = m.captured(4).toInt();
    if (m.captured(4).size() == 2) {
        const QDate now = today.isValid() ? today : Today();
        y += 2000;
        if (noFuture) {
            const QDate in20(y, mo, d);
            if (in20.isValid() && in20 > now) y -= 100;
        }
    }
    const QDate date(y, mo, d);
    if (!date.isValid()) return std::nullopt;
    return date;
}

QString CleanTypedText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (c.category() != QChar::Other_Control) out += c;
    return out;
}
