#pragma once
// Parts the sale screens (bills, orders, returns, proforma invoices) share:
// boxes tied to the fields of the screen's model, the line boxes' Enter
// chain, the item name box's keys, a figure shown without losing typed text,
// the steps to the box a rule names, the save's context and a pick list
// dropped under its box.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <tuple>
#include <type_traits>
#include <utility>

#include "common/prompts.h"
#include "db/app_error.h"

class NumberBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QWidget;

// A handler whose failure is told ("Error :") instead of leaving the event
// loop. Signals may carry more values than the handler takes.
template <typename Fn>
auto Guarded(Fn fn) {
    return [fn](auto... args) {
        try {
            if constexpr (std::is_invocable_v<Fn, decltype(args)...>) {
                fn(args...);
            } else if constexpr (std::is_invocable_v<Fn>) {
                fn();
            } else {
                std::apply([&](auto first, auto...) { fn(first); }, std::tuple(args...));
            }
        } catch (const AppError& err) {
            TellError(err.text());
        }
    };
}

// The control under its object name, for screens that make their own.
template <typename T>
T* Named(T* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A figure shown in its box; a box whose text already reads as it keeps the
// text as typed.
void ShowFigureKept(NumberBox* box, double v);

// Boxes tied to fields of the screen's model. pull() reads the boxes into
// their fields, push() shows the fields in their boxes, each in the order
// tied. The fields must outlive the binding (members of the screen's model).
class BoxFields {
public:
    enum Way { Both, In, Out };  // In: read only; Out: shown only
    BoxFields& text(QLineEdit* box, QString* field, Way way = Both);
    using Texts = std::initializer_list<std::pair<QLineEdit*, QString*>>;
    using Figures = std::initializer_list<std::pair<NumberBox*, double*>>;
    BoxFields& texts(Texts boxes, Way way = Both);
    BoxFields& figures(Figures boxes, Way way = Both);
    // Out writes only a changed text: the cursor stays where it was.
    BoxFields& textKept(QLineEdit* box, QString* field);
    BoxFields& figure(NumberBox* box, double* field, Way way = Both);
    BoxFields& choice(QComboBox* box, QString* field, Way way = Both);
    // A figure the model holds, shown as FigureText.
    BoxFields& figureText(QLineEdit* box, const double* field);
    // A caption the model words (shown only unless told).
    BoxFields& label(QLabel* label, QString* field, Way way = Out);
    void pull() const;
    void push() const;

private:
    QList<std::function<void()>> in_, out_;
};

// The line boxes' Enter chain: quantity, free, rate (when open to typing),
// discount, then Add. Escape in any of them runs drop. True when the key in
// w was taken; false for a box outside the chain or another key.
struct SaleLineChain {
    QWidget* qty = nullptr;
    QWidget* free = nullptr;
    QWidget* rate = nullptr;
    QWidget* disc = nullptr;
    QWidget* add = nullptr;
    std::function<void()> drop;
    bool key(QWidget* w, int key) const;
};

// The item name box's keys: Enter with no name opens the list, with a name
// moves on (to the extra box while it shows, else the quantity); Escape
// closes the list and goes back to the code; Down enters an open list; F4
// shows the list; F10 opens the item master. True when the key was taken.
struct SaleItemNameKeys {
    QLineEdit* name = nullptr;
    QWidget* list = nullptr;
    QWidget* code = nullptr;
    QWidget* extraPanel = nullptr;
    QWidget* extra = nullptr;
    QWidget* qty = nullptr;
    std::function<void()> openList;   // Enter in an empty box
    std::function<void()> showList;   // F4
    std::function<void()> closeList;  // Escape
    std::function<void()> named;      // Enter with a name, before moving on (may be empty)
    bool key(int key) const;
};

// Where the cursor goes for each box a rule names (a refused figure, the
// next step): a table of steps instead of a switch; `other` for the rest.
template <typename Box>
class BoxSteps {
public:
    using Step = std::pair<Box, std::function<void()>>;
    BoxSteps(std::initializer_list<Step> steps, std::function<void()> other)
        : steps_(steps), other_(std::move(other)) {}
    void go(Box b) const {
        for (const Step& s : steps_)
            if (s.first == b) return s.second();
        other_();
    }

private:
    QList<Step> steps_;
    std::function<void()> other_;
};

// A step that puts the cursor in the box.
std::function<void()> FocusStep(QWidget* box);

// The context a sale screen's save or delete runs in: the main database,
// the settings read afresh (throws when they cannot be), this login, now.
struct SaveContext;
struct Parameters;
void FillSaveContext(SaveContext& ctx, Parameters& params);

// A pick list filled with rows (none read: empty) and dropped under its box
// on the screen, the first row current; hidden when it holds none.
void DropListUnder(QTreeWidget* list, QWidget* box, QWidget* screen,
                   const std::function<QList<QStringList>()>& rows);
