#pragma once
// User rights: the catalogue of menu items a right can be set for, the
// engine that turns a user's type and saved rows into hidden or disabled
// menu items (checked again wherever a command runs), and the editor's reads
// and writes of UserRight and USERRIGHTADDINAL in the main database.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "db/database.h"
#include "shell/menu_commands.h"

// --- Catalogue -------------------------------------------------------------------

// One row of the catalogue; index is the item of the group's menu array the
// row controls (the one its caption names).
struct MenuRightRow {
    int row = 0;      // number of the row in its group's table
    QString number;   // MENUID: the row's place in the whole list, one a row
    QString group;    // MENUNAMEID
    QString caption;  // MENUNAME
    QString key;      // FORMNAME: the controlled item, "<menu array>(<index>)"
    int index = 0;    // MENUNAMEINDEX
};

struct MenuRightGroup {
    QString name;
    QString heading;    // the editor's group row
    QString menuArray;  // "" for the group with no menu
    int capacity = 0;
    QList<MenuRightRow> rows;
};

// The groups with their rows, in the editor's listing order.
const QList<MenuRightGroup>& MenuRightsCatalogue();
// The group names of the editor's filter box, in its order.
QStringList MenuFilterGroups();
// The menu array a group's indexes address (names compare without case); ""
// for a name that is no group or has no menu.
QString MenuArrayOfGroup(const QString& group);

// The editor's grid lines for a group filter (every group when it is empty):
// each group's heading line, then its rows.
struct RightsGridLine {
    bool groupLine = false;
    QString heading;   // group lines
    MenuRightRow row;  // item lines
};
QList<RightsGridLine> RightsGridLines(const QString& groupFilter);

// --- Engine ------------------------------------------------------------------------

// A saved right as the engine reads it.
struct SavedRight {
    QString group;
    QString index;
    int hide = 0;
    int disable = 0;
};

// The user's own rows of the installation, in saved order.
QList<SavedRight> LoadSavedRights(const Db& main, const QString& userName, const QString& instDir);

// What one user may see and run.
class UserRights {
public:
    // Everything allowed: no login.
    UserRights() = default;
    // userType "F" is an ordinary user; anything else a super user.
    UserRights(const QString& userType, const QList<SavedRight>& rows);

    // The item as the user's type and rows leave it, before its menu.
    ItemAccess ownAccess(const QString& array, int index) const;
    // A menu item, top menu, picture button or button-menu button, together
    // with the menus that lead to it.
    ItemAccess access(const CommandSource& source) const;
    // A command from any opener: allowed unless every menu item governing it
    // (ItemsGoverning) is hidden or disabled for the user.
    bool mayRun(const MenuCommand& command) const;
    // A form opened by any other opener (a key in another form, a
    // drill-down, a document opener).
    bool mayOpen(const FormOpening& opening) const;

private:
    ItemAccess menuAccess(const QString& array, int index, int depth) const;
    ItemAccess arrayAccess(const QString& array, int depth) const;

    bool restricted_ = false;
    bool ordinary_ = false;
    QStringList hidden_;
    QStringList disabled_;
};

// The menu items whose rights govern a command from any opener: those that
// run the very same command; failing that those opening the same form in the
// same mode, then in any mode; for a screen no menu item opens, the items
// whose work it serves (the billing screens follow "Sale Invoice", the
// ledgers "Party Ledger", a report's drill-down lists the report). None: the
// command is open to everybody.
QList<const MenuItem*> ItemsGoverning(const MenuCommand& command);

UserRights LoadUserRights(const Db& main, const QString& userName, const QString& userType,
                          const QString& instDir);
// What a user gets whose rights cannot be read: an ordinary user with every
// item a right can be set for hidden.
UserRights MostRestrictedRights();

