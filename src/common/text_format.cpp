/*
 * Rounds and formats numbers on their decimal digits, and pads text to fixed widths. A double is
 * first split into sign, up to 15 significant digits and the position of its point. Rounding then
 * works on those characters, and the result is either parsed back into a double or laid out by a
 * pattern. Parsed patterns are kept per thread, so formatting many rows with the same few patterns
 * does not parse them again.
 */
#include "common/text_format.h"

#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "db/app_error.h"

namespace {

// Digits as worked on below: on the stack up to 48 of them (every figure a
// shop keys), on the heap beyond (a pattern of many places, a huge power).
using DigitText = QVarLengthArray<char, 48>;

// A non-negative decimal as the 15 significant digits a double shows:
// value = 0.<digits> x 10^point.
struct Decimal {
    bool negative = false;
    char digits[16] = {};  // no trailing zeros
    int count = 0;         // 0 for zero
    // Where the decimal point stands, counted from the first digit: 123.4 has digits 1234 and
    // point 3, 0.05 has digit 5 and point -1.
    int point = 0;
};

// Prints x with 14 decimals in scientific form, which rounds it to 15 digits: 2.675 becomes
// 2.67500000000000e+00, then digits 2675 and point 1. Zero, infinities and NaN all come back as
// zero.
Decimal toDecimal(double x) {
    Decimal d;
    if (!std::isfinite(x) || x == 0.0) return d;
    d.negative = x < 0;
    char buf[40];
    // d.dddddddddddddde+XX, whatever the process locale
    const auto r =
        std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific, 14);
    const char* e = std::find(buf, r.ptr, 'e');
    d.digits[d.count++] = buf[0];
    // Starts at the third character to step over the decimal point.
    for (const char* p = buf + 2; p < e; ++p) d.digits[d.count++] = *p;
    const bool below = e + 1 < r.ptr && e[1] == '-';
    // std::from_chars accepts no plus sign, so the exponent's sign is skipped here and applied by
    // hand below.
    const char* from = e + 1 < r.ptr && (e[1] == '-' || e[1] == '+') ? e + 2 : e + 1;
    int exponent = 0;
    std::from_chars(from, r.ptr, exponent);
    // Scientific form has one digit before the point and 0.<digits> has none, hence the one added.
    d.point = (below ? -exponent : exponent) + 1;
    while (d.count > 0 && d.digits[d.count - 1] == '0') --d.count;
    if (d.count == 0) d.point = 0;
    return d;
}

void appendZeros(DigitText& text, qsizetype n) {
    for (qsizetype i = 0; i < n; ++i) text.append('0');
}

// Leading zeros dropped; all zeros leave it empty.
void dropLeadingZeros(DigitText& text) {
    qsizetype nz = 0;
    while (nz < text.size() && text[nz] == '0') ++nz;
    if (nz > 0) text.remove(0, nz);
}

enum class Half { Even, AwayFromZero };

// The magnitude times 10^decimals, rounded to a whole number, as digits
// without leading zeros ("" for zero).
DigitText scaledWhole(const Decimal& d, int decimals, Half half) {
    DigitText kept;
    // How many leading digits survive: 2.675 at two decimals has point 1, so three are kept and
    // the 5 is dropped.
    const int keep = d.point + decimals;
    const int n = d.count;
    // Nothing is cut off, so missing places are filled with zeros: 2.5 at two decimals becomes
    // 250.
    if (keep >= n) {
        if (n == 0) return kept;
        kept.append(d.digits, n);
        appendZeros(kept, keep - n);
        return kept;
    }
    // A keep of exactly 0 must go on, since 0.5 at no decimals can still round up to 1.
    if (keep < 0) return kept;  // far below one half
    kept.append(d.digits, keep);
    const char* dropped = d.digits + keep;
    const int droppedCount = n - keep;
    bool up;
    if (half == Half::AwayFromZero) {
        // The first dropped digit decides alone; whatever follows it cannot change the side.
        up = dropped[0] >= '5';
    } else {
        // A 5 is an exact half only when nothing but zeros follow: 2.5 goes to 2 and 3.5 to 4, but
        // 2.51 goes to 3.
        bool restNonZero = false;
        for (int i = 1; i < droppedCount; ++i) restNonZero = restNonZero || dropped[i] != '0';
        // With no digit kept the whole part is 0 and counts as even, so 0.5 goes to 0.
        const bool lastOdd = !kept.isEmpty() && ((kept.back() - '0') % 2 == 1);
        up = dropped[0] > '5' || (dropped[0] == '5' && (restNonZero || lastOdd));
    }
    if (up) {
        // Carries through trailing nines: 9.995 at two decimals keeps 999, which turns to 000 and
        // gets a 1 in front, giving 1000 for 10.00.
        qsizetype i = kept.size() - 1;
        while (i >= 0 && kept[i] == '9') kept[i--] = '0';
        if (i < 0)
            kept.insert(kept.begin(), '1');
        else
            ++kept[i];
    }
    dropLeadingZeros(kept);
    return kept;
}

