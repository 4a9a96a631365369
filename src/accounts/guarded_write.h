#pragma once
// The guard flow of a screen that writes into a document it loaded (the
// voucher and note screens): one routine, each screen saying how it shows
// the stored document and how it settles a refusal.
#include <functional>

#include "accounts/voucher_rows.h"
#include "common/document_guard.h"
#include "db/database.h"

namespace acc {

enum class Written {
    Yes,    // written
    No,     // nothing written (told why); the screen stays as it was
    Shown,  // the screen shows the stored document now: refused, or saved before
};

struct GuardedWriteSteps {
    // A save whose reply was lost went through: the document saved is shown
    // as after the screen's own save.
    std::function<void(const SavedByToken&)> savedEarlier;
    // The write was refused as changed elsewhere (nothing written): the
    // screen settles it (asks; loads the stored document or keeps its own).
    std::function<void()> changedElsewhere;
};

// Runs a write into the held document. First a save whose reply was lost
// is looked up: found, SavedAfterAllText is told, savedEarlier shows it and
// nothing is written now; the server still away: OutcomeUnknownText. A save
// (not deleting) carries a new save token in the hold. DocumentChangedElsewhere
// goes to changedElsewhere. A save whose connection was lost looks its token
// up at once: found, as above; not found, NotSavedLinesKeptText; the server
// still away, OutcomeUnknownText. Any other failure is told.
Written RunGuardedWrite(const Db& db, PendingSave& pending, DocumentHold& hold, bool deleting,
                        const std::function<void()>& write, const GuardedWriteSteps& steps);

}  // namespace acc
