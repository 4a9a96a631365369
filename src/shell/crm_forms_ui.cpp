#include "shell/crm_forms_ui.h"

#include "crm/frmActivityDueInst.h"
#include "crm/frmActivityEnquiry.h"
#include "crm/frmActivityEntry.h"
#include "crm/frmActivityInstallation.h"
#include "crm/frmActivityLeadList.h"
#include "crm/frmActivityList.h"
#include "crm/frmActivityLogComplaint.h"
#include "crm/frmActivityUpdate.h"
#include "crm/frmActivitylistofCustomer.h"
#include "ui/form_manager_ui.h"

void RegisterCrmForms() {
    FormManager& forms = FormManager::instance();
    forms.registerForm(QStringLiteral("frmActivityEntry"), [] { return new frmActivityEntry; });
    forms.registerForm(QStringLiteral("frmActivityEnquiry"), [] { return new frmActivityEnquiry; });
    forms.registerForm(QStringLiteral("frmActivityUpdate"), [] { return new frmActivityUpdate; });
    forms.registerForm(QStringLiteral("frmActivityList"), [] { return new frmActivityList; });
    forms.registerForm(QStringLiteral("frmActivitylistofCustomer"),
                       [] { return new frmActivitylistofCustomer(0); });
    forms.registerForm(QStringLiteral("frmActivitylistofProspect"),
                       [] { return new frmActivitylistofCustomer(1); });
    // Instalments, the due list, prospects and complaints.
    forms.registerForm(QStringLiteral("frmActivityInstallation"),
                       [] { return new frmActivityInstallation; });
    forms.registerForm(QStringLiteral("frmActivityDueInst"), [] { return new frmActivityDueInst; });
    forms.registerForm(QStringLiteral("frmActivityProspectList"),
                       [] { return new frmActivityLeadList; });
    forms.registerForm(QStringLiteral("frmActivityLogComplaint"),
                       [] { return new frmActivityLogComplaint; });
}
