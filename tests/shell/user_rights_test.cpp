#include "shell/user_rights.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>

#include "schema/schema_engine.h"
#include "db/app_context.h"
#include "ui/entry_boxes_ui.h"
#include "shell/frmUserRight.h"
#include "test_env.h"

namespace {

// Every catalogue row and the menu item it controls, by that item's caption.
struct ExpectedRow {
    const char* group;
    int row;
    const char* caption;
    const char* item;
};
const ExpectedRow kExpected[] = {
    {"CREATION", 1, "Create Company", "Create Company"},
    {"CREATION", 2, "Select Company", "Select Company"},
    {"CREATION", 3, "Change Login", "Change Login"},
    {"CREATION", 4, "Change Password", "Change Password"},
    {"CREATION", 5, "Create User Master", "Create User Master"},
    {"CREATION", 6, "User Right", "User Rights"},
    {"CREATION", 7, "Database Re-Index", "Database Re-Index"},
    {"CREATION", 8, "Query Analyzer", "Query Anilizer"},
    {"CREATION", 9, "Define computer", "Define Computer"},
    {"CREATION", 10, "Branch/ Stores Master", "Branch / Stores Master"},
    {"CREATION", 11, "Apps Users", "Apps Users"},
    {"MASTER", 1, "Create Ledger  Group", "Create Ledger Group"},
    {"MASTER", 2, "Create Ledger   (Customer / Suppliers / Account)", "Create Ledger ( Customer / Suppliers / Account)"},
    {"MASTER", 3, "Create Category", "Create Category"},
    {"MASTER", 4, "Create MFG/ Branch Master", "Create Mfg/Brand Master"},
    {"MASTER", 5, "Create  Product Master", "Create Product Master"},
    {"MASTER", 6, "Create  Salesman", "Create Salesman"},
    {"MASTER", 7, "Create  Tax Masters", "Create Tax Masters"},
    {"MASTER", 8, "Create  Unit Masters", "Create Unit Master"},
    {"MASTER", 9, "Create  Opening Stock", "Stock Entry"},
    {"MASTER", 10, "Stock Adjustment", "Stock Adjustment"},
    {"MASTER", 11, "Create  Scheme Master", "Create Scheme master"},
    {"MASTER", 12, "Create  Loyalty Program", "Create Loyallty Program"},
    {"MASTER", 13, "Customer List", "Customer List"},
    {"MASTER", 14, "Customer entry", "Customer entry"},
    {"MASTER", 15, "Product List", "Product List"},
    {"MASTER", 16, "HSN Code", "HSN Code"},
    {"ACCOUNT", 1, "Cash Receipt", "Cash Receipt"},
    {"ACCOUNT", 2, "Cash Payment", "Cash Payment"},
    {"ACCOUNT", 3, "Deposit", "Deposit"},
    {"ACCOUNT", 4, "Withdrawal", "Withdrawal"},
    {"ACCOUNT", 5, "Journal", "Jounral"},
    {"ACCOUNT", 6, "Voucher list", "Voucher List"},
    {"ACCOUNT", 7, "Day Book", "Day Book"},
    {"ACCOUNT", 8, "Party ledger", "Party Ledger"},
    {"ACCOUNT", 9, "Bank Statement & Reco", "Bank Statement && Reco"},
    {"ACCOUNT", 10, "Trail Balance", "Trail Balance"},
    {"ACCOUNT", 11, "Group trial Balance", "Group Trail Balance"},
    {"ACCOUNT", 12, "Interest Calculation", "Interest Calculation"},
    {"ACCOUNT", 13, "Balance Sheet", "Balance Sheet"},
    {"ACCOUNT", 14, "PL Sheet", "PL Sheet"},
    {"SALE", 1, "Sale Invoice", "Sale Invoice"},
    {"SALE", 2, "Sales Return", "Sales Return"},
    {"SALE", 3, "Performa / Challan Entry", "Performa / Challan Entry"},
    {"SALE", 4, "Sale Order", "Sales Order"},
    {"SALE", 5, "Stock Outward to Branch / Stores", "Stock Outword to Branch / Stores"},
    {"SALE", 6, "Packing Slip", "Packing Slip"},
    {"SALE", 7, "Stock Conversion", "Stock Conversion"},
    {"SALE", 8, "Day Start & End", "Day Start && End"},
    {"PURCHASE", 1, "Purchase Entry", "Purchase Invoice"},
    {"PURCHASE", 2, "Purchase Return", "Purchase Return"},
    {"PURCHASE", 3, "Performa Purchase / Challan Entry", "Performa Purchase / Challan entry"},
    {"PURCHASE", 4, "Purchase Order Entry", "Purchase Order Entry"},
    {"PURCHASE", 5, "Stock Inward from Branch / Stores", "Stock Inword from Branch / Stores"},
    {"PURCHASE", 6, "Debit Notes", "Debit Notes"},
    {"PURCHASE", 7, "Credit Notes", "Credit Notes"},
    {"REPORT", 1, "Sale Report", "Sales Reports"},
    {"REPORT", 2, "Purchase report", "Purchase Reports"},
    {"REPORT", 3, "Business intelligence Report", "Business intelligence report "},
    {"REPORT", 4, "Stock Report", "Stock Reports"},
    {"REPORT", 5, "Tax Report", "GST Reports"},
    {"REPORT", 6, "OUTSTANDING REPORT", "Ouststanding reports"},
    {"REPORT", 7, "Batch/ Expiry wise reporting", "Batch / Expiry wise  reporting"},
    {"REPORT", 8, "Fast Moving Product", "Fast Moving Product"},
    {"REPORT", 9, "Dump Product", "Dump Products"},
    {"REPORT", 10, "Loyalty report", "Loyalty report"},
    {"REPORT", 11, "Customer Loyalty Points", "Customer Loyalty Points"},
    {"MENU_REPORT_SALE", 1, "Daily Sale & Purchase", "Daily Sale && Purchase"},
    {"MENU_REPORT_SALE", 2, "Sale Sheet", "Sales Sheet"},
    {"MENU_REPORT_SALE", 3, "Product Wise Sale", "Product wise sale"},
    {"MENU_REPORT_SALE", 4, "Product Date Wise Sale & Purchase", "Product Date Wise sale && Purchase"},
    {"MENU_REPORT_SALE", 5, "Company & Category Wise Sale", "Compay && Catgory wise sale"},
    {"MENU_REPORT_SALE", 6, "Date Wise Sale", "Date wise Sale"},
    {"MENU_REPORT_SALE", 7, "Head Wise Sale", "Head wise sale"},
    {"MENU_REPORT_SALE", 8, "Batch / Style / Size Wise Sale", "Batch / Style /Size wise sale"},
    {"MENU_REPORT_SALE", 9, "Customize Report", "Customize Report"},
    {"MENU_REPORT_SALE", 10, "Salesman Wise Sale", "Salesman wise Sale"},
    {"MENU_REPORT_SALE", 11, "Performa Sale", "Perforama Sale"},
    {"MENU_REPORT_SALE", 12, "Sales & Purchase Report", "Sales && Purchase Report"},
    {"MENU_REPORT_SALE", 13, "Customer Wise Sale", "Customer Wise Sale"},
    {"MENU_REPORT_SALE", 14, "Customer Loyalty Point", "Customer Loyallty Points"},
    {"MENU_REPORT_SALE", 15, "Top Most Valuable Customer", "Top most valuable customers"},
    {"MENU_REPORT_SALE", 16, "Customer wise interested item list", "Customer wise interested items list"},
    {"MENU_REPORT_SALE", 17, "Daily Sale Return Report", "Daily Sales Return Report"},
    {"MENU_REPORT_SALE", 18, "Product Wise Sale Report", "Product wise Sales Return"},
    {"MENU_REPORT_PUR", 1, "Daily Purchase Sheet", "Daily Purchase Sheet"},
    {"MENU_REPORT_PUR", 2, "Monthly Purchase Sheet", "Monthly Purchase Sheet"},
    {"MENU_REPORT_PUR", 3, "Purchase & sale Report", "Pur && sale report"},
    {"MENU_REPORT_PUR", 4, "Product wise purchase", "Product wise purchase"},
    {"MENU_REPORT_PUR", 5, "Supplier Wise purchase", "Supplier wise purchase"},
    {"MENU_REPORT_PUR", 6, "Category wise purchase report", "Category Wise Purchase"},
    {"MENU_REPORT_PUR", 7, "Company / Brand wise Purchase", "Company/ Brand Wise Purchase"},
    {"MENU_REPORT_PUR", 8, "Performa Purchase", "Performa Purchase"},
    {"MENU_REPORT_PUR", 9, "Date wise purchase  Return", "Date Wise Purchase Return"},
    {"MENU_REPORT_PUR", 10, "Supplier wise purchase return.", "Supplier Wise Purchase Return"},
    {"MENU_REPORT_OUTSTANDING", 1, "Supplier Outstanding Report ", "Suppliers outstanding reports"},
    {"MENU_REPORT_OUTSTANDING", 2, "Customer Outstanding Report", "Customer outstanding reports"},
    {"MENU_REPORT_OUTSTANDING", 3, "Sales Hand Outstanding Report", "Sales Head wise outstanding"},
    {"MENU_REPORT_TAX", 1, "Sale Tax Report", "GST Report for Sale"},
    {"MENU_REPORT_TAX", 2, "Sale Tax Report Monthly", "GST Report for Sale (Monthly)"},
    {"MENU_REPORT_TAX", 3, "Purchase Tax Report", "GST Report for Purchase"},
    {"MENU_REPORT_TAX", 4, "Purchase Tax Report Monthly", "GST Report for Purchase(Monthly)"},
    {"MENU_REPORT_TAX", 5, "Sale Tax Return", "Gst summary report"},
    {"MENU_REPORT_TAX", 6, "GSTR-3B", "GSTR-3B"},
    {"MENU_REPORT_TAX", 7, "GSTR-1", "GSTR-1"},
    {"MENU_REPORT_TAX", 8, "GSTR-2", "GSTR-2"},
    {"MENU_REPORT_STOCK", 1, "Batch List", "Batch List"},
    {"MENU_REPORT_STOCK", 2, "Product Query", "Product Query"},
    {"MENU_REPORT_STOCK", 3, "Stock Summary", "Stock summary"},
    {"MENU_REPORT_STOCK", 4, "Sales & Stock Report", "Sales && Stock  Report"},
    {"MENU_REPORT_STOCK", 5, "Stock Search", "Stock Search"},
    {"MENU_REPORT_STOCK", 6, "Monthly Stocks", "Check Stock level"},
    {"MENU_REPORT_STOCK", 7, "Stock in hand", "Stock in hand"},
    {"MENU_REPORT_STOCK", 8, "Date Wise Stock Outword Listt new", "Date wise stock Outword List"},
    {"MENU_REPORT_STOCK", 9, "Date Wise Stock Inword List", "Date wise Stock inword list"},
    {"MENU_REPORT_STOCK", 10, "Style/Size/Colour/Company wise Stock Reports",
     "Style/Size/Colour/Company wise Stock Reports"},
    {"UTILITY", 1, "System Parameters", "System parameters"},
    {"UTILITY", 2, "Data Backup", "Data Backup"},
    {"UTILITY", 3, "Delete Utility", "Delete Utility"},
    {"UTILITY", 4, "Delete Category wise stock", "Delete category wise stock"},
    {"UTILITY", 5, "Stock Tacking", "Stock Tacking"},
    {"UTILITY", 6, "View Log", "View log"},
    {"UTILITY", 10, "Label Printing", "Label Printing"},
    {"UTILITY", 11, "Import Data from Excel", "Import Data from Excel"},
    {"UTILITY", 12, "Financial year closing", "Financial year closing"},
    {"UTILITY", 13, "Account settlement", "Account settlement"},
    {"UTILITY", 14, "Cheque Printing", "Cheque Printing"},
    {"BIREPORT", 1, "Category Wise Daily Sale & Purchase Analysis Report",
     "Category Wise Daily Sale && Purchase Analysis Report"},
    {"BIREPORT", 2, "Company Wise Daily Sale & Purchase Analysis Report",
     "Company Wise Daily Sale && Purchase Analysis Report"},
    {"BIREPORT", 3, "Category Analysis Report", "Category Analysis Report"},
    {"BIREPORT", 4, "Company/Month Wise Analysis Report", "Company/Month Wise Analysis Report"},
    {"BIREPORT", 5, "Fast moving items", "Fast moving items"},
    {"BIREPORT", 6, "Dump Items", "Dump Items "},
    {"BIREPORT", 7, "Salesman commission", "Salesman commission"},
    {"BIREPORT", 8, "Bill Wise Profit", "Bill Wise Profit"},
    {"HO", 1, "Ftp Configration", "Ftp Configration"},
    {"HO", 2, "Branch Configration for HO", "Branch Configration for HO"},
    {"HO", 3, "Stock Inword from FTP", "Stock Inword from FTP"},
    {"HO", 4, "Stock Inword", "Stock Inword"},
    {"HO", 5, "Stock Outword", "Stock Outword"},
    {"HO", 6, "Branch wise Sales Order List", "Branch wise Sales Order List "},
    {"HO", 7, "Pricing Logic", "Pricing Logic"},
    {"HO", 8, "Vodizi Monthly Sales for all companies", "Vodizi Monthly Sales for all companies"},
    {"HO", 9, "Vodizi Monthly Purchase for all companies", "Vodizi Monthly Purchase for all companies"},
    {"HO", 10, "Vodizi Daily Sales Report for all companies",
     "Vodizi Daily Sales Report  for all companies"},
    {"HO", 11, "Vodizi Daily Purchase Report for all companies",
     "Vodizi Daily Purchase Report for all companies"},
    {"HO", 12, "Vodizi Stock Report for all Companies", "Vodizi Stock Report for all Companies"},
    {"CRM", 1, "Prospect", "Prospect "},
    {"CRM", 2, "Enquiry / Lead Entry", "Enquiry / Lead Entry "},
    {"CRM", 3, "Activity", "Activity"},
    {"CRM", 4, "All Activity List", "All Activity List"},
    {"CRM", 5, "Prospect Activity List", "Prospect Activity List"},
    {"CRM", 6, "Customer Activity List", "Customer Activity List"},
    {"CRM", 7, "Prospect List & activity", "Prospect List && activity"},
    {"CRM", 8, "Create Installment & Activity", "Create Installment & Activity"},
    {"CRM", 9, "Due Installment list", "Due Installment list"},
    {"CRM", 10, "Bulk Email & SMS", "Bulk Email && SMS"},
    {"CRM", 11, "Complaint", "Complaint"},
    {"CRM", 12, "Assign Complaint", "Assign Complaint"},
    {"CRM", 13, "Complaint Status", "Complaint Status"},
    {"BUTTONMENU", 1, "Button Menu", "Button Menu"},
    {"BUTTONMENU", 2, "Verify Records", "Verify Records"},
    {"HELP", 1, "Download 'Varn' Latest Version", "Download 'Varn' Latest Version "},
    {"HELP", 2, "Send your queries", "Send your queries"},
    {"SCREENS", 1, "Print Bills", "Print Bills"},
    {"SCREENS", 2, "Database Repair", "Database Repair"},
    {"SCREENS", 3, "Pending Order List", "Pending Order List"},
    {"SCREENS", 4, "Profit Report", "Profit Report"},
};

TEST(MenuRightsCatalogueTest, RowsHeadingsAndTheItemEachRowControls) {
    QStringList headings, names;
    for (const MenuRightGroup& g : MenuRightsCatalogue()) {
        headings << g.heading;
        names << g.name;
    }
    EXPECT_EQ(headings,
              (QStringList{"CREATION", "MASTER", "ACCOUNT", "SALE", "PURCHASE", "REPORT",
                           "REPORT-->SALE", "REPORT-->PURCHASE", "REPORT-->OUTSTANDING",
                           "REPORT-->TAX REPORT", "REPORT-STOCK REPORT", "PRODUCTION", "UTILITY",
                           "REPORT-->BUSINESS INTELLIGENCE", "HO", "CRM", "UTILITY-->BUTTON MENU",
                           "HELP", "SCREENS OF THE BUTTON MENU"}));
    EXPECT_EQ(MenuFilterGroups().size(), 18);
    EXPECT_FALSE(MenuFilterGroups().contains("PRODUCTION"));

    int i = 0;
    for (const MenuRightGroup& g : MenuRightsCatalogue()) {
        EXPECT_LE(g.rows.size(), g.capacity) << g.name.toStdString();
        for (const MenuRightRow& r : g.rows) {
            ASSERT_LT(i, int(std::size(kExpected)));
            const ExpectedRow& e = kExpected[i++];
            SCOPED_TRACE(QStringLiteral("%1 row %2").arg(e.group).arg(e.row).toStdString());
            EXPECT_EQ(r.group, e.group);
            EXPECT_EQ(r.row, e.row);
            EXPECT_EQ(r.number, QString::number(i));
            EXPECT_EQ(r.caption, QString::fromUtf8(e.caption));
            EXPECT_EQ(r.key, QStringLiteral("%1(%2)").arg(MenuArrayOfGroup(r.group)).arg(r.index));
            const MenuItem* item = FindMenuItem(MenuArrayOfGroup(r.group), r.index);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->caption, QString::fromUtf8(e.item));
        }
    }
    EXPECT_EQ(i, int(std::size(kExpected)));
    EXPECT_TRUE(MenuRightsCatalogue()[11].rows.isEmpty());  // PRODUCTION
    EXPECT_EQ(MenuArrayOfGroup("master"), "MASTER_MENU");
    EXPECT_EQ(MenuArrayOfGroup("MENU_REPORT_STOCK"), "Stockreportmenu");
    EXPECT_EQ(MenuArrayOfGroup("PRODUCTION"), "");
    EXPECT_EQ(MenuArrayOfGroup("HO_MENU"), "");
}

