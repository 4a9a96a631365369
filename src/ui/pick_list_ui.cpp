#include "ui/pick_list_ui.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QListWidget>
#include <QStatusBar>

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

class PickListCloser : public QObject {
public:
    PickListCloser(QWidget* list, QWidget* box) : QObject(list), list_(list), box_(box) {
        list->installEventFilter(this);
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::FocusOut || !MovesOnInside(event)) return false;
        const QWidget* now = QApplication::focusWidget();
        if (now != box_ && !isWithin(now, list_)) list_->hide();
        return false;
    }

private:
    QWidget* list_;
    QWidget* box_;
};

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

void CloseWhenLeft(QWidget* list, QWidget* box) { new PickListCloser(list, box); }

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
