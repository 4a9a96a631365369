/*
 * Checks the main window against a table of its menu items, then its captions, shortcut letters,
 * picture buttons, login change, closing, settings read at load, cash-day gate, update download
 * and access rights. A test usually triggers a command and compares the forms recorded in opened,
 * with their mode, report kind and presets, and the messages in inst->prompts with what it
 * expects. Both records pile up, so they are cleared before a command whose effect is to be seen
 * alone. Commands also read and write globals such as gFormMode, gDayEndFlag and gUserName; a
 * value the window reads at load must be set up before openMain(), and one meant to override it
 * afterwards.
 */
#include <QAction>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "ui/open_document_ui.h"
#include "main_window_test_support.h"
#include "scoped_changes.h"
#include "shell/main_window_load.h"

namespace {

// The menu tree and its commands as the shop's manual gives them. form: the
// form opened; "" no command; "-" separator; ">X" submenu X; "*SALE" the
// billing gate; "*LOGIN" change of login; "*UPDATE" the update download.
struct Row {
    // Array and index together name an item: MASTER_MENU with 5 is found by
    // menuItem("MASTER_MENU", 5) and has the object name "MASTER_MENU(5)".
    const char* array;
    // Numbering starts at 0 or 1 depending on the array and may have gaps: BIREPORT goes from 2 to
    // 4. It is therefore a key, not a position.
    int index;
    // Compared letter for letter, spelling and trailing blanks included, except for separators. A
    // doubled && is how Qt shows a single ampersand.
    const char* caption;
    const char* form;
    // Null means that the command must leave gFormMode untouched, not that it sets it to empty.
    const char* mode = nullptr;  // gFormMode set
    // Null again means untouched. It is independent of mode: "Product wise sale" sets SALE here
    // and leaves gFormMode alone.
    const char* kind = nullptr;  // gReportKind set
};

// Has to hold every item of the window, since the test compares the totals; a new menu item needs
// a row here. Several items may share one form and differ only in what they set: frmgrouptrial
// opens with TRIALBAL or GROUPTRIAL, and frmItemWiseSale with the kind SALE or PURCHASE.
const Row kMenu[] = {
    {"Create_company", 0, "Create Company", "frmCompanyCreation"},
    {"Create_company", 1, "Select Company", "frmCompanyList"},
    {"Create_company", 2, "Create User Master", "frmUserID"},
    {"Create_company", 3, "Change Login", "*LOGIN"},
    {"Create_company", 4, "Change Password", "frmChangePassword"},
    {"Create_company", 5, "User Rights", "frmUserRight"},
    {"Create_company", 6, "Database Re-Index", "frmReIndexingSql"},
    {"Create_company", 7, "Query Anilizer", "frmqueryAnalyzer"},
    {"Create_company", 8, "Define Computer", "frmGetComputerSR"},
    {"Create_company", 9, "Branch / Stores Master", "frmGnd"},
    {"Create_company", 10, "Apps Users", ""},
    {"MASTER_MENU", 1, "Create Ledger Group", "frmAccountGroup"},
    {"MASTER_MENU", 2, "Create Ledger ( Customer / Suppliers / Account)", "frmAccount"},
    {"MASTER_MENU", 3, "Create Category", "frmCategories"},
    {"MASTER_MENU", 4, "Create Mfg/Brand Master", "frmgcompany"},
    {"MASTER_MENU", 5, "Create Product Master", "frmProduct"},
    {"MASTER_MENU", 6, "Create Salesman", "frmSaleMan"},
    {"MASTER_MENU", 7, "Create Tax Masters", "frmTexMaster"},
    {"MASTER_MENU", 8, "Create Unit Master", "frmUnitMaster"},
    {"MASTER_MENU", 9, "Stock Entry", "frmStockEntry"},
    {"MASTER_MENU", 10, "Stock Adjustment", "frmAdjment"},
    {"MASTER_MENU", 11, "Create Scheme master", "frmScheme"},
    {"MASTER_MENU", 12, "Create Loyallty Program", "frmLoyaltyprograms"},
    {"MASTER_MENU", 13, "Customer entry", "frmCustomerMaster", "CUSTOMER"},
    {"MASTER_MENU", 14, "Customer List", "frmCustomerList"},
    {"MASTER_MENU", 15, "Product List", "frmProductList"},
    {"MASTER_MENU", 16, "HSN Code", "frmHSNCode"},
    {"MENU_SALE", 1, "Sale Invoice", "*SALE"},
    {"MENU_SALE", 2, "Sales Return", "frmSaleReturn"},
    {"MENU_SALE", 3, "Performa / Challan Entry", "frmPerformaInv"},
    {"MENU_SALE", 4, "Sales Order", "frmSaleOrder"},
    {"MENU_SALE", 5, "Stock Outword to Branch / Stores", "frmstockoutwordtoBranch"},
    {"MENU_SALE", 6, "Packing Slip", "frmPackingSlip"},
    {"MENU_SALE", 7, "Stock Conversion", "frmStockConversion"},
    {"MENU_SALE", 8, "Day Start && End", "frmStartdays", "START"},
    {"MENU_PURCHASE_ID", 1, "Purchase Invoice", "frmPurchase"},
    {"MENU_PURCHASE_ID", 2, "Purchase Return", "frmpurreturn"},
    {"MENU_PURCHASE_ID", 3, "Performa Purchase / Challan entry", "frmPerformaPurchase"},
    {"MENU_PURCHASE_ID", 4, "Purchase Order Entry", "frmPurchaseOrderEntry"},
    {"MENU_PURCHASE_ID", 5, "Stock Inword from Branch / Stores", "frmStockInwordfromBranch"},
    {"MENU_PURCHASE_ID", 6, "Debit Notes", "frmDrCrNotes"},
    {"MENU_PURCHASE_ID", 7, "Credit Notes", "frmCreditnote"},
    {"ACCOUNT_MENU", 1, "Cash Receipt", "frmCashReceived"},
    {"ACCOUNT_MENU", 2, "Cash Payment", "frmCashPayment"},
    {"ACCOUNT_MENU", 3, "Deposit", "frmBankRecive"},
    {"ACCOUNT_MENU", 4, "Withdrawal", "frmBankPayment"},
    {"ACCOUNT_MENU", 5, "Jounral", "frmjounral"},
    {"ACCOUNT_MENU", 6, "-", "-"},
    {"ACCOUNT_MENU", 7, "Voucher List", "frmAccountList"},
    {"ACCOUNT_MENU", 8, "Day Book", "frmDaybook"},
    {"ACCOUNT_MENU", 9, "Party Ledger", "frmPartyledger"},
    {"ACCOUNT_MENU", 10, "Bank Statement && Reco", "frmBankReco"},
    {"ACCOUNT_MENU", 11, "Trail Balance", "frmgrouptrial", "TRIALBAL"},
    {"ACCOUNT_MENU", 12, "Group Trail Balance", "frmgrouptrial", "GROUPTRIAL"},
    {"ACCOUNT_MENU", 13, "Interest Calculation", "frminterest"},
    {"ACCOUNT_MENU", 14, "Balance Sheet", "frmBalanceSheet"},
    {"ACCOUNT_MENU", 15, "PL Sheet", "frmPLReport"},
    {"REPORT_MENU", 0, "Sales Reports", ">MENU_REPORT_SALE"},
    {"MENU_REPORT_SALE", 1, "Daily Sale && Purchase", "frmDailySalePurchaseReport"},
    {"MENU_REPORT_SALE", 2, "Sales Sheet", "frmMonthlySale"},
    {"MENU_REPORT_SALE", 3, "Product wise sale", "frmItemWiseSale", nullptr, "SALE"},
    {"MENU_REPORT_SALE", 4, "Product Date Wise sale && Purchase", "frmItemBillwiseSale"},
    {"MENU_REPORT_SALE", 5, "Compay && Catgory wise sale", "frmCompanyWiseSale"},
    {"MENU_REPORT_SALE", 6, "Date wise Sale", "frmDateWiseSale"},
    {"MENU_REPORT_SALE", 7, "Head wise sale", "frmCustomerWiseSale"},
    {"MENU_REPORT_SALE", 8, "Batch / Style /Size wise sale", "frmStyleSizeStockReports"},
    {"MENU_REPORT_SALE", 9, "Customize Report", "frmCustomizeReports"},
    {"MENU_REPORT_SALE", 10, "Salesman wise Sale", "frmItemsmanwiseSale"},
    {"MENU_REPORT_SALE", 11, "Perforama Sale", "frmPerformaReport", nullptr, "SALE"},
    {"MENU_REPORT_SALE", 12, "Sales && Purchase Report", "frmReportforAutoPurchaseSheet"},
    {"MENU_REPORT_SALE", 13, "-", "-"},
    {"MENU_REPORT_SALE", 14, "Customer Wise Sale", "frmcustomerwisesales", "CUSTOMERSALE"},
    {"MENU_REPORT_SALE", 15, "Customer Loyallty Points", "frmcustomerwisesales", "CUSTOMERPOINT"},
    {"MENU_REPORT_SALE", 16, "Top most valuable customers", "frmCustomertopmostvaluable"},
    {"MENU_REPORT_SALE", 17, "Customer wise interested items list",
     "frmCustomerwiseInteresteditemlist"},
    {"MENU_REPORT_SALE", 18, "-", "-"},
    {"MENU_REPORT_SALE", 19, "Daily Sales Return Report", "frmDailySalesReturn", "BILL"},
    {"MENU_REPORT_SALE", 20, "Product wise Sales Return", "frmDailySalesReturn", "ITEM"},
    {"REPORT_MENU", 1, "Purchase Reports", ">MENU_REPORT_PUR"},
    {"MENU_REPORT_PUR", 0, "Daily Purchase Sheet", "frmDailySalePurchaseReport"},
    {"MENU_REPORT_PUR", 1, "Monthly Purchase Sheet", "frmMonthlyPurchase"},
    {"MENU_REPORT_PUR", 2, "Pur && sale report", "frmPurchaseSaleReport"},
    {"MENU_REPORT_PUR", 3, "Product wise purchase", "frmItemWiseSale", nullptr, "PURCHASE"},
    {"MENU_REPORT_PUR", 4, "Supplier wise purchase", "frmSupplierItemWisePurchase",
     "ITEM_WISE_PUR"},
    {"MENU_REPORT_PUR", 5, "Category Wise Purchase", "frmSupplierItemWisePurchase",
     "CATEGORYWISEPUR"},
    {"MENU_REPORT_PUR", 6, "Company/ Brand Wise Purchase", "frmSupplierItemWisePurchase",
     "COMPANYWISEPUR"},
    {"MENU_REPORT_PUR", 7, "Performa Purchase", "frmPerformaReport", nullptr, "PURCHASE"},
    {"MENU_REPORT_PUR", 8, "-", "-"},
    {"MENU_REPORT_PUR", 9, "Date Wise Purchase Return", "frmDailyPurchaseReturn", "BILL"},
    {"MENU_REPORT_PUR", 10, "Supplier Wise Purchase Return", "frmDailyPurchaseReturn", "ITEM"},
    {"REPORT_MENU", 2, "Business intelligence report ", ">BIREPORT"},
    {"BIREPORT", 0, "Category Wise Daily Sale && Purchase Analysis Report",
     "frmGroupCateegorywiseSaleCompany"},
    {"BIREPORT", 1, "Company Wise Daily Sale && Purchase Analysis Report",
     "frmGroupCateegorywiseSaleCompany"},
    {"BIREPORT", 2, "Category Analysis Report", "frmGroupCateegorywiseSaleLevel2"},
    {"BIREPORT", 4, "Company/Month Wise Analysis Report", ""},
    {"BIREPORT", 5, "Fast moving items", ""},
    {"BIREPORT", 6, "Dump Items ", ""},
    {"BIREPORT", 7, "Salesman commission", "frmSalesMancommission"},
    {"BIREPORT", 8, "Bill Wise Profit", "frmBillWiseProfit"},
    {"REPORT_MENU", 3, "Stock Reports", ">Stockreportmenu"},
    {"Stockreportmenu", 1, "Batch List", "frmBatch"},
    {"Stockreportmenu", 2, "Product Query", "frmProductQuery"},
    {"Stockreportmenu", 3, "Stock summary", "frmStockReport"},
    {"Stockreportmenu", 4, "Sales && Stock  Report", "frmStoctReportDetail"},
    {"Stockreportmenu", 5, "Style/Size/Colour/Company wise Stock Reports",
     "frmStyleSizeStockReports"},
    {"Stockreportmenu", 6, "Check Stock level", "frmMonthlyStock"},
    {"Stockreportmenu", 7, "Stock in hand", "frmStockInHand"},
    {"Stockreportmenu", 8, "Date wise stock Outword List", "frmDailystockoutwordlist"},
    {"Stockreportmenu", 9, "Date wise Stock inword list", "frmDailyStockinwordlist"},
    {"Stockreportmenu", 10, "Stock Search", "frmStkSearch"},
    {"REPORT_MENU", 4, "GST Reports", ">MENU_REPORT_TAX"},
    {"MENU_REPORT_TAX", 1, "GST Report for Sale", "frmTaxReportNew", "Sale"},
    {"MENU_REPORT_TAX", 2, "GST Report for Sale (Monthly)", "frmMonthlyVATReport", "SALE"},
    {"MENU_REPORT_TAX", 3, "GST Report for Purchase", "frmTaxReportNew", "Purchase"},
    {"MENU_REPORT_TAX", 4, "GST Report for Purchase(Monthly)", "frmMonthlyVATReport", "PURCHASE"},
    {"MENU_REPORT_TAX", 5, "Gst summary report", "frmVATfinalReport"},
    {"MENU_REPORT_TAX", 6, "GSTR-3B", "frmGSTR3BII"},
    {"MENU_REPORT_TAX", 7, "GSTR-1", "frmGSTR1"},
    {"MENU_REPORT_TAX", 8, "GSTR-2", "frmGSTR2"},
    {"REPORT_MENU", 5, "Ouststanding reports", ">MENU_REPORT_OUTSTANDING"},
    {"MENU_REPORT_OUTSTANDING", 0, "Suppliers outstanding reports", "frmVenderOutstanding", "C"},
    {"MENU_REPORT_OUTSTANDING", 1, "Customer outstanding reports", "frmCustomerwisebalance"},
    {"MENU_REPORT_OUTSTANDING", 2, "Sales Head wise outstanding", "frmVenderOutstanding", "D"},
    {"REPORT_MENU", 6, "Batch / Expiry wise  reporting", "frmExpiryReports"},
    {"REPORT_MENU", 7, "Fast Moving Product", "frmFastMoving"},
    {"REPORT_MENU", 8, "Dump Products", "frmDumpItem"},
    {"REPORT_MENU", 9, "Loyalty report", "frmLoyaltyReport"},
    {"REPORT_MENU", 10, "Customer Loyalty Points", "frmLoyaltypointscustomer"},
    {"HO_MENU", 0, "Ftp Configration", "frmftpconfigrationforlocaldatabase"},
    {"HO_MENU", 1, "Branch Configration for HO", "frmmulticompanymargeforHO"},
    {"HO_MENU", 2, "Stock Inword from FTP", "frmStockInwordfromftp"},
    {"HO_MENU", 3, "Stock Inword", "frmStockInwordfromBranch"},
    {"HO_MENU", 4, "Stock Outword", "frmstockoutwordtoBranch"},
    {"HO_MENU", 5, "Branch wise Sales Order List ", "frmftpBranchwiseorderlist"},
    {"HO_MENU", 6, "Pricing Logic", ""},
    {"HO_MENU", 7, "-", "-"},
    {"HO_MENU", 8, "Vodizi Monthly Sales for all companies", "frmmultiCompanyMonthlySale"},
    {"HO_MENU", 9, "Vodizi Monthly Purchase for all companies", "frmmultiCompanyMonthlyPurchase"},
    {"HO_MENU", 10, "Vodizi Daily Sales Report  for all companies",
     "frmmultiCompanyDatewiseSalePurchase"},
    {"HO_MENU", 11, "Vodizi Daily Purchase Report for all companies",
     "frmmultiCompanyDatewiseSalePurchase"},
    {"HO_MENU", 12, "Vodizi Stock Report for all Companies", "frmMulticompanystockreport"},
    {"CRM_M", 1, "Prospect ", "frmCustomerMaster", "PROSPECT"},
    {"CRM_M", 2, "Enquiry / Lead Entry ", "frmActivityEnquiry"},
    {"CRM_M", 3, "Activity", "frmActivityEntry"},
    {"CRM_M", 4, "All Activity List", "frmActivityList"},
    {"CRM_M", 5, "Prospect Activity List", "frmActivitylistofProspect"},
    {"CRM_M", 6, "Customer Activity List", "frmActivitylistofCustomer"},
    {"CRM_M", 7, "Prospect List && activity", "frmActivityProspectList"},
    {"CRM_M", 8, "Create Installment & Activity", "frmActivityInstallation"},
    {"CRM_M", 9, "Due Installment list", "frmActivityDueInst"},
    {"CRM_M", 10, "Bulk Email && SMS", "frmActivityDueInst"},
    {"CRM_M", 11, "Complaint", "frmActivityLogComplaint"},
    {"CRM_M", 12, "Assign Complaint", ""},
    {"CRM_M", 13, "Complaint Status", ""},
    {"MENU_UTILITY", 1, "System parameters", "frmParameter"},
    {"MENU_UTILITY", 2, "Import Data from Excel", "frmImportData"},
    {"MENU_UTILITY", 3, "Data Backup", "frmBackup"},
    {"MENU_UTILITY", 4, "Financial year closing", "frmClosingData"},
    {"MENU_UTILITY", 5, "Delete Utility", "frmDeleteUtility", "Delete"},
    {"MENU_UTILITY", 6, "Delete category wise stock", "frmDeleterecordwithcategory"},
    {"MENU_UTILITY", 7, "Account settlement", "frmAccountSattlement"},
    {"MENU_UTILITY", 8, "Stock Tacking", "frmStockchecking"},
    {"MENU_UTILITY", 9, "Cheque Printing", "frmChPrint"},
    {"MENU_UTILITY", 10, "Label Printing", ""},
    {"MENU_UTILITY", 11, "View log", "frmViewLog"},
    {"mnuButtonMenu", 0, "Button Menu", "frmMain"},
    {"mnuButtonMenu", 1, "Verify Records", "frmVerifyRecords"},
    {"Submitprob", 0, "Download 'Varn' Latest Version ", "*UPDATE"},
    {"Submitprob", 1, "Send your queries", "frmsysSendyourQuries"},
};

// The commands that give their target a setting before showing it.
struct PresetRow {
    // Must match the array and index of a row in kMenu, because presets are looked up only from
    // there; an entry that matches no row checks nothing.
    const char* array;
    int index;
    // Compared as a list, so the order counts as well as the content.
    QList<FormPreset> presets;
};
// Here lies the difference between some items that open the same form: BIREPORT 0 and 1 both open
// frmGroupCateegorywiseSaleCompany but select entry 1 and entry 2 of txtCategory, and HO_MENU 10
// and 11 tick Option1 and Option2.
const PresetRow kPresets[] = {
    {"ACCOUNT_MENU", 11, {{FormPreset::Kind::Caption, "", "Trial Balance", 0}}},
    {"ACCOUNT_MENU",
     12,
     {{FormPreset::Kind::Caption, "", "Group Trial Balance . . .", 0},
      {FormPreset::Kind::Disable, "Frame1(0)", "", 0}}},
    {"MENU_REPORT_PUR", 0, {{FormPreset::Kind::CheckOn, "OpPurchase", "", 0}}},
    {"BIREPORT", 0, {{FormPreset::Kind::SelectEntry, "txtCategory", "", 1}}},
    {"BIREPORT", 1, {{FormPreset::Kind::SelectEntry, "txtCategory", "", 2}}},
    {"HO_MENU", 10, {{FormPreset::Kind::CheckOn, "Option1", "", 0}}},
    {"HO_MENU", 11, {{FormPreset::Kind::CheckOn, "Option2", "", 0}}},
};

// Names are matched with their letter case, and the first match wins, so an item's presets belong
// together in one entry.
QList<FormPreset> presetsOf(const QString& array, int index) {
    for (const PresetRow& p : kPresets)
        if (array == QLatin1String(p.array) && p.index == index) return p.presets;
    // An item without an entry is expected to open its form with no presets, so a stray preset
    // fails the test too.
    return {};
}

// A value no row of the table uses, which tells a global the command left alone from one it set,
// even if it set it to an empty string.
const char* const kUnset = "(unset)";

}  // namespace

