#include "accounts/guarded_write.h"

#include "common/prompts.h"

namespace acc {

namespace {

// The outcome of a save whose reply was lost: found and shown, or told that
// it stays unknown. True when nothing is known of a save (write on).
bool lostSaveSettled(const Db& db, PendingSave& pending, const DocumentHold& hold,
                     const GuardedWriteSteps& steps, bool& shown) {
    std::optional<SavedByToken> saved;
    try {
        saved = pending.resolve(db);
    } catch (const AppError&) {
        prompts().tell(kAppTitle, OutcomeUnknownText(), Icon::Critical);
        return false;
    }
    if (!saved) return true;
    prompts().tell(kAppTitle, SavedAfterAllText(hold.kind, saved->number), Icon::Information);
    if (steps.savedEarlier) steps.savedEarlier(*saved);
    shown = true;
    return false;
}

}  // namespace

QString DeleteRefusedText(const GuardedKind& k, const QString& number) {
    GuardedKind onlyTold = k;
    onlyTold.master = true;
    return ChangedElsewhereText(onlyTold, number);
}

Written RunGuardedWrite(const Db& db, PendingSave& pending, DocumentHold& hold, bool deleting,
                        const std::function<void()>& write, const GuardedWriteSteps& steps) {
    bool shown = false;
    // A save whose reply was lost may have gone through: never twice.
    if (pending.unknown() && !lostSaveSettled(db, pending, hold, steps, shown))
        return shown ? Written::Shown : Written::No;
    hold.token = deleting ? QString() : pending.begin();
    try {
        write();
        pending.settled();
        return Written::Yes;
    } catch (const DocumentChangedElsewhere&) {
        pending.settled();
        if (steps.changedElsewhere) steps.changedElsewhere();
        return Written::Shown;
    } catch (const DbError& e) {
        if (deleting || !e.serverUnreachable()) {
            pending.settled();
            TellError(e.text());
            return Written::No;
        }
        // The commit's reply may be what was lost: the token tells.
        if (lostSaveSettled(db, pending, hold, steps, shown))
            prompts().tell(kAppTitle, NotSavedLinesKeptText(), Icon::Information);
        return shown ? Written::Shown : Written::No;
    } catch (const AppError& e) {
        pending.settled();
        TellError(e.text());
        return Written::No;
    }
}

}  // namespace acc
