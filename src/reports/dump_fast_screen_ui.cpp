/*
 * Runs a dump or fast-moving report from its window: Ok copies the boxes into a DumpFastSettings
 * and starts a job on the reader, which answers with finished, failed or cancelled. The job and
 * read_ share one DumpFastData; the finished slot takes it out of read_ and has deliver write
 * DEV.txt and send it on. running_ follows the run and decides what Ok, Cancel and closing the
 * window do. A derived screen must call buildShared before any of this, since box_ and the
 * controls are null until then.
 */
#include "reports/dump_fast_screen_ui.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include "common/clock.h"
#include "common/prompts.h"
#include "db/app_error.h"
#include "printing/frmRpt.h"
#include "printing/report_stream.h"
#include "reports/report_reader.h"
#include "ui/enter_as_tab_ui.h"
#include "ui/named_controls_ui.h"

namespace {

enum class Output { Screen, Printer, File };

}  // namespace

DumpFastScreen::DumpFastScreen(const char* name, const QString& caption, DumpFastKind kind,
                               QWidget* parent)
    : QWidget(parent, Qt::Window), kind_(kind), reader_(new ReportReader(this)) {
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose);
}

DumpFastScreen::~DumpFastScreen() {
    // The reader stops before the screen's parts go.
    reader_->disconnect(this);
    // Deleting the child here takes it off the window's child list, so QWidget's destructor does
    // not delete it again. The disconnect above keeps a late signal from running a slot on a
    // half-destroyed screen.
    delete reader_;
    reader_ = nullptr;
}

// The box is stored first because setBoxEnabled and the tick's slot reach it through box_.
void DumpFastScreen::buildShared(const QString& daysCaption, const QString& tickCaption,
                                 QLineEdit* box) {
    box_ = box;
    lblDays = NamedLabel(this, daysCaption, "lblDays");
    txtLDays = NamedEdit(this, "txtLDays");
    // With 30 left in, a run on 31 March counts sales from 1 March on.
    txtLDays->setText(QStringLiteral("30"));
    lblDays->setBuddy(txtLDays);
    chkCompany = NamedCheck(this, tickCaption, "chkCompany");
    chkPrintDetail = NamedCheck(this, QStringLiteral("Print Detail Of Product"), "chkPrintDetail");
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Screen = new QRadioButton(QStringLiteral("Screen"), Frame1);
    Screen->setObjectName(QStringLiteral("Screen"));
    Printer = new QRadioButton(QStringLiteral("Printer"), Frame1);
    Printer->setObjectName(QStringLiteral("Printer"));
    File = new QRadioButton(QStringLiteral("File"), Frame1);
    File->setObjectName(QStringLiteral("File"));
    Screen->setChecked(true);
    auto* outputs = new QHBoxLayout(Frame1);
    for (QRadioButton* r : {Screen, Printer, File}) outputs->addWidget(r);
    PB1 = new QProgressBar(this);
    PB1->setObjectName(QStringLiteral("PB1"));
    PB1->hide();
    cmdOk = NamedButton(this, QStringLiteral("&Ok"), "cmdOk");
    cmdCancel = NamedButton(this, QStringLiteral("&Cancel"), "cmdCancel");

    // toggled is sent only on a change, so the state that goes with an unticked box is set by
    // hand.
    setBoxEnabled(false);
    connect(chkCompany, &QCheckBox::toggled, this, [this](bool on) {
        setBoxEnabled(on);
        if (on) box_->setFocus(Qt::TabFocusReason);
    });
    connect(cmdOk, &QPushButton::clicked, this, &DumpFastScreen::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &DumpFastScreen::cmdCancel_Click);
    connect(reader_, &ReportReader::progress, this, [this](const ReportProgress&) {
        PB1->setRange(0, 0);  // busy while the report is read
    });
    connect(reader_, &ReportReader::finished, this, [this](const ReportGrid&) {
        setRunning(false);
        // The rows come through read_, not through the grid argument, which the job leaves empty.
        // Moving read_ out leaves it null, and the rows are freed when this slot ends.
        const std::shared_ptr<DumpFastData> d = std::move(read_);
        if (d) deliver(*d);
        emit runEnded();
    });
    connect(reader_, &ReportReader::failed, this, [this](const QString& reason) {
        setRunning(false);
        read_.reset();
        TellError(reason);
        emit runEnded();
    });
    connect(reader_, &ReportReader::cancelled, this, [this] {
        setRunning(false);
        read_.reset();
        emit runEnded();
    });
}

