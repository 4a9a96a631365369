#pragma once
// Backups on demand and at exit: where they go, the one backup call, and the
// steps of the exit backup that are not the form's own.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include "common/email.h"

namespace admin {

// Where a backup may go: the application folder first, then the writable
// removable disks.
QStringList BackupRoots();

// root + "/Backup/" + the moment as dd_MM_yy_HH_mm.
QString DriveBackupLocation(const QString& root, const QDateTime& now);
// The default folder joined with the day as ddMMyyyy (with or without a
// trailing separator on the folder).
QString DailyBackupLocation(const QString& defaultFolder, const QDate& today);

// The backup call of every caller: makes the location (and the folders above
// it) when missing, then backs up the installation's main database and the
// open company's database into it, dated Today(). Returns the files written;
// throws AppError with the reason.
QStringList BackupDatabases(const QString& location);

// The exit backup's default folder: PMeter.AutoBackup of the installation
// (empty when missing or unreadable).
QString ReadDefaultBackupFolder();
// Where the exit backup mails the day's lists (PMeter.IncomingEmail).
QString ReadIncomingEmail();

// Writes the bill-wise lists into DEV.txt and mails them to the address; a
// failure is shown by SendEmail and returned.
MailResult MailDailyReport(const QString& address, const QDateTime& now);

// The synchronisation program of the application folder.
QString SyncProgramPath();
// Starts it detached, without a shell or arguments, when it is there; false
// when there is nothing to start.
bool StartSyncProgram();

// The stock of every batch of the open company recomputed in one action.
void RecomputeAllBatchStock();

}  // namespace admin
