#pragma once
// What the operator has typed into a form and not yet saved: Escape, Cancel
// and closing the window ask before it is lost, and close at once when
// nothing was typed.
#include <QObject>
#include <QString>

class QCloseEvent;
class QWidget;

inline const QString kCancelOperationQuestion = QStringLiteral("Do you want to Cancel operation ?");

class TypedEntryWatch : public QObject {
    Q_OBJECT
public:
    // Watches the boxes, lists and check boxes the form holds now. Only the
    // operator's own changes count, not what the form writes into them.
    explicit TypedEntryWatch(QWidget* form);

    // A chooser whose change is not an entry (whose day or rights to show).
    void ignore(QWidget* w);

    bool typed() const { return typed_; }
    // After a save, a load or a clearing: nothing typed is pending.
    void reset() { typed_ = false; }
    void markTyped() { typed_ = true; }

    // Asks the question when something typed would be lost; true when the
    // form may close (nothing typed, or the operator agreed).
    bool mayDiscard() const;
    // For closeEvent: ignores the event when the operator keeps the entry.
    // True when the form closes.
    bool acceptClose(QCloseEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QWidget* w);
    bool typed_ = false;
    bool closing_ = false;
};
