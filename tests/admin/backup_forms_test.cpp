#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <atomic>
#include <thread>

#include "../common/loopback_peers.h"
#include "admin/backup.h"
#include "admin/frmAutoBackup.h"
#include "admin/frmBackup.h"
#include "backup_fixture.h"
#include "form_keys.h"
#include "layout_check.h"
#include "schema/backuppro.h"
#include "shell/connection_settings.h"
#include "ui/file_dialogs_ui.h"

using namespace form_keys;

namespace {

const QDateTime kEvening(QDate(2025, 4, 2), QTime(18, 5));

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

QString bakName(const QString& db) { return db + "_20250402.BAK"; }

}  // namespace

TEST(BackupLocations, DriveAndDailyFolders) {
    const QDateTime at(QDate(2025, 4, 2), QTime(18, 5, 59));
    EXPECT_EQ(admin::DriveBackupLocation("/media/usb", at), "/media/usb/Backup/02_04_25_18_05");
    EXPECT_EQ(admin::DriveBackupLocation("/media/usb/", at), "/media/usb/Backup/02_04_25_18_05");
    EXPECT_EQ(admin::DriveBackupLocation("/", at), "/Backup/02_04_25_18_05");
    EXPECT_EQ(admin::DailyBackupLocation("/srv/daily/", QDate(2025, 4, 2)), "/srv/daily/02042025");
    EXPECT_EQ(admin::DailyBackupLocation("/srv/daily", QDate(2025, 4, 2)), "/srv/daily/02042025");
}

// The manual backup by keys: the root chosen through "...", the location
// filled from it, Ok writes both databases whole; a second backup in the same
// minute replaces them with the later rows; a root that cannot be made fails.
TEST(BackupForm, ChosenRootGetsBothDatabasesThatRestoreWhole) {
    BackupCompany co;
    ScopedClock clock(kEvening);
    const QString usb = co.inst.folder() + "/usb";
    QDir().mkpath(usb);
    ScriptedFileDialogs dialogs;
    ScopedFileDialogs useDialogs(dialogs);
    dialogs.answers = {usb};

    QPointer<frmBackup> f = new frmBackup;
    EXPECT_FALSE(f->aBackDrive->text().isEmpty()) << "filled when the form opens";
    EXPECT_EQ(LayoutProblems(f), QStringList());
    SHOW_OR_SKIP(*f);
    into(f->cmdDrive);
    press(Qt::Key_Return);
    const QString location = usb + "/Backup/02_04_25_18_05";
    EXPECT_EQ(f->aBackDrive->text(), location);
    // Enter moves from the location to Ok, and presses it.
    into(f->aBackDrive);
    press(Qt::Key_Return);
    EXPECT_EQ(focusName(), "cmdOk");
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return f.isNull(); }))
        << co.inst.prompts.told.join("|").toStdString();
    EXPECT_EQ(co.inst.prompts.told.value(0), "Backup Process Done");
    EXPECT_EQ(filesIn(location),
              (QStringList{bakName(co.gCompanyDbName()), bakName(co.inst.mainDb())}));
    EXPECT_EQ(co.restoreDifferences(location, "R1"), QStringList());

    // Again in the same minute after a new bill.
    co.sale(4);
    const QStringList files = admin::BackupDatabases(location);
    EXPECT_EQ(files.value(0), location + "/" + bakName(co.inst.mainDb()))
        << "the main database first";
    EXPECT_EQ(filesIn(location).size(), 2);
    EXPECT_EQ(co.restoredSales(location, "R2"), 4);
}

TEST(BackupForm, RootThatCannotBeWrittenKeepsTheFormOpenAndWritesNothing) {
    BackupCompany co;
    ScopedClock clock(kEvening);
    // A file where the folder should be: nobody, not even root, can make it.
    const QString usb = co.inst.folder() + "/usb";
    ASSERT_TRUE(WriteFile(usb, "not a folder"));
    ScriptedFileDialogs dialogs;
    ScopedFileDialogs useDialogs(dialogs);
    dialogs.answers = {usb};
    QPointer<frmBackup> f = new frmBackup;
    SHOW_OR_SKIP(*f);
    into(f->cmdDrive);
    press(Qt::Key_Return);
    into(f->cmdOk);
    press(Qt::Key_Return);
    ASSERT_EQ(co.inst.prompts.told.size(), 1);
    EXPECT_TRUE(co.inst.prompts.told[0].startsWith("Error :"))
        << co.inst.prompts.told[0].toStdString();
    EXPECT_FALSE(f.isNull());
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(QFileInfo(usb).isFile());
    // Esc leaves.
    press(Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return f.isNull(); }));
}