TEST(MenuRightsCatalogueTest, GridLinesFollowTheFilter) {
    const QList<RightsGridLine> all = RightsGridLines("");
    EXPECT_EQ(all.size(), 19 + int(std::size(kExpected)));
    const QList<RightsGridLine> utility = RightsGridLines("utility");
    ASSERT_EQ(utility.size(), 12);
    EXPECT_TRUE(utility[0].groupLine);
    EXPECT_EQ(utility[0].heading, "UTILITY");
    EXPECT_EQ(RightsGridLines("PRODUCTION").size(), 1);
}

// --- Engine ----------------------------------------------------------------------

const QStringList kOrdinaryDisabled = {
    "MENU_UTILITY(1)",   "MENU_UTILITY(3)",    "MENU_UTILITY(4)",   "MENU_UTILITY(5)",
    "MENU_UTILITY(6)",   "MENU_UTILITY(7)",    "Create_company(2)", "Create_company(4)",
    "Create_company(5)", "Create_company(10)", "REPORT_MENU(2)",    "Create_company(0)",
    "Create_company(7)", "MENU_REPORT_SALE(9)"};

ItemAccess menu(const UserRights& u, const QString& array, int index) {
    return u.access({CommandSource::Origin::Menu, array, index, {}});
}
ItemAccess picture(const UserRights& u, int index) {
    return u.access({CommandSource::Origin::PictureButton, "Image1", index, {}});
}
ItemAccess button(const UserRights& u, const QString& name) {
    return u.access({CommandSource::Origin::ButtonMenu, "frmMain", -1, name});
}
SavedRight right(const QString& group, const QString& index, int hide, int disable) {
    return {group, index, hide, disable};
}

