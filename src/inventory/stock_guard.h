#pragma once
// How the stock document screens answer a refusal by the change stamp (the
// guards themselves and the guarded save are common/document_guard.h).
#include <QString>
#include <functional>

#include "common/document_guard.h"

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
