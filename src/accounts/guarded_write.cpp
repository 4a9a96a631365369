/*
 * Carries out one guarded save or delete and turns its outcome into a message, a callback to the
 * screen and a Written value. Token and action go into the hold before the screen's write runs,
 * since that write claims with both.
 */
#include "accounts/guarded_write.h"

#include "common/prompts.h"

namespace acc {

Written RunGuardedWrite(const Db& db, PendingSave& pending, DocumentHold& hold, bool deleting,
                        const std::function<void()>& write, const GuardedWriteSteps& steps) {
    GuardedSave g;
    const auto run = [&](const QString& token) {
        hold.token = token;
        hold.action = deleting ? GuardedAction::Delete : GuardedAction::Save;
        write();
    };
    try {
        g = deleting ? RunGuardedDelete(db, hold.kind, pending, run, true)
                     : RunGuardedSave(db, hold.kind, pending, run, true);
    } catch (const AppError& e) {
        TellError(e.text());
        return Written::No;
    }
    switch (g.kind) {
        case GuardedSave::Done:
            return Written::Yes;
        case GuardedSave::ChangedElsewhere:
            // The callbacks are optional; Shown is returned even where the screen gave none.
            if (steps.changedElsewhere) steps.changedElsewhere();
            return Written::Shown;
        case GuardedSave::SavedBefore:
            TellSaveOutcome(g);
            if (steps.savedEarlier) steps.savedEarlier(*g.saved);
            return Written::Shown;
        case GuardedSave::NotSaved:
        case GuardedSave::Unknown:
            TellSaveOutcome(g);
            return Written::No;
    }
    // Reached only by a kind outside the cases above, which counts as nothing written.
    return Written::No;
}

}  // namespace acc
