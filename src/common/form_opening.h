#pragma once
// What an opener asks the form manager for: the form, the mode it sets first
// and the settings the form takes before it shows.
#include <QList>
#include <QString>
#include <optional>

// A setting a command gives its target before showing it. Controls are found
// by their object name; an element of a control array is named "Name(i)".
struct FormPreset {
    enum class Kind {
        Caption,      // the window caption becomes text
        CheckOn,      // the option button `control` is set on
        SelectEntry,  // entry `value` of the list `control` is selected
        Disable,      // the control is disabled
        Top,          // the window's top goes to `value` twips
    };
    Kind kind = Kind::Caption;
    QString control;
    QString text;
    int value = 0;

    bool operator==(const FormPreset&) const = default;
};

// What a command asks the form manager to open, with the mode it sets first.
struct FormOpening {
    QString form;
    std::optional<QString> formMode;    // gFormMode, set before opening
    std::optional<QString> reportKind;  // gReportKind, set before opening
    QList<FormPreset> presets;

    bool operator==(const FormOpening&) const = default;
};

// The shop's standard billing screen: frmSale1 for the shop "Vir Idu" (exact
// text), else frmSale2.
QString BillingScreenFor(const QString& orgName);