TEST(UserRightsEngineTest, UserTypeSwitchesTheFixedItemsAndTheHoMenu) {
    const UserRights ordinary("F", {});
    const UserRights super("T", {});
    EXPECT_FALSE(menu(ordinary, "ho", -1).visible);
    EXPECT_TRUE(menu(super, "ho", -1).visible);
    QStringList disabled, hidden;
    for (const MenuArray& a : MenuArrays()) {
        for (const MenuItem& item : a.items) {
            const QString key = QStringLiteral("%1(%2)").arg(a.name).arg(item.index);
            if (!ordinary.ownAccess(a.name, item.index).enabled) disabled << key;
            if (!ordinary.ownAccess(a.name, item.index).visible) hidden << key;
            const ItemAccess s = menu(super, a.name, item.index);
            EXPECT_TRUE(s.visible && s.enabled) << key.toStdString();
        }
    }
    QStringList expected = kOrdinaryDisabled;
    expected.sort();
    disabled.sort();
    EXPECT_EQ(disabled, expected);
    EXPECT_TRUE(hidden.isEmpty());
    // The HO menu's items go with it; no login leaves everything as created.
    EXPECT_FALSE(menu(ordinary, "HO_MENU", 0).visible);
    const UserRights nobody;
    EXPECT_TRUE(menu(nobody, "ho", -1).visible);
    EXPECT_TRUE(menu(nobody, "MENU_UTILITY", 1).enabled);
}

