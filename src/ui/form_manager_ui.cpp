#include "ui/form_manager_ui.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QLayout>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTextEdit>
#include <QtMath>

#include "ui/form_style_ui.h"
#include "db/app_context.h"
#include "ui/placeholder_form_ui.h"

namespace {
// Forms that stand alone until they are built: the main window itself, the
// windows that replace it, and those the start-up may show first.
const QStringList kIndependentByDefault = {
    QStringLiteral("frmmainho"),          QStringLiteral("frmLoging"),
    QStringLiteral("frmAutoBackup"),      QStringLiteral("frmCompanyList"),
    QStringLiteral("frmCompanyCreation"), QStringLiteral("frmGetComputerSR"),
};

QMdiSubWindow* subWindowOf(QWidget* form) {
    return qobject_cast<QMdiSubWindow*>(form->parentWidget());
}

// The window that carries the form on screen.
QWidget* frameOf(QWidget* form) {
    if (QMdiSubWindow* sub = subWindowOf(form)) return sub;
    return form;
}

// A closed form lingers until its deferred delete; it counts as unloaded from
// the moment a close request ends with the form hidden.
const char* const kClosing = "formManagerClosing";

class CloseWatcher : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close)
            watched->setProperty(kClosing, true);
        else if (event->type() == QEvent::Show)
            watched->setProperty(kClosing, false);
        return false;
    }
};

CloseWatcher* closeWatcher() {
    static CloseWatcher* watcher = new CloseWatcher;
    return watcher;
}

bool isUnloading(QWidget* form) {
    return form->property(kClosing).toBool() && (form->isHidden() || frameOf(form)->isHidden());
}

// A window of its own grows to what its form needs once a frame or grid is
// shown in it; one inside the document area does not by itself, and the form
// squeezed into it showed a grid with no height until maximised. This keeps
// the inner window at least as large as its form needs, within the area.
class SubWindowFit : public QObject {
public:
    explicit SubWindowFit(QMdiSubWindow* sub) : QObject(sub), sub_(sub) {
        sub->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show) fit();
        return false;
    }

private:
    void fit() {
        QMdiArea* area = sub_->mdiArea();
        if (!area || sub_->isMaximized() || sub_->isMinimized() || sub_->isShaded()) return;
        const QSize room = area->viewport()->size();
        // Only grown, never beyond the area.
        const QSize want = sub_->size().expandedTo(sub_->minimumSizeHint().boundedTo(room));
        if (want == sub_->size()) return;
        // Where it stands, moved in only as far as the area needs.
        const QPoint at(qMax(0, qMin(sub_->x(), room.width() - want.width())),
                        qMax(0, qMin(sub_->y(), room.height() - want.height())));
        sub_->setGeometry(QRect(at, want));
    }

    QMdiSubWindow* sub_;
};
}  // namespace

FormManager& FormManager::instance() {
    static FormManager manager;
    return manager;
}

void FormManager::registerForm(const QString& name, Factory factory, FormPlacement placement) {
    registry_.insert(name, Entry{std::move(factory), placement});
}

void FormManager::unregisterForm(const QString& name) { registry_.remove(name); }

bool FormManager::isRegistered(const QString& name) const { return registry_.contains(name); }

QStringList FormManager::registeredForms() const {
    QStringList names = registry_.keys();
    names.sort(Qt::CaseInsensitive);
    return names;
}

FormPlacement FormManager::placementOf(const QString& name) const {
    auto it = registry_.constFind(name);
    if (it != registry_.constEnd()) return it->placement;
    return kIndependentByDefault.contains(name) ? FormPlacement::Independent : FormPlacement::Mdi;
}

QWidget* FormManager::find(const QString& name) const {
    auto it = open_.constFind(name);
    if (it == open_.constEnd() || !*it) return nullptr;
    QWidget* form = it->data();
    return isUnloading(form) ? nullptr : form;
}

QStringList FormManager::openForms() const {
    QStringList names;
    for (auto it = open_.constBegin(); it != open_.constEnd(); ++it)
        if (find(it.key())) names << it.key();
    return names;
}

