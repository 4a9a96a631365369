#include "shell/account_tool_forms_ui.h"

#include "accounts/frmAccountSattlement.h"
#include "ui/form_manager_ui.h"

void RegisterAccountToolForms() {
    FormManager& forms = FormManager::instance();
    forms.registerForm(QStringLiteral("frmAccountSattlement"), [] { return new frmAccountSattlement; });
}
