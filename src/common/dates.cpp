#include "common/dates.h"

#include "common/app_error.h"
#include "shell/app_context.h"

bool IsInFinYear(const QDate& d) {
    if (!gFinYearFrom.isValid() || !gFinYearUpto.isValid())
        throw AppError(QStringLiteral("The financial year of the company is not set"));
    return d >= gFinYearFrom && d <= gFinYearUpto;
}
