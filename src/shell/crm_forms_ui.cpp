#include "shell/crm_forms_ui.h"

#include "ui/form_manager_ui.h"

void RegisterCrmForms() { [[maybe_unused]] FormManager& forms = FormManager::instance(); }
