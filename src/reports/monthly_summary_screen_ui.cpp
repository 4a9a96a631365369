/*
 * Lays out a month summary as a grid over its chart and turns a row activation into the opening of
 * that month. A derived screen passes its own top-row widgets to buildSummary(), which makes the
 * connections; from then on reportShown refills the chart from chartPoints(), and an activated row
 * goes through monthOfRow() to openMonth(). The chart's popup, the drill and the export do nothing
 * while a report is running.
 */
#include "reports/monthly_summary_screen_ui.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "reports/report_chart_ui.h"
#include "reports/report_grid_view_ui.h"
#include "reports/sales_analysis_output_ui.h"
#include "ui/form_style_ui.h"

void ShowBoldGridFont(ReportGridView* grid) {
    // The form style sets the grids' font size; a grid's own sheet wins over it.
    grid->setStyleSheet(QStringLiteral("QTableView { font-size: 13pt; font-weight: bold; }"));
}

MonthlySummaryScreen::MonthlySummaryScreen(const QString& formName, const QString& caption,
                                           QWidget* parent)
    : ReportScreen(formName, caption, parent) {}

void MonthlySummaryScreen::buildSummary(const QList<QWidget*>& row) {
    ReportScreenControls parts;
    parts.period = false;
    parts.popup = true;
    parts.escCloses = true;
    buildControls(parts);
    MSCHART = new ReportChart(this, "MSCHART");
    auto* top = new QHBoxLayout;
    for (QWidget* w : row) top->addWidget(w);
    // A screen that passes no widgets has nothing to choose before a load, so Show is hidden and
    // not laid out.
    if (row.isEmpty())
        cmdShow->hide();
    else
        top->addWidget(cmdShow);
    top->addStretch(1);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(progressRow);
    v->addWidget(MSGrid, 3);
    v->addWidget(MSCHART, 2);
    resize(900, 640);
    SetFormStyle(this);
    ShowBoldGridFont(MSGrid);
    // Bold 13 over the style's font, also before the first Show.
    ReportGrid empty(2, 12);
    empty.hideColumn(0);
    empty.fontSize = 13;
    empty.fontBold = true;
    MSGrid->setGrid(empty);
    openerGuard.emplace(OpenerGuard::buttonMenu());
    connect(MSGrid, &ReportGridView::rowActivated, this, &MonthlySummaryScreen::MSGrid_DblClick);
    connect(MSCHART, &ReportChart::popupRequested, this, [this](QPoint at) {
        if (!running()) Popup->popup(at);
    });
    connect(this, &ReportScreen::reportShown, this, [this] {
        const ChartPoints p = chartPoints();
        MSCHART->setPoints(p.labels, p.values);
    });
}

void MonthlySummaryScreen::MSGrid_DblClick(int gridRow) {
    if (running()) return;
    // The totals row gives month 0, which is still a value, so openMonth() has to cope with it.
    const std::optional<BillMonth> month = monthOfRow(gridRow);
    if (month) openMonth(*month);
}

void MonthlySummaryScreen::exportReport() {
    if (!running()) ExportSalesAnalysis(this, objectName().mid(3), grid(), 7, {2});
}