// Walks the table once on a single window. Each row is checked for looks first, then triggered,
// and the branches follow the special marks in form before the plain case of one form opened.
TEST_F(MainWindowTest, EveryMenuItemHasItsCaptionStateAndCommand) {
    // Takes the place of opening documents for the whole walk, so an address a command wants to
    // open ends here and is reported as opened.
    const auto documents = ScopedHook(SetOpenDocumentHook, [](const QString&) { return true; });
    frmmainho* w = openMain();
    ASSERT_TRUE(w);
    // Counts the rows that were really looked at, so that a row skipped by mistake shows in the
    // total after the loop.
    int checked = 0;
    for (const Row& r : kMenu) {
        const QString where = QStringLiteral("%1(%2)").arg(r.array).arg(r.index);
        SCOPED_TRACE(where.toStdString());
        const QString form = QString::fromUtf8(r.form);
        // Skipped before the count is raised. Triggering it would close the window that w points
        // to and leave the remaining rows without one.
        if (form == "*LOGIN") continue;  // closes the window: its own test
        QAction* a = w->menuItem(r.array, r.index);
        ASSERT_TRUE(a);
        // For a separator the caption in the table is only a placeholder; what matters is
        // isSeparator() below.
        if (form != "-") {
            EXPECT_EQ(a->text(), QString::fromUtf8(r.caption));
        }
        EXPECT_EQ(a->objectName(), where);
        EXPECT_TRUE(a->isVisible());
        EXPECT_TRUE(a->isEnabled());
        ++checked;
        if (form == "-") {
            EXPECT_TRUE(a->isSeparator());
            continue;
        }
        // ">BIREPORT" expects a submenu with the object name BIREPORT, the same name its own rows
        // carry as their array. Nothing is triggered for such a row.
        if (form.startsWith('>')) {
            ASSERT_TRUE(a->menu());
            EXPECT_EQ(a->menu()->objectName(), form.mid(1));
            continue;
        }

        // What earlier rows opened and asked is dropped, so that the checks below see this command
        // alone.
        opened.clear();
        inst->prompts.asked.clear();
        // A screen may tell something as it loads (the copy screen without Sqllocal.txt).
        inst->prompts.told.clear();
        // Both globals get the marker before the trigger; comparing afterwards shows whether the
        // command wrote to them.
        gFormMode = kUnset;
        gReportKind = kUnset;
        a->trigger();
        // An item without a command still shows and is enabled, but choosing it must neither open
        // a form nor tell anything.
        if (form.isEmpty()) {
            EXPECT_TRUE(opened.isEmpty());
            EXPECT_TRUE(inst->prompts.told.isEmpty());
            continue;
        }
        // Only the question is counted here; the replies and the address opened have their own
        // test.
        if (form == "*UPDATE") {
            EXPECT_EQ(inst->prompts.asked.size(), 1);
            EXPECT_TRUE(opened.isEmpty());
            continue;
        }
        // The gate leads to frmSale2 when the day-end switch is off and gOrgName is not "Vir Idu".
        // The gate's other ways are tried in the cash-day test.
        const QString expected = form == "*SALE" ? QStringLiteral("frmSale2") : form;
        // Must stop the test on failure, since the lines below read opened[0].
        ASSERT_EQ(openedForms(), QStringList{expected});
        EXPECT_EQ(opened[0].formMode, r.mode ? QString::fromUtf8(r.mode) : QString(kUnset));
        EXPECT_EQ(opened[0].reportKind, r.kind ? QString::fromUtf8(r.kind) : QString(kUnset));
        EXPECT_EQ(opened[0].presets, presetsOf(r.array, r.index));
        // Every form opens inside the main window or above it, once.
        QWidget* f = FormManager::instance().find(expected);
        ASSERT_TRUE(f);
        EXPECT_TRUE(f->isVisible());
        // Closed before the next row, as several rows share a form and each has to open it anew.
        FormManager::instance().close(expected);
    }
    // The one missing is the change of login, the only row skipped before counting.
    EXPECT_EQ(checked, int(std::size(kMenu)) - 1);
    // Every item the window shows is in the table.
    int items = 0;
    // The walk has shown that each row exists in the window; equal totals then show that the
    // window has no item the table lacks.
    for (const MenuArray& a : MenuArrays()) items += a.items.size();
    EXPECT_EQ(items, int(std::size(kMenu)));
}

