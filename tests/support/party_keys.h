#pragma once
// Choosing the party of a document or voucher by keys, as staff do: part of
// the name typed and the row taken from the name list, the name typed in
// full, or the code typed and Enter on the name box it fills. The party
// tests of each folder run these on every screen with a party box.
#include <QAbstractItemView>
#include <QLineEdit>
#include <QMap>
#include <QModelIndex>
#include <QString>
#include <QWidget>

#include "form_keys.h"

namespace party_keys {

// How the party is chosen.
enum class Way {
    ListRow,      // part of the name, the list opened, Enter on its row
    EnterOnPart,  // part of the name, Enter in the box on the row the list follows with
    FullName,     // the whole name typed, Enter in the box
    Code,         // the code typed, the cursor into the name box, Enter there
};

inline const char* WayName(Way w) {
    switch (w) {
        case Way::ListRow:
            return "ListRow";
        case Way::EnterOnPart:
            return "EnterOnPart";
        case Way::FullName:
            return "FullName";
        case Way::Code:
            return "Code";
    }
    return "";
}

// The list's current row shows text in one of its first columns.
inline bool CurrentRowShows(const QAbstractItemView* list, const QString& text) {
    const QModelIndex i = list->currentIndex();
    if (!i.isValid()) return false;
    for (int c = 0; c < 3; ++c)
        if (i.siblingAtColumn(c).data().toString() == text) return true;
    return false;
}

// Types into the box with the cursor (emptied first, when text is given) and
// presses Enter.
inline void EnterText(const QString& text = QString()) {
    using namespace form_keys;
    if (!text.isEmpty()) {
        press(Qt::Key_A, Qt::ControlModifier);
        type(text);
    }
    press(Qt::Key_Return);
}

// Enter through the boxes until the cursor reaches the button, typing where
// a box (by object name) is given, then Enter on the button; false, with a
// failure added, when the cursor never gets there.
inline bool EnterOnTo(QWidget* button, const QMap<QString, QString>& typed) {
    using namespace form_keys;
    for (int i = 0; i < 40 && focus() != button; ++i) EnterText(typed.value(focusName()));
    if (focus() != button) {
        ADD_FAILURE() << "the cursor stops in " << focusName().toStdString();
        return false;
    }
    enterOnButton();
    return true;
}

// The screen's party boxes.
struct Boxes {
    QLineEdit* name = nullptr;
    QAbstractItemView* list = nullptr;
    QLineEdit* code = nullptr;  // none: the code is only shown
};

// Chooses the party (name, code) the given way; false, with a failure
// added, when a step finds the screen otherwise than staff would.
inline bool Choose(const Boxes& b, Way way, const QString& part, const QString& name,
                   const QString& code) {
    using namespace form_keys;
    switch (way) {
        case Way::ListRow: {
            fill(b.name, part);
            // The list follows the typing, or F4 opens it.
            if (!b.list->isVisible()) press(Qt::Key_F4);
            if (focus() != b.list) press(Qt::Key_Down);
            if (focus() != b.list) {
                ADD_FAILURE() << "the name list did not take the cursor";
                return false;
            }
            for (int i = 0; i < 30 && !CurrentRowShows(b.list, name); ++i) press(Qt::Key_Down);
            if (!CurrentRowShows(b.list, name)) {
                ADD_FAILURE() << "no row of the list shows " << name.toStdString();
                return false;
            }
            press(Qt::Key_Return);
            // Back in the name box, Enter moves on.
            if (focus() == b.name) press(Qt::Key_Return);
            return true;
        }
        case Way::EnterOnPart:
            fill(b.name, part);
            if (!b.list->isVisible() || !CurrentRowShows(b.list, name)) {
                ADD_FAILURE() << "the list does not follow the typing to " << name.toStdString();
                return false;
            }
            press(Qt::Key_Return);
            return true;
        case Way::FullName:
            fill(b.name, name);
            press(Qt::Key_Return);
            return true;
        case Way::Code:
            if (!b.code) {
                ADD_FAILURE() << "the screen has no code box to type into";
                return false;
            }
            fill(b.code, code);
            // The code box left by a click into the name.
            into(b.name);
            if (b.name->text() != name) {
                ADD_FAILURE() << "the code did not bring its name: "
                              << b.name->text().toStdString();
                return false;
            }
            press(Qt::Key_Return);
            return true;
    }
    return false;
}

}  // namespace party_keys
