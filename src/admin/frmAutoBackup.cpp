/*
 * Shows the backup window: it settles a folder, optionally mails the day's report, backs the
 * databases up and then ends the program. The constructor works out the location and whether the
 * FTP export is offered; cmdBackup_Click does the work. Backup and Cancel leave through
 * endProgram, which sets ending_, while Esc or the title bar only closes the window, and
 * closeEvent then recomputes the batch stock. An AppError during the backup is shown and leaves
 * the window open to try again.
 */
#include "admin/frmAutoBackup.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "admin/backup.h"
#include "admin/backup_drives_ui.h"
#include "common/clock.h"
#include "common/prompts.h"
#include "db/app_context.h"
#include "db/owner_only.h"
#include "shell/connection_settings.h"
#include "ui/enter_as_tab_ui.h"
#include "ui/form_style_ui.h"
#include "ui/named_controls_ui.h"

namespace {
void tellExitError(const QString& reason) {
    prompts().tell(kAppTitle, QStringLiteral("Error : ") + reason, Icon::Critical);
}
}  // namespace

// The steps depend on their order: layoutControls makes the widgets, FillBackupRoots fills the
// drive list, and only then can a location be drawn from the chosen drive. An empty endProgram is
// allowed; the application is then simply quit.
frmAutoBackup::frmAutoBackup(std::function<void()> endProgram, QWidget* parent)
    : QWidget(parent, Qt::Window), endProgram_(std::move(endProgram)) {
    setObjectName(QStringLiteral("frmAutoBackup"));
    setWindowTitle(QStringLiteral("Backup"));
    setAttribute(Qt::WA_DeleteOnClose);
    layoutControls();
    SetFormStyle(this);
    FillBackupRoots(aDrive);

    const QString defaultFolder = admin::ReadDefaultBackupFolder();
    const QString sqlLocal = QDir(gAppFolder).filePath(QStringLiteral("Sqllocal.txt"));
    // The mere presence of the file in the program folder decides whether the export is offered;
    // its first two entries only supply the labels.
    bool exportOffered = QFileInfo(sqlLocal).isFile();
    if (exportOffered) {
        try {
            ReadSqlLocalTxt(sqlLocal);
        } catch (const AppError&) {
            // The lines read before a failure stay; the choice is still offered.
        }
        txtFTPServer->setText(QStringLiteral("FTP Server : ") + gSqlLocalTxt.value(0));
        txtdatabase->setText(QStringLiteral("FTP Database : ") + gSqlLocalTxt.value(1));
    }
    chkftp->setVisible(exportOffered);
    txtFTPServer->setVisible(exportOffered);
    txtdatabase->setVisible(exportOffered);
    resize(width(), (exportOffered ? kTallTwips : kShortTwips) / kTwipsPerPixel);

    // A set default folder fixes the place and locks the drive choice. Otherwise the location
    // comes from the drive currently selected, and with no drive it is left unset; cmdBackup_Click
    // returns before backing up while the location is blank.
    if (!defaultFolder.isEmpty()) {
        aDrive->setEnabled(false);
        cmdDrive->setEnabled(false);
        aBackDrive->setText(admin::DailyBackupLocation(defaultFolder, Today()));
    } else {
        const QString root = aDrive->currentData().toString();
        if (!root.isEmpty()) aBackDrive->setText(admin::DriveBackupLocation(root, Now()));
    }
    connect(aDrive, &QComboBox::activated, this, &frmAutoBackup::aDrive_Change);
    // The activated signal is emitted only when the user picks in the box itself, so after a root
    // chosen through the button aDrive_Change is called by hand.
    connect(cmdDrive, &QPushButton::clicked, this, [this] {
        if (ChooseBackupRoot(this, aDrive)) aDrive_Change();
    });
    connect(cmdBackup, &QPushButton::clicked, this, &frmAutoBackup::cmdBackup_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmAutoBackup::cmdCancel_Click);
}

