/*
 * Drives a report window from its entry boxes to the filled grid. Show checks the boxes and calls
 * loadReport; runLoader hands a loader to the reader thread, whose signals come back to this
 * thread as progress, a finished grid, an error or a cancel. running_ is the shared switch:
 * setRunning locks the controls for a run and frees them after it. buildControls must come before
 * the layout or a run, since both use the widgets it makes. A counted guard keeps the opener
 * window disabled while a screen needs it so.
 */
#include "reports/report_screen_ui.h"

#include <QAction>
#include <QCloseEvent>
#include <QShowEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "common/clock.h"
#include "common/prompts.h"
#include "db/app_context.h"
#include "printing/report_stream.h"
#include "reports/report_grid_view_ui.h"
#include "ui/enter_as_tab_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/named_controls_ui.h"

namespace {

// Shared by the guards on one window, so that overlapping guards disable it once and enable it
// once.
struct OpenerGuardState {
    int guards = 0;
    bool disabledHere = false;  // enabled when the first guard came
};

QHash<QWidget*, OpenerGuardState>& openerGuardStates() {
    static QHash<QWidget*, OpenerGuardState> states;
    return states;
}

}  // namespace

OpenerGuard OpenerGuard::buttonMenu() {
    return OpenerGuard(FormManager::instance().find(QStringLiteral("frmMain")));
}

// Two guards on an enabled window: the first counts 1 and disables it, the second counts 2 and
// changes nothing. A window found already disabled is left so after the last guard too. A null
// opener gives a guard that does nothing.
OpenerGuard::OpenerGuard(QWidget* opener) : opener_(opener) {
    if (!opener) return;
    auto& states = openerGuardStates();
    // The entry stays in the table when its count returns to 0, so this connection is made once
    // per window.
    if (!states.contains(opener))
        QObject::connect(opener, &QObject::destroyed, [opener] { openerGuardStates().remove(opener); });
    OpenerGuardState& s = states[opener];
    if (s.guards++ == 0) {
        s.disabledHere = !opener->testAttribute(Qt::WA_Disabled);
        if (s.disabledHere) opener->setEnabled(false);
    }
}

// The source is emptied, so its destructor does not give back a count that now belongs to this
// guard.
OpenerGuard::OpenerGuard(OpenerGuard&& other) noexcept : opener_(other.opener_) { other.opener_ = nullptr; }

OpenerGuard::~OpenerGuard() {
    QWidget* opener = opener_;
    if (!opener) return;
    auto& states = openerGuardStates();
    auto it = states.find(opener);
    // The window was destroyed first and took its entry along; the pointer has served only as a
    // key and is not followed.
    if (it == states.end()) return;
    if (--it->guards > 0) return;
    // Copied out before the window is enabled: setEnabled sends events, and a handler that adds a
    // guard could move the table under the iterator.
    const bool enable = it->disabledHere;
    it->disabledHere = false;
    if (enable) opener->setEnabled(true);
}

ReportScreen::ReportScreen(const QString& formName, const QString& caption, QWidget* parent)
    : QWidget(parent, Qt::Window), reader_(new ReportReader(this)) {
    setObjectName(formName);
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose);
    ReportScreen::applyMode();
    connect(reader_, &ReportReader::progress, this, &ReportScreen::showProgress);
    // The grid is in place and the run is over before reportShown goes out, so its receivers see
    // the new rows and unlocked controls.
    connect(reader_, &ReportReader::finished, this, [this](ReportGrid grid) {
        MSGrid->setGrid(std::move(grid));
        setRunning(false);
        if (F1) F1->hide();
        FitReportWindow(this);
        emit reportShown();
    });
    // If writing had begun, the old rows are already released and the grid keeps just its
    // headings.
    connect(reader_, &ReportReader::failed, this, [this](const QString& reason) {
        setRunning(false);
        TellError(reason);
    });
    connect(reader_, &ReportReader::cancelled, this, [this] { setRunning(false); });
}

ReportScreen::~ReportScreen() {
    // The reader stops before the screen's parts go.
    reader_->disconnect(this);
    // Its destructor cancels a run and waits for the thread. Left to the parent, this would come
    // in the base class's destructor, after this class's own members are gone.
    delete reader_;
    reader_ = nullptr;
}