TEST(UserRightsEngineTest, RowsHideOrDisableTheirItem) {
    const UserRights u(
        "T", {right("CREATION", "5", 0, 1), right("master", "3", 1, 1), right("SALE", "2", 0, 0),
              right("UTILITY", "0", 1, 0), right("UTILITY", "", 1, 0),
              right("PRODUCTION", "1", 1, 1), right("CREATION", "abc", 0, 1)});
    EXPECT_FALSE(menu(u, "Create_company", 5).enabled);  // after the type's switch
    EXPECT_TRUE(menu(u, "Create_company", 5).visible);
    EXPECT_FALSE(menu(u, "MASTER_MENU", 3).visible);  // hide wins over disable
    EXPECT_TRUE(menu(u, "MASTER_MENU", 3).enabled);
    EXPECT_TRUE(menu(u, "MENU_SALE", 2).visible && menu(u, "MENU_SALE", 2).enabled);
    EXPECT_FALSE(menu(u, "Create_company", 0).enabled);  // a non-numeric index reads as 0
    // The aligned catalogue: "Change Login" acts on Change Login.
    const UserRights login("T", {right("CREATION", "3", 1, 0)});
    EXPECT_FALSE(menu(login, "Create_company", 3).visible);
    EXPECT_TRUE(menu(login, "Create_company", 2).visible);
}

