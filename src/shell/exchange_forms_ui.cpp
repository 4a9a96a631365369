#include "shell/exchange_forms_ui.h"

#include "exchange/frmImportData.h"
#include "exchange/frmImportDataList.h"
#include "exchange/frmMulticompanystockreport.h"
#include "exchange/frmStockInwordfromftp.h"
#include "exchange/frmftpBranchwiseorderlist.h"
#include "exchange/frmftpconfigrationforlocaldatabase.h"
#include "exchange/frmmultiCompanyDatewiseSalePurchase.h"
#include "exchange/frmmultiCompanyMonthlyPurchase.h"
#include "exchange/frmmultiCompanyMonthlySale.h"
#include "exchange/frmmulticompanymargeforHO.h"
#include "ui/form_manager_ui.h"

void RegisterExchangeForms() {
    FormManager& forms = FormManager::instance();
    forms.registerForm(
        QStringLiteral("frmImportData"), [] { return new frmImportData; }, FormPlacement::Owned);
    forms.registerForm(QStringLiteral("frmImportDataList"), [] { return new frmImportDataList; });
    forms.registerForm(QStringLiteral("frmftpconfigrationforlocaldatabase"),
                       [] { return new frmftpconfigrationforlocaldatabase; });
    forms.registerForm(QStringLiteral("frmftpBranchwiseorderlist"),
                       [] { return new frmftpBranchwiseorderlist; });
    forms.registerForm(QStringLiteral("frmStockInwordfromftp"),
                       [] { return new frmStockInwordfromftp; });
    forms.registerForm(QStringLiteral("frmmulticompanymargeforHO"),
                       [] { return new frmmulticompanymargeforHO; });
    forms.registerForm(QStringLiteral("frmMulticompanystockreport"),
                       [] { return new frmMulticompanystockreport; });
    forms.registerForm(QStringLiteral("frmmultiCompanyDatewiseSalePurchase"),
                       [] { return new frmmultiCompanyDatewiseSalePurchase; });
    forms.registerForm(QStringLiteral("frmmultiCompanyMonthlySale"),
                       [] { return new frmmultiCompanyMonthlySale; });
    forms.registerForm(QStringLiteral("frmmultiCompanyMonthlyPurchase"),
                       [] { return new frmmultiCompanyMonthlyPurchase; });
}
