#include "shell/gst_forms_ui.h"

#include "gst/frmBillItemWiseVATReport.h"
#include "gst/frmGSTR1.h"
#include "gst/frmGSTR1AND2HSN.h"
#include "gst/frmGSTR2.h"
#include "gst/frmGSTR3B.h"
#include "gst/frmGSTR3BII.h"
#include "gst/frmMonthlyHeadWiseVATReport.h"
#include "gst/frmMonthlyVATReport.h"
#include "gst/frmTaxReport.h"
#include "gst/frmTaxReportNew.h"
#include "gst/frmVATfinalReport.h"
#include "ui/form_manager_ui.h"

void RegisterGstForms() {
    FormManager& forms = FormManager::instance();
    forms.registerForm(QStringLiteral("frmGSTR1"), [] { return new frmGSTR1; });
    forms.registerForm(QStringLiteral("frmGSTR2"), [] { return new frmGSTR2; });
    forms.registerForm(QStringLiteral("frmGSTR1AND2HSN"), [] { return new frmGSTR1AND2HSN; });
    forms.registerForm(QStringLiteral("frmGSTR3BII"), [] { return new frmGSTR3BII; });
    forms.registerForm(QStringLiteral("frmGSTR3B"), [] { return new frmGSTR3B; });
    forms.registerForm(QStringLiteral("frmTaxReportNew"), [] { return new frmTaxReportNew; });
    forms.registerForm(QStringLiteral("frmVATfinalReport"), [] { return new frmVATfinalReport; });
    forms.registerForm(QStringLiteral("frmMonthlyVATReport"), [] { return new frmMonthlyVATReport; });
    forms.registerForm(QStringLiteral("frmMonthlyHeadWiseVATReport"),
                       [] { return new frmMonthlyHeadWiseVATReport; });
    forms.registerForm(QStringLiteral("frmTaxReport"), [] { return new frmTaxReport; });
    forms.registerForm(QStringLiteral("frmBillItemWiseVATReport"),
                       [] { return new frmBillItemWiseVATReport; });
}
