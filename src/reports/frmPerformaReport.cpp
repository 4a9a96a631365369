/*
 * Lists proforma sales or purchases of a period and opens the document of the row picked. The
 * report kind decides the side: saleMode is asked for the caption, the loader and the form and
 * series of the document opened. loadReport gathers period, filter and detail option and starts
 * the run. Print and both exports work from the grid on view, while LoadDateWiseDateSale lets a
 * caller start the load from outside.
 */
#include "reports/frmPerformaReport.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/clock.h"
#include "common/prompts.h"
#include "db/app_context.h"
#include "printing/report_stream.h"
#include "reports/document_register.h"
#include "reports/grid_sheet.h"
#include "reports/proforma_register.h"
#include "reports/report_grid_view_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"
#include "ui/named_controls_ui.h"

frmPerformaReport::frmPerformaReport(QWidget* parent)
    : ReportScreen(QStringLiteral("frmPerformaReport"), QStringLiteral("Performa Sale / Purchase"),
                   parent) {
    ReportScreenControls parts;
    parts.fromCaption = QStringLiteral("From:");
    // The period starts with the financial year when one is set; otherwise the default start of
    // ReportScreenControls stays.
    if (gFinYearFrom.isValid()) parts.from = gFinYearFrom;
    parts.enterToShow = true;
    parts.popup = true;
    parts.escCloses = true;
    buildControls(parts);
    // Needs the controls and menu entries from buildControls, as it places the former and renames
    // and moves the latter.
    layoutControls();
    SetFormStyle(this);
    connect(MSGrid, &ReportGridView::rowActivated, this, &frmPerformaReport::MSGrid_DblClick);
    connect(Command1, &QPushButton::clicked, this, &frmPerformaReport::Command1_Click);
    // The button prints as the popup's Print does.
    connect(Command2, &QPushButton::clicked, this, &frmPerformaReport::PrintBillWiseSale);
    connect(Command3, &QPushButton::clicked, this, &QWidget::close);
}

void frmPerformaReport::layoutControls() {
    QLabel* lblFilter = NamedLabel(this, QStringLiteral("Filter"), "lblFilter");
    txtfilter = NamedEdit(this, "txtfilter");
    lblFilter->setBuddy(txtfilter);
    chkItemWise = NamedCheck(this, QStringLiteral("Item wise Details"), "chkItemWise");
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Command1 = NamedButton(Frame1, QStringLiteral("&Export"), "Command1");
    Command2 = NamedButton(Frame1, QStringLiteral("&Print"), "Command2");
    Command3 = NamedButton(Frame1, QStringLiteral("&Close"), "Command3");
    addOutputControls({Command1, Command2});
    // The popup's entries as the screen names them: Export, Print, Exit.
    mnuExport->setText(QStringLiteral("Export"));
    mnuPrint->setText(QStringLiteral("Print"));
    // QMenu's removeAction takes the entry out without deleting it, so the same action can go back
    // in just before Exit, with its connections kept.
    Popup->removeAction(mnuPrint);
    Popup->insertAction(mnuExit, mnuPrint);

    auto* buttons = new QHBoxLayout(Frame1);
    buttons->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : std::initializer_list<QWidget*>{cmdShow, Command1, Command2, Command3}) buttons->addWidget(w);
    auto* top = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{lblFrom, txtFrom, lblUpto, txtUpto, lblFilter, txtfilter,
                                                      chkItemWise})
        top->addWidget(w);
    top->addStretch(1);
    top->addWidget(Frame1);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(progressRow);
    v->addWidget(MSGrid, 1);
    // Tab goes along the dates and buttons first and reaches the filter, the detail box and the
    // grid after them, which differs from the order on the row. The first widget has no
    // predecessor and is just remembered.
    QWidget* previous = nullptr;
    for (QWidget* w : std::initializer_list<QWidget*>{txtFrom, txtUpto, cmdShow, Command1, Command2, Command3,
                                                      txtfilter, chkItemWise, MSGrid}) {
        if (previous) setTabOrder(previous, w);
        previous = w;
    }
    resize(1000, 560);
}

bool frmPerformaReport::saleMode() const {
    // Case does not matter, so "sale" and "SALE" both match; a blank or other kind counts as
    // purchase.
    return reportKind().compare(QStringLiteral("SALE"), Qt::CaseInsensitive) == 0;
}

void frmPerformaReport::loadReport() {
    setWindowTitle(saleMode() ? QStringLiteral("Performa Sale Report..")
                              : QStringLiteral("Performa Purchase Report.."));
    ReportCriteria c = periodCriteria();
    // The filter is passed as typed, without trimming.
    c.filter = txtfilter->text();
    if (chkItemWise->isChecked()) c.options << kProformaItemDetail;
    // The leading :: reaches the free loader function. Without it the name would find this class's
    // own method, which takes no arguments and cannot serve as a loader.
    runLoader(saleMode() ? ::LoadDateWiseDateSale : LoadPerformaPurRegister, c);
}

void frmPerformaReport::LoadDateWiseDateSale() { Show(); }

void frmPerformaReport::MSGrid_DblClick(int gridRow) {
    // Sub-headings, lines and the totals have no series.
    if (running() || grid().text(gridRow, 1).isEmpty()) return;
    DocumentRequest request;
    request.form = saleMode() ? QStringLiteral("frmPerformaInv") : QStringLiteral("frmPerformaPurchase");
    request.series = saleMode() ? QStringLiteral("S") : QStringLiteral("P");
    // Column 1 serves just to tell document rows from the rest; the series sent is fixed by the
    // side, and the number comes from column 2.
    request.number = grid().text(gridRow, 2);
    request.caller = objectName();
    FormManager::instance().openDocument(request);
}

void frmPerformaReport::PrintBillWiseSale() {
    if (running()) return;
    try {
        // The heading comes from the caption that loadReport set, so sale and purchase reports
        // print under their own titles.
        WriteGridReport(grid(), ProformaTextLayout(windowTitle()));
        ShowReportInViewer();
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmPerformaReport::Command1_Click() {
    // The button leaves the grid alone while a run is going.
    if (running()) return;
    try {
        TypedSheetToExcel(this, QStringLiteral("PerformaReport"),
                          GridSheet(grid(), RegisterSheetSpec(grid(), true)));
    } catch (const AppError&) {
        // The button's export is silent on failure.
    }
}

// Differs from Command1_Click in two ways: it passes false to RegisterSheetSpec, and it tells the
// user when the export fails.
void frmPerformaReport::exportReport() {
    try {
        TypedSheetToExcel(this, QStringLiteral("PerformaReport"),
                          GridSheet(grid(), RegisterSheetSpec(grid(), false)));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}
