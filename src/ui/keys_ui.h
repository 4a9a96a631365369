#pragma once
// The Enter key as the forms read it: Return on the main block or Enter on
// the number pad.
#include <QEvent>
#include <QKeyEvent>

inline bool IsEnterKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }
inline bool IsEnterKey(const QKeyEvent* key) { return IsEnterKey(key->key()); }
// Any event: true only for a key press of Enter.
inline bool IsEnterKey(const QEvent* e) {
    return e->type() == QEvent::KeyPress && IsEnterKey(static_cast<const QKeyEvent*>(e)->key());
}