void DumpFastScreen::setBoxEnabled(bool on) {
    box_->setEnabled(on);
    // The box's ground shows whether it is in use.
    QPalette p = box_->palette();
    const QPalette app = QApplication::palette();
    const QColor ground = on ? app.color(QPalette::Active, QPalette::Base)
                             : app.color(QPalette::Active, QPalette::Button);
    p.setColor(QPalette::Base, ground);
    p.setColor(QPalette::Disabled, QPalette::Base, ground);
    box_->setPalette(p);
}

// The job captures copies of the settings, kind and date, so typing in the boxes during a run does
// not change what is read.
void DumpFastScreen::cmdOk_Click() {
    if (running_) return;
    DumpFastSettings s;
    s.daysText = txtLDays->text();
    s.filter = box_->text();
    s.detail = chkPrintDetail->isChecked();
    // Called after the shared settings are set, so a screen can add its own or replace one of
    // these.
    fillSettings(s);
    const DumpFastKind kind = kind_;
    const QDate today = Today();
    auto result = std::make_shared<DumpFastData>();
    // Set before the start, so the finished slot finds the data however soon the job ends.
    read_ = result;
    const bool started = reader_->start(
        [result, kind, s, today](const ReportCriteria&, ReportRead& read) {
            *result = ReadDumpFast(read, kind, s, today);
            return ReportGrid();
        },
        ReportCriteria());
    if (started) setRunning(true);
}

void DumpFastScreen::deliver(const DumpFastData& d) {
    // The output is looked up after the read, so a choice changed during the run still counts.
    const Output output = Printer->isChecked() ? Output::Printer
                          : File->isChecked()  ? Output::File
                                               : Output::Screen;
    try {
        WriteDumpFastReport(d);
        if (output == Output::Screen) {
            ShowReportInViewer();
            return;
        }
        // The printer and the file take the report just written: the viewer
        // loads it first, whatever it showed before (or when it was closed).
        frmRpt* viewer = ShowTextViewer(DevTxtPath());
        // Without a viewer nothing is printed or saved elsewhere, but DEV.txt already holds the
        // new report.
        if (!viewer) return;
        if (output == Output::Printer)
            viewer->printView();
        else
            viewer->askSaveAs();
    } catch (const AppError& e) {
        // The error ends here, so the finished slot still goes on to emit runEnded.
        TellError(e.text());
    }
}

void DumpFastScreen::cmdCancel_Click() {
    if (running_) {
        // This only asks the reader to stop; the screen stays in its running state until the
        // reader's signal resets it.
        reader_->cancel();
        return;
    }
    close();
}

void DumpFastScreen::setRunning(bool on) {
    running_ = on;
    PB1->setVisible(on);
    if (on) PB1->setRange(0, 0);
    cmdOk->setEnabled(!on);
    if (on) cmdCancel->setFocus();
}

void DumpFastScreen::keyPressEvent(QKeyEvent* event) {
    if (!HandleEnterAsTab(this, event)) QWidget::keyPressEvent(event);
}

void DumpFastScreen::closeEvent(QCloseEvent* event) {
    // Nothing reads on for a closed screen.
    if (running_) {
        reader_->cancel();
        reader_->wait();
        setRunning(false);
        // A finished signal handled after this finds read_ null and writes nothing.
        read_.reset();
    }
    QWidget::closeEvent(event);
}
