#include "shell/user_rights.h"

#include <QSqlQuery>

#include "common/nulls.h"
#include "common/prompts.h"
#include "db/app_context.h"
#include "db/app_error.h"

namespace {

struct GroupDef {
    const char* name;
    const char* heading;
    const char* array;
    int capacity;
};

// Listing order of the editor's grid.
const GroupDef kGroups[] = {
    {"CREATION", "CREATION", "Create_company", 20},
    {"MASTER", "MASTER", "MASTER_MENU", 25},
    {"ACCOUNT", "ACCOUNT", "ACCOUNT_MENU", 25},
    {"SALE", "SALE", "MENU_SALE", 25},
    {"PURCHASE", "PURCHASE", "MENU_PURCHASE_ID", 25},
    {"REPORT", "REPORT", "REPORT_MENU", 25},
    {"MENU_REPORT_SALE", "REPORT-->SALE", "MENU_REPORT_SALE", 25},
    {"MENU_REPORT_PUR", "REPORT-->PURCHASE", "MENU_REPORT_PUR", 25},
    {"MENU_REPORT_OUTSTANDING", "REPORT-->OUTSTANDING", "MENU_REPORT_OUTSTANDING", 25},
    {"MENU_REPORT_TAX", "REPORT-->TAX REPORT", "MENU_REPORT_TAX", 25},
    {"MENU_REPORT_STOCK", "REPORT-STOCK REPORT", "Stockreportmenu", 10},
    {"PRODUCTION", "PRODUCTION", "", 10},
    {"UTILITY", "UTILITY", "MENU_UTILITY", 30},
    // Every other item has its right too: the menus no group of the first
    // catalogue reached, and the screens only buttons open.
    {"BIREPORT", "REPORT-->BUSINESS INTELLIGENCE", "BIREPORT", 10},
    {"HO", "HO", "HO_MENU", 15},
    {"CRM", "CRM", "CRM_M", 15},
    {"BUTTONMENU", "UTILITY-->BUTTON MENU", "mnuButtonMenu", 5},
    {"HELP", "HELP", "Submitprob", 5},
    {"SCREENS", "SCREENS OF THE BUTTON MENU", "mnuButtonScreens", 10},
};

struct RowDef {
    int row;
    const char* group;
    const char* caption;
    int index;
};

// Each row controls the item its caption names. Rows whose caption names no
// item of the menus (Notepad, Calculator, Toolbar, ...) and the second
// "Delete Utility" and "View Log" rows of UTILITY are left out: they would
// control nothing, or the item of another row.
const RowDef kRows[] = {
    {1, "CREATION", "Create Company", 0},
    {2, "CREATION", "Select Company", 1},
    {3, "CREATION", "Change Login", 3},
    {4, "CREATION", "Change Password", 4},
    {5, "CREATION", "Create User Master", 2},
    {6, "CREATION", "User Right", 5},
    {7, "CREATION", "Database Re-Index", 6},
    {8, "CREATION", "Query Analyzer", 7},
    {9, "CREATION", "Define computer", 8},
    {10, "CREATION", "Branch/ Stores Master", 9},
    {11, "CREATION", "Apps Users", 10},
    {1, "MASTER", "Create Ledger  Group", 1},
    {2, "MASTER", "Create Ledger   (Customer / Suppliers / Account)", 2},
    {3, "MASTER", "Create Category", 3},
    {4, "MASTER", "Create MFG/ Branch Master", 4},
    {5, "MASTER", "Create  Product Master", 5},
    {6, "MASTER", "Create  Salesman", 6},
    {7, "MASTER", "Create  Tax Masters", 7},
    {8, "MASTER", "Create  Unit Masters", 8},
    {9, "MASTER", "Create  Opening Stock", 9},
    {10, "MASTER", "Stock Adjustment", 10},
    {11, "MASTER", "Create  Scheme Master", 11},
    {12, "MASTER", "Create  Loyalty Program", 12},
    {13, "MASTER", "Customer List", 14},
    {14, "MASTER", "Customer entry", 13},
    {15, "MASTER", "Product List", 15},
    {16, "MASTER", "HSN Code", 16},
    {1, "ACCOUNT", "Cash Receipt", 1},
    {2, "ACCOUNT", "Cash Payment", 2},
    {3, "ACCOUNT", "Deposit", 3},
    {4, "ACCOUNT", "Withdrawal", 4},
    {5, "ACCOUNT", "Journal", 5},
    {6, "ACCOUNT", "Voucher list", 7},
    {7, "ACCOUNT", "Day Book", 8},
    {8, "ACCOUNT", "Party ledger", 9},
    {9, "ACCOUNT", "Bank Statement & Reco", 10},
    {10, "ACCOUNT", "Trail Balance", 11},
    {11, "ACCOUNT", "Group trial Balance", 12},
    {12, "ACCOUNT", "Interest Calculation", 13},
    {13, "ACCOUNT", "Balance Sheet", 14},
    {14, "ACCOUNT", "PL Sheet", 15},
    {1, "SALE", "Sale Invoice", 1},
    {2, "SALE", "Sales Return", 2},
    {3, "SALE", "Performa / Challan Entry", 3},
    {4, "SALE", "Sale Order", 4},
    {5, "SALE", "Stock Outward to Branch / Stores", 5},
    {6, "SALE", "Packing Slip", 6},
    {7, "SALE", "Stock Conversion", 7},
    {8, "SALE", "Day Start & End", 8},
    {1, "PURCHASE", "Purchase Entry", 1},
    {2, "PURCHASE", "Purchase Return", 2},
    {3, "PURCHASE", "Performa Purchase / Challan Entry", 3},
    {4, "PURCHASE", "Purchase Order Entry", 4},
    {5, "PURCHASE", "Stock Inward from Branch / Stores", 5},
    {6, "PURCHASE", "Debit Notes", 6},
    {7, "PURCHASE", "Credit Notes", 7},
    {1, "REPORT", "Sale Report", 0},
    {2, "REPORT", "Purchase report", 1},
    {3, "REPORT", "Business intelligence Report", 2},
    {4, "REPORT", "Stock Report", 3},
    {5, "REPORT", "Tax Report", 4},
    {6, "REPORT", "OUTSTANDING REPORT", 5},
    {7, "REPORT", "Batch/ Expiry wise reporting", 6},
    {8, "REPORT", "Fast Moving Product", 7},
    {9, "REPORT", "Dump Product", 8},
    {10, "REPORT", "Loyalty report", 9},
    {11, "REPORT", "Customer Loyalty Points", 10},
    {1, "MENU_REPORT_SALE", "Daily Sale & Purchase", 1},
    {2, "MENU_REPORT_SALE", "Sale Sheet", 2},
    {3, "MENU_REPORT_SALE", "Product Wise Sale", 3},
    {4, "MENU_REPORT_SALE", "Product Date Wise Sale & Purchase", 4},
    {5, "MENU_REPORT_SALE", "Company & Category Wise Sale", 5},
    {6, "MENU_REPORT_SALE", "Date Wise Sale", 6},
    {7, "MENU_REPORT_SALE", "Head Wise Sale", 7},
    {8, "MENU_REPORT_SALE", "Batch / Style / Size Wise Sale", 8},
    {9, "MENU_REPORT_SALE", "Customize Report", 9},
    {10, "MENU_REPORT_SALE", "Salesman Wise Sale", 10},
    {11, "MENU_REPORT_SALE", "Performa Sale", 11},
    {12, "MENU_REPORT_SALE", "Sales & Purchase Report", 12},
    {13, "MENU_REPORT_SALE", "Customer Wise Sale", 14},
    {14, "MENU_REPORT_SALE", "Customer Loyalty Point", 15},
    {15, "MENU_REPORT_SALE", "Top Most Valuable Customer", 16},
    {16, "MENU_REPORT_SALE", "Customer wise interested item list", 17},
    {17, "MENU_REPORT_SALE", "Daily Sale Return Report", 19},
    {18, "MENU_REPORT_SALE", "Product Wise Sale Report", 20},
    {1, "MENU_REPORT_PUR", "Daily Purchase Sheet", 0},
    {2, "MENU_REPORT_PUR", "Monthly Purchase Sheet", 1},
    {3, "MENU_REPORT_PUR", "Purchase & sale Report", 2},
    {4, "MENU_REPORT_PUR", "Product wise purchase", 3},
    {5, "MENU_REPORT_PUR", "Supplier Wise purchase", 4},
    {6, "MENU_REPORT_PUR", "Category wise purchase report", 5},
    {7, "MENU_REPORT_PUR", "Company / Brand wise Purchase", 6},
    {8, "MENU_REPORT_PUR", "Performa Purchase", 7},
    {9, "MENU_REPORT_PUR", "Date wise purchase  Return", 9},
    {10, "MENU_REPORT_PUR", "Supplier wise purchase return.", 10},
    {1, "MENU_REPORT_OUTSTANDING", "Supplier Outstanding Report ", 0},
    {2, "MENU_REPORT_OUTSTANDING", "Customer Outstanding Report", 1},
    {3, "MENU_REPORT_OUTSTANDING", "Sales Hand Outstanding Report", 2},
    {1, "MENU_REPORT_TAX", "Sale Tax Report", 1},
    {2, "MENU_REPORT_TAX", "Sale Tax Report Monthly", 2},
    {3, "MENU_REPORT_TAX", "Purchase Tax Report", 3},
    {4, "MENU_REPORT_TAX", "Purchase Tax Report Monthly", 4},
    {5, "MENU_REPORT_TAX", "Sale Tax Return", 5},
    {6, "MENU_REPORT_TAX", "GSTR-3B", 6},
    {7, "MENU_REPORT_TAX", "GSTR-1", 7},
    {8, "MENU_REPORT_TAX", "GSTR-2", 8},
    {1, "MENU_REPORT_STOCK", "Batch List", 1},
    {2, "MENU_REPORT_STOCK", "Product Query", 2},
    {3, "MENU_REPORT_STOCK", "Stock Summary", 3},
    {4, "MENU_REPORT_STOCK", "Sales & Stock Report", 4},
    {5, "MENU_REPORT_STOCK", "Stock Search", 10},
    {6, "MENU_REPORT_STOCK", "Monthly Stocks", 6},
    {7, "MENU_REPORT_STOCK", "Stock in hand", 7},
    {8, "MENU_REPORT_STOCK", "Date Wise Stock Outword Listt new", 8},
    {9, "MENU_REPORT_STOCK", "Date Wise Stock Inword List", 9},
    {10, "MENU_REPORT_STOCK", "Style/Size/Colour/Company wise Stock Reports", 5},
    {1, "UTILITY", "System Parameters", 1},
    {2, "UTILITY", "Data Backup", 3},
    {3, "UTILITY", "Delete Utility", 5},
    {4, "UTILITY", "Delete Category wise stock", 6},
    {5, "UTILITY", "Stock Tacking", 8},
    {6, "UTILITY", "View Log", 11},
    {10, "UTILITY", "Label Printing", 10},
    {11, "UTILITY", "Import Data from Excel", 2},
    {12, "UTILITY", "Financial year closing", 4},
    {13, "UTILITY", "Account settlement", 7},
    {14, "UTILITY", "Cheque Printing", 9},
    {1, "BIREPORT", "Category Wise Daily Sale & Purchase Analysis Report", 0},
    {2, "BIREPORT", "Company Wise Daily Sale & Purchase Analysis Report", 1},
    {3, "BIREPORT", "Category Analysis Report", 2},
    {4, "BIREPORT", "Company/Month Wise Analysis Report", 4},
    {5, "BIREPORT", "Fast moving items", 5},
    {6, "BIREPORT", "Dump Items", 6},
    {7, "BIREPORT", "Salesman commission", 7},
    {8, "BIREPORT", "Bill Wise Profit", 8},
    {1, "HO", "Ftp Configration", 0},
    {2, "HO", "Branch Configration for HO", 1},
    {3, "HO", "Stock Inword from FTP", 2},
    {4, "HO", "Stock Inword", 3},
    {5, "HO", "Stock Outword", 4},
    {6, "HO", "Branch wise Sales Order List", 5},
    {7, "HO", "Pricing Logic", 6},
    {8, "HO", "Vodizi Monthly Sales for all companies", 8},
    {9, "HO", "Vodizi Monthly Purchase for all companies", 9},
    {10, "HO", "Vodizi Daily Sales Report for all companies", 10},
    {11, "HO", "Vodizi Daily Purchase Report for all companies", 11},
    {12, "HO", "Vodizi Stock Report for all Companies", 12},
    {1, "CRM", "Prospect", 1},
    {2, "CRM", "Enquiry / Lead Entry", 2},
    {3, "CRM", "Activity", 3},
    {4, "CRM", "All Activity List", 4},
    {5, "CRM", "Prospect Activity List", 5},
    {6, "CRM", "Customer Activity List", 6},
    {7, "CRM", "Prospect List & activity", 7},
    {8, "CRM", "Create Installment & Activity", 8},
    {9, "CRM", "Due Installment list", 9},
    {10, "CRM", "Bulk Email & SMS", 10},
    {11, "CRM", "Complaint", 11},
    {12, "CRM", "Assign Complaint", 12},
    {13, "CRM", "Complaint Status", 13},
    {1, "BUTTONMENU", "Button Menu", 0},
    {2, "BUTTONMENU", "Verify Records", 1},
    {1, "HELP", "Download 'Varn' Latest Version", 0},
    {2, "HELP", "Send your queries", 1},
    {1, "SCREENS", "Print Bills", 0},
    {2, "SCREENS", "Database Repair", 1},
    {3, "SCREENS", "Pending Order List", 2},
    {4, "SCREENS", "Profit Report", 3},
};

// Items switched by the user's type alone: enabled for a super user,
// disabled for an ordinary one. Besides the eleven of the first menus: a new
// company, the query window and the user reports' typed SQL, which read or
// make what the other rights guard.
const struct {
    const char* array;
    int index;
} kSuperUserItems[] = {
    {"MENU_UTILITY", 1},   {"MENU_UTILITY", 3},    {"MENU_UTILITY", 4},   {"MENU_UTILITY", 5},
    {"MENU_UTILITY", 6},   {"MENU_UTILITY", 7},    {"Create_company", 2}, {"Create_company", 4},
    {"Create_company", 5}, {"Create_company", 10}, {"REPORT_MENU", 2},    {"Create_company", 0},
    {"Create_company", 7}, {"MENU_REPORT_SALE", 9},
};
const QString kHoMenu = QStringLiteral("ho");

QString itemKey(const QString& array, int index) {
    return QStringLiteral("%1(%2)").arg(array).arg(index);
}

ItemAccess both(ItemAccess a, const ItemAccess& b) {
    a.visible = a.visible && b.visible;
    a.enabled = a.enabled && b.enabled;
    return a;
}

bool allowed(const ItemAccess& a) { return a.visible && a.enabled; }

bool sameTarget(const FormOpening& a, const FormOpening& b) {
    return a.form == b.form && a.formMode == b.formMode && a.reportKind == b.reportKind;
}

// Screens no menu item opens, and the items whose rights cover them: the
// billing screens, the ledgers the button menu and the drill-downs open, the
// lists a report drills down to and the button menu's tax report menu. A
// user refused the item is refused them too, whichever way he comes.
const struct {
    const char* form;
    const char* array;
    int index;
} kCoveredForms[] = {
    {"frmSale1", "MENU_SALE", 1},
    {"frmSale2", "MENU_SALE", 1},
    {"frmTuch", "MENU_SALE", 1},
    {"frmLedger1", "ACCOUNT_MENU", 9},
    {"frmLedSchreen", "ACCOUNT_MENU", 9},
    {"frmGroupWiseDetail", "ACCOUNT_MENU", 14},
    {"frmBillWiseSale", "MENU_REPORT_SALE", 2},
    {"frmBillWisePurchase", "MENU_REPORT_PUR", 1},
    {"frmMonthlyItemWise", "MENU_REPORT_SALE", 3},
    {"frmMonthlyItemWise", "MENU_REPORT_PUR", 3},
    {"frmBillItemWiseSale", "MENU_REPORT_SALE", 3},
    {"frmBillItemWiseSale", "MENU_REPORT_PUR", 3},
    {"frmItemWiseStocks", "Stockreportmenu", 3},
    {"frmItemLedger", "Stockreportmenu", 3},
    {"frmMonthlyHeadWiseVATReport", "MENU_REPORT_TAX", 2},
    {"frmMonthlyHeadWiseVATReport", "MENU_REPORT_TAX", 4},
    {"frmBillItemWiseVATReport", "MENU_REPORT_TAX", 2},
    {"frmBillItemWiseVATReport", "MENU_REPORT_TAX", 4},
    {"frmTaxReport", "REPORT_MENU", 4},
    // Screens another screen opens: the right of the screens they serve.
    {"frmDateWiseProfit", "mnuButtonScreens", 3},
    {"frmPurchaseOrder", "MENU_PURCHASE_ID", 4},
    {"frmChangePurchaseSerises", "MENU_UTILITY", 1},
    {"frmtransfer", "MENU_UTILITY", 1},
    {"frmSSize", "MENU_UTILITY", 1},
    {"frmSSize", "MENU_PURCHASE_ID", 1},
    {"frmSSize", "MENU_PURCHASE_ID", 4},
    {"frmheadlist", "MASTER_MENU", 2},
    {"frmImgViewer", "MASTER_MENU", 5},
    {"frmMargeBatch", "Stockreportmenu", 1},
    {"frmImportDataList", "MENU_UTILITY", 2},
    {"frmActivityUpdate", "CRM_M", 4},
    {"frmGSTR3B", "MENU_REPORT_TAX", 6},
    {"frmGSTR1AND2HSN", "MENU_REPORT_TAX", 7},
    {"frmGSTR1AND2HSN", "MENU_REPORT_TAX", 8},
    // The account help list of every voucher screen.
    {"frmAccountlisthelp", "ACCOUNT_MENU", 1},
    {"frmAccountlisthelp", "ACCOUNT_MENU", 2},
    {"frmAccountlisthelp", "ACCOUNT_MENU", 3},
    {"frmAccountlisthelp", "ACCOUNT_MENU", 4},
    {"frmAccountlisthelp", "ACCOUNT_MENU", 5},
    {"frmAccountlisthelp", "ACCOUNT_MENU", 7},
};

// Shown for a refusal: "&&" stands for one ampersand, a single one marks
// the Alt letter.
QString plainCaption(const QString& caption) {
    QString out;
    for (int i = 0; i < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&')) {
            out += caption[i];
        } else if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&')) {
            out += QLatin1Char('&');
            ++i;
        }
    }
    return out.trimmed();
}

