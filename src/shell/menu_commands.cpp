#include "shell/menu_commands.h"

#include "shell/cash_day.h"

namespace {

MenuCommand open(const QString& form) {
    MenuCommand c;
    c.kind = CommandKind::OpenForm;
    c.opening.form = form;
    return c;
}

MenuCommand openMode(const QString& form, const QString& mode) {
    MenuCommand c = open(form);
    c.opening.formMode = mode;
    return c;
}

MenuCommand openKind(const QString& form, const QString& kind) {
    MenuCommand c = open(form);
    c.opening.reportKind = kind;
    return c;
}

MenuCommand withPreset(MenuCommand c, FormPreset::Kind kind, const QString& control,
                       const QString& text = QString(), int value = 0) {
    c.opening.presets.append(FormPreset{kind, control, text, value});
    return c;
}

MenuCommand of(CommandKind kind) {
    MenuCommand c;
    c.kind = kind;
    return c;
}

MenuCommand none() { return of(CommandKind::NoCommand); }

MenuCommand sub(const QString& array) {
    MenuCommand c = of(CommandKind::Submenu);
    c.submenu = array;
    return c;
}

MenuCommand login() {
    MenuCommand c = of(CommandKind::ChangeLogin);
    c.opening.form = QStringLiteral("frmLoging");
    return c;
}

MenuCommand saleInvoice() { return of(CommandKind::SaleInvoice); }

MenuCommand touchBilling() {
    MenuCommand c = of(CommandKind::TouchBilling);
    c.opening.form = QStringLiteral("frmTuch");
    return c;
}

MenuCommand switchFrame(const QString& hide, const QString& show) {
    MenuCommand c = of(CommandKind::SwitchFrame);
    c.hideFrame = hide;
    c.showFrame = show;
    return c;
}

// The two trial balances share one form and differ by mode and caption.
MenuCommand trialBalance() {
    return withPreset(openMode("frmgrouptrial", "TRIALBAL"), FormPreset::Kind::Caption, {},
                      "Trial Balance");
}
MenuCommand groupTrialBalance() {
    MenuCommand c = withPreset(openMode("frmgrouptrial", "GROUPTRIAL"), FormPreset::Kind::Caption,
                               {}, "Group Trial Balance . . .");
    return withPreset(c, FormPreset::Kind::Disable, "Frame1(0)");
}

struct Row {
    int index;
    const char* caption;
    MenuCommand command;
    bool visible = true;
};

MenuArray array(const QString& name, std::initializer_list<Row> rows) {
    MenuArray a;
    a.name = name;
    for (const Row& r : rows) {
        MenuItem item;
        item.array = name;
        item.index = r.index;
        item.caption = QString::fromUtf8(r.caption);
        item.command = item.caption == QLatin1String("-") ? of(CommandKind::Separator) : r.command;
        item.visible = r.visible;
        a.items.append(item);
    }
    return a;
}

QList<MenuArray> buildArrays() {
    const MenuCommand sep = of(CommandKind::Separator);
    QList<MenuArray> all;
    all << array("Create_company", {{0, "Create Company", open("frmCompanyCreation")},
                                    {1, "Select Company", open("frmCompanyList")},
                                    {2, "Create User Master", open("frmUserID")},
                                    {3, "Change Login", login()},
                                    {4, "Change Password", open("frmChangePassword")},
                                    {5, "User Rights", open("frmUserRight")},
                                    {6, "Database Re-Index", open("frmReIndexingSql")},
                                    {7, "Query Anilizer", open("frmqueryAnalyzer")},
                                    {8, "Define Computer", open("frmGetComputerSR")},
                                    {9, "Branch / Stores Master", open("frmGnd")},
                                    {10, "Apps Users", none()}});
    all << array("MASTER_MENU",
                 {{1, "Create Ledger Group", open("frmAccountGroup")},
                  {2, "Create Ledger ( Customer / Suppliers / Account)", open("frmAccount")},
                  {3, "Create Category", open("frmCategories")},
                  {4, "Create Mfg/Brand Master", open("frmgcompany")},
                  {5, "Create Product Master", open("frmProduct")},
                  {6, "Create Salesman", open("frmSaleMan")},
                  {7, "Create Tax Masters", open("frmTexMaster")},
                  {8, "Create Unit Master", open("frmUnitMaster")},
                  {9, "Stock Entry", open("frmStockEntry")},
                  {10, "Stock Adjustment", open("frmAdjment")},
                  {11, "Create Scheme master", open("frmScheme")},
                  {12, "Create Loyallty Program", open("frmLoyaltyprograms")},
                  {13, "Customer entry", openMode("frmCustomerMaster", "CUSTOMER")},
                  {14, "Customer List", open("frmCustomerList")},
                  {15, "Product List", open("frmProductList")},
                  {16, "HSN Code", open("frmHSNCode")}});
    all << array("MENU_SALE",
                 {{1, "Sale Invoice", saleInvoice()},
                  {2, "Sales Return", open("frmSaleReturn")},
                  {3, "Performa / Challan Entry", open("frmPerformaInv")},
                  {4, "Sales Order", open("frmSaleOrder")},
                  {5, "Stock Outword to Branch / Stores", open("frmstockoutwordtoBranch")},
                  {6, "Packing Slip", open("frmPackingSlip")},
                  {7, "Stock Conversion", open("frmStockConversion")},
                  {8, "Day Start && End", openMode("frmStartdays", "START")}});
    all << array("MENU_PURCHASE_ID",
                 {{1, "Purchase Invoice", open("frmPurchase")},
                  {2, "Purchase Return", open("frmpurreturn")},
                  {3, "Performa Purchase / Challan entry", open("frmPerformaPurchase")},
                  {4, "Purchase Order Entry", open("frmPurchaseOrderEntry")},
                  {5, "Stock Inword from Branch / Stores", open("frmStockInwordfromBranch")},
                  {6, "Debit Notes", open("frmDrCrNotes")},
                  {7, "Credit Notes", open("frmCreditnote")}});
    all << array("ACCOUNT_MENU", {{1, "Cash Receipt", open("frmCashReceived")},
                                  {2, "Cash Payment", open("frmCashPayment")},
                                  {3, "Deposit", open("frmBankRecive")},
                                  {4, "Withdrawal", open("frmBankPayment")},
                                  {5, "Jounral", open("frmjounral")},
                                  {6, "-", sep},
                                  {7, "Voucher List", open("frmAccountList")},
                                  {8, "Day Book", open("frmDaybook")},
                                  {9, "Party Ledger", open("frmPartyledger")},
                                  {10, "Bank Statement && Reco", open("frmBankReco")},
                                  {11, "Trail Balance", trialBalance()},
                                  {12, "Group Trail Balance", groupTrialBalance()},
                                  {13, "Interest Calculation", open("frminterest")},
                                  {14, "Balance Sheet", open("frmBalanceSheet")},
                                  {15, "PL Sheet", open("frmPLReport")}});
    all << array("REPORT_MENU",
                 {{0, "Sales Reports", sub("MENU_REPORT_SALE")},
                  {1, "Purchase Reports", sub("MENU_REPORT_PUR")},
                  {2, "Business intelligence report ", sub("BIREPORT")},
                  {3, "Stock Reports", sub("Stockreportmenu")},
                  {4, "GST Reports", sub("MENU_REPORT_TAX")},
                  {5, "Ouststanding reports", sub("MENU_REPORT_OUTSTANDING")},
                  {6, "Batch / Expiry wise  reporting", open("frmExpiryReports")},
                  {7, "Fast Moving Product", open("frmFastMoving")},
                  {8, "Dump Products", open("frmDumpItem")},
                  {9, "Loyalty report", open("frmLoyaltyReport")},
                  {10, "Customer Loyalty Points", open("frmLoyaltypointscustomer")}});
    all << array(
        "MENU_REPORT_SALE",
        {{1, "Daily Sale && Purchase", open("frmDailySalePurchaseReport")},
         {2, "Sales Sheet", open("frmMonthlySale")},
         {3, "Product wise sale", openKind("frmItemWiseSale", "SALE")},
         {4, "Product Date Wise sale && Purchase", open("frmItemBillwiseSale")},
         {5, "Compay && Catgory wise sale", open("frmCompanyWiseSale")},
         {6, "Date wise Sale", open("frmDateWiseSale")},
         {7, "Head wise sale", open("frmCustomerWiseSale")},
         {8, "Batch / Style /Size wise sale", open("frmStyleSizeStockReports")},
         {9, "Customize Report", open("frmCustomizeReports")},
         {10, "Salesman wise Sale", open("frmItemsmanwiseSale")},
         {11, "Perforama Sale", openKind("frmPerformaReport", "SALE")},
         {12, "Sales && Purchase Report", open("frmReportforAutoPurchaseSheet")},
         {13, "-", sep},
         {14, "Customer Wise Sale", openMode("frmcustomerwisesales", "CUSTOMERSALE")},
         {15, "Customer Loyallty Points", openMode("frmcustomerwisesales", "CUSTOMERPOINT")},
         {16, "Top most valuable customers", open("frmCustomertopmostvaluable")},
         {17, "Customer wise interested items list", open("frmCustomerwiseInteresteditemlist")},
         {18, "-", sep},
         {19, "Daily Sales Return Report", openMode("frmDailySalesReturn", "BILL")},
         {20, "Product wise Sales Return", openMode("frmDailySalesReturn", "ITEM")}});
    all << array(
        "MENU_REPORT_PUR",
        {{0, "Daily Purchase Sheet",
          withPreset(open("frmDailySalePurchaseReport"), FormPreset::Kind::CheckOn, "OpPurchase")},
         {1, "Monthly Purchase Sheet", open("frmMonthlyPurchase")},
         {2, "Pur && sale report", open("frmPurchaseSaleReport")},
         {3, "Product wise purchase", openKind("frmItemWiseSale", "PURCHASE")},
         {4, "Supplier wise purchase", openMode("frmSupplierItemWisePurchase", "ITEM_WISE_PUR")},
         {5, "Category Wise Purchase", openMode("frmSupplierItemWisePurchase", "CATEGORYWISEPUR")},
         {6, "Company/ Brand Wise Purchase",
          openMode("frmSupplierItemWisePurchase", "COMPANYWISEPUR")},
         {7, "Performa Purchase", openKind("frmPerformaReport", "PURCHASE")},
         {8, "-", sep},
         {9, "Date Wise Purchase Return", openMode("frmDailyPurchaseReturn", "BILL")},
         {10, "Supplier Wise Purchase Return", openMode("frmDailyPurchaseReturn", "ITEM")}});
    all << array("BIREPORT",
                 {{0, "Category Wise Daily Sale && Purchase Analysis Report",
                   withPreset(open("frmGroupCateegorywiseSaleCompany"),
                              FormPreset::Kind::SelectEntry, "txtCategory", {}, 1)},
                  {1, "Company Wise Daily Sale && Purchase Analysis Report",
                   withPreset(open("frmGroupCateegorywiseSaleCompany"),
                              FormPreset::Kind::SelectEntry, "txtCategory", {}, 2)},
                  {2, "Category Analysis Report", open("frmGroupCateegorywiseSaleLevel2")},
                  {4, "Company/Month Wise Analysis Report", none()},
                  {5, "Fast moving items", none()},
                  {6, "Dump Items ", none()},
                  {7, "Salesman commission", open("frmSalesMancommission")},
                  {8, "Bill Wise Profit", open("frmBillWiseProfit")}});
    all << array(
        "Stockreportmenu",
        {{1, "Batch List", open("frmBatch")},
         {2, "Product Query", open("frmProductQuery")},
         {3, "Stock summary", open("frmStockReport")},
         {4, "Sales && Stock  Report", open("frmStoctReportDetail")},
         {5, "Style/Size/Colour/Company wise Stock Reports", open("frmStyleSizeStockReports")},
         {6, "Check Stock level", open("frmMonthlyStock")},
         {7, "Stock in hand", open("frmStockInHand")},
         {8, "Date wise stock Outword List", open("frmDailystockoutwordlist")},
         {9, "Date wise Stock inword list", open("frmDailyStockinwordlist")},
         {10, "Stock Search", open("frmStkSearch")}});
    all << array(
        "MENU_REPORT_TAX",
        {{1, "GST Report for Sale", openMode("frmTaxReportNew", "Sale")},
         {2, "GST Report for Sale (Monthly)", openMode("frmMonthlyVATReport", "SALE")},
         {3, "GST Report for Purchase", openMode("frmTaxReportNew", "Purchase")},
         {4, "GST Report for Purchase(Monthly)", openMode("frmMonthlyVATReport", "PURCHASE")},
         {5, "Gst summary report", open("frmVATfinalReport")},
         {6, "GSTR-3B", open("frmGSTR3BII")},
         {7, "GSTR-1", open("frmGSTR1")},
         {8, "GSTR-2", open("frmGSTR2")}});
    all << array("MENU_REPORT_OUTSTANDING",
                 {{0, "Suppliers outstanding reports", openMode("frmVenderOutstanding", "C")},
                  {1, "Customer outstanding reports", open("frmCustomerwisebalance")},
                  {2, "Sales Head wise outstanding", openMode("frmVenderOutstanding", "D")}});
    all << array(
        "HO_MENU",
        {{0, "Ftp Configration", open("frmftpconfigrationforlocaldatabase")},
         {1, "Branch Configration for HO", open("frmmulticompanymargeforHO")},
         {2, "Stock Inword from FTP", open("frmStockInwordfromftp")},
         {3, "Stock Inword", open("frmStockInwordfromBranch")},
         {4, "Stock Outword", open("frmstockoutwordtoBranch")},
         {5, "Branch wise Sales Order List ", open("frmftpBranchwiseorderlist")},
         {6, "Pricing Logic", none()},
         {7, "-", sep},
         {8, "Vodizi Monthly Sales for all companies", open("frmmultiCompanyMonthlySale")},
         {9, "Vodizi Monthly Purchase for all companies", open("frmmultiCompanyMonthlyPurchase")},
         {10, "Vodizi Daily Sales Report  for all companies",
          withPreset(open("frmmultiCompanyDatewiseSalePurchase"), FormPreset::Kind::CheckOn,
                     "Option1")},
         {11, "Vodizi Daily Purchase Report for all companies",
          withPreset(open("frmmultiCompanyDatewiseSalePurchase"), FormPreset::Kind::CheckOn,
                     "Option2")},
         {12, "Vodizi Stock Report for all Companies", open("frmMulticompanystockreport")}});
    all << array("CRM_M", {{1, "Prospect ", openMode("frmCustomerMaster", "PROSPECT")},
                           {2, "Enquiry / Lead Entry ", open("frmActivityEnquiry")},
                           {3, "Activity", open("frmActivityEntry")},
                           {4, "All Activity List", open("frmActivityList")},
                           {5, "Prospect Activity List", open("frmActivitylistofProspect")},
                           {6, "Customer Activity List", open("frmActivitylistofCustomer")},
                           {7, "Prospect List && activity", open("frmActivityProspectList")},
                           {8, "Create Installment & Activity", open("frmActivityInstallation")},
                           {9, "Due Installment list", open("frmActivityDueInst")},
                           {10, "Bulk Email && SMS", open("frmActivityDueInst")},
                           {11, "Complaint", open("frmActivityLogComplaint")},
                           {12, "Assign Complaint", none()},
                           {13, "Complaint Status", none()}});
    all << array("MENU_UTILITY",
                 {{1, "System parameters", open("frmParameter")},
                  {2, "Import Data from Excel", open("frmImportData")},
                  {3, "Data Backup", open("frmBackup")},
                  {4, "Financial year closing", open("frmClosingData")},
                  {5, "Delete Utility", openMode("frmDeleteUtility", "Delete")},
                  {6, "Delete category wise stock", open("frmDeleterecordwithcategory")},
                  {7, "Account settlement", open("frmAccountSattlement")},
                  {8, "Stock Tacking", open("frmStockchecking")},
                  {9, "Cheque Printing", open("frmChPrint")},
                  {10, "Label Printing", none()},
                  {11, "View log", open("frmViewLog")}});
    // The button menu had no opener; its item sits in an array of its own so
    // that no rights index moves.
    all << array(kButtonMenuArray, {{0, "Button Menu", open("frmMain")},
                                    {1, "Verify Records", open("frmVerifyRecords")}});
    all << array("Submitprob",
                 {{0, "Download 'Varn' Latest Version ", of(CommandKind::DownloadUpdate)},
                  {1, "Send your queries", open("frmsysSendyourQuries")}});
    return all;
}

struct ButtonRow {
    const char* frame;
    const char* name;
    const char* caption;
    MenuCommand command;
    bool visible = true;
};

}  // namespace

