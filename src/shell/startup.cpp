#include "shell/startup.h"

#include <QDir>
#include <QSqlRecord>

#include "common/nulls.h"
#include "common/prompts.h"
#include "schema/schema_engine.h"
#include "db/app_context.h"
#include "shell/company_load.h"
#include "shell/connection_settings.h"
#include "schema/staging_file.h"

FirstWindow RunStartup(const QString& appFolder) {
    gAppFolder = appFolder;
    const QString sqlTxt = QDir(appFolder).filePath(QStringLiteral("Sql.txt"));

    ReadSqlTxt(sqlTxt);
    const ServerSettings settings = CurrentServerSettings();

    CheckMainDatabase(settings.mainDb);
    OpenMainConnection();
    // Older main databases get their missing tables and columns.
    schema::EnsureStore(gMainConn, schema::Store::Main);
    OpenTempConnection();

    const QString computer = GetMachineNames();
    const QVariant found = gMainConn.scalar(
        QStringLiteral("SELECT COUNT(*) FROM ComputerSr WHERE ComputerName = ?"), {computer.trimmed()});
    if (found.toInt() == 0) {
        prompts().tell(kAppTitle, QStringLiteral("Please Define computer Name !!"));
        return FirstWindow::ComputerForm;
    }

    QSqlQuery q = gMainConn.exec(
        QStringLiteral("SELECT INSTDIR, TBL_STAR, COMPANYID FROM MComp ORDER BY COMPANYID LIMIT 2"));
    int rows = 0;
    QSqlRecord first;
    while (q.next()) {
        if (rows == 0) first = q.record();
        ++rows;
    }
    q = QSqlQuery();
    if (rows == 0) return FirstWindow::CompanyCreation;
    if (rows > 1) return FirstWindow::MainWindowAndCompanyList;

    if (!first.value(0).isNull()) gInstDir = NullText(first.value(0));
    gCompanyDb = NullText(first.value(1)).trimmed();
    gCompanyId = QString::number(static_cast<qlonglong>(NullVal(first.value(2))));
    if (gCompanyDb.isEmpty()) return FirstWindow::CompanyList;

    CheckInstTempDb();
    ReadSqlTxt(sqlTxt);
    OpenCompanyDatabase(gCompanyDb);
    gCompanyConnStr = gCompanyDb;
    return LoadCompany() == NextWindow::MainWindow ? FirstWindow::MainWindow : FirstWindow::Login;
}

void ShutdownConnections() {
    for (Db* db : {&gMainConn, &gCompanyConn, &gTempConn}) {
        const QString name = db->connectionName();
        db->close();
        *db = Db();
        if (!name.isEmpty()) QSqlDatabase::removeDatabase(name);
    }
    gSqlTxt.clear();
    gSqlTxtRead.clear();
    gCompanyId.clear();
    gInstDir.clear();
    gCompanyDb.clear();
    gCompanyConnStr.clear();
    ResetCompanyContext();
    gUserName.clear();
    gUserType.clear();
    gLoginTime.clear();
}
