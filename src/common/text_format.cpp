#include "common/text_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "db/app_error.h"

namespace {

// A non-negative decimal as the 15 significant digits a double shows:
// value = 0.<digits> x 10^point.
struct Decimal {
    bool negative = false;
    std::string digits;  // no trailing zeros; empty for zero
    int point = 0;
};

Decimal toDecimal(double x) {
    Decimal d;
    if (!std::isfinite(x) || x == 0.0) return d;
    d.negative = x < 0;
    char buf[40];
    // d.dddddddddddddde+XX, whatever the process locale
    const auto r =
        std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific, 14);
    const std::string s(buf, r.ptr);
    const size_t e = s.find('e');
    d.digits = s.substr(0, 1) + s.substr(2, e - 2);
    d.point = std::atoi(s.c_str() + e + 1) + 1;
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    if (d.digits.empty()) d.point = 0;
    return d;
}

enum class Half { Even, AwayFromZero };

// The magnitude times 10^decimals, rounded to a whole number, as digits
// without leading zeros ("" for zero).
std::string scaledWhole(const Decimal& d, int decimals, Half half) {
    const int keep = d.point + decimals;
    const int n = static_cast<int>(d.digits.size());
    if (keep >= n) return d.digits.empty() ? std::string() : d.digits + std::string(keep - n, '0');
    if (keep < 0) return std::string();  // far below one half
    std::string kept = d.digits.substr(0, keep);
    const std::string dropped = d.digits.substr(keep);
    bool up;
    if (half == Half::AwayFromZero) {
        up = dropped[0] >= '5';
    } else {
        const bool restNonZero = dropped.find_first_not_of('0', 1) != std::string::npos;
        const bool lastOdd = !kept.empty() && ((kept.back() - '0') % 2 == 1);
        up = dropped[0] > '5' || (dropped[0] == '5' && (restNonZero || lastOdd));
    }
    if (up) {
        int i = static_cast<int>(kept.size()) - 1;
        while (i >= 0 && kept[i] == '9') kept[i--] = '0';
        if (i < 0)
            kept.insert(kept.begin(), '1');
        else
            ++kept[i];
    }
    const size_t nz = kept.find_first_not_of('0');
    return nz == std::string::npos ? std::string() : kept.substr(nz);
}

// Splits scaled digits into whole and fraction parts of `decimals` digits.
void splitScaled(const std::string& scaled, int decimals, std::string& whole, std::string& frac) {
    std::string s = scaled;
    if (static_cast<int>(s.size()) < decimals + 1) s.insert(0, decimals + 1 - s.size(), '0');
    whole = s.substr(0, s.size() - decimals);
    frac = s.substr(s.size() - decimals);
    const size_t nz = whole.find_first_not_of('0');
    whole = nz == std::string::npos ? std::string() : whole.substr(nz);
}

double fromParts(bool negative, const std::string& whole, const std::string& frac) {
    const std::string s = (negative ? "-" : "") + (whole.empty() ? std::string("0") : whole) +
                          (frac.empty() ? std::string() : "." + frac);
    double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

double roundTo(double x, int decimals, Half half) {
    decimals = std::max(0, decimals);
    const Decimal d = toDecimal(x);
    std::string whole, frac;
    splitScaled(scaledWhole(d, decimals, half), decimals, whole, frac);
    const bool zero = whole.empty() && frac.find_first_not_of('0') == std::string::npos;
    return zero ? 0.0 : fromParts(d.negative, whole, frac);
}

bool isPlace(QChar c) { return c == u'0' || c == u'#'; }

}  // namespace

QString PadLeft(QString& text, int width) {
    if (text.size() < width) text = QString(width - text.size(), u' ') + text;
    return text;
}

QString PadRight(QString& text, int width) {
    if (text.size() < width) text += QString(width - text.size(), u' ');
    return text;
}

QString Spaces(int n) { return n >= 1 ? QString(n + 1, u' ') : QString(); }

QString Replicate(const QString& text, int n) { return n > 0 ? text.repeated(n) : QString(); }

QString ZeroPad(const QString& text, int n) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ') ++i;
    const QString rest = text.mid(i);
    if (rest.size() > n)
        throw AppError(
            QStringLiteral("The number %1 does not fit in %2 digits: its number series is full")
                .arg(rest.trimmed())
                .arg(n));
    return QString(n - rest.size(), u'0') + rest;
}

double RoundHalfEven(double x, int decimals) { return roundTo(x, decimals, Half::Even); }