TEST(UserRightsEngineTest, EveryOpenerOfARestrictedCommandIsRefused) {
    const UserRights u("T", {right("SALE", "1", 0, 1), right("MASTER", "7", 1, 0),
                             right("REPORT", "0", 1, 0), right("MENU_REPORT_STOCK", "5", 1, 0)});
    // Sale Invoice: menu, picture button, button menu and the billing screens themselves.
    EXPECT_FALSE(menu(u, "MENU_SALE", 1).enabled);
    EXPECT_FALSE(picture(u, 6).enabled);
    EXPECT_FALSE(button(u, "cmdSaleEntry").enabled);
    EXPECT_FALSE(u.mayOpen({"frmSale2", {}, {}, {}}));
    EXPECT_FALSE(u.mayOpen({"frmSale1", {}, {}, {}}));
    // The tax master's picture button sets a position of its own.
    EXPECT_FALSE(picture(u, 4).enabled);
    EXPECT_FALSE(button(u, "cmdTaxTypeEntry").enabled);
    // A hidden submenu closes everything under it.
    EXPECT_FALSE(menu(u, "MENU_REPORT_SALE", 2).visible);
    EXPECT_FALSE(picture(u, 7).enabled);
    EXPECT_FALSE(u.mayOpen({"frmMonthlySale", {}, {}, {}}));
    EXPECT_FALSE(button(u, "Command1").enabled);  // both items opening it are out of reach
    EXPECT_TRUE(picture(u, 3).enabled);
    // A form another allowed item opens stays open to the user.
    const UserRights stock("T", {right("MENU_REPORT_STOCK", "5", 1, 0)});
    EXPECT_TRUE(button(stock, "Command1").enabled);
    EXPECT_TRUE(u.mayOpen({"frmCustomerList", {}, {}, {}}));
    EXPECT_TRUE(u.mayOpen({"frmNotInAnyMenu", {}, {}, {}}));
    // Ordinary users: the backup picture and the parameter button follow the fixed items.
    const UserRights ordinary("F", {});
    EXPECT_FALSE(picture(ordinary, 1).enabled);
    EXPECT_FALSE(button(ordinary, "cmdSystemParameter").enabled);
    EXPECT_TRUE(picture(ordinary, 6).enabled);
}

