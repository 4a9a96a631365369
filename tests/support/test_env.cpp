#include "test_env.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSqlQuery>

#include "db/app_context.h"
#include "shell/company_load.h"
#include "shell/connection_settings.h"
#include "shell/startup.h"
#include "schema/schema_engine.h"

Engine TestEngine() {
    return qEnvironmentVariable("RETAIL_TEST_ENGINE") == QLatin1String("pg") ? Engine::PostgreSQL : Engine::SQLite;
}

const char* TestEngineName() { return TestEngine() == Engine::PostgreSQL ? "pg" : "sqlite"; }

TestInstallation::TestInstallation() {
    folder_ = dir_.path();
    savedAppFolder_ = gAppFolder;
    prefix_ = QStringLiteral("t%1").arg(QRandomGenerator::global()->generate64(), 0, 36).left(10);
    mainDb_ = dbName(QStringLiteral("Main"));
    writeSqlTxt(defaultSqlTxt());
    setPrompts(&prompts);
}

TestInstallation::~TestInstallation() {
    setPrompts(nullptr);
    SetMachineNameOverride(QString());
    ShutdownConnections();
    gAppFolder = savedAppFolder_;
    if (TestEngine() != Engine::PostgreSQL) return;
    // Drop every database this installation made.
    const QString cn = QStringLiteral("cleanup_") + prefix_;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), cn);
        const ServerSettings s = settings();
        db.setHostName(s.host);
        db.setPort(s.port);
        db.setUserName(s.user);
        db.setPassword(s.password);
        db.setDatabaseName(QStringLiteral("postgres"));
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("SELECT datname FROM pg_database WHERE datname LIKE ?"));
            q.addBindValue(prefix_.toLower() + QLatin1Char('%'));
            q.exec();
            QStringList names;
            while (q.next()) names << q.value(0).toString();
            for (const QString& n : names)
                QSqlQuery(db).exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(n));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(cn);
}

QString TestInstallation::dbName(const QString& stem) const { return prefix_ + QLatin1Char('_') + stem; }

QStringList TestInstallation::defaultSqlTxt() const {
    if (TestEngine() == Engine::SQLite) return {QStringLiteral("sqlite"), mainDb_};
    const QString host = qEnvironmentVariable("RETAIL_TEST_PG_HOST", QStringLiteral("127.0.0.1"));
    const QString port = qEnvironmentVariable("RETAIL_TEST_PG_PORT", QStringLiteral("5432"));
    return {host + QLatin1Char(':') + port, mainDb_,
            qEnvironmentVariable("RETAIL_TEST_PG_USER", QStringLiteral("postgres")),
            qEnvironmentVariable("RETAIL_TEST_PG_PASSWORD")};
}

ServerSettings TestInstallation::settings() const { return SettingsFromLines(folder_, defaultSqlTxt()); }

void TestInstallation::writeSqlTxt(const QStringList& lines) const {
    QFile f(folder_ + QStringLiteral("/Sql.txt"));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
}

Db OpenScratchDatabase(TestInstallation& inst, const QString& stem, const QString& connectionName) {
    const ServerSettings s = inst.settings();
    const QString name = inst.dbName(stem);
    if (!DatabaseExists(s, name)) CreateDatabase(s, name);
    return OpenDatabase(s, name, connectionName);
}

void OpenScratchCompany(TestInstallation& inst) {
    gAppFolder = inst.folder();
    gMainConn = OpenScratchDatabase(inst, QStringLiteral("Main"), kMainConnName);
    schema::CreateMainTables(gMainConn);
    gCompanyConn = OpenScratchDatabase(inst, QStringLiteral("Co"), kCompanyConnName);
    schema::CreateCompanyTables(gCompanyConn);
}