void tellRefused(const QString& caption) {
    prompts().tell(kUserRightCaption, kNoRightText.arg(plainCaption(caption)), Icon::Warning);
}

}  // namespace

// --- Catalogue -------------------------------------------------------------------

const QList<MenuRightGroup>& MenuRightsCatalogue() {
    static const QList<MenuRightGroup> groups = [] {
        QList<MenuRightGroup> out;
        int number = 0;
        for (const GroupDef& g : kGroups) {
            MenuRightGroup group{QLatin1String(g.name),
                                 QLatin1String(g.heading),
                                 QLatin1String(g.array),
                                 g.capacity,
                                 {}};
            for (const RowDef& r : kRows)
                if (group.name == QLatin1String(r.group))
                    // Its number runs through the whole list and its key is
                    // the item it controls, so a row is told from every other
                    // and names its own item.
                    group.rows.append({r.row, QString::number(++number), group.name,
                                       QString::fromUtf8(r.caption),
                                       itemKey(group.menuArray, r.index), r.index});
            out.append(group);
        }
        return out;
    }();
    return groups;
}

QStringList MenuFilterGroups() {
    return {QStringLiteral("CREATION"),
            QStringLiteral("MASTER"),
            QStringLiteral("SALE"),
            QStringLiteral("PURCHASE"),
            QStringLiteral("ACCOUNT"),
            QStringLiteral("REPORT"),
            QStringLiteral("MENU_REPORT_SALE"),
            QStringLiteral("MENU_REPORT_PUR"),
            QStringLiteral("MENU_REPORT_OUTSTANDING"),
            QStringLiteral("MENU_REPORT_TAX"),
            QStringLiteral("MENU_REPORT_STOCK"),
            QStringLiteral("UTILITY"),
            QStringLiteral("BIREPORT"),
            QStringLiteral("HO"),
            QStringLiteral("CRM"),
            QStringLiteral("BUTTONMENU"),
            QStringLiteral("HELP"),
            QStringLiteral("SCREENS")};
}

