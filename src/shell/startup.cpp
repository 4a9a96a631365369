#include "shell/startup.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlRecord>

#include "common/nulls.h"
#include "common/prompts.h"
#include "db/app_context.h"
#include "schema/schema_engine.h"
#include "schema/staging_file.h"
#include "shell/company_load.h"
#include "shell/connection_settings.h"
#include "shell/users.h"

namespace {
// An embedded main database always holds its first page: an empty file is a
// copy or a disk that failed, and taking it for a new database would forget
// every company of the installation.
void refuseEmptyMainFile(const ServerSettings& s) {
    if (s.engine != Engine::SQLite) return;
    const QFileInfo f(SqliteDatabasePath(s, s.mainDb));
    if (f.exists() && f.size() == 0)
        throw DbError(QStringLiteral("The main database file %1 is empty (0 bytes): it is damaged. "
                                     "Restore it from a backup, or remove it to begin a new "
                                     "installation.")
                          .arg(QDir::toNativeSeparators(f.filePath())));
}
}  // namespace

FirstWindow RunStartup(const QString& appFolder) {
    gAppFolder = appFolder;
    const QString sqlTxt = QDir(appFolder).filePath(QStringLiteral("Sql.txt"));

    ReadSqlTxt(sqlTxt);
    const ServerSettings settings = CurrentServerSettings();
    // Known before the first connection, which carries it to the server.
    GetMachineNames();

    refuseEmptyMainFile(settings);
    CheckMainDatabase(settings.mainDb);
    OpenMainConnection();
    // Older main databases get their missing tables and columns; one that
    // records this program's catalogue costs a single statement.
    schema::EnsureStoreOnOpen(gMainConn, schema::Store::Main);
    HashPlainHintAnswers(gMainConn);
    OpenTempConnection();

    if (!ComputerIsDefined(GetMachineNames())) {
        prompts().tell(kAppTitle, QStringLiteral("Please Define computer Name !!"));
        return FirstWindow::ComputerForm;
    }
    return ContinueStartup();
}

bool ComputerIsDefined(const QString& computer) {
    return gMainConn
               .scalar(QStringLiteral("SELECT COUNT(*) FROM ComputerSr WHERE ComputerName = ?"),
                       {computer.trimmed()})
               .toInt() > 0;
}

FirstWindow ContinueStartup() {
    const QString sqlTxt = QDir(gAppFolder).filePath(QStringLiteral("Sql.txt"));
    QSqlQuery q = gMainConn.execPlain(QStringLiteral(
        "SELECT INSTDIR, TBL_STAR, COMPANYID FROM MComp ORDER BY COMPANYID LIMIT 2"));
    int rows = 0;
    QSqlRecord first;
    while (NextRow(q)) {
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
