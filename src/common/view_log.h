#pragma once
// The edit log: one ViewLog row in the main database for every creation,
// change and removal of a trading document, and the queries of its viewer.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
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

// The row of a document, written into the company database's outbox inside
// the document's own unit of work: it commits or goes with the document.
void QueueViewLog(const Db& companyDb, const ViewLogEntry& e, const QDateTime& now,
                  const QString& userName);
// The same row's INSERT and its values, for a caller that writes it within a
// statement of its own (one round trip fewer while it holds a series).
using ViewLogOutboxInsert = BoundStatement;
ViewLogOutboxInsert ViewLogOutboxRow(const ViewLogEntry& e, const QDateTime& now,
                                     const QString& userName);
// Moves the outbox's rows to the main database's ViewLog, oldest first. Each
// row lands once under its key, whichever workstations forward at the same
// time and wherever a forward is broken off; rows not moved stay queued for
// the next forward. Returns "" or the failure's text. Not inside an action
// on either connection (it then leaves the rows for later).
QString ForwardViewLog(const Db& companyDb, const Db& mainDb);
// Tests: runs at each step of a forward (nullptr: none).
enum class ForwardStep { Start, RowsRead, MainWritten };
void SetViewLogForwardHook(std::function<void(ForwardStep)> hook);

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
