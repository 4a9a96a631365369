/*
 * Holds the single process-wide copy of the context variables its header declares extern, plus the
 * reset that empties the company's part; nothing here locks them.
 */
#include "db/app_context.h"


QString gAppFolder;
Db gMainConn, gCompanyConn, gTempConn;
Db gMapConn1, gMapConn2, gMapConn3;
QStringList gMapSettings1, gMapSettings2, gMapSettings3;
// Three empty cells from the start, so indexes 0 to 2 exist before a slot is filled; the settings
// lists above start with no lines.
QStringList gMapShortNames{QString(), QString(), QString()};
QString gCompanyConnStr;
QStringList gSqlTxt, gSqlLocalTxt, gFtpTxt;
QString gSqlTxtRead;
QString gCompanyId, gInstDir, gCompanyDb;
QString gCompanyName, gOrgName, gCompanyAdd1, gCompanyAdd2, gCompanyPhones, gCompanyMobile;
QString gCompanyVatNo, gCompanyCstNo, gCompanyTinNo, gStoreId, gDeviceId, gDateFormat;
QDate gFinYearFrom, gFinYearUpto;
int gUserCount = 0;
QString gUserName, gUserType, gLoginTime;
QString gComputerName, gWinUserName;
QString gFormMode, gReportKind, gEntryMode;
int gDayEndFlag = 0;

// Leaves gCompanyId, gInstDir, gCompanyDb, the connections, the login and the mapped slots as they
// were.
void ResetCompanyContext() {
    gOrgName.clear();
    gCompanyName.clear();
    gCompanyAdd1.clear();
    gCompanyAdd2.clear();
    gCompanyPhones.clear();
    gCompanyMobile.clear();
    gCompanyTinNo.clear();
    gCompanyVatNo.clear();
    gCompanyCstNo.clear();
    gStoreId.clear();
    gDeviceId.clear();
    gDateFormat.clear();
    gFinYearFrom = QDate();
    gFinYearUpto = QDate();
    gUserCount = 0;
}

