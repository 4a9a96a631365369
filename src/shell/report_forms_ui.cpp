#include "shell/report_forms_ui.h"

#include "reports/frmCompanyWiseSale.h"
#include "reports/frmDateWiseSale.h"
#include "reports/frmItemBillwiseSale.h"
#include "reports/frmItemsmanwiseSale.h"
#include "reports/frmcustomerwisesales.h"
#include "ui/form_manager_ui.h"

void RegisterReportForms() {
    FormManager& forms = FormManager::instance();
    forms.registerForm(QStringLiteral("frmDateWiseSale"), [] { return new frmDateWiseSale; });
    forms.registerForm(QStringLiteral("frmCompanyWiseSale"), [] { return new frmCompanyWiseSale; });
    forms.registerForm(QStringLiteral("frmItemsmanwiseSale"), [] { return new frmItemsmanwiseSale; });
    forms.registerForm(QStringLiteral("frmItemBillwiseSale"), [] { return new frmItemBillwiseSale; });
    forms.registerForm(QStringLiteral("frmcustomerwisesales"), [] { return new frmcustomerwisesales; });
}