// Workstations backing up into one folder at the same moment: none fails and
// the folder holds one whole file per database.
TEST(BackupConcurrency, EightWorkstationsIntoOneFolder) {
    BackupCompany co;
    ScopedClock clock(kEvening);
    const QString folder = co.inst.folder() + "/shared";
    QDir().mkpath(folder);
    const ServerSettings s = CurrentServerSettings();
    std::atomic<int> failures{0};
    QStringList errors;
    std::mutex m;
    std::vector<std::thread> ws;
    for (int i = 0; i < 8; ++i)
        ws.emplace_back([&] {
            try {
                schema::BACKUPPRO(s, s.mainDb, co.gCompanyDbName(), folder, QDate(2025, 4, 2));
            } catch (const DbError& e) {
                ++failures;
                std::lock_guard<std::mutex> g(m);
                errors << e.text();
            }
        });
    for (auto& t : ws) t.join();
    EXPECT_EQ(failures.load(), 0) << errors.join("\n").toStdString();
    EXPECT_EQ(filesIn(folder),
              (QStringList{bakName(co.gCompanyDbName()), bakName(co.inst.mainDb())}));
    EXPECT_EQ(co.restoreDifferences(folder, "RC"), QStringList());
}

// --- The exit backup --------------------------------------------------------

namespace {

struct ExitBackup : BackupCompany {
    ExitBackup() : clock(kEvening) {}
    frmAutoBackup* open() {
        form = new frmAutoBackup([this] { ++ended; });
        return form;
    }
    ScopedClock clock;
    QPointer<frmAutoBackup> form;
    int ended = 0;
};

}  // namespace

TEST(ExitBackup, DefaultFolderOfTheDayIsMadeAndTheProgramEnds) {
    ExitBackup t;
    const QString daily = t.inst.folder() + "/daily/";
    t.setParameter("AutoBackup", daily);
    frmAutoBackup* f = t.open();
    EXPECT_EQ(f->aBackDrive->text(), t.inst.folder() + "/daily/02042025");
    EXPECT_FALSE(f->aDrive->isEnabled());
    EXPECT_TRUE(f->chkftp->isHidden()) << "no Sqllocal.txt";
    EXPECT_TRUE(f->txtFTPServer->isHidden());
    EXPECT_EQ(LayoutProblems(f), QStringList());
    SHOW_OR_SKIP(*f);
    into(f->cmdBackup);
    press(Qt::Key_Return);
    EXPECT_EQ(t.inst.prompts.told, QStringList{"Backup Process Complete !!"});
    EXPECT_EQ(t.ended, 1);
    EXPECT_EQ(filesIn(daily + "02042025"),
              (QStringList{bakName(t.gCompanyDbName()), bakName(t.inst.mainDb())}));
    delete f;
}

TEST(ExitBackup, MailOnlyWithAnAddressAndItsMessageOnlyAfterASentMail) {
    ExitBackup t;
    t.setParameter("AutoBackup", t.inst.folder() + "/daily");
    {
        // Ticked without an address: no mail, no message, the backup done.
        frmAutoBackup* f = t.open();
        f->Check1->setChecked(true);
        f->cmdBackup_Click();
        EXPECT_EQ(t.inst.prompts.told, QStringList{"Backup Process Complete !!"});
        EXPECT_EQ(t.ended, 1);
        delete f;
    }
    // An SMTP server that refuses: SendEmail's own error, no "sent", the backup done.
    t.inst.prompts.told.clear();
    t.setParameter("IncomingEmail", "owner@example.com");
    t.setParameter("email_outgoingserver", "127.0.0.1");
    t.setParameter("Email_smtp", QString::number(peers::ClosedPort()));
    t.setParameter("Email_Id", "shop@example.com");
    QDir(t.inst.folder() + "/daily/02042025").removeRecursively();
    frmAutoBackup* f = t.open();
    f->Check1->setChecked(true);
    f->cmdBackup_Click();
    ASSERT_EQ(t.inst.prompts.told.size(), 2) << t.inst.prompts.told.join("|").toStdString();
    EXPECT_TRUE(t.inst.prompts.told[0].startsWith("Error :"));
    EXPECT_EQ(t.inst.prompts.told[1], "Backup Process Complete !!");
    EXPECT_EQ(t.ended, 2);
    EXPECT_EQ(filesIn(t.inst.folder() + "/daily/02042025").size(), 2);
    delete f;
}

TEST(ExitBackup, FailedBackupKeepsTheProgramRunning) {
    ExitBackup t;
    ASSERT_TRUE(WriteFile(t.inst.folder() + "/daily", "a file"));
    t.setParameter("AutoBackup", t.inst.folder() + "/daily");
    frmAutoBackup* f = t.open();
    f->cmdBackup_Click();
    ASSERT_EQ(t.inst.prompts.told.size(), 1);
    EXPECT_TRUE(t.inst.prompts.told[0].startsWith("Error : "))
        << t.inst.prompts.told[0].toStdString();
    EXPECT_EQ(t.ended, 0);
    delete f;
}

