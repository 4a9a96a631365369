#include "shell/note_forms_ui.h"

#include "accounts/note_screen_ui.h"
#include "ui/form_manager_ui.h"

void RegisterNoteForms() {
    FormManager& forms = FormManager::instance();
    forms.registerForm(QStringLiteral("frmCreditnote"), [] { return new frmCreditnote; });
    forms.registerForm(QStringLiteral("frmDrCrNotes"), [] { return new frmDrCrNotes; });
}
