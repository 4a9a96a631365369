/*
 * Log rows travel in two stages: QueueViewLog writes a row to the company database's VIEWLOGOUT
 * table, and ForwardViewLog later copies it to ViewLog in the main database and then deletes it
 * from the outbox. Each stage commits on its own database, so the LOGKEY made at queueing is what
 * ties a row to its copy when a forward is repeated. ListViewLog reads ViewLog alone: the text
 * filter runs in SQL, while the bill dates, stored as text, are parsed and compared here.
 */
#include "common/view_log.h"

#include <QLocale>
#include <QSqlRecord>
#include <QUuid>

#include "common/dates.h"
#include "common/nulls.h"
#include "common/text_format.h"
#include "db/app_error.h"

// With AP in the format hh counts 1 to 12, so 15:05 becomes "03:05 PM". The C locale keeps the
// text the same on every workstation, whatever its language.
QString ViewLogTime(const QDateTime& t) {
    return QLocale::c().toString(t.time(), QStringLiteral("hh:mm AP"));
}

QString ViewLogEditDate(const QDateTime& t) {
    return QLocale::c().toString(t, QStringLiteral("dd/MM/yyyy hh:mm:ss AP"));
}

namespace {
// A local static is built on first use, so the hook can be set or read at any point of the
// program's start.
std::function<void(ForwardStep)>& forwardHook() {
    static std::function<void(ForwardStep)> hook;
    return hook;
}
void reach(ForwardStep step) {
    if (forwardHook()) forwardHook()(step);
}
// Rows moved per round: a long outbox goes in bounded transactions.
constexpr int kForwardBatch = 200;
// Eleven columns, in the order ViewLogOutboxRow lists its values. Both INSERTs put LOGKEY in
// front, which makes the twelve marks; a column added here needs a mark in both and a value in
// ViewLogOutboxRow.
const QString kLogColumns = QStringLiteral(
    "Billno, BillDate, Timex, BillAmt, Disc, Type, EditDate, EditTime, UserName, AcName, Remark");
}  // namespace

void SetViewLogForwardHook(std::function<void(ForwardStep)> hook) { forwardHook() = std::move(hook); }

ViewLogOutboxInsert ViewLogOutboxRow(const ViewLogEntry& e, const QDateTime& now,
                                     const QString& userName) {
    const QString time = ViewLogTime(now);
    // The short form leaves party and remark empty (Null), as it always did.
    const QVariant none;
    // The action goes to Disc, and the one time text fills both Timex and EditTime.
    return {QStringLiteral("INSERT INTO VIEWLOGOUT (LOGKEY, ") + kLogColumns +
                QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {QUuid::createUuid().toString(QUuid::WithoutBraces), e.billNo, e.billDate, time,
             e.billAmt, e.action, e.type, ViewLogEditDate(now), time, userName,
             e.fullForm ? QVariant(e.acName) : none, e.fullForm ? QVariant(e.remark) : none}};
}

void QueueViewLog(const Db& companyDb, const ViewLogEntry& e, const QDateTime& now,
                  const QString& userName) {
    const ViewLogOutboxInsert row = ViewLogOutboxRow(e, now, userName);
    companyDb.execCount(row.sql, row.params);
}