TEST_F(MainWindowTest, MenuBarCaptionsAndWindowCaption) {
    frmmainho* w = openMain();
    QStringList captions, names;
    for (QAction* a : w->menuBar()->actions()) {
        // The ampersand marks the shortcut letter and is taken out, so moving it to another letter
        // does not disturb this check.
        captions << QString(a->text()).remove(QLatin1Char('&'));
        names << a->objectName();
    }
    EXPECT_EQ(captions, (QStringList{"Creation", "Master", "Sale", "Purchase", "Account", "Report",
                                     "HO", "CRM", "Utility", "Help"}));
    // Object names have a letter case of their own: "sale" and "ho" where the captions read "Sale"
    // and "HO". topMenu() is called with these names, so they must not follow a change of caption.
    EXPECT_EQ(names, (QStringList{"Creation", "Master", "sale", "Purchase", "Account", "Report",
                                  "ho", "CRM", "Utility", "Help"}));
    EXPECT_TRUE(w->windowTitle().startsWith("Varn "));
    // Three numbers without leading zeros: "Varn 1.0.12" passes, while "Varn 1.02.3" and "Varn
    // 1.0" do not.
    EXPECT_TRUE(QRegularExpression("^Varn (0|[1-9]\\d*)\\.(0|[1-9]\\d*)\\.(0|[1-9]\\d*)$")
                    .match(w->windowTitle())
                    .hasMatch())
        << w->windowTitle().toStdString();
    // The status bar: company, user, Num, Caps, date, time.
    EXPECT_EQ(w->panelText(1), "ANAND STORES");
    // Nobody is logged in when the window opens, so the user panel starts empty.
    EXPECT_EQ(w->panelText(2), "");
    EXPECT_EQ(w->panelText(3), "NUM");
    EXPECT_EQ(w->panelText(4), "CAPS");
    EXPECT_EQ(w->panelText(5), QDate::currentDate().toString("dd/MM/yyyy"));
    // The time moves on while the test runs, so only its presence is checked.
    EXPECT_FALSE(w->panelText(6).isEmpty());
    // Company and user show at the next resize.
    gUserName = "RAVI";
    w->resize(w->width() + 10, w->height());
    QApplication::sendPostedEvents();
    // Called directly as well, so that the check does not depend on the resize event having been
    // delivered.
    w->refreshStatusPanels();
    EXPECT_EQ(w->panelText(2), "RAVI");
}

