// A user refused one right at a time, and every way he could still come to
// the screen: the menu item, the picture button, the button menu's button,
// and the openers inside other screens (keys, drill-downs, document openers),
// which all go through the form manager. None opens the screen; what the user
// could still press tells him why.
#include <QAction>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <functional>
#include <utility>

#include "accounts/frmBalanceSheet.h"
#include "accounts/frmGroupWiseDetail.h"
#include "admin/frmqueryAnalyzer.h"
#include "form_keys.h"
#include "main_window_test_support.h"
#include "reports/frmCustomizeReports.h"
#include "reports/report_grid_view_ui.h"
#include "shell/first_window_ui.h"
#include "shell/frmCompanyCreation.h"
#include "shell/frmMain.h"
#include "shell/user_rights.h"
#include "ui/main_window_ui.h"

namespace {

using namespace form_keys;

// One right (a catalogue row) and every other way to what it governs: the
// picture buttons and button-menu buttons that must be disabled with it (no
// others) and the screens no other opener may bring up.
struct RightCase {
    const char* group;
    int index;
    QStringList pictures;
    QStringList buttons;
    QStringList screens;
    // Another item the user keeps opens the very same screen.
    bool shared = false;
};

const RightCase kRights[] = {
    {"CREATION", 0, {}, {"cmdCompanyInformation"}, {"frmCompanyCreation"}},
    {"CREATION", 1, {}, {}, {"frmCompanyList"}},
    {"CREATION", 2, {}, {"cmdCreateUser"}, {"frmUserID"}},
    {"CREATION", 3, {"0"}, {"cmdChangeLoging"}, {}},
    {"CREATION", 4, {}, {"cmdChangePassword"}, {"frmChangePassword"}},
    {"CREATION", 5, {}, {"cmdUserRight"}, {"frmUserRight"}},
    {"CREATION", 6, {}, {"cmdDataBaseIndex"}, {"frmReIndexingSql"}},
    {"CREATION", 7, {}, {"cmdQuery"}, {"frmqueryAnalyzer"}},
    {"CREATION", 8, {}, {"cmdCounter"}, {"frmGetComputerSR"}},
    {"CREATION", 9, {}, {}, {"frmGnd"}},
    {"CREATION", 10, {}, {}, {}},
    {"MASTER", 1, {}, {"cmdAccountGroup"}, {"frmAccountGroup"}},
    {"MASTER", 2, {"2"}, {"cmdAccounthead"}, {"frmAccount"}},
    {"MASTER", 3, {}, {"cmdCategory"}, {"frmCategories"}},
    {"MASTER", 4, {}, {"cmdCompany"}, {"frmgcompany"}},
    {"MASTER", 5, {"3"}, {"cmdProduct"}, {"frmProduct"}},
    {"MASTER", 6, {"5"}, {"cmdSalesMan"}, {"frmSaleMan"}},
    {"MASTER", 7, {"4"}, {"cmdTaxTypeEntry"}, {"frmTexMaster"}},
    {"MASTER", 8, {}, {"cmdBarCodeFormat"}, {"frmUnitMaster"}},
    {"MASTER", 9, {}, {"cmdStockEntry"}, {"frmStockEntry"}},
    {"MASTER", 10, {}, {"cmdStkAdj"}, {"frmAdjment"}},
    {"MASTER", 11, {}, {"cmdScheme"}, {"frmScheme"}},
    {"MASTER", 12, {}, {"Command10"}, {"frmLoyaltyprograms"}},
    {"MASTER", 14, {}, {"Command11"}, {"frmCustomerList"}},
    {"ACCOUNT", 1, {}, {"cmdCashReceipt"}, {"frmCashReceived"}},
    {"ACCOUNT", 2, {}, {"cmdCashPayment"}, {"frmCashPayment"}},
    {"ACCOUNT", 3, {}, {"cmdBankDeposit"}, {"frmBankRecive"}},
    {"ACCOUNT", 4, {}, {"cmdWithdrawal"}, {"frmBankPayment"}},
    {"ACCOUNT", 5, {}, {}, {"frmjounral"}},
    {"ACCOUNT", 7, {}, {}, {"frmAccountList"}},
    {"ACCOUNT", 8, {}, {}, {"frmDaybook"}},
    // The button menu's ledger and the ledger screen the drill-downs open.
    {"ACCOUNT", 9, {"12"}, {"cmdLeger"}, {"frmPartyledger", "frmLedger1", "frmLedSchreen"}},
    {"ACCOUNT", 10, {}, {}, {"frmBankReco"}},
    {"ACCOUNT", 11, {}, {"cmdTrialBalance"}, {}},
    {"ACCOUNT", 12, {}, {"cmdGroupTrialBalance"}, {}},
    {"ACCOUNT", 13, {}, {}, {"frminterest"}},
    // Every billing screen, the touch billing too, whoever opens it.
    {"SALE", 1, {"6"}, {"Command8", "cmdSaleEntry"}, {"frmSale1", "frmSale2", "frmTuch"}},
    {"SALE", 2, {"9"}, {"cmdSaleReturn"}, {"frmSaleReturn"}},
    {"SALE", 3, {"11"}, {"cmdPerformaInvoice"}, {"frmPerformaInv"}},
    {"SALE", 4, {"16"}, {"cmdSaleOrder"}, {"frmSaleOrder"}},
    {"SALE", 5, {}, {}, {}, true},  // the HO menu's Stock Outword
    {"SALE", 6, {}, {"Command5"}, {"frmPackingSlip"}},
    {"SALE", 7, {}, {"Command7"}, {"frmStockConversion"}},
    {"PURCHASE", 1, {"8"}, {"cmdPurchase"}, {"frmPurchase"}},
    {"PURCHASE", 2, {"10"}, {"cmdPurchaseReturn"}, {"frmpurreturn"}},
    {"PURCHASE", 3, {}, {"cmdPerformaPurchase"}, {"frmPerformaPurchase"}},
    {"PURCHASE", 4, {}, {"cmdPurchaseOrder"}, {"frmPurchaseOrderEntry"}},
    {"PURCHASE", 5, {}, {}, {}, true},  // the HO menu's Stock Inword
    {"PURCHASE", 6, {}, {}, {"frmDrCrNotes"}},
    {"PURCHASE", 7, {}, {}, {"frmCreditnote"}},
    // A submenu closes every report under it and their drill-down lists.
    {"REPORT",
     0,
     {"7", "15"},
     {"Command12", "cmdCustomizeReports", "cmdDatewiseSale", "cmdCustomerwiseSale", "cmdCompanywiseSale",
      "cmdSalemanWiseSale", "cmdItemDatewiseSale", "cmdPerformaSale", "cmdDailySalePurchase", "cmdItemWiseSale",
      "cmdSaleSheet"},
     {"frmDailySalePurchaseReport", "frmMonthlySale", "frmItemBillwiseSale", "frmCompanyWiseSale",
      "frmDateWiseSale", "frmCustomerWiseSale", "frmCustomizeReports", "frmItemsmanwiseSale",
      "frmReportforAutoPurchaseSheet", "frmcustomerwisesales", "frmCustomertopmostvaluable",
      "frmCustomerwiseInteresteditemlist", "frmDailySalesReturn", "frmBillWiseSale"}},
    {"REPORT",
     1,
     {},
     {"cmdPurSaleReport", "cmdPurPerforma", "cmdItemWisePurchase", "cmdPurchasesheet"},
     {"frmMonthlyPurchase", "frmPurchaseSaleReport", "frmSupplierItemWisePurchase", "frmDailyPurchaseReturn",
      "frmBillWisePurchase"}},
    {"REPORT",
     2,
     {},
     {"cmdBillWiseProfit"},
     {"frmGroupCateegorywiseSaleCompany", "frmGroupCateegorywiseSaleLevel2", "frmSalesMancommission",
      "frmBillWiseProfit"}},
    {"REPORT",
     3,
     {"13"},
     {"cmdProductQuery", "cmdStockInHand", "Command4", "cmdStkSearch", "cmdMonthlyStock", "cmdStock",
      "cmdBatchList"},
     {"frmBatch", "frmProductQuery", "frmStockReport", "frmStoctReportDetail", "frmMonthlyStock",
      "frmStockInHand", "frmDailystockoutwordlist", "frmDailyStockinwordlist", "frmStkSearch",
      "frmItemWiseStocks", "frmItemLedger"}},
    // The button menu's tax report menu goes with the GST reports.
    {"REPORT",
     4,
     {},
     {"cmdTaxReport"},
     {"frmTaxReportNew", "frmMonthlyVATReport", "frmVATfinalReport", "frmGSTR3BII", "frmGSTR1", "frmGSTR2",
      "frmMonthlyHeadWiseVATReport", "frmBillItemWiseVATReport", "frmTaxReport"}},
    {"REPORT", 5, {}, {}, {"frmVenderOutstanding", "frmCustomerwisebalance"}},
    {"REPORT", 6, {}, {"Command3"}, {"frmExpiryReports"}},
    {"REPORT", 7, {}, {"cmdFastMoving"}, {"frmFastMoving"}},
    {"REPORT", 8, {}, {"cmdDumpItems"}, {"frmDumpItem"}},
    {"REPORT", 9, {}, {"frmLoyalityReport"}, {"frmLoyaltyReport"}},
    {"REPORT", 10, {}, {}, {"frmLoyaltypointscustomer"}},
    {"MENU_REPORT_SALE", 1, {"15"}, {"cmdDailySalePurchase"}, {"frmDailySalePurchaseReport"}},
    {"MENU_REPORT_SALE", 2, {"7"}, {"cmdSaleSheet"}, {"frmMonthlySale", "frmBillWiseSale"}},
    {"MENU_REPORT_SALE", 3, {}, {"cmdItemWiseSale"}, {}},
    {"MENU_REPORT_SALE", 4, {}, {"cmdItemDatewiseSale"}, {"frmItemBillwiseSale"}},
    {"MENU_REPORT_SALE", 5, {}, {"cmdCompanywiseSale"}, {"frmCompanyWiseSale"}},
    {"MENU_REPORT_SALE", 6, {}, {"cmdDatewiseSale"}, {"frmDateWiseSale"}},
    {"MENU_REPORT_SALE", 7, {}, {"cmdCustomerwiseSale"}, {"frmCustomerWiseSale"}},
    {"MENU_REPORT_SALE", 8, {}, {}, {}, true},  // the stock menu's style reports
    {"MENU_REPORT_SALE", 9, {}, {"cmdCustomizeReports"}, {"frmCustomizeReports"}},
    {"MENU_REPORT_SALE", 10, {}, {"cmdSalemanWiseSale"}, {"frmItemsmanwiseSale"}},
    {"MENU_REPORT_SALE", 11, {}, {"cmdPerformaSale"}, {}},
    {"MENU_REPORT_SALE", 12, {}, {"Command12"}, {"frmReportforAutoPurchaseSheet"}},
    {"MENU_REPORT_SALE", 14, {}, {}, {}},
    {"MENU_REPORT_SALE", 15, {}, {}, {}},
    {"MENU_REPORT_SALE", 16, {}, {}, {"frmCustomertopmostvaluable"}},
    {"MENU_REPORT_SALE", 17, {}, {}, {"frmCustomerwiseInteresteditemlist"}},
    {"MENU_REPORT_SALE", 19, {}, {}, {}},
    {"MENU_REPORT_SALE", 20, {}, {}, {}},
    {"MENU_REPORT_PUR", 0, {}, {}, {}},
    {"MENU_REPORT_PUR", 1, {}, {"cmdPurchasesheet"}, {"frmMonthlyPurchase", "frmBillWisePurchase"}},
    {"MENU_REPORT_PUR", 2, {}, {"cmdPurSaleReport"}, {"frmPurchaseSaleReport"}},
    {"MENU_REPORT_PUR", 3, {}, {"cmdItemWisePurchase"}, {}},
    {"MENU_REPORT_PUR", 4, {}, {}, {}},
    {"MENU_REPORT_PUR", 5, {}, {}, {}},
    {"MENU_REPORT_PUR", 6, {}, {}, {}},
    {"MENU_REPORT_PUR", 7, {}, {"cmdPurPerforma"}, {}},
    {"MENU_REPORT_PUR", 9, {}, {}, {}},
    {"MENU_REPORT_PUR", 10, {}, {}, {}},
    {"MENU_REPORT_OUTSTANDING", 0, {}, {}, {}},
    {"MENU_REPORT_OUTSTANDING", 1, {}, {}, {"frmCustomerwisebalance"}},
    {"MENU_REPORT_OUTSTANDING", 2, {}, {}, {}},
    {"MENU_REPORT_TAX", 1, {}, {}, {}},
    {"MENU_REPORT_TAX", 2, {}, {}, {}},
    {"MENU_REPORT_TAX", 3, {}, {}, {}},
    {"MENU_REPORT_TAX", 4, {}, {}, {}},
    {"MENU_REPORT_TAX", 5, {}, {}, {"frmVATfinalReport"}},
    {"MENU_REPORT_STOCK", 1, {}, {"cmdBatchList"}, {"frmBatch"}},
    {"MENU_REPORT_STOCK", 2, {}, {"cmdProductQuery"}, {"frmProductQuery"}},
    {"MENU_REPORT_STOCK", 3, {}, {"cmdStock"}, {"frmStockReport", "frmItemWiseStocks", "frmItemLedger"}},
    {"MENU_REPORT_STOCK", 4, {}, {"Command4"}, {"frmStoctReportDetail"}},
    {"MENU_REPORT_STOCK", 6, {}, {"cmdMonthlyStock"}, {"frmMonthlyStock"}},
    {"MENU_REPORT_STOCK", 7, {}, {"cmdStockInHand"}, {"frmStockInHand"}},
    {"MENU_REPORT_STOCK", 8, {}, {}, {"frmDailystockoutwordlist"}},
    {"MENU_REPORT_STOCK", 9, {}, {}, {"frmDailyStockinwordlist"}},
    {"MENU_REPORT_STOCK", 10, {"13"}, {"cmdStkSearch"}, {"frmStkSearch"}},
    {"UTILITY", 1, {}, {"cmdSystemParameter"}, {"frmParameter"}},
    {"UTILITY", 3, {"1"}, {"cmdDataBackup"}, {"frmBackup"}},
    // The button menu's "Change Utility" is the delete utility's screen.
    {"UTILITY", 5, {}, {"Command9", "cmdDelete"}, {"frmDeleteUtility"}},
    {"UTILITY", 6, {}, {}, {"frmDeleterecordwithcategory"}},
    {"UTILITY", 8, {}, {"cmdstocktaking"}, {"frmStockchecking"}},
    {"UTILITY", 10, {}, {}, {}},
    {"UTILITY", 11, {}, {"cmdViewLog"}, {"frmViewLog"}},
    // The items the first catalogue had no row for.
    {"MASTER", 13, {}, {}, {}},  // the CRM's Prospect opens the same screen in its own mode
    {"MASTER", 15, {}, {"cmdProductList"}, {"frmProductList"}},
    {"MASTER", 16, {}, {}, {"frmHSNCode"}},
    {"ACCOUNT", 14, {}, {}, {"frmBalanceSheet"}},
    {"ACCOUNT", 15, {}, {}, {"frmPLReport"}},
    {"SALE", 8, {}, {}, {"frmStartdays"}},
    {"MENU_REPORT_TAX", 6, {}, {}, {"frmGSTR3BII", "frmGSTR3B"}},
    {"MENU_REPORT_TAX", 7, {}, {}, {"frmGSTR1"}},
    {"MENU_REPORT_TAX", 8, {}, {}, {"frmGSTR2"}},
    {"MENU_REPORT_STOCK", 5, {}, {}, {}, true},  // the sales menu's style reports
    {"UTILITY", 2, {}, {"cmdImport"}, {"frmImportData", "frmImportDataList"}},
    {"UTILITY", 4, {}, {}, {"frmClosingData"}},
    {"UTILITY", 7, {}, {}, {"frmAccountSattlement"}},
    {"UTILITY", 9, {}, {}, {"frmChPrint"}},
    // Two items open the one screen, each with its own choice.
    {"BIREPORT", 0, {}, {}, {}},
    {"BIREPORT", 1, {}, {}, {}},
    {"BIREPORT", 2, {}, {}, {"frmGroupCateegorywiseSaleLevel2"}},
    {"BIREPORT", 4, {}, {}, {}},
    {"BIREPORT", 5, {}, {}, {}},
    {"BIREPORT", 6, {}, {}, {}},
    {"BIREPORT", 7, {}, {}, {"frmSalesMancommission"}},
    {"BIREPORT", 8, {}, {"cmdBillWiseProfit"}, {"frmBillWiseProfit"}},
    {"HO", 0, {}, {}, {"frmftpconfigrationforlocaldatabase"}},
    {"HO", 1, {}, {}, {"frmmulticompanymargeforHO"}},
    {"HO", 2, {}, {}, {"frmStockInwordfromftp"}},
    {"HO", 3, {}, {}, {}, true},  // the purchase menu's Stock Inword
    {"HO", 4, {}, {}, {}, true},  // the sale menu's Stock Outword
    {"HO", 5, {}, {}, {"frmftpBranchwiseorderlist"}},
    {"HO", 6, {}, {}, {}},
    {"HO", 8, {}, {}, {"frmmultiCompanyMonthlySale"}},
    {"HO", 9, {}, {}, {"frmmultiCompanyMonthlyPurchase"}},
    {"HO", 10, {}, {}, {}},
    {"HO", 11, {}, {}, {}},
    {"HO", 12, {}, {}, {"frmMulticompanystockreport"}},
    {"CRM", 1, {}, {}, {}},  // the Master menu's Customer entry opens the same screen
    {"CRM", 2, {}, {}, {"frmActivityEnquiry"}},
    {"CRM", 3, {}, {}, {"frmActivityEntry"}},
    {"CRM", 4, {}, {}, {"frmActivityList", "frmActivityUpdate"}},
    {"CRM", 5, {}, {}, {"frmActivitylistofProspect"}},
    {"CRM", 6, {}, {}, {"frmActivitylistofCustomer"}},
    {"CRM", 7, {}, {}, {"frmActivityProspectList"}},
    {"CRM", 8, {}, {}, {"frmActivityInstallation"}},
    {"CRM", 9, {}, {}, {}, true},  // "Bulk Email && SMS" runs the very same command
    {"CRM", 10, {}, {}, {}, true},
    {"CRM", 11, {}, {}, {"frmActivityLogComplaint"}},
    {"CRM", 12, {}, {}, {}},
    {"CRM", 13, {}, {}, {}},
    {"BUTTONMENU", 0, {}, {}, {"frmMain"}},
    {"BUTTONMENU", 1, {}, {}, {"frmVerifyRecords"}},
    {"HELP", 0, {}, {}, {}},
    {"HELP", 1, {}, {}, {"frmsysSendyourQuries"}},
    // The screens only buttons open.
    {"SCREENS", 0, {}, {"cmdPrintBills"}, {"frmMultiBillPrinting"}},
    {"SCREENS", 1, {}, {"cmdDatabaseRepair"}, {"FrmCompactAndRepairDatabase"}},
    {"SCREENS", 2, {}, {"Command6"}, {"frmSaleOrderList"}},
    {"SCREENS", 3, {"14"}, {"cmdProfitReport"}, {"frmMonthlyProfit", "frmDateWiseProfit"}},
};

// The caption as the menu shows it: "&&" one ampersand, a single one the Alt letter's mark.
QString refusal(const QString& caption) {
    QString shown = caption;
    shown.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&'));
    return kNoRightText.arg(shown.replace(QStringLiteral("\x01"), QStringLiteral("&")).trimmed());
}

class RightsEveryWay : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        RegisterAllForms();
        gUserName = QStringLiteral("RAVI");
        gUserType = QStringLiteral("T");
        w = openMain();
        ASSERT_TRUE(w);
        buttons = qobject_cast<frmMain*>(FormManager::instance().open(QStringLiteral("frmMain")));
        ASSERT_TRUE(buttons);
        opened.clear();
    }
    void TearDown() override {
        gUserType.clear();
        MainWindowTest::TearDown();
        ReloadUserRights();
    }

    // The user's saved rights become these rows; the main window applies them
    // as at its next activation.
    void saveRights(const QString& type, const QList<SavedRight>& rows) {
        gUserType = type;
        gMainConn.exec("DELETE FROM UserRight WHERE USERNAME = ?", {gUserName});
        for (const SavedRight& r : rows)
            gMainConn.exec(
                "INSERT INTO UserRight (USERNAME, INSTDIR, MENUNAMEID, MENUNAMEINDEX, HIDEID, DISABLEID) "
                "VALUES (?, ?, ?, ?, ?, ?)",
                {gUserName, gInstDir, r.group, r.index, r.hide, r.disable});
        w->ApplyRightsfromMainPage_menu();
    }

    QStringList disabledPictures() const {
        QStringList out;
        for (const PictureButton& pb : PictureButtons())
            if (!w->pictureButton(pb.index)->isEnabled()) out << QString::number(pb.index);
        return out;
    }
    QStringList disabledButtons() const {
        QStringList out;
        for (const MenuButton& b : ButtonMenuButtons())
            if (!buttons->button(b.name)->isEnabled()) out << b.name;
        return out;
    }

    // Opens as another screen would; true when the form manager refused it,
    // nothing opened and the user was told once.
    ::testing::AssertionResult refusedAndTold(const FormOpening& opening, const QString& told = {}) {
        opened.clear();
        inst->prompts.told.clear();
        QWidget* form = FormManager::instance().open(opening);
        if (form || !opened.isEmpty())
            return ::testing::AssertionFailure() << opening.form.toStdString() << " opened";
        if (inst->prompts.told.size() != 1 ||
            !inst->prompts.told[0].startsWith(QStringLiteral("Your user rights do not allow \"")))
            return ::testing::AssertionFailure()
                   << opening.form.toStdString() << " told " << inst->prompts.told.join('|').toStdString();
        if (!told.isEmpty() && inst->prompts.told[0] != told)
            return ::testing::AssertionFailure() << "told " << inst->prompts.told[0].toStdString();
        return ::testing::AssertionSuccess();
    }

    frmmainho* w = nullptr;
    frmMain* buttons = nullptr;
};

}  // namespace

