#include "test_env.h"

#include <QFile>
#include <QDir>
#include <functional>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSqlError>
#include <QTemporaryDir>
#include <QSqlQuery>

#include "db/app_context.h"
#include "shell/company_load.h"
#include "shell/connection_settings.h"
#include "shell/startup.h"
#include "schema/schema_engine.h"

Engine TestEngine() {
    return qEnvironmentVariable("RETAIL_TEST_ENGINE") == QLatin1String("pg") ? Engine::PostgreSQL : Engine::SQLite;
}

QString TestSourcePath(const QString& relative) {
    return QStringLiteral(RETAIL_TESTS_DIR "/") + relative;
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

void OpenScratchCompany(TestInstallation& inst) {
    gAppFolder = inst.folder();
    gMainConn = OpenScratchStore(inst, QStringLiteral("Main"), kMainConnName, schema::Store::Main);
    gCompanyConn = OpenScratchStore(inst, QStringLiteral("Co"), kCompanyConnName, schema::Store::Company);
}

namespace {

void makeStore(const Db& db, schema::Store store) {
    if (store == schema::Store::Main)
        schema::CreateMainTables(db);
    else
        schema::CreateCompanyTables(db);
}

// The template's name carries what the program would make today, so a
// changed catalogue never copies an older template.
QString templateName(schema::Store store, Engine engine) {
    const QString what = store == schema::Store::Main ? QStringLiteral("main") : QStringLiteral("co");
    return QStringLiteral("rt_tpl_%1_%2_%3")
        .arg(what)
        .arg(schema::kLayoutVersion)
        .arg(quint32(schema::CatalogueStamp(store, engine)), 0, 16);
}

// Runs fn on a connection of its own to the server's maintenance database.
template <typename Fn>
void onMaintenance(const ServerSettings& s, const QString& cn, Fn fn) {
    {
        QSqlDatabase m = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), cn);
        m.setHostName(s.host);
        m.setPort(s.port);
        m.setUserName(s.user);
        m.setPassword(s.password);
        m.setDatabaseName(QStringLiteral("postgres"));
        if (!m.open()) throw DbError(m.lastError().text(), QString());
        fn(m);
        m.close();
    }
    QSqlDatabase::removeDatabase(cn);
}

// A scratch database as a copy of another. The server's own way copies the
// pages through its write-ahead log, several times the cost of copying the
// files of a small database; the test server keeps nothing, so files it is
// (an older server without the choice copies its own way).
void copyOnServer(const ServerSettings& s, const QString& name, const QString& from) {
    if (!IsSafeDatabaseName(name) || !IsSafeDatabaseName(from))
        throw DbError(QStringLiteral("Invalid database name"), QString());
    onMaintenance(s, QStringLiteral("scratch_copy_") + name, [&](QSqlDatabase& m) {
        const QString sql = QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(name.toLower(), from.toLower());
        QSqlQuery q(m);
        if (q.exec(sql + QStringLiteral(" STRATEGY FILE_COPY")) || q.exec(sql)) return;
        throw DbError(q.lastError().text(), QString());
    });
}

// PostgreSQL: one template per server, made by the first test program that
// needs it while the others wait on a lock; nobody may connect to it, so
// every program can copy it at once.
void ensureServerTemplate(const ServerSettings& s, const QString& name,
                          const std::function<void(const Db&)>& make) {
    const QString cn = QStringLiteral("tpl_maint_") + name;
    onMaintenance(s, cn, [&](QSqlDatabase& m) {
        QSqlQuery q(m);
        q.exec(QStringLiteral("SELECT pg_advisory_lock(hashtext('retail test templates'))"));
        q.prepare(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"));
        q.addBindValue(name);
        q.exec();
        const bool exists = q.next();
        if (!exists) {
            const QString making = name + QStringLiteral("_making");
            QSqlQuery(m).exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(making));
            CreateDatabase(s, making);
            {
                Db db = OpenDatabase(s, making, cn + QStringLiteral("_db"));
                make(db);
                db.close();
            }
            QSqlDatabase::removeDatabase(cn + QStringLiteral("_db"));
            QSqlQuery(m).exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(making, name));
            QSqlQuery(m).exec(QStringLiteral("ALTER DATABASE %1 WITH ALLOW_CONNECTIONS false").arg(name));
        }
        QSqlQuery(m).exec(QStringLiteral("SELECT pg_advisory_unlock(hashtext('retail test templates'))"));
    });
}

// SQLite: one template file per store for the life of the test program.
QString sqliteTemplate(schema::Store store) {
    static QTemporaryDir dir;
    static QHash<int, QString> made;
    const int key = int(store);
    if (made.contains(key)) return made.value(key);
    const QString path = dir.filePath(QStringLiteral("template_%1.sqlite").arg(key));
    const QString cn = QStringLiteral("tpl_sqlite_%1").arg(key);
    {
        Db db = OpenSqliteFile(path, cn, true);
        makeStore(db, store);
        // Everything into the file itself before it is copied.
        db.execPlain(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        db.close();
    }
    QSqlDatabase::removeDatabase(cn);
    made.insert(key, path);
    return path;
}

}  // namespace

Db OpenScratchDatabase(TestInstallation& inst, const QString& stem, const QString& connectionName) {
    const ServerSettings s = inst.settings();
    const QString name = inst.dbName(stem);
    if (!DatabaseExists(s, name)) {
        if (s.engine == Engine::PostgreSQL) {
            // An empty database as the program makes one (with its extensions).
            const QString tpl = QStringLiteral("rt_tpl_empty_%1").arg(schema::kLayoutVersion);
            ensureServerTemplate(s, tpl, [](const Db&) {});
            copyOnServer(s, name, tpl);
        } else {
            CreateDatabase(s, name);
        }
    }
    return OpenDatabase(s, name, connectionName);
}

Db OpenScratchStore(TestInstallation& inst, const QString& stem, const QString& connectionName,
                    schema::Store store) {
    const ServerSettings s = inst.settings();
    const QString name = inst.dbName(stem);
    if (s.engine == Engine::PostgreSQL) {
        const QString tpl = templateName(store, s.engine);
        ensureServerTemplate(s, tpl, [store](const Db& db) { makeStore(db, store); });
        copyOnServer(s, name, tpl);
    } else {
        QDir().mkpath(QFileInfo(SqliteDatabasePath(s, name)).absolutePath());
        if (!QFile::copy(sqliteTemplate(store), SqliteDatabasePath(s, name)))
            throw DbError(QStringLiteral("Cannot copy the template database"), QString());
    }
    return OpenDatabase(s, name, connectionName);
}
