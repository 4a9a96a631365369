#include "shell/voucher_forms_ui.h"

#include "accounts/bank_voucher_screen_ui.h"
#include "accounts/cash_voucher_screen_ui.h"
#include "accounts/journal_voucher_screen_ui.h"
#include "accounts/voucher_list_screen_ui.h"
#include "ui/form_manager_ui.h"

void RegisterVoucherForms() {
    FormManager& forms = FormManager::instance();
    forms.registerForm(QStringLiteral("frmCashPayment"), [] { return new frmCashPayment; });
    forms.registerForm(QStringLiteral("frmCashReceived"), [] { return new frmCashReceived; });
    forms.registerForm(QStringLiteral("frmBankPayment"), [] { return new frmBankPayment; });
    forms.registerForm(QStringLiteral("frmBankRecive"), [] { return new frmBankRecive; });
    forms.registerForm(QStringLiteral("frmAccountList"), [] { return new frmAccountList; });
    forms.registerForm(QStringLiteral("frmAccountlisthelp"), [] { return new frmAccountlisthelp; });
    forms.registerForm(QStringLiteral("frmjounral"), [] { return new frmjounral; });
}
