#include "shell/admin_forms_ui.h"

#include "admin/frmAutoBackup.h"
#include "admin/frmBackup.h"
#include "admin/frmClosingData.h"
#include "admin/frmCompactAndRepairDatabase.h"
#include "admin/frmDeleteUtility.h"
#include "admin/frmDeleterecordwithcategory.h"
#include "admin/frmImgViewer.h"
#include "admin/frmVerifyRecords.h"
#include "admin/frmqueryAnalyzer.h"
#include "admin/frmsysSendyourQuries.h"
#include "shell/company_forms_ui.h"
#include "ui/form_manager_ui.h"

void RegisterAdminForms() {
    FormManager& forms = FormManager::instance();
    // Backups, compaction, support queries and the picture viewer.
    forms.registerForm(QStringLiteral("frmBackup"), [] { return new frmBackup; });
    // The exit backup stands alone: the main window is gone when it shows.
    forms.registerForm(
        QStringLiteral("frmAutoBackup"), [] { return new frmAutoBackup([] { EndProgram(); }); },
        FormPlacement::Independent);
    forms.registerForm(QStringLiteral("FrmCompactAndRepairDatabase"),
                       [] { return new FrmCompactAndRepairDatabase; });
    forms.registerForm(QStringLiteral("frmsysSendyourQuries"),
                       [] { return new frmsysSendyourQuries; });
    forms.registerForm(
        QStringLiteral("frmImgViewer"), [] { return new frmImgViewer; }, FormPlacement::Owned);
    // The year-end closing: a window of its own above the disabled main window.
    forms.registerForm(
        QStringLiteral("frmClosingData"), [] { return new frmClosingData; }, FormPlacement::Owned);
    // Query window, record verification, delete and merge utilities.
    forms.registerForm(QStringLiteral("frmqueryAnalyzer"), [] { return new frmqueryAnalyzer; });
    forms.registerForm(QStringLiteral("frmVerifyRecords"), [] { return new frmVerifyRecords; });
    forms.registerForm(QStringLiteral("frmDeleteUtility"), [] { return new frmDeleteUtility; });
    forms.registerForm(QStringLiteral("frmDeleterecordwithcategory"),
                       [] { return new frmDeleterecordwithcategory; });
}
