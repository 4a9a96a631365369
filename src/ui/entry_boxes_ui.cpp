/*
 * Checks typed numbers and dates as the cursor leaves a box, and on request for a whole form. A
 * check reads the text through the shared parsers and, on bad text, shows a message and takes the
 * cursor back; a flag shared by the boxes mutes other checks meanwhile. Dates can also come from a
 * popup calendar, which writes through the same setter. A small event filter reselects proposed
 * text when its box gains the cursor.
 */
#include "ui/entry_boxes_ui.h"

#include <QCalendarWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

#include "common/clock.h"
#include "common/entry_values.h"
#include "ui/form_style_ui.h"
#include "common/prompts.h"

namespace {
// While one box refuses its text and takes the cursor back, another box
// losing the cursor to it is not checked (two wrong boxes would otherwise
// pull the cursor back and forth).
bool gRefusing = false;

// Clears the flag on every way out, an exception included. It does not nest, as an inner one would
// clear the flag early, so gRefusing is tested before one is created.
struct Refusing {
    Refusing() { gRefusing = true; }
    ~Refusing() { gRefusing = false; }
};

}  // namespace

bool MovesOnInside(const QEvent* focusOut) {
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(focusOut)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

NumberBox::NumberBox(QWidget* parent, const char* name, Kind kind, QObject* filter)
    : QLineEdit(parent), kind_(kind) {
    setObjectName(QLatin1String(name));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (filter) installEventFilter(filter);
}

std::optional<double> NumberBox::value() const {
    if (kind_.whole) {
        const auto w = ParseWholeEntry(text(), kind_.allowNegative);
        if (!w) return std::nullopt;
        return double(*w);
    }
    return ParseNumberEntry(text(), kind_.allowNegative);
}

void NumberBox::setNumber(double v, int decimals) {
    // Without decimals, 15 significant digits hide binary rounding: 0.1 + 0.2 shows as 0.3. With 2
    // decimals, 2.5 shows as 2.50.
    setText(decimals < 0 ? QString::number(v, 'g', 15) : QString::number(v, 'f', decimals));
}

bool NumberBox::check() {
    if (value()) return true;
    if (gRefusing) return false;
    Refusing r;
    prompts().tell(kAppTitle, QStringLiteral("Invalid Data"), Icon::Warning);
    clear();
    setFocus();
    return false;
}

void NumberBox::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    if (MovesOnInside(e)) check();
}

DateBox::DateBox(QWidget* parent, const char* name, const QString& caption, bool noFuture, QObject* filter)
    : QLineEdit(parent), caption_(caption), noFuture_(noFuture) {
    setObjectName(QLatin1String(name));
    setPlaceholderText(QStringLiteral("dd/mm/yyyy"));
    if (filter) installEventFilter(filter);
}

QSize DateBox::minimumSizeHint() const {
    QSize s = QLineEdit::minimumSizeHint();
    for (const QString& shown : {QStringLiteral("00/00/0000"), placeholderText()})
        s.setWidth(std::max(s.width(), TextRoomWidth(this, shown)));
    return s;
}

std::optional<QDate> DateBox::date() const {
    const auto d = ParseDateEntry(text(), noFuture_, Today());
    // A future date gives nothing here, just like unreadable text; check() parses again to tell
    // the two apart for its message.
    if (!d || (noFuture_ && *d > Today())) return std::nullopt;
    return d;
}

void DateBox::setDate(const QDate& d) {
    setText(d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString());
}

bool DateBox::check() {
    if (isEmpty()) return true;
    if (const auto d = date()) {
        setDate(*d);
        return true;
    }
    return refuse(ParseDateEntry(text(), noFuture_, Today()).has_value());
}

bool DateBox::checkFilled() {
    if (isEmpty()) return refuse(false);
    return check();
}

// Unlike the number box, this keeps the wrong text and selects it, so it can be corrected or typed
// over.
bool DateBox::refuse(bool future) {
    if (gRefusing) return false;
    Refusing r;
    prompts().tell(kAppTitle,
                   future ? QStringLiteral("%1 cannot be after today").arg(caption_)
                          : QStringLiteral("Invalid date in %1: type it as dd/mm/yyyy").arg(caption_),
                   Icon::Warning);
    setFocus();
    selectAll();
    return false;
}