// --- Saved rows, the seam and the editor --------------------------------------------------

class UserRightsDb : public ::testing::Test {
protected:
    void SetUp() override {
        gMainConn = OpenScratchStore(inst, "Main", kMainConnName, schema::Store::Main);
        gInstDir = "A24001";
        for (const char* u : {"RAVI", "SITA"})
            gMainConn.exec(
                "INSERT INTO UserMaster (INSTDIR, UserName1, UserCode, UserType) VALUES (?, ?, ?, "
                "'F')",
                {gInstDir, u, u});
    }
    void TearDown() override {
        SetAccessHook(nullptr);
        ReloadUserRights();
        gUserName.clear();
        gUserType.clear();
        gInstDir.clear();
    }
    void save(const QString& user, const QString& inst, const QString& group, const QString& index,
              int hide, int disable) {
        gMainConn.exec(
            "INSERT INTO UserRight (USERNAME, INSTDIR, MENUNAMEID, MENUNAMEINDEX, HIDEID, "
            "DISABLEID) "
            "VALUES (?, ?, ?, ?, ?, ?)",
            {user, inst, group, index, hide, disable});
    }
    int count(const QString& sql, const QVariantList& params = {}) {
        return gMainConn.scalar(sql, params).toInt();
    }
    TestInstallation inst;
};

TEST_F(UserRightsDb, SeamAppliesTheLoggedInUsersRowsOfThisInstallation) {
    save("ravi", "A24001", "SALE", "1", 0, 1);
    save("RAVI", "B25001", "SALE", "2", 1, 0);
    save("SITA", "A24001", "SALE", "3", 1, 0);
    gUserName = "RAVI";
    gUserType = "F";
    InstallUserRights();
    EXPECT_FALSE(MayRun({CommandSource::Origin::Menu, "MENU_SALE", 1, {}}));
    EXPECT_FALSE(MayRun({CommandSource::Origin::PictureButton, "Image1", 6, {}}));
    EXPECT_FALSE(MayRun({CommandSource::Origin::ButtonMenu, "frmMain", -1, "cmdSaleEntry"}));
    EXPECT_FALSE(MayOpenForm({"frmSale2", {}, {}, {}}));
    EXPECT_TRUE(MayRun({CommandSource::Origin::Menu, "MENU_SALE", 2, {}}));
    EXPECT_TRUE(MayRun({CommandSource::Origin::Menu, "MENU_SALE", 3, {}}));
    EXPECT_FALSE(AccessFor({CommandSource::Origin::Menu, "MENU_UTILITY", 1, {}}).enabled);

    // Another login reads its own rows; no login allows everything.
    gUserName = "SITA";
    gUserType = "T";
    EXPECT_TRUE(MayRun({CommandSource::Origin::Menu, "MENU_SALE", 1, {}}));
    EXPECT_FALSE(AccessFor({CommandSource::Origin::Menu, "MENU_SALE", 3, {}}).visible);
    gUserName.clear();
    EXPECT_TRUE(MayRun({CommandSource::Origin::Menu, "MENU_SALE", 3, {}}));
}