QString MenuArrayOfGroup(const QString& group) {
    const QString g = group.trimmed();
    for (const GroupDef& d : kGroups)
        if (g.compare(QLatin1String(d.name), Qt::CaseInsensitive) == 0)
            return QLatin1String(d.array);
    return {};
}

QList<RightsGridLine> RightsGridLines(const QString& groupFilter) {
    const QString filter = groupFilter.trimmed();
    QList<RightsGridLine> out;
    for (const MenuRightGroup& g : MenuRightsCatalogue()) {
        if (!filter.isEmpty() && filter.compare(g.name, Qt::CaseInsensitive) != 0) continue;
        out.append({true, g.heading, {}});
        for (const MenuRightRow& r : g.rows) out.append({false, QString(), r});
    }
    return out;
}

// --- Engine ------------------------------------------------------------------------

QList<SavedRight> LoadSavedRights(const Db& main, const QString& userName, const QString& instDir) {
    QList<SavedRight> out;
    QSqlQuery q = main.exec(
        QStringLiteral("SELECT MENUNAMEID, MENUNAMEINDEX, HIDEID, DISABLEID FROM UserRight "
                       "WHERE USERNAME = ? AND INSTDIR = ? ORDER BY ID"),
        {userName.trimmed(), instDir});
    while (NextRow(q))
        out.append({NullText(q.value(0)), NullText(q.value(1)),
                    static_cast<int>(NullVal(q.value(2))), static_cast<int>(NullVal(q.value(3)))});
    return out;
}

