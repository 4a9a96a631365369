#include "schema/backuppro.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "schema/schema_engine.h"
#include "test_env.h"

using namespace schema;

namespace {

// The rows of a backed-up table as the copy holds them: read from the copied
// file on SQLite, found as dump text on PostgreSQL.
int rowsInBackup(const QString& file, const QString& table, const QStringList& values) {
    if (TestEngine() == Engine::SQLite) {
        int n = 0;
        {
            Db copy = OpenSqliteFile(file, "backupcopy", false);
            n = copy.scalar(QString("SELECT COUNT(*) FROM %1").arg(table)).toInt();
            for (const QString& v : values)
                EXPECT_EQ(
                    copy.scalar(QString("SELECT COUNT(*) FROM %1 WHERE GName = ?").arg(table), {v})
                        .toInt(),
                    1)
                    << v.toStdString();
            copy.close();
        }
        QSqlDatabase::removeDatabase("backupcopy");
        return n;
    }
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QString dump = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(dump.contains(QString("COPY public.%1 ").arg(table.toLower())))
        << file.toStdString();
    // COPY rows: one line per row, fields separated by tabs.
    int n = 0;
    for (const QString& line : dump.split('\n'))
        for (const QString& v : values) n += line.split('\t').contains(v) ? 1 : 0;
    return n;
}

}  // namespace

TEST(BackupPro, OneFilePerDatabaseNamedAsRecordedAndReplacedTheSameDay) {
    TestInstallation inst;
    const ServerSettings s = inst.settings();
    const QString mainName = inst.dbName("MainDb");
    const QString coName = inst.dbName("Co24");
    Db mainDb = OpenScratchDatabase(inst, "MainDb", "bkmain");
    EnsureTables(mainDb, {Table{"Grp", Store::Main, {T("GName")}}});
    mainDb.exec("INSERT INTO Grp (GName) VALUES ('main-row')");
    Db coDb = OpenScratchDatabase(inst, "Co24", "bkco");
    CreateCompanyTables(coDb);
    coDb.exec("DELETE FROM Grp");  // the standard groups: only the test's rows are counted
    coDb.exec("INSERT INTO Grp (GName) VALUES ('co-row-1')");

    const QString folder = inst.folder() + "/Backup/02_05_24_10_30";
    QDir().mkpath(folder);
    const QDate day(2024, 5, 2);
    const QStringList files = BACKUPPRO(s, mainName, coName, folder, day);
    EXPECT_EQ(files, (QStringList{folder + "/" + mainName + "_20240502.BAK",
                                  folder + "/" + coName + "_20240502.BAK"}));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files),
              (QStringList{coName + "_20240502.BAK", mainName + "_20240502.BAK"}));
    EXPECT_EQ(rowsInBackup(files[0], "Grp", {"main-row"}), 1);
    EXPECT_EQ(rowsInBackup(files[1], "Grp", {"co-row-1"}), 1);

    // A second backup of the day into the same folder holds the later rows.
    coDb.exec("INSERT INTO Grp (GName) VALUES ('co-row-2')");
    BACKUPPRO(s, mainName, coName, folder, day);
    EXPECT_EQ(rowsInBackup(files[1], "Grp", {"co-row-1", "co-row-2"}), 2);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);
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
        EXPECT_TRUE(e.text().contains("does not exist")) << e.text().toStdString();
    }
    QDir().mkpath(folder);
    // A name that is not a database name never becomes a path.
    EXPECT_THROW(BACKUPPRO(s, "../x", inst.dbName("B"), folder, day), DbError);
    // A database that is not there.
    EXPECT_THROW(BACKUPPRO(s, inst.dbName("Missing"), inst.dbName("B"), folder, day), DbError);
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
}
