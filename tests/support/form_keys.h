#pragma once
// Driving a form by keys as staff do. On a shown, active form keys go to the
// box that has the focus (show, press, type, into, fill); key and leave send
// one event straight to a box, for forms that are not on screen.
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

namespace form_keys {

// Shown and active, so that keys and the focus behave as on a desk.
inline bool show(QWidget& f) {
    f.show();
    QApplication::setActiveWindow(&f);
    QCoreApplication::processEvents();
    return f.isActiveWindow();
}
inline QWidget* focus() { return QApplication::focusWidget(); }
inline void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(focus(), Qt::Key(key), mods);
    QCoreApplication::processEvents();
}
inline void type(const QString& text) { QTest::keyClicks(focus(), text); }
// The cursor into a box as a click would put it there.
inline void into(QWidget* box) {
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
        QCoreApplication::processEvents();
    }
    box->setFocus();
    QTest::keyClicks(box, text);
}
// Enter on a button presses it a moment later, as a click would.
inline void enterOnButton() {
    press(Qt::Key_Return);
    QTest::qWait(300);
}
// Alt and a caption's letter: a button so pressed clicks a moment later.
inline void altKey(QWidget* window, Qt::Key key) {
    QTest::keyClick(window, key, Qt::AltModifier);
    QTest::qWait(150);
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

}  // namespace form_keys

#define SHOW_OR_SKIP(f) \
    if (!form_keys::show(f)) GTEST_SKIP() << "no active window on this platform"
