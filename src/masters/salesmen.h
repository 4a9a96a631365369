#pragma once
// Salesmen (SMan): the master's save and delete rules, the EPL2 ID card and
// the commission report.
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

#include "db/database.h"

struct SalesmanEntry {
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

// The first check the save refuses, with its message; empty when fine.
QString SalesmanRefusal(const SalesmanEntry& e);

// Inserts or updates by code alone (the name is kept in upper case). A new
// salesman gets pendingBarCode as card barcode; an update keeps the old one.
// A code equal to pendingBarCode was proposed for a new salesman: when it has
// been taken meanwhile, the next free code is taken for both instead.
// Gives true when a row was inserted. Throws AppError on a refusal. The first
// form works inside the caller's action and holds the salesman code series to
// its end.
bool SaveSalesman(const Db& db, UnitOfWork& uow, const SalesmanEntry& e,
                  const QString& pendingBarCode);
bool SaveSalesman(const Db& db, const SalesmanEntry& e, const QString& pendingBarCode);

std::optional<SalesmanEntry> LoadSalesman(const Db& db, const QString& code);
QList<SalesmanEntry> LoadSalesmen(const Db& db);  // by name

// Does any document line name the salesman?
bool SalesmanHasLines(const Db& db, const QString& code);

enum class SalesmanDelete { Deleted, HasLines, NoCode };
SalesmanDelete DeleteSalesman(const Db& db, UnitOfWork& uow, const QString& code);
SalesmanDelete DeleteSalesman(const Db& db, const QString& code);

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
