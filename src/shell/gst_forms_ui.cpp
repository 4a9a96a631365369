#include "shell/gst_forms_ui.h"

#include "gst/frmVATfinalReport.h"
#include "ui/form_manager_ui.h"

void RegisterGstForms() {
    FormManager& forms = FormManager::instance();
    forms.registerForm(QStringLiteral("frmVATfinalReport"), [] { return new frmVATfinalReport; });
}
