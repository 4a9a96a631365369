#pragma once
// Instalment reminders of credit bills: the credit bills of a period, the
// split of a bill's credit into monthly rows of CRMACTIVITY, the series of a
// bill, the instalments falling due, and the prospect list with its lead
// sources.
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

#include "db/database.h"
#include "reports/report_grid.h"

inline const QString kInstSpec = QStringLiteral("INSTALLMENT");
inline const QString kInstInvalidDate = QStringLiteral("Invalid Date !");
inline const QString kInstInvalidCount = QStringLiteral("Invalid Installment");
inline const QString kInstInvalidAmount = QStringLiteral("Invalid Amount");
inline const QString kInstInvalidHandler = QStringLiteral("Invalid Assign to !!");
inline const QString kInstCreated = QStringLiteral("YOUR MONTHLY INSTALLMENT CREATED !!");
inline const QString kInstAlreadyCreated =
    QStringLiteral("Installments already created for this bill !!");
inline const QString kInstDeleteQuestion = QStringLiteral("Are You Sure To Delete This Entry ?");

// The credit bills (CredtAmt above 0) dated from..upto, both included; with a
// filter those whose mobile or customer name begins with it; by bill number.
// 18 columns (column 0 hidden), the party's mobile, e-mail and name from its
// CUSTOMER row, then a bold totals row ("Total" in column 5).
inline constexpr int kBillGridBillCol = 1;
inline constexpr int kBillGridMobileCol = 3;
inline constexpr int kBillGridEmailCol = 4;
inline constexpr int kBillGridNameCol = 5;
inline constexpr int kBillGridCreditCol = 13;
ReportGrid CreditBillGrid(const Db& db, const QDate& from, const QDate& upto,
                          const QString& filter);

// Whether any activity names the bill in BILLNO.
bool BillHasActivities(const Db& db, const QString& bill);

// One instalment: the total over the count to paise (0 unless both are above 0).
double InstalmentShare(double total, double count);
// The amounts of the rows: the share on each, the last taking what makes
// them add up to the total; an amount other than the share (typed by the
// user) on every row.
QList<double> InstalmentAmounts(double total, int count, std::optional<double> amount);
// The days of the rows: each a calendar month after the previous one (the
// last day of a shorter month when the day is missing).
QList<QDate> InstalmentDates(const QDate& first, int count);

// A series as the create panel gives it.
struct InstalmentSeries {
    QString bill, mobile, email, name;
    double total = 0;
    double count = 0;                // as typed; must be whole
    std::optional<double> amount;    // the amount box; nothing: the share
    std::optional<QDate> firstDate;  // nothing: the box could not be read
    QString contactPerson, details, handleBy;
    QString time;  // "HH:mm:ss", activity and reminder time
};

// The first check the series fails, in the screen's order (party, date,
// count, total, handler, details), or "" when it may be written.
QString InstalmentRefusal(const Db& db, const InstalmentSeries& s);

// Writes the series as one action under the bill's lock, testing again that
// the bill has none. False (nothing written) when it has. Throws AppError on
// a refusal.
bool CreateInstalmentSeries(const Db& db, const InstalmentSeries& s);

// Deletes every 'INSTALLMENT' row of the bill in one action; gives the count.
int DeleteInstalments(const Db& db, const QString& bill);

// The bill's activities by date and id: 10 columns, column 0 hidden, one
// empty row after the last.
ReportGrid InstalmentGrid(const Db& db, const QString& bill);

// The 'INSTALLMENT' rows due from..upto (both days), any status, by due date
// and id; a filter matches the party's mobile and e-mail from their start,
// its name, the subject, details and handler anywhere. 13 columns,
// mobile in column 5.
ReportGrid DueInstalmentGrid(const Db& db, const QDate& from, const QDate& upto,
                             const QString& filter);

// The prospects of the lead source (all when empty) whose name, mobile,
// e-mail, area, city or PIN begins with the filter, by name. 15 columns,
// column 0 hidden, mobile in column 1.
inline constexpr int kProspectGridMobileCol = 1;
ReportGrid ProspectGrid(const Db& db, const QString& leadBy, const QString& filter);