TEST_F(RightsEveryWay, EachRightRefusedByEveryWayIn) {
    int cases = 0;
    for (const RightCase& c : kRights) {
        const QString array = MenuArrayOfGroup(c.group);
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.group).arg(c.index).toStdString());
        const MenuItem* item = FindMenuItem(array, c.index);
        ASSERT_TRUE(item);
        saveRights("T", {{c.group, QString::number(c.index), 0, 1}});

        // The menu item is greyed and does nothing (the screens only buttons
        // open have no item in the menus).
        if (array != kButtonScreensArray) {
            QAction* action = w->menuItem(array, c.index);
            ASSERT_TRUE(action);
            EXPECT_TRUE(action->isVisible());
            EXPECT_FALSE(action->isEnabled());
            opened.clear();
            inst->prompts.told.clear();
            action->trigger();
            EXPECT_TRUE(opened.isEmpty());
        }

        // The buttons leading to the same work are disabled, no others.
        EXPECT_EQ(disabledPictures(), c.pictures);
        EXPECT_EQ(disabledButtons(), c.buttons);
        for (const QString& name : c.buttons) {
            buttons->button(name)->click();
            EXPECT_TRUE(opened.isEmpty()) << name.toStdString();
        }

        // Any other opener of the item's screen, or of a screen it covers.
        if (c.shared) {
            EXPECT_TRUE(MayOpenForm(item->command.opening));
        } else if (item->command.kind == CommandKind::OpenForm) {
            EXPECT_TRUE(refusedAndTold(item->command.opening, refusal(item->caption)));
        }
        for (const QString& form : c.screens) EXPECT_TRUE(refusedAndTold({form, {}, {}, {}}));
        // A command run from a source the rights refuse (a key bound to the
        // item) is told as well.
        inst->prompts.told.clear();
        opened.clear();
        RunMenuCommand(item->command, {CommandSource::Origin::Menu, array, c.index, {}});
        EXPECT_TRUE(opened.isEmpty());
        EXPECT_EQ(inst->prompts.told, QStringList{refusal(item->caption)});
        ++cases;
    }
    // Every right of the catalogue has its case, and every menu item its
    // right (one row of the editor).
    int rights = 0;
    QStringList withRow;
    for (const MenuRightGroup& g : MenuRightsCatalogue()) {
        if (!g.menuArray.isEmpty()) rights += g.rows.size();
        for (const MenuRightRow& r : g.rows) withRow << r.key;
    }
    EXPECT_EQ(cases, rights);
    for (const MenuArray& a : MenuArrays())
        for (const MenuItem& item : a.items)
            if (item.command.kind != CommandKind::Separator) {
                EXPECT_EQ(withRow.count(QStringLiteral("%1(%2)").arg(a.name).arg(item.index)), 1)
                    << a.name.toStdString() << " " << item.index;
            }

    // With the right back, its ways open again.
    saveRights("T", {});
    EXPECT_TRUE(disabledPictures().isEmpty());
    EXPECT_TRUE(disabledButtons().isEmpty());
    EXPECT_TRUE(w->menuItem("ACCOUNT_MENU", 9)->isEnabled());
    buttons->button("cmdLeger")->click();
    EXPECT_EQ(openedForms(), QStringList{"frmLedger1"});
}

