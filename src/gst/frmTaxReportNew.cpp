/*
 * Shows the GST register of sales or purchases for a period, by day or by bill. applyMode() fixes
 * the kind from the form's mode and shows the series box for purchases only; loadReport() then
 * combines that kind with the "Date Wise" tick to pick one of four loaders. The loader runs on the
 * reader, whose progress is written to L3, and the finished grid is what the export turns into a
 * sheet.
 */
#include "gst/frmTaxReportNew.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "common/prompts.h"
#include "reports/grid_sheet.h"
#include "reports/report_grid_view_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"
#include "ui/named_controls_ui.h"

frmTaxReportNew::frmTaxReportNew(QWidget* parent)
    : ReportScreen(QStringLiteral("frmTaxReportNew"), QStringLiteral("GST Reports"), parent) {
    ReportScreenControls parts;
    parts.escCloses = true;
    buildControls(parts);
    layoutControls();
    // A placeholder until the first load, with column 0 hidden.
    ReportGrid empty(2, 2);
    empty.hideColumn(0);
    MSGrid->setGrid(empty);
    SetFormStyle(this);
    connect(cmdExport, &QPushButton::clicked, this, &frmTaxReportNew::cmdExport_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    // Other phases of a run leave L3 as it is; with 120 of 450 done while writing, it reads " 120
    // /  450".
    connect(reader(), &ReportReader::progress, this, [this](const ReportProgress& p) {
        if (p.phase == ReportProgress::Phase::Writing)
            L3->setText(QStringLiteral(" %1 /  %2").arg(p.done).arg(p.total));
    });
    // Has to follow layoutControls(), as it shows or hides the series label and box created there.
    applyMode();
}

void frmTaxReportNew::layoutControls() {
    ChkDateWise = NamedCheck(this, QStringLiteral("Date Wise"), "ChkDateWise");
    lblSR = NamedLabel(this, QStringLiteral("Series"), "lblSR");
    txtSR = NamedEdit(this, "txtSR");
    txtSR->setText(QStringLiteral("P"));
    lblSR->setBuddy(txtSR);
    ReserveTextRoom(txtSR, QStringLiteral("WWWW"));
    cmdExport = NamedButton(this, QStringLiteral("Exp&ort"), "cmdExport");
    cmdClose = NamedButton(this, QStringLiteral("&Close"), "cmdClose");
    L3 = NamedLabel(this, QString(), "L3");
    // Room for two six-digit counts is kept from the start, so the row does not shift as the
    // numbers grow.
    L3->setMinimumWidth(L3->fontMetrics().horizontalAdvance(QStringLiteral(" 000000 /  000000")));
    addOutputControls({cmdExport});

    layoutRowAboveGrid({lblFrom, txtFrom, lblUpto, txtUpto, ChkDateWise, lblSR, txtSR, cmdShow,
                        cmdExport, cmdClose, L3},
                       QSize(1100, 560));
}

void frmTaxReportNew::applyMode() {
    ReportScreen::applyMode();
    // Taken here only: a mode another window sets later changes nothing.
    kind_ = gst::RegisterKindOf(formMode());
    const bool purchase = kind_ == gst::RegisterKind::Purchase;
    lblSR->setVisible(purchase);
    txtSR->setVisible(purchase);
}

void frmTaxReportNew::loadReport() {
    ReportCriteria c = periodCriteria();
    const bool byDay = ChkDateWise->isChecked();
    const bool sale = kind_ == gst::RegisterKind::Sale;
    // The series narrows only the purchase register by bill; the other three loaders get the
    // criteria without it. Blanks around the text are dropped, so a box holding just spaces counts
    // as empty and gives every series.
    if (!sale && !byDay) c.filter = txtSR->text().trimmed();
    L3->clear();
    // Reads as a two by two choice: a purchase register without the tick, for example, takes
    // LoadBillWisePurGST.
    const ReportLoader loader = sale ? (byDay ? gst::LoadDateWiseSaleGST : gst::LoadBillWiseSaleGST)
                                     : (byDay ? gst::LoadDateWisePurGST : gst::LoadBillWisePurGST);
    runLoader(loader, c);
}

void frmTaxReportNew::cmdExport_Click() {
    // Nothing is exported during a read, when the grid may not yet hold the register being loaded.
    if (running()) return;
    GridSheetSpec spec;
    spec.whole = true;
    // Amount columns are the right-aligned ones.
    for (int c = 0; c < grid().colCount(); ++c)
        if (grid().column(c).align == CellAlign::Right) spec.numberCols << c;
    // A failed export returns after its error message, so "Process done" is told only when no
    // AppError was thrown.
    try {
        TypedSheetToExcel(this, QStringLiteral("GSTReports"), GridSheet(grid(), spec));
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    prompts().tell(kAppTitle, QStringLiteral("Process done"), Icon::None);
}
