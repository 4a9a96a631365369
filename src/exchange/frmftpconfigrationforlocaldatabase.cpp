#include "exchange/frmftpconfigrationforlocaldatabase.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/clock.h"
#include "common/prompts.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "exchange/copy_pair_binding.h"
#include "exchange/copy_tables.h"
#include "shell/connection_settings.h"
#include "ui/enter_as_tab_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_style_ui.h"
#include "ui/named_controls_ui.h"

namespace {

const QString kFtpCaption = QStringLiteral("ftp & local database configuration");
const QString kFtpServerNotFound = QStringLiteral("Ftp Server  not found !!");
const QString kFtpInvalidDate = QStringLiteral("Invalid Date !!");

QString SqlLocalTxtPath() { return gAppFolder + QStringLiteral("/Sqllocal.txt"); }
bool HasSqlLocalTxt() { return QFile::exists(SqlLocalTxtPath()); }
QString FtpLine(const QStringList& lines, int n) {
    return n < lines.size() ? lines.at(n) : QString();
}

QGroupBox* FtpFrame(QWidget* parent, const QString& caption, const char* name) {
    auto* f = new QGroupBox(caption, parent);
    f->setObjectName(QString::fromLatin1(name));
    return f;
}

}  // namespace

frmftpconfigrationforlocaldatabase::frmftpconfigrationforlocaldatabase(QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmftpconfigrationforlocaldatabase"));
    setWindowTitle(kFtpCaption);
    setAttribute(Qt::WA_DeleteOnClose);
    layoutControls();
    SetFormStyle(this);
    txtNote->setStyleSheet(QStringLiteral("color: red;"));
    connect(Command5, &QPushButton::clicked, this,
            &frmftpconfigrationforlocaldatabase::Command5_Click);
    connect(Command6, &QPushButton::clicked, this,
            &frmftpconfigrationforlocaldatabase::Command6_Click);
    connect(Command7, &QPushButton::clicked, this,
            &frmftpconfigrationforlocaldatabase::Command7_Click);
    connect(Command8, &QPushButton::clicked, this,
            &frmftpconfigrationforlocaldatabase::Command8_Click);
    connect(Command3, &QPushButton::clicked, this, &QWidget::close);
    loadSettings();
}

