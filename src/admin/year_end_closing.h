#pragma once
// Year-end closing: the company of the next financial year made from a
// company of the installation in one action. The new company row, its
// parameters and SMS settings (main database), its folder with the old
// folder's report files, and its database holding the old masters with each
// account's closing balance, each batch's and item's closing stock and every
// bill still open at the year's end.
//
// The old year is read from the chosen company's own database in one read
// snapshot; it is never written. Either everything of the new company is
// there at the end or nothing is: the main rows roll back, the new database
// is dropped and the folder the closing made is removed.
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "db/database.h"
#include "exchange/chunked_copy.h"

class ReportRead;

// One row of the form's company list (Lv1): MComp by Company.
struct ClosingCompanyRow {
    qint64 companyId = 0;
    QString company, instDir;
    QString from, upto;  // "dd/MM/yyyy", empty when the company has none
};
QList<ClosingCompanyRow> LoadClosingCompanies(const Db& main);
// Whether a company has exactly that name (without letter case, as every
// text compares).
bool CompanyNameExists(const Db& main, const QString& name);

// A code is taken when MComp holds it, and also when a database or folder
// of its name is on disk: a database left by anything else is never reused.
bool NewYearCodeOnDisk(const ServerSettings& s, const QString& code);
// The code the form proposes for the next year's company of that name.
QString ProposeNewYearCode(const Db& main, const ServerSettings& s, const QString& companyName,
                           int year);

// The financial year after the one from..upto: from the day after upto for
// one year. A company without dates gets the financial year of today.
struct FinancialYear {
    QDate from, upto;
};
FinancialYear NextFinancialYear(const QDate& oldFrom, const QDate& oldUpto, const QDate& today);

// The PMeter and SMS columns the new company takes from the old one.
const QStringList& CarriedParameterColumns();
const QStringList& CarriedSmsColumns();
// The tables emptied in the new database, and the masters copied into it,
// each in its order.
const QStringList& ClosingEmptiedTables();
const QStringList& ClosingMasterTables();

// Thrown when the operator cancels a running closing.
class ClosingCancelled : public AppError {
public:
    ClosingCancelled() : AppError(QStringLiteral("Cancelled")) {}
};

struct ClosingHooks {
    // The progress bar's value, 0 to kClosingProgressMax (may be called from
    // the closing's thread).
    std::function<void(int)> progress;
    // Asked between tables and chunks; true ends the closing with nothing done.
    std::function<bool()> cancelled;
    // Tests: runs just before the main database's commit; may throw.
    std::function<void()> beforeMainCommit;
};
// Steps of the bar: 10 at the start, 10 after the company is made, 10 after
// its parameters, 20 over the carrying forward.
inline constexpr int kClosingProgressMax = 50;

struct ClosingResult {
    qint64 companyId = 0;
    QString company, instDir, dbName;
    FinancialYear year;
};

// The whole closing of the company with that COMPANYID, on connections of
// its own (any thread). today gives the code's year and the year of a
// company without dates. Throws AppError (ClosingCancelled after a cancel)
// with nothing of the new company left.
ClosingResult CloseFinancialYear(const ServerSettings& s, qint64 companyId, const QDate& today,
                                 const ClosingHooks& hooks = {});

// The carrying forward alone: old read inside its snapshot, new written
// inside the caller's unit of work.
void CarryMastersForward(ReportRead& oldRead, const Db& newDb, const ClosingHooks& hooks = {},
                         int progressFrom = 0, int progressTo = 0);

// Makes the Head copy carry each account's closing balance (Head.Dr - Head.Cr
// plus its LedTbl rows, the one balance rule, side on the paisa): above 0 in
// Dr with Cr 0, else its size in Cr with Dr 0. Read in one grouped statement.
void UpdateAccount(ReportRead& oldRead, ChunkedCopyPlan& headCopy);
// Makes the Batch copy carry each batch's stock by the stock rule as its
// OpQty and CurQty, and the Product copy each item's sum of its batches.
void UpdateItem(ReportRead& oldRead, ChunkedCopyPlan& batchCopy, ChunkedCopyPlan& productCopy);
// Every bill open at the year's end, by the pending-bill rule, as a pending
// bill (LBill) of the new database. Returns the bills written.
int CarryOutstandingBills(ReportRead& oldRead, const Db& newDb);
