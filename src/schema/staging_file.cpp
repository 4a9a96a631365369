#include "schema/staging_file.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include "db/app_context.h"
#include "db/owner_only.h"
#include "schema/schema_engine.h"

namespace {
const QString kStagingFile = QStringLiteral("tempTbl.sqlite");

std::vector<schema::Table> stagingSet(std::initializer_list<const char*> names) {
    std::vector<schema::Table> out;
    for (const char* n : names) out.push_back(*schema::findTable(schema::Store::Staging, QLatin1String(n)));
    return out;
}
}  // namespace

QString StagingFilePath() { return QDir(gAppFolder).filePath(kStagingFile); }

QString InstStagingFilePath(const QString& appFolder, const QString& instDir) {
    // The code names a folder: it must not lead outside the application folder.
    if (!IsSafeDatabaseName(instDir))
        throw DbError(QStringLiteral("Invalid installation code \"%1\"").arg(instDir));
    return QDir(appFolder).filePath(instDir + QLatin1Char('/') + kStagingFile);
}

QString InstStagingFilePath() { return InstStagingFilePath(gAppFolder, gInstDir); }

void OpenTempConnection() {
    gTempConn = OpenSqliteFile(StagingFilePath(), kTempConnName, true);
    schema::EnsureTables(gTempConn, stagingSet({"LOCALSALE", "LOCALSLD", "TEMPREP", "REPORTSLD"}));
}

Db StagingConnection() {
    try {
        if (!gTempConn.valid()) OpenTempConnection();
        return gTempConn;
    } catch (const AppError&) {
        return Db();
    }
}

void CheckInstTempDb() { CheckInstTempDb(gAppFolder, gInstDir); }

void CheckInstTempDb(const QString& appFolder, const QString& instDir) {
    const QString path = InstStagingFilePath(appFolder, instDir);
    if (QFileInfo::exists(path)) return;
    MakeOwnerOnlyPath(QFileInfo(path).absolutePath());
    // A name of its own: another thread may make another company's copy at the same time.
    const QString cn = QStringLiteral("instStaging_") + QUuid::createUuid().toString(QUuid::Id128);
    {
        Db db = OpenSqliteFile(path, cn, true);
        try {
            schema::EnsureTables(db, stagingSet({"LOCALSALE", "LOCALSLD", "SERV"}));
        } catch (...) {
            db.close();
            QSqlDatabase::removeDatabase(cn);
            QFile::remove(path);
            throw;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(cn);
}

void CheckTempDb() {
    CheckInstTempDb();
    if (!gTempConn.valid()) {
        OpenTempConnection();
        return;
    }
    schema::EnsureTables(gTempConn, stagingSet({"LOCALSALE", "LOCALSLD", "TEMPREP", "REPORTSLD"}));
}

QString TempTableExists(const QString& table) {
    return gTempConn.tableExists(table) ? QStringLiteral("True") : QStringLiteral("False");
}
