#include "printing/labels/label_fields.h"

namespace {
QString firstOf(const QString& quote) { return quote.left(1); }
}  // namespace

QString LabelText(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (const QChar c : value)
        if (c.category() != QChar::Other_Control) out += c;
    return out;
}

QString Epl2Escaped(const QString& value, const QString& quote) {
    const QString q = firstOf(quote);
    QString s = LabelText(value);
    s.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    if (!q.isEmpty() && q != QStringLiteral("\\")) s.replace(q, QStringLiteral("\\") + q);
    return s;
}

QString Epl2Quoted(const QString& value, const QString& quote) {
    const QString q = firstOf(quote);
    return q + Epl2Escaped(value, quote) + q;
}

QString TsplQuoted(const QString& value, const QString& quote) {
    const QString q = firstOf(quote);
    QString s = LabelText(value);
    if (!q.isEmpty()) s.replace(q, QStringLiteral("\\[") + q + QStringLiteral("]"));
    return q + s + q;
}
