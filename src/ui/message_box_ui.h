#pragma once
#include "common/prompts.h"

// Prompts shown as modal message boxes.
class MessageBoxPrompts : public Prompts {
protected:
    Answer doAsk(const QString& title, const QString& text, Icon icon) override;
    void doTell(const QString& title, const QString& text, Icon icon) override;
    std::optional<QString> doInput(const QString& title, const QString& text, const QString& initial) override;
};
