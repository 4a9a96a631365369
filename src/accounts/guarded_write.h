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
    // An action whose reply was lost went through: the document saved is
    // shown as after the screen's own save, or (a delete: its action says
    // so) the screen goes on as after its own delete.
    std::function<void(const SavedByToken&)> savedEarlier;
    // The write was refused as changed elsewhere (nothing written): the
    // screen settles it (asks; loads the stored document or keeps its own).
    std::function<void()> changedElsewhere;
};

// Runs a save (or, deleting, a delete) of the held document. First an
// action whose reply was lost is looked up: found, its outcome is told
// ("saved", "deleted") and savedEarlier shows it, nothing is written now;
// the server still away: OutcomeUnknownText. The action carries a new token
// in the hold and the hold says what it does (the write claims with both).
// DocumentChangedElsewhere goes to changedElsewhere. An action whose
// connection was lost looks its token up at once: found, as above; not
// found, "Nothing was saved; your lines are kept." or "Nothing was
// deleted."; the server still away, OutcomeUnknownText. Any other failure
// is told.
Written RunGuardedWrite(const Db& db, PendingSave& pending, DocumentHold& hold, bool deleting,
                        const std::function<void()>& write, const GuardedWriteSteps& steps);

}  // namespace acc