// A batch whose stored stock disagrees with its lines: the frame's close
// recomputes it, Cancel ends the program without.
TEST(ExitBackup, FrameCloseRecomputesStockCancelDoesNot) {
    ExitBackup t;
    gCompanyConn.exec("DELETE FROM Sld");
    gCompanyConn.exec("INSERT INTO Batch (ICode, BHNO, OpQty, CurQty) VALUES ('I9', 'B9', 0, 99)");
    gCompanyConn.exec(
        "INSERT INTO Sld (Billno, Rec_Type, ICode, BHNO, Qnty, Free) VALUES ('1', 'P', 'I9', 'B9', "
        "25, 0)");
    auto stock = [] {
        return gCompanyConn.scalar("SELECT CurQty FROM Batch WHERE ICode = 'I9'").toDouble();
    };
    {
        QPointer<frmAutoBackup> f = t.open();
        f->show();
        f->cmdCancel_Click();
        EXPECT_EQ(t.ended, 1);
        EXPECT_EQ(stock(), 99);
        // What remains of the window at the end is no unload.
        f->close();
        EXPECT_EQ(stock(), 99);
    }
    QPointer<frmAutoBackup> f = t.open();
    SHOW_OR_SKIP(*f);
    // Esc is the frame's close.
    press(Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return f.isNull(); }));
    EXPECT_EQ(stock(), 25);
    EXPECT_EQ(t.ended, 1);
}

TEST(ExitBackup, ExportChoiceAndTheSynchronisationProgram) {
    ExitBackup t;
    t.setParameter("AutoBackup", t.inst.folder() + "/daily");
    ASSERT_TRUE(WriteFile(t.inst.folder() + "/Sqllocal.txt",
                          "ftp.example.in\r\nExportDb\r\nuser\r\npw\r\n"));
    frmAutoBackup* f = t.open();
    EXPECT_FALSE(f->chkftp->isHidden());
    EXPECT_EQ(f->txtFTPServer->text(), "FTP Server : ftp.example.in");
    EXPECT_EQ(f->txtdatabase->text(), "FTP Database : ExportDb");
    EXPECT_GT(f->height(), frmAutoBackup::kShortTwips / 15);
    EXPECT_EQ(LayoutProblems(f), QStringList());
    // Ticked without the program: the backup runs and nothing starts.
    f->chkftp->setChecked(true);
    f->cmdBackup_Click();
    EXPECT_EQ(t.ended, 1);
    delete f;

    const QString marker = t.inst.folder() + "/sync-ran";
    ASSERT_TRUE(WriteFile(admin::SyncProgramPath(),
                          ("#!/bin/sh\necho \"$#\" >> '" + marker + "'\n").toUtf8(), true));
    f = t.open();
    f->chkftp->setChecked(true);
    f->cmdBackup_Click();
    EXPECT_EQ(t.ended, 2);
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(marker).size() > 0; }));
    QFile m(marker);
    ASSERT_TRUE(m.open(QIODevice::ReadOnly));
    EXPECT_EQ(m.readAll(), "0\n") << "started once, without arguments";
    delete f;
}

// Without a default folder the drive decides; a new drive makes its dated
// folder at once while the location keeps the text set at opening.
TEST(ExitBackup, NewDriveMakesItsFolderAndTheLocationStays) {
    ExitBackup t;
    const QString usb = t.inst.folder() + "/usb";
    QDir().mkpath(usb);
    ScriptedFileDialogs dialogs;
    ScopedFileDialogs useDialogs(dialogs);
    dialogs.answers = {usb};
    frmAutoBackup* f = t.open();
    EXPECT_TRUE(f->aDrive->isEnabled());
    const QString shown = f->aBackDrive->text();
    EXPECT_TRUE(shown.endsWith("/Backup/02_04_25_18_05")) << shown.toStdString();
    SHOW_OR_SKIP(*f);
    into(f->cmdDrive);
    press(Qt::Key_Return);
    EXPECT_TRUE(QFileInfo(usb + "/Backup/02_04_25_18_05").isDir());
    EXPECT_EQ(f->aBackDrive->text(), shown);
    EXPECT_EQ(t.ended, 0);
    delete f;
}

// Both backup screens propose the application folder, where the shop's own
// login can write, and never the root of the disk; a backup that completes
// leaves its progress bars full.
TEST(BackupLocations, ScreensProposeTheApplicationFolderAndFillTheirBars) {
    ExitBackup t;
    const QStringList roots = admin::BackupRoots();
    ASSERT_FALSE(roots.isEmpty());
    EXPECT_EQ(roots.first(), QDir(t.inst.folder()).absolutePath());
    EXPECT_FALSE(roots.contains("/"));
    const QString proposed = QDir(t.inst.folder()).absolutePath() + "/Backup/02_04_25_18_05";

    QPointer<frmBackup> manual = new frmBackup;
    EXPECT_EQ(manual->aBackDrive->text(), proposed);
    delete manual;

    frmAutoBackup* f = t.open();
    EXPECT_EQ(f->aBackDrive->text(), proposed);
    EXPECT_EQ(f->PB1->value(), 0);
    SHOW_OR_SKIP(*f);
    into(f->cmdBackup);
    press(Qt::Key_Return);
    EXPECT_EQ(t.inst.prompts.told, QStringList{"Backup Process Complete !!"});
    EXPECT_EQ(t.ended, 1);
    EXPECT_EQ(f->PB1->value(), f->PB1->maximum());
    EXPECT_EQ(f->PB2->value(), f->PB2->maximum());
    EXPECT_EQ(filesIn(proposed).size(), 2);
    delete f;
}
