#include "ui/pick_list_ui.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QStatusBar>
#include <QWindow>

#include "ui/entry_boxes_ui.h"

namespace {

bool isWithin(const QWidget* w, const QWidget* form) {
    for (; w; w = w->parentWidget())
        if (w == form) return true;
    return false;
}

// Watches where the application's focus goes for one form.
class ListsReturnWatch : public QObject {
public:
    ListsReturnWatch(QWidget* form, std::function<void()> refresh)
        : QObject(form), form_(form), refresh_(std::move(refresh)) {
        connect(qApp, &QApplication::focusChanged, this, &ListsReturnWatch::focusMoved);
    }

private:
    void focusMoved(QWidget* old, QWidget* now) {
        if (pending_ || !isWithin(now, form_) || isWithin(old, form_)) return;
        // Back from a message or a question: nothing else was open meanwhile.
        if (old && qobject_cast<QDialog*>(old->window())) return;
        pending_ = true;
        // Posted to this watch: a form going away takes it along unrun.
        QMetaObject::invokeMethod(
            this,
            [this] {
                pending_ = false;
                refresh_();
            },
            Qt::QueuedConnection);
    }

    QWidget* form_;
    std::function<void()> refresh_;
    bool pending_ = false;
};

// Hides a guarded list. One under the mouse pointer lets the mouse through at
// once and goes a moment later: hidden in the middle of a press, the pointer
// it leaves would move the press elsewhere.
void hideList(QWidget* list) {
    if (!list->underMouse()) {
        list->hide();
        return;
    }
    list->setAttribute(Qt::WA_TransparentForMouseEvents);
    QMetaObject::invokeMethod(
        list,
        [list] {
            if (!list->testAttribute(Qt::WA_TransparentForMouseEvents)) return;  // shown again
            list->hide();
            list->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        },
        Qt::QueuedConnection);
}

// Watches every mouse press of the program for the lists a guard keeps: a
// press anywhere but on a list or its box closes the list first, so the
// press reaches what it was aimed at.
class ListPressWatch : public QObject {
public:
    static ListPressWatch& instance() {
        static auto* watch = [] {
            auto* w = new ListPressWatch;
            qApp->installEventFilter(w);
            return w;
        }();
        return *watch;
    }
    void keep(QWidget* list) {
        if (!lists_.contains(list)) lists_ << list;
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonPress) return false;
        lists_.removeAll(nullptr);
        const QList<QPointer<QWidget>> lists = lists_;
        for (const QPointer<QWidget>& list : lists)
            if (list && list->isVisible() &&
                !list->testAttribute(Qt::WA_TransparentForMouseEvents) &&
                !pressKeeps(list, receiver, static_cast<QMouseEvent*>(event)))
                hideList(list);
        return false;
    }

private:
    // True when the press is on the list (a row, its headings, its scroll
    // bars) or on its box, or is not in the list's window at all.
    static bool pressKeeps(QWidget* list, QObject* receiver, const QMouseEvent* press) {
        const QWidget* box = boxOf(list);
        QWidget* window = list->window();
        if (auto* w = qobject_cast<QWindow*>(receiver)) {
            // Before the window finds the widget under the cursor: the list
            // closed now lets the press through to what lies under it.
            if (window->windowHandle() != w) return true;
            const QPoint at = press->position().toPoint();
            if (box && box->rect().contains(box->mapFrom(window, at))) return true;
            if (!list->rect().contains(list->mapFrom(window, at))) return false;
            auto* view = qobject_cast<QAbstractItemView*>(list);
            if (!view) return true;
            // Where the list shows no row (all of an empty list) there is
            // nothing to take: the press goes to the box under it.
            const QPoint inView = view->viewport()->mapFrom(window, at);
            return !view->viewport()->rect().contains(inView) || view->indexAt(inView).isValid();
        }
        auto* w = qobject_cast<QWidget*>(receiver);
        if (!w || w->window() != window) return true;
        return isWithin(w, list) || (box && isWithin(w, box));
    }
    static const QWidget* boxOf(const QWidget* list);

    QList<QPointer<QWidget>> lists_;
};