// A hidden item closes its ways as a disabled one does; an ordinary user's
// fixed items close their buttons too (Data Backup, System Parameter, ...).
TEST_F(RightsEveryWay, HiddenItemsAndTheOrdinaryUsersFixedItems) {
    saveRights("T", {{"PURCHASE", "1", 1, 0}});
    EXPECT_FALSE(w->menuItem("MENU_PURCHASE_ID", 1)->isVisible());
    EXPECT_EQ(disabledPictures(), QStringList{"8"});
    EXPECT_EQ(disabledButtons(), QStringList{"cmdPurchase"});
    EXPECT_TRUE(refusedAndTold({"frmPurchase", {}, {}, {}}, refusal("Purchase Invoice")));

    saveRights("F", {});
    EXPECT_EQ(disabledPictures(), QStringList{"1"});
    EXPECT_EQ(disabledButtons(),
              (QStringList{"cmdCustomizeReports", "cmdBillWiseProfit", "Command9", "cmdQuery", "cmdDelete",
                           "cmdDataBackup", "cmdSystemParameter", "cmdUserRight", "cmdChangePassword",
                           "cmdCreateUser", "cmdCompanyInformation"}));
    EXPECT_TRUE(refusedAndTold({"frmBackup", {}, {}, {}}, refusal("Data Backup")));
    EXPECT_TRUE(buttons->button("cmdPurchase")->isEnabled());
    buttons->button("cmdPurchase")->click();
    EXPECT_EQ(openedForms(), QStringList{"frmPurchase"});
}

