#include "db/series_wait.h"

#include <QMutex>
#include <QStringList>
#include <atomic>

namespace {

std::atomic<int> gSeriesWaitLimit{15};
QMutex gWaitMutex;
QString gWorkstation;
SeriesWaitObserver gWaitObserver;

}  // namespace

int SeriesWaitLimitSeconds() { return gSeriesWaitLimit.load(); }
void SetSeriesWaitLimitSeconds(int seconds) { gSeriesWaitLimit = std::max(1, seconds); }

QString WorkstationName() {
    QMutexLocker l(&gWaitMutex);
    return gWorkstation;
}

void SetWorkstationName(const QString& name) {
    QMutexLocker l(&gWaitMutex);
    gWorkstation = name.trimmed();
}

QString WorkstationConnectOption() {
    // Qt joins the options with blanks after turning ";" into one: the value
    // keeps plain characters only, quoted, and within the server's 63 bytes.
    QString v;
    for (const QChar c : WorkstationName()) {
        const char16_t u = c.unicode();
        const bool plain = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
                           (u >= '0' && u <= '9') || u == '-' || u == '_' || u == '.' || u == ' ';
        v += plain ? c : QLatin1Char('_');
    }
    v = v.left(63).trimmed();
    if (v.isEmpty()) return {};
    return QStringLiteral("application_name='%1'").arg(v);
}

void SetSeriesWaitObserver(SeriesWaitObserver observer) {
    QMutexLocker l(&gWaitMutex);
    gWaitObserver = std::move(observer);
}

void NoteSeriesWait(const SeriesWait& wait) {
    SeriesWaitObserver o;
    {
        QMutexLocker l(&gWaitMutex);
        o = gWaitObserver;
    }
    if (o) o(wait);
}

QString SeriesHeldText(const QString& holder) {
    if (holder.trimmed().isEmpty())
        return QStringLiteral("Another workstation holds this series; try again");
    return QStringLiteral("Another workstation (%1) holds this series; try again")
        .arg(holder.trimmed());
}

bool StartsWithSeriesHeldText(const QString& text) {
    if (text.startsWith(SeriesHeldText(QString()))) return true;
    // The named form around its holder, whatever the name.
    const QString marked = SeriesHeldText(QStringLiteral("\x01"));
    const qsizetype at = marked.indexOf(QChar(1));
    const QString before = marked.left(at), after = marked.mid(at + 1);
    return text.startsWith(before) && text.indexOf(after, before.size()) > before.size();
}

QString SeriesWaitingText(const QString& holder) {
    if (holder.trimmed().isEmpty()) return QStringLiteral("Waiting for another workstation...");
    return QStringLiteral("Waiting for another workstation (%1)...").arg(holder.trimmed());
}

namespace series_sql {

namespace {
// Each key's row only once the one before it is held: what is taken is
// always the first keys of the order, never a later one alone. Steps k<first>
// to k<last>; k<first - 1> is held before them when first > 1.
void tryLockSteps(int first, int last, QStringList& steps, QStringList& counts) {
    for (int i = first; i <= last; ++i) {
        steps << QStringLiteral(
                     "k%1 AS (SELECT LockKey FROM SERIESLOCK WHERE LockKey = ?%2 FOR "
                     "UPDATE SKIP LOCKED)")
                     .arg(i)
                     .arg(i > 1 ? QStringLiteral(" AND EXISTS (SELECT 1 FROM k%1)").arg(i - 1)
                                : QString());
        counts << QStringLiteral("(SELECT COUNT(*) FROM k%1)").arg(i);
    }
}
}  // namespace

QString tryLock(int keys) {
    QStringList steps, counts;
    tryLockSteps(1, keys, steps, counts);
    return QStringLiteral("WITH ") + steps.join(QStringLiteral(", ")) + QStringLiteral(" SELECT ") +
           counts.join(QStringLiteral(" + "));
}

QString lockThenTry(int then) {
    QStringList steps{
        QStringLiteral("k1 AS (SELECT LockKey FROM SERIESLOCK WHERE LockKey = ? FOR "
                       "UPDATE)")},
        counts;
    tryLockSteps(2, then + 1, steps, counts);
    // The time-out is set once the wait is over: the wait keeps the one
    // set before it.
    return QStringLiteral("WITH ") + steps.join(QStringLiteral(", ")) +
           QStringLiteral(" SELECT (SELECT COUNT(*) FROM k1), ") +
           (counts.isEmpty() ? QStringLiteral("0") : counts.join(QStringLiteral(" + "))) +
           QStringLiteral(
               ", CASE WHEN (SELECT COUNT(*) FROM k1) >= 0 THEN "
               "set_config('lock_timeout', ?, true) END");
}

QString makeKey() {
    // The wait's time-out is set before the row is tried; the action's own
    // comes back with a row made, as the row is held from then on.
    return QStringLiteral(
        "WITH t AS (SELECT set_config('lock_timeout', ?, true)) INSERT INTO SERIESLOCK (LockKey) "
        "SELECT ? FROM t ON CONFLICT (LockKey) DO NOTHING RETURNING LockKey, "
        "set_config('lock_timeout', ?, true)");
}

QString holderOf() {
    // The row's xmax is the transaction that locks it: the session whose
    // transaction that is, found through the sessions' list alone; the lock
    // table (every partition of it taken in turn, which holds up the tills'
    // own locking) is read only for a row locked in a subtransaction. A row
    // still being made is seen by no one else: then the session of this
    // database that has written the table and not yet committed, the oldest
    // first (every database made from one template has the table under the
    // same number). The waiting session is bound after each key.
    return QStringLiteral(
        "SELECT COALESCE("
        "(SELECT NULLIF(a.application_name, '') FROM SERIESLOCK s JOIN pg_stat_activity a"
        " ON a.backend_xid = s.xmax WHERE s.LockKey = ? AND a.pid <> CAST(? AS integer) LIMIT 1), "
        "(SELECT NULLIF(a.application_name, '') FROM SERIESLOCK s JOIN pg_locks l"
        " ON l.locktype = 'transactionid' AND l.transactionid = s.xmax AND l.granted"
        " AND l.mode = 'ExclusiveLock' JOIN pg_stat_activity a ON a.pid = l.pid"
        " WHERE s.LockKey = ? AND a.pid <> CAST(? AS integer) LIMIT 1), "
        "(SELECT NULLIF(a.application_name, '') FROM pg_locks l JOIN pg_stat_activity a"
        " ON a.pid = l.pid WHERE l.locktype = 'relation' AND l.relation = 'serieslock'::regclass"
        " AND l.database = (SELECT oid FROM pg_database WHERE datname = current_database())"
        " AND l.mode = 'RowExclusiveLock' AND l.granted AND a.pid <> CAST(? AS integer)"
        " ORDER BY a.xact_start LIMIT 1), '')");
}

}  // namespace series_sql
