#pragma once
// An error a handler shows to the user after "Error :" and then leaves.
#include <QString>
#include <stdexcept>

// An error raised while an action's unit of work is open marks that action
// failed, even where a caller catches it: its commit then rolls back and
// reports the first failure (see UnitOfWork).
void NoteActionFailure(const QString& text);

class AppError : public std::runtime_error {
public:
    explicit AppError(const QString& text) : AppError(text, true) {}
    const QString& text() const { return text_; }

protected:
    // failsAction false: the raiser marks the failure itself (the data
    // layer, which knows the connection), or it is no failure of an action.
    AppError(const QString& text, bool failsAction) : std::runtime_error(text.toStdString()), text_(text) {
        if (failsAction) NoteActionFailure(text_);
    }

private:
    QString text_;
};
