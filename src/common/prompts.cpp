#include "common/prompts.h"

namespace {
// Before the forms library installs its handler nothing can be shown: questions
// are answered No, so nothing is created without a person saying so.
class SilentPrompts : public Prompts {
public:
    Answer ask(const QString&, const QString&) override { return Answer::No; }
    void tell(const QString&, const QString&) override {}
};
SilentPrompts gSilent;
Prompts* gPrompts = &gSilent;
}  // namespace

Prompts& prompts() { return *gPrompts; }
void setPrompts(Prompts* p) { gPrompts = p ? p : &gSilent; }

Answer ScriptedPrompts::ask(const QString&, const QString& text) {
    asked << text;
    if (answers.empty()) return Answer::No;
    Answer a = answers.front();
    answers.pop_front();
    return a;
}

void ScriptedPrompts::tell(const QString&, const QString& text) { told << text; }

void TellError(const QString& reason) { prompts().tell(kAppTitle, QStringLiteral("Error :") + reason); }