UserRights::UserRights(const QString& userType, const QList<SavedRight>& rows)
    : restricted_(true), ordinary_(userType == QLatin1String("F")) {
    if (ordinary_)
        for (const auto& item : kSuperUserItems)
            disabled_ << itemKey(QLatin1String(item.array), item.index);
    // Rows only ever hide or disable; one naming no item acts on nothing.
    for (const SavedRight& r : rows) {
        const QString array = MenuArrayOfGroup(r.group);
        if (array.isEmpty()) continue;
        const int index = static_cast<int>(LeadingNumber(r.index));
        if (!FindMenuItem(array, index)) continue;
        if (r.hide == 1)
            hidden_ << itemKey(array, index);
        else if (r.disable == 1)
            disabled_ << itemKey(array, index);
    }
}

ItemAccess UserRights::ownAccess(const QString& array, int index) const {
    const QString key = itemKey(array, index);
    return {!hidden_.contains(key), !disabled_.contains(key)};
}

ItemAccess UserRights::arrayAccess(const QString& array, int depth) const {
    ItemAccess a;
    // Guards against a submenu that would lead back to itself.
    if (depth > 8) return a;
    for (const TopMenu& top : TopMenus())
        if (top.arrays.contains(array) && top.name == kHoMenu && ordinary_) a.visible = false;
    for (const MenuArray& parent : MenuArrays())
        for (const MenuItem& item : parent.items)
            if (item.command.kind == CommandKind::Submenu && item.command.submenu == array)
                a = both(a, menuAccess(parent.name, item.index, depth + 1));
    return a;
}