// Every top menu opens with Alt and a letter of its own, and the window
// starts maximised so that the working forms get the whole screen.
TEST_F(MainWindowTest, TopMenusOpenWithAltAndALetterOfTheirOwn) {
    frmmainho* w = openMain();
    EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
    w->show();
    w->activateWindow();
    // Shortcuts reach only the active window, so without this wait the Alt keys sent below could
    // be lost.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QMap<QString, QString> letters;  // letter -> menu
    for (QAction* a : w->menuBar()->actions()) {
        // Gives the Alt combination for the letter after the ampersand, such as Alt+S for "&Sale",
        // and an empty sequence when the caption marks none.
        const QKeySequence mnemonic = QKeySequence::mnemonic(a->text());
        ASSERT_FALSE(mnemonic.isEmpty()) << a->objectName().toStdString();
        const QString letter = mnemonic.toString();
        // Two menus with one letter would make the shortcut ambiguous, and neither would open at
        // once. The message names both menus.
        EXPECT_FALSE(letters.contains(letter))
            << letter.toStdString() << " opens both " << letters.value(letter).toStdString()
            << " and " << a->objectName().toStdString();
        letters.insert(letter, a->objectName());
    }
    EXPECT_EQ(letters.size(), 10);
    for (auto it = letters.begin(); it != letters.end(); ++it) {
        SCOPED_TRACE(it.value().toStdString());
        // The text kept in the map is turned back into a key with its modifiers, which is the form
        // keyClick needs.
        const QKeyCombination key = QKeySequence(it.key())[0];
        QTest::keyClick(w, key.key(), key.keyboardModifiers());
        QMenu* menu = w->topMenu(it.value());
        // Polls for up to half a second, because the menu need not be visible the moment the key
        // has been sent.
        EXPECT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 500));
        // Escape closes the menu, a second one leaves the menu bar.
        QTest::keyClick(menu, Qt::Key_Escape);
        QTest::keyClick(w->menuBar(), Qt::Key_Escape);
        // The menu has to be gone before the next letter is pressed, or that key would go to the
        // open menu instead of the window.
        EXPECT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }, 500));
    }
}