// The openers inside other screens: the balance sheet's drill-down to an
// account's ledger, a sale bill opened from a report, a purchase bill from a
// bill list. Each is refused by the right of the screen it would open.
TEST_F(RightsEveryWay, DrillDownsAndDocumentOpenersAskTheRightToo) {
    gCompanyConn.exec("INSERT INTO Head (AcNo, AcName, GName, Dr, Cr) VALUES (?, ?, ?, ?, ?)",
                      {"WAYS01", "WAYS CASH", "Cash-in-Hand", 500, 0});
    saveRights("F", {{"ACCOUNT", "9", 0, 1}, {"SALE", "1", 0, 1}, {"PURCHASE", "1", 1, 0}});
    if (!show(*w)) GTEST_SKIP() << "no active window on this platform";

    // Balance sheet, the group, Enter on the account: no ledger.
    auto* sheet = qobject_cast<frmBalanceSheet*>(FormManager::instance().open("frmBalanceSheet"));
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(sheet->cmdShow_Click());
    ASSERT_TRUE(waitUntil([sheet] { return !sheet->running() && sheet->grid().rowCount() > 4; }));
    int row = 1;
    while (row < sheet->grid().rowCount() && sheet->grid().text(row, 3) != "Cash-in-Hand") ++row;
    sheet->openGroupDetail(row);
    auto* detail = qobject_cast<frmGroupWiseDetail*>(FormManager::instance().find("frmGroupWiseDetail"));
    ASSERT_TRUE(detail);
    ASSERT_TRUE(waitUntil([detail] { return !detail->running() && detail->grid().rowCount() > 2; }));
    row = 1;
    while (row < detail->grid().rowCount() && detail->grid().text(row, 1) != "WAYS01") ++row;
    into(detail->MSGrid);
    detail->MSGrid->setCurrentIndex(detail->MSGrid->model()->index(row - 1, 1));
    opened.clear();
    inst->prompts.told.clear();
    press(Qt::Key_Return);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(FormManager::instance().isOpen("frmLedSchreen"));
    EXPECT_EQ(inst->prompts.told, QStringList{refusal("Party Ledger")});
    EXPECT_TRUE(w->isEnabled());

    // A sale bill from a report, a purchase bill from a list.
    opened.clear();
    inst->prompts.told.clear();
    EXPECT_FALSE(OpenSaleBillOnBillingScreen("A", "000001"));
    EXPECT_EQ(inst->prompts.told, QStringList{refusal("Sale Invoice")});
    inst->prompts.told.clear();
    EXPECT_FALSE(FormManager::instance().openDocument({"frmPurchase", "Purchase", "", "P0001", "frmMonthlyPurchase"}));
    EXPECT_EQ(inst->prompts.told, QStringList{refusal("Purchase Invoice")});
    EXPECT_TRUE(opened.isEmpty());
}

