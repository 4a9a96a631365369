#pragma once
// Message boxes and questions go through this interface so that the core can
// ask the user something without knowing about widgets, and tests can answer.
// Nothing may be shown while an action's transaction is open (on SQLite it
// would hold every other workstation's writes): ask first, or collect what a
// rule wants to say and tell it after the action ends.
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "db/app_error.h"

enum class Answer { Yes, No, Ok, Cancel };
enum class Icon { None, Information, Question, Warning, Critical };

class Prompts {
public:
    virtual ~Prompts() = default;
    // A Yes/No question.
    Answer ask(const QString& title, const QString& text, Icon icon = Icon::Question);
    // An information or error box with an OK button.
    void tell(const QString& title, const QString& text, Icon icon = Icon::Information);
    // A typed answer (an input box); nothing when the user cancels.
    std::optional<QString> input(const QString& title, const QString& text, const QString& initial = QString());

protected:
    virtual Answer doAsk(const QString& title, const QString& text, Icon icon) = 0;
    virtual void doTell(const QString& title, const QString& text, Icon icon) = 0;
    virtual std::optional<QString> doInput(const QString& title, const QString& text, const QString& initial) = 0;
};

// Thrown when a box is to be shown while a unit of work is open on the main
// or the company connection.
class MessageInTransaction : public AppError {
public:
    using AppError::AppError;
};

// The active prompt handler; the forms library installs the one with message
// boxes, tests install a ScriptedPrompts.
Prompts& prompts();
void setPrompts(Prompts* p);

// The program's own title for message boxes.
inline const QString kAppTitle = QStringLiteral("Vav Verovud");

// The question before a document screen deletes the document of that number.
QString DeleteEntryQuestion(const QString& number);

// Message title naming the program's company: the organisation name of the
// version information, else the program's own title.
QString CompanyTitle();

// A plain answer rather than a fault: a series another workstation holds,
// a server that cannot be reached (and any text beginning with either).
bool IsPlainAnswer(const QString& text);

// A failed action, told as "Error :" and its reason under the program's title.
// Every box tells a plain answer as it stands, with the information icon,
// even where a screen put "Error :" before it (Prompts::tell).
void TellError(const QString& reason);
// Runs fn; a failure is told as TellError does. False when it failed.
bool RunOrTellError(const std::function<void()>& fn);
// A message titled with the program's company name, critical unless told.
void TellTitled(const QString& text, Icon icon = Icon::Critical);

// Answers questions from a preset queue (No when empty), input boxes from
// another (Cancel when empty), and records every box with its title and icon.
class ScriptedPrompts : public Prompts {
public:
    struct Shown {
        enum Kind { Ask, Tell, Input } kind;
        QString title, text;
        Icon icon;
    };
    std::deque<Answer> answers;
    std::deque<std::optional<QString>> inputs;
    QStringList asked;  // questions and input box texts
    QStringList told;
    std::vector<Shown> shown;

protected:
    Answer doAsk(const QString& title, const QString& text, Icon icon) override;
    void doTell(const QString& title, const QString& text, Icon icon) override;
    std::optional<QString> doInput(const QString& title, const QString& text, const QString& initial) override;
};

// Collects what the rules of an action want to tell the user, shown after its
// transaction has ended.
class Warnings {
public:
    void add(const QString& text) { texts_ << text; }
    const QStringList& texts() const { return texts_; }
    bool empty() const { return texts_.isEmpty(); }
    // Tells each collected text once and forgets them.
    void show(const QString& title = kAppTitle, Icon icon = Icon::Information);

private:
    QStringList texts_;
};
