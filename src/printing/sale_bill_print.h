#pragma once
// What the sale-bill print dispatch and the multi-bill printing screen read:
// the installation's bill format, report template and copies, and the saved
// bills of a date range.
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include "db/database.h"

struct SaleBillPrintSettings {
    QString format;      // PMeter SaleBillFormat, compared exactly
    QString reportFile;  // PMeter RPTSale ("" for Null)
    int copies = 1;      // PMeter NoofCopy, 1 at least
};
// The installation's PMeter row; no row leaves format and template empty.
SaleBillPrintSettings LoadSaleBillPrintSettings(const Db& mainDb, const QString& instDir);

// Whether the bill has its Sale row (of the series, when one is given).
bool SaleBillExists(const Db& companyDb, const QString& series, const QString& billNo);

// One bill of the multi-bill list.
struct PrintableBill {
    QString billno, vdate, acname;          // vdate as dd/MM/yyyy
    QVariant samt, discount, taxAmt, bamt;  // Null stays Null (an empty column)
};
// The bills of every series dated from..upto (both included), by bill number.
QList<PrintableBill> LoadPrintableBills(const Db& companyDb, const QDate& from, const QDate& upto);
