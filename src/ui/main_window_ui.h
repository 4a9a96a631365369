#pragma once
// The main window and the button menu as the working forms reach them: by
// their form names through the form manager, so no form includes the shell.
#include <QString>

class QWidget;

// The main window while it is open, else nullptr.
QWidget* OpenMainWindow();
void SetMainWindowEnabled(bool enabled);
// The button menu frmMain, while it is open.
void SetButtonMenuEnabled(bool enabled);
// The text of the main window's date panel ("" while it is not open); a
// saved bill adds its amount to the day's total shown there.
QString MainWindowDatePanelText();
void SetMainWindowDatePanelText(const QString& text);
