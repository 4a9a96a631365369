#include "masters/item_master_forms_ui.h"

#include "masters/frmProduct.h"
#include "ui/form_manager_ui.h"

void RegisterItemMasterForms() {
    FormManager::instance().registerForm(QStringLiteral("frmProduct"),
                                         [] { return new frmProduct; });
}
