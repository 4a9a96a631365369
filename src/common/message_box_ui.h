#pragma once
#include "common/prompts.h"

// Prompts shown as modal message boxes.
class MessageBoxPrompts : public Prompts {
public:
    Answer ask(const QString& title, const QString& text) override;
    void tell(const QString& title, const QString& text) override;
};