// A new ordinary user has neither typed SQL nor a new company: the menus
// close them, and a screen left open from before (or reached any other way)
// refuses the action itself where it runs.
TEST_F(RightsEveryWay, TypedSqlAndANewCompanyAreRefusedToAnOrdinaryUserWhereTheyRun) {
    saveRights("T", {});
    auto* query = qobject_cast<frmqueryAnalyzer*>(FormManager::instance().open("frmqueryAnalyzer"));
    auto* reports = qobject_cast<frmCustomizeReports*>(FormManager::instance().open("frmCustomizeReports"));
    auto* company = qobject_cast<frmCompanyCreation*>(FormManager::instance().open("frmCompanyCreation"));
    ASSERT_TRUE(query && reports && company);

    saveRights("F", {});
    for (const auto& [array, index] : {std::pair{"Create_company", 0}, std::pair{"Create_company", 7},
                                       std::pair{"MENU_REPORT_SALE", 9}})
        EXPECT_FALSE(w->menuItem(array, index)->isEnabled()) << array << " " << index;
    const int savedReports = gCompanyConn.scalar("SELECT COUNT(*) FROM REPORTS").toInt();
    const int companies = gMainConn.scalar("SELECT COUNT(*) FROM MComp").toInt();

    struct Door {
        const char* what;
        std::function<void()> press;
        const char* item;
    };
    const QList<Door> doors{
        {"Execute",
         [&] {
             query->txtQuery->setPlainText("SELECT AcName FROM Head");
             query->cmdExecute->click();
         },
         "Query Anilizer"},
        {"Show",
         [&] {
             reports->txtQuery->setPlainText("SELECT AcName FROM Head");
             reports->Command3_Click();
         },
         "Customize Report"},
        {"Save report", [&] { reports->Command7_Click(); }, "Customize Report"},
        {"Save company", [&] { company->Command2->click(); }, "Create Company"},
    };
    for (const Door& d : doors) {
        SCOPED_TRACE(d.what);
        inst->prompts.told.clear();
        d.press();
        EXPECT_EQ(inst->prompts.told, QStringList{refusal(QString::fromUtf8(d.item))});
    }
    EXPECT_TRUE(query->cmdExecute->isEnabled()) << "no run started";
    EXPECT_EQ(gCompanyConn.scalar("SELECT COUNT(*) FROM REPORTS").toInt(), savedReports);
    EXPECT_EQ(gMainConn.scalar("SELECT COUNT(*) FROM MComp").toInt(), companies);
}

