#include "masters/scheme_salesman_forms_ui.h"

#include "masters/frmSaleMan.h"
#include "masters/frmSalesMancommission.h"
#include "masters/frmScheme.h"
#include "ui/form_manager_ui.h"

void RegisterSchemeSalesmanForms() {
    FormManager& forms = FormManager::instance();
    forms.registerForm(QStringLiteral("frmScheme"), [] { return new frmScheme; });
    forms.registerForm(QStringLiteral("frmSaleMan"), [] { return new frmSaleMan; });
    forms.registerForm(QStringLiteral("frmSalesMancommission"),
                       [] { return new frmSalesMancommission; });
}
