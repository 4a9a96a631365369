#pragma once
// What the sale documents (return, order, proforma invoice, packing slip)
// add to the guards every document kind has (common/document_guard.h,
// posting/working_drafts.h): the lines of a document refused as changed
// elsewhere kept as a new document of this workstation.
#include <QList>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

#include "common/document_guard.h"
#include "common/working_lines.h"
#include "db/database.h"

struct LockKey;

// The stored lines of a document (Sld rows of the kind under the number and
// series that belong to the saved document), every column: what the
// workstation knew of them, kept to be given a new number.
QList<QVariantList> ReadStoredLines(const Db& db, const WorkingLineKind& k, const QString& series,
                                    const QString& number);

// "Keep as new" once a save or line change was refused: in one action under
// the series lock, the number propose() gives becomes this workstation's new
// document, holding its working lines under the refused number and a copy of
// the stored lines as it knew them (ReadStoredLines), as its working lines.
// The stock of their batches follows. counter, when given, is the counter
// the lines take; a kind whose counters keep drafts apart takes the first
// counter free under the new number.
struct KeptAsNew {
    QString number;
    std::optional<QString> counter;
};
KeptAsNew KeepLinesAsNew(const Db& db, const LockKey& seriesLock, const WorkingLineKind& k,
                         const QString& series, const QString& computer, const QString& from,
                         const QList<QVariantList>& storedLines,
                         const std::optional<QString>& counter,
                         const std::function<QString()>& propose);
