#include "shell/gst_forms_ui.h"

#include "gst/frmGSTR1.h"
#include "gst/frmGSTR1AND2HSN.h"
#include "gst/frmGSTR2.h"
#include "ui/form_manager_ui.h"

void RegisterGstForms() {
    FormManager& forms = FormManager::instance();
    forms.registerForm(QStringLiteral("frmGSTR1"), [] { return new frmGSTR1; });
    forms.registerForm(QStringLiteral("frmGSTR2"), [] { return new frmGSTR2; });
    forms.registerForm(QStringLiteral("frmGSTR1AND2HSN"), [] { return new frmGSTR1AND2HSN; });
}
