#include "shell/first_window_ui.h"

#include "billing/frmLoyaltyprograms.h"
#include "billing/frmSale1.h"
#include "billing/frmSale2.h"
#include "billing/frmTuch.h"
#include "inventory/frmAdjment.h"
#include "inventory/frmBatch.h"
#include "inventory/frmGnd.h"
#include "inventory/frmStockEntry.h"
#include "inventory/frmStockchecking.h"
#include "masters/account_forms_ui.h"
#include "masters/customer_forms_ui.h"
#include "masters/item_lookup_forms_ui.h"
#include "masters/item_master_forms_ui.h"
#include "masters/item_query_forms_ui.h"
#include "masters/scheme_salesman_forms_ui.h"
#include "printing/frmMultiBillPrinting.h"
#include "printing/frmViewer.h"
#include "purchase/frmPerformaPurchase.h"
#include "purchase/frmPurchase.h"
#include "purchase/frmPurchaseOrder.h"
#include "purchase/frmPurchaseOrderEntry.h"
#include "sales/frmPackingSlip.h"
#include "sales/frmPerformaInv.h"
#include "sales/frmSaleOrder.h"
#include "sales/frmSaleReturn.h"
#include "schema/frmReIndexingSql.h"
#include "shell/account_tool_forms_ui.h"
#include "shell/admin_forms_ui.h"
#include "shell/company_forms_ui.h"
#include "shell/crm_forms_ui.h"
#include "shell/exchange_forms_ui.h"
#include "shell/frmParameter.h"
#include "shell/frmStartdays.h"
#include "shell/frmUserRight.h"
#include "shell/frmmainho.h"
#include "shell/gst_forms_ui.h"
#include "shell/ledger_report_forms_ui.h"
#include "shell/note_forms_ui.h"
#include "shell/report_forms_ui.h"
#include "shell/user_rights.h"
#include "shell/voucher_forms_ui.h"
#include "ui/form_manager_ui.h"

void RegisterAllForms() {
    RegisterShellForms();
    RegisterCompanyAndUserForms();
    RegisterCashDayForms();
    RegisterUserRightForms();
    RegisterParameterForms();
    RegisterAccountForms();
    RegisterItemLookupForms();
    RegisterItemMasterForms();
    RegisterItemQueryForms();
    RegisterCustomerForms();
    RegisterSchemeSalesmanForms();
    RegisterDocumentFinder();
    RegisterMultiBillPrinting();
    RegisterBillingForms();
    RegisterAlternateBillingForm();
    RegisterLoyaltyForms();
    RegisterTouchBillingForm();
    RegisterPurchaseForms();
    RegisterPurchaseOrderForm();
    RegisterReorderListForm();
    RegisterPerformaPurchaseForm();
    RegisterBatchForms();
    RegisterStockTakingForm();
    RegisterStockEntryForm();
    RegisterTransferForms();
    RegisterPackingSlipForms();
    RegisterStockAdjustmentForms();
    RegisterSaleOrderForms();
    RegisterSaleReturnForms();
    RegisterPerformaInvoiceForm();
    RegisterReportForms();
    RegisterVoucherForms();
    RegisterNoteForms();
    RegisterAccountToolForms();
    RegisterLedgerReportForms();
    RegisterGstForms();
    RegisterExchangeForms();
    RegisterAdminForms();
    RegisterCrmForms();
    FormManager::instance().registerForm(
        QStringLiteral("frmReIndexingSql"),
        [] {
            // The program ends through the shell's one way out, which tests can watch.
            auto* f = new frmReIndexingSql;
            f->endProgram = [] { EndProgram(); };
            return f;
        },
        FormPlacement::Owned);
    InstallUserRights();
}

QWidget* ShowFirstWindow(FirstWindow w) {
    RegisterAllForms();
    return OpenFirstWindow(w);
}

QWidget* OpenFirstWindow(FirstWindow w) {
    FormManager& forms = FormManager::instance();
    switch (w) {
        // The company and computer forms end the program when they close as a first window.
        case FirstWindow::ComputerForm:
            return MarkedStartupWindow(forms.open(QStringLiteral("frmGetComputerSR")));
        case FirstWindow::CompanyCreation:
            return MarkedStartupWindow(forms.open(QStringLiteral("frmCompanyCreation")));
        case FirstWindow::CompanyList:
            return MarkedStartupWindow(forms.open(QStringLiteral("frmCompanyList")));
        case FirstWindow::Login:
            return forms.open(QStringLiteral("frmLoging"));
        case FirstWindow::MainWindow:
            return forms.open(QStringLiteral("frmmainho"));
        case FirstWindow::MainWindowAndCompanyList: {
            QWidget* m = forms.open(QStringLiteral("frmmainho"));
            QWidget* list = MarkedStartupWindow(forms.open(QStringLiteral("frmCompanyList")));
            if (m && list) {
                m->setEnabled(false);
                QObject::connect(list, &QObject::destroyed, m, [m] { m->setEnabled(true); });
            }
            return list;
        }
    }
    return nullptr;
}
