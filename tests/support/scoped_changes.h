#pragma once
// Undo what a test changes outside itself (prompts, hooks, the machine name,
// environment variables, settings) when its scope ends, also when a failed
// assertion ends the test early.
#include <QByteArray>
#include <QString>
#include <functional>
#include <utility>

#include "common/prompts.h"
#include "shell/company_load.h"

// Runs the undo step when the scope ends, however it ends.
class ScopeGuard {
public:
    explicit ScopeGuard(std::function<void()> undo) : undo_(std::move(undo)) {}
    ScopeGuard(ScopeGuard&& other) noexcept : undo_(std::exchange(other.undo_, nullptr)) {}
    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;
    ScopeGuard& operator=(ScopeGuard&&) = delete;
    ~ScopeGuard() {
        if (undo_) undo_();
    }

private:
    std::function<void()> undo_;
};

// Installs a hook through its setter and clears it again (setter({})):
//   const auto viewer = ScopedHook(SetViewerHook, [&](const QString& path) { ... });
template <typename Setter, typename Hook>
[[nodiscard]] ScopeGuard ScopedHook(Setter set, Hook&& hook) {
    set(std::forward<Hook>(hook));
    return ScopeGuard([set] { set({}); });
}

// Answers the program's boxes with the given prompts; the previous handler
// comes back afterwards.
class PromptsGuard {
public:
    explicit PromptsGuard(Prompts& p) : previous_(&prompts()) { setPrompts(&p); }
    ~PromptsGuard() { setPrompts(previous_); }
    PromptsGuard(const PromptsGuard&) = delete;
    PromptsGuard& operator=(const PromptsGuard&) = delete;

private:
    Prompts* previous_;
};

// A fixed computer name instead of the host's.
class MachineNameGuard {
public:
    explicit MachineNameGuard(const QString& name) { SetMachineNameOverride(name); }
    ~MachineNameGuard() { SetMachineNameOverride(QString()); }
    MachineNameGuard(const MachineNameGuard&) = delete;
    MachineNameGuard& operator=(const MachineNameGuard&) = delete;
};

// Sets an environment variable; its previous value (or its absence) comes back.
class EnvGuard {
public:
    EnvGuard(const char* name, const QByteArray& value)
        : name_(name), previous_(qgetenv(name)), wasSet_(qEnvironmentVariableIsSet(name)) {
        qputenv(name, value);
    }
    ~EnvGuard() {
        if (wasSet_)
            qputenv(name_.constData(), previous_);
        else
            qunsetenv(name_.constData());
    }
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

private:
    QByteArray name_;
    QByteArray previous_;
    bool wasSet_;
};
