/*
 * Takes backups with BACKUPPRO and checks the files it returns by name, file mode and restored
 * contents, then checks that failed calls throw DbError and leave no backup behind. Each test has
 * its own TestInstallation, which supplies the server settings, database names and parent folder.
 * The last two tests put a fake client tool first on PATH. PATH belongs to the whole process, so
 * they restore it before checking any result.
 */
#include "schema/backuppro.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "backup_restore.h"
#include "file_mode.h"
#include "schema/schema_engine.h"
#include "test_env.h"

using namespace schema;

namespace {

// Sorted in the query, so the comparisons do not depend on the order in which a restore brings
// rows back.
QStringList groupNames(const Db& db) {
    QStringList out;
    for (const QVariantList& r : db.rows("SELECT GName FROM Grp ORDER BY GName"))
        out << r[0].toString();
    return out;
}

}  // namespace

TEST(BackupPro, OneFilePerDatabaseThatRestoresAndIsReplacedTheSameDay) {
    TestInstallation inst;
    const ServerSettings s = inst.settings();
    const QString mainName = inst.dbName("MainDb");
    const QString coName = inst.dbName("Co24");
    Db mainDb = OpenScratchDatabase(inst, "MainDb", "bkmain");
    EnsureTables(mainDb, {Table{"Grp", Store::Main, {T("GName")}}});
    mainDb.exec("INSERT INTO Grp (GName) VALUES ('main-row')");
    Db coDb = OpenScratchDatabase(inst, "Co24", "bkco");
    CreateCompanyTables(coDb);
    coDb.exec("DELETE FROM Grp");  // the standard groups: only the test's rows are compared
    coDb.exec("INSERT INTO Grp (GName) VALUES ('co-row-1')");

    const QString folder = inst.folder() + "/Backup/02_05_24_10_30";
    // BACKUPPRO does not make its folder: a missing one is an error, as the failure test shows.
    QDir().mkpath(folder);
    const QDate day(2024, 5, 2);
    const QStringList files = BACKUPPRO(s, mainName, coName, folder, day);
    // The main database's file comes first in the result, and the restores below rely on that
    // order. The suffix is the date passed in, so 2 May 2024 gives _20240502 whatever the clock
    // says.
    EXPECT_EQ(files, (QStringList{folder + "/" + mainName + "_20240502.BAK",
                                  folder + "/" + coName + "_20240502.BAK"}));
    // QDir sorts by name, which puts Co24 before MainDb here. Comparing the whole list also
    // catches a leftover working file.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files),
              (QStringList{coName + "_20240502.BAK", mainName + "_20240502.BAK"}));
    // They hold every row and the users' password hashes: the owner's alone.
    for (const QString& f : files) EXPECT_EQ(FileMode(f), 0600) << f.toStdString();
    {
        Db m = RestoreBackup(inst, files[0], "RMain1", "restoredMain");
        EXPECT_EQ(groupNames(m), QStringList{"main-row"});
        Db c = RestoreBackup(inst, files[1], "RCo1", "restoredCo");
        EXPECT_EQ(groupNames(c), QStringList{"co-row-1"});
        EXPECT_EQ(TableCountDifferences(coDb, c), QStringList());
        m.close();
        c.close();
    }

    // A second backup of the day into the same folder holds the later rows.
    coDb.exec("INSERT INTO Grp (GName) VALUES ('co-row-2')");
    // Same folder and day, so the same two names: the files must be replaced, leaving two and not
    // four.
    BACKUPPRO(s, mainName, coName, folder, day);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);
    for (const QString& f : files) EXPECT_EQ(FileMode(f), 0600) << f.toStdString();
    // Restored under new database and connection names, because the first restored copy was closed
    // but not dropped.
    Db c = RestoreBackup(inst, files[1], "RCo2", "restoredCo2");
    EXPECT_EQ(groupNames(c), (QStringList{"co-row-1", "co-row-2"}));
    c.close();
    mainDb.close();
    coDb.close();
}

