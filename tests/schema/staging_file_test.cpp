#include <gtest/gtest.h>

#include <QFileInfo>

#include "db/app_context.h"
#include "schema/staging_file.h"
#include "test_env.h"

TEST(StagingFile, InstallationCopyIsMadeOnceWithItsThreeTables) {
    TestInstallation inst;
    gAppFolder = inst.folder();
    OpenTempConnection();
    gInstDir = "A24001";
    CheckInstTempDb();
    ASSERT_TRUE(QFileInfo::exists(InstStagingFilePath()));
    {
        Db copy = OpenSqliteFile(InstStagingFilePath(), "copycheck", false);
        EXPECT_TRUE(copy.tableExists("LOCALSALE"));
        EXPECT_TRUE(copy.tableExists("LOCALSLD"));
        EXPECT_TRUE(copy.tableExists("SERV"));
        EXPECT_FALSE(copy.tableExists("TEMPREP"));
        copy.exec("INSERT INTO LOCALSALE (BILLNO) VALUES ('S00001')");
        copy.close();
    }
    QSqlDatabase::removeDatabase("copycheck");
    // A copy already present is left alone, rows and all.
    CheckTempDb();
    {
        Db copy = OpenSqliteFile(InstStagingFilePath(), "copycheck", false);
        EXPECT_EQ(copy.scalar("SELECT COUNT(*) FROM LOCALSALE").toInt(), 1);
        copy.close();
    }
    QSqlDatabase::removeDatabase("copycheck");
    // gTempConn still points at the application folder's file.
    EXPECT_EQ(TempTableExists("tempRep"), "True");
    EXPECT_EQ(gTempConn.scalar("SELECT COUNT(*) FROM LOCALSALE").toInt(), 0);
}

TEST(StagingFile, InstallationCodeCannotLeaveTheFolder) {
    TestInstallation inst;
    gAppFolder = inst.folder();
    gInstDir = "../evil";
    EXPECT_THROW(CheckInstTempDb(), DbError);
}
