#pragma once
// Message boxes and questions go through this interface so that the core can
// ask the user something without knowing about widgets, and tests can answer.
#include <QString>
#include <QStringList>
#include <deque>

enum class Answer { Yes, No, Ok, Cancel };

class Prompts {
public:
    virtual ~Prompts() = default;
    // A Yes/No question.
    virtual Answer ask(const QString& title, const QString& text) = 0;
    // An information or error box with an OK button.
    virtual void tell(const QString& title, const QString& text) = 0;
};

// The active prompt handler; the forms library installs the one with message
// boxes, tests install a ScriptedPrompts.
Prompts& prompts();
void setPrompts(Prompts* p);

// The program's own title for message boxes.
inline const QString kAppTitle = QStringLiteral("Vav Verovud");

// A failed action, told as "Error :" and its reason under the program's title.
void TellError(const QString& reason);

// Answers questions from a preset queue (No when empty) and records every text.
class ScriptedPrompts : public Prompts {
public:
    std::deque<Answer> answers;
    QStringList asked;
    QStringList told;
    Answer ask(const QString& title, const QString& text) override;
    void tell(const QString& title, const QString& text) override;
};
