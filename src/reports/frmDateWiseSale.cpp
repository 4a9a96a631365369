/*
 * Lists sales by date for a period and prints them in one of two ways. Show passes the period and
 * the nil-date choice to the loader; Print and Export then work from the grid, so they give what
 * was last shown. Until the first Show the grid is an empty placeholder.
 */
#include "reports/frmDateWiseSale.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/clock.h"
#include "common/prompts.h"
#include "printing/report_stream.h"
#include "reports/date_wise_sale.h"
#include "reports/grid_sheet.h"
#include "reports/grid_template_print_ui.h"
#include "reports/report_grid_view_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"
#include "ui/named_controls_ui.h"

frmDateWiseSale::frmDateWiseSale(QWidget* parent)
    : ReportScreen(QStringLiteral("frmDateWiseSale"), QStringLiteral("Date wise sale"), parent) {
    buildControls(ReportScreenControls{});
    layoutControls();
    // Empty until Show: four columns, the first hidden.
    ReportGrid empty(2, 4);
    empty.hideColumn(0);
    MSGrid->setGrid(empty);
    SetFormStyle(this);
    connect(cmdPrint, &QPushButton::clicked, this, &frmDateWiseSale::cmdPrint_Click);
    connect(cmdExport, &QPushButton::clicked, this, &frmDateWiseSale::cmdExport_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
}

void frmDateWiseSale::layoutControls() {
    cmdPrint = NamedButton(this, QStringLiteral("&Print"), "cmdPrint");
    cmdExport = NamedButton(this, QStringLiteral("Exp&ort"), "cmdExport");
    cmdClose = NamedButton(this, QStringLiteral("&Close"), "cmdClose");
    chkPrintNillDate = NamedCheck(this, QStringLiteral("Print Nill date"), "chkPrintNillDate");
    ChkRPT = NamedCheck(this, QStringLiteral("RPT"), "ChkRPT");
    addOutputControls({cmdPrint, cmdExport});

    auto* top = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{lblFrom, txtFrom, lblUpto, txtUpto, cmdShow, cmdPrint,
                                                      cmdExport, cmdClose, chkPrintNillDate, ChkRPT})
        top->addWidget(w);
    top->addStretch(1);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(progressRow);
    v->addWidget(MSGrid, 1);
    resize(700, 500);
}

void frmDateWiseSale::loadReport() {
    ReportCriteria c = periodCriteria();
    if (chkPrintNillDate->isChecked()) c.options << kPrintNillDate;
    // The progress maximum is worked out from the same two dates the loader receives, so it
    // follows the length of the period.
    runLoader(LoadDateWise, c, DateWiseProgressMax(c.from, c.upto));
}

void frmDateWiseSale::cmdPrint_Click() {
    try {
        // The RPT box is read at each click, so the same grid can be printed through the template
        // and then as text without loading again. The return keeps the template print from being
        // followed by the text report.
        if (ChkRPT->isChecked()) {
            PrintGridTemplate(grid(), DateWiseStageSpec(Today()), QStringLiteral("DateWiseSale.rpt"),
                              QStringLiteral("Daily Sale"));
            return;
        }
        // The report must be written before the viewer opens. If writing throws, the viewer is
        // skipped and the error is told instead.
        WriteGridReport(grid(), DateWiseTextLayout(txtFrom->text(), txtUpto->text()));
        ShowReportInViewer();
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmDateWiseSale::cmdExport_Click() {
    GridSheetSpec spec;
    spec.whole = true;
    spec.numberCols = {2};
    try {
        TypedSheetToExcel(this, QStringLiteral("DateWiseSale"), GridSheet(grid(), spec));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}
