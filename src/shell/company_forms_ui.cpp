#include "shell/company_forms_ui.h"

#include <QCoreApplication>

#include "ui/form_manager_ui.h"
#include "shell/frmChangePassword.h"
#include "shell/frmCompanyCreation.h"
#include "shell/frmCompanyList.h"
#include "shell/frmGetComputerSR.h"
#include "shell/frmLoging.h"
#include "shell/frmUserID.h"
#include "shell/frmmainho.h"
#include "shell/company_load.h"

namespace {
std::function<void()> gEndHook;
}

void RegisterCompanyAndUserForms() {
    FormManager& forms = FormManager::instance();
    // These stand above a main window they disable, or replace it.
    forms.registerForm(
        QStringLiteral("frmGetComputerSR"), [] { return new frmGetComputerSR; },
        FormPlacement::Independent);
    forms.registerForm(
        QStringLiteral("frmCompanyCreation"), [] { return new frmCompanyCreation; },
        FormPlacement::Independent);
    forms.registerForm(
        QStringLiteral("frmCompanyList"), [] { return new frmCompanyList; },
        FormPlacement::Independent);
    forms.registerForm(
        QStringLiteral("frmLoging"), [] { return new frmLoging; }, FormPlacement::Independent);
    forms.registerForm(
        QStringLiteral("frmUserID"), [] { return new frmUserID; }, FormPlacement::Mdi);
    forms.registerForm(
        QStringLiteral("frmChangePassword"), [] { return new frmChangePassword; },
        FormPlacement::Mdi);
}

void MarkStartupWindow(QWidget* form) {
    if (form) form->setProperty(kStartupWindowProperty, true);
}

bool IsStartupWindow(const QWidget* form) {
    return form->property(kStartupWindowProperty).toBool();
}

void EndProgram() {
    if (gEndHook) {
        gEndHook();
        return;
    }
    QCoreApplication::quit();
}

void SetEndProgramHook(std::function<void()> hook) { gEndHook = std::move(hook); }

QWidget* OpenNextWindow(NextWindow next) {
    FormManager& forms = FormManager::instance();
    if (next == NextWindow::Login) return forms.open(QStringLiteral("frmLoging"));
    QWidget* m = forms.open(QStringLiteral("frmmainho"));
    m->setEnabled(true);
    if (auto* main = qobject_cast<frmmainho*>(m)) main->refreshStatusPanels();
    return m;
}