ItemAccess UserRights::menuAccess(const QString& array, int index, int depth) const {
    return both(ownAccess(array, index), arrayAccess(array, depth));
}

ItemAccess UserRights::access(const CommandSource& source) const {
    if (!restricted_) return {};
    switch (source.origin) {
        case CommandSource::Origin::Menu:
            if (source.index < 0) return {!(ordinary_ && source.array == kHoMenu), true};
            return menuAccess(source.array, source.index, 0);
        case CommandSource::Origin::PictureButton:
            for (const PictureButton& pb : PictureButtons())
                if (pb.index == source.index)
                    return mayRun(pb.command) ? ItemAccess{} : ItemAccess{true, false};
            return {};
        case CommandSource::Origin::ButtonMenu:
            for (const MenuButton& b : ButtonMenuButtons())
                if (b.name == source.name)
                    return mayRun(b.command) ? ItemAccess{} : ItemAccess{true, false};
            return {};
    }
    return {};
}

bool UserRights::mayRun(const MenuCommand& command) const {
    if (!restricted_) return true;
    switch (command.kind) {
        case CommandKind::OpenForm:
        case CommandKind::SaleInvoice:
        case CommandKind::TouchBilling:
        case CommandKind::ChangeLogin:
        case CommandKind::DownloadUpdate:
            break;
        default:
            return true;
    }
    const QList<const MenuItem*> items = ItemsGoverning(command);
    if (items.isEmpty()) return true;
    for (const MenuItem* item : items)
        if (allowed(menuAccess(item->array, item->index, 0))) return true;
    return false;
}

