// Files that hold the shop's data are their owner's alone, whatever the
// process's umask: new files 0600, the folders made for them 0700.
#include "db/owner_only.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include "db/app_error.h"
#include "db/database.h"
#include "file_mode.h"
#include "test_env.h"

namespace {

// The usual umask of a desktop session, under which new files are 0644.
struct UsualUmask {
    mode_t saved = ::umask(022);
    ~UsualUmask() { ::umask(saved); }
};

}  // namespace

TEST(OwnerOnly, FilesAndTheFoldersMadeForThem) {
    const UsualUmask umask;
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ExeOwner |
                                                      QFileDevice::ReadOther |
                                                      QFileDevice::ExeOther));
    const QString made = dir.filePath("new.bak");
    CreateOwnerOnlyFile(made);
    EXPECT_EQ(FileMode(made), 0600);
    EXPECT_EQ(QFile(made).size(), 0);

    // A file written the usual way is tightened, its content kept.
    const QString old = dir.filePath("old.bak");
    {
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("rows");
    }
    ASSERT_EQ(FileMode(old), 0644);
    CreateOwnerOnlyFile(old);
    EXPECT_EQ(FileMode(old), 0600);
    QFile f(old);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "rows");

    // A file saved whole gets the mode before it takes the name.
    const QString saved = dir.filePath("report.rtf");
    QSaveFile s(saved);
    ASSERT_TRUE(s.open(QIODevice::WriteOnly));
    MakeOwnerOnly(s);
    s.write("{\\rtf1}");
    ASSERT_TRUE(s.commit());
    EXPECT_EQ(FileMode(saved), 0600);

    // Only the folders made are changed.
    const QString deep = dir.filePath("Backup/02_05_24_10_30");
    ASSERT_TRUE(MakeOwnerOnlyPath(deep));
    EXPECT_EQ(FileMode(dir.filePath("Backup")), 0700);
    EXPECT_EQ(FileMode(deep), 0700);
    EXPECT_EQ(FileMode(dir.path()), 0705);
    EXPECT_TRUE(MakeOwnerOnlyPath(deep));
    // A file in the way: no folder.
    EXPECT_FALSE(MakeOwnerOnlyPath(made + "/x"));
    EXPECT_THROW(CreateOwnerOnlyFile(dir.filePath("missing/x.bak")), AppError);
}

TEST(OwnerOnly, ANewSqliteDatabaseAndItsFolder) {
    if (TestEngine() != Engine::SQLite) GTEST_SKIP() << "database files of the embedded engine";
    const UsualUmask umask;
    TestInstallation inst;
    const ServerSettings s = inst.settings();
    const QString name = inst.dbName("Own");
    CreateDatabase(s, name);
    EXPECT_EQ(FileMode(QDir(inst.folder()).filePath("Data")), 0700);
    EXPECT_EQ(FileMode(SqliteDatabasePath(s, name)), 0600);
    // Its write-ahead log takes the file's mode.
    {
        Db db = OpenDatabase(s, name, "own_db");
        db.exec("CREATE TABLE t (a INTEGER)");
        db.exec("INSERT INTO t (a) VALUES (1)");
        EXPECT_EQ(FileMode(SqliteDatabasePath(s, name) + "-wal"), 0600);
        db.close();
    }
    QSqlDatabase::removeDatabase("own_db");
}
