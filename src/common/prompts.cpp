#include "common/prompts.h"

#include <QCoreApplication>

#include "db/app_context.h"
#include "db/database.h"
#include "db/series_wait.h"

namespace {
// Before the forms library installs its handler nothing can be shown: questions
// are answered No, so nothing is created without a person saying so.
class SilentPrompts : public Prompts {
protected:
    Answer doAsk(const QString&, const QString&, Icon) override { return Answer::No; }
    void doTell(const QString&, const QString&, Icon) override {}
    std::optional<QString> doInput(const QString&, const QString&, const QString&) override { return std::nullopt; }
};
SilentPrompts gSilent;
Prompts* gPrompts = &gSilent;

// What a failure box shows: a plain answer loses the "Error :" put before it.
QString withoutErrorPrefix(const QString& text) {
    for (const QLatin1String prefix : {QLatin1String("Error : "), QLatin1String("Error :")})
        if (text.startsWith(prefix)) return text.mid(prefix.size());
    return text;
}

void refuseInsideTransaction(const QString& text) {
    if (UnitOfWork::openOn(kMainConnName) || UnitOfWork::openOn(kCompanyConnName))
        throw MessageInTransaction(
            QStringLiteral("A message was to be shown while the action's transaction was open: ") + text);
}
}  // namespace

Answer Prompts::ask(const QString& title, const QString& text, Icon icon) {
    refuseInsideTransaction(text);
    return doAsk(title, text, icon);
}

void Prompts::tell(const QString& title, const QString& text, Icon icon) {
    refuseInsideTransaction(text);
    if (const QString plain = withoutErrorPrefix(text); IsPlainAnswer(plain)) {
        doTell(title, plain, Icon::Information);
        return;
    }
    doTell(title, text, icon);
}

std::optional<QString> Prompts::input(const QString& title, const QString& text, const QString& initial) {
    refuseInsideTransaction(text);
    return doInput(title, text, initial);
}

Prompts& prompts() { return *gPrompts; }
void setPrompts(Prompts* p) { gPrompts = p ? p : &gSilent; }

Answer ScriptedPrompts::doAsk(const QString& title, const QString& text, Icon icon) {
    asked << text;
    shown.push_back({Shown::Ask, title, text, icon});
    if (answers.empty()) return Answer::No;
    Answer a = answers.front();
    answers.pop_front();
    return a;
}

void ScriptedPrompts::doTell(const QString& title, const QString& text, Icon icon) {
    told << text;
    shown.push_back({Shown::Tell, title, text, icon});
}

std::optional<QString> ScriptedPrompts::doInput(const QString& title, const QString& text, const QString&) {
    asked << text;
    shown.push_back({Shown::Input, title, text, Icon::Question});
    if (inputs.empty()) return std::nullopt;
    const bool given = inputs.front().has_value();
    const QString typed = given ? *inputs.front() : QString();
    inputs.pop_front();
    if (!given) return std::nullopt;
    return typed;
}

void Warnings::show(const QString& title, Icon icon) {
    const QStringList t = texts_;
    texts_.clear();
    for (const QString& x : t) prompts().tell(title, x, icon);
}

QString DeleteEntryQuestion(const QString& number) {
    return QStringLiteral("Are you sure to delete    \nThis Entry  ") + number.trimmed();
}

bool IsPlainAnswer(const QString& text) {
    return text.startsWith(kServerUnreachableText) || StartsWithSeriesHeldText(text);
}

void TellError(const QString& reason) {
    prompts().tell(kAppTitle, QStringLiteral("Error :") + reason, Icon::Critical);
}

bool RunOrTellError(const std::function<void()>& fn) {
    try {
        fn();
        return true;
    } catch (const AppError& e) {
        TellError(e.text());
    }
    return false;
}

QString CompanyTitle() {
    const QString org = QCoreApplication::organizationName();
    return org.isEmpty() ? kAppTitle : org;
}

void TellTitled(const QString& text, Icon icon) { prompts().tell(CompanyTitle(), text, icon); }
