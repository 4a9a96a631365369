/*
 * Shows the server and local database settings and runs three jobs between the two databases: a
 * dated copy in either direction, an editable map of database names and a refresh of the local
 * masters. For the copy, choose binds the source and target pair, Command7_Click checks the dates
 * and runCopy does the work, with running_ and cancelled_ linking it to the buttons, keys and
 * closeEvent. For the refresh, Command4_Click opens refreshServer_ and refreshLocal_ and shows the
 * counts, and Command2_Click then works on them. The map goes from load_ftpmap_grid through the
 * grid to Command1_Click.
 */
#include "exchange/frmftpconfigrationforlocaldatabase.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/clock.h"
#include "common/prompts.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "exchange/copy_pair_binding.h"
#include "exchange/copy_tables.h"
#include "exchange/exchange_connections.h"
#include "exchange/ftp_map.h"
#include "exchange/master_refresh.h"
#include "shell/connection_settings.h"
#include "ui/enter_as_tab_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_style_ui.h"
#include "ui/named_controls_ui.h"

namespace {

const QString kFtpCaption = QStringLiteral("ftp & local database configuration");
const QString kFtpServerNotFound = QStringLiteral("Ftp Server  not found !!");
const QString kFtpInvalidDate = QStringLiteral("Invalid Date !!");

// The path is built at each call and so follows gAppFolder; a constant at file level would be
// built before main runs.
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
    // The buttons and labels exist only after this call, so the connects and both loaders have to
    // come later.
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
    connect(Command1, &QPushButton::clicked, this,
            &frmftpconfigrationforlocaldatabase::Command1_Click);
    connect(Command4, &QPushButton::clicked, this,
            &frmftpconfigrationforlocaldatabase::Command4_Click);
    connect(Command2, &QPushButton::clicked, this,
            &frmftpconfigrationforlocaldatabase::Command2_Click);
    loadSettings();
    load_ftpmap_grid();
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

    layoutMapAndRefresh();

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