void ReportScreen::buildControls(const ReportScreenControls& parts) {
    controls_ = parts;
    if (parts.frameF1) {
        F1 = new QFrame(this);
        F1->setObjectName(QStringLiteral("F1"));
        F1->setFrameShape(QFrame::NoFrame);
    }
    // With the frame, the period boxes and the Show button live inside it and stay hidden until F2
    // brings it up.
    QWidget* periodParent = F1 ? static_cast<QWidget*>(F1) : this;
    if (parts.period) {
        lblFrom = NamedLabel(periodParent, parts.fromCaption, "lblFrom");
        txtFrom = new DateBox(periodParent, "txtFrom", parts.fromCaption, false, this);
        lblUpto = NamedLabel(periodParent, parts.uptoCaption, "lblUpto");
        txtUpto = new DateBox(periodParent, "txtUpto", parts.uptoCaption, false, this);
        lblFrom->setBuddy(txtFrom);
        lblUpto->setBuddy(txtUpto);
        txtFrom->setDate(parts.from.value_or(Today()));
        txtUpto->setDate(parts.upto.value_or(Today()));
    }
    cmdShow = NamedButton(periodParent, QStringLiteral("&Show"), "cmdShow");
    connect(cmdShow, &QPushButton::clicked, this, &ReportScreen::Show);
    if (F1) {
        auto* row = new QHBoxLayout(F1);
        row->setContentsMargins(0, 0, 0, 0);
        if (parts.period)
            for (QWidget* w : std::initializer_list<QWidget*>{lblFrom, txtFrom, lblUpto, txtUpto}) row->addWidget(w);
        row->addWidget(cmdShow);
        row->addStretch(1);
        F1->hide();
    }

    MSGrid = new ReportGridView(this);
    connect(MSGrid, &ReportGridView::escapePressed, this, [this] {
        if (controls_.escCloses) close();
    });

    progressRow = new QWidget(this);
    progressRow->setObjectName(QStringLiteral("progressRow"));
    PB1 = new QProgressBar(progressRow);
    PB1->setObjectName(parts.progressName);
    PB1->setFormat(QStringLiteral("%v / %m"));
    cmdCancel = NamedButton(progressRow, QStringLiteral("&Cancel"), "cmdCancel");
    connect(cmdCancel, &QPushButton::clicked, this, &ReportScreen::Cancel);
    auto* progress = new QHBoxLayout(progressRow);
    progress->setContentsMargins(0, 0, 0, 0);
    progress->addWidget(PB1, 1);
    progress->addWidget(cmdCancel);
    progressRow->hide();

    // Without a popup the menu actions are not made here, which is why setRunning tests them
    // before use.
    if (parts.popup) {
        Popup = new QMenu(this);
        Popup->setObjectName(QStringLiteral("Popup"));
        mnuPrint = Popup->addAction(QStringLiteral("&Print"));
        mnuPrint->setObjectName(QStringLiteral("cmdPrint"));
        mnuExport = Popup->addAction(QStringLiteral("&Export"));
        mnuExport->setObjectName(QStringLiteral("cmdExport"));
        mnuExit = Popup->addAction(QStringLiteral("E&xit"));
        mnuExit->setObjectName(QStringLiteral("cmdExit"));
        connect(mnuPrint, &QAction::triggered, this, [this] { printReport(); });
        connect(mnuExport, &QAction::triggered, this, [this] { exportReport(); });
        connect(mnuExit, &QAction::triggered, this, &QWidget::close);
        connect(MSGrid, &ReportGridView::popupRequested, this, [this](QPoint at) {
            if (!running_) Popup->popup(at);
        });
    }
}

// Call it after buildControls. Widgets that take no focus are left out of the tab chain: a label,
// a box and a button give box, button, grid. The progress row takes up no space while hidden.
void ReportScreen::layoutRowAboveGrid(const QList<QWidget*>& row, const QSize& size) {
    auto* top = new QHBoxLayout;
    for (QWidget* w : row) top->addWidget(w);
    top->addStretch(1);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(progressRow);
    v->addWidget(MSGrid, 1);
    QWidget* previous = nullptr;
    for (QWidget* w : row + QList<QWidget*>{MSGrid}) {
        if (w->focusPolicy() == Qt::NoFocus) continue;
        if (previous) setTabOrder(previous, w);
        previous = w;
    }
    resize(size);
}

void ReportScreen::addOutputControls(const QList<QWidget*>& controls) {
    for (QWidget* w : controls) outputs_ << w;
}

const ReportGrid& ReportScreen::grid() const { return MSGrid->grid(); }

bool ReportScreen::running() const { return running_; }

// Copies the global mode into the screen, so a later change of the globals does not reach it until
// this runs again.
void ReportScreen::applyMode() {
    reportKind_ = gReportKind;
    formMode_ = gFormMode;
}

// The report kind wins over the form mode when it is not empty. A box without a readable date
// gives a null QDate, while its trimmed text is still passed on; without boxes the criteria keep
// their defaults.
ReportCriteria ReportScreen::periodCriteria() const {
    ReportCriteria c;
    c.mode = reportKind_.isEmpty() ? formMode_ : reportKind_;
    if (txtFrom) {
        c.fromText = txtFrom->text().trimmed();
        c.from = txtFrom->date().value_or(QDate());
    }
    if (txtUpto) {
        c.uptoText = txtUpto->text().trimmed();
        c.upto = txtUpto->date().value_or(QDate());
    }
    return c;
}

QString ReportScreen::CenterStr(const QString& text, int size) const { return ::CenterStr(text, size); }

// count is the caller's own variable: a -3 is set to 0 there as well, not just for this call.
QString ReportScreen::SpaceWrite(int& count) const {
    if (count < 0) count = 0;
    return ::SpaceWrite(count);
}

