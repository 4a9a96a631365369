#include "shell/start_check_ui.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <QWindow>

Answer StartCheckPrompts::doAsk(const QString& title, const QString& text, Icon) { reach(title, text); }

void StartCheckPrompts::doTell(const QString& title, const QString& text, Icon) { reach(title, text); }

std::optional<QString> StartCheckPrompts::doInput(const QString& title, const QString& text, const QString&) {
    reach(title, text);
}

void StartCheckPrompts::reach(const QString& title, const QString& text) {
    auto* box = new QMessageBox(QMessageBox::Information, title, text);
    box->setObjectName(QStringLiteral("StartCheckBox"));
    box->show();
    const bool shown = WaitUntilShown(box);
    delete box;
    if (!shown) throw AppError(QStringLiteral("The box \"%1\" did not show").arg(text));
    throw FirstWindowShown{QStringLiteral("message box \"%1\"").arg(text)};
}

bool WaitUntilShown(QWidget* w) {
    if (!w) return false;
    // A bound only against a platform that never shows anything.
    QDeadlineTimer bound(60000);
    while (!(w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed())) {
        if (bound.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(1);
    }
    return true;
}

QString DescribeWindow(const QWidget* w) {
    return QStringLiteral("%1 \"%2\"").arg(w->objectName(), w->windowTitle());
}

void DeleteTopLevelWindows() {
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets()) windows << w;
    // A window may own another: delete only what is still there.
    for (const QPointer<QWidget>& w : windows) delete w.data();
}
