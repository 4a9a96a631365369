#pragma once
// Customer relationship activities (CRMACTIVITY): follow-up calls and visits,
// enquiries and instalment reminders of the parties of CUSTOMER, found by
// mobile. The activity screens, the update and the lists read and write them
// only through these routines.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "db/database.h"
#include "reports/report_grid.h"

inline const QString kActivityPending = QStringLiteral("Pending");
inline const QString kActivityCompleted = QStringLiteral("Completed");
inline const QString kActivityReschedule = QStringLiteral("Reschedule");
inline const QString kActivityClosed = QStringLiteral("Closed");

// The messages of the activity screens.
inline const QString kActInvalidParty =
    QStringLiteral("Invalid Mobile No / Customer / Prospect !!");
inline const QString kActInvalidSpec = QStringLiteral("Invalid Activity Secification !!");
inline const QString kActInvalidDetails = QStringLiteral("Invalid Activity details !!");
inline const QString kActInvalidProducts = QStringLiteral("Invalid Product details!!");
inline const QString kActInvalidOutcome = QStringLiteral("Invalid Details !!");
inline const QString kActSameDay =
    QStringLiteral("Activity already exists for this date, do you want to create new Activity ?");
inline const QString kActSaved = QStringLiteral("ACTIVITY SAVED ");
inline const QString kEnqSaved = QStringLiteral("ENQUERY SAVED ");
inline const QString kActStatusUpdated = QStringLiteral("Status Updated");

// One new row as a screen gives it. The party is the mobile's CUSTOMER row;
// name and e-mail are written as they stand in the boxes.
struct ActivityInsert {
    QString mobile, email, name;
    int customerType = 1;                        // 0 customer, 1 prospect (the screen's choice)
    QString activityType = QStringLiteral("T");  // 'T' telephonic, 'F' face to face
    QString spec, details, handleBy;
    QDate date;                  // the day it is scheduled for
    QString time, reminderTime;  // "HH:mm:ss"
    // Enquiry rows: the products asked about (INAME), ENQ '1'.
    std::optional<QString> products;
    // Instalment reminder rows.
    std::optional<QString> billNo;
    std::optional<double> instAmt;
    std::optional<QString> contactPerson;
};

// A row as the update screen loads it (texts "" for Null).
struct ActivityRecord {
    qint64 id = 0;
    QString mobile, email, name;
    QDate vdate;
    int customerType = 0;
    QString activityType, spec, details, handleBy, updates, status;
    QDate activityDate;
    QString activityTime, reminderTime;
    QString userName;
    QDate updateDate;
    QString updateTime;
    std::optional<double> recAmt, instAmt;
    QString billNo, products, enq, contactPerson;
};

// The outcome of an activity as the update screen records it.
struct ActivityOutcome {
    qint64 id = 0;
    QString updates;  // what happened
    QString status;   // Completed, Reschedule or Closed
    QDate updateDate;
    QString updateTime;  // "HH:mm:ss"
    // The amount received; nothing keeps the stored amount.
    std::optional<double> received;
};

// The stored mobile of the CUSTOMER row (customer or prospect) a typed mobile
// finds; nothing when it finds none.
std::optional<QString> ActivityPartyMobile(const Db& db, const QString& typedMobile);

// Whether the mobile has any activity (any kind, any status) on the day.
bool ActivityExistsOnDay(const Db& db, const QString& mobile, const QDate& day);

// The first check of the entry screens the row fails, in their order (party,
// subject, details), or "" when it may be written. The enquiry checks
// its products between party and subject.
QString ActivityRefusal(const Db& db, const ActivityInsert& a);

// Writes one 'Pending' row inside the caller's action: today as VDATE, the
// logged-in user, SYNID 0, '' updates. Gives its id.
qint64 InsertActivity(const Db& db, UnitOfWork& uow, const ActivityInsert& a);
// The same as an action of its own.
qint64 InsertActivity(const Db& db, const ActivityInsert& a);

// Records the outcome inside the caller's action: outcome text, status, update
// day and time, and the received amount when one is given. Throws AppError
// when no row has the id.
void UpdateActivity(const Db& db, UnitOfWork& uow, const ActivityOutcome& o);
// The outcome and, when given, the next scheduled activity, as one action:
// both or neither. Gives the id of the new row (0 without one).
qint64 RecordActivityOutcome(const Db& db, const ActivityOutcome& o,
                             const std::optional<ActivityInsert>& next);

std::optional<ActivityRecord> LoadActivityRecord(const Db& db, qint64 id);

// The subjects and handlers already used, one each (letter case aside),
// by their text.
QStringList ActivitySubjects(const Db& db);
QStringList ActivityHandlers(const Db& db);

// The party look-up: 8 texts per row (mobile, name, e-mail, the three address
// lines, area, city) of the parties of the type, by mobile; with a filter
// those whose mobile, e-mail or name begins with it.
QList<QStringList> ActivityParties(const Db& db, int customerType, const QString& filter);

// The product pick list of the enquiry: code, name, category, company, tax,
// sale rate "0.00", packing; names containing the filter, by name.
QList<QStringList> ActivityProducts(const Db& db, const QString& filter);

// "SOAP, COMB" for the names added to what the box already holds.
QString JoinProductNames(const QString& boxText, const QStringList& names);

// The activity grids. Row 0 headings, column 0 hidden, rows from 1 by
// activity date, time and id, one empty row after the last.
inline constexpr int kActivityGridIdCol = 1;
inline constexpr int kActivityGridMobileCol = 5;
// 'Pending' activities scheduled from..upto (both days), of every party.
ReportGrid PendingActivityGrid(const Db& db, const QDate& from, const QDate& upto);
// Activities of every status of the parties whose CUSTOMER row is of the type;
// a filter matches the party's mobile and e-mail from their start, its name,
// the subject, details and handler anywhere.
ReportGrid PartyActivityGrid(const Db& db, int customerType, const QDate& from, const QDate& upto,
                             const QString& filter);
// Every activity of the mobile, 'Pending' ones in red (11 columns).
ReportGrid ConversationHistoryGrid(const Db& db, const QString& mobile);

// A stored day as the activity grids show it ("05-Apr-2025"), "" for none.
QString ActivityGridDate(const QVariant& v);
// The party lists' filter on a query of CRMACTIVITY a joined to CUSTOMER c:
// mobile and e-mail from their start; name, subject, details and handler anywhere.
void AppendActivityFilter(Engine e, const QString& filter, QString& sql, QVariantList& params);
// "Telephonic" for 'T', else "Face to Face".
QString ActivityKindText(const QVariant& v);
