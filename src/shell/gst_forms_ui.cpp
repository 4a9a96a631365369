#include "shell/gst_forms_ui.h"

#include "gst/frmGSTR3B.h"
#include "gst/frmGSTR3BII.h"
#include "ui/form_manager_ui.h"

void RegisterGstForms() {
    FormManager& forms = FormManager::instance();
    (void)forms;
    forms.registerForm(QStringLiteral("frmGSTR3BII"), [] { return new frmGSTR3BII; });
    forms.registerForm(QStringLiteral("frmGSTR3B"), [] { return new frmGSTR3B; });
}
