#include "common/nulls.h"

#include <QDate>
#include <QDateTime>
#include <QVarLengthArray>
#include <charconv>

QString NullText(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return QString();
    switch (v.typeId()) {
        case QMetaType::QDate:
            return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        case QMetaType::QDateTime:
            return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        case QMetaType::Double:
        case QMetaType::Float:
            // Whole amounts read as "5", not "5.0", on both engines.
            return QString::number(v.toDouble(), 'g', 15);
        default:
            return v.toString();
    }
}

double LeadingNumber(const QString& text) {
    // Gather the characters that continue a number, skipping blanks, then
    // convert what was gathered. Totals rows read thousands of cells: the
    // characters go to the stack, not to a string grown one at a time.
    QVarLengthArray<char, 64> n;
    enum { Sign, Whole, Fraction, ExpSign, Exponent } state = Sign;
    bool digits = false;
    qsizetype expStart = -1;
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r') continue;
        const bool digit = c >= u'0' && c <= u'9';
        if (state == Sign) {
            state = Whole;
            if (c == u'-' || c == u'+') {
                n.append(char(c));
                continue;
            }
        }
        if (state == Whole || state == Fraction) {
            if (digit) {
                n.append(char(c));
                digits = true;
            } else if (c == u'.' && state == Whole) {
                n.append('.');
                state = Fraction;
            } else if ((c == u'e' || c == u'E' || c == u'd' || c == u'D') && digits) {
                expStart = n.size();
                n.append('e');
                state = ExpSign;
            } else {
                break;
            }
        } else if (state == ExpSign) {
            state = Exponent;
            if (c == u'-' || c == u'+' || digit) {
                n.append(char(c));
            } else {
                break;
            }
        } else if (digit) {
            n.append(char(c));
        } else {
            break;
        }
    }
    if (!digits) return 0.0;
    // An exponent mark without digits does not count.
    if (expStart >= 0 && !(n.back() >= '0' && n.back() <= '9')) n.resize(expStart);
    // The common case read straight off; a figure out of a double's range
    // takes the string conversion and its answer.
    const char* first = n.constData();
    const char* last = first + n.size();
    if (first < last && *first == '+') ++first;
    double d = 0;
    const auto r = std::from_chars(first, last, d);
    if (r.ec == std::errc() && r.ptr == last) return d;
    bool ok = false;
    d = QString::fromLatin1(n.constData(), n.size()).toDouble(&ok);
    return ok ? d : 0.0;
}

double NullVal(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return 0.0;
    switch (v.typeId()) {
        case QMetaType::Bool:  // its text is a word
        case QMetaType::QDate:
        case QMetaType::QDateTime:
        case QMetaType::QTime:
            return 0.0;
        case QMetaType::QString:
        case QMetaType::QByteArray:
            return LeadingNumber(v.toString());
        default: {
            bool ok = false;
            const double d = v.toDouble(&ok);
            return ok ? d : LeadingNumber(v.toString());
        }
    }
}

QString NullDateText(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return QStringLiteral("  /  /    ");
    return NullText(v);
}
