/*
 * Keeps one flag telling whether the user has changed a watched control, and asks before such
 * changes are lost. The flag is set by signals that user action raises; a close the user refuses
 * is cancelled, and one that goes ahead clears the flag.
 */
#include "ui/entry_watch_ui.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>

EntryWatch::EntryWatch(QObject* parent, const QString& question, const QString& title, Icon icon)
    : QObject(parent), question_(question), title_(title), icon_(icon) {}

void EntryWatch::watchOne(QWidget* w) {
    auto mark = [this] { dirty_ = true; };
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // textEdited: typed or pasted, never set by the program.
        connect(e, &QLineEdit::textEdited, this, mark);
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        // activated comes from the user's pick, not from setCurrentIndex(), so filling the form
        // leaves the flag alone.
        connect(c, &QComboBox::activated, this, mark);
        if (c->lineEdit()) connect(c->lineEdit(), &QLineEdit::textEdited, this, mark);
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        connect(b, &QAbstractButton::clicked, this, mark);
    }
}

void EntryWatch::watch(const QList<QWidget*>& controls) {
    for (QWidget* w : controls) watchOne(w);
}

void EntryWatch::watchAll(QWidget* form) {
    // Finds the controls that exist at this moment, at any depth; ones created later need watch().
    for (QWidget* w : form->findChildren<QWidget*>()) {
        // Other buttons act; they hold no entry.
        if (qobject_cast<QAbstractButton*>(w) && !qobject_cast<QCheckBox*>(w) &&
            !qobject_cast<QRadioButton*>(w))
            continue;
        watchOne(w);
    }
}

void EntryWatch::ignore(QWidget* control) {
    disconnect(control, nullptr, this, nullptr);
    // An editable combo's inner line edit is a separate sender with its own connection.
    if (auto* c = qobject_cast<QComboBox*>(control); c && c->lineEdit())
        disconnect(c->lineEdit(), nullptr, this, nullptr);
}

bool EntryWatch::mayDiscard(const QString& question) const {
    // Asking leaves the flag set, so a caller that drops the entry must reset() or the question
    // comes again.
    if (!dirty_) return true;
    return prompts().ask(title_, question.isEmpty() ? question_ : question, icon_) == Answer::Yes;
}

bool EntryWatch::acceptClose(QCloseEvent* event, const QString& question) {
    if (!mayDiscard(question)) {
        event->ignore();
        return false;
    }
    dirty_ = false;
    return true;
}
