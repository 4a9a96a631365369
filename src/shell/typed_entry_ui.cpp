#include "shell/typed_entry_ui.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>

#include "common/prompts.h"

TypedEntryWatch::TypedEntryWatch(QWidget* form) : QObject(form) {
    for (QWidget* w : form->findChildren<QWidget*>()) watch(w);
    form->installEventFilter(this);
}

bool TypedEntryWatch::eventFilter(QObject* watched, QEvent* event) {
    // A form shown again after a close asks again.
    if (event->type() == QEvent::Show) closing_ = false;
    return QObject::eventFilter(watched, event);
}

void TypedEntryWatch::watch(QWidget* w) {
    auto mark = [this] { typed_ = true; };
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // textEdited: typed or pasted, never set by the program.
        connect(e, &QLineEdit::textEdited, this, mark);
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        connect(c, &QComboBox::activated, this, mark);
    } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
        connect(static_cast<QAbstractButton*>(w), &QAbstractButton::clicked, this, mark);
    }
}

void TypedEntryWatch::ignore(QWidget* w) { disconnect(w, nullptr, this, nullptr); }

bool TypedEntryWatch::mayDiscard() const {
    if (!typed_) return true;
    return prompts().ask(kAppTitle, kCancelOperationQuestion) == Answer::Yes;
}

bool TypedEntryWatch::acceptClose(QCloseEvent* event) {
    // One question per close, however the close arrives (a sub-window frame
    // passes its own close on to the form).
    if (closing_) return true;
    if (!mayDiscard()) {
        event->ignore();
        return false;
    }
    closing_ = true;
    typed_ = false;
    return true;
}