const QList<TopMenu>& TopMenus() {
    static const QList<TopMenu> menus = {
        // Alt+letter opens a menu; the daily menus keep their first letter,
        // so Creation takes its "e" and CRM its "C".
        {"Creation", "Cr&eation", {"Create_company"}},
        {"Master", "&Master", {"MASTER_MENU"}},
        {"sale", "&Sale", {"MENU_SALE"}},
        {"Purchase", "&Purchase", {"MENU_PURCHASE_ID"}},
        {"Account", "&Account", {"ACCOUNT_MENU"}},
        {"Report", "&Report", {"REPORT_MENU"}},
        {"ho", "H&O", {"HO_MENU"}},
        {"CRM", "&CRM", {"CRM_M"}},
        {"Utility", "&Utility", {"MENU_UTILITY", kButtonMenuArray}},
        {"Help", "&Help", {"Submitprob"}},
    };
    return menus;
}

const QList<MenuArray>& MenuArrays() {
    static const QList<MenuArray> arrays = buildArrays();
    return arrays;
}

const QList<MenuArray>& RightsOnlyArrays() {
    static const QList<MenuArray> arrays = {
        array(kButtonScreensArray, {{0, "Print Bills", open("frmMultiBillPrinting")},
                                    {1, "Database Repair", open("FrmCompactAndRepairDatabase")},
                                    {2, "Pending Order List", open("frmSaleOrderList")},
                                    {3, "Profit Report", open("frmMonthlyProfit")}})};
    return arrays;
}

