/*
 * Lets the operator choose a root for the backup, shows the folder worked out from that root and
 * the clock, and backs the databases up into it on Ok. A new root, from the combo or from the
 * "..." button, rewrites the location box through aDrive_Change. cmdOk_Click takes its target from
 * the location box and not from the combo, so a path typed over the proposal is the one used.
 */
#include "admin/frmBackup.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "admin/backup.h"
#include "admin/backup_drives_ui.h"
#include "common/clock.h"
#include "common/prompts.h"
#include "ui/enter_as_tab_ui.h"
#include "ui/form_style_ui.h"
#include "ui/named_controls_ui.h"

frmBackup::frmBackup(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmBackup"));
    setWindowTitle(QStringLiteral("Data Backup . ."));
    setAttribute(Qt::WA_DeleteOnClose);
    layoutControls();
    SetFormStyle(this);
    FillBackupRoots(aDrive);
    // Filled at once, so Ok always has a folder.
    aDrive_Change();
    // Connected after FillBackupRoots, so filling the combo does not reach aDrive_Change; the
    // direct call above does that work once.
    connect(aDrive, &QComboBox::currentIndexChanged, this, &frmBackup::aDrive_Change);
    connect(cmdDrive, &QPushButton::clicked, this, [this] { ChooseBackupRoot(this, aDrive); });
    connect(cmdOk, &QPushButton::clicked, this, &frmBackup::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
}

void frmBackup::layoutControls() {
    aDrive = NamedCombo(this, "aDrive", false);
    cmdDrive = NamedButton(this, QStringLiteral("..."), "cmdDrive");
    aBackDrive = NamedEdit(this, "aBackDrive");
    aBackDrive->setMinimumWidth(320);
    PBar = new QProgressBar(this);
    PBar->setObjectName(QStringLiteral("PBar"));
    PBar->setValue(0);
    cmdOk = NamedButton(this, QStringLiteral("&Ok"), "cmdOk");
    cmdCancel = NamedButton(this, QStringLiteral("&Cancel"), "cmdCancel");

    auto* drive = new QHBoxLayout;
    drive->addWidget(aDrive, 1);
    drive->addWidget(cmdDrive);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Backup Drive"), drive);
    form->addRow(QStringLiteral("Backup Location"), aBackDrive);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addWidget(PBar);
    v->addLayout(buttons);
    setTabOrder(aDrive, cmdDrive);
    setTabOrder(cmdDrive, aBackDrive);
    setTabOrder(aBackDrive, cmdOk);
    setTabOrder(cmdOk, cmdCancel);
    resize(5800 / kTwipsPerPixel, 3000 / kTwipsPerPixel);
}

// The root is the current item's data, not its caption. With no current item the data is empty and
// so becomes the location. The time in the folder's name is that of the choice, not that of
// pressing Ok.
void frmBackup::aDrive_Change() {
    const QString root = aDrive->currentData().toString();
    aBackDrive->setText(root.isEmpty() ? QString() : admin::DriveBackupLocation(root, Now()));
}

// On failure the form stays open with the bar at 0, so another location can be tried. On success
// the bar jumps straight to its end and the form closes once the message is answered.
void frmBackup::cmdOk_Click() {
    PBar->setValue(0);
    try {
        admin::BackupDatabases(aBackDrive->text());
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    PBar->setValue(PBar->maximum());
    prompts().tell(kAppTitle, QStringLiteral("Backup Process Done"));
    close();
}

void frmBackup::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (!HandleEnterAsTab(this, event)) QWidget::keyPressEvent(event);
}
