#include "shell/gst_forms_ui.h"

#include "ui/form_manager_ui.h"

void RegisterGstForms() {
    FormManager& forms = FormManager::instance();
    (void)forms;
}