const MenuArray* FindMenuArray(const QString& name) {
    for (const MenuArray& a : MenuArrays())
        if (a.name == name) return &a;
    for (const MenuArray& a : RightsOnlyArrays())
        if (a.name == name) return &a;
    return nullptr;
}

const MenuItem* FindMenuItem(const QString& arrayName, int index) {
    const MenuArray* a = FindMenuArray(arrayName);
    if (!a) return nullptr;
    for (const MenuItem& item : a->items)
        if (item.index == index) return &item;
    return nullptr;
}

const QList<PictureButton>& PictureButtons() {
    static const QList<PictureButton> buttons = {
        {0, "Login", login()},
        {1, "Backup", open("frmBackup")},
        {2, "Account Head", open("frmAccount")},
        {3, "Product Entry", open("frmProduct")},
        {4, "Tax Entry", withPreset(open("frmTexMaster"), FormPreset::Kind::Top, {}, {}, 10)},
        {5, "Sales Person", open("frmSaleMan")},
        {6, "Sales Entry", saleInvoice()},
        {7, "Sale Sheet", open("frmMonthlySale")},
        {8, "Purchase Entry", open("frmPurchase")},
        {9, "Sale Return", open("frmSaleReturn")},
        {10, "Purchase Return", open("frmpurreturn")},
        {11, "Proforma Sale", open("frmPerformaInv")},
        {12, "Party Ledger", open("frmPartyledger")},
        {13, "Stock Search", open("frmStkSearch")},
        {14, "Profit Report", open("frmMonthlyProfit")},
        {15, "Daily Sales and Purchase Report", open("frmDailySalePurchaseReport")},
        {16, "Sales Order Entry", open("frmSaleOrder")},
    };
    return buttons;
}

