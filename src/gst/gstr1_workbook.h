#pragma once
// The GSTR-1 return of a period as a workbook in the GST offline tool's
// shape: the sheets b2b (active), cdnr, cdnur, exemp, hsn, b2cs, b2cl.
#include <QDate>
#include <QList>
#include <QString>

#include "common/grid_export.h"
#include "db/database.h"

class ReportRead;

namespace gst {

struct Gstr1Workbook {
    QList<TypedSheet> sheets;  // in tab order
    int activeSheet = 0;
    // The sheet of that name, or nullptr.
    const TypedSheet* sheet(const QString& name) const;
};

// Reads the period's counted lines, one grouped statement per sheet, all
// through read (one snapshot). Both ends of the period count. homeState:
// the company's own state ("27-Maharashtra", CompanyGstState()), the place
// of supply of a buyer without a state.
Gstr1Workbook BuildGstr1Workbook(ReportRead& read, const QDate& from, const QDate& upto,
                                 const QString& homeState);
// The same in one ReadTransaction on db.
Gstr1Workbook BuildGstr1Workbook(const Db& db, const QDate& from, const QDate& upto,
                                 const QString& homeState);

// Writes the workbook at path; a failure (AppError) leaves no file there.
void WriteGstr1Workbook(const QString& path, const Gstr1Workbook& book);

// "GSTR1_<yyyyMMdd>_<yyyyMMdd>.xlsx"
QString Gstr1FileName(const QDate& from, const QDate& upto);

}  // namespace gst
