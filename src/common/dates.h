#pragma once
// Dates of the financial year.
#include <QDate>

// Is the date inside gFinYearFrom..gFinYearUpto (both days included)? A
// company without a recorded year cannot answer: that is an AppError, never a
// silent answer taken from another company's year.
bool IsInFinYear(const QDate& d);
