#pragma once
// Builders for the controls the forms make by hand. Every control gets its
// object name, by which the rights screen and the tests find it.
#include <QStringList>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QObject;
class QPushButton;
class QRadioButton;
class QString;
class QTimeEdit;
class QWidget;

QPushButton* NamedButton(QWidget* parent, const QString& caption, const char* name);
QCheckBox* NamedCheck(QWidget* parent, const QString& caption, const char* name);
QRadioButton* NamedRadio(QWidget* parent, const QString& caption, const char* name);
QLabel* NamedLabel(QWidget* parent, const QString& text, const char* name);
// A form that reacts to the box's focus or keys passes itself as the filter.
QLineEdit* NamedEdit(QWidget* parent, const char* name, QObject* filter = nullptr);
// A box that only shows a value: read-only and passed over by Tab.
QLineEdit* ShownOnlyBox(QWidget* parent, const char* name);
// A shown-only total, right-aligned as amounts are.
QLineEdit* TotalBox(QWidget* parent, const char* name);
QComboBox* NamedCombo(QWidget* parent, const char* name, bool editable, QObject* filter = nullptr);
// Replaces an editable box's list with items and leaves its text empty.
void SetChoices(QComboBox* box, const QStringList& items);
// Date and time pickers in the program's short forms ("dd/MM/yyyy" with a
// calendar, "HH:mm:ss").
QDateEdit* NamedDatePicker(QWidget* parent, const char* name);
QTimeEdit* NamedTimePicker(QWidget* parent, const char* name);
