#include "shell/account_tool_forms_ui.h"

#include "accounts/frmAccountSattlement.h"
#include "accounts/frmBankReco.h"
#include "accounts/frmChPrint.h"
#include "accounts/frmtransfer.h"
#include "ui/form_manager_ui.h"

void RegisterAccountToolForms() {
    FormManager& forms = FormManager::instance();
    forms.registerForm(QStringLiteral("frmBankReco"), [] { return new frmBankReco; });
    forms.registerForm(QStringLiteral("frmChPrint"), [] { return new frmChPrint; });
    forms.registerForm(QStringLiteral("frmtransfer"), [] { return new frmtransfer; });
    forms.registerForm(QStringLiteral("frmAccountSattlement"),
                       [] { return new frmAccountSattlement; });
}