// Puts the logged-in user's rights (gUserName, gUserType, gInstDir on
// gMainConn) behind the main window's access seam. They are read once per
// user and again after ReloadUserRights. When they cannot be read the user
// gets MostRestrictedRights and is told once; they are read again on the
// next look.
void InstallUserRights();
void ReloadUserRights();
// The logged-in user's rights as the seam holds them.
const UserRights& CurrentUserRights();
// May another form open this one for the logged-in user?
bool MayOpenForm(const FormOpening& opening);
// MayRun and MayOpenForm for what the user asked for: a refusal is told
// (kNoRightText with the caption of the item, button or screen refused).
// The form manager checks every opening through CheckMayOpenForm.
bool CheckMayRun(const CommandSource& source);
bool CheckMayOpenForm(const FormOpening& opening);

// The rights that the actions themselves ask again where they run (with
// CheckMayRun), whichever way their screen was opened and whatever changed
// since: typed SQL of the query window and of the user reports, and the
// writing of a company.
inline const CommandSource kQueryWindowRight{CommandSource::Origin::Menu,
                                             QStringLiteral("Create_company"), 7, {}};
inline const CommandSource kUserReportsRight{CommandSource::Origin::Menu,
                                             QStringLiteral("MENU_REPORT_SALE"), 9, {}};
inline const CommandSource kCreateCompanyRight{CommandSource::Origin::Menu,
                                               QStringLiteral("Create_company"), 0, {}};

// The screens whose rights govern their masters and documents wherever they
// are written: a list's or report's button that writes an item, a customer,
// an account or a bill asks, where it runs, CheckMayOpenForm of the screen of
// what it writes, whatever opened the list.
inline const FormOpening kProductMasterScreen{QStringLiteral("frmProduct"), {}, {}, {}};
inline const FormOpening kCustomerMasterScreen{QStringLiteral("frmCustomerMaster"),
                                               QStringLiteral("CUSTOMER"), {}, {}};
inline const FormOpening kAccountMasterScreen{QStringLiteral("frmAccount"), {}, {}, {}};
inline const FormOpening kSaleBillScreen{QStringLiteral("frmSale2"), {}, {}, {}};
inline const FormOpening kPurchaseBillScreen{QStringLiteral("frmPurchase"), {}, {}, {}};

// --- Editor --------------------------------------------------------------------------

struct RightTicks {
    bool hide = false;
    bool disable = false;
    bool newEntry = false;
    bool edit = false;
    bool view = false;
    bool remove = false;
    bool print = false;

    bool operator==(const RightTicks&) const = default;
};

struct AdditionalRights {
    bool disableExport = false;
    bool disablePrint = false;
    bool disableRateInSale = false;
    bool disableRateInPurchase = false;
    double discountLimit = 0;

    bool operator==(const AdditionalRights&) const = default;
};

// The installation's user codes, for the editor's user box.
QStringList UserCodesOfInstallation(const Db& main, const QString& instDir);
std::optional<AdditionalRights> LoadAdditionalRights(const Db& main, const QString& userCode,
                                                     const QString& instDir);
// The saved ticks of one catalogue row for the user, if any.
std::optional<RightTicks> LoadSavedTicks(const Db& main, const QString& instDir,
                                         const QString& userCode, const QString& group, int index);

struct ListedRight {
    MenuRightRow row;
    RightTicks ticks;
};

// Update: replaces the user's rows of the group (all groups when group is
// empty) with the listed rows, and his additional row. One transaction.
void SaveUserRights(const Db& main, const QString& instDir, const QString& userCode,
                    const QString& group, const QList<ListedRight>& listed,
                    const AdditionalRights& additional);

inline const QString kUserRightCaption = QStringLiteral("User Right");
// Told when the logged-in user's rights cannot be read; %1 is the cause.
inline const QString kRightsUnreadableText = QStringLiteral(
    "Your user rights could not be read, so the menus they govern are closed until they can be: "
    "%1");
// Told when a right refuses what the user asked for; %1 is its caption.
inline const QString kNoRightText =
    QStringLiteral("Your user rights do not allow \"%1\". Ask your administrator for the right.");
inline const QString kUserRightsSavedMessage =
    QStringLiteral("your user rights Change Successfully");