TEST_F(MainWindowTest, PictureButtonsRunTheirCommands) {
    // The position in this array is the button's index, so the login keeps row 0 although the loop
    // starts at 1.
    const char* const expected[17][2] = {
        {"Login", "frmLoging"},
        {"Backup", "frmBackup"},
        {"Account Head", "frmAccount"},
        {"Product Entry", "frmProduct"},
        {"Tax Entry", "frmTexMaster"},
        {"Sales Person", "frmSaleMan"},
        {"Sales Entry", "frmSale2"},
        {"Sale Sheet", "frmMonthlySale"},
        {"Purchase Entry", "frmPurchase"},
        {"Sale Return", "frmSaleReturn"},
        {"Purchase Return", "frmpurreturn"},
        {"Proforma Sale", "frmPerformaInv"},
        {"Party Ledger", "frmPartyledger"},
        {"Stock Search", "frmStkSearch"},
        {"Profit Report", "frmMonthlyProfit"},
        {"Daily Sales and Purchase Report", "frmDailySalePurchaseReport"},
        {"Sales Order Entry", "frmSaleOrder"},
    };
    frmmainho* w = openMain();
    // Starts at 1 because button 0 opens the login, which replaces the window that the other
    // buttons belong to.
    for (int i = 1; i < 17; ++i) {
        SCOPED_TRACE(i);
        QToolButton* b = w->pictureButton(i);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->objectName(), QString("Image1(%1)").arg(i));
        EXPECT_EQ(b->toolTip(), expected[i][0]);
        opened.clear();
        b->click();
        ASSERT_EQ(openedForms(), QStringList{expected[i][1]});
        FormManager::instance().close(expected[i][1]);
    }
    // Only the tooltip of this button is compared; the change of login is tried through the menu
    // in a test of its own.
    EXPECT_EQ(w->pictureButton(0)->toolTip(), "Login");
    // "Tax Entry" puts its form at the top.
    w->pictureButton(4)->click();
    EXPECT_EQ(opened.last().presets, (QList<FormPreset>{{FormPreset::Kind::Top, "", "", 10}}));
    // The position is read from the widget around the form, because that is what moves inside the
    // main window.
    EXPECT_EQ(FormManager::instance().find("frmTexMaster")->parentWidget()->y(), 0);
}