const QList<ButtonFrame>& ButtonMenuFrames() {
    static const QList<ButtonFrame> frames = {
        {"fLoging", "Company Creation", "Frame1"},
        {"Inventory", "Inventory", "Frame1"},
        {"Master", "Master", "Frame1"},
        {"Report", "Reports", "Frame1"},
        {"Frame2", "Account Master && Report", ""},
        {"Frame3", "Report", ""},
    };
    return frames;
}

const QList<MenuButton>& ButtonMenuButtons() {
    static const QList<MenuButton> buttons = [] {
        const std::initializer_list<ButtonRow> rows = {
            {"Frame2", "cmdBack", "&Back", switchFrame("Frame2", "Frame1")},
            {"Frame2", "cmdGroupTrialBalance", "Group Trial Balance", groupTrialBalance()},
            {"Frame2", "cmdTrialBalance", "Trial Balance", trialBalance()},
            {"Frame2", "cmdCashReceipt", "Cash Receipt", open("frmCashReceived")},
            {"Frame2", "cmdCashPayment", "Cash Payment", open("frmCashPayment")},
            {"Frame2", "cmdWithdrawal", "Withdrawal", open("frmBankPayment")},
            {"Frame2", "cmdBankDeposit", "Deposit", open("frmBankRecive")},
            {"Frame2", "cmdLeger", "Party Ledger", open("frmLedger1")},
            {"Frame3", "Command12", "Daily Sale && Purchase Report (Auto )",
             open("frmReportforAutoPurchaseSheet")},
            {"Frame3", "Command11", "Customer List", open("frmCustomerList")},
            {"Frame3", "frmLoyalityReport", "Loyalty Report", open("frmLoyaltyReport")},
            {"Frame3", "cmdCustomizeReports", "Customize Reports", open("frmCustomizeReports")},
            {"Frame3", "cmdProductQuery", "Product  Query", open("frmProductQuery")},
            {"Frame3", "Command1", "Style/Batch/Size Wise Reports",
             open("frmStyleSizeStockReports")},
            {"Frame3", "cmdDatewiseSale", "Date wise Sale", open("frmDateWiseSale")},
            {"Frame3", "cmdCustomerwiseSale", "Customer wise Sale", open("frmCustomerWiseSale")},
            {"Frame3", "cmdStockInHand", "Stock In Hand", open("frmStockInHand")},
            {"Frame3", "cmdPurSaleReport", "Pur && Sale Report", open("frmPurchaseSaleReport")},
            {"Frame3", "cmdCompanywiseSale", "Company && Category wise Sale ",
             open("frmCompanyWiseSale")},
            {"Frame3", "cmdSalemanWiseSale", "Sales Man wise sales", open("frmItemsmanwiseSale")},
            {"Frame3", "cmdItemDatewiseSale", "Product Date Wise Sale && Purchase",
             open("frmItemBillwiseSale")},
            {"Frame3", "cmdProductList", "Product List", open("frmProductList")},
            {"Frame3", "Command4", "Stock Report", open("frmStoctReportDetail")},
            {"Frame3", "cmdBillWiseProfit", "Bill Wise Profit", open("frmBillWiseProfit")},
            {"Frame3", "Command2", "&Back", switchFrame("Frame3", "Frame1")},
            {"fLoging", "cmdViewLog", "View Logs", open("frmViewLog"), false},
            {"fLoging", "Command9", "Change Utility", openMode("frmDeleteUtility", "Item")},
            {"fLoging", "cmdstocktaking", "Stock takeing", open("frmStockchecking")},
            {"fLoging", "cmdQuery", "Query analyzer", open("frmqueryAnalyzer")},
            {"fLoging", "cmdDelete", "Delete Utility", openMode("frmDeleteUtility", "Delete")},
            {"fLoging", "cmdCounter", "Define Computer", open("frmGetComputerSR")},
            {"fLoging", "cmdDataBackup", "Data Backup", open("frmBackup")},
            {"fLoging", "cmdSystemParameter", "System Parameter", open("frmParameter")},
            {"fLoging", "cmdDatabaseRepair", "Database Repair",
             open("FrmCompactAndRepairDatabase")},
            // The re-index works on the open connections, so it needs no Sql.txt.
            {"fLoging", "cmdDataBaseIndex", "Database Index", open("frmReIndexingSql")},
            {"fLoging", "cmdUserRight", "User Right", open("frmUserRight")},
            {"fLoging", "cmdChangePassword", "Change Password", open("frmChangePassword")},
            {"fLoging", "cmdChangeLoging", "Change Login", login()},
            {"fLoging", "cmdCreateUser", "Create User Master", open("frmUserID")},
            {"fLoging", "cmdSelectCompany", "Select Company", none()},
            {"fLoging", "cmdCompanyInformation", "Company Information", open("frmCompanyCreation")},
            {"Inventory", "Command8", "", touchBilling()},
            {"Inventory", "Command7", "Stock Conversion", open("frmStockConversion")},
            {"Inventory", "Command6", "Pending Order List", open("frmSaleOrderList")},
            {"Inventory", "Command5", "Packing Slip", open("frmPackingSlip")},
            {"Inventory", "cmdStkSearch", "Stocks Search", open("frmStkSearch")},
            {"Inventory", "cmdPrintBills", "Print Bills", open("frmMultiBillPrinting")},
            {"Inventory", "cmdMonthlyStock", "Monthly Stock", open("frmMonthlyStock")},
            {"Inventory", "cmdStock", "Stocks Report", open("frmStockReport")},
            {"Inventory", "cmdBatchList", "Batch List", open("frmBatch")},
            {"Inventory", "cmdPurchaseOrder", "Purchase Order", open("frmPurchaseOrderEntry")},
            {"Inventory", "cmdSaleOrder", "Sale Order", open("frmSaleOrder")},
            {"Inventory", "cmdPerformaPurchase", "Performa Purchase", open("frmPerformaPurchase")},
            {"Inventory", "cmdPerformaInvoice", "Performa Sale", open("frmPerformaInv")},
            {"Inventory", "cmdSaleEntry", "Sale Entry", saleInvoice()},
            {"Inventory", "cmdSaleReturn", "Sale Return Entry", open("frmSaleReturn")},
            {"Inventory", "cmdPurchaseReturn", "Purchase Return", open("frmpurreturn")},
            {"Inventory", "cmdPurchase", "Purchase Entry", open("frmPurchase")},
            {"Master", "Command10", "&Loyalty Programs", open("frmLoyaltyprograms")},
            {"Master", "Command3", "Batch / Expiry Wise Reports", open("frmExpiryReports")},
            {"Master", "cmdStkAdj", "Stock Adjustment", open("frmAdjment")},
            {"Master", "cmdReport", "&Report", switchFrame("Frame1", "Frame3")},
            {"Master", "cmdBarCodeFormat", "&Unit Master", open("frmUnitMaster")},
            {"Master", "cmdAccount", "&Account", switchFrame("Frame1", "Frame2")},
            {"Master", "cmdStockEntry", "Stock Entry", open("frmStockEntry")},
            {"Master", "cmdTaxTypeEntry", "Tax Type of Entry", open("frmTexMaster")},
            {"Master", "cmdScheme", "Scheme Master", open("frmScheme")},
            {"Master", "cmdProduct", "Product", open("frmProduct")},
            {"Master", "cmdSalesMan", "Sales Man Entry", open("frmSaleMan")},
            {"Master", "cmdCategory", "Category", open("frmCategories")},
            {"Master", "cmdCompany", "MFG Company", open("frmgcompany")},
            {"Master", "cmdAccounthead", "Account Heads", open("frmAccount")},
            {"Master", "cmdAccountGroup", "Account Group", open("frmAccountGroup")},
            {"Report", "cmdImport", "&Import Data", open("frmImportData")},
            {"Report", "cmdPerformaSale", "Performa Sale", openKind("frmPerformaReport", "SALE")},
            {"Report", "cmdPurPerforma", "Performa Purchase",
             openKind("frmPerformaReport", "PURCHASE")},
            {"Report", "cmdDailySalePurchase", "Daily Sale && Purchase",
             open("frmDailySalePurchaseReport")},
            {"Report", "cmdDumpItems", "Dump Items", open("frmDumpItem")},
            {"Report", "cmdFastMoving", "Fast Moving Item", open("frmFastMoving")},
            {"Report", "cmdItemWisePurchase", "Item Wise Purchase",
             openKind("frmItemWiseSale", "PURCHASE")},
            {"Report", "cmdItemWiseSale", "Item Wise Sale", openKind("frmItemWiseSale", "SALE")},
            {"Report", "cmdProfitReport", "Profit Report", open("frmMonthlyProfit")},
            {"Report", "cmdPurchasesheet", "&Purchase Sheet", open("frmMonthlyPurchase")},
            {"Report", "cmdSaleSheet", "&Sale Sheet", open("frmMonthlySale")},
            {"Report", "cmdTaxReport", "VAT Report", open("frmTaxReport")},
            {"", "cmdExit", "X", of(CommandKind::CloseButtonMenu)},
        };
        QList<MenuButton> list;
        for (const ButtonRow& r : rows)
            list.append({QString::fromUtf8(r.frame), QString::fromUtf8(r.name),
                         QString::fromUtf8(r.caption), r.command, r.visible});
        return list;
    }();
    return buttons;
}

