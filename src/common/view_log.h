#pragma once
// The edit log: one ViewLog row in the main database for every creation,
// change and removal of a trading document, and the queries of its viewer.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <vector>

#include "common/clock.h"
#include "db/database.h"

struct ViewLogEntry {
    QString billNo;    // the number as shown in the document's number box
    QString billDate;  // the date box's text as shown
    double billAmt = 0;
    QString action;        // "Create", "Modify" or "Remove"
    QString type;          // the document kind: "Sale", "Purchase", "Sale Return", ...
    QString acName;        // the party; full form only
    QString remark;        // second reference; full form only
    bool fullForm = true;  // false: the short form without party and remark
};

// "HH:MM AM/PM": the time columns of a log row.
QString ViewLogTime(const QDateTime& t);
// The general date-and-time text of EditDate.
QString ViewLogEditDate(const QDateTime& t);

// Appends one row for the logged-in user (gUserName) on gMainConn. A failure
// throws DbError for the writer to handle.
void WriteViewLog(const ViewLogEntry& e, const QDateTime& now = Now());
void WriteViewLog(const Db& mainDb, const ViewLogEntry& e, const QDateTime& now,
                  const QString& userName);
// The log row of a document already committed: the document stays whatever
// happens here. A failed write is tried once more on a renewed connection;
// a second failure comes back as its text ("" when written).
QString WriteViewLogAfterCommit(const Db& mainDb, const ViewLogEntry& e, const QDateTime& now,
                                const QString& userName);

// One listed row of the viewer, cells as shown.
struct ViewLogRow {
    QString user, billNo, billDate, time, amount, editDate, editTime, type, action, acName;
};

// The rows whose bill date lies within from..upto (both included), in the
// order of the EditDate text. A filter that is not blank keeps the rows whose
// user, kind or action begins with it. A bound that is not a valid date, or a
// bill date that cannot be read as one, does not exclude a row.
std::vector<ViewLogRow> ListViewLog(const Db& mainDb, const QString& filter, const QDate& from,
                                    const QDate& upto);

// A bill date as written by the document screens: "dd/MM/yyyy" (also d/M/yyyy
// and with "-" or "."), or "yyyy-MM-dd"; invalid when it is neither.
QDate ViewLogBillDate(const QString& text);

// Removal of the whole log is for a super user only.
bool CanClearViewLog(const QString& userType);
// Empties the log of every company; returns the number of rows removed.
int ClearViewLog(const Db& mainDb);
