#include "shell/user_rights.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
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
    const char* number;
    const char* caption;
    const char* key;
    const char* item;
};
const ExpectedRow kExpected[] = {
    {"CREATION", 1, "1", "Create Company", "Create_Company", "Create Company"},
    {"CREATION", 2, "2", "Select Company", "Create_Company", "Select Company"},
    {"CREATION", 3, "3", "Change Login", "Create_Company", "Change Login"},
    {"CREATION", 4, "4", "Change Password", "Create_Company", "Change Password"},
    {"CREATION", 5, "5", "Create User Master", "Create User Master", "Create User Master"},
    {"CREATION", 6, "6", "User Right", "Create_Company", "User Rights"},
    {"CREATION", 7, "7", "Database Re-Index", "Create_Company", "Database Re-Index"},
    {"CREATION", 8, "8", "Query Analyzer", "Create_Company", "Query Anilizer"},
    {"CREATION", 9, "9", "Define computer", "Create_Company", "Define Computer"},
    {"CREATION", 10, "10", "Branch/ Stores Master", "Create_Company", "Branch / Stores Master"},
    {"CREATION", 11, "11", "Apps Users", "Create_Company", "Apps Users"},
    {"MASTER", 1, "9", "Create Ledger  Group", "PRODUCT", "Create Ledger Group"},
    {"MASTER", 2, "10", "Create Ledger   (Customer / Suppliers / Account)", "CUSTOMER",
     "Create Ledger ( Customer / Suppliers / Account)"},
    {"MASTER", 3, "11", "Create Category", "SUPPLIER", "Create Category"},
    {"MASTER", 4, "12", "Create MFG/ Branch Master", "CATEGORY", "Create Mfg/Brand Master"},
    {"MASTER", 5, "13", "Create  Product Master", "COMPANY", "Create Product Master"},
    {"MASTER", 6, "14", "Create  Salesman", "AREA", "Create Salesman"},
    {"MASTER", 7, "15", "Create  Tax Masters", "TRANSPORT", "Create Tax Masters"},
    {"MASTER", 8, "16", "Create  Unit Masters", "DEPARTMENT", "Create Unit Master"},
    {"MASTER", 9, "17", "Create  Opening Stock", "GODOWN", "Stock Entry"},
    {"MASTER", 10, "18", "Stock Adjustment", "SALESMAN", "Stock Adjustment"},
    {"MASTER", 11, "19", "Create  Scheme Master", "TAX", "Create Scheme master"},
    {"MASTER", 12, "20", "Create  Loyalty Program", "UNIT", "Create Loyallty Program"},
    {"MASTER", 13, "21", "Customer List", "BANK", "Customer List"},
    {"ACCOUNT", 1, "9", "Cash Receipt", "CASHRECEIPT", "Cash Receipt"},
    {"ACCOUNT", 2, "10", "Cash Payment", "CASHPAYMENT", "Cash Payment"},
    {"ACCOUNT", 3, "11", "Deposit", "DEPOSIT", "Deposit"},
    {"ACCOUNT", 4, "12", "Withdrawal", "WITHDRAWAL", "Withdrawal"},
    {"ACCOUNT", 5, "13", "Journal", "JOURNAL", "Jounral"},
    {"ACCOUNT", 6, "14", "Voucher list", "VOUCHERLIST", "Voucher List"},
    {"ACCOUNT", 7, "15", "Day Book", "ACCOUNT_MENU", "Day Book"},
    {"ACCOUNT", 8, "16", "Party ledger", "PAYMENT", "Party Ledger"},
    {"ACCOUNT", 9, "17", "Bank Statement & Reco", "PAYMENTREP", "Bank Statement && Reco"},
    {"ACCOUNT", 10, "18", "Trail Balance", "RECEIPT", "Trail Balance"},
    {"ACCOUNT", 11, "18", "Group trial Balance", "RECEIPT", "Group Trail Balance"},
    {"ACCOUNT", 12, "19", "Interest Calculation", "RECEIPTREP", "Interest Calculation"},
    {"SALE", 1, "75", "Sale Invoice", "SALE", "Sale Invoice"},
    {"SALE", 2, "76", "Sales Return", "COUNTERSALE", "Sales Return"},
    {"SALE", 3, "77", "Performa / Challan Entry", "SALERETURN", "Performa / Challan Entry"},
    {"SALE", 4, "78", "Sale Order", "CREDITNOTE", "Sales Order"},
    {"SALE", 5, "79", "Stock Outward to Branch / Stores", "SCHALAN",
     "Stock Outword to Branch / Stores"},
    {"SALE", 6, "80", "Packing Slip", "CASHMEMO", "Packing Slip"},
    {"SALE", 7, "81", "Stock Conversion", "INVSUMMARY", "Stock Conversion"},
    {"PURCHASE", 1, "75", "Purchase Entry", "PURCHASE", "Purchase Invoice"},
    {"PURCHASE", 2, "76", "Purchase Return", "PCHALLAN", "Purchase Return"},
    {"PURCHASE", 3, "78", "Performa Purchase / Challan Entry", "PURRETURN",
     "Performa Purchase / Challan entry"},
    {"PURCHASE", 4, "79", "Purchase Order Entry", "DEBITNOTE", "Purchase Order Entry"},
    {"PURCHASE", 5, "80", "Stock Inward from Branch / Stores", "INQUERY",
     "Stock Inword from Branch / Stores"},
    {"PURCHASE", 6, "81", "Debit Notes", "PURORD", "Debit Notes"},
    {"PURCHASE", 7, "82", "Credit Notes", "PURORDLIST", "Credit Notes"},
    {"REPORT", 1, "39", "Sale Report", "REPORT", "Sales Reports"},
    {"REPORT", 2, "40", "Purchase report", "REPORT", "Purchase Reports"},
    {"REPORT", 3, "41", "Business intelligence Report", "REPORT", "Business intelligence report "},
    {"REPORT", 4, "42", "Stock Report", "REPORT", "Stock Reports"},
    {"REPORT", 5, "43", "Tax Report", "REPORT", "GST Reports"},
    {"REPORT", 6, "44", "OUTSTANDING REPORT", "REPORT", "Ouststanding reports"},
    {"REPORT", 7, "45", "Batch/ Expiry wise reporting", "REPORT", "Batch / Expiry wise  reporting"},
    {"REPORT", 8, "46", "Fast Moving Product", "REPORT", "Fast Moving Product"},
    {"REPORT", 9, "47", "Dump Product", "REPORT", "Dump Products"},
    {"REPORT", 10, "48", "Loyalty report", "REPORT", "Loyalty report"},
    {"REPORT", 11, "49", "Customer Loyalty Points", "REPORT", "Customer Loyalty Points"},
    {"MENU_REPORT_SALE", 1, "75", "Daily Sale & Purchase", "MENU_REPORT_SALE",
     "Daily Sale && Purchase"},
    {"MENU_REPORT_SALE", 2, "76", "Sale Sheet", "MENU_REPORT_SALE", "Sales Sheet"},
    {"MENU_REPORT_SALE", 3, "77", "Product Wise Sale", "MENU_REPORT_SALE", "Product wise sale"},
    {"MENU_REPORT_SALE", 4, "78", "Product Date Wise Sale & Purchase", "MENU_REPORT_SALE",
     "Product Date Wise sale && Purchase"},
    {"MENU_REPORT_SALE", 5, "79", "Company & Category Wise Sale", "MENU_REPORT_SALE",
     "Compay && Catgory wise sale"},
    {"MENU_REPORT_SALE", 6, "80", "Date Wise Sale", "MENU_REPORT_SALE", "Date wise Sale"},
    {"MENU_REPORT_SALE", 7, "81", "Head Wise Sale", "MENU_REPORT_SALE", "Head wise sale"},
    {"MENU_REPORT_SALE", 8, "82", "Batch / Style / Size Wise Sale", "MENU_REPORT_SALE",
     "Batch / Style /Size wise sale"},
    {"MENU_REPORT_SALE", 9, "83", "Customize Report", "MENU_REPORT_SALE", "Customize Report"},
    {"MENU_REPORT_SALE", 10, "84", "Salesman Wise Sale", "MENU_REPORT_SALE", "Salesman wise Sale"},
    {"MENU_REPORT_SALE", 11, "85", "Performa Sale", "MENU_REPORT_SALE", "Perforama Sale"},
    {"MENU_REPORT_SALE", 12, "86", "Sales & Purchase Report", "MENU_REPORT_SALE",
     "Sales && Purchase Report"},
    {"MENU_REPORT_SALE", 13, "87", "Customer Wise Sale", "MENU_REPORT_SALE", "Customer Wise Sale"},
    {"MENU_REPORT_SALE", 14, "88", "Customer Loyalty Point", "MENU_REPORT_SALE",
     "Customer Loyallty Points"},
    {"MENU_REPORT_SALE", 15, "89", "Top Most Valuable Customer", "MENU_REPORT_SALE",
     "Top most valuable customers"},
    {"MENU_REPORT_SALE", 16, "90", "Customer wise interested item list", "MENU_REPORT_SALE",
     "Customer wise interested items list"},
    {"MENU_REPORT_SALE", 17, "91", "Daily Sale Return Report", "MENU_REPORT_SALE",
     "Daily Sales Return Report"},
    {"MENU_REPORT_SALE", 18, "92", "Product Wise Sale Report", "MENU_REPORT_SALE",
     "Product wise Sales Return"},
    {"MENU_REPORT_PUR", 1, "50", "Daily Purchase Sheet", "MENU_REPORT_PUR", "Daily Purchase Sheet"},
    {"MENU_REPORT_PUR", 2, "51", "Monthly Purchase Sheet", "MENU_REPORT_PUR",
     "Monthly Purchase Sheet"},
    {"MENU_REPORT_PUR", 3, "52", "Purchase & sale Report", "MENU_REPORT_PUR", "Pur && sale report"},
    {"MENU_REPORT_PUR", 4, "53", "Product wise purchase", "MENU_REPORT_PUR",
     "Product wise purchase"},
    {"MENU_REPORT_PUR", 5, "54", "Supplier Wise purchase", "MENU_REPORT_PUR",
     "Supplier wise purchase"},
    {"MENU_REPORT_PUR", 6, "55", "Category wise purchase report", "MENU_REPORT_PUR",
     "Category Wise Purchase"},
    {"MENU_REPORT_PUR", 7, "56", "Company / Brand wise Purchase", "MENU_REPORT_PUR",
     "Company/ Brand Wise Purchase"},
    {"MENU_REPORT_PUR", 8, "57", "Performa Purchase", "MENU_REPORT_PUR", "Performa Purchase"},
    {"MENU_REPORT_PUR", 9, "57", "Date wise purchase  Return", "MENU_REPORT_PUR",
     "Date Wise Purchase Return"},
    {"MENU_REPORT_PUR", 10, "57", "Supplier wise purchase return.", "MENU_REPORT_PUR",
     "Supplier Wise Purchase Return"},
    {"MENU_REPORT_OUTSTANDING", 1, "58", "Supplier Outstanding Report ", "MENU_REPORT_OUTSTANDING",
     "Suppliers outstanding reports"},
    {"MENU_REPORT_OUTSTANDING", 2, "59", "Customer Outstanding Report", "MENU_REPORT_OUTSTANDING",
     "Customer outstanding reports"},
    {"MENU_REPORT_OUTSTANDING", 3, "60", "Sales Hand Outstanding Report", "MENU_REPORT_OUTSTANDING",
     "Sales Head wise outstanding"},
    {"MENU_REPORT_TAX", 1, "67", "Sale Tax Report", "MENU_REPORT_TAX", "GST Report for Sale"},
    {"MENU_REPORT_TAX", 2, "68", "Sale Tax Report Monthly", "MENU_REPORT_TAX",
     "GST Report for Sale (Monthly)"},
    {"MENU_REPORT_TAX", 3, "69", "Purchase Tax Report", "MENU_REPORT_TAX",
     "GST Report for Purchase"},
    {"MENU_REPORT_TAX", 4, "70", "Purchase Tax Report Monthly", "MENU_REPORT_TAX",
     "GST Report for Purchase(Monthly)"},
    {"MENU_REPORT_TAX", 5, "71", "Sale Tax Return", "MENU_REPORT_TAX", "Gst summary report"},
    {"MENU_REPORT_STOCK", 1, "67", "Batch List", "MENU_REPORT_STOCK", "Batch List"},
    {"MENU_REPORT_STOCK", 2, "68", "Product Query", "MENU_REPORT_STOCK", "Product Query"},
    {"MENU_REPORT_STOCK", 3, "69", "Stock Summary", "MENU_REPORT_STOCK", "Stock summary"},
    {"MENU_REPORT_STOCK", 4, "70", "Sales & Stock Report", "MENU_REPORT_STOCK",
     "Sales && Stock  Report"},
    {"MENU_REPORT_STOCK", 5, "71", "Stock Search", "MENU_REPORT_STOCK", "Stock Search"},
    {"MENU_REPORT_STOCK", 6, "72", "Monthly Stocks", "MENU_REPORT_STOCK", "Check Stock level"},
    {"MENU_REPORT_STOCK", 7, "72", "Stock in hand", "MENU_REPORT_STOCK", "Stock in hand"},
    {"MENU_REPORT_STOCK", 8, "74", "Date Wise Stock Outword Listt new", "MENU_REPORT_STOCK",
     "Date wise stock Outword List"},
    {"MENU_REPORT_STOCK", 9, "74", "Date Wise Stock Inword List", "MENU_REPORT_STOCK",
     "Date wise Stock inword list"},
    {"UTILITY", 1, "75", "System Parameters", "UTILITY", "System parameters"},
    {"UTILITY", 2, "76", "Data Backup", "UTILITY", "Data Backup"},
    {"UTILITY", 3, "78", "Delete Utility", "UTILITY", "Delete Utility"},
    {"UTILITY", 4, "79", "Delete Category wise stock", "UTILITY", "Delete category wise stock"},
    {"UTILITY", 5, "79", "Stock Tacking", "UTILITY", "Stock Tacking"},
    {"UTILITY", 6, "80", "View Log", "UTILITY", "View log"},
    {"UTILITY", 10, "84", "Label Printing", "UTILITY", "Label Printing"},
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
                           "REPORT-->TAX REPORT", "REPORT-STOCK REPORT", "PRODUCTION", "UTILITY"}));
    EXPECT_EQ(MenuFilterGroups().size(), 12);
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
            EXPECT_EQ(r.number, e.number);
            EXPECT_EQ(r.caption, QString::fromUtf8(e.caption));
            EXPECT_EQ(r.key, e.key);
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
    EXPECT_EQ(all.size(), 13 + int(std::size(kExpected)));
    const QList<RightsGridLine> utility = RightsGridLines("utility");
    ASSERT_EQ(utility.size(), 8);
    EXPECT_TRUE(utility[0].groupLine);
    EXPECT_EQ(utility[0].heading, "UTILITY");
    EXPECT_EQ(RightsGridLines("PRODUCTION").size(), 1);
}

