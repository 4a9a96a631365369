#include "shell/exchange_forms_ui.h"

#include "ui/form_manager_ui.h"

void RegisterExchangeForms() { [[maybe_unused]] FormManager& forms = FormManager::instance(); }
