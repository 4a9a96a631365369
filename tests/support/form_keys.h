#pragma once
// Driving a form by keys as staff do. On a shown, active form keys go to the
// box that has the focus (show, press, type, into, fill); key and leave send
// one event straight to a box, for forms that are not on screen.
#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMap>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace form_keys {

// Waits, on state, until cond holds, events processed meanwhile; false when
// it never does within a bound that only a fault reaches.
template <typename Cond>
bool waitUntil(Cond cond) {
    return QTest::qWaitFor(cond, 10000);
}

// A click started by a key (Enter on a button, Alt and a caption's letter)
// ends after Qt's short press: waits until no button is held down and what
// the click posted has run.
inline void settle() {
    QCoreApplication::processEvents();
    waitUntil([] {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isDown()) return false;
        return true;
    });
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Shown and active, so that keys and the focus behave as on a desk.
inline bool show(QWidget& f) {
    f.show();
    QApplication::setActiveWindow(&f);
    QCoreApplication::processEvents();
    waitUntil([&] { return f.isActiveWindow(); });
    // What the form posted while opening (its first box's cursor) runs now.
    settle();
    return f.isActiveWindow();
}
inline QWidget* focus() { return QApplication::focusWidget(); }
// The object name of the control with the cursor, for messages.
inline QString focusName() { return focus() ? focus()->objectName() : QString(); }
// The box with the cursor, waited for: a window still opening has none yet.
// A missing one fails the test, never the whole run.
inline QWidget* focusTarget() {
    if (!focus()) waitUntil([] { return focus() != nullptr; });
    if (!focus()) ADD_FAILURE() << "no box has the cursor: the window is not open or not active";
    return focus();
}
inline void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* target = focusTarget();
    if (!target) return;
    QTest::keyClick(target, Qt::Key(key), mods);
    settle();
}
inline void type(const QString& text) {
    QWidget* target = focusTarget();
    if (!target) return;
    QTest::keyClicks(target, text);
}
// The cursor into a box as a click would put it there, its window active.
inline void into(QWidget* box) {
    if (!box->window()->isActiveWindow()) {
        QApplication::setActiveWindow(box->window());
        waitUntil([&] { return box->window()->isActiveWindow(); });
    }
    box->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
}
// Types into a box after emptying it.
inline void fill(QWidget* box, const QString& text) {
    into(box);
    press(Qt::Key_A, Qt::ControlModifier);
    press(Qt::Key_Delete);
    type(text);
}
// Types into a box in its own window, which becomes the active one.
inline void typeInto(QWidget* box, const QString& text) {
    if (!box->window()->isActiveWindow()) {
        QApplication::setActiveWindow(box->window());
        waitUntil([&] { return box->window()->isActiveWindow(); });
    }
    box->setFocus();
    QTest::keyClicks(box, text);
}
// Enter on a button presses it as a click would.
inline void enterOnButton() { press(Qt::Key_Return); }
// Alt and a caption's letter: the button so pressed clicks.
inline void altKey(QWidget* window, Qt::Key key) {
    QTest::keyClick(window, key, Qt::AltModifier);
    settle();
}

// One key pressed in the box, whether or not it has the focus.
inline void key(QWidget* box, int k) {
    QKeyEvent down(QEvent::KeyPress, k, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &down);
}
// The cursor moving on from the box to another of the form.
inline void leave(QWidget* box) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(box, &out);
}

// Enter through the boxes, typing where a box is named (by object name) in
// typed, until the cursor reaches the button; false when it never does.
inline bool enterUntil(QWidget* button, const QMap<QString, QString>& typed = {}) {
    for (int i = 0; i < 30 && focus() != button; ++i) {
        const QString name = focusName();
        if (typed.contains(name)) {
            press(Qt::Key_A, Qt::ControlModifier);
            type(typed.value(name));
        }
        press(Qt::Key_Return);
    }
    return focus() == button;
}

}  // namespace form_keys

#define SHOW_OR_SKIP(f) \
    if (!form_keys::show(f)) GTEST_SKIP() << "no active window on this platform"