// --- Engine ----------------------------------------------------------------------

const QStringList kOrdinaryDisabled = {
    "MENU_UTILITY(1)",   "MENU_UTILITY(3)",    "MENU_UTILITY(4)",   "MENU_UTILITY(5)",
    "MENU_UTILITY(6)",   "MENU_UTILITY(7)",    "Create_company(2)", "Create_company(4)",
    "Create_company(5)", "Create_company(10)", "REPORT_MENU(2)"};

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
    EXPECT_EQ(f.txtMenu->count(), 13);
    f.cmdShow->click();
    EXPECT_EQ(inst.prompts.told.value(0), "Invalid User !!");
    f.cmdUpdate_Click();
    EXPECT_EQ(inst.prompts.told.value(1), "INVALID USER !!");
    EXPECT_EQ(count("SELECT COUNT(*) FROM UserRight"), 0);

    f.txtUser->setCurrentText("RAVI");
    f.cmdShow->click();
    ASSERT_EQ(f.MSGrid->rowCount(), 13 + int(std::size(kExpected)));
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
    EXPECT_EQ(q.value(0).toInt(), 76);
    EXPECT_EQ(q.value(1).toString(), "SALE");
    EXPECT_EQ(q.value(2).toString(), "2");
    EXPECT_EQ(q.value(3).toString(), "COUNTERSALE");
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

