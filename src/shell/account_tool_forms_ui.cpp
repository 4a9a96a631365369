#include "shell/account_tool_forms_ui.h"

#include "accounts/frmtransfer.h"
#include "ui/form_manager_ui.h"

void RegisterAccountToolForms() {
    FormManager& forms = FormManager::instance();
    forms.registerForm(QStringLiteral("frmtransfer"), [] { return new frmtransfer; });
}
