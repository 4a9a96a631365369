// Print and label files hold the shop's figures: their owner's alone.
#include "printing/report_stream.h"

#include <gtest/gtest.h>

#include <QFile>

#include "db/app_context.h"
#include "file_mode.h"
#include "test_env.h"

TEST(PrintFiles, DevTxtIsTheOwnersAloneEvenOverAnOlderOpenFile) {
    TestInstallation inst;  // its folder is the application folder
    gAppFolder = inst.folder();
    const QString path = DevTxtPath();
    struct Case {
        const char* what;
        int before;  // mode of a file already there, -1: none
    };
    const Case cases[] = {{"a new file", -1}, {"a file others could read", 0644},
                          {"a file others could write", 0666}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path);
        if (c.before >= 0) {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("last report\r\n");
            old.close();
            ASSERT_TRUE(old.setPermissions(QFileDevice::Permissions(
                QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                QFileDevice::ReadOther |
                (c.before == 0666 ? QFileDevice::WriteGroup | QFileDevice::WriteOther
                                  : QFileDevice::Permissions()))));
            ASSERT_EQ(FileMode(path), c.before);
        }
        OpenReportStream();
        gReportStream.writeLine(QStringLiteral("SALES OF THE DAY"));
        gReportStream.close();
        EXPECT_EQ(FileMode(path), 0600);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("SALES OF THE DAY\r\n"));
    }
}