void frmftpconfigrationforlocaldatabase::layoutControls() {
    auto detailsFrame = [this](const QString& caption, const char* name, QLabel*& server,
                               QLabel*& user, QLabel*& database, const char* serverName,
                               const char* userName, const char* databaseName) {
        QGroupBox* f = FtpFrame(this, caption, name);
        server = NamedLabel(f, QString(), serverName);
        user = NamedLabel(f, QString(), userName);
        database = NamedLabel(f, QString(), databaseName);
        auto* form = new QFormLayout(f);
        form->addRow(QStringLiteral("Server :"), server);
        form->addRow(QStringLiteral("User ID :"), user);
        form->addRow(QStringLiteral("Database :"), database);
        return f;
    };
    Frame1 = detailsFrame(QStringLiteral("ftp database details"), "Frame1", txtftpServerName,
                          txtftpUserID, txtftpDatabase, "txtftpServerName", "txtftpUserID",
                          "txtftpDatabase");
    Frame2 = detailsFrame(QStringLiteral("local database details"), "Frame2", txtLocalServer,
                          txtLocalUserID, txtLocalDatabase, "txtLocalServer", "txtLocalUserID",
                          "txtLocalDatabase");

    Frame5 = FtpFrame(this, QStringLiteral("Export Data"), "Frame5");
    txtSources = NamedLabel(Frame5, QString(), "txtSources");
    txtDestination = NamedLabel(Frame5, QString(), "txtDestination");
    txtFrom = new DateBox(Frame5, "txtFrom", QStringLiteral("From"));
    txtUpto = new DateBox(Frame5, "txtUpto", QStringLiteral("Upto"));
    PB1 = new QProgressBar(Frame5);
    PB1->setObjectName(QStringLiteral("PB1"));
    PB2 = new QProgressBar(Frame5);
    PB2->setObjectName(QStringLiteral("PB2"));
    for (QProgressBar* bar : {PB1, PB2}) bar->setValue(0);
    Command7 = NamedButton(Frame5, QStringLiteral("&Start"), "Command7");
    Command8 = NamedButton(Frame5, QStringLiteral("Ca&ncel"), "Command8");
    auto* f5 = new QGridLayout(Frame5);
    f5->addWidget(new QLabel(QStringLiteral("Sources:"), Frame5), 0, 0);
    f5->addWidget(txtSources, 0, 1, 1, 3);
    f5->addWidget(new QLabel(QStringLiteral("Destination:"), Frame5), 1, 0);
    f5->addWidget(txtDestination, 1, 1, 1, 3);
    f5->addWidget(new QLabel(QStringLiteral("From:"), Frame5), 2, 0);
    f5->addWidget(txtFrom, 2, 1);
    f5->addWidget(new QLabel(QStringLiteral("Upto:"), Frame5), 2, 2);
    f5->addWidget(txtUpto, 2, 3);
    f5->addWidget(PB1, 3, 0, 1, 4);
    f5->addWidget(PB2, 4, 0, 1, 4);
    auto* runButtons = new QHBoxLayout;
    runButtons->addStretch(1);
    runButtons->addWidget(Command7);
    runButtons->addWidget(Command8);
    f5->addLayout(runButtons, 5, 0, 1, 4);
    f5->setColumnStretch(1, 1);
    f5->setColumnStretch(3, 1);

    // Room for the database map's grid and the master refresh's boxes.
    Frame3 = FtpFrame(this, QStringLiteral("Map Ftp Database To local Database"), "Frame3");
    Frame3->setMinimumSize(9600 / kTwipsPerPixel, 2400 / kTwipsPerPixel);
    Frame4 = FtpFrame(this, QStringLiteral("Sync ftp master to local master"), "Frame4");
    Frame4->setMinimumSize(9600 / kTwipsPerPixel, 3000 / kTwipsPerPixel);
    txtNote =
        NamedLabel(Frame4,
                   QStringLiteral("Note :  if you using this option then strictly  restricted  you "
                                  "can't create any master in local database, only sync from ftp "
                                  "server database"),
                   "txtNote");
    txtNote->setWordWrap(true);
    auto* f4 = new QVBoxLayout(Frame4);
    f4->addStretch(1);
    f4->addWidget(txtNote);

    Command5 = NamedButton(this, QStringLiteral("&Export"), "Command5");
    Command6 = NamedButton(this, QStringLiteral("&Import"), "Command6");
    Command2 = NamedButton(this, QStringLiteral("Sync ftp master to local master"), "Command2");
    Command3 = NamedButton(this, QStringLiteral("Cance&l"), "Command3");

    // Frame5 takes Frame1's place while shown.
    auto* left = new QGridLayout;
    left->addWidget(Frame1, 0, 0);
    left->addWidget(Frame5, 0, 0);
    left->addWidget(Frame2, 1, 0);
    left->setRowStretch(2, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(Frame3);
    right->addWidget(Frame4);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(right, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Command5);
    buttons->addWidget(Command6);
    buttons->addStretch(1);
    buttons->addWidget(Command2);
    buttons->addWidget(Command3);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top, 1);
    v->addLayout(buttons);
    Frame5->hide();

    setTabOrder(txtFrom, txtUpto);
    setTabOrder(txtUpto, Command7);
    setTabOrder(Command7, Command8);
    setTabOrder(Command8, Command5);
    setTabOrder(Command5, Command6);
    setTabOrder(Command6, Command2);
    setTabOrder(Command2, Command3);
    move(10 / kTwipsPerPixel, 10 / kTwipsPerPixel);
}

