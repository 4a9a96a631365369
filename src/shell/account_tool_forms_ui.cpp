#include "shell/account_tool_forms_ui.h"

#include "accounts/frmBankReco.h"
#include "ui/form_manager_ui.h"

void RegisterAccountToolForms() {
    FormManager& forms = FormManager::instance();
    forms.registerForm(QStringLiteral("frmBankReco"), [] { return new frmBankReco; });
}
