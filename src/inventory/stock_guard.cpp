#include "inventory/stock_guard.h"

#include "common/prompts.h"

namespace {

GuardedSaveOutcome savedBefore(const GuardedKind& k, const SavedByToken& found) {
    GuardedSaveOutcome o;
    o.end = GuardedSaveOutcome::End::SavedBefore;
    o.found = found;
    o.text = SavedAfterAllText(k, found.number);
    return o;
}

GuardedSaveOutcome ended(GuardedSaveOutcome::End end, const QString& text) {
    GuardedSaveOutcome o;
    o.end = end;
    o.text = text;
    return o;
}

// The pending save looked up; nothing when it did not go through.
std::optional<GuardedSaveOutcome> settlePending(const Db& db, const GuardedKind& k,
                                                PendingSave& pending, bool lostNow) {
    try {
        if (const std::optional<SavedByToken> found = pending.resolve(db))
            return savedBefore(k, *found);
    } catch (const DbError&) {
        return ended(GuardedSaveOutcome::End::Unknown, OutcomeUnknownText());
    }
    if (lostNow) return ended(GuardedSaveOutcome::End::NotSaved, NotSavedLinesKeptText());
    return std::nullopt;
}

}  // namespace

GuardedSaveOutcome RunGuardedSave(const Db& db, const GuardedKind& k, PendingSave& pending,
                                  const std::function<void(const QString& token)>& save) {
    if (pending.unknown())
        if (auto settled = settlePending(db, k, pending, false)) return *settled;
    const QString token = pending.begin();
    try {
        save(token);
    } catch (const DocumentChangedElsewhere& e) {
        pending.settled();
        GuardedSaveOutcome o = ended(GuardedSaveOutcome::End::ChangedElsewhere, e.text());
        o.number = e.number();
        return o;
    } catch (const DbError& e) {
        // The reply to the COMMIT may be what was lost: the token tells.
        if (e.serverUnreachable()) return *settlePending(db, k, pending, true);
        pending.settled();
        throw;
    } catch (...) {
        pending.settled();
        throw;
    }
    pending.settled();
    return {};
}

void SettleChangedElsewhere(const GuardedKind& k, const QString& number,
                            const std::function<bool()>& loadStored,
                            const std::function<void()>& startFresh,
                            const std::function<void()>& keepAsNew) {
    if (prompts().ask(kAppTitle, ChangedElsewhereText(k, number), Icon::Question) != Answer::Yes) {
        keepAsNew();
        return;
    }
    if (loadStored()) return;
    prompts().tell(kAppTitle, DeletedElsewhereText(k, number), Icon::Information);
    startFresh();
}

void SettleDeleteRefused(const GuardedKind& k, const QString& number,
                         const std::function<bool()>& loadStored,
                         const std::function<void()>& startFresh) {
    // Told as a master's refusal is: the stored one is shown.
    const GuardedKind told{k.kind, k.caption, true};
    prompts().tell(kAppTitle, ChangedElsewhereText(told, number), Icon::Information);
    if (loadStored()) return;
    prompts().tell(kAppTitle, DeletedElsewhereText(k, number), Icon::Information);
    startFresh();
}