// Splits scaled digits into whole and fraction parts of `decimals` digits.
void splitScaled(const DigitText& scaled, int decimals, DigitText& whole, DigitText& frac) {
    // Pads so that at least one digit stands before the fraction: 5 with two decimals is read as
    // 005, giving fraction 05 and a whole part that ends up empty, the form zero takes here.
    const qsizetype pad = std::max<qsizetype>(0, decimals + 1 - scaled.size());
    const qsizetype size = scaled.size() + pad;
    whole.clear();
    frac.clear();
    // The padded text's character at i.
    const auto at = [&](qsizetype i) { return i < pad ? '0' : scaled[i - pad]; };
    for (qsizetype i = 0; i < size - decimals; ++i) whole.append(at(i));
    for (qsizetype i = size - decimals; i < size; ++i) frac.append(at(i));
    dropLeadingZeros(whole);
}

bool allZeros(const DigitText& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == '0'; });
}

// Parses the digits back into the nearest double. std::from_chars ignores the locale, so the point
// is understood under each one.
double fromParts(bool negative, const DigitText& whole, const DigitText& frac) {
    DigitText s;
    if (negative) s.append('-');
    if (whole.isEmpty())
        s.append('0');
    else
        s.append(whole.constData(), whole.size());
    if (!frac.isEmpty()) {
        s.append('.');
        s.append(frac.constData(), frac.size());
    }
    double v = 0;
    std::from_chars(s.constData(), s.constData() + s.size(), v);
    return v;
}

double roundTo(double x, int decimals, Half half) {
    // Negative places count as none; there is no rounding to tens or hundreds.
    decimals = std::max(0, decimals);
    const Decimal d = toDecimal(x);
    DigitText whole, frac;
    splitScaled(scaledWhole(d, decimals, half), decimals, whole, frac);
    // A result of zero drops its sign, so -0.001 at two decimals gives 0 and not -0.
    const bool zero = whole.isEmpty() && allZeros(frac);
    return zero ? 0.0 : fromParts(d.negative, whole, frac);
}

bool isPlace(QChar c) { return c == u'0' || c == u'#'; }

// A format pattern taken apart once: the reports format each of their
// columns with one pattern, row after row.
struct NumberPattern {
    bool plain = true;  // no digit place: the number in its plain form
    QString prefix, suffix;
    bool dot = false, grouping = false;
    // Least whole digits, most decimals and least decimals: "#0.0#" gives 1, 2 and 1.
    int minWhole = 0, decimals = 0, minDecimals = 0;
};

NumberPattern parsePattern(const QString& pattern) {
    NumberPattern p;
    // The number part: the run of 0 # . , that holds a digit place.
    qsizetype first = -1;
    for (qsizetype i = 0; i < pattern.size(); ++i)
        if (isPlace(pattern[i])) {
            first = i;
            break;
        }
    if (first < 0) return p;
    p.plain = false;
    // The run grows both ways from the first digit place. In "#0/-" it is "#0", and "/-" becomes
    // the suffix.
    qsizetype start = first, end = first;
    auto inRun = [](QChar c) { return isPlace(c) || c == u'.' || c == u','; };
    while (start > 0 && inRun(pattern[start - 1])) --start;
    while (end < pattern.size() && inRun(pattern[end])) ++end;
    p.prefix = pattern.left(start);
    p.suffix = pattern.mid(end);
    const QString spec = pattern.mid(start, end - start);

    const qsizetype dot = spec.indexOf(u'.');
    const QString intSpec = dot < 0 ? spec : spec.left(dot);
    const QString fracSpec = dot < 0 ? QString() : spec.mid(dot + 1);
    p.dot = dot >= 0;
    p.grouping = intSpec.contains(u',');
    p.minWhole = static_cast<int>(intSpec.count(u'0'));
    // The last "0" sets how many decimals are always shown, so "#.#0" shows two although its first
    // place is "#".
    for (const QChar c : fracSpec) {
        if (!isPlace(c)) continue;
        ++p.decimals;
        if (c == u'0') p.minDecimals = p.decimals;
    }
    return p;
}

// The parsed form of a pattern, from a few kept per thread (a report's
// reader runs on a thread of its own).
const NumberPattern& patternOf(const QString& pattern) {
    struct Kept {
        QString text;
        NumberPattern parsed;
    };
    // Eight slots filled in a ring. The reference handed out points into this array and holds only
    // until its slot is filled again, which the next new pattern on the thread may do.
    thread_local std::array<Kept, 8> kept;
    thread_local size_t used = 0, next = 0;
    for (size_t i = 0; i < used; ++i)
        if (kept[i].text == pattern) return kept[i].parsed;
    Kept& k = kept[next];
    next = (next + 1) % kept.size();
    // After the eighth entry next wraps to 0 and no longer tells the count, so used is set to the
    // full size and stays there.
    used = std::max(used, next == 0 ? kept.size() : next);
    k.text = pattern;
    k.parsed = parsePattern(pattern);
    return k.parsed;
}

void appendLatin1(QString& out, const DigitText& text) {
    out.append(QLatin1StringView(text.constData(), text.size()));
}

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
    // Only blanks are skipped. Zeros in front count towards the length, so "00042" does not fit in
    // 4.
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

