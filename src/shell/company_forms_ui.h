#pragma once
// The company, workstation and user forms: their registration with the form
// manager and the few window moves they share.
#include <QWidget>
#include <functional>

#include "db/app_context.h"
#include "shell/company_load.h"
#include "ui/main_window_ui.h"

// Registers frmGetComputerSR, frmCompanyCreation, frmCompanyList, frmLoging,
// frmUserID and frmChangePassword with the form manager.
void RegisterCompanyAndUserForms();

// The start-up marks the window it opens first; the company and computer
// forms end the program when such a window closes, and otherwise just close.
inline constexpr const char* kStartupWindowProperty = "startupWindow";
void MarkStartupWindow(QWidget* form);
inline QWidget* MarkedStartupWindow(QWidget* form) {
    MarkStartupWindow(form);
    return form;
}
bool IsStartupWindow(const QWidget* form);

// Ends the program. Test seam: a hook called instead (empty to clear).
void EndProgram();
void SetEndProgramHook(std::function<void()> hook);


// Shows the window a company load leads to: the main window (enabled, with
// the new company's status panels) or the login form.
QWidget* OpenNextWindow(NextWindow next);
