#include "shell/ledger_report_forms_ui.h"

#include "accounts/frmBalanceSheet.h"
#include "accounts/frmDaybook.h"
#include "accounts/frmCustomerwisebalance.h"
#include "accounts/frmGroupWiseDetail.h"
#include "accounts/frmLedSchreen.h"
#include "accounts/frmLedger1.h"
#include "accounts/frmgrouptrial.h"
#include "accounts/frminterest.h"
#include "accounts/frmPLReport.h"
#include "accounts/frmPartyledger.h"
#include "accounts/frmVenderOutstanding.h"
#include "ui/form_manager_ui.h"

void RegisterLedgerReportForms() {
    FormManager& forms = FormManager::instance();
    forms.registerForm(QStringLiteral("frmLedger1"), [] { return new frmLedger1; });
    forms.registerForm(QStringLiteral("frmLedSchreen"), [] { return new frmLedSchreen; });
    forms.registerForm(QStringLiteral("frmgrouptrial"), [] { return new frmgrouptrial; });
    forms.registerForm(QStringLiteral("frmBalanceSheet"), [] { return new frmBalanceSheet; });
    forms.registerForm(QStringLiteral("frmGroupWiseDetail"), [] { return new frmGroupWiseDetail; });
    forms.registerForm(QStringLiteral("frmPartyledger"), [] { return new frmPartyledger; });
    forms.registerForm(QStringLiteral("frmDaybook"), [] { return new frmDaybook; });
    forms.registerForm(QStringLiteral("frmPLReport"), [] { return new frmPLReport; });
    forms.registerForm(QStringLiteral("frminterest"), [] { return new frminterest; });
    forms.registerForm(QStringLiteral("frmVenderOutstanding"), [] { return new frmVenderOutstanding; });
    forms.registerForm(QStringLiteral("frmCustomerwisebalance"), [] { return new frmCustomerwisebalance; });
}