double RoundHalfAway(double x, int decimals) { return roundTo(x, decimals, Half::AwayFromZero); }

double RoundOff(double x) {
    // Worked on the decimal digits so that 10.49 gives exactly -0.49.
    const Decimal d = toDecimal(x);
    const int n = static_cast<int>(d.digits.size());
    if (d.point >= n) return 0.0;  // already whole
    const std::string f =
        d.point >= 0 ? d.digits.substr(d.point) : std::string(-d.point, '0') + d.digits;
    const std::string whole = d.point > 0 ? d.digits.substr(0, d.point) : std::string();
    const bool up = scaledWhole(d, 0, Half::Even) != whole;
    if (!up) return fromParts(!d.negative, std::string(), f);
    // 1 - 0.f, digit by digit: the last digit from 10, the others from 9.
    std::string c = f;
    for (size_t i = 0; i < c.size(); ++i)
        c[i] = static_cast<char>('0' + (i + 1 == c.size() ? 10 : 9) - (f[i] - '0'));
    return fromParts(d.negative, std::string(), c);
}

double ModReal(double a, double b) {
    if (b == 0.0) throw AppError(QStringLiteral("Division by zero"));
    return a - b * std::floor(a / b);
}

QString FormatNumber(double value, const QString& pattern) {
    // The number part: the run of 0 # . , that holds a digit place.
    qsizetype first = -1;
    for (qsizetype i = 0; i < pattern.size(); ++i)
        if (isPlace(pattern[i])) {
            first = i;
            break;
        }
    if (first < 0) return PlainNumber(value);
    qsizetype start = first, end = first;
    auto inRun = [](QChar c) { return isPlace(c) || c == u'.' || c == u','; };
    while (start > 0 && inRun(pattern[start - 1])) --start;
    while (end < pattern.size() && inRun(pattern[end])) ++end;
    const QString prefix = pattern.left(start);
    const QString suffix = pattern.mid(end);
    const QString spec = pattern.mid(start, end - start);

    const qsizetype dot = spec.indexOf(u'.');
    const QString intSpec = dot < 0 ? spec : spec.left(dot);
    const QString fracSpec = dot < 0 ? QString() : spec.mid(dot + 1);
    const bool grouping = intSpec.contains(u',');
    const int minWhole = static_cast<int>(intSpec.count(u'0'));
    int decimals = 0, minDecimals = 0;
    for (const QChar c : fracSpec) {
        if (!isPlace(c)) continue;
        ++decimals;
        if (c == u'0') minDecimals = decimals;
    }

    const Decimal d = toDecimal(value);
    std::string whole, frac;
    splitScaled(scaledWhole(d, decimals, Half::AwayFromZero), decimals, whole, frac);
    const bool zero = whole.empty() && frac.find_first_not_of('0') == std::string::npos;
    while (static_cast<int>(frac.size()) > minDecimals && frac.back() == '0') frac.pop_back();
    if (static_cast<int>(whole.size()) < minWhole) whole.insert(0, minWhole - whole.size(), '0');
    QString w = QString::fromStdString(whole);
    if (grouping)
        for (qsizetype i = w.size() - 3; i > 0; i -= 3) w.insert(i, u',');

    QString out;
    if (d.negative && !zero) out += u'-';
    out += prefix + w;
    if (dot >= 0) out += u'.' + QString::fromStdString(frac);
    return out + suffix;
}

QString PlainNumber(double value) {
    const Decimal d = toDecimal(value);
    if (d.digits.empty()) return QStringLiteral("0");
    std::string whole, frac;
    const int n = static_cast<int>(d.digits.size());
    if (d.point <= 0) {
        frac = std::string(-d.point, '0') + d.digits;
    } else if (d.point >= n) {
        whole = d.digits + std::string(d.point - n, '0');
    } else {
        whole = d.digits.substr(0, d.point);
        frac = d.digits.substr(d.point);
    }
    QString out = d.negative ? QStringLiteral("-") : QString();
    out += QString::fromStdString(whole.empty() ? std::string("0") : whole);
    if (!frac.empty()) out += u'.' + QString::fromStdString(frac);
    return out;
}

QString DigitsOnly(const QString& text) {
    QString out;
    for (const QChar c : text)
        if (c >= u'0' && c <= u'9') out += c;
    return out;
}

qint64 Paise(double amount) { return std::llround(RoundHalfAway(amount, 2) * 100.0); }