// Takes the fraction digits f of x: rounding down gives minus 0.f, rounding up gives 1 - 0.f, and
// a negative x turns the sign, so -10.25 gives 0.25.
double RoundOff(double x) {
    // Worked on the decimal digits so that 10.49 gives exactly -0.49.
    const Decimal d = toDecimal(x);
    const int n = d.count;
    // Zero also leaves here, having count 0 and point 0.
    if (d.point >= n) return 0.0;  // already whole
    DigitText f, whole;
    if (d.point >= 0) {
        f.append(d.digits + d.point, n - d.point);
        whole.append(d.digits, d.point);
    } else {
        // Zeros right after the point are not among the digits and must be put back: 0.05 has
        // point -1, so f becomes 05.
        appendZeros(f, -d.point);
        f.append(d.digits, n);
    }
    // Rounding down leaves the whole digits as they were, so a difference means the value went up.
    // Both sides carry no leading zeros, and zero is empty on both.
    const DigitText even = scaledWhole(d, 0, Half::Even);
    const bool up = !std::equal(even.begin(), even.end(), whole.begin(), whole.end());
    if (!up) return fromParts(!d.negative, DigitText(), f);
    // 1 - 0.f, digit by digit: the last digit from 10, the others from 9.
    DigitText c = f;
    // For 10.51, f is 51 and gives 4 and 9, so 0.49. The last digit of f is never 0, as trailing
    // zeros were dropped, so 10 minus it stays one digit.
    for (qsizetype i = 0; i < c.size(); ++i)
        c[i] = static_cast<char>('0' + (i + 1 == c.size() ? 10 : 9) - (f[i] - '0'));
    return fromParts(d.negative, DigitText(), c);
}

double ModReal(double a, double b) {
    if (b == 0.0) throw AppError(QStringLiteral("Division by zero"));
    // The floor rounds towards minus infinity, so for -7 and 3 it gives -3 and the result is 2.
    return a - b * std::floor(a / b);
}

QString FormatNumber(double value, const QString& pattern) {
    const NumberPattern& p = patternOf(pattern);
    if (p.plain) return PlainNumber(value);
    const Decimal d = toDecimal(value);
    DigitText whole, frac;
    splitScaled(scaledWhole(d, p.decimals, Half::AwayFromZero), p.decimals, whole, frac);
    // Judged on the rounded digits, so that -0.001 in "#0.00" prints as 0.00 without a minus.
    const bool zero = whole.isEmpty() && allZeros(frac);
    while (frac.size() > p.minDecimals && frac.back() == '0') frac.removeLast();
    // Restores the zeros the pattern demands: 7 in "000" gives 007, and 0.5 in "#0.00" gets back
    // the 0 before its point.
    if (whole.size() < p.minWhole) {
        DigitText padded;
        appendZeros(padded, p.minWhole - whole.size());
        padded.append(whole.constData(), whole.size());
        whole = padded;
    }

    QString out;
    out.reserve(p.prefix.size() + whole.size() + whole.size() / 3 + frac.size() + 2 +
                p.suffix.size());
    // The minus goes before the prefix, not between the prefix and the digits.
    if (d.negative && !zero) out += u'-';
    out += p.prefix;
    if (p.grouping) {
        // A comma before each group of three from the right.
        for (qsizetype i = 0; i < whole.size(); ++i) {
            // For 1234567 a comma falls where six and three digits remain, giving 1,234,567.
            if (i > 0 && (whole.size() - i) % 3 == 0) out += u',';
            out += QLatin1Char(whole[i]);
        }
    } else {
        appendLatin1(out, whole);
    }
    // The point follows the pattern, not the digits left: 5 in "#.##" prints as "5.".
    if (p.dot) {
        out += u'.';
        appendLatin1(out, frac);
    }
    return out + p.suffix;
}

QString PlainNumber(double value) {
    const Decimal d = toDecimal(value);
    if (d.count == 0) return QStringLiteral("0");
    const int n = d.count;
    DigitText text;
    if (d.negative) text.append('-');
    // The digits lie wholly behind the point: digit 5 with point -1 gives 0.05.
    if (d.point <= 0) {
        text.append('0');
        text.append('.');
        appendZeros(text, -d.point);
        text.append(d.digits, n);
    } else if (d.point >= n) {
        // Whole numbers get their dropped zeros back and never an exponent: digits 15 with point 4
        // give 1500.
        text.append(d.digits, n);
        appendZeros(text, d.point - n);
    } else {
        text.append(d.digits, d.point);
        text.append('.');
        text.append(d.digits + d.point, n - d.point);
    }
    return QString::fromLatin1(text.constData(), text.size());
}

// Only the characters 0 to 9 pass; digits of other scripts are dropped.
QString DigitsOnly(const QString& text) {
    QString out;
    for (const QChar c : text)
        if (c >= u'0' && c <= u'9') out += c;
    return out;
}

// Rounding to two decimals comes first, on the decimal digits: 1.005 becomes 1.01. The product
// with 100 can miss a whole number by a tiny binary error, which llround removes, giving 101.
qint64 Paise(double amount) { return std::llround(RoundHalfAway(amount, 2) * 100.0); }
