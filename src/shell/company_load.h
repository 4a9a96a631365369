#pragma once
// Loading a company into the application context, and the workstation's name.
#include <QString>

#include "db/app_context.h"

// The window a company load leads to.
enum class NextWindow { MainWindow, Login };

// Fills the company part from the MComp row of gCompanyId and counts the
// installation's users.
NextWindow LoadCompany();
// The company list's variant: gInstDir and gFinYearUpto are set by the
// selection, gUserCount counted by it.
NextWindow LoadSelectedCompany();
// The computer name (also sets gComputerName and gWinUserName).
QString GetMachineNames();
// Test seam: a fixed computer name instead of the host's (empty to clear).
void SetMachineNameOverride(const QString& name);
