#include "shell/exchange_forms_ui.h"

#include "exchange/frmImportData.h"
#include "ui/form_manager_ui.h"

void RegisterExchangeForms() {
    [[maybe_unused]] FormManager& forms = FormManager::instance();
    forms.registerForm(
        QStringLiteral("frmImportData"), [] { return new frmImportData; }, FormPlacement::Owned);
}
