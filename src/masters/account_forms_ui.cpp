/*
 * Registers the account forms under their names, each with a function that makes a new window when
 * called, and exports a list to Excel with its columns cut and a gap after the first row.
 */
#include "masters/account_forms_ui.h"

#include <QTreeWidget>

#include "common/grid_export.h"
#include "ui/grid_export_ui.h"
#include "masters/frmAccount.h"
#include "masters/frmAccountGroup.h"
#include "masters/frmheadlist.h"
#include "ui/form_manager_ui.h"

void RegisterAccountForms() {
    FormManager& forms = FormManager::instance();
    forms.registerForm(QStringLiteral("frmAccount"), [] { return new frmAccount; });
    forms.registerForm(QStringLiteral("frmAccountGroup"), [] { return new frmAccountGroup; });
    forms.registerForm(QStringLiteral("frmheadlist"), [] { return new frmheadlist; });
}

void ExportListWithGap(const QTreeWidget* list, int columns) {
    SheetRows rows = SheetFromView(list);
    for (QStringList& r : rows)
        if (r.size() > columns) r = r.mid(0, columns);
    // Row 1 exists as an insert position only when there is a first row, hence the test.
    if (!rows.isEmpty()) rows.insert(1, QStringList());
    SheetToExcel(list->window(), ExportStemOf(list), rows);
}

