#include "accounts/frmgrouptrial.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/clock.h"
#include "common/prompts.h"
#include "db/app_context.h"
#include "printing/frmRpt.h"
#include "printing/report_stream.h"
#include "reports/report_reader.h"
#include "ui/enter_as_tab_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_style_ui.h"
#include "ui/named_controls_ui.h"

frmgrouptrial::frmgrouptrial(QWidget* parent)
    : QWidget(parent, Qt::Window), reader_(new ReportReader(this)) {
    setObjectName(QStringLiteral("frmgrouptrial"));
    setAttribute(Qt::WA_DeleteOnClose);

    lblGroup = NamedLabel(this, QStringLiteral("Select Group"), "lblGroup");
    agroup = NamedCombo(this, "agroup", true);
    agroup->setInsertPolicy(QComboBox::NoInsert);
    lblGroup->setBuddy(agroup);
    lblUpto = NamedLabel(this, QStringLiteral("AS On Date"), "lblUpto");
    UPTO = new DateBox(this, "UPTO", QStringLiteral("AS On Date"), false, this);
    lblUpto->setBuddy(UPTO);
    auto* boxes = new QGridLayout;
    boxes->addWidget(lblGroup, 0, 0);
    boxes->addWidget(agroup, 0, 1);
    boxes->addWidget(lblUpto, 1, 0);
    boxes->addWidget(UPTO, 1, 1, Qt::AlignLeft);
    boxes->setColumnStretch(1, 1);

    Frame1_0 = new QGroupBox(this);
    Frame1_0->setObjectName(QStringLiteral("Frame1(0)"));
    aSummary = NamedCheck(Frame1_0, QStringLiteral("Only Group Summary"), "aSummary");
    Check1 = NamedCheck(Frame1_0, QStringLiteral("Nil Account Balance Skip"), "Check1");
    auto* checks = new QVBoxLayout(Frame1_0);
    checks->addWidget(aSummary);
    checks->addWidget(Check1);

    Frame1_1 = new QGroupBox(this);
    Frame1_1->setObjectName(QStringLiteral("Frame1(1)"));
    screen = new QRadioButton(QStringLiteral(" Screen"), Frame1_1);
    screen->setObjectName(QStringLiteral("screen"));
    printer = new QRadioButton(QStringLiteral(" Printer"), Frame1_1);
    printer->setObjectName(QStringLiteral("printer"));
    file = new QRadioButton(QStringLiteral("File"), Frame1_1);
    file->setObjectName(QStringLiteral("file"));
    screen->setChecked(true);
    auto* outputs = new QHBoxLayout(Frame1_1);
    for (QRadioButton* r : {screen, printer, file}) outputs->addWidget(r);

    PB1 = new QProgressBar(this);
    PB1->setObjectName(QStringLiteral("PB1"));
    PB1->hide();
    cmdOk = NamedButton(this, QStringLiteral("&Ok"), "cmdOk");
    cmdCancel = NamedButton(this, QStringLiteral("&Cancel"), "cmdCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(PB1, 1);
    buttons->addStretch(0);
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);

    auto* v = new QVBoxLayout(this);
    v->addLayout(boxes);
    v->addWidget(Frame1_0);
    v->addWidget(Frame1_1);
    v->addLayout(buttons);
    SetFormStyle(this);
    resize(4635 / kTwipsPerPixel, 3930 / kTwipsPerPixel);
    move(500 / kTwipsPerPixel, 1000 / kTwipsPerPixel);

    UPTO->setDate(Today());
    agroup->addItems(acc::TrialGroupNames(gCompanyConn));
    // No group chosen: the trial balance of every group until one is.
    agroup->setCurrentIndex(-1);
    frmgrouptrial::applyMode();

    connect(cmdOk, &QPushButton::clicked, this, &frmgrouptrial::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmgrouptrial::cmdCancel_Click);
    connect(reader_, &ReportReader::progress, this, [this](const ReportProgress&) {
        PB1->setRange(0, 0);  // busy while the figures are read
    });
    connect(reader_, &ReportReader::finished, this, [this](const ReportGrid&) {
        setRunning(false);
        if (read_) deliver(*read_, output_);
        read_.reset();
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
    agroup->setFocus();
}

frmgrouptrial::~frmgrouptrial() {
    // The reader stops before the screen's parts go.
    reader_->disconnect(this);
    delete reader_;
    reader_ = nullptr;
}

void frmgrouptrial::applyMode() {
    formMode_ = gFormMode;
    // The menu's "GROUPTRIAL" disables the summary's frame after this; the
    // one-group mode gives it back.
    if (formMode_ == QLatin1String("TRIALBAL")) Frame1_0->setEnabled(true);
}

void frmgrouptrial::cmdOk_Click() {
    if (running_) return;
    if (!CheckEntryBoxes(this) || !UPTO->checkFilled()) return;
    acc::TrialKind kind;
    if (formMode_ == QLatin1String("TRIALBAL"))
        kind = acc::TrialKindChosen(aSummary->isChecked(), agroup->currentText());
    else if (formMode_ == QLatin1String("GROUPTRIAL"))
        kind = acc::TrialKind::AllGroups;
    else
        return;
    output_ = printer->isChecked() ? Output::Printer
              : file->isChecked()  ? Output::File
                                   : Output::Screen;
    ReportCriteria c;
    c.upto = *UPTO->date();
    c.uptoText = UPTO->text().trimmed();
    c.name = agroup->currentText();
    c.mode = formMode_;
    auto result = std::make_shared<acc::TrialFigures>();
    read_ = result;
    const bool started = reader_->start(
        [result, kind](const ReportCriteria& cr, ReportRead& read) {
            *result = acc::ReadTrialFigures(read, kind, cr.upto, cr.name);
            return ReportGrid();
        },
        c);
    if (started) setRunning(true);
}

void frmgrouptrial::deliver(const acc::TrialFigures& f, Output output) {
    if (acc::TrialHasNoEntry(f)) {
        prompts().tell(QStringLiteral("Message"),
                       QStringLiteral("There is no Entry in that date !!"), Icon::Information);
        return;
    }
    try {
        acc::WriteTrialBalance(f);
        if (output == Output::Screen) {
            ShowReportInViewer();
            return;
        }
        // The printer and the file take the report just written, from the viewer.
        frmRpt* viewer = ShowTextViewer(DevTxtPath());
        if (!viewer) return;
        if (output == Output::Printer) {
            viewer->printView();
            return;
        }
        viewer->askSaveAs();
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmgrouptrial::cmdCancel_Click() {
    if (running_) {
        reader_->cancel();
        return;
    }
    close();
}

void frmgrouptrial::setRunning(bool on) {
    running_ = on;
    PB1->setVisible(on);
    if (on) PB1->setRange(0, 0);
    cmdOk->setEnabled(!on);
    if (on) cmdCancel->setFocus();
}

void frmgrouptrial::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        cmdCancel_Click();
        event->accept();
        return;
    }
    if (!HandleEnterAsTab(this, event)) QWidget::keyPressEvent(event);
}

void frmgrouptrial::closeEvent(QCloseEvent* event) {
    // Nothing reads on for a closed screen.
    if (running_) {
        reader_->cancel();
        reader_->wait();
        setRunning(false);
    }
    QWidget::closeEvent(event);
}