void frmftpconfigrationforlocaldatabase::loadSettings() {
    // Line 4 holds the password: never shown.
    txtftpServerName->setText(FtpLine(gSqlTxt, 0));
    txtftpDatabase->setText(gCompanyConnStr);
    txtftpUserID->setText(FtpLine(gSqlTxt, 2));
    if (!HasSqlLocalTxt()) {
        prompts().tell(kAppTitle, kFtpServerNotFound, Icon::Critical);
        return;
    }
    try {
        ReadSqlLocalTxt(SqlLocalTxtPath());
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    txtLocalServer->setText(FtpLine(gSqlLocalTxt, 0));
    txtLocalDatabase->setText(FtpLine(gSqlLocalTxt, 1));
    txtLocalUserID->setText(FtpLine(gSqlLocalTxt, 2));
}

void frmftpconfigrationforlocaldatabase::choose(bool exportToLocal) {
    if (running_) return;
    if (Frame5->isVisible()) {
        Frame5->hide();
        Frame1->show();
        return;
    }
    txtFrom->setDate(Today());
    txtUpto->setDate(Today());
    const QString server = FtpLine(gSqlTxt, 0);
    if (HasSqlLocalTxt()) {
        try {
            ReadSqlLocalTxt(SqlLocalTxtPath());
            const QString local = FtpLine(gSqlLocalTxt, 0);
            txtSources->setText(exportToLocal ? server : local);
            txtDestination->setText(exportToLocal ? local : server);
            BindCopyPair(exportToLocal);
        } catch (const AppError& e) {
            TellError(e.text());
            return;
        }
    } else {
        txtSources->setText(exportToLocal ? server : QString());
        txtDestination->setText(exportToLocal ? QString() : server);
    }
    Frame1->hide();
    Frame5->show();
    txtFrom->setFocus();
    txtFrom->selectAll();
}

void frmftpconfigrationforlocaldatabase::Command5_Click() { choose(true); }
void frmftpconfigrationforlocaldatabase::Command6_Click() { choose(false); }

void frmftpconfigrationforlocaldatabase::Command7_Click() {
    if (running_) return;
    for (DateBox* box : {txtFrom, txtUpto}) {
        if (!box->date()) {
            prompts().tell(kAppTitle, kFtpInvalidDate, Icon::Critical);
            box->setFocus();
            box->selectAll();
            return;
        }
    }
    // Nothing to copy through until Export or Import bound the pair.
    if (!SyncConnectionsBound()) {
        prompts().tell(kAppTitle, kFtpServerNotFound, Icon::Critical);
        return;
    }
    runCopy();
}

void frmftpconfigrationforlocaldatabase::Command8_Click() {
    if (running_) {
        cancelled_ = true;
        return;
    }
    Frame5->hide();
    Frame1->show();
}

void frmftpconfigrationforlocaldatabase::runCopy() {
    // The run stays on this thread (the connections belong to it); the bars
    // let events through between chunks so that Cancel can be clicked, and
    // every other button waits until the run ends.
    class ScreenCopyProgress : public CopyProgress {
    public:
        explicit ScreenCopyProgress(frmftpconfigrationforlocaldatabase* f) : f_(f) {}
        void tableBar(int value, int max) override {
            if (f_) show(f_->PB2, value, max);
        }
        void rowBar(int value, int max) override {
            if (f_) show(f_->PB1, value, max);
        }
        // A screen torn down under the run (its main window gone) stops it.
        bool cancelled() override {
            QCoreApplication::processEvents();
            return !f_ || f_->cancelled_;
        }

    private:
        static void show(QProgressBar* bar, int value, int max) {
            bar->setRange(0, qMax(max, 1));
            bar->setValue(qMin(value, qMax(max, 1)));
            QCoreApplication::processEvents();
        }
        QPointer<frmftpconfigrationforlocaldatabase> f_;
    };

    const QDate from = *txtFrom->date();
    const QDate upto = *txtUpto->date();
    const QList<QWidget*> held = {Command5, Command6, Command7, Command2,
                                  Command3, txtFrom,  txtUpto};
    for (QWidget* w : held) w->setEnabled(false);
    running_ = true;
    cancelled_ = false;
    Command8->setFocus();
    const QPointer<frmftpconfigrationforlocaldatabase> self(this);
    ScreenCopyProgress progress(this);
    CopyReport report;
    QString failure;
    try {
        SyncMasters(gSyncSourceConn.db, gSyncTargetConn.db, progress, from, upto, report);
        if (!report.cancelled)
            SyncTransactions(gSyncSourceConn.db, gSyncTargetConn.db, progress, from, upto, report);
    } catch (const AppError& e) {
        failure = e.text();
    } catch (const std::exception& e) {
        failure = QString::fromLocal8Bit(e.what());
    }
    if (self) {
        running_ = false;
        for (QWidget* w : held) w->setEnabled(true);
    }
    if (!failure.isEmpty()) {
        TellError(failure);
    } else if (!report.cancelled) {
        prompts().tell(kAppTitle, QStringLiteral("Process done"));
        const QStringList lines = report.lines();
        if (!lines.isEmpty()) prompts().tell(kAppTitle, lines.join(QLatin1Char('\n')));
    }
    if (self) Command7->setFocus();
}

void frmftpconfigrationforlocaldatabase::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        if (running_)
            cancelled_ = true;
        else
            close();
        return;
    }
    if (!HandleEnterAsTab(this, event)) QWidget::keyPressEvent(event);
}

void frmftpconfigrationforlocaldatabase::closeEvent(QCloseEvent* event) {
    // The run holds the pair and the window: it ends first (Cancel stops it).
    if (running_) {
        cancelled_ = true;
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}
