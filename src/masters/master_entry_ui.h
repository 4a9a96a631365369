#pragma once
// What the look-up master forms share on screen: lists whose rows carry their
// row's identity, name boxes wide enough for a real name and entry boxes
// closed until New or Edit.
#include <QList>
#include <QString>
#include <initializer_list>

#include "ui/tree_list_ui.h"
#include "masters/master_checks.h"

class QLineEdit;
class QTreeWidget;
class QWidget;

// Fills the list as FillTreeRows does; each item carries its row's id
// (CurrentRowId).
void FillListRows(QTreeWidget* list, const QList<ListRow>& rows);

// Name boxes show at least this many characters.
inline constexpr int kNameBoxChars = 40;
// Makes the box wide enough for that many capital letters in its own font
// (call after the form's style is set).
void ShowCharacters(QLineEdit* box, int chars);
// A free-text box takes no more than the narrowest column it is written to.
void LimitToColumn(QLineEdit* box, std::initializer_list<ColumnRef> columns);

// Line edits become read-only, other controls disabled, until opened.
void OpenEntryBoxes(const QList<QWidget*>& boxes, bool open);
