#pragma once
// The start-up road: settings, main database, staging file, workstation, and
// the first window chosen by the number of companies.
#include <QString>

enum class FirstWindow {
    ComputerForm,              // workstation not defined: frmGetComputerSR
    CompanyCreation,           // no company yet: frmCompanyCreation
    CompanyList,               // one company without a database name: frmCompanyList alone
    MainWindow,                // one company, fewer than two users: frmmainho
    Login,                     // one company, two or more users: frmLoging
    MainWindowAndCompanyList,  // several companies: frmmainho disabled under frmCompanyList
};

// Runs the road on the given application folder. Throws DbError (with the
// cause) when a step fails; the caller reports it and ends the program.
FirstWindow RunStartup(const QString& appFolder);

// Is the workstation recorded in ComputerSr (names compared without case)?
bool ComputerIsDefined(const QString& computer);

// The rest of the road once the workstation is defined: the first window by
// the number of companies (the single company opened and loaded). Used by the
// start-up itself and by the computer form after the operator has added this
// workstation, so that the first run goes on without a restart.
FirstWindow ContinueStartup();

// Closes and forgets the three connections and clears the context (used
// between runs in tests and when the program ends).
void ShutdownConnections();
