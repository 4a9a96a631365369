#include "shell/admin_forms_ui.h"

#include "ui/form_manager_ui.h"

void RegisterAdminForms() { [[maybe_unused]] FormManager& forms = FormManager::instance(); }