TEST_F(MainWindowTest, LoginReplacesTheMainWindowAndEveryFormInIt) {
    frmmainho* w = openMain();
    // Opens the product master, and the next line the system parameters, so that two forms are
    // inside the window when it is replaced.
    w->menuItem("MASTER_MENU", 5)->trigger();
    w->menuItem("MENU_UTILITY", 1)->trigger();
    ASSERT_TRUE(FormManager::instance().isOpen("frmProduct"));
    // Drops the two forms just opened, so that the list below holds only what the change of login
    // opens.
    opened.clear();
    w->menuItem("Create_company", 3)->trigger();
    // Closed forms are deleted later, by posted events; without sending these, main would not yet
    // be null below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(FormManager::instance().isOpen("frmmainho"));
    EXPECT_FALSE(FormManager::instance().isOpen("frmProduct"));
    EXPECT_FALSE(FormManager::instance().isOpen("frmParameter"));
    // The unload showed the exit backup; the login took it away again.
    EXPECT_EQ(openedForms(), (QStringList{"frmAutoBackup", "frmLoging"}));
    EXPECT_FALSE(FormManager::instance().isOpen("frmAutoBackup"));
    EXPECT_TRUE(FormManager::instance().isOpen("frmLoging"));
    // main turns null by itself when the window is destroyed, so this proves a deletion and not
    // merely a hidden window.
    EXPECT_TRUE(main.isNull());
}

