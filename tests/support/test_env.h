#pragma once
// A throwaway installation for tests: an application folder with Sql.txt for
// the engine under test (RETAIL_TEST_ENGINE=sqlite or pg) and cleanup of every
// database it made.
#include <QString>
#include <QTemporaryDir>

#include "common/prompts.h"
#include "db/database.h"
#include "schema/catalogue.h"

Engine TestEngine();
// A file of the tests' source folder, by its path under tests/ (golden files,
// sample sheets): found the same however the build names its sources.
QString TestSourcePath(const QString& relative);
const char* TestEngineName();

// While it lives, its prompts answer the program's boxes; its end undoes
// that, the machine name override, the connections and the application
// folder, so a helper that sets them may rely on it (see scoped_changes.h for
// changes of a smaller scope).
class TestInstallation {
public:
    TestInstallation();
    ~TestInstallation();

    const QString& folder() const { return folder_; }
    // A database name unique to this installation, starting with the prefix.
    QString dbName(const QString& stem) const;
    const QString& mainDb() const { return mainDb_; }
    ServerSettings settings() const;
    // Writes Sql.txt with the given lines (default: the engine's own lines).
    void writeSqlTxt(const QStringList& lines) const;
    QStringList defaultSqlTxt() const;

    ScriptedPrompts prompts;

private:
    QTemporaryDir dir_;
    QString folder_;
    QString savedAppFolder_;
    QString prefix_;
    QString mainDb_;
};

// Opens a fresh empty database of the engine under test under a connection
// name, dropped again with the installation.
Db OpenScratchDatabase(TestInstallation& inst, const QString& stem, const QString& connectionName);

// The installation's folder as the application folder, and the main and
// company connections on fresh databases holding every table (the company
// one of the stem "Co").
void OpenScratchCompany(TestInstallation& inst);

// A database of the engine under test that already holds every table, view
// and starting row of the store, as a copy of one made once per server
// (PostgreSQL) or per test program (SQLite); dropped with the installation.
// Making the stores from their statements for every test is what the test
// server spent its time on. On PostgreSQL the connection opens at its first
// statement.
Db OpenScratchStore(TestInstallation& inst, const QString& stem, const QString& connectionName,
                    schema::Store store);

// PostgreSQL: drops the server's databases whose names match the LIKE
// pattern, through the test program's one maintenance session.
void DropServerDatabases(const ServerSettings& s, const QString& likePattern);
