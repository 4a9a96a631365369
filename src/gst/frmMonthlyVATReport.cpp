/*
 * Builds the month by month GST table of one register kind, with a chart, and passes a chosen
 * month on to the head-wise window. applyMode() turns the form's mode into kind_ and calls build()
 * on first use or when the kind changes. build() recomputes the stored tax first and only then
 * starts the loader, whose finished grid feeds the chart. A change of kind during a read cancels
 * that read and sets rebuildPending_, so build() runs again when the reader reports its end.
 */
#include "gst/frmMonthlyVATReport.h"

#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/prompts.h"
#include "db/app_context.h"
#include "gst/frmMonthlyHeadWiseVATReport.h"
#include "gst/gst_table_output_ui.h"
#include "gst/tax_recompute.h"
#include "reports/report_chart_ui.h"
#include "reports/report_grid_view_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/form_style_ui.h"

namespace {

QString monthlyGstCaption(gst::RegisterKind kind) {
    return kind == gst::RegisterKind::Sale ? QStringLiteral("MONTHLY GST REPORT (SALE)")
                                           : QStringLiteral("MONTHLY GST REPORT (PURCHASE)");
}

}  // namespace

frmMonthlyVATReport::frmMonthlyVATReport(QWidget* parent)
    : ReportScreen(QStringLiteral("frmMonthlyVATReport"), QStringLiteral("MONTHLY GST REPORT"),
                   parent) {
    ReportScreenControls parts;
    parts.period = false;
    parts.popup = true;
    parts.escCloses = true;
    buildControls(parts);
    layoutControls();
    SetFormStyle(this);
    openerGuard.emplace(FormManager::instance().find(QStringLiteral("frmTaxReport")));
    connect(MSGrid, &ReportGridView::rowActivated, this, &frmMonthlyVATReport::MSGrid_DblClick);
    connect(MSCHART, &ReportChart::popupRequested, this, [this](QPoint at) {
        if (!running()) Popup->popup(at);
    });
    connect(this, &ReportScreen::reportShown, this, &frmMonthlyVATReport::showChart);
    // Shown again with the other kind while building: built again once this run ends.
    const auto runEnded = [this] {
        // Reset before build(), which may raise the flag again if it finds a run still active.
        if (!rebuildPending_) return;
        rebuildPending_ = false;
        build();
    };
    connect(reader(), &ReportReader::finished, this, runEnded);
    connect(reader(), &ReportReader::failed, this, runEnded);
    connect(reader(), &ReportReader::cancelled, this, runEnded);
    // Comes last because it starts the first build, which needs the grid, the chart and the reader
    // connections above to be in place.
    applyMode();
}

void frmMonthlyVATReport::layoutControls() {
    cmdShow->hide();
    MSCHART = new ReportChart(this, "MSCHART");
    auto* v = new QVBoxLayout(this);
    v->addWidget(progressRow);
    v->addWidget(MSGrid, 3);
    v->addWidget(MSCHART, 2);
    resize(1000, 640);
}

void frmMonthlyVATReport::applyMode() {
    ReportScreen::applyMode();
    // Taken here only: the table and its drill-down keep the kind they were built for.
    const gst::RegisterKind kind = gst::RegisterKindOf(formMode());
    // kind_ starts as Purchase, so without built_ a first opening for purchases would look
    // unchanged and never build. Showing the window again with the same kind keeps the table and
    // skips the recompute.
    if (built_ && kind == kind_) return;
    kind_ = kind;
    built_ = true;
    build();
}

void frmMonthlyVATReport::build() {
    // The waiting build takes kind_ as it is when the run ends: a switch from sales to purchases
    // and back to sales during one read gives a single rebuild, for sales.
    if (running()) {
        rebuildPending_ = true;
        Cancel();
        return;
    }
    setWindowTitle(monthlyGstCaption(kind_));
    // Nothing of the other kind's table stays while this one is built.
    MSGrid->setGrid(gst::EmptyMonthlyGST(kind_));
    MSCHART->setPoints({}, {});
    const bool sale = kind_ == gst::RegisterKind::Sale;
    // The recompute runs to its end here, before the loader is started. If it throws, the user is
    // told and the emptied table stays, so no figures from half-updated tax are shown.
    try {
        if (sale)
            RecalcSaleTax(gCompanyConn);
        else
            RecalcPurchaseTax(gCompanyConn);
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    // The table reads what the recompute committed.
    ReportCriteria c;
    c.from = gst::GstYearStart(gFinYearFrom);
    c.mode = formMode();
    runLoader(sale ? gst::LoadMonthlySaleGST : gst::LoadMonthlyPurGST, c);
}

void frmMonthlyVATReport::showChart() {
    const gst::GstChartPoints p = gst::GstTableChart(grid());
    MSCHART->setPoints(p.labels, p.values);
}

void frmMonthlyVATReport::MSGrid_DblClick(int gridRow) {
    // Rows without text in column 1 are ignored, and so is every row while a read is running.
    if (running() || grid().text(gridRow, 1).isEmpty()) return;
    const int month = gst::MonthOfRow(grid(), gridRow);
    auto* heads = qobject_cast<frmMonthlyHeadWiseVATReport*>(
        FormManager::instance().open(QStringLiteral("frmMonthlyHeadWiseVATReport")));
    // The form manager hands back a general window, so the cast gives null if none was opened or
    // it is of another class; the drill-down then does nothing.
    if (!heads) return;
    // Uses the kind the table was built for, not the form's present mode, so the split matches the
    // row that was opened.
    if (kind_ == gst::RegisterKind::Sale)
        heads->LoadMonthlySaleVATReport(month);
    else
        heads->LoadMonthlyPurVATReport(month);
}

void frmMonthlyVATReport::printReport() {
    PrintGstTable(grid(), windowTitle(), gst::GstMonthPrintFields());
}

void frmMonthlyVATReport::exportReport() { ExportVATGrid(this, grid(), {2, 3}); }
