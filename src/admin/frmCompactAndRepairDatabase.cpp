/*
 * Compacts one database, chosen by the operator, in the way its engine needs. The constructor
 * settles the engine once in sqlite_, and that flag decides both how a database is picked (a file
 * dialog, or a list inside the form) and which routine Start runs. txtDataBase links the two
 * halves: picking writes it, Start reads it, and it can be typed into directly. The button menu is
 * off while the form is open, unless the operator accepts the backup offered at the start.
 */
#include "admin/frmCompactAndRepairDatabase.h"

#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "admin/compaction.h"
#include "common/prompts.h"
#include "db/app_context.h"
#include "shell/connection_settings.h"
#include "ui/enter_as_tab_ui.h"
#include "ui/file_dialogs_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/form_style_ui.h"
#include "ui/keys_ui.h"
#include "ui/main_window_ui.h"
#include "ui/named_controls_ui.h"

FrmCompactAndRepairDatabase::FrmCompactAndRepairDatabase(QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FrmCompactAndRepairDatabase"));
    setWindowTitle(QStringLiteral("Compact And Repair Database"));
    setAttribute(Qt::WA_DeleteOnClose);
    layoutControls();
    SetFormStyle(this);
    connect(cmdSelect, &QPushButton::clicked, this, &FrmCompactAndRepairDatabase::cmdSelect_Click);
    connect(Command2, &QPushButton::clicked, this, &FrmCompactAndRepairDatabase::Command2_Click);
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);
    connect(lstDatabases, &QListWidget::itemDoubleClicked, this,
            &FrmCompactAndRepairDatabase::chooseListed);

    try {
        const ServerSettings s = CurrentServerSettings();
        // If the settings cannot be read, sqlite_ keeps its initial true, so Select Database opens
        // the file dialog and Start treats the text as a file.
        sqlite_ = s.engine == Engine::SQLite;
        // An open company's database is put in as the first choice: its file path for SQLite, its
        // bare name otherwise. With no company open the box stays empty.
        if (!gCompanyDb.isEmpty())
            txtDataBase->setText(
                sqlite_ ? QDir::toNativeSeparators(SqliteDatabasePath(s, gCompanyDb)) : gCompanyDb);
    } catch (const AppError&) {
        // Without readable settings the operator chooses the file.
    }

    // The menu goes off here and closeEvent turns it on again. Answering Yes opens the backup form
    // and turns the menu on at once, while this form stays open as well. The question comes from
    // within the constructor, so it is answered before the form appears.
    SetButtonMenuEnabled(false);
    if (prompts().ask(
            kAppTitle,
            QStringLiteral(
                "Software Hardly Recommended for Backup!!\rDo your want Continue for Backup ?"),
            Icon::Information) == Answer::Yes) {
        FormManager::instance().open(QStringLiteral("frmBackup"));
        SetButtonMenuEnabled(true);
    }
}

void FrmCompactAndRepairDatabase::layoutControls() {
    Label1 = NamedLabel(this, QStringLiteral("Compact the Database"), "Label1");
    Label2 = NamedLabel(
        this,
        QStringLiteral("NOTE : Before continuing the process close all the activity of the "
                       "database from all the workstation and server."),
        "Label2");
    Label2->setWordWrap(true);
    cmdSelect = NamedButton(this, QStringLiteral("Select Database"), "cmdSelect");
    txtDataBase = NamedEdit(this, "txtDataBase");
    txtDataBase->setMinimumWidth(360);
    lstDatabases = new QListWidget(this);
    lstDatabases->setObjectName(QStringLiteral("lstDatabases"));
    // The list's Enter and Escape are caught by eventFilter, because they mean something else
    // there than in the rest of the form.
    lstDatabases->installEventFilter(this);
    lstDatabases->hide();
    Command2 = NamedButton(this, QStringLiteral("&Start"), "Command2");
    Command1 = NamedButton(this, QStringLiteral("&Close"), "Command1");
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // The range is in percent, to match the value the progress callback hands to the bar.
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);

    auto* pick = new QHBoxLayout;
    pick->addWidget(cmdSelect);
    pick->addWidget(txtDataBase, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Command2);
    buttons->addWidget(Command1);
    auto* v = new QVBoxLayout(this);
    v->addWidget(Label1);
    v->addWidget(Label2);
    v->addLayout(pick);
    v->addWidget(lstDatabases);
    v->addWidget(ProgressBar1);
    v->addLayout(buttons);
    setTabOrder(cmdSelect, txtDataBase);
    setTabOrder(txtDataBase, Command2);
    setTabOrder(Command2, Command1);
    resize(7200 / kTwipsPerPixel, 3600 / kTwipsPerPixel);
}

