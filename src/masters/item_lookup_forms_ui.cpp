#include "masters/item_lookup_forms_ui.h"

#include "masters/frmCategories.h"
#include "masters/frmHSNCode.h"
#include "masters/frmSSize.h"
#include "masters/frmTexMaster.h"
#include "masters/frmUnitMaster.h"
#include "masters/frmgcompany.h"
#include "ui/form_manager_ui.h"

void RegisterItemLookupForms() {
    FormManager& forms = FormManager::instance();
    forms.registerForm(QStringLiteral("frmTexMaster"), [] { return new frmTexMaster; });
    forms.registerForm(QStringLiteral("frmHSNCode"), [] { return new frmHSNCode; });
    forms.registerForm(QStringLiteral("frmUnitMaster"), [] { return new frmUnitMaster; });
    forms.registerForm(QStringLiteral("frmCategories"), [] { return new frmCategories; });
    forms.registerForm(QStringLiteral("frmgcompany"), [] { return new frmgcompany; });
    // It disables the main window while open, so it cannot stand inside it.
    forms.registerForm(
        QStringLiteral("frmSSize"), [] { return new frmSSize; }, FormPlacement::Independent);
}
