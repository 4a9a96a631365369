#include "test_env.h"

#include <QFile>
#include <QDir>
#include <functional>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QRandomGenerator>
#include <QSqlError>
#include <QTemporaryDir>
#include <QSqlQuery>

#include "db/app_context.h"
#include "db/deferred_open.h"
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
    // Drop every database this installation made; a server that is gone
    // took them with it.
    try {
        DropServerDatabases(settings(), prefix_.toLower() + QLatin1Char('%'));
    } catch (const DbError&) {
    }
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

// One connection to the server's maintenance database for the life of the
// test program: each new session costs the server a process, several times
// the work of copying a small database on a loaded machine. fn gets it open;
// a session the server ended (or a test removed) is opened anew and fn run
// once more, which is why every fn here may run twice.
template <typename Fn>
void onMaintenance(const ServerSettings& s, Fn fn) {
    const QString cn = QStringLiteral("test_maintenance_%1_%2_%3").arg(s.host).arg(s.port).arg(s.user);
    for (int attempt = 0;; ++attempt) {
        {
            QSqlDatabase m = QSqlDatabase::database(cn, false);
            if (!m.isValid()) {
                m = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), cn);
                m.setHostName(s.host);
                m.setPort(s.port);
                m.setUserName(s.user);
                m.setPassword(s.password);
                m.setDatabaseName(QStringLiteral("postgres"));
            }
            if (m.isOpen() || m.open()) {
                try {
                    fn(m);
                    return;
                } catch (const DbError&) {
                    if (attempt > 0) throw;
                }
            } else if (attempt > 0) {
                throw DbError(m.lastError().text(), QString());
            }
            m.close();
        }
        QSqlDatabase::removeDatabase(cn);
    }
}

void execOn(QSqlDatabase& m, const QString& sql) {
    QSqlQuery q(m);
    if (!q.exec(sql)) throw DbError(q.lastError().text(), QString());
}

// A scratch database as a copy of another. The server's own way copies the
// pages through its write-ahead log, several times the cost of copying the
// files of a small database; the test server keeps nothing, so files it is
// (an older server without the choice copies its own way).
void copyOnServer(const ServerSettings& s, const QString& name, const QString& from) {
    if (!IsSafeDatabaseName(name) || !IsSafeDatabaseName(from))
        throw DbError(QStringLiteral("Invalid database name"), QString());
    onMaintenance(s, [&](QSqlDatabase& m) {
        const QString sql = QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(name.toLower(), from.toLower());
        QSqlQuery q(m);
        if (q.exec(sql + QStringLiteral(" STRATEGY FILE_COPY")) || q.exec(sql)) return;
        throw DbError(q.lastError().text(), QString());
    });
}

// PostgreSQL: one template per server, made by the first test program that
// needs it while the others wait on a lock; nobody may connect to it, so
// every program can copy it at once. A template once seen stays for the run.
void ensureServerTemplate(const ServerSettings& s, const QString& name,
                          const std::function<void(const Db&)>& make) {
    static QSet<QString> seen;
    const QString key = QStringLiteral("%1:%2/%3").arg(s.host).arg(s.port).arg(name);
    if (seen.contains(key)) return;
    onMaintenance(s, [&](QSqlDatabase& m) {
        execOn(m, QStringLiteral("SELECT pg_advisory_lock(hashtext('retail test templates'))"));
        struct Unlock {
            QSqlDatabase& m;
            ~Unlock() { QSqlQuery(m).exec(QStringLiteral("SELECT pg_advisory_unlock(hashtext('retail test templates'))")); }
        } unlock{m};
        QSqlQuery q(m);
        q.prepare(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"));
        q.addBindValue(name);
        if (!q.exec()) throw DbError(q.lastError().text(), QString());
        if (q.next()) return;
        const QString making = name + QStringLiteral("_making");
        const QString cn = QStringLiteral("tpl_make_") + name;
        execOn(m, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(making));
        CreateDatabase(s, making);
        {
            Db db = OpenDatabase(s, making, cn);
            make(db);
            db.close();
        }
        QSqlDatabase::removeDatabase(cn);
        execOn(m, QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(making, name));
        execOn(m, QStringLiteral("ALTER DATABASE %1 WITH ALLOW_CONNECTIONS false").arg(name));
    });
    seen.insert(key);
}

bool existsOnServer(const ServerSettings& s, const QString& name) {
    bool exists = false;
    onMaintenance(s, [&](QSqlDatabase& m) {
        QSqlQuery q(m);
        q.prepare(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"));
        q.addBindValue(name.toLower());
        if (!q.exec()) throw DbError(q.lastError().text(), QString());
        exists = q.next();
    });
    return exists;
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
    if (s.engine == Engine::PostgreSQL ? !existsOnServer(s, name) : !DatabaseExists(s, name)) {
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
    // Many tests never touch one of their two stores: a session the server
    // starts costs it more than the copy.
    return AddDatabase(s, name, connectionName);
}

void DropServerDatabases(const ServerSettings& s, const QString& likePattern) {
    onMaintenance(s, [&](QSqlDatabase& m) {
        QSqlQuery q(m);
        q.prepare(QStringLiteral("SELECT datname FROM pg_database WHERE datname LIKE ?"));
        q.addBindValue(likePattern);
        if (!q.exec()) throw DbError(q.lastError().text(), QString());
        QStringList names;
        while (q.next()) names << q.value(0).toString();
        for (const QString& n : names)
            if (IsSafeDatabaseName(n)) execOn(m, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(n));
    });
}
