#include "shell/report_forms_ui.h"

#include "reports/frmBillItemWiseSale.h"
#include "reports/frmBillWisePurchase.h"
#include "reports/frmBillWiseSale.h"
#include "reports/frmCompanyWiseSale.h"
#include "reports/frmCustomerWiseSale.h"
#include "reports/frmCustomizeReports.h"
#include "reports/frmDailySalePurchaseReport.h"
#include "reports/frmDailySalesReturn.h"
#include "reports/frmDateWiseSale.h"
#include "reports/frmDumpItem.h"
#include "reports/frmExpiryReports.h"
#include "reports/frmFastMoving.h"
#include "reports/frmGroupCateegorywiseSaleCompany.h"
#include "reports/frmGroupCateegorywiseSaleLevel2.h"
#include "reports/frmItemBillwiseSale.h"
#include "reports/frmItemLedger.h"
#include "reports/frmItemWiseSale.h"
#include "reports/frmItemWiseStocks.h"
#include "reports/frmItemsmanwiseSale.h"
#include "reports/frmMonthlyItemWise.h"
#include "reports/frmMonthlyPurchase.h"
#include "reports/frmMonthlySale.h"
#include "reports/frmMonthlyStock.h"
#include "reports/frmPerformaReport.h"
#include "reports/frmReportforAutoPurchaseSheet.h"
#include "reports/frmStkSearch.h"
#include "reports/frmStockInHand.h"
#include "reports/frmStockReport.h"
#include "reports/frmStoctReportDetail.h"
#include "reports/frmStyleSizeStockReports.h"
#include "reports/frmSupplierItemWisePurchase.h"
#include "reports/frmcustomerwisesales.h"
#include "ui/form_manager_ui.h"

// Profit and the trading account.
#include "reports/frmBillWiseProfit.h"
#include "reports/frmDateWiseProfit.h"
#include "reports/frmMonthlyProfit.h"
#include "reports/frmPurchaseSaleReport.h"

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
    forms.registerForm(QStringLiteral("frmDailySalePurchaseReport"), [] { return new frmDailySalePurchaseReport; });
    forms.registerForm(QStringLiteral("frmCustomerWiseSale"), [] { return new frmCustomerWiseSale; });
    forms.registerForm(QStringLiteral("frmPerformaReport"), [] { return new frmPerformaReport; });
    forms.registerForm(QStringLiteral("frmReportforAutoPurchaseSheet"), [] { return new frmReportforAutoPurchaseSheet; });
    forms.registerForm(QStringLiteral("frmDailySalesReturn"), [] { return new frmDailySalesReturn(frmDailySalesReturn::Side::Sale); });
    forms.registerForm(QStringLiteral("frmDailyPurchaseReturn"), [] { return new frmDailySalesReturn(frmDailySalesReturn::Side::Purchase); });
    forms.registerForm(QStringLiteral("frmStockReport"), [] { return new frmStockReport; });
    forms.registerForm(QStringLiteral("frmItemWiseStocks"), [] { return new frmItemWiseStocks; });
    forms.registerForm(QStringLiteral("frmItemLedger"), [] { return new frmItemLedger; });
    forms.registerForm(QStringLiteral("frmStockInHand"), [] { return new frmStockInHand; });
    forms.registerForm(QStringLiteral("frmCompanyWiseSale"), [] { return new frmCompanyWiseSale; });
    forms.registerForm(QStringLiteral("frmItemsmanwiseSale"),
                       [] { return new frmItemsmanwiseSale; });
    forms.registerForm(QStringLiteral("frmItemBillwiseSale"),
                       [] { return new frmItemBillwiseSale; });
    forms.registerForm(QStringLiteral("frmcustomerwisesales"),
                       [] { return new frmcustomerwisesales; });
    forms.registerForm(QStringLiteral("frmStoctReportDetail"), [] { return new frmStoctReportDetail; });
    forms.registerForm(QStringLiteral("frmGroupCateegorywiseSaleLevel2"), [] { return new frmGroupCateegorywiseSaleLevel2; });
    forms.registerForm(QStringLiteral("frmGroupCateegorywiseSaleCompany"), [] { return new frmGroupCateegorywiseSaleCompany; });
    forms.registerForm(QStringLiteral("frmDumpItem"), [] { return new frmDumpItem; });
    forms.registerForm(QStringLiteral("frmFastMoving"), [] { return new frmFastMoving; });
    forms.registerForm(QStringLiteral("frmMonthlyStock"), [] { return new frmMonthlyStock; });
    forms.registerForm(QStringLiteral("frmBillWiseProfit"), [] { return new frmBillWiseProfit; });
    forms.registerForm(QStringLiteral("frmMonthlyProfit"), [] { return new frmMonthlyProfit; });
    forms.registerForm(QStringLiteral("frmDateWiseProfit"), [] { return new frmDateWiseProfit; });
    forms.registerForm(QStringLiteral("frmPurchaseSaleReport"), [] { return new frmPurchaseSaleReport; });
    forms.registerForm(QStringLiteral("frmSupplierItemWisePurchase"),
                       [] { return new frmSupplierItemWisePurchase; });
    // Reports users keep as SELECT statements.
    forms.registerForm(QStringLiteral("frmCustomizeReports"),
                       [] { return new frmCustomizeReports; });
    forms.registerForm(QStringLiteral("frmStkSearch"), [] { return new frmStkSearch; });
    forms.registerForm(QStringLiteral("frmExpiryReports"), [] { return new frmExpiryReports; });
    forms.registerForm(QStringLiteral("frmStyleSizeStockReports"),
                       [] { return new frmStyleSizeStockReports; });
}