// Every screen the program registers has a right that governs it, except
// the few every user needs: the main window, the login, the exit backup and
// the viewers of what another screen prints.
TEST_F(RightsEveryWay, EveryScreenHasAGoverningRight) {
    const QStringList openToEveryone{"frmmainho", "frmLoging", "frmAutoBackup", "frmRpt", "frmViewer"};
    QStringList ungoverned;
    for (const QString& form : FormManager::instance().registeredForms()) {
        MenuCommand c;
        c.kind = CommandKind::OpenForm;
        c.opening.form = form;
        if (ItemsGoverning(c).isEmpty() && !openToEveryone.contains(form)) ungoverned << form;
    }
    EXPECT_TRUE(ungoverned.isEmpty()) << ungoverned.join(' ').toStdString();
    // The screens only buttons open are governed by their own rights.
    for (const char* form : {"frmMultiBillPrinting", "FrmCompactAndRepairDatabase", "frmSaleOrderList",
                             "frmMonthlyProfit"}) {
        MenuCommand c;
        c.kind = CommandKind::OpenForm;
        c.opening.form = QString::fromUtf8(form);
        const QList<const MenuItem*> items = ItemsGoverning(c);
        ASSERT_EQ(items.size(), 1) << form;
        EXPECT_EQ(items[0]->array, kButtonScreensArray) << form;
    }
}
