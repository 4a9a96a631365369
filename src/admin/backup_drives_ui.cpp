/*
 * Fills the drive list from BackupRoots and lets the user add a folder, keeping the slash-form
 * path as each item's data and the native form as its text.
 */
#include "admin/backup_drives_ui.h"

#include <QComboBox>
#include <QDir>

#include "admin/backup.h"
#include "ui/file_dialogs_ui.h"

void FillBackupRoots(QComboBox* aDrive) {
    aDrive->clear();
    for (const QString& root : admin::BackupRoots())
        aDrive->addItem(QDir::toNativeSeparators(root), root);
}

bool ChooseBackupRoot(QWidget* parent, QComboBox* aDrive) {
    const QString folder = fileDialogs().folder(parent, QStringLiteral("Backup Drive"),
                                                aDrive->currentData().toString());
    if (folder.isEmpty()) return false;
    const QString root = QDir::fromNativeSeparators(folder);
    // The search goes by the stored path, so a folder already listed is selected again and not
    // added twice.
    int at = aDrive->findData(root);
    if (at < 0) {
        aDrive->addItem(QDir::toNativeSeparators(root), root);
        at = aDrive->count() - 1;
    }
    aDrive->setCurrentIndex(at);
    return true;
}