TEST_F(MainWindowTest, ClosingTheMainWindowLeavesTheExitBackup) {
    frmmainho* w = openMain();
    // Opens the day book, to show that a form inside the window goes with it.
    w->menuItem("ACCOUNT_MENU", 8)->trigger();
    opened.clear();
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main.isNull());
    EXPECT_FALSE(FormManager::instance().isOpen("frmDaybook"));
    // The counterpart of the login change: the same exit backup appears, but no login follows, so
    // the backup stays open.
    EXPECT_EQ(openedForms(), QStringList{"frmAutoBackup"});
    EXPECT_TRUE(FormManager::instance().isOpen("frmAutoBackup"));
}

TEST_F(MainWindowTest, LoadReadsTheInstallationsSmsRowAndDayEndSwitch) {
    const QString insert =
        "INSERT INTO SMS (INSTDIR, SMSSALE, SMSRECEIPT, SMSBALANCE, SMSRepair, SMSSALESORD, "
        "SMSSALESORDBRANCH, "
        "TEMPSMSSALE, TEMPSMSBALANCE, TEMPSMSRECEIPT, TEMPSMSRepair, TEMPSMSSALESORD, "
        "TEMPSMSSALESORDBRANCH) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    // Another installation's row goes in first, so a load that takes the first row it finds would
    // show "other" and T9.
    gMainConn.exec(insert, {"B24001", "other", "", "", "", "", "", "T9", "", "", "", "", ""});
    // The template columns run sale, balance, receipt, while the text columns run sale, receipt,
    // balance. So T2 belongs to the balance and T3 to the receipt, as the checks below expect.
    gMainConn.exec(insert, {"A24001", "Bill <BILLNO>", "Rcpt", "Bal", QVariant(), "Ord", "Branch",
                            "T1", "T2", "T3", "T4", "T5", "T6"});
    gMainConn.exec("INSERT INTO PMeter (INSTDIR, DayEnd) VALUES (?, ?)", {"B24001", 1});
    // The Null switch belongs to this installation and the 1 to the other, so a result of 1 would
    // mean the wrong row or no reading at all.
    gMainConn.exec("INSERT INTO PMeter (INSTDIR, DayEnd) VALUES (?, ?)", {"A24001", QVariant()});
    // Stale values on purpose: a Null in the row has to overwrite them with an empty text and with
    // 0.
    gSmsRepair = "old";
    gDayEndFlag = 1;
    openMain();
    EXPECT_EQ(gSmsSale, "Bill <BILLNO>");
    EXPECT_EQ(gSmsReceipt, "Rcpt");
    EXPECT_EQ(gSmsBalance, "Bal");
    EXPECT_EQ(gSmsRepair, "");  // Null gives ""
    EXPECT_EQ(gSmsSaleOrd, "Ord");
    EXPECT_EQ(gSmsSaleOrdBranch, "Branch");
    EXPECT_EQ(gSmsSaleTemplateId, "T1");
    EXPECT_EQ(gSmsBalanceTemplateId, "T2");
    EXPECT_EQ(gSmsReceiptTemplateId, "T3");
    EXPECT_EQ(gSmsRepairTemplateId, "T4");
    EXPECT_EQ(gSmsSaleOrdTemplateId, "T5");
    EXPECT_EQ(gSmsSaleOrdBranchTemplateId, "T6");
    EXPECT_EQ(gDayEndFlag, 0);  // a Null dayend

    // Without rows of the installation everything keeps its value.
    delete main.data();
    // Neither SMS nor PMeter has a row for this one.
    gInstDir = "C24001";
    gDayEndFlag = 1;
    openMain();
    EXPECT_EQ(gSmsSale, "Bill <BILLNO>");
    // A missing row is not the same as a Null: the Null above gave 0, while here the 1 set before
    // the load has to survive.
    EXPECT_EQ(gDayEndFlag, 1);
}

// Runs each case through three openers, since the menu, the picture button and the button menu
// must all pass the same gate. The result depends on the switch, the user's own days and the
// organisation's name.
TEST_F(MainWindowTest, SaleInvoiceGoesThroughTheCashDay) {
    // A dayEnd of 0 leaves the day open and 1 marks it closed. The start date is fixed in the
    // past, so an open day is accepted whatever its date.
    auto addDay = [](const QString& user, int dayEnd) {
        gCompanyConn.exec("INSERT INTO DayStarandEnd (UserID, Startdate, Dayend) VALUES (?, ?, ?)",
                          {user, SqlDateParam(QDate(2024, 5, 2)), dayEnd});
    };
    struct Case {
        const char* name;
        // Goes into gDayEndFlag. With 0 billing opens whether or not the user has a day.
        int flag;
        // Goes into gUserName, which has to be the UserID of an open day when the switch is on.
        const char* user;
        // Goes into gOrgName. Exactly "Vir Idu" leads to frmSale1; another letter case or blanks
        // around it lead to frmSale2.
        const char* org;
        const char* form;
        // True when the operator is to be told to start the day, which goes together with
        // frmStartdays opening in place of billing.
        bool told;
    };
    // With the switch on, RAVI has only a closed day and MEENA none, so both are sent to start
    // one, even though other users have open days. ASHA's open day lets her through, and the
    // organisation's name then picks frmSale1.
    const Case cases[] = {
        {"switch off", 0, "", "", "frmSale2", false},
        {"switch off, Vir Idu", 0, "", "Vir Idu", "frmSale1", false},
        {"other letter case", 0, "", "vir idu", "frmSale2", false},
        {"with blanks", 0, "", " Vir Idu ", "frmSale2", false},
        {"no day of nobody", 1, "", "", "frmStartdays", true},
        {"closed day only", 1, "RAVI", "", "frmStartdays", true},
        {"another user's day", 1, "MEENA", "", "frmStartdays", true},
        {"open day of an older date", 1, "ASHA", "Vir Idu", "frmSale1", false},
    };
    addDay("RAVI", 1);
    addDay("ASHA", 0);
    addDay("KIRAN", 0);
    frmmainho* w = openMain();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set after openMain(), because the load may itself write the day-end switch.
        gDayEndFlag = c.flag;
        gUserName = c.user;
        gOrgName = c.org;
        gFormMode = kUnset;
        // The menu item, the picture button and the button menu's button alike.
        QWidget* buttonMenu = FormManager::instance().open("frmMain");
        // The lambdas refer to w and to this round's buttonMenu, so they must be used before the
        // round ends.
        const std::function<void()> openers[] = {
            [&] { w->menuItem("MENU_SALE", 1)->trigger(); },
            [&] { w->pictureButton(6)->click(); },
            [&] { buttonMenu->findChild<QPushButton*>("cmdSaleEntry")->click(); },
        };
        // Each opener starts with cleared records, otherwise the message of the one before would
        // be counted again.
        for (const auto& openBilling : openers) {
            opened.clear();
            inst->prompts.told.clear();
            openBilling();
            ASSERT_EQ(openedForms(), QStringList{c.form});
            EXPECT_EQ(inst->prompts.told,
                      c.told ? QStringList{"Please Start your Day !!"} : QStringList{});
            // The gate leaves the mode alone even when it opens frmStartdays, unlike the menu item
            // "Day Start && End", which sets START for the same form.
            EXPECT_EQ(opened[0].formMode, kUnset);
            FormManager::instance().close(c.form);
        }
    }
}

