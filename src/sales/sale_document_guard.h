#pragma once
// What the sale documents (return, order, proforma invoice) add to the guards
// every document kind has (common/document_guard.h, posting/working_copy.h):
// the lines of a document refused as changed elsewhere kept as a new
// document of this workstation.
#include <QString>
#include <optional>

#include "common/document_guard.h"
#include "common/document_number.h"
#include "common/working_lines.h"
#include "db/database.h"

// The number and counter lines kept as a new document took.
struct KeptAsNew {
    QString number;
    std::optional<QString> counter;
};

// Inside the caller's action, under the series lock: the first number of
// the numbering, from one past its largest document, that no document ever
// had (no stamp of the kind under the stamps' series, no line of the kind
// under it in either line series): a document deleted elsewhere never comes
// back under a number of its own.
QString FreshDocumentNumber(const Db& db, const DocumentNumbering& numbering, const GuardedKind& k,
                            const QString& stampSeries, const WorkingLineKind& lines,
                            const QString& lineSeries, const QString& otherLineSeries);

// Inside the caller's action: the workstation's working lines under the
// number take the counter.
void SetWorkingLinesCounter(const Db& db, const WorkingLineKind& k, const QString& series,
                            const QString& computer, const QString& number, const QString& counter);