TEST_F(UserRightsDb, EditorUpdateWritesEveryListedRowAndTheSwitches) {
    frmUserRight f;
    EXPECT_EQ(f.windowTitle(), "User Right");
    EXPECT_EQ(f.txtUser->count(), 2);
    EXPECT_EQ(f.txtMenu->count(), 19);
    f.cmdShow->click();
    EXPECT_EQ(inst.prompts.told.value(0), "Invalid User !!");
    f.cmdUpdate_Click();
    EXPECT_EQ(inst.prompts.told.value(1), "INVALID USER !!");
    EXPECT_EQ(count("SELECT COUNT(*) FROM UserRight"), 0);

    f.txtUser->setCurrentText("RAVI");
    f.cmdShow->click();
    ASSERT_EQ(f.MSGrid->rowCount(), 19 + int(std::size(kExpected)));
    EXPECT_TRUE(f.isGroupRow(0));
    EXPECT_EQ(f.MSGrid->item(0, frmUserRight::ColMenuId)->text(), "CREATION");
    // "Sales Return" (SALE row 2): hide ticks the whole row.
    int salesReturn = -1;
    for (int r = 0; r < f.MSGrid->rowCount(); ++r)
        if (f.MSGrid->item(r, frmUserRight::ColMenuName)->text() == "Sales Return") salesReturn = r;
    ASSERT_GT(salesReturn, 0);
    f.MSGrid_Click(salesReturn, frmUserRight::ColHide);
    for (int c = frmUserRight::ColHide; c <= frmUserRight::ColPrint; ++c)
        EXPECT_TRUE(f.isTicked(salesReturn, c));
    f.MSGrid_Click(salesReturn, frmUserRight::ColAll);
    EXPECT_TRUE(f.isTicked(salesReturn, frmUserRight::ColDisable));
    EXPECT_FALSE(f.isTicked(salesReturn, frmUserRight::ColNew));
    f.MSGrid_Click(salesReturn, frmUserRight::ColHide);
    f.MSGrid_Click(salesReturn, frmUserRight::ColHide);
    f.chkDisablePrint->setChecked(true);
    // A discount limit typed with a letter is refused, nothing is written.
    f.show();
    QTest::keyClicks(f.TXTDISCLIMITRATE, "1O");
    QTest::keyClick(f.cmdUpdate, Qt::Key_Space);
    EXPECT_EQ(inst.prompts.told.value(2), "Invalid Data");
    EXPECT_EQ(count("SELECT COUNT(*) FROM UserRight"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM USERRIGHTADDINAL"), 0);
    QTest::keyClicks(f.TXTDISCLIMITRATE, "12.5");
    QTest::keyClick(f.cmdUpdate, Qt::Key_Space);
    EXPECT_EQ(inst.prompts.told.value(3), "your user rights Change Successfully");

    EXPECT_EQ(count("SELECT COUNT(*) FROM UserRight WHERE USERNAME = 'RAVI' AND INSTDIR = 'A24001' "
                    "AND USERID = 'RAVI'"),
              int(std::size(kExpected)));
    EXPECT_EQ(count("SELECT COUNT(*) FROM UserRight WHERE HIDEID = 1"), 1);
    QSqlQuery q = gMainConn.exec(
        "SELECT MENUID, MENUNAMEID, MENUNAMEINDEX, FORMNAME, DISABLEID, PRINTID FROM UserRight "
        "WHERE HIDEID = 1");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), salesReturn - 3) << "its place in the list, less the group rows";
    EXPECT_EQ(q.value(1).toString(), "SALE");
    EXPECT_EQ(q.value(2).toString(), "2");
    EXPECT_EQ(q.value(3).toString(), "MENU_SALE(2)");
    EXPECT_EQ(q.value(4).toInt(), 1);
    EXPECT_EQ(q.value(5).toInt(), 1);
    q = gMainConn.exec(
        "SELECT DISABLEPRINT, DISABLEEXPORT, DISCOUNTLIMIT FROM USERRIGHTADDINAL "
        "WHERE USERCODE = 'RAVI' AND INSTDIR = 'A24001'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toInt(), 0);
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 12.5);
    EXPECT_FALSE(q.next());

    // The saved right takes effect for the user.
    gUserName = "RAVI";
    gUserType = "T";
    InstallUserRights();
    EXPECT_FALSE(AccessFor({CommandSource::Origin::Menu, "MENU_SALE", 2, {}}).visible);

    // Shown again in a new editor.
    frmUserRight g;
    g.txtUser->setCurrentText("RAVI");
    g.cmdShow->click();
    EXPECT_TRUE(g.chkDisablePrint->isChecked());
    EXPECT_TRUE(g.isTicked(salesReturn, frmUserRight::ColHide));
    EXPECT_FALSE(g.isTicked(salesReturn - 1, frmUserRight::ColHide));
}

// The list as the editor shows it: each menu item once, under an id no other
// row has, beside the key of the very item its caption names.
TEST_F(UserRightsDb, EditorListsEachItemOnceBesideItsOwnKey) {
    frmUserRight f;
    f.txtUser->setCurrentText("RAVI");
    f.cmdShow->click();
    QSet<QString> ids, keys;
    int items = 0;
    const QRegularExpression keyForm(QStringLiteral("^(\\w+)\\((\\d+)\\)$"));
    for (int r = 0; r < f.MSGrid->rowCount(); ++r) {
        if (f.isGroupRow(r)) continue;
        const QString id = f.MSGrid->item(r, frmUserRight::ColMenuId)->text();
        const QString caption = f.MSGrid->item(r, frmUserRight::ColMenuName)->text();
        const QString key = f.MSGrid->item(r, frmUserRight::ColKey)->text();
        SCOPED_TRACE((caption + " " + key).toStdString());
        EXPECT_FALSE(ids.contains(id)) << "id " << id.toStdString() << " repeated";
        EXPECT_FALSE(keys.contains(key)) << "item listed twice";
        ids << id;
        keys << key;
        const QRegularExpressionMatch m = keyForm.match(key);
        ASSERT_TRUE(m.hasMatch());
        EXPECT_EQ(m.captured(1), MenuArrayOfGroup(f.MSGrid->item(r, frmUserRight::ColGroup)->text()));
        const MenuItem* item = FindMenuItem(m.captured(1), m.captured(2).toInt());
        ASSERT_NE(item, nullptr);
        const ExpectedRow* e = std::find_if(std::begin(kExpected), std::end(kExpected),
                                            [&](const ExpectedRow& x) {
                                                return caption == QString::fromUtf8(x.caption);
                                            });
        ASSERT_NE(e, std::end(kExpected));
        EXPECT_EQ(item->caption, QString::fromUtf8(e->item));
        ++items;
    }
    EXPECT_EQ(items, int(std::size(kExpected)));
    // The row the list used to pair with PAYMENT.
    for (int r = 0; r < f.MSGrid->rowCount(); ++r) {
        if (f.MSGrid->item(r, frmUserRight::ColMenuName)->text() == "Party ledger") {
            EXPECT_EQ(f.MSGrid->item(r, frmUserRight::ColKey)->text(), "ACCOUNT_MENU(9)");
        }
    }
}

