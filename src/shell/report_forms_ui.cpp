#include "shell/report_forms_ui.h"

#include "reports/frmBillItemWiseSale.h"
#include "reports/frmBillWisePurchase.h"
#include "reports/frmBillWiseSale.h"
#include "reports/frmCompanyWiseSale.h"
#include "reports/frmcustomerwisesales.h"
#include "reports/frmDateWiseSale.h"
#include "reports/frmItemBillwiseSale.h"
#include "reports/frmItemsmanwiseSale.h"
#include "reports/frmItemWiseSale.h"
#include "reports/frmMonthlyItemWise.h"
#include "reports/frmMonthlyPurchase.h"
#include "reports/frmMonthlySale.h"
#include "ui/form_manager_ui.h"

void RegisterReportForms() {
    FormManager& forms = FormManager::instance();
    forms.registerForm(QStringLiteral("frmDateWiseSale"), [] { return new frmDateWiseSale; });
    forms.registerForm(QStringLiteral("frmMonthlySale"), [] { return new frmMonthlySale; });
    forms.registerForm(QStringLiteral("frmMonthlyPurchase"), [] { return new frmMonthlyPurchase; });
    forms.registerForm(QStringLiteral("frmBillWiseSale"), [] { return new frmBillWiseSale; });
    forms.registerForm(QStringLiteral("frmBillWisePurchase"), [] { return new frmBillWisePurchase; });
    forms.registerForm(QStringLiteral("frmItemWiseSale"), [] { return new frmItemWiseSale; });
    forms.registerForm(QStringLiteral("frmMonthlyItemWise"), [] { return new frmMonthlyItemWise; });
    forms.registerForm(QStringLiteral("frmBillItemWiseSale"), [] { return new frmBillItemWiseSale; });
    forms.registerForm(QStringLiteral("frmCompanyWiseSale"), [] { return new frmCompanyWiseSale; });
    forms.registerForm(QStringLiteral("frmItemsmanwiseSale"), [] { return new frmItemsmanwiseSale; });
    forms.registerForm(QStringLiteral("frmItemBillwiseSale"), [] { return new frmItemBillwiseSale; });
    forms.registerForm(QStringLiteral("frmcustomerwisesales"), [] { return new frmcustomerwisesales; });
}
