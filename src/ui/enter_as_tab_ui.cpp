/*
 * Turns Enter in a form into a Tab press sent to the focused widget, or into a click when that
 * widget is a push button.
 */
#include "ui/enter_as_tab_ui.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

bool HandleEnterAsTab(QWidget* form, QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return false;
    QWidget* focus = form->focusWidget();
    if (auto* b = qobject_cast<QPushButton*>(focus)) {
        b->animateClick();
    } else if (focus) {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(focus, &tab);
    }
    // Accepted even when nothing has the focus, so the key goes no further.
    event->accept();
    return true;
}
