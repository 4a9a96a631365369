#include "shell/admin_forms_ui.h"

#include "admin/frmClosingData.h"
#include "ui/form_manager_ui.h"

void RegisterAdminForms() {
    [[maybe_unused]] FormManager& forms = FormManager::instance();
    // The year-end closing: a window of its own above the disabled main window.
    forms.registerForm(
        QStringLiteral("frmClosingData"), [] { return new frmClosingData; }, FormPlacement::Owned);
}
