/*
 * Shows the final GST summary of a period, after bringing the stored tax up to date. Each Show
 * passes through loadReport(), which empties the grid, runs the recompute to its end and only then
 * starts the summary loader on the reader. The progress row serves the recompute first, and a
 * failure there ends the Show with the empty grid in place.
 */
#include "gst/frmVATfinalReport.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "common/prompts.h"
#include "db/app_context.h"
#include "gst/gst_final_summary.h"
#include "gst/tax_recompute.h"
#include "reports/report_grid_view_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"
#include "ui/named_controls_ui.h"

namespace {

// The grid before Show, and after a Show that built none.
ReportGrid emptyFinalSummaryGrid() {
    // Column 0 is hidden, so its heading is blank and the visible headings start at column 1.
    ReportGrid g(2, 5);
    g.setHeadings({QString(), QStringLiteral("GST HEAD"), QStringLiteral("Taxable Values"),
                   QStringLiteral("GST Amt")});
    g.hideColumn(0);
    g.column(1).width = 4050;
    g.column(2).width = 4050;
    g.column(3).width = 4000;
    return g;
}

}  // namespace

frmVATfinalReport::frmVATfinalReport(QWidget* parent)
    : ReportScreen(QStringLiteral("frmVATfinalReport"), QStringLiteral("Final GSTR 3B summary"),
                   parent) {
    ReportScreenControls parts;
    parts.fromCaption = QStringLiteral("From :");
    parts.uptoCaption = QStringLiteral("Upto :");
    parts.enterToShow = true;
    parts.escCloses = true;
    buildControls(parts);
    layoutControls();
    MSGrid->setGrid(emptyFinalSummaryGrid());
    SetFormStyle(this);
    connect(Command1, &QPushButton::clicked, this, &frmVATfinalReport::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
    txtFrom->setFocus();
}

void frmVATfinalReport::layoutControls() {
    Command1 = NamedButton(this, QStringLiteral("&Export"), "Command1");
    Command2 = NamedButton(this, QStringLiteral("&Close"), "Command2");
    addOutputControls({Command1});

    layoutRowAboveGrid({lblFrom, txtFrom, lblUpto, txtUpto, cmdShow, Command1, Command2},
                       QSize(1000, 600));
}

void frmVATfinalReport::loadReport() {
    // Each Show builds the summary anew: nothing of an earlier one stays.
    MSGrid->setGrid(emptyFinalSummaryGrid());
    const ReportCriteria criteria = periodCriteria();
    // The recompute runs before runLoader(), so its progress has to be put on show by hand here.
    progressRow->show();
    // The callback below passes its count straight to the bar, so this range must match the steps
    // RecalcAllTax reports; a count of 2 stands at half.
    PB1->setRange(0, 4);
    PB1->setValue(0);
    try {
        RecalcAllTax(gCompanyConn, [this](int done) { PB1->setValue(done); });
    } catch (const AppError& e) {
        // runLoader() is not reached on this path, so the row shown above has to be hidden here.
        progressRow->hide();
        TellError(e.text());
        return;
    }
    // The summary reads what the recompute committed.
    runLoader(gst::LoadFinalVATReport, criteria);
}

void frmVATfinalReport::Command1_Click() {
    // While a read is running the grid holds no finished summary to export.
    if (running()) return;
    ExportGridToExcel(MSGrid);
}
