#pragma once
// The cashier's working day (DayStarandEnd of the company database): the
// count of notes and coins at its start and end, and its closing by a super
// user. A user has at most one open day; its start date dates new bills while
// the day-end control is on.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <array>
#include <optional>

#include "db/database.h"

// The thirteen denominations in rupees, notes first, in the order of the
// table's columns and of the screen's rows.
inline constexpr int kCashDenominationCount = 13;
inline constexpr std::array<int, kCashDenominationCount> kCashDenominations = {
    2000, 500, 200, 100, 50, 20, 10, 100, 50, 10, 5, 2, 1};
// Whole notes and coins counted, plus the other amount in rupees.
struct CashCount {
    std::array<int, kCashDenominationCount> counts{};
    double other = 0;

    bool operator==(const CashCount&) const = default;
};

// The value of the notes or coins counted in one row (index into
// kCashDenominations).
double CashRowValue(int row, int count);
// The value of all counted notes and coins plus the other amount: the one
// total of the screen and of the saved row.
double CashTotal(const CashCount& count);

struct CashDay {
    qint64 id = 0;
    QString userId;
    QString computerSr;
    QDate startDate;
    QString startTime;  // "HH:MM:SS"
    double startAmount = 0;
    int dayEnd = 0;
    QDate endDate;    // null until the first update
    QString endTime;  // "" until the first update
    double endAmount = 0;
    QString adminId;
    CashCount start;
    CashCount end;
    QString remark;
};

// The user's open day (Dayend 0), the newest when there are more; nothing
// when the user has none. The user name is trimmed and compares without case.
std::optional<CashDay> OpenCashDay(const Db& company, const QString& userName);

// The time of day as the table keeps it, "HH:MM:SS" on the 24-hour clock.
QString CashDayTime(const QDateTime& moment);

enum class CashDaySaved { Started, Updated };

// Update: starts a day for the user when he has no open one (start figures,
// today's date and time), else rewrites the start and end figures and remark
// of his open day and stamps its end date and time with now. One transaction.
CashDaySaved SaveCashDay(const Db& company, const QString& userName, const QString& computerSr,
                         const CashCount& start, const CashCount& end, const QString& remark,
                         const QDateTime& now);

// Closes the user's open day, recording who closed it and when; the end
// figures stay as the last update saved them. False when the user has no open
// day (nothing is changed).
bool CloseCashDay(const Db& company, const QString& userName, const QString& adminName,
                  const QString& remark, const QDateTime& now);

// May the logged-in user close days (and so choose whose day he works on)? A
// super user may; an installation without login may close its own day.
bool MayCloseCashDays(const QString& loggedInUser, const QString& userType);

inline const QString kCashDayUpdatedMessage = QStringLiteral("your record successfully updated !!");
inline const QString kCashDayClosedMessage = QStringLiteral("your record successfully day end !!");
// Told instead of the closing message when the user had no open day.
QString NoOpenCashDayMessage(const QString& userName);
