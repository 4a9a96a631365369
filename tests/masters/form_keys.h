#pragma once
// Driving a form by keys as staff do: shown and active, keys go to the box
// that has the focus.
#include <QApplication>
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

}  // namespace form_keys

#define SHOW_OR_SKIP(f) \
    if (!form_keys::show(f)) GTEST_SKIP() << "no active window on this platform"
