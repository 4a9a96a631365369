#pragma once
// The main window's menus, picture buttons and the button menu as plain data:
// every item with its array name, index, caption, initial state and the
// command it runs. User rights are stored against the array names and
// indices, so neither may move.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "common/form_opening.h"
#include "db/database.h"

enum class CommandKind {
    OpenForm,        // opening
    SaleInvoice,     // the cash-day gate, then the billing screen of the shop
    TouchBilling,    // the cash-day gate, then frmTuch
    ChangeLogin,     // the main window closes, then frmLoging opens
    DownloadUpdate,  // the question, then the update address in the browser
    NoCommand,       // does nothing and shows nothing
    Separator,
    Submenu,         // opens the array named in `submenu`
    SwitchFrame,     // button menu: hides `hideFrame`, shows `showFrame`
    CloseButtonMenu  // button menu "X"
};

struct MenuCommand {
    CommandKind kind = CommandKind::NoCommand;
    FormOpening opening;
    QString submenu;
    QString showFrame, hideFrame;
};

struct MenuItem {
    QString array;
    int index = 0;
    QString caption;  // as stored: "&&" shows one ampersand
    MenuCommand command;
    bool visible = true;  // as created
    bool enabled = true;
};

struct MenuArray {
    QString name;
    QList<MenuItem> items;
};

// A top menu of the menu bar and the arrays it shows, one after another.
struct TopMenu {
    QString name;
    QString caption;  // with its Alt+letter marked by "&", no two alike
    QStringList arrays;
};

// The menu bar, left to right.
const QList<TopMenu>& TopMenus();
// Every menu array, submenus included.
const QList<MenuArray>& MenuArrays();
// Screens that only buttons open (the button menu, a picture button), as
// items of an array no menu shows, so that each has a right of its own.
inline const QString kButtonScreensArray = QStringLiteral("mnuButtonScreens");
const QList<MenuArray>& RightsOnlyArrays();
// A menu array or a rights-only one.
const MenuArray* FindMenuArray(const QString& name);
const MenuItem* FindMenuItem(const QString& array, int index);

// The array of the item added after the existing ones that opens the button
// menu; no rights group reaches it.
inline const QString kButtonMenuArray = QStringLiteral("mnuButtonMenu");

// The picture buttons Image1(0) to Image1(16) of the main window.
struct PictureButton {
    int index = 0;
    QString tooltip;
    MenuCommand command;
};
const QList<PictureButton>& PictureButtons();

// The buttons of the button menu frmMain, frame by frame.
struct MenuButton {
    QString frame;  // "" for the form itself
    QString name;
    QString caption;
    MenuCommand command;
    bool visible = true;
};
const QList<MenuButton>& ButtonMenuButtons();
// The button menu's frames: name and caption, Frame1's four first.
struct ButtonFrame {
    QString name;
    QString caption;
    QString parent;  // "Frame1" for the four inner frames, "" otherwise
};
const QList<ButtonFrame>& ButtonMenuFrames();

// --- The billing gate --------------------------------------------------------

// What an opener of a billing screen does. With the day-end switch on and no
// open cash day of the user (OpenCashDay), message holds "Please Start your Day !!" and form is
// the day form; otherwise message is empty and form is the billing screen.
struct BillingGate {
    QString message;
    QString form;
};
BillingGate DecideBillingScreen(const Db& company, int dayEndFlag, const QString& userName,
                                const QString& billingForm);

// --- Rights seam ---------------------------------------------------------------

// Where a command comes from: a menu item (array, index; a top menu has its
// name as array and index -1), a picture button ("Image1", i) or a button of
// the button menu ("frmMain", -1, button name).
struct CommandSource {
    enum class Origin { Menu, PictureButton, ButtonMenu };
    Origin origin = Origin::Menu;
    QString array;
    int index = -1;
    QString name;
};

struct ItemAccess {
    bool visible = true;
    bool enabled = true;
};

// The one place that decides whether an item is shown, enabled and may run.
// Everything is allowed until a rights policy is installed.
using AccessHook = std::function<ItemAccess(const CommandSource&)>;
void SetAccessHook(AccessHook hook);
ItemAccess AccessFor(const CommandSource& source);
bool MayRun(const CommandSource& source);

// --- Help menu -------------------------------------------------------------------

// The question of "Download 'Varn' Latest Version ".
QString DownloadUpdateQuestion();
// Where the update archive is fetched from.
QString UpdateDownloadUrl();
