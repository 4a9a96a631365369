#pragma once
// How the stock document screens run the document guards: a save sent with
// its token and settled by it, and a refusal by the change stamp answered.
// The guards themselves are common/document_guard.h.
#include <QString>
#include <functional>
#include <optional>

#include "common/document_guard.h"

// How a guarded save ended, with what the screen tells.
struct GuardedSaveOutcome {
    enum class End {
        Saved,             // the save went through (or refused itself, writing nothing)
        SavedBefore,       // a save whose reply was lost had gone through: not sent again
        ChangedElsewhere,  // refused by the stamp, nothing written
        NotSaved,          // the connection was lost and the save did not go through
        Unknown,           // the server is still away: settled before the next save
    } end = End::Saved;
    std::optional<SavedByToken> found;  // SavedBefore: what that save stored
    QString number;                     // ChangedElsewhere: the document refused
    QString text;                       // told by the screen (nothing for Saved)
};

// Every save of a guarded document: a save whose outcome is not known yet is
// asked about first; then save(token) runs, its token kept with the stamp it
// claims. A connection lost during it is settled by the token at once.
// Other errors are the caller's, the save settled.
GuardedSaveOutcome RunGuardedSave(const Db& db, const GuardedKind& k, PendingSave& pending,
                                  const std::function<void(const QString& token)>& save);

// A save or line change refused by the stamp: asks ChangedElsewhereText.
// Yes: loadStored() shows the stored document; when it is gone (false) that
// is told and startFresh() starts a new one. No: keepAsNew().
void SettleChangedElsewhere(const GuardedKind& k, const QString& number,
                            const std::function<bool()>& loadStored,
                            const std::function<void()>& startFresh,
                            const std::function<void()>& keepAsNew);

// A delete refused by the stamp: nothing of the screen is unsaved, so it is
// told, and loadStored() shows the stored document (gone: told, and
// startFresh()).
void SettleDeleteRefused(const GuardedKind& k, const QString& number,
                         const std::function<bool()>& loadStored,
                         const std::function<void()>& startFresh);
