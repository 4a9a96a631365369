#pragma once
// The register of documents with their lines that the return and proforma
// registers share: one row per document (series, number, date, code, name,
// total, discount, tax, amount, user), optionally each followed by a
// sub-heading and its lines, and the documents' totals.
#include <QHash>
#include <QString>
#include <QVariant>

#include "reports/report_grid.h"
#include "reports/report_reader.h"
#include "reports/report_sql.h"

struct DocumentRegisterSpec {
    QString codeHeading;  // column 4
    // Expressions over the document alias d (and what from joins).
    QString codeSql, nameSql, discountSql;
    QString from;       // "<table> d [joins]"; the program's own text
    SqlPart lineJoin;   // the condition of Sld l joined to d
    SqlPart where;      // " AND …" after the period on d.Vdate
    bool lines = false;
};

ReportGrid LoadDocumentRegister(const DocumentRegisterSpec& spec, const ReportCriteria& criteria,
                                ReportRead& read);

struct GridSheetSpec;
// The sheet of a register: the whole grid, or the copy of columns first..last;
// its number columns are those whose cells carry numbers.
GridSheetSpec RegisterSheetSpec(const ReportGrid& grid, bool whole, int firstCol = 1, int lastCol = 7);

// Widens each shown column to its heading (about 120 twips a letter).
void WidenToHeadings(ReportGrid& grid);

// A stored date as the registers show it ("dd-MMM-yyyy", "" when missing),
// each day formatted once per run.
class RegisterDays {
public:
    QString text(const QVariant& stored);

private:
    QHash<QString, QString> memo_;
};
