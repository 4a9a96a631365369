#pragma once
// Loading a company into the application context, and the workstation's name.
#include <QString>

#include "db/app_context.h"

// The window a company load leads to.
enum class NextWindow { MainWindow, Login };

// Replaces the whole company part of the context (the financial year
// included) from the MComp row of gCompanyId and counts the installation's
// users.
NextWindow LoadCompany();
// The company list's variant: gInstDir is set and gUserCount counted by the
// selection; the rest of the company part is replaced as by LoadCompany.
NextWindow LoadSelectedCompany();
// Leaves no company current: the company connection closed and every company
// field cleared (a company that could not be opened must not leave the
// previous one's context half in place).
void ForgetCompany();
// The computer name (also sets gComputerName and gWinUserName).
QString GetMachineNames();
// Test seam: a fixed computer name instead of the host's (empty to clear).
void SetMachineNameOverride(const QString& name);