void frmAutoBackup::layoutControls() {
    aDrive = NamedCombo(this, "aDrive", false);
    cmdDrive = NamedButton(this, QStringLiteral("..."), "cmdDrive");
    aBackDrive = NamedEdit(this, "aBackDrive");
    aBackDrive->setMinimumWidth(320);
    Check1 = NamedCheck(this, QStringLiteral("Send Email (Today sale  && Purchase)"), "Check1");
    chkftp = NamedCheck(this, QStringLiteral(" Data Export to  FTP Server"), "chkftp");
    txtFTPServer = NamedLabel(this, QString(), "txtFTPServer");
    txtdatabase = NamedLabel(this, QString(), "txtdatabase");
    PB1 = new QProgressBar(this);
    PB1->setObjectName(QStringLiteral("PB1"));
    PB1->setValue(0);
    PB2 = new QProgressBar(this);
    PB2->setObjectName(QStringLiteral("PB2"));
    PB2->setValue(0);
    cmdBackup = NamedButton(this, QStringLiteral("&Backup"), "cmdBackup");
    cmdCancel = NamedButton(this, QStringLiteral("&Cancel"), "cmdCancel");

    auto* drive = new QHBoxLayout;
    drive->addWidget(aDrive, 1);
    drive->addWidget(cmdDrive);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Select Drive"), drive);
    form->addRow(QStringLiteral("Path:"), aBackDrive);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdBackup);
    buttons->addWidget(cmdCancel);
    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addWidget(Check1);
    v->addWidget(chkftp);
    v->addWidget(txtFTPServer);
    v->addWidget(txtdatabase);
    v->addWidget(PB1);
    v->addWidget(PB2);
    // The buttons stay at the bottom however tall the form is.
    v->addStretch(1);
    v->addLayout(buttons);
    setTabOrder(aDrive, cmdDrive);
    setTabOrder(cmdDrive, aBackDrive);
    setTabOrder(aBackDrive, Check1);
    setTabOrder(Check1, chkftp);
    setTabOrder(chkftp, cmdBackup);
    setTabOrder(cmdBackup, cmdCancel);
    // Height for a form without the FTP rows; the constructor keeps the width and sets the height
    // again once it knows whether the export is offered.
    resize(6000 / kTwipsPerPixel, kShortTwips / kTwipsPerPixel);
}

void frmAutoBackup::aDrive_Change() {
    // The drive's dated folder is made at once; the location keeps its text.
    const QString root = aDrive->currentData().toString();
    if (root.isEmpty()) return;
    const QString folder = admin::DriveBackupLocation(root, Now());
    if (!MakeOwnerOnlyPath(folder))
        tellExitError(
            QStringLiteral("Cannot make the folder %1").arg(QDir::toNativeSeparators(folder)));
}

// Mail comes first, then the backup, then the sync program, and the program ends last. An AppError
// skips whatever is left, so the sync program is not started after a backup that threw.
void frmAutoBackup::cmdBackup_Click() {
    try {
        if (Check1->isChecked()) {
            const QString address = admin::ReadIncomingEmail();
            if (!address.isEmpty()) {
                // A failed mail is told by SendEmail itself; the backup goes on.
                if (admin::MailDailyReport(address, Now()).ok)
                    prompts().tell(kAppTitle,
                                   QStringLiteral("Daily report sent your  Email id :") + address,
                                   Icon::Information);
            }
        }
        if (aBackDrive->text().trimmed().isEmpty()) return;
        // BackupDatabases gets no progress callback here, so the bars stand at 0 while it runs and
        // jump to full afterwards.
        PB1->setValue(0);
        PB2->setValue(0);
        admin::BackupDatabases(aBackDrive->text());
        // Both bars full before the message, so the user sees it done.
        PB1->setValue(PB1->maximum());
        PB2->setValue(PB2->maximum());
        prompts().tell(kAppTitle, QStringLiteral("Backup Process Complete !!"));
        if (!chkftp->isHidden() && chkftp->isChecked()) admin::StartSyncProgram();
    } catch (const AppError& e) {
        tellExitError(e.text());
        return;
    }
    endProgram();
}

void frmAutoBackup::cmdCancel_Click() { endProgram(); }

void frmAutoBackup::endProgram() {
    // Ending the program is not an unload: no stock recompute on the way out.
    ending_ = true;
    // The flag has to be set by now, because either call may close this window and closeEvent
    // reads it.
    if (endProgram_)
        endProgram_();
    else
        QCoreApplication::quit();
}

void frmAutoBackup::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Esc is the frame's close, not Cancel: nothing ends without a choice.
        close();
        return;
    }
    if (!HandleEnterAsTab(this, event)) QWidget::keyPressEvent(event);
}

// Without ending_ the close did not come through endProgram, and the stock is recomputed first. A
// failure there is told but does not hold the window open: the event still goes on to QWidget.
void frmAutoBackup::closeEvent(QCloseEvent* event) {
    if (!ending_) {
        try {
            admin::RecomputeAllBatchStock();
        } catch (const AppError& e) {
            TellError(e.text());
        }
    }
    QWidget::closeEvent(event);
}
