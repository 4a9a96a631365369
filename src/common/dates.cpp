/*
 * Writes dates as text, reads them back, and tests them against the financial year held in
 * globals. DateFromText tries four anchored patterns in turn, and the first that matches settles
 * the answer, even if that is an invalid date. Its numbers pass through checked, after fullYear
 * has widened a two-digit year. StoredDate takes a shorter path for column values. Unreadable text
 * comes back as an invalid QDate, while the year tests throw when either bound is unset.
 */
#include "common/dates.h"

#include <QRegularExpression>
#include <QTime>

#include "db/app_error.h"
#include "db/app_context.h"

namespace {
const char* const kMonths[12] = {"January",   "February", "March",    "April",
                                 "May",       "June",     "July",     "August",
                                 "September", "October",  "November", "December"};

void requireFinYear() {
    if (!gFinYearFrom.isValid() || !gFinYearUpto.isValid())
        throw AppError(QStringLiteral("The financial year of the company is not set"));
}
}  // namespace

// An invalid date gives "".
QString SqlDate(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

QString DateForSql(const QDate& d) {
    if (gSqlTxtRead.trimmed() == QLatin1String("YES")) return SqlDate(d);
    return DateDMY(d);
}

QString DateDMY(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

bool IsInFinYear(const QDate& d) {
    requireFinYear();
    return d >= gFinYearFrom && d <= gFinYearUpto;
}

// With a year ending 31 March, 31 March 00:00 is inside and 00:01 that day is outside, as the
// upper bound is that day's midnight.
bool IsInFinYear(const QDateTime& d) {
    requireFinYear();
    const QDateTime from(gFinYearFrom, QTime(0, 0));
    const QDateTime upto(gFinYearUpto, QTime(0, 0));
    // Rebuilt from its date and time of day, so a moment carrying another time zone is compared by
    // its own clock reading, not converted.
    const QDateTime at(d.date(), d.time());
    return at >= from && at <= upto;
}

QString MonthName(int n) {
    return n >= 1 && n <= 12 ? QString::fromLatin1(kMonths[n - 1]) : QString();
}

int MonthNo(const QString& name) {
    for (int i = 0; i < 12; ++i)
        if (name == QLatin1String(kMonths[i])) return i + 1;
    return 0;
}

namespace {

// "49" gives 2049 and "50" gives 1950; a four-digit year is taken as it stands.
int fullYear(const QString& y) {
    const int n = y.toInt();
    if (y.size() == 2) return n < 50 ? 2000 + n : 1900 + n;  // the server's two-digit year rule
    return n;
}

// Takes the three-letter or the full English name in any letter case; another shortening, such as
// "sept", gives 0.
int monthFromName(const QString& name) {
    static const char* const kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                          "jul", "aug", "sep", "oct", "nov", "dec"};
    static const char* const kFull[] = {"january",   "february", "march",    "april",
                                        "may",       "june",     "july",     "august",
                                        "september", "october",  "november", "december"};
    const QString n = name.toLower();
    for (int i = 0; i < 12; ++i)
        if (n == QLatin1String(kMonths[i]) || n == QLatin1String(kFull[i])) return i + 1;
    return 0;
}

QDate checked(int y, int m, int d) {
    // The server's date type starts in 1753.
    if (y < 1753 || y > 9999) return {};
    return QDate(y, m, d);  // invalid when the day does not exist
}

}  // namespace

QDate DateFromText(const QString& text) {
    const QString t = text.trimmed();
    static const QRegularExpression iso(QStringLiteral(
        R"(^(\d{4})[-/.](\d{1,2})[-/.](\d{1,2})(?:[ T](\d{1,2}):(\d{2})(?::(\d{2})(?:\.\d{1,7})?)?)?$)"));
    static const QRegularExpression compact(QStringLiteral(R"(^(\d{4})(\d{2})(\d{2})$)"));
    // The \2 demands the same separator twice: 05/06/2024 is read as 5 June, 05/06-2024 matches
    // nothing.
    static const QRegularExpression dayFirst(
        QStringLiteral(R"(^(\d{1,2})([-/.])(\d{1,2})\2(\d{4}|\d{2})$)"));
    static const QRegularExpression named(
        QStringLiteral(R"(^(\d{1,2})[-/ ]([A-Za-z]{3,9})[-/ ,]+(\d{4}|\d{2})$)"));

    if (const auto m = iso.match(t); m.hasMatch()) {
        const QDate d =
            checked(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        if (m.captured(4).isEmpty()) return d;
        // Missing seconds are an empty capture and count as 0. The time is checked and then
        // dropped, but a bad one such as 25:00 makes the whole text invalid.
        const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        return time.isValid() ? d : QDate();
    }
    // Eight bare digits are read year first, so 05061990 becomes year 506 and is refused by
    // checked.
    if (const auto m = compact.match(t); m.hasMatch())
        return checked(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (const auto m = dayFirst.match(t); m.hasMatch())
        return checked(fullYear(m.captured(4)), m.captured(3).toInt(), m.captured(1).toInt());
    if (const auto m = named.match(t); m.hasMatch()) {
        const int month = monthFromName(m.captured(2));
        // An unknown month word must stop here, as month 0 is no month.
        return month ? checked(fullYear(m.captured(3)), month, m.captured(1).toInt()) : QDate();
    }
    return {};
}

QDate StoredDate(const QVariant& v) {
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    const QString s = v.toString();
    // The stored form read digit by digit: lists read thousands of dates.
    if (s.size() >= 10 && s[4] == u'-' && s[7] == u'-') {
        int part[3] = {0, 0, 0};
        bool digits = true;
        for (int i = 0, p = 0; i < 10 && digits; ++i) {
            if (i == 4 || i == 7) {
                ++p;
                continue;
            }
            const char16_t c = s[i].unicode();
            digits = c >= u'0' && c <= u'9';
            // A character that is no digit spoils the sum, but the loop then ends and digits being
            // false discards it.
            part[p] = part[p] * 10 + (c - u'0');
        }
        if (digits) return QDate(part[0], part[1], part[2]);
    }
    return QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
}
