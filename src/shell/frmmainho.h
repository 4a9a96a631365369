#pragma once
// The main window: menus, picture buttons, the document area and the status
// bar. Every command goes through RunMenuCommand and the form manager.
#include <QHash>
#include <QList>
#include <QMainWindow>

#include "shell/menu_commands.h"

class QAction;
class QMdiArea;
class QMenu;
class StatusPanels;
class QToolButton;

// Runs one command of a menu item, picture button or button-menu button, after
// asking the rights seam whether it may run.
void RunMenuCommand(const MenuCommand& command, const CommandSource& source);

// Opens a billing screen through the cash-day gate (every opener of one).
void OpenBillingScreen(const QString& billingForm);

// Opens a saved sale bill on the shop's billing screen (BillingScreenFor)
// through the same gate: the day form instead while the gate refuses, and a
// bill being typed there is kept. True when the bill was handed over.
bool OpenSaleBill(const QString& series, const QString& number);

// Registers the shell's own forms (main window, button menu, text viewer).
void RegisterShellForms();

class frmmainho : public QMainWindow {
    Q_OBJECT
    // Reached by the working forms through ui/main_window_ui.h.
    Q_PROPERTY(QString datePanelText READ datePanelText WRITE setDatePanelText)
public:
    explicit frmmainho(QWidget* parent = nullptr);
    ~frmmainho() override;

    // Fits the menus to the logged-in user through the rights seam.
    void ApplyRightsfromMainPage_menu();

    QAction* menuItem(const QString& array, int index) const;
    QMenu* topMenu(const QString& name) const;
    QToolButton* pictureButton(int index) const;
    QMdiArea* mdiArea() const { return mdi_; }

    // Status bar panels 1 to 6.
    QString panelText(int panel) const;
    // Company and user panels, as a resize writes them.
    void refreshStatusPanels();
    // The billing forms' running total kept with the date panel (not shown).
    QString datePanelText() const;
    void setDatePanelText(const QString& text);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildMenus();
    void addArray(QMenu* menu, const QString& array);
    void buildPictureButtons();
    void buildStatusBar();
    void load();

    QMdiArea* mdi_ = nullptr;
    QWidget* Picture4 = nullptr;
    QList<QToolButton*> Image1;
    StatusPanels* StatusBar = nullptr;
    QHash<QString, QMenu*> topMenus_;
    QHash<QString, QAction*> items_;  // "ARRAY(i)"
};
