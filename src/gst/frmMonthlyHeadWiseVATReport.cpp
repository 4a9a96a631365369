/*
 * Shows one month's GST split by tax head, with a chart beneath the grid. Construction only sets
 * up an empty table; a caller then picks kind and month through one of the two public load
 * methods, which both go through load(). That remembers the choice in kind_ and month_ and starts
 * the loader, and reportShown then draws the chart from the finished grid. Opening a row passes
 * the same remembered kind and month on to the lines window.
 */
#include "gst/frmMonthlyHeadWiseVATReport.h"

#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "db/app_context.h"
#include "gst/gst_monthly_ui.h"
#include "gst/gst_table_output_ui.h"
#include "reports/report_chart_ui.h"
#include "reports/report_grid_view_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/form_style_ui.h"

frmMonthlyHeadWiseVATReport::frmMonthlyHeadWiseVATReport(QWidget* parent)
    : ReportScreen(QStringLiteral("frmMonthlyHeadWiseVATReport"),
                   QStringLiteral("Monthly Head Wise GST Reports"), parent) {
    ReportScreenControls parts;
    parts.period = false;
    parts.popup = true;
    parts.escCloses = true;
    buildControls(parts);
    layoutControls();
    MSGrid->setGrid(gst::EmptyMonthHeads());
    SetFormStyle(this);
    openerGuard.emplace(FormManager::instance().find(QStringLiteral("frmTaxReport")));
    connect(MSGrid, &ReportGridView::rowActivated, this,
            &frmMonthlyHeadWiseVATReport::MSGrid_DblClick);
    connect(MSCHART, &ReportChart::popupRequested, this, [this](QPoint at) {
        if (!running()) Popup->popup(at);
    });
    connect(this, &ReportScreen::reportShown, this, [this] {
        const gst::GstChartPoints p = gst::GstTableChart(grid());
        MSCHART->setPoints(p.labels, p.values);
    });
    // A drill-down while a month is read: the latest month once this run ends.
    const auto runEnded = [this] {
        // A run that ends with nothing waiting leaves its table alone. The flag is cleared before
        // load(), since load() may set it again and clearing it afterwards would lose that
        // request.
        if (!pending_) return;
        pending_ = false;
        load(kind_, month_);
    };
    // A cancel can come too late, so the run may still finish or fail; whichever way it ends, the
    // waiting load has to start.
    connect(reader(), &ReportReader::finished, this, runEnded);
    connect(reader(), &ReportReader::failed, this, runEnded);
    connect(reader(), &ReportReader::cancelled, this, runEnded);
}

void frmMonthlyHeadWiseVATReport::layoutControls() {
    cmdShow->hide();
    MSCHART = new ReportChart(this, "MSCHART");
    auto* v = new QVBoxLayout(this);
    v->addWidget(progressRow);
    v->addWidget(MSGrid, 3);
    v->addWidget(MSCHART, 2);
    resize(1000, 600);
}

void frmMonthlyHeadWiseVATReport::LoadMonthlySaleVATReport(int month) {
    load(gst::RegisterKind::Sale, month);
}

void frmMonthlyHeadWiseVATReport::LoadMonthlyPurVATReport(int month) {
    load(gst::RegisterKind::Purchase, month);
}

void frmMonthlyHeadWiseVATReport::load(gst::RegisterKind kind, int month) {
    kind_ = kind;
    month_ = month;
    // Only the newest request survives: while month 4 is read, calls for 5 and then 6 overwrite
    // month_, and one load of 6 follows.
    if (running()) {
        pending_ = true;
        Cancel();
        return;
    }
    MSGrid->setGrid(gst::EmptyMonthHeads());
    MSCHART->setPoints({}, {});
    const QDate yearStart = gst::GstYearStart(gFinYearFrom);
    ReportCriteria c;
    c.from = yearStart;
    // The lambda holds its own copies of kind and month, because a newer request may change kind_
    // and month_ while this read is still going on.
    runLoader(
        [kind, month, yearStart](const ReportCriteria&, ReportRead& read) {
            return kind == gst::RegisterKind::Sale
                       ? gst::LoadMonthlySaleVATReport(month, yearStart, read)
                       : gst::LoadMonthlyPurVATReport(month, yearStart, read);
        },
        c);
}

void frmMonthlyHeadWiseVATReport::MSGrid_DblClick(int gridRow) {
    // During a read kind_ and month_ may already belong to a waiting request, so no row opens
    // then. Rows with nothing in column 1 have no head to open.
    if (running() || grid().text(gridRow, 1).isEmpty()) return;
    // The row's own code: a head of the other kind may carry the same name.
    OpenGstMonthLines(this, kind_ == gst::RegisterKind::Sale, month_,
                      gst::CodeOfRow(grid(), gridRow));
}

void frmMonthlyHeadWiseVATReport::printReport() {
    PrintGstTable(grid(), windowTitle(), gst::GstMonthPrintFields());
}

void frmMonthlyHeadWiseVATReport::exportReport() { ExportVATGrid(this, grid(), {2, 3}); }