bool UserRights::mayOpen(const FormOpening& opening) const {
    if (!restricted_) return true;
    MenuCommand c;
    c.kind = CommandKind::OpenForm;
    c.opening = opening;
    return mayRun(c);
}

QList<const MenuItem*> ItemsGoverning(const MenuCommand& command) {
    const QString& form = command.opening.form;
    const bool opensForm = command.kind == CommandKind::OpenForm && !form.isEmpty();
    QList<const MenuItem*> exact, sameMode, sameForm;
    for (const QList<MenuArray>* arrays : {&MenuArrays(), &RightsOnlyArrays()}) {
        for (const MenuArray& a : *arrays) {
            for (const MenuItem& item : a.items) {
                const MenuCommand& c = item.command;
                if (c.kind == command.kind && c.opening == command.opening)
                    exact << &item;
                else if (c.kind == command.kind && sameTarget(c.opening, command.opening))
                    sameMode << &item;
                else if (opensForm && c.kind == CommandKind::OpenForm && c.opening.form == form)
                    sameForm << &item;
            }
        }
    }
    if (!exact.isEmpty()) return exact;
    if (!sameMode.isEmpty()) return sameMode;
    if (!sameForm.isEmpty()) return sameForm;
    QList<const MenuItem*> covering;
    for (const auto& c : kCoveredForms)
        if (form == QLatin1String(c.form))
            if (const MenuItem* item = FindMenuItem(QLatin1String(c.array), c.index))
                covering << item;
    return covering;
}

