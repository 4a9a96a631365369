#pragma once
// The main window and the button menu as the working forms reach them: by
// their form names through the form manager, so no form includes the shell.
#include <QString>
#include <functional>

class QWidget;

// Opens a saved sale bill by series and number on the shop's billing screen
// as the shell's OpenSaleBill does (its cash-day gate first), which installs
// itself here for the reports and lists outside the shell. False when the
// bill was not opened (the gate, an unsaved bill kept, no opener).
using SaleBillOpener = std::function<bool(const QString& series, const QString& number)>;
void SetSaleBillOpener(SaleBillOpener opener);
bool OpenSaleBillOnBillingScreen(const QString& series, const QString& number);

// The main window while it is open, else nullptr.
QWidget* OpenMainWindow();
void SetMainWindowEnabled(bool enabled);
// The button menu frmMain, while it is open.
void SetButtonMenuEnabled(bool enabled);
// The text of the main window's date panel ("" while it is not open); a
// saved bill adds its amount to the day's total shown there.
QString MainWindowDatePanelText();
void SetMainWindowDatePanelText(const QString& text);
