// The start command makes the application folder its owner's alone.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "file_mode.h"
#include "test_env.h"

namespace {

// Runs scripts/start.sh on the folder with a stand-in for the program.
int runStart(const QTemporaryDir& fakeBuild, const QString& folder) {
    const QString root = QFileInfo(TestSourcePath(QStringLiteral(".."))).canonicalFilePath();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BUILD_DIR"), QDir(root).relativeFilePath(fakeBuild.path()));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("bash"), {QDir(root).filePath(QStringLiteral("scripts/start.sh")), folder});
    if (!p.waitForFinished(30000)) return -1;
    return p.exitCode();
}

}  // namespace

TEST(StartCommand, TheApplicationFolderIsTheOwnersAlone) {
    QTemporaryDir fakeBuild, home;
    ASSERT_TRUE(fakeBuild.isValid() && home.isValid());
    ASSERT_TRUE(QDir(fakeBuild.path()).mkpath(QStringLiteral("src")));
    const QString program = fakeBuild.filePath(QStringLiteral("src/vavretail"));
    {
        QFile f(program);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nexit 0\n");
    }
    QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                       QFileDevice::ExeOwner);

    // A new folder, and the folders made above it.
    const QString fresh = home.filePath(QStringLiteral("a/b/vav"));
    ASSERT_EQ(runStart(fakeBuild, fresh), 0);
    EXPECT_EQ(FileMode(fresh), 0700);
    EXPECT_EQ(FileMode(home.filePath(QStringLiteral("a"))), 0700);
    EXPECT_EQ(FileMode(fresh + QStringLiteral("/Sql.txt")), 0600);

    // A folder an earlier start left open.
    const QString older = home.filePath(QStringLiteral("older"));
    ASSERT_TRUE(QDir().mkpath(older));
    QFile sql(older + QStringLiteral("/Sql.txt"));
    ASSERT_TRUE(sql.open(QIODevice::WriteOnly));
    sql.close();
    QFile::setPermissions(older, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                     QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                     QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                     QFileDevice::ExeOther);
    ASSERT_EQ(FileMode(older), 0755);
    ASSERT_EQ(runStart(fakeBuild, older), 0);
    EXPECT_EQ(FileMode(older), 0700);
}
