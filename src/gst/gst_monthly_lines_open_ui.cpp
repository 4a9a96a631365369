#include "gst/frmBillItemWiseVATReport.h"
#include "gst/gst_monthly_ui.h"
#include "ui/form_manager_ui.h"

void OpenGstMonthLines(QWidget* /*from*/, bool sales, int month, const QString& code) {
    // The form manager places the window; one window, refilled in place.
    auto* lines = qobject_cast<frmBillItemWiseVATReport*>(
        FormManager::instance().open(QStringLiteral("frmBillItemWiseVATReport")));
    if (!lines) return;
    if (sales)
        lines->LoadDateWiseItemSaleVAT(month, code);
    else
        lines->LoadDateWiseItemPurVAT(month, code);
}
