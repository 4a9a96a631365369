#pragma once
// What the sale documents (return, order, proforma invoice, packing slip)
// add to the guards every document kind has (common/document_guard.h,
// posting/working_drafts.h): one save run with the screen's pending save
// token, and the lines of a document refused as changed elsewhere kept as a
// new document of this workstation.
#include <QList>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

#include "common/document_guard.h"
#include "common/working_lines.h"
#include "db/database.h"

struct LockKey;

// How one save of a guarded document ended.
struct GuardedSave {
    enum Kind {
        Done,              // the save ran (saved, or refused by its own checks)
        ChangedElsewhere,  // refused: changed or deleted elsewhere since it was loaded
        SavedBefore,       // an earlier save whose reply was lost went through: not sent again
        NotSaved,          // the connection was lost and the save did not go through
        Unknown            // the server is still away: asked again before the next save
    } kind = Done;
    std::optional<SavedByToken> saved;  // SavedBefore: the document saved
};

// One save with the screen's pending token: a save whose reply was lost is
// looked up first and, when it went through, not sent again; otherwise
// save(token) runs with a new token, which it hands to ClaimDocument. A
// refusal (DocumentChangedElsewhere) and a lost connection come back as
// outcomes; every other error is thrown, the token settled.
GuardedSave RunGuardedSave(const Db& db, PendingSave& pending,
                           const std::function<void(const QString& token)>& save);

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