void FormManager::close(const QString& name) {
    if (QWidget* form = find(name)) frameOf(form)->close();
}

QMdiArea* FormManager::mdiArea() const { return mdiArea_; }

void FormManager::setMdiArea(QMdiArea* area) { mdiArea_ = area; }

void FormManager::setOwner(QWidget* owner) { owner_ = owner; }

QWidget* FormManager::create(const QString& name) {
    auto it = registry_.constFind(name);
    QWidget* form =
        (it != registry_.constEnd() && it->factory) ? it->factory() : MakePlaceholderForm(name);
    if (form->objectName().isEmpty()) form->setObjectName(name);
    // Closing a form unloads it; the next opening loads it afresh.
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->installEventFilter(closeWatcher());
    return form;
}

void FormManager::place(QWidget* form, FormPlacement placement) {
    if (placement == FormPlacement::Mdi && mdiArea_) {
        QMdiSubWindow* sub = mdiArea_->addSubWindow(form);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        new SubWindowFit(sub);
        // A form that closes itself takes its frame with it.
        // (queued: the frame may itself be deleting the form)
        QObject::connect(form, &QObject::destroyed, sub, &QWidget::close, Qt::QueuedConnection);
        sub->show();
        return;
    }
    QWidget* owner = placement == FormPlacement::Independent ? nullptr : owner_.data();
    if (owner == form) owner = nullptr;
    form->setParent(owner, form->windowFlags() | Qt::Window);
    form->show();
}

void FormManager::bringToFront(QWidget* form) {
    if (QMdiSubWindow* sub = subWindowOf(form)) {
        if (sub->isMinimized()) sub->showNormal();
        sub->show();
        if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
        sub->raise();
        return;
    }
    if (form->isMinimized()) form->showNormal();
    form->show();
    form->raise();
    form->activateWindow();
}

void FormManager::applyPresets(QWidget* form, const QList<FormPreset>& presets) {
    auto* modeForm = dynamic_cast<ModeForm*>(form);
    for (const FormPreset& p : presets) {
        if (modeForm && modeForm->applyPreset(p)) continue;
        switch (p.kind) {
            case FormPreset::Kind::Caption:
                form->setWindowTitle(p.text);
                break;
            case FormPreset::Kind::CheckOn:
                if (auto* b = form->findChild<QAbstractButton*>(p.control)) b->setChecked(true);
                break;
            case FormPreset::Kind::SelectEntry:
                if (auto* c = form->findChild<QComboBox*>(p.control))
                    c->setCurrentIndex(p.value);
                else if (auto* l = form->findChild<QListWidget*>(p.control))
                    l->setCurrentRow(p.value);
                break;
            case FormPreset::Kind::Disable:
                if (auto* w = form->findChild<QWidget*>(p.control)) w->setEnabled(false);
                break;
            case FormPreset::Kind::Top: {
                QWidget* frame = frameOf(form);
                frame->move(frame->x(), p.value / kTwipsPerPixel);
                break;
            }
        }
    }
}

QWidget* FormManager::open(const FormOpening& opening) {
    if (opening.form.isEmpty()) return nullptr;
    // Every opener is checked, not only the menus.
    if (openCheck_ && !openCheck_(opening)) return nullptr;
    if (opening.formMode) gFormMode = *opening.formMode;
    if (opening.reportKind) gReportKind = *opening.reportKind;

    QWidget* form = find(opening.form);
    const bool created = form == nullptr;
    if (created) {
        form = create(opening.form);
        open_.insert(opening.form, form);
        const QString name = opening.form;
        QObject::connect(form, &QObject::destroyed, [this, name] {
            if (!open_.value(name)) open_.remove(name);
        });
        place(form, placementOf(opening.form));
        applyPresets(form, opening.presets);
    } else {
        auto* modeForm = dynamic_cast<ModeForm*>(form);
        // A typed entry is never lost or re-labelled by another opener.
        if (!modeForm || !modeForm->hasUnsavedEntry()) {
            if (modeForm) modeForm->applyMode();
            applyPresets(form, opening.presets);
        }
        bringToFront(form);
    }
    if (observer_) observer_(opening, form, created);
    return form;
}