TEST_F(UserRightsDb, GroupFilterReplacesOnlyThatGroupAndAChangeClearsTheGrid) {
    save("RAVI", "A24001", "SALE", "1", 1, 0);
    save("RAVI", "A24001", "UTILITY", "1", 1, 0);
    save("RAVI", "B25001", "UTILITY", "3", 1, 0);
    frmUserRight f;
    f.txtUser->setCurrentText("RAVI");
    f.txtMenu->setCurrentText("UTILITY");
    f.cmdShow->click();
    ASSERT_EQ(f.MSGrid->rowCount(), 8);
    EXPECT_TRUE(f.isTicked(1, frmUserRight::ColHide));
    // Print on the group row switches each item's Print by itself.
    f.MSGrid_Click(2, frmUserRight::ColPrint);
    f.MSGrid_Click(0, frmUserRight::ColPrint);
    EXPECT_TRUE(f.isTicked(1, frmUserRight::ColPrint));
    EXPECT_FALSE(f.isTicked(2, frmUserRight::ColPrint));
    f.cmdUpdate->click();
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM UserRight WHERE INSTDIR = 'A24001' AND MENUNAMEID = 'UTILITY'"),
        7);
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
        count("SELECT COUNT(*) FROM UserRight WHERE USERNAME = 'RAVI' AND INSTDIR = 'A24001'"), 8);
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
