#include "shell/cash_day.h"

#include <QSqlQuery>
#include <QStringList>

#include "common/dates.h"
#include "common/nulls.h"

namespace {

// Column stems of the thirteen counts, in the order of kCashDenominations.
const std::array<const char*, kCashDenominationCount> kCountColumns = {
    "2000",     "500",     "200",     "100",    "50",     "20",    "10",
    "Coin_100", "Coin_50", "Coin_10", "Coin_5", "Coin_2", "Coin_1"};

QStringList countColumns(const QString& prefix) {
    QStringList out;
    for (const char* stem : kCountColumns) out << prefix + QLatin1String(stem);
    return out;
}

QString dayColumns() {
    QStringList cols{QStringLiteral("id"),         QStringLiteral("UserID"),
                     QStringLiteral("ComputerSR"), QStringLiteral("Startdate"),
                     QStringLiteral("StartTime"),  QStringLiteral("StartwithAmount"),
                     QStringLiteral("Dayend"),     QStringLiteral("Enddate"),
                     QStringLiteral("endTime"),    QStringLiteral("EndwithAmount"),
                     QStringLiteral("AdminID")};
    cols << countColumns(QStringLiteral("start_")) << QStringLiteral("start_Coin_Other");
    cols << countColumns(QStringLiteral("end_")) << QStringLiteral("end_Coin_Other")
         << QStringLiteral("Remark");
    return cols.join(QStringLiteral(", "));
}

CashCount countAt(const QSqlQuery& q, int first) {
    CashCount c;
    for (int i = 0; i < kCashDenominationCount; ++i)
        c.counts[i] = static_cast<int>(NullVal(q.value(first + i)));
    c.other = NullVal(q.value(first + kCashDenominationCount));
    return c;
}

void appendCount(QVariantList& params, const CashCount& c) {
    for (int n : c.counts) params << n;
    params << c.other;
}

}  // namespace

double CashRowValue(int row, int count) {
    return static_cast<double>(count) * kCashDenominations[row];
}

double CashTotal(const CashCount& count) {
    double total = count.other;
    for (int i = 0; i < kCashDenominationCount; ++i) total += CashRowValue(i, count.counts[i]);
    return total;
}

QString CashDayTime(const QDateTime& moment) {
    return moment.time().toString(QStringLiteral("HH:mm:ss"));
}

std::optional<CashDay> OpenCashDay(const Db& company, const QString& userName) {
    QSqlQuery q =
        company.exec(QStringLiteral("SELECT ") + dayColumns() +
                         QStringLiteral(" FROM DayStarandEnd WHERE UserID = ? AND Dayend = 0 "
                                        "ORDER BY id DESC LIMIT 1"),
                     {userName.trimmed()});
    if (!NextRow(q)) return std::nullopt;
    CashDay d;
    d.id = q.value(0).toLongLong();
    d.userId = NullText(q.value(1));
    d.computerSr = NullText(q.value(2));
    d.startDate = StoredDate(q.value(3));
    d.startTime = NullText(q.value(4));
    d.startAmount = NullVal(q.value(5));
    d.dayEnd = static_cast<int>(NullVal(q.value(6)));
    d.endDate = StoredDate(q.value(7));
    d.endTime = NullText(q.value(8));
    d.endAmount = NullVal(q.value(9));
    d.adminId = NullText(q.value(10));
    d.start = countAt(q, 11);
    d.end = countAt(q, 11 + kCashDenominationCount + 1);
    d.remark = NullText(q.value(11 + 2 * (kCashDenominationCount + 1)));
    return d;
}

CashDaySaved SaveCashDay(const Db& company, const QString& userName, const QString& computerSr,
                         const CashCount& start, const CashCount& end, const QString& remark,
                         const QDateTime& now) {
    const QString user = userName.trimmed();
    UnitOfWork work(company);
    const bool open =
        company
            .scalar(QStringLiteral("SELECT id FROM DayStarandEnd WHERE UserID = ? AND Dayend = 0 "
                                   "LIMIT 1"),
                    {user})
            .isValid();
    if (!open) {
        QStringList cols{QStringLiteral("UserID"),          QStringLiteral("ComputerSR"),
                         QStringLiteral("Startdate"),       QStringLiteral("StartTime"),
                         QStringLiteral("StartwithAmount"), QStringLiteral("Dayend")};
        cols << countColumns(QStringLiteral("start_")) << QStringLiteral("start_Coin_Other")
             << QStringLiteral("Remark");
        QVariantList params{user,
                            computerSr.trimmed(),
                            SqlDateParam(now.date()),
                            CashDayTime(now),
                            CashTotal(start),
                            0};
        appendCount(params, start);
        params << remark;
        QStringList marks;
        for (int i = 0; i < cols.size(); ++i) marks << QStringLiteral("?");
        company.exec(QStringLiteral("INSERT INTO DayStarandEnd (") +
                         cols.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                         marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
                     params);
        work.commit();
        return CashDaySaved::Started;
    }
    QStringList sets{QStringLiteral("StartwithAmount = ?"), QStringLiteral("Dayend = 0"),
                     QStringLiteral("Enddate = ?"), QStringLiteral("endTime = ?"),
                     QStringLiteral("EndwithAmount = ?")};
    for (const QString& c : countColumns(QStringLiteral("end_")))
        sets << c + QStringLiteral(" = ?");
    sets << QStringLiteral("end_Coin_Other = ?");
    for (const QString& c : countColumns(QStringLiteral("start_")))
        sets << c + QStringLiteral(" = ?");
    sets << QStringLiteral("start_Coin_Other = ?") << QStringLiteral("Remark = ?");
    QVariantList params{CashTotal(start), SqlDateParam(now.date()), CashDayTime(now),
                        CashTotal(end)};
    appendCount(params, end);
    appendCount(params, start);
    params << remark << user;
    company.exec(QStringLiteral("UPDATE DayStarandEnd SET ") + sets.join(QStringLiteral(", ")) +
                     QStringLiteral(" WHERE UserID = ? AND Dayend = 0"),
                 params);
    work.commit();
    return CashDaySaved::Updated;
}

bool CloseCashDay(const Db& company, const QString& userName, const QString& adminName,
                  const QString& remark, const QDateTime& now) {
    const int closed = company.execCount(
        QStringLiteral("UPDATE DayStarandEnd SET Dayend = 1, Enddate = ?, endTime = ?, Remark = ?, "
                       "AdminID = ? WHERE UserID = ? AND Dayend = 0"),
        {SqlDateParam(now.date()), CashDayTime(now), remark, adminName, userName.trimmed()});
    return closed > 0;
}

QString NoOpenCashDayMessage(const QString& userName) {
    const QString user = userName.trimmed();
    return user.isEmpty() ? QStringLiteral("There is no open day to close.")
                          : QStringLiteral("%1 has no open day to close.").arg(user);
}

bool MayCloseCashDays(const QString& loggedInUser, const QString& userType) {
    return userType == QLatin1String("T") || loggedInUser.trimmed().isEmpty();
}
