#pragma once
// How the look-up lists of the entry forms behave: they read their rows again
// when the user comes back from another form (where a master may have been
// saved), a pick list closes once its box is left, and a box that opens a
// master with a key says so.
#include <QString>
#include <QStringList>
#include <functional>

class QComboBox;
class QListWidget;
class QWidget;

// Runs refresh, once the events in hand are done, each time the cursor comes
// into the form from another form or window, or the program gets the focus
// back: a supplier made with F10, or a category saved from the menu, is in the
// lists at once. The form's own lists, drop-downs and message boxes are not
// another form. refresh must neither ask nor tell anything (a message takes
// the focus and would bring it back again); it runs only while the form lives.
void RefreshListsOnReturn(QWidget* form, std::function<void()> refresh);

// The rows replaced by rows; nothing happens when they are the same, so the
// current row and what a box holds stay put.
void RefillRows(QListWidget* list, const QStringList& rows);
void RefillRows(QComboBox* box, const QStringList& rows);

// A list dropped over the form never takes what was meant for the boxes
// under it: it is hidden when the cursor moves from its box to anything but
// the list, or from the list to anything but its box, and when a mouse
// button is pressed anywhere in its window but on the list or its box; a
// press where the list shows no row (all of an empty one) goes through to
// what lies under it. Tab leaves the list rather than walking its cells.
// Called again for the same list it follows the new box. ShowListUnder does
// it for every list it places.
void CloseWhenLeft(QWidget* list, QWidget* box);

// The box's tool tip and status tip; while the box has the cursor the hint
// also shows in the status bar of the window it is in, for staff who never
// point at it.
void SetBoxHint(QWidget* box, const QString& hint);

// Says what was done in the status line nearest the widget (its form's own,
// else the main window's), for a save that leaves nothing else to see. The
// next hint or message replaces it.
void SayInStatusLine(const QWidget* w, const QString& text);
