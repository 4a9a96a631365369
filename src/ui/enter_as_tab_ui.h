#pragma once
// Enter moves on as Tab does in the working forms; on a push button it
// presses the button.
class QKeyEvent;
class QWidget;

// Call from the form's keyPressEvent; true when the key was Enter and handled.
bool HandleEnterAsTab(QWidget* form, QKeyEvent* event);