TEST(BackupPro, FailuresNameTheirCauseAndLeaveNoFile) {
    TestInstallation inst;
    const ServerSettings s = inst.settings();
    const QString folder = inst.folder() + "/Backup";
    const QDate day(2024, 5, 2);
    // A folder that does not exist.
    try {
        BACKUPPRO(s, inst.dbName("A"), inst.dbName("B"), folder, day);
        FAIL() << "no error";
    } catch (const DbError& e) {
        // Databases A and B were never created either, so the exception alone would not show that
        // the folder was the cause.
        EXPECT_TRUE(e.text().contains("does not exist")) << e.text().toStdString();
    }
    QDir().mkpath(folder);
    // A name that is not a database name never becomes a path.
    EXPECT_THROW(BACKUPPRO(s, "../x", inst.dbName("B"), folder, day), DbError);
    // A database that is not there.
    EXPECT_THROW(BACKUPPRO(s, inst.dbName("Missing"), inst.dbName("B"), folder, day), DbError);
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
}

// An older pg_dump than the server is refused before anything is written,
// naming both versions.
TEST(BackupPro, OlderDumpClientIsRefusedNamingBothVersions) {
    if (TestEngine() != Engine::PostgreSQL) GTEST_SKIP() << "a PostgreSQL client tool";
    TestInstallation inst;
    Db mainDb = OpenScratchDatabase(inst, "MainDb", "bkmain");
    Db coDb = OpenScratchDatabase(inst, "Co", "bkco");
    // server_version_num is the major version times 10000 plus the minor, so 160003 gives 16.
    const int serverMajor =
        mainDb.scalar("SELECT current_setting('server_version_num')").toInt() / 10000;
    const QString bin = inst.folder() + "/bin";
    QDir().mkpath(bin);
    QFile script(bin + "/pg_dump");
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Prints the same version line whatever its arguments are and dumps nothing.
    script.write("#!/bin/sh\necho 'pg_dump (PostgreSQL) 11.0'\n");
    script.close();
    // Without the execute bit the PATH search would pass over this file and find the real pg_dump.
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin) + ":" + path);
    const QString folder = inst.folder() + "/Backup";
    QDir().mkpath(folder);
    // Stays empty if nothing is thrown, which fails the check below. A FAIL inside the try would
    // return with PATH still changed.
    QString error;
    try {
        BACKUPPRO(inst.settings(), inst.dbName("MainDb"), inst.dbName("Co"), folder,
                  QDate(2025, 4, 2));
    } catch (const DbError& e) {
        error = e.text();
    }
    qputenv("PATH", path);
    EXPECT_TRUE(error.contains("11") && error.contains(QString::number(serverMajor)))
        << error.toStdString();
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
    mainDb.close();
    coDb.close();
}

// A copy that fails its check is removed and named in the error.
TEST(BackupPro, CopyFailingItsCheckIsRemovedAndNamed) {
    if (TestEngine() != Engine::PostgreSQL) GTEST_SKIP() << "a PostgreSQL client tool";
    TestInstallation inst;
    Db mainDb = OpenScratchDatabase(inst, "MainDb", "bkmain");
    Db coDb = OpenScratchDatabase(inst, "Co", "bkco");
    const QString bin = inst.folder() + "/bin";
    QDir().mkpath(bin);
    // Only pg_restore is replaced, so the dump is still made by the real pg_dump and the failure
    // comes afterwards, at the check.
    QFile script(bin + "/pg_restore");
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(
        "#!/bin/sh\necho 'pg_restore: error: input file appears to be damaged' >&2\nexit 1\n");
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin) + ":" + path);
    const QString folder = inst.folder() + "/Backup";
    QDir().mkpath(folder);
    QString error;
    try {
        BACKUPPRO(inst.settings(), inst.dbName("MainDb"), inst.dbName("Co"), folder,
                  QDate(2025, 4, 2));
    } catch (const DbError& e) {
        error = e.text();
    }
    qputenv("PATH", path);
    // "damaged" appears only in the script's error output, so the tool's own message must reach
    // the caller along with the file name.
    EXPECT_TRUE(error.contains(inst.dbName("MainDb") + "_20250402.BAK") &&
                error.contains("damaged"))
        << error.toStdString();
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
    mainDb.close();
    coDb.close();
}
