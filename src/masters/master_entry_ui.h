#pragma once
// What the look-up master forms share on screen: lists whose rows carry their
// row's identity, name boxes wide enough for a real name, entry boxes closed
// until New or Edit, and the watch that tells whether something typed would
// be lost.
#include <QList>
#include <QObject>
#include <QString>
#include <initializer_list>

#include "masters/master_checks.h"

class QLineEdit;
class QTreeWidget;
class QWidget;

// Fills the list as FillTreeRows does; each item carries its row's id.
void FillListRows(QTreeWidget* list, const QList<ListRow>& rows);
// The id of the list's current row; 0 when there is none.
qint64 CurrentRowId(const QTreeWidget* list);

// Every column of the list at least as wide as its heading (call after the
// form's style is set).
void FitHeadings(QTreeWidget* list);

// Name boxes show at least this many characters.
inline constexpr int kNameBoxChars = 40;
// Makes the box wide enough for that many capital letters in its own font
// (call after the form's style is set).
void ShowCharacters(QLineEdit* box, int chars);
// A free-text box takes no more than the narrowest column it is written to.
void LimitToColumn(QLineEdit* box, std::initializer_list<ColumnRef> columns);

// Line edits become read-only, other controls disabled, until opened.
void OpenEntryBoxes(const QList<QWidget*>& boxes, bool open);

// Tells whether the user typed, picked or ticked something in the watched
// controls since the entry was last loaded, saved or cleared.
class EntryWatch : public QObject {
public:
    explicit EntryWatch(QObject* parent) : QObject(parent) {}
    // Line edits, editable or plain combo boxes, check boxes and option buttons.
    void watch(const QList<QWidget*>& controls);
    bool dirty() const { return dirty_; }
    void touch() { dirty_ = true; }
    void reset() { dirty_ = false; }
    // With something typed, asks the question; true when it may be dropped.
    bool mayDiscard(const QString& title, const QString& question) const;

private:
    bool dirty_ = false;
};

// The question of the masters that give none of their own.
inline const QString kCancelOperation = QStringLiteral("Do you want to Cancel operation ?");
