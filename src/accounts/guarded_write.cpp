#include "accounts/guarded_write.h"

#include "common/prompts.h"

namespace acc {


Written RunGuardedWrite(const Db& db, PendingSave& pending, DocumentHold& hold, bool deleting,
                        const std::function<void()>& write, const GuardedWriteSteps& steps) {
    GuardedSave g;
    try {
        g = RunGuardedSave(
            db, hold.kind, pending,
            [&](const QString& token) {
                // A delete carries no token: there is no document left to find.
                hold.token = deleting ? QString() : token;
                write();
            },
            true);
    } catch (const AppError& e) {
        TellError(e.text());
        return Written::No;
    }
    switch (g.kind) {
        case GuardedSave::Done:
            return Written::Yes;
        case GuardedSave::ChangedElsewhere:
            if (steps.changedElsewhere) steps.changedElsewhere();
            return Written::Shown;
        case GuardedSave::SavedBefore:
            TellSaveOutcome(g);
            if (steps.savedEarlier) steps.savedEarlier(*g.saved);
            return Written::Shown;
        case GuardedSave::NotSaved:
            // A lost delete's outcome is not looked up: it is told as the failure.
            prompts().tell(kAppTitle, deleting ? kServerUnreachableText : g.message,
                           Icon::Information);
            return Written::No;
        case GuardedSave::Unknown:
            TellSaveOutcome(g);
            return Written::No;
    }
    return Written::No;
}

}  // namespace acc
