#pragma once
// The application context: the current company, user and workstation, read
// everywhere. Filled by the start-up, company selection and login.
#include <QDate>
#include <QString>
#include <QStringList>

#include "shell/database.h"

// The data root: Sql.txt, Data/, company folders and print files live here.
extern QString gAppFolder;

extern Db gMainConn;
extern Db gCompanyConn;
extern Db gTempConn;
extern QString gCompanyConnStr;  // recorded name of the company database

extern QStringList gSqlTxt, gSqlLocalTxt, gFtpTxt;  // settings lines, line 1 first
extern QString gSqlTxtRead;

extern QString gCompanyId, gInstDir, gCompanyDb;
extern QString gCompanyName, gOrgName, gCompanyAdd1, gCompanyAdd2, gCompanyPhones, gCompanyMobile;
extern QString gCompanyVatNo, gCompanyCstNo, gCompanyTinNo, gStoreId, gDeviceId, gDateFormat;
extern QDate gFinYearFrom, gFinYearUpto;  // invalid when the company has none
extern int gUserCount;
extern QString gUserName, gUserType, gLoginTime;
extern QString gComputerName, gWinUserName;
extern QString gFormMode, gReportKind, gEntryMode;
extern int gDayEndFlag;

// Connection names of the three stores.
inline const QString kMainConnName = QStringLiteral("gMainConn");
inline const QString kCompanyConnName = QStringLiteral("gCompanyConn");
inline const QString kTempConnName = QStringLiteral("gTempConn");

// The window a company load leads to.
enum class NextWindow { MainWindow, Login };

// Clears everything that belongs to a company, so that values of a previously
// loaded company never mix with the next one.
void ResetCompanyContext();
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