// --- The billing gate ------------------------------------------------------------

BillingGate DecideBillingScreen(const Db& company, int dayEndFlag, const QString& userName,
                                const QString& billingForm) {
    if (dayEndFlag == 1 && !OpenCashDay(company, userName))
        return {QStringLiteral("Please Start your Day !!"), QStringLiteral("frmStartdays")};
    return {QString(), billingForm};
}

// --- Rights seam -------------------------------------------------------------------

namespace {
AccessHook& accessHook() {
    static AccessHook hook;
    return hook;
}
}  // namespace

void SetAccessHook(AccessHook hook) { accessHook() = std::move(hook); }

ItemAccess AccessFor(const CommandSource& source) {
    return accessHook() ? accessHook()(source) : ItemAccess{};
}

bool MayRun(const CommandSource& source) {
    const ItemAccess a = AccessFor(source);
    return a.visible && a.enabled;
}

// --- Help menu -------------------------------------------------------------------

QString DownloadUpdateQuestion() {
    return QStringList{
        QStringLiteral("Do you want to download 'Varn' new version ?"),
        QString(),
        QStringLiteral("Note: we explain how to update your version,"),
        QString(),
        QStringLiteral("1:First Download this 'Derododar.ire' file."),
        QStringLiteral("2:Extract 'Derododar.ire file you get Varn-GST file."),
        QStringLiteral("3:Copy and  paste 'Varn-GST' in Application Folder (Copy and Replace)")}
        .join(QLatin1Char('\n'));
}

QString UpdateDownloadUrl() {
    // The maker's download server; the archive's path is fixed.
    static const QString server = QStringLiteral("https://updates.invalid");
    return server + QStringLiteral("/Setups/Derododar.ire");
}