    // Each call sets only one link, so the pairs must be listed in sequence to make one chain from
    // txtFrom to Command3.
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
    // The database shown is that of the open company, not one taken from a line of gSqlTxt.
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

// Opens the copy panel for one direction, or closes it if it is showing, whichever button was
// pressed. To change direction the panel is closed with one press and opened with the next. During
// a run it does nothing, so the bound pair cannot be changed from here under the copy.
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
            // The file is read again each time, so changes to it take effect without reopening the
            // form. Export runs from server to local, import from local to server, and
            // BindCopyPair gets the same flag as the labels. An error leaves the panel closed.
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
        // No pair is bound on this path and the local side stays blank; Command7_Click refuses to
        // start as long as no pair is bound.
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

// Checks what runCopy relies on: no run in progress, a date in both boxes and the connections
// bound. The first bad date gets the focus with its text selected.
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

// Has two roles. During a run it only raises cancelled_, and the copy learns of it when it next
// asks cancelled(); at rest it puts Frame1 back in place of the panel.
void frmftpconfigrationforlocaldatabase::Command8_Click() {
    if (running_) {
        cancelled_ = true;
        return;
    }
    Frame5->hide();
    Frame1->show();
}

// Masters are copied before transactions, and a cancel during the masters skips the transactions.
// The caller must have checked both dates and the bound pair.
void frmftpconfigrationforlocaldatabase::runCopy() {
    // The run stays on this thread (the connections belong to it); the bars
    // let events through between chunks so that Cancel can be clicked, and
    // every other button waits until the run ends.
    class ScreenCopyProgress : public CopyProgress {
    public:
        // f_ is a QPointer, which turns null when the form is destroyed. The bars call
        // processEvents, so that can happen between two calls, and each method tests f_ before
        // using it.
        explicit ScreenCopyProgress(frmftpconfigrationforlocaldatabase* f) : f_(f) {}
        void tableBar(int value, int max) override {
            if (f_) show(f_->PB2, value, max);
        }
        void rowBar(int value, int max) override {
            if (f_) show(f_->PB1, value, max);
        }
        // A screen torn down under the run (its main window gone) stops it.
        bool cancelled() override {
            // Pending clicks are handled first, so that a press of Cancel already waiting is seen
            // in this very answer.
            QCoreApplication::processEvents();
            return !f_ || f_->cancelled_;
        }

    private:
        // A range of 0 to 0 would turn the bar into Qt's busy indicator, so the maximum is at
        // least 1; an empty table shows 0 of 1. A value over the maximum is cut down, 12 of 10 to
        // 10. processEvents comes last because the bar may be gone after it.
        static void show(QProgressBar* bar, int value, int max) {
            bar->setRange(0, qMax(max, 1));
            bar->setValue(qMin(value, qMax(max, 1)));
            QCoreApplication::processEvents();
        }
        QPointer<frmftpconfigrationforlocaldatabase> f_;
    };

    // The optionals are read without a test because Command7_Click has made sure that both hold a
    // date. They are copied now and stay fixed for the run.
    const QDate from = *txtFrom->date();
    const QDate upto = *txtUpto->date();
    // Command8 is not in the list, since it has to stay clickable as Cancel.
    const QList<QWidget*> held = {Command5, Command6, Command7, Command2,
                                  Command3, txtFrom,  txtUpto};
    for (QWidget* w : held) w->setEnabled(false);
    // Set before the copy can process events: choose, Command7_Click, Command2_Click and
    // closeEvent look at it to keep out of a run's way.
    running_ = true;
    cancelled_ = false;
    Command8->setFocus();
    // The form may be destroyed while events are processed, so its flags and widgets are touched
    // after the copy only if self still points to it.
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
    // The controls are freed before the messages, after an error or a cancel as well as after a
    // full run.
    if (self) {
        running_ = false;
        for (QWidget* w : held) w->setEnabled(true);
    }
    // Three endings: a failure is told, a complete run says so and adds the report's lines if
    // there are any, and a cancelled run ends without a message.
    if (!failure.isEmpty()) {
        TellError(failure);
    } else if (!report.cancelled) {
        prompts().tell(kAppTitle, QStringLiteral("Process done"));
        const QStringList lines = report.lines();
        if (!lines.isEmpty()) prompts().tell(kAppTitle, lines.join(QLatin1Char('\n')));
    }
    if (self) Command7->setFocus();
}

// Escape follows the state: during a run it asks for a cancel, otherwise it closes the form. Other
// keys go to the Enter-as-Tab handling first.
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

// A close during a run is turned into a cancel and refused, so the window has to be closed again
// once the copy has ended. At rest the refresh connections are released before the form goes.
void frmftpconfigrationforlocaldatabase::closeEvent(QCloseEvent* event) {
    if (!running_) closeRefreshConnections();
    // The run holds the pair and the window: it ends first (Cancel stops it).
    if (running_) {
        cancelled_ = true;
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

// --- The database map and the master refresh ---

void frmftpconfigrationforlocaldatabase::layoutMapAndRefresh() {
    Frame3 = FtpFrame(this, QStringLiteral("Map Ftp Database To local Database"), "Frame3");
    MSGrid = new QTableWidget(0, 7, Frame3);
    MSGrid->setObjectName(QStringLiteral("MSGrid"));
    MSGrid->setHorizontalHeaderLabels({QString(), QStringLiteral("Company "),
                                       QStringLiteral("Inst Dir"), QStringLiteral("Ftp Database"),
                                       QStringLiteral("Local Database"),
                                       QStringLiteral("Book From"), QStringLiteral("Book Upto")});
    // Widths are in twips and indexed by column. Column 0 is hidden, so the loop starts at 1 and
    // the first entry only keeps the numbering in step.
    const int widths[] = {0, 3700, 1000, 1500, 1500, 1200, 1200};
    for (int c = 1; c < 7; ++c) MSGrid->setColumnWidth(c, widths[c] / kTwipsPerPixel);
    MSGrid->setColumnHidden(0, true);
    MSGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSGrid->verticalHeader()->hide();
    MSGrid->installEventFilter(this);
    connect(MSGrid, &QTableWidget::cellDoubleClicked, this, [this] { move_textbox(); });
    // Text1 is a child of the viewport because visualItemRect gives viewport coordinates, which
    // move_textbox passes on unchanged.
    Text1 = NamedEdit(MSGrid->viewport(), "Text1");
    Text1->hide();
    Text1->installEventFilter(this);
    chkMactive = NamedCheck(Frame3, QStringLiteral("Use  Synced Local Master for this location"),
                            "chkMactive");
    Command1 = NamedButton(Frame3, QStringLiteral("Update"), "Command1");
    Command4 = NamedButton(Frame3, QStringLiteral("Select"), "Command4");
    auto* f3 = new QGridLayout(Frame3);
    f3->addWidget(MSGrid, 0, 0, 1, 4);
    f3->addWidget(chkMactive, 1, 0);
    f3->addWidget(Command1, 1, 2);
    f3->addWidget(Command4, 1, 3);
    f3->setColumnStretch(1, 1);

    Frame4 = FtpFrame(this, QStringLiteral("Sync ftp master to local master"), "Frame4");
    auto* f4 = new QGridLayout(Frame4);
    // The widget fields are references to the form's member pointers, so creating a widget through
    // a row sets the member itself, even though the rows are const.
    struct MasterRow {
        QCheckBox*& box;
        const char* caption;
        const char* boxName;
        QProgressBar*& bar;
        const char* barName;
        QLabel*& server;
        const char* serverName;
        QLabel*& local;
        const char* localName;
        QLabel*& status;
        const char* statusName;
    };
    const MasterRow rows[] = {
        {chkItem, "Sync ftp item master  ->> local item master", "chkItem", PBitem, "PBitem",
         txtFtpItems, "txtFtpItems", txtLocalItems, "txtLocalItems", l1, "l1"},
        {chkCustomer, "Sync ftp customer master  ->> local customer master", "chkCustomer",
         PBCUSTOMER, "PBCUSTOMER", txtFtpCustomer, "txtFtpCustomer", txtLocalCustomer,
         "txtLocalCustomer", l2, "l2"},
        {chkSupp, "Sync ftp supplier master  ->> local supplier master", "chkSupp", PBSUPP,
         "PBSUPP", txtftpSupp, "txtftpSupp", txtLocalSupp, "txtLocalSupp", l3, "l3"},
        {chkHead, "Sync ftp Account head master  ->> local Account Head master", "chkHead", PBHEAD,
         "PBHEAD", txtFtpHead, "txtFtpHead", txtLocalHead, "txtLocalHead", l4, "l4"}};
    // Each master takes two layout rows, the tick box and below it the bar with its counts. After
    // four masters r is 8, where Check1 goes, with the note in row 9.
    int r = 0;
    for (const MasterRow& m : rows) {
        m.box = NamedCheck(Frame4, QString::fromLatin1(m.caption), m.boxName);
        m.bar = new QProgressBar(Frame4);
        m.bar->setObjectName(QString::fromLatin1(m.barName));
        m.bar->setValue(0);
        m.server = NamedLabel(Frame4, QString(), m.serverName);
        m.local = NamedLabel(Frame4, QString(), m.localName);
        m.status = NamedLabel(Frame4, QString(), m.statusName);
        f4->addWidget(m.box, r, 0, 1, 3);
        f4->addWidget(m.bar, r + 1, 0);
        f4->addWidget(new QLabel(QStringLiteral("Ftp Records:"), Frame4), r + 1, 1);
        f4->addWidget(m.server, r + 1, 2);
        f4->addWidget(new QLabel(QStringLiteral("Local Record:"), Frame4), r + 1, 3);
        f4->addWidget(m.local, r + 1, 4);
        f4->addWidget(m.status, r + 1, 5);
        r += 2;
    }
    Check1 = NamedCheck(Frame4, QStringLiteral("Ativate local master for software "), "Check1");
    f4->addWidget(Check1, r, 0, 1, 6);
    txtNote =
        NamedLabel(Frame4,
                   QStringLiteral("Note :  if you using this option then strictly  restricted  you "
                                  "can't create any master in local database, only sync from ftp "
                                  "server database"),
                   "txtNote");
    txtNote->setWordWrap(true);
    f4->addWidget(txtNote, r + 1, 0, 1, 6);
    f4->setColumnStretch(0, 1);
}

// The box and the old rows go first, so a failed load leaves an empty grid. Text1 floats over a
// cell and would otherwise stay behind without one.
void frmftpconfigrationforlocaldatabase::load_ftpmap_grid() {
    Text1->hide();
    MSGrid->setRowCount(0);
    FtpMapGrid g;
    try {
        g = LoadFtpMapGrid(gMainConn);
    } catch (const std::exception& e) {
        TellError(QString::fromUtf8(e.what()));
        return;
    }
    MSGrid->setRowCount(g.rows.size());
    for (int i = 0; i < g.rows.size(); ++i) {
        const FtpMapRow& m = g.rows[i];
        // Command1_Click reads the columns back by number, so this order has to stay the same in
        // both places; the blank first cell belongs to the hidden column.
        const QStringList cells{QString(),       m.company,  m.instDir, m.ftpDatabase,
                                m.localDatabase, m.bookFrom, m.bookUpto};
        for (int c = 0; c < cells.size(); ++c)
            MSGrid->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
    chkMactive->setChecked(g.useLocalMasters);
    if (!g.rows.isEmpty()) MSGrid->setCurrentCell(0, 4);
}

// Lays Text1 over the current cell as its editor, since the grid's own editing is off. It acts
// only on column 4 of a valid row and needs an item in that cell, which load_ftpmap_grid puts
// there.
void frmftpconfigrationforlocaldatabase::move_textbox() {
    const int row = MSGrid->currentRow();
    if (row < 0 || MSGrid->currentColumn() != 4) return;
    const QRect cell = MSGrid->visualItemRect(MSGrid->item(row, 4));
    Text1->setGeometry(cell);
    Text1->setText(MSGrid->item(row, 4)->text());
    Text1->selectAll();
    Text1->raise();
    Text1->show();
    Text1->setFocus();
}

// Returning true consumes the key, so it reaches neither the widget nor the form; what is not
// handled goes on as usual. Text1's text gets into the grid only through Enter, and from the grid
// into the database through Command1_Click.
bool frmftpconfigrationforlocaldatabase::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == Text1) {
            // Escape drops the edit. Left to go on, it could reach keyPressEvent, which closes the
            // form.
            if (key->key() == Qt::Key_Escape) {
                Text1->hide();
                MSGrid->setFocus();
                return true;
            }
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // Enter stores the text in capitals and moves on: acc01 typed in the first of two
                // rows becomes ACC01 and the box opens on the second. On the last row the current
                // cell does not change and the box opens there again.
                const int row = MSGrid->currentRow();
                MSGrid->item(row, 4)->setText(Text1->text().toUpper());
                if (row + 1 < MSGrid->rowCount()) MSGrid->setCurrentCell(row + 1, 4);
                move_textbox();
                return true;
            }
        } else if (watched == MSGrid) {
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                move_textbox();
                return true;
            }
            if (key->key() == Qt::Key_Delete) {
                if (QTableWidgetItem* item = MSGrid->currentItem(); item && item->column() != 1)
                    item->setText(QString());
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmftpconfigrationforlocaldatabase::Command1_Click() {
    if (!HasSqlLocalTxt()) {
        prompts().tell(kAppTitle, kFtpServerNotFound, Icon::Critical);
        return;
    }
    QList<FtpMapRow> rows;
    for (int i = 0; i < MSGrid->rowCount(); ++i) {
        auto text = [&](int c) {
            return MSGrid->item(i, c) ? MSGrid->item(i, c)->text() : QString();
        };
        rows << FtpMapRow{text(1), text(2), text(3), text(4), text(5), text(6)};
    }
    try {
        SaveFtpMap(gMainConn, rows, chkMactive->isChecked());
    } catch (const std::exception& e) {
        TellError(QString::fromUtf8(e.what()));
        return;
    }
    prompts().tell(kAppTitle, QStringLiteral("Your records Updated !!"), Icon::Information);
}

void frmftpconfigrationforlocaldatabase::closeRefreshConnections() {
    for (Db* db : {&refreshServer_, &refreshLocal_}) {
        if (!db->valid()) continue;
        // The name is read while db still holds the connection, because removeDatabase needs it
        // after the handle has been released.
        const QString name = db->connectionName();
        db->close();
        *db = Db();
        QSqlDatabase::removeDatabase(name);
    }
}

void frmftpconfigrationforlocaldatabase::Command4_Click() {
    if (!HasSqlLocalTxt()) {
        prompts().tell(kAppTitle, kFtpServerNotFound, Icon::Critical);
        return;
    }
    for (QLabel* l : {l1, l2, l3, l4}) {
        l->clear();
        QFont f = l->font();
        f.setPointSize(12);
        f.setBold(true);
        l->setFont(f);
    }
    // The two connection names are fixed, so the former pair must be gone before new ones are
    // opened under them.
    closeRefreshConnections();
    try {
        ReadSqlLocalTxt(SqlLocalTxtPath());
        // The company database on the server: Sql.txt's server, the open company.
        QStringList server = gSqlTxt;
        while (server.size() < 2) server << QString();
        // server is a copy, so gSqlTxt keeps its own second line. The padding before ensures that
        // index 1 exists: a one-line list gets a blank second entry, which is then replaced.
        server[1] = gCompanyConnStr;
        refreshServer_ = OpenExchangeDatabase(server, QStringLiteral("Sql.txt"),
                                              QStringLiteral("refreshServer"));
        refreshLocal_ = OpenExchangeDatabase(gSqlLocalTxt, QStringLiteral("Sqllocal.txt"),
                                             QStringLiteral("refreshLocal"));
        // The pairs must stand in the sequence RefreshMasterOrder gives, and there must be as many
        // as it has masters, because i only counts along with the loop.
        const std::pair<QLabel*, QLabel*> labels[] = {{txtFtpItems, txtLocalItems},
                                                      {txtFtpCustomer, txtLocalCustomer},
                                                      {txtftpSupp, txtLocalSupp},
                                                      {txtFtpHead, txtLocalHead}};
        int i = 0;
        for (const RefreshMaster m : RefreshMasterOrder()) {
            const RefreshCounts c = CountRefreshMaster(refreshServer_, refreshLocal_, m);
            labels[i].first->setText(QString::number(c.server));
            labels[i].second->setText(QString::number(c.local));
            ++i;
        }
    } catch (const std::exception& e) {
        // Both are closed even if just the second one failed, so no half pair is left for
        // Command2_Click.
        closeRefreshConnections();
        prompts().tell(kAppTitle, QStringLiteral("Error :") + QString::fromUtf8(e.what()),
                       Icon::Critical);
    }
}

void frmftpconfigrationforlocaldatabase::Command2_Click() {
    // Both connections come from Command4_Click, so without a successful Select the button does
    // nothing.
    if (running_ || !refreshServer_.valid() || !refreshLocal_.valid()) return;
    const std::pair<QCheckBox*, RefreshMaster> boxes[] = {{chkItem, RefreshMaster::Items},
                                                          {chkCustomer, RefreshMaster::Customers},
                                                          {chkSupp, RefreshMaster::Suppliers},
                                                          {chkHead, RefreshMaster::AccountHeads}};
    QList<RefreshMaster> ticked;
    for (const auto& [box, m] : boxes)
        if (box->isChecked()) ticked << m;
    // Pairs each master with its bar and status label. AccountHeads leaves the switch to share the
    // last return, so every path gives a value.
    auto barOf = [this](RefreshMaster m) {
        switch (m) {
            case RefreshMaster::Items:
                return std::pair{PBitem, l1};
            case RefreshMaster::Customers:
                return std::pair{PBCUSTOMER, l2};
            case RefreshMaster::Suppliers:
                return std::pair{PBSUPP, l3};
            case RefreshMaster::AccountHeads:
                break;
        }
        return std::pair{PBHEAD, l4};
    };
    // The hooks hold references to locals such as barOf, so they must not be called after this
    // method ends.
    RefreshHooks hooks;
    hooks.bar = [&](RefreshMaster m, int value, int max) {
        QProgressBar* bar = barOf(m).first;
        bar->setMaximum(max);
        bar->setValue(value);
    };
    hooks.done = [&](RefreshMaster m) { barOf(m).second->setText(QStringLiteral("Done")); };
    try {
        RefreshMasters(refreshServer_, refreshLocal_, ticked, hooks);
    } catch (const std::exception& e) {
        prompts().tell(kAppTitle, QStringLiteral("error :") + QString::fromUtf8(e.what()),
                       Icon::Critical);
    }
}
