#pragma once
// Whether the user typed, picked or ticked something that is not saved yet,
// and the question asked before it is lost (Escape, Cancel, closing the
// window). Only the user's own changes count, never what the form writes into
// its boxes.
#include <QList>
#include <QObject>
#include <QString>

#include "common/prompts.h"

class QCloseEvent;
class QWidget;

// The question of the forms that give none of their own.
inline const QString kCancelOperation = QStringLiteral("Do you want to Cancel operation ?");

class EntryWatch : public QObject {
public:
    // Asks `question` under `title` before something typed is dropped.
    explicit EntryWatch(QObject* parent, const QString& question = kCancelOperation,
                        const QString& title = kAppTitle, Icon icon = Icon::Question);

    // Line edits, combo boxes (typed into or picked from), check boxes and
    // option buttons.
    void watch(const QList<QWidget*>& controls);
    // Every box, list, check box and option button the form holds now.
    void watchAll(QWidget* form);
    // A chooser whose change is no entry (whose day or rights to show).
    void ignore(QWidget* control);

    bool dirty() const { return dirty_; }
    // A change the watched controls do not tell of (a tick in a list).
    void touch() { dirty_ = true; }
    // After a load, a save or a clearing: nothing typed is pending.
    void reset() { dirty_ = false; }

    // With something typed, asks the form's question (or the one given);
    // true when the entry may be dropped.
    bool mayDiscard(const QString& question = QString()) const;
    // For closeEvent: ignores the event when the user keeps the entry and
    // gives false. When the form closes, nothing is pending any more, so a
    // close passed on again (by a sub-window frame) is not asked twice.
    bool acceptClose(QCloseEvent* event, const QString& question = QString());

private:
    void watchOne(QWidget* w);

    QString question_;
    QString title_;
    Icon icon_;
    bool dirty_ = false;
};