UserRights LoadUserRights(const Db& main, const QString& userName, const QString& userType,
                          const QString& instDir) {
    if (userName.trimmed().isEmpty()) return {};
    return UserRights(userType, LoadSavedRights(main, userName, instDir));
}

UserRights MostRestrictedRights() {
    QList<SavedRight> all;
    for (const MenuRightGroup& g : MenuRightsCatalogue())
        for (const MenuRightRow& r : g.rows) all.append({g.name, QString::number(r.index), 1, 1});
    return UserRights(QStringLiteral("F"), all);
}

namespace {
struct RightsCache {
    bool valid = false;
    bool failureTold = false;  // the last read failed and the user knows
    QString user, type, instDir;
    UserRights rights;
};
RightsCache& cache() {
    static RightsCache c;
    return c;
}
}  // namespace

void ReloadUserRights() { cache().valid = false; }

const UserRights& CurrentUserRights() {
    RightsCache& c = cache();
    const QString user = gUserName.trimmed().toUpper();
    const bool sameUser = c.user == user && c.type == gUserType && c.instDir == gInstDir;
    if (c.valid && sameUser) return c.rights;
    if (!sameUser) c.failureTold = false;
    c.user = user;
    c.type = gUserType;
    c.instDir = gInstDir;
    try {
        c.rights = LoadUserRights(gMainConn, user, gUserType, gInstDir);
        c.valid = true;
        c.failureTold = false;
    } catch (const AppError& e) {
        // Fail closed: rights that cannot be read must not open every menu.
        // The rows are read again next time; the user is told once.
        c.rights = MostRestrictedRights();
        c.valid = false;
        if (!c.failureTold && !UnitOfWork::openOn(kMainConnName) &&
            !UnitOfWork::openOn(kCompanyConnName)) {
            c.failureTold = true;
            prompts().tell(kUserRightCaption, kRightsUnreadableText.arg(e.text()), Icon::Critical);
        }
    }
    return c.rights;
}

void InstallUserRights() {
    ReloadUserRights();
    SetAccessHook([](const CommandSource& source) { return CurrentUserRights().access(source); });
}

bool MayOpenForm(const FormOpening& opening) { return CurrentUserRights().mayOpen(opening); }

bool CheckMayRun(const CommandSource& source) {
    if (MayRun(source)) return true;
    QString caption;
    MenuCommand command;
    switch (source.origin) {
        case CommandSource::Origin::Menu:
            if (const MenuItem* item = FindMenuItem(source.array, source.index)) caption = item->caption;
            for (const TopMenu& top : TopMenus())
                if (source.index < 0 && top.name == source.array) caption = top.caption;
            break;
        case CommandSource::Origin::PictureButton:
            for (const PictureButton& pb : PictureButtons())
                if (pb.index == source.index) {
                    caption = pb.tooltip;
                    command = pb.command;
                }
            break;
        case CommandSource::Origin::ButtonMenu:
            for (const MenuButton& b : ButtonMenuButtons())
                if (b.name == source.name) {
                    caption = b.caption;
                    command = b.command;
                }
            break;
    }
    // A button without a caption is named by the item whose right it follows.
    if (caption.isEmpty())
        if (const QList<const MenuItem*> items = ItemsGoverning(command); !items.isEmpty())
            caption = items.first()->caption;
    tellRefused(caption);
    return false;
}

bool CheckMayOpenForm(const FormOpening& opening) {
    if (MayOpenForm(opening)) return true;
    MenuCommand command;
    command.kind = CommandKind::OpenForm;
    command.opening = opening;
    const QList<const MenuItem*> items = ItemsGoverning(command);
    tellRefused(items.isEmpty() ? opening.form : items.first()->caption);
    return false;
}

