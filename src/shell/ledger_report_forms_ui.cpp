#include "shell/ledger_report_forms_ui.h"

#include "accounts/frmPartyledger.h"
#include "ui/form_manager_ui.h"

void RegisterLedgerReportForms() {
    FormManager& forms = FormManager::instance();
    forms.registerForm(QStringLiteral("frmPartyledger"), [] { return new frmPartyledger; });
}
