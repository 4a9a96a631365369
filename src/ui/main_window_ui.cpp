#include "ui/main_window_ui.h"

#include <QApplication>
#include <QCursor>
#include <QMainWindow>
#include <QStatusBar>
#include <QThread>

#include <QVariant>
#include <QWidget>

#include "ui/form_manager_ui.h"
#include "ui/series_wait_ui.h"

namespace {
// The main window's property that holds the date panel's text.
constexpr const char* kDatePanelProperty = "datePanelText";
}  // namespace

namespace {
SaleBillOpener& saleBillOpener() {
    static SaleBillOpener opener;
    return opener;
}
}  // namespace

void SetSaleBillOpener(SaleBillOpener opener) { saleBillOpener() = std::move(opener); }

bool OpenSaleBillOnBillingScreen(const QString& series, const QString& number) {
    return saleBillOpener() && saleBillOpener()(series, number);
}

QWidget* OpenMainWindow() { return FormManager::instance().find(QStringLiteral("frmmainho")); }

void SetMainWindowEnabled(bool enabled) {
    if (QWidget* m = OpenMainWindow()) m->setEnabled(enabled);
}

void SetButtonMenuEnabled(bool enabled) {
    if (QWidget* m = FormManager::instance().find(QStringLiteral("frmMain")))
        m->setEnabled(enabled);
}

QString MainWindowDatePanelText() {
    const QWidget* m = OpenMainWindow();
    return m ? m->property(kDatePanelProperty).toString() : QString();
}

void SetMainWindowDatePanelText(const QString& text) {
    if (QWidget* m = OpenMainWindow()) m->setProperty(kDatePanelProperty, text);
}

// --- A till waiting for a series ---------------------------------------------
namespace {

bool gWaitCursorOn = false;

// The status lines of the shown main windows.
QList<QStatusBar*> statusLines() {
    QList<QStatusBar*> out;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* main = qobject_cast<QMainWindow*>(w);
        if (main && main->isVisible() && main->statusBar()) out << main->statusBar();
    }
    return out;
}

}  // namespace

void ShowSeriesWait(const SeriesWait& wait) {
    // The wait is on the thread that saves; only the screen's own thread paints.
    if (!qApp || QThread::currentThread() != qApp->thread()) return;
    if (wait.waiting) {
        if (!gWaitCursorOn) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            gWaitCursorOn = true;
        }
        for (QStatusBar* s : statusLines()) {
            s->showMessage(SeriesWaitingText(wait.holder));
            // The thread is held in the wait: paint now, no events run here
            // (they could reach the connection inside its transaction).
            s->repaint();
        }
        return;
    }
    if (gWaitCursorOn) {
        QApplication::restoreOverrideCursor();
        gWaitCursorOn = false;
    }
    for (QStatusBar* s : statusLines()) {
        s->clearMessage();
        s->repaint();
    }
}

void InstallSeriesWaitDisplay() { SetSeriesWaitObserver(&ShowSeriesWait); }
