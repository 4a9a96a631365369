#include "shell/ledger_report_forms_ui.h"

#include "accounts/frmgrouptrial.h"
#include "ui/form_manager_ui.h"

void RegisterLedgerReportForms() {
    FormManager& forms = FormManager::instance();
    forms.registerForm(QStringLiteral("frmgrouptrial"), [] { return new frmgrouptrial; });
}
