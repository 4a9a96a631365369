#include "shell/admin_forms_ui.h"

#include "admin/frmDeleteUtility.h"
#include "admin/frmDeleterecordwithcategory.h"
#include "admin/frmVerifyRecords.h"
#include "admin/frmqueryAnalyzer.h"
#include "ui/form_manager_ui.h"

void RegisterAdminForms() {
    [[maybe_unused]] FormManager& forms = FormManager::instance();
    // Query window, record verification, delete and merge utilities.
    forms.registerForm(QStringLiteral("frmqueryAnalyzer"), [] { return new frmqueryAnalyzer; });
    forms.registerForm(QStringLiteral("frmVerifyRecords"), [] { return new frmVerifyRecords; });
    forms.registerForm(QStringLiteral("frmDeleteUtility"), [] { return new frmDeleteUtility; });
    forms.registerForm(QStringLiteral("frmDeleterecordwithcategory"),
                       [] { return new frmDeleterecordwithcategory; });
}
