#include "masters/item_query_forms_ui.h"

#include "masters/frmProductList.h"
#include "masters/frmProductQuery.h"
#include "ui/form_manager_ui.h"

void RegisterItemQueryForms() {
    FormManager& forms = FormManager::instance();
    forms.registerForm(QStringLiteral("frmProductQuery"), [] { return new frmProductQuery; });
    forms.registerForm(QStringLiteral("frmProductList"), [] { return new frmProductList; });
}