QString ForwardViewLog(const Db& companyDb, const Db& mainDb) {
    if (!companyDb.valid() || !mainDb.valid()) return QString();
    // The empty text means no failure, not that rows were moved: here they all stay queued.
    if (UnitOfWork::openOn(companyDb.connectionName()) || UnitOfWork::openOn(mainDb.connectionName()))
        return QString();
    try {
        reach(ForwardStep::Start);
        // With 450 rows queued the rounds take 200, 200 and 50, and the short round ends the loop.
        // With exactly 400 a third read finds nothing and returns there.
        for (;;) {
            const QList<QVariantList> rows = companyDb.rows(
                QStringLiteral("SELECT id, LOGKEY, ") + kLogColumns +
                    QStringLiteral(" FROM VIEWLOGOUT ORDER BY id LIMIT ?"),
                {kForwardBatch});
            if (rows.isEmpty()) return QString();
            reach(ForwardStep::RowsRead);
            // A key already in the log is a row another forward moved (or
            // this one, broken off before the outbox was emptied).
            RunAction(mainDb, [&](UnitOfWork&) {
                for (const QVariantList& r : rows) {
                    // A Null read back stays Null (an empty text would bind as "").
                    QVariantList values;
                    // Starts at 1 to leave out the outbox's own id; LOGKEY and the eleven columns
                    // then match the twelve marks.
                    for (qsizetype i = 1; i < r.size(); ++i)
                        values << (r[i].isNull() ? QVariant() : r[i]);
                    mainDb.execCount(QStringLiteral("INSERT INTO ViewLog (LOGKEY, ") + kLogColumns +
                                         QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                                                        "ON CONFLICT (LOGKEY) DO NOTHING"),
                                     values);
                }
            });
            reach(ForwardStep::MainWritten);
            // Must follow the main database's commit: broken off between the two, the rows are
            // still queued and the next forward inserts nothing for their keys. Deleting by id
            // spares rows queued since the read.
            RunAction(companyDb, [&](UnitOfWork&) {
                for (const QVariantList& r : rows)
                    companyDb.execCount(QStringLiteral("DELETE FROM VIEWLOGOUT WHERE id = ?"), {r[0]});
            });
            if (rows.size() < kForwardBatch) return QString();
        }
    } catch (const AppError& e) {
        // Rounds finished before the failure stay moved; only the round that failed is left for
        // the next call.
        return e.text();
    }
}

QDate ViewLogBillDate(const QString& text) {
    const QString t = text.trimmed();
    const QDate d = DateFromText(t);
    if (d.isValid()) return d;
    // A date written with its time of day.
    const QString first = t.section(QLatin1Char(' '), 0, 0);
    // "05/03/2024 10:15:00" is retried as "05/03/2024". A text without a space was already refused
    // whole, so it is not parsed again.
    return first != t ? DateFromText(first) : QDate();
}

std::vector<ViewLogRow> ListViewLog(const Db& mainDb, const QString& filter, const QDate& from,
                                    const QDate& upto) {
    QSqlQuery q;
    if (filter.trimmed().isEmpty()) {
        q = mainDb.exec(QStringLiteral("SELECT * FROM ViewLog ORDER BY EditDate"));
    } else {
        const QString like = filter + QLatin1Char('%');
        q = mainDb.exec(
            QStringLiteral(
                "SELECT * FROM ViewLog WHERE UserName LIKE ? OR Type LIKE ? OR Disc LIKE ? "
                "ORDER BY EditDate"),
            {like, like, like});
    }
    std::vector<ViewLogRow> rows;
    while (NextRow(q)) {
        const QSqlRecord r = q.record();
        auto text = [&](const char* column) { return NullText(r.value(QLatin1String(column))); };
        const QDate billDate = ViewLogBillDate(text("Billdate"));
        // A bill date that cannot be read skips both bounds, so its row is listed whatever range
        // is asked for.
        if (billDate.isValid()) {
            if (from.isValid() && billDate < from) continue;
            if (upto.isValid() && billDate > upto) continue;
        }
        ViewLogRow row;
        row.user = text("UserName");
        row.billNo = text("Billno");
        row.billDate = text("Billdate");
        row.time = text("Timex");
        const QVariant amt = r.value(QStringLiteral("BillAmt"));
        // A Null amount shows as an empty cell, so it can be told from a stored zero, shown as
        // 0.00.
        row.amount = amt.isNull() ? QString() : FormatNumber(NullVal(amt), QStringLiteral("#0.00"));
        row.editDate = text("EditDate");
        row.editTime = text("EditTime");
        row.type = text("Type");
        row.action = text("Disc");
        row.acName = text("ACNAME");
        rows.push_back(row);
    }
    return rows;
}

// As for the menus: only a user whose type is exactly "F" is an ordinary user;
// an installation used without a login keeps every right.
bool CanClearViewLog(const QString& userType) { return userType.trimmed() != QLatin1String("F"); }

int ClearViewLog(const Db& mainDb) {
    return mainDb.execCount(QStringLiteral("DELETE FROM ViewLog"));
}