void DateBox::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    // Opening the calendar takes the cursor out of the box, and a half-typed date must not be
    // refused while one is being picked.
    if (MovesOnInside(e) && !(calendar_ && calendar_->isVisible())) check();
}

void DateBox::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F4 || (e->key() == Qt::Key_Down && (e->modifiers() & Qt::AltModifier))) {
        openCalendar();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void DateBox::openCalendar() {
    if (!calendar_) {
        calendar_ = new QCalendarWidget(this);
        calendar_->setWindowFlags(Qt::Popup);
        calendar_->setObjectName(objectName() + QStringLiteral("_calendar"));
        calendar_->installEventFilter(this);
        // Enter, a double click or a click on a day takes it and closes.
        connect(calendar_, &QCalendarWidget::activated, this, [this](QDate d) {
            setDate(d);
            calendar_->hide();
            setFocus();
        });
        connect(calendar_, &QCalendarWidget::clicked, this, [this](QDate d) {
            setDate(d);
            calendar_->hide();
            setFocus();
        });
    }
    // Set at each opening, since today moves on while the program runs, and before the selection,
    // which the calendar keeps within its range.
    if (noFuture_) calendar_->setMaximumDate(Today());
    calendar_->setSelectedDate(date().value_or(Today()));
    calendar_->move(mapToGlobal(QPoint(0, height())));
    // Shown before it takes the focus, so that focusOutEvent() finds it visible and skips the
    // check.
    calendar_->show();
    calendar_->setFocus();
}

bool DateBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == calendar_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Escape closes the calendar alone and leaves the box's text as it was; returning true
        // stops the key here.
        calendar_->hide();
        setFocus();
        return true;
    }
    return QLineEdit::eventFilter(watched, event);
}

bool CheckEntryBoxes(QWidget* form) {
    // Tab order: follow the focus chain from the form.
    QWidget* w = form->nextInFocusChain();
    // The focus chain is a ring through the window. The walk normally ends back at the form; this
    // list ends one that would circle without meeting it.
    QList<QWidget*> seen;
    while (w && w != form && !seen.contains(w)) {
        seen << w;
        // The ring can also hold boxes outside this form; isAncestorOf leaves them out.
        if (auto* n = qobject_cast<NumberBox*>(w); n && form->isAncestorOf(n) && !n->check()) return false;
        if (auto* d = qobject_cast<DateBox*>(w); d && form->isAncestorOf(d) && !d->check()) return false;
        w = w->nextInFocusChain();
    }
    return true;
}

namespace {

// Selects the box's proposal when the cursor comes in, after a click has
// placed the cursor (which would otherwise leave it unselected).
class ProposalSelector : public QObject {
public:
    explicit ProposalSelector(QLineEdit* box) : QObject(box), box_(box) {}
    QString proposal;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The selection waits for the event loop, so the click is handled first. By then the user
        // may have moved on or typed, hence the second test of focus and text, against a copy of
        // the proposal.
        if (watched == box_ && event->type() == QEvent::FocusIn && !proposal.isEmpty() &&
            box_->text() == proposal)
            QTimer::singleShot(0, box_, [box = box_, p = proposal] {
                if (box->hasFocus() && box->text() == p) box->selectAll();
            });
        return false;
    }

private:
    QLineEdit* box_;
};

}  // namespace

void ShowProposal(QLineEdit* box, const QString& proposal) {
    ProposalSelector* selector = nullptr;
    // The class has no Q_OBJECT, so qobject_cast cannot find it. Reusing an earlier selector keeps
    // one filter per box, however often a proposal is shown.
    for (QObject* child : box->children())
        if ((selector = dynamic_cast<ProposalSelector*>(child))) break;
    if (!selector) {
        selector = new ProposalSelector(box);
        box->installEventFilter(selector);
    }
    selector->proposal = proposal;
    box->setText(proposal);
    box->selectAll();
}
