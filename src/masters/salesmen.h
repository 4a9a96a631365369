#pragma once
// Salesmen (SMan): the master's save and delete rules, the EPL2 ID card and
// the commission report.
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

#include "db/database.h"
#include "masters/ledger_groups.h"  // Refusal
#include "masters/master_checks.h"

struct SalesmanEntry {
    qint64 id = 0;  // the row loaded for Edit; 0 for a new salesman
    QString code;
    QString name;
    QString add1;
    QString add2;
    QString phone;
    QString mobile;
    double target = 0;
    double commission = 0;
    QString barCode;
};

enum class SalesmanField { Name, Code, Commission };
// The first check the save refuses without the database (field: a
// SalesmanField): blank name, blank code, commission above 100, a code or
// name too long for its columns.
std::optional<Refusal> SalesmanRefusal(const SalesmanEntry& e);

// Inserts a new salesman (no id) or updates the row of the id, whose code
// stays (the name is kept in upper case). A new salesman gets pendingBarCode
// as card barcode; an update keeps the old one. A code equal to
// pendingBarCode was proposed for a new salesman: when it has been taken
// meanwhile, the next free code is taken for both instead; a code typed that
// another salesman holds is refused, as is a name another one holds (without
// letter case). The code used and a new row's id are written back to e. The first form works
// inside the caller's action and holds the salesman code series to its end.
std::optional<Refusal> SaveSalesman(const Db& db, UnitOfWork& uow, SalesmanEntry& e,
                                    const QString& pendingBarCode);
std::optional<Refusal> SaveSalesman(const Db& db, SalesmanEntry& e, const QString& pendingBarCode);

std::optional<SalesmanEntry> LoadSalesman(const Db& db, qint64 id);
// The salesman holding the code (without letter case).
std::optional<SalesmanEntry> FindSalesman(const Db& db, const QString& code);
QList<SalesmanEntry> LoadSalesmen(const Db& db);  // by name
// Every salesman code, in code order: the salesman boxes of the documents.
QStringList SalesmanCodes(const Db& company);

// Does any document line name the salesman's code?
bool SalesmanHasLines(const Db& db, const QString& code);
// The Part's refusal followed by the first bills whose lines name the
// salesman of the row; empty when none do (or another row has the code).
QString SalesmanLinesRefusal(const Db& db, qint64 id);

enum class SalesmanDelete { Deleted, HasLines, NoCode };
SalesmanDelete DeleteSalesman(const Db& db, UnitOfWork& uow, qint64 id);
SalesmanDelete DeleteSalesman(const Db& db, qint64 id);

// The card barcode of a salesman, proposing and storing one when it has none.
QString EnsureSalesmanCardCode(const Db& db, UnitOfWork& uow, const QString& code);
QString EnsureSalesmanCardCode(const Db& db, const QString& code);

// Writes the EPL2 card of the salesman with that card barcode to
// folder/DEV.txt (emptied first; left empty when no salesman has the code).
// quote encloses each value. Gives true when a card was written.
bool WriteSalesmanCard(const Db& db, const QString& folder, const QString& barCode,
                       const QString& heading, QChar quote = QLatin1Char('"'));

struct CommissionLine {
    QString billNo;
    QDate date;
    QString itemName;
    double qty = 0;
    std::optional<double> rate;
    std::optional<double> netAmount;
    double commissionPercent = 0;
    double commissionByPercent = 0;
    double commissionFixed = 0;
    double commissionTotal = 0;
    QString salesmanName;
};

struct CommissionTotals {
    double qty = 0;
    double netAmount = 0;
    double commissionPercent = 0;  // a sum of percents, as the report shows it
    double commissionByPercent = 0;
    double commissionFixed = 0;
    double commissionTotal = 0;
};

struct CommissionReport {
    QList<CommissionLine> lines;
    CommissionTotals totals;
};

// Sale lines from..upto (both included) of the salesman, by the line's own
// salesman or the bill's; every salesman when code is empty. A line without
// its own commission percent takes its salesman's.
CommissionReport SalesmanCommission(const Db& db, const QString& code, const QDate& from,
                                    const QDate& upto);

inline const QString kSmanInvalidName = QStringLiteral("Invalid Item Name ");
inline const QString kSmanInvalidCode = QStringLiteral("Invalid Item Code");
inline const QString kSmanInvalidCommission = QStringLiteral("Invalid Commission Amount !!");
inline const QString kSmanCodeExists = QStringLiteral("Code Already Exist !!");
inline const QString kSmanHasLines =
    QStringLiteral("Transaction  exist in this Sales Man !! Can't Delete");
inline const QString kSmanNothingToDelete = QStringLiteral("No Sales Man to delete.");
inline const QString kSmanDeleted = QStringLiteral("Sales Man deleted.");
