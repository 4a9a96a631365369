#pragma once
// The entry boxes every form uses for numbers and dates. A number box refuses
// text that is not a number ("Invalid Data", the box emptied, the cursor
// back) instead of letting a rule read it cut short; a date box reads the
// usual typed forms, shows them back as dd/MM/yyyy and never puts another
// date in place of the one typed.
#include <QDate>
#include <QLineEdit>
#include <optional>

class QCalendarWidget;

struct NumberKind {
    bool allowNegative = false;
    bool whole = false;  // counts, levels: whole numbers only
};

class NumberBox : public QLineEdit {
    Q_OBJECT
public:
    using Kind = NumberKind;
    NumberBox(QWidget* parent, const char* name, Kind kind = NumberKind(), QObject* filter = nullptr);

    // The number typed (0 for an empty box); nothing when the text is not one.
    std::optional<double> value() const;
    // The number typed, for a box already checked.
    double number() const { return value().value_or(0); }
    void setNumber(double v, int decimals = -1);
    // Refuses the text when it is not a number; true when it is.
    bool check();

protected:
    void focusOutEvent(QFocusEvent* e) override;

private:
    Kind kind_;
};

class DateBox : public QLineEdit {
    Q_OBJECT
public:
    DateBox(QWidget* parent, const char* name, const QString& caption, bool noFuture = false,
            QObject* filter = nullptr);

    // The date typed; nothing when the box is empty or cannot be read.
    std::optional<QDate> date() const;
    void setDate(const QDate& d);
    bool isEmpty() const { return text().trimmed().isEmpty(); }
    // Refuses a text that is not a date (or a future date where none is
    // taken), naming the box; true when empty or fine.
    bool check();
    // The same, refusing an empty box too (a date the action cannot do without).
    bool checkFilled();
    // Opens the calendar under the box (F4 or Alt+Down).
    void openCalendar();
    QCalendarWidget* calendar() const { return calendar_; }
    // Never narrower than the widest date it shows, so no layout cuts it.
    QSize minimumSizeHint() const override;

protected:
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool refuse(bool future);
    QString caption_;
    bool noFuture_;
    QCalendarWidget* calendar_ = nullptr;
};

// A focus-out (QEvent::FocusOut) with the cursor moving on inside the window,
// not the window losing the focus or a list or message opening: the moment to
// check a box or act on leaving it.
bool MovesOnInside(const QEvent* focusOut);

// Puts a text the program proposes (a new record's code) into the box,
// selected, so that what the operator types replaces it rather than being
// added to it; it is selected again whenever the cursor comes into the box
// (by a click too) while the box still holds it unchanged.
void ShowProposal(QLineEdit* box, const QString& proposal);

// Checks every number and date box of the form in tab order; the first one
// refused gets the cursor. Forms call it before a save.
bool CheckEntryBoxes(QWidget* form);