bool FormManager::openDocument(const DocumentRequest& request) {
    QWidget* form = find(request.form);
    // An open screen keeps its mode: only the document changes.
    const bool wasOpen = form != nullptr;
    if (form)
        bringToFront(form);
    else
        form = open(request.form);
    auto* screen = dynamic_cast<DocumentScreen*>(form);
    if (!screen) return false;
    // A bill being typed is never replaced by one opened from elsewhere.
    if (wasOpen && screen->keepsUnsavedDocument()) return false;
    screen->openDocument(request);
    return true;
}

QWidget* FormManager::open(const QString& name) {
    FormOpening opening;
    opening.form = name;
    return open(opening);
}

namespace {
// Rows a report window makes room for, when it has them.
constexpr int kRowsShown = 20;

// What a grid lacks to show every column and up to kRowsShown rows.
QSize gridShortfall(const QTableView* v) {
    const int frame = 2 * v->frameWidth();
    const QHeaderView* top = v->horizontalHeader();
    const QHeaderView* side = v->verticalHeader();
    const int sideWidth = side->isHidden() ? 0 : side->sizeHint().width();
    const int bar = v->verticalScrollBar()->sizeHint().width();
    const int width = frame + sideWidth + top->length() + bar;
    const int rows = qMin(v->model() ? v->model()->rowCount() : 0, kRowsShown);
    const int height = frame + (top->isHidden() ? 0 : top->sizeHint().height()) +
                       rows * side->defaultSectionSize() +
                       v->horizontalScrollBar()->sizeHint().height();
    return {qMax(0, width - v->width()), qMax(0, height - v->height())};
}

// What an unwrapped text view lacks to show its widest line.
QSize textShortfall(const QTextEdit* t) {
    if (t->lineWrapMode() != QTextEdit::NoWrap) return {};
    const int width = 2 * t->frameWidth() +
                      qCeil(qMax(t->document()->idealWidth(), t->document()->size().width())) +
                      t->verticalScrollBar()->sizeHint().width();
    return {qMax(0, width - t->width()), 0};
}
}  // namespace

void FitReportWindow(QWidget* form) {
    if (!form) return;
    QMdiSubWindow* sub = subWindowOf(form);
    QWidget* frame = sub ? static_cast<QWidget*>(sub) : form;
    if (!sub && !form->isWindow()) return;
    if (!frame->isVisible() || frame->isMaximized() || frame->isMinimized()) return;
    // The boxes stand where the layout puts them at the present size.
    if (QLayout* l = frame->layout()) l->activate();
    if (QLayout* l = form->layout()) l->activate();
    QSize lack;
    for (const QTableView* v : form->findChildren<QTableView*>())
        if (v->isVisibleTo(form)) lack = lack.expandedTo(gridShortfall(v));
    for (const QTextEdit* t : form->findChildren<QTextEdit*>())
        if (t->isVisibleTo(form)) lack = lack.expandedTo(textShortfall(t));
    if (lack.width() <= 0 && lack.height() <= 0) return;
    QRect room;
    if (sub) {
        if (!sub->mdiArea()) return;
        room = QRect(QPoint(0, 0), sub->mdiArea()->viewport()->size());
    } else {
        const QScreen* screen = form->screen();
        if (!screen) return;
        room = screen->availableGeometry();
    }
    // The window's frame (title bar, borders) around the form.
    const QSize outer = sub ? sub->size() : form->frameGeometry().size();
    const QSize edge = outer - frame->size();
    const QSize want = (outer + lack).boundedTo(room.size()).expandedTo(outer);
    if (want == outer) return;
    QRect at(sub ? sub->pos() : form->frameGeometry().topLeft(), want);
    // Moved in only as far as the room needs.
    if (at.right() > room.right()) at.moveRight(room.right());
    if (at.bottom() > room.bottom()) at.moveBottom(room.bottom());
    if (at.left() < room.left()) at.moveLeft(room.left());
    if (at.top() < room.top()) at.moveTop(room.top());
    if (sub) {
        sub->setGeometry(at);
    } else {
        form->move(at.topLeft());
        form->resize(want - edge);
    }
}
