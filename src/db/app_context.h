#pragma once
// The application context: the current company, user and workstation, read
// everywhere. Filled by the start-up, company selection and login.
#include <QDate>
#include <QString>
#include <QStringList>

#include "db/database.h"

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

// The mapped company databases of the head office (MAPDATABASE rows in
// database name order): the settings lines of each slot (server, database,
// user, password, server type; a slot is in use when its server is not
// empty), its connection and its short name (three cells).
extern Db gMapConn1, gMapConn2, gMapConn3;
extern QStringList gMapSettings1, gMapSettings2, gMapSettings3;
extern QStringList gMapShortNames;

// Connection names of the three stores.
inline const QString kMainConnName = QStringLiteral("gMainConn");
inline const QString kCompanyConnName = QStringLiteral("gCompanyConn");
inline const QString kTempConnName = QStringLiteral("gTempConn");

// Clears everything that belongs to a company, so that values of a previously
// loaded company never mix with the next one.
void ResetCompanyContext();
