/*
 * Chooses and names backup folders, runs the backup, and does the other exit steps: mailing the
 * day's lists, starting the synchronisation program and recomputing batch stock. A root from
 * BackupRoots becomes a dated folder through DriveBackupLocation, and that folder, or one from
 * DailyBackupLocation, goes to BackupDatabases. The functions rely on the program-wide application
 * folder, connections and company name being set beforehand.
 */
#include "admin/backup.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStorageInfo>
#include <algorithm>

#include "common/parameters.h"
#include "db/app_context.h"
#include "db/owner_only.h"
#include "posting/stock_recompute.h"
#include "printing/report_stream.h"
#include "printing/text_documents.h"
#include "schema/backuppro.h"
#include "shell/connection_settings.h"

namespace admin {

QStringList BackupRoots() {
    // The application folder first: the backup goes where the program's own
    // login can write, never to the root of the disk.
    QStringList roots;
    if (!gAppFolder.isEmpty()) roots << QDir(gAppFolder).absolutePath();
    // Then the removable disks the desktop mounts, where the shop carries a copy away.
    static const QStringList kRemovableMounts{QStringLiteral("/media/"), QStringLiteral("/mnt/"),
                                              QStringLiteral("/run/media/")};
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        const QString root = v.rootPath();
        // The test against roots keeps a volume from being listed twice, also when it is the
        // application folder itself.
        if (!v.isValid() || !v.isReady() || v.isReadOnly() || roots.contains(root)) continue;
        // The prefixes end in a slash, so a volume must be mounted below these folders: "/mnt/usb"
        // matches, "/mnt" does not.
        const bool removable = std::any_of(kRemovableMounts.begin(), kRemovableMounts.end(),
                                           [&](const QString& m) { return root.startsWith(m); });
        const QFileInfo info(root);
        if (removable && info.isDir() && info.isWritable()) roots << root;
    }
    return roots;
}

QString DriveBackupLocation(const QString& root, const QDateTime& now) {
    // Trailing slashes are cut so that the join has just one: "/media/usb/" on 5 March 2024 at
    // 14:30 gives "/media/usb/Backup/05_03_24_14_30". A lone "/" becomes empty, which avoids a
    // path starting with "//".
    QString base = QDir::fromNativeSeparators(root);
    while (base.size() > 1 && base.endsWith(QLatin1Char('/'))) base.chop(1);
    if (base == QLatin1String("/")) base.clear();
    return base + QStringLiteral("/Backup/") + now.toString(QStringLiteral("dd_MM_yy_HH_mm"));
}

QString DailyBackupLocation(const QString& defaultFolder, const QDate& today) {
    return QDir(QDir::fromNativeSeparators(defaultFolder))
        .filePath(today.toString(QStringLiteral("ddMMyyyy")));
}

QStringList BackupDatabases(const QString& location) {
    // Both checks come before the folder is made, so a refused call leaves nothing on the disk.
    if (location.trimmed().isEmpty()) throw AppError(QStringLiteral("No backup location"));
    if (gCompanyDb.isEmpty()) throw AppError(QStringLiteral("No company is open"));
    const QString folder = QDir::fromNativeSeparators(location);
    if (!MakeOwnerOnlyPath(folder))
        throw AppError(
            QStringLiteral("Cannot make the folder %1").arg(QDir::toNativeSeparators(folder)));
    const ServerSettings s = CurrentServerSettings();
    return schema::BACKUPPRO(s, s.mainDb, gCompanyDb, folder, Today());
}

QString ReadDefaultBackupFolder() {
    try {
        // An AppError becomes an empty folder name here, whereas ReadIncomingEmail lets it reach
        // the caller.
        return LoadParameters(gMainConn, gInstDir).AutoBackup.trimmed();
    } catch (const AppError&) {
        return QString();
    }
}

QString ReadIncomingEmail() { return LoadParameters(gMainConn, gInstDir).IncomingEmail.trimmed(); }

MailResult MailDailyReport(const QString& address, const QDateTime& now) {
    // The lists must be written first, because the mail attaches the file they go into.
    PrintBillWiseLists();
    return SendEmail(address,
                     QStringLiteral("Daily sale & Purchase  Date :") +
                         now.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
                     QStringLiteral(" Dear sir\r Please find Attached File "), DevTxtPath());
}

QString SyncProgramPath() { return QDir(gAppFolder).filePath(QStringLiteral("VavRetailSync")); }

bool StartSyncProgram() {
    const QFileInfo program(SyncProgramPath());
    // A missing or non-executable program is a quiet false; only a failed start throws.
    if (!program.isFile() || !program.isExecutable()) return false;
    if (!QProcess::startDetached(program.absoluteFilePath(), {}, program.absolutePath()))
        throw AppError(QStringLiteral("Cannot start %1")
                           .arg(QDir::toNativeSeparators(program.absoluteFilePath())));
    return true;
}

void RecomputeAllBatchStock() {
    if (!gCompanyConn.valid()) return;  // no company open: nothing to recompute
    RunAction(gCompanyConn, [](UnitOfWork& uow) { UpdateAllBatchStock(uow.db()); });
}

}  // namespace admin
