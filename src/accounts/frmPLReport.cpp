#include "accounts/frmPLReport.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "accounts/profit_loss.h"
#include "reports/report_grid_view_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"
#include "ui/named_controls_ui.h"

frmPLReport::frmPLReport(QWidget* parent)
    : ReportScreen(QStringLiteral("frmPLReport"), QStringLiteral("P&L Report"), parent) {
    ReportScreenControls parts;
    parts.period = false;
    parts.progressName = QStringLiteral("pb1");
    buildControls(parts);
    pb1 = PB1;
    layoutControls();
    MSGrid->setGrid(acc::EmptyProfitAndLossGrid());
    SetFormStyle(this);
    QPalette grey = MSGrid->palette();
    grey.setColor(QPalette::Base, grey.color(QPalette::Window));
    MSGrid->setPalette(grey);
    connect(cmdOk, &QPushButton::clicked, this, &frmPLReport::PLAcNameReport);
    connect(Command1, &QPushButton::clicked, this, &frmPLReport::Command1_Click);
    // One "&Cancel": it stops a run, and closes the screen when none runs.
    disconnect(cmdCancel, &QPushButton::clicked, this, &ReportScreen::Cancel);
    connect(cmdCancel, &QPushButton::clicked, this, &frmPLReport::cmdCancel_Click);
    connect(MSGrid, &ReportGridView::escapePressed, this, &frmPLReport::cmdCancel_Click);
    txtOpeningStock->setFocus();
}

void frmPLReport::layoutControls() {
    // The statement is drawn by "&Ok", not by the frame's Show.
    cmdShow->hide();
    Frame2 = new QFrame(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    lblOpeningStock = NamedLabel(Frame2, QStringLiteral("Opening Stock:"), "lblOpeningStock");
    txtOpeningStock = new NumberBox(Frame2, "txtOpeningStock", NumberKind{true, false}, this);
    lblClosingStock = NamedLabel(Frame2, QStringLiteral("Closing Stock:"), "lblClosingStock");
    txtClosingStock = new NumberBox(Frame2, "txtClosingStock", NumberKind{true, false}, this);
    lblOpeningStock->setBuddy(txtOpeningStock);
    lblClosingStock->setBuddy(txtClosingStock);
    for (NumberBox* box : {txtOpeningStock, txtClosingStock})
        ReserveTextRoom(box, QStringLiteral("0000000000.00"));
    cmdOk = NamedButton(Frame2, QStringLiteral("&Ok"), "cmdOk");
    Command1 = NamedButton(Frame2, QStringLiteral("&Export"), "Command1");
    addOutputControls({cmdOk, Command1});
    // The frame's Cancel stands with the buttons, shown at all times.
    progressRow->layout()->removeWidget(cmdCancel);
    cmdCancel->setParent(Frame2);

    auto* row = new QHBoxLayout(Frame2);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(lblOpeningStock);
    row->addWidget(txtOpeningStock);
    row->addWidget(lblClosingStock);
    row->addWidget(txtClosingStock);
    row->addStretch(1);
    row->addWidget(cmdOk);
    row->addWidget(Command1);
    row->addWidget(cmdCancel);

    auto* v = new QVBoxLayout(this);
    v->addWidget(Frame2);
    v->addWidget(progressRow);
    v->addWidget(MSGrid, 1);
    setTabOrder(txtOpeningStock, txtClosingStock);
    setTabOrder(txtClosingStock, cmdOk);
    setTabOrder(cmdOk, Command1);
    setTabOrder(Command1, cmdCancel);
    setTabOrder(cmdCancel, MSGrid);
    resize(1060, 600);
}

bool frmPLReport::PLAcNameReport() {
    if (running()) return false;
    if (!CheckEntryBoxes(this)) return false;
    const double opening = txtOpeningStock->number();
    const double closing = txtClosingStock->number();
    return runLoader(
        [opening, closing](const ReportCriteria&, ReportRead& read) {
            return acc::LoadProfitAndLoss(read, opening, closing);
        },
        ReportCriteria());
}

void frmPLReport::Command1_Click() {
    if (running()) return;
    ExportGridToExcel(MSGrid);
}

void frmPLReport::cmdCancel_Click() {
    if (running()) {
        Cancel();
        return;
    }
    close();
}

void frmPLReport::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        cmdCancel_Click();
        event->accept();
        return;
    }
    ReportScreen::keyPressEvent(event);
}
