#include "ui/main_window_ui.h"

#include <QVariant>
#include <QWidget>

#include "ui/form_manager_ui.h"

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