// For SQLite a cancelled dialog gives an empty path and leaves the box unchanged. Otherwise the
// list is read anew on each press and shown under the box, and chooseListed finishes the choice.
void FrmCompactAndRepairDatabase::cmdSelect_Click() {
    if (sqlite_) {
        const QString path = fileDialogs().openFile(
            this, QStringLiteral("Select Database"),
            QDir(gAppFolder).filePath(QStringLiteral("Data")), QStringLiteral("*.*"));
        if (!path.isEmpty()) txtDataBase->setText(QDir::toNativeSeparators(path));
        return;
    }
    try {
        lstDatabases->clear();
        lstDatabases->addItems(admin::InstallationDatabases());
    } catch (const AppError& e) {
        prompts().tell(kAppTitle, QStringLiteral("Error ") + e.text(), Icon::Critical);
        return;
    }
    // MatchFixedString compares the whole text without regard to case, so "SHOP1" in the box finds
    // "shop1" in the list. Without a match the first row is marked. In an empty list no row
    // becomes current, which chooseListed allows for.
    const QList<QListWidgetItem*> same =
        lstDatabases->findItems(txtDataBase->text(), Qt::MatchFixedString);
    lstDatabases->setCurrentRow(same.isEmpty() ? 0 : lstDatabases->row(same.first()));
    lstDatabases->show();
    lstDatabases->setFocus();
}

// Reached by Enter and by double click. Without a current row the box keeps its text; in both
// cases the list goes away and the focus moves to Start.
void FrmCompactAndRepairDatabase::chooseListed() {
    if (QListWidgetItem* item = lstDatabases->currentItem()) txtDataBase->setText(item->text());
    lstDatabases->hide();
    Command2->setFocus();
}

// Returning true keeps the key from going further. Otherwise Escape in the list could reach
// keyPressEvent and close the whole form, where it should merely put the list away.
bool FrmCompactAndRepairDatabase::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lstDatabases && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (IsEnterKey(key)) {
            chooseListed();
            return true;
        }
        if (key == Qt::Key_Escape) {
            lstDatabases->hide();
            cmdSelect->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The trimmed text goes to the routine for the engine; a file path is first turned back from the
// native separators shown in the box. On failure the bar returns to 0 before the message, and the
// chosen database stays in the box for another try.
void FrmCompactAndRepairDatabase::Command2_Click() {
    const QString chosen = txtDataBase->text().trimmed();
    ProgressBar1->setValue(0);
    auto progress = [this](int percent) { ProgressBar1->setValue(percent); };
    try {
        if (sqlite_)
            admin::CompactSqliteFile(QDir::fromNativeSeparators(chosen), progress);
        else
            admin::VacuumDatabase(chosen, progress);
    } catch (const AppError& e) {
        ProgressBar1->setValue(0);
        TellError(e.text());
        return;
    }
    prompts().tell(kAppTitle, QStringLiteral("Process Complete Successfully .."),
                   Icon::Information);
    // Reset after the message has been answered, so the progress reached stays visible behind it.
    ProgressBar1->setValue(0);
}

void FrmCompactAndRepairDatabase::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (!HandleEnterAsTab(this, event)) QWidget::keyPressEvent(event);
}

// The button, Escape and the window frame all end here, so the menu switched off in the
// constructor comes back whichever way the form is closed.
void FrmCompactAndRepairDatabase::closeEvent(QCloseEvent* event) {
    // Closing only closes the form: the program and its other windows go on.
    SetButtonMenuEnabled(true);
    QWidget::closeEvent(event);
}
