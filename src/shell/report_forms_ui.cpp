#include "shell/report_forms_ui.h"

#include "reports/frmDateWiseSale.h"
#include "reports/frmItemLedger.h"
#include "reports/frmItemWiseStocks.h"
#include "reports/frmStockInHand.h"
#include "reports/frmStockReport.h"
#include "ui/form_manager_ui.h"

void RegisterReportForms() {
    FormManager& forms = FormManager::instance();
    forms.registerForm(QStringLiteral("frmDateWiseSale"), [] { return new frmDateWiseSale; });
    forms.registerForm(QStringLiteral("frmStockReport"), [] { return new frmStockReport; });
    forms.registerForm(QStringLiteral("frmItemWiseStocks"), [] { return new frmItemWiseStocks; });
    forms.registerForm(QStringLiteral("frmItemLedger"), [] { return new frmItemLedger; });
    forms.registerForm(QStringLiteral("frmStockInHand"), [] { return new frmStockInHand; });
}