// One per list: the box it drops under, and the cursor leaving both closes it.
class ListGuard : public QObject {
public:
    ListGuard(QWidget* list, QWidget* box) : QObject(list), list_(list) {
        list->installEventFilter(this);
        // Tab leaves the list rather than walking its cells.
        if (auto* view = qobject_cast<QAbstractItemView*>(list)) view->setTabKeyNavigation(false);
        setBox(box);
        ListPressWatch::instance().keep(list);
    }
    static ListGuard* of(const QWidget* list) {
        for (QObject* child : list->children())
            if (auto* g = dynamic_cast<ListGuard*>(child)) return g;
        return nullptr;
    }
    void setBox(QWidget* box) {
        if (box == box_) return;
        if (box_) box_->removeEventFilter(this);
        box_ = box;
        if (box_) box_->installEventFilter(this);
    }
    QWidget* box() const { return box_; }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::FocusOut || !MovesOnInside(event)) return false;
        const QWidget* now = QApplication::focusWidget();
        if (now != box_ && !isWithin(now, list_)) hideList(list_);
        return false;
    }

private:
    QWidget* list_;
    QPointer<QWidget> box_;
};

const QWidget* ListPressWatch::boxOf(const QWidget* list) {
    const ListGuard* g = ListGuard::of(list);
    return g ? g->box() : nullptr;
}

// The status bar nearest the widget: the form's own, else the main window's.
QStatusBar* statusBarFrom(const QWidget* w) {
    for (; w; w = w->parentWidget())
        if (auto* bar = w->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly)) return bar;
    return nullptr;
}

QStatusBar* hintBarOf(const QWidget* box) { return statusBarFrom(box->parentWidget()); }

class BoxHintShower : public QObject {
public:
    explicit BoxHintShower(QWidget* box) : QObject(box), box_(box) { box->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            if (QStatusBar* bar = hintBarOf(box_)) bar->showMessage(box_->statusTip());
        } else if (event->type() == QEvent::FocusOut) {
            if (QStatusBar* bar = hintBarOf(box_); bar && bar->currentMessage() == box_->statusTip())
                bar->clearMessage();
        }
        return false;
    }

private:
    QWidget* box_;
};

}  // namespace

void RefreshListsOnReturn(QWidget* form, std::function<void()> refresh) {
    new ListsReturnWatch(form, std::move(refresh));
}

void RefillRows(QListWidget* list, const QStringList& rows) {
    QStringList now;
    now.reserve(list->count());
    for (int i = 0; i < list->count(); ++i) now << list->item(i)->text();
    if (now == rows) return;
    const QString current = list->currentItem() ? list->currentItem()->text() : QString();
    list->clear();
    list->addItems(rows);
    if (!current.isEmpty()) {
        const QList<QListWidgetItem*> same = list->findItems(current, Qt::MatchExactly);
        if (!same.isEmpty()) list->setCurrentItem(same.first());
    }
}

void RefillRows(QComboBox* box, const QStringList& rows) {
    QStringList now;
    now.reserve(box->count());
    for (int i = 0; i < box->count(); ++i) now << box->itemText(i);
    if (now == rows) return;
    const QString shown = box->currentText();
    const QSignalBlocker block(box);
    box->clear();
    box->addItems(rows);
    if (box->isEditable())
        box->setEditText(shown);
    else
        box->setCurrentIndex(box->findText(shown, Qt::MatchExactly));
}

void CloseWhenLeft(QWidget* list, QWidget* box) {
    // Offered again: a close still on its way is called off.
    list->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    if (ListGuard* g = ListGuard::of(list))
        g->setBox(box);
    else
        new ListGuard(list, box);
}

void SayInStatusLine(const QWidget* w, const QString& text) {
    // Long enough to be read, then the main window's own panels come back.
    if (QStatusBar* bar = statusBarFrom(w)) bar->showMessage(text, 15000);
}

void SetBoxHint(QWidget* box, const QString& hint) {
    box->setToolTip(hint);
    box->setStatusTip(hint);
    // One shower per box, however often its hint changes.
    static const char* const kShown = "hintShown";
    if (box->property(kShown).toBool()) return;
    box->setProperty(kShown, true);
    new BoxHintShower(box);
}
