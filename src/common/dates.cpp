#include "common/dates.h"

#include "common/app_error.h"
#include "shell/app_context.h"

namespace {
const char* const kMonths[12] = {"January",   "February", "March",    "April",
                                 "May",       "June",     "July",     "August",
                                 "September", "October",  "November", "December"};

void requireFinYear() {
    if (!gFinYearFrom.isValid() || !gFinYearUpto.isValid())
        throw AppError(QStringLiteral("The financial year of the company is not set"));
}
}  // namespace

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

bool IsInFinYear(const QDateTime& d) {
    requireFinYear();
    const QDateTime from(gFinYearFrom, QTime(0, 0));
    const QDateTime upto(gFinYearUpto, QTime(0, 0));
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