void ReportScreen::Show() {
    if (running_) return;
    if (!CheckEntryBoxes(this)) return;
    // A report needs both dates; an emptied box is refused as a bad one.
    for (DateBox* box : {txtFrom, txtUpto})
        if (box && !box->checkFilled()) return;
    loadReport();
}

// This only asks: the screen counts as running until the reader's ending signal arrives.
void ReportScreen::Cancel() {
    if (running_) reader_->cancel();
}

// The reader can refuse although running_ is false, as its own flag lasts until the ending signal
// is delivered. Nothing on the screen has changed then.
bool ReportScreen::runLoader(ReportLoader loader, ReportCriteria criteria, int progressMax) {
    if (running_) return false;
    if (!reader_->start(std::move(loader), std::move(criteria))) return false;
    // Setting this after the start is in time: the reader's signals are queued to this thread and
    // wait for the event loop. A progressMax above 0 replaces the total the loader tells.
    progressMax_ = progressMax;
    rowsReleased_ = false;
    PB1->setRange(0, 0);
    setRunning(true);
    return true;
}

void ReportScreen::setRunning(bool on) {
    // Asked before the row is hidden, because hiding a focused button moves the focus away. At the
    // end the grid takes the focus only if Cancel still had it.
    const bool hadCancel = cmdCancel->hasFocus();
    running_ = on;
    progressRow->setVisible(on);
    cmdShow->setEnabled(!on);
    for (QWidget* w : std::as_const(outputs_))
        if (w) w->setEnabled(!on);
    if (mnuPrint) mnuPrint->setEnabled(!on);
    if (mnuExport) mnuExport->setEnabled(!on);
    if (on) {
        cmdCancel->setFocus();
    } else if (hadCancel) {
        MSGrid->setFocus();
    }
}

void ReportScreen::showProgress(const ReportProgress& p) {
    // Progress still queued when the run was ended here is dropped.
    if (!running_) return;
    if (p.phase != ReportProgress::Phase::Writing) {
        PB1->setRange(0, 0);  // busy while the statement runs
        return;
    }
    // The new grid is being written: the old one's rows go now, so the two
    // are never held whole at once. A run cancelled while its statement
    // still runs leaves them shown.
    if (!rowsReleased_) {
        MSGrid->releaseRows();
        rowsReleased_ = true;
    }
    if (progressMax_ <= 0 && p.total <= 0) {
        PB1->setRange(0, 0);  // rows told as they stream: no total
        return;
    }
    // With no progressMax, 100 rows of 250 show as 100 / 250. With a progressMax of 12, a count of
    // 15 is held at 12.
    const int max = progressMax_ > 0 ? progressMax_ : std::max(p.total, 1);
    PB1->setRange(0, max);
    PB1->setValue(std::clamp(p.done, 0, max));
}

void ReportScreen::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F2 && F1) {
        F1->show();
        if (txtFrom) txtFrom->setFocus(Qt::ShortcutFocusReason);
        event->accept();
        return;
    }
    if (!HandleEnterAsTab(this, event)) QWidget::keyPressEvent(event);
}

// Enter goes from the first date to the second and from there to Show. Returning true ends the key
// here, so it is not handled a second time as a Tab.
bool ReportScreen::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<DateBox*>(watched);
    if (box && (box == txtFrom || box == txtUpto)) {
        if (event->type() == QEvent::FocusIn) {
            // After the click that brought the cursor has placed it.
            QTimer::singleShot(0, box, [box] { box->selectAll(); });
        } else if (event->type() == QEvent::KeyPress && controls_.enterToShow) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                if (box == txtFrom)
                    txtUpto->setFocus(Qt::TabFocusReason);
                else
                    cmdShow->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// isAncestorOf looks only within one window, so a screen standing as a window of its own keeps its
// guard.
void ReportScreen::showEvent(QShowEvent* event) {
    // Placed now: a guard on the window the screen is shown in would lock
    // the screen itself and with it the program.
    if (openerGuard && openerGuard->opener() && openerGuard->opener()->isAncestorOf(this))
        openerGuard.reset();
    QWidget::showEvent(event);
    // Wide enough for the grid's columns; again once the area has placed
    // the window.
    FitReportWindow(this);
    QMetaObject::invokeMethod(
        this, [this] { FitReportWindow(this); }, Qt::QueuedConnection);
}

void ReportScreen::closeEvent(QCloseEvent* event) {
    // A closing screen stops its loader and waits: nothing reads on for it.
    if (running_) {
        // The cancel comes first, or the wait would last as long as the whole report. The ending
        // signal is not delivered during the wait, so the running state is cleared by hand.
        reader_->cancel();
        reader_->wait();
        setRunning(false);
    }
    // Released before the window goes, so that the opener is enabled again and can take the focus;
    // the destructor would come later.
    openerGuard.reset();
    QWidget::closeEvent(event);
}
