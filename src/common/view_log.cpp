#include "common/view_log.h"

#include <QLocale>
#include <QSqlRecord>

#include "common/dates.h"
#include "common/nulls.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "db/session.h"

QString ViewLogTime(const QDateTime& t) {
    return QLocale::c().toString(t.time(), QStringLiteral("hh:mm AP"));
}

QString ViewLogEditDate(const QDateTime& t) {
    return QLocale::c().toString(t, QStringLiteral("dd/MM/yyyy hh:mm:ss AP"));
}

void WriteViewLog(const ViewLogEntry& e, const QDateTime& now) {
    WriteViewLog(gMainConn, e, now, gUserName);
}

void WriteViewLog(const Db& mainDb, const ViewLogEntry& e, const QDateTime& now,
                  const QString& userName) {
    const QString time = ViewLogTime(now);
    QVariantList values{e.billNo, e.billDate,           time, e.billAmt, e.action,
                        e.type,   ViewLogEditDate(now), time, userName};
    if (e.fullForm) {
        values << e.acName << e.remark;
        mainDb.exec(
            QStringLiteral(
                "INSERT INTO ViewLog (Billno, BillDate, Timex, BillAmt, Disc, Type, EditDate, "
                "EditTime, UserName, AcName, Remark) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            values);
    } else {
        mainDb.exec(
            QStringLiteral(
                "INSERT INTO ViewLog (Billno, BillDate, Timex, BillAmt, Disc, Type, EditDate, "
                "EditTime, UserName) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            values);
    }
}

QString WriteViewLogAfterCommit(const Db& mainDb, const ViewLogEntry& e, const QDateTime& now,
                                const QString& userName) {
    try {
        WriteViewLog(mainDb, e, now, userName);
        return QString();
    } catch (const AppError& err) {
        // The document is committed: its row is worth a second try, on a
        // renewed connection (the server may have ended the session after
        // the check before the statement). Not inside an action on the main
        // database: the action fails whole.
        if (UnitOfWork::openOn(mainDb.connectionName())) return err.text();
        try {
            RenewConnection(mainDb);
            WriteViewLog(mainDb, e, now, userName);
            return QString();
        } catch (const AppError& again) {
            return again.text();
        }
    }
}

QDate ViewLogBillDate(const QString& text) {
    const QString t = text.trimmed();
    const QDate d = DateFromText(t);
    if (d.isValid()) return d;
    // A date written with its time of day.
    const QString first = t.section(QLatin1Char(' '), 0, 0);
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