TEST_F(MainWindowTest, ADatabaseFailureAtTheGateIsShown) {
    frmmainho* w = openMain();
    // Dropped only after the window has loaded, so that the failure happens at the gate and not
    // while opening.
    gCompanyConn.execDdl("DROP TABLE DayStarandEnd");
    // The gate must consult the user's days for this test, so the switch is turned on.
    gDayEndFlag = 1;
    w->menuItem("MENU_SALE", 1)->trigger();
    // When the day cannot be looked up, neither billing nor the start of the day opens; the single
    // message is all the operator sees.
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(inst->prompts.told.size(), 1);
    EXPECT_TRUE(inst->prompts.told[0].startsWith("Error :"));
}

TEST_F(MainWindowTest, UpdateDownloadAsksThenOpensTheAddress) {
    // Declared before the hook that refers to it, so it is still there when the hook is released.
    QStringList targets;
    const auto documents = ScopedHook(SetOpenDocumentHook, [&targets](const QString& t) {
        targets << t;
        return true;
    });
    frmmainho* w = openMain();
    // Refusing must end the command before anything is handed over to be opened.
    inst->prompts.answers = {Answer::No};
    w->menuItem("Submitprob", 0)->trigger();
    EXPECT_TRUE(targets.isEmpty());
    inst->prompts.answers = {Answer::Yes};
    w->menuItem("Submitprob", 0)->trigger();
    ASSERT_EQ(targets.size(), 1);
    // Only the end of the address is compared, so the place it is served from may change without
    // touching this test.
    EXPECT_TRUE(targets[0].endsWith("/Setups/Derododar.ire"));
    // The first question is the one that was refused; it is complete before the reply is known, so
    // its text can be checked there.
    EXPECT_EQ(inst->prompts.asked[0],
              "Do you want to download 'Varn' new version ?\n\nNote: we explain how to update your "
              "version,\n\n"
              "1:First Download this 'Derododar.ire' file.\n2:Extract 'Derododar.ire file you get "
              "Varn-GST file.\n"
              "3:Copy and  paste 'Varn-GST' in Application Folder (Copy and Replace)");
}

TEST_F(MainWindowTest, RightsSeamHidesDisablesAndRefuses) {
    // The hook is asked for each command source, and what it does not change stays allowed. An
    // index of -1 with a menu's name stands for the top menu itself. Checking the origin keeps the
    // rule for picture button 1 from also hitting menu items with index 1.
    SetAccessHook([](const CommandSource& s) {
        ItemAccess a;
        if (s.array == "ho" && s.index == -1) a.visible = false;
        if (s.array == "MENU_UTILITY" && s.index == 3) a.enabled = false;
        if (s.origin == CommandSource::Origin::PictureButton && s.index == 1) a.enabled = false;
        return a;
    });
    // Opened after the hook is set, so the rights are already applied when the window first shows.
    frmmainho* w = openMain();
    EXPECT_FALSE(w->topMenu("ho")->menuAction()->isVisible());
    EXPECT_FALSE(w->menuItem("MENU_UTILITY", 3)->isEnabled());
    // The neighbour of the disabled item shows that the rule hits a single index and not the whole
    // array.
    EXPECT_TRUE(w->menuItem("MENU_UTILITY", 4)->isEnabled());
    // A refused command does not run from any opener.
    RunMenuCommand(FindMenuItem("MENU_UTILITY", 3)->command,
                   {CommandSource::Origin::Menu, "MENU_UTILITY", 3, {}});
    // This is the Backup button, which leads to the same form as the refused menu item. The empty
    // list below covers both this click and the direct call above.
    w->pictureButton(1)->click();
    EXPECT_TRUE(opened.isEmpty());

    // Applying again follows the seam's current answer (a new login's rights).
    SetAccessHook(nullptr);
    // Has to give back as well as take away: what an earlier answer hid or disabled must become
    // visible and enabled again.
    w->ApplyRightsfromMainPage_menu();
    EXPECT_TRUE(w->topMenu("ho")->menuAction()->isVisible());
    EXPECT_TRUE(w->menuItem("MENU_UTILITY", 3)->isEnabled());
}