TEST_F(UserRightsDb, GroupFilterReplacesOnlyThatGroupAndAChangeClearsTheGrid) {
    save("RAVI", "A24001", "SALE", "1", 1, 0);
    save("RAVI", "A24001", "UTILITY", "1", 1, 0);
    save("RAVI", "B25001", "UTILITY", "3", 1, 0);
    frmUserRight f;
    f.txtUser->setCurrentText("RAVI");
    f.txtMenu->setCurrentText("UTILITY");
    f.cmdShow->click();
    ASSERT_EQ(f.MSGrid->rowCount(), 12);
    EXPECT_TRUE(f.isTicked(1, frmUserRight::ColHide));
    // Print on the group row switches each item's Print by itself.
    f.MSGrid_Click(2, frmUserRight::ColPrint);
    f.MSGrid_Click(0, frmUserRight::ColPrint);
    EXPECT_TRUE(f.isTicked(1, frmUserRight::ColPrint));
    EXPECT_FALSE(f.isTicked(2, frmUserRight::ColPrint));
    f.cmdUpdate->click();
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM UserRight WHERE INSTDIR = 'A24001' AND MENUNAMEID = 'UTILITY'"),
        11);
    EXPECT_EQ(count("SELECT COUNT(*) FROM UserRight WHERE MENUNAMEID = 'SALE'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM UserRight WHERE INSTDIR = 'B25001'"), 1);

    // Ticks shown for RAVI are never saved for SITA.
    f.txtUser->setCurrentText("SITA");
    EXPECT_EQ(f.MSGrid->rowCount(), 0);
    EXPECT_FALSE(f.cmdUpdate->isEnabled());
    f.cmdUpdate_Click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM UserRight WHERE USERNAME = 'SITA'"), 0);
    f.txtUser->setCurrentText("RAVI");
    f.cmdShow->click();
    f.txtMenu->setCurrentText("");
    EXPECT_EQ(f.MSGrid->rowCount(), 0);
    f.cmdUpdate_Click();
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM UserRight WHERE USERNAME = 'RAVI' AND INSTDIR = 'A24001'"), 12);
}

}  // namespace

// Rights that cannot be read close the menus they govern (even a super user's)
// and say why, once; once they can be read again they apply as saved.
TEST_F(UserRightsDb, UnreadableRightsFailClosedAndAreToldOnce) {
    save("RAVI", "A24001", "SALE", "2", 1, 0);
    gUserName = "RAVI";
    gUserType = "T";
    InstallUserRights();
    ASSERT_TRUE(MayRun({CommandSource::Origin::Menu, "MENU_SALE", 1, {}}));

    gMainConn.execDdl("ALTER TABLE UserRight RENAME TO UserRight_away");
    ReloadUserRights();
    const CommandSource sale{CommandSource::Origin::Menu, "MENU_SALE", 1, {}};
    EXPECT_FALSE(MayRun(sale));
    EXPECT_FALSE(AccessFor({CommandSource::Origin::Menu, "MASTER_MENU", 1, {}}).visible);
    EXPECT_FALSE(AccessFor({CommandSource::Origin::Menu, "MENU_UTILITY", 1, {}}).enabled);
    EXPECT_FALSE(MayOpenForm({"frmSale2", {}, {}, {}}));
    ASSERT_EQ(inst.prompts.told.size(), 1);
    EXPECT_TRUE(inst.prompts.told[0].startsWith(kRightsUnreadableText.arg(QString())));
    EXPECT_EQ(inst.prompts.shown.back().icon, Icon::Critical);
    // Read again at every look, but told only once.
    EXPECT_FALSE(MayRun(sale));
    EXPECT_EQ(inst.prompts.told.size(), 1);

    gMainConn.execDdl("ALTER TABLE UserRight_away RENAME TO UserRight");
    EXPECT_TRUE(MayRun(sale));
    EXPECT_FALSE(AccessFor({CommandSource::Origin::Menu, "MENU_SALE", 2, {}}).visible);
    EXPECT_EQ(inst.prompts.told.size(), 1);
}
