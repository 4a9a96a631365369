/*
 * Carries out the answer to a refusal by the change stamp. Both functions try loadStored() first
 * and fall back to startFresh() only when it returns false, so the screen ends on a stored
 * document or a new one.
 */
#include "inventory/stock_guard.h"

#include "common/prompts.h"

void SettleChangedElsewhere(const GuardedKind& k, const QString& number,
                            const std::function<bool()>& loadStored,
                            const std::function<void()>& startFresh,
                            const std::function<void()>& keepAsNew) {
    // Any answer but Yes keeps the entry, so nothing typed is lost by default.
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
    prompts().tell(kAppTitle, DeleteRefusedText(k, number), Icon::Information);
    if (loadStored()) return;
    prompts().tell(kAppTitle, DeletedElsewhereText(k, number), Icon::Information);
    startFresh();
}