// --- Editor --------------------------------------------------------------------------

QStringList UserCodesOfInstallation(const Db& main, const QString& instDir) {
    QStringList out;
    QSqlQuery q = main.exec(
        QStringLiteral("SELECT UserCode FROM UserMaster WHERE INSTDIR = ? ORDER BY UserCode"),
        {instDir});
    while (NextRow(q)) out << NullText(q.value(0));
    return out;
}

std::optional<AdditionalRights> LoadAdditionalRights(const Db& main, const QString& userCode,
                                                     const QString& instDir) {
    QSqlQuery q = main.exec(QStringLiteral("SELECT DISABLEEXPORT, DISABLEPRINT, DISABLERATEINSALE, "
                                           "DISABLERATEINPUR, DISCOUNTLIMIT FROM USERRIGHTADDINAL "
                                           "WHERE USERCODE = ? AND INSTDIR = ? LIMIT 1"),
                            {userCode.trimmed(), instDir});
    if (!NextRow(q)) return std::nullopt;
    return AdditionalRights{NullVal(q.value(0)) == 1, NullVal(q.value(1)) == 1,
                            NullVal(q.value(2)) == 1, NullVal(q.value(3)) == 1,
                            NullVal(q.value(4))};
}

std::optional<RightTicks> LoadSavedTicks(const Db& main, const QString& instDir,
                                         const QString& userCode, const QString& group, int index) {
    QSqlQuery q = main.exec(
        QStringLiteral("SELECT HIDEID, DISABLEID, NEWID, EDITID, VIEWID, DELETEID, PRINTID "
                       "FROM UserRight WHERE INSTDIR = ? AND USERNAME = ? AND MENUNAMEID = ? "
                       "AND MENUNAMEINDEX = ? ORDER BY ID LIMIT 1"),
        {instDir, userCode.trimmed(), group, QString::number(index)});
    if (!NextRow(q)) return std::nullopt;
    const auto on = [&q](int i) { return NullVal(q.value(i)) == 1; };
    return RightTicks{on(0), on(1), on(2), on(3), on(4), on(5), on(6)};
}

void SaveUserRights(const Db& main, const QString& instDir, const QString& userCode,
                    const QString& group, const QList<ListedRight>& listed,
                    const AdditionalRights& additional) {
    const QString user = userCode.trimmed();
    const QString filter = group.trimmed();
    UnitOfWork work(main);
    if (filter.isEmpty())
        main.exec(QStringLiteral("DELETE FROM UserRight WHERE INSTDIR = ? AND USERNAME = ?"),
                  {instDir, user});
    else
        main.exec(
            QStringLiteral(
                "DELETE FROM UserRight WHERE INSTDIR = ? AND USERNAME = ? AND MENUNAMEID = ?"),
            {instDir, user, filter});
    const auto bit = [](bool b) { return b ? 1 : 0; };
    for (const ListedRight& r : listed) {
        main.exec(QStringLiteral(
                      "INSERT INTO UserRight (USERNAME, INSTDIR, MENUID, MENUNAME, MENUNAMEID, "
                      "MENUNAMEINDEX, HIDEID, DISABLEID, NEWID, EDITID, VIEWID, DELETEID, PRINTID, "
                      "USERID, FORMNAME) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {user, instDir, r.row.number.toInt(), r.row.caption, r.row.group,
                   QString::number(r.row.index), bit(r.ticks.hide), bit(r.ticks.disable),
                   bit(r.ticks.newEntry), bit(r.ticks.edit), bit(r.ticks.view), bit(r.ticks.remove),
                   bit(r.ticks.print), user, r.row.key});
    }
    main.exec(QStringLiteral("DELETE FROM USERRIGHTADDINAL WHERE USERCODE = ? AND INSTDIR = ?"),
              {user, instDir});
    main.exec(
        QStringLiteral(
            "INSERT INTO USERRIGHTADDINAL (USERCODE, INSTDIR, DISABLEEXPORT, DISABLEPRINT, "
            "DISABLERATEINSALE, DISABLERATEINPUR, DISCOUNTLIMIT) VALUES (?, ?, ?, ?, ?, ?, ?)"),
        {user, instDir, bit(additional.disableExport), bit(additional.disablePrint),
         bit(additional.disableRateInSale), bit(additional.disableRateInPurchase),
         additional.discountLimit});
    work.commit();
    ReloadUserRights();
}
