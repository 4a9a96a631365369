/*
 * Shows one item's months for sale or purchase with a chart, and opens the item's lines for the
 * month picked. LoadSaleMonthly and LoadPurMonthly both go through load, which notes side and code
 * as pending and starts the run. When reportShown fires, the pending values become current and the
 * caption and chart are set from them and the new grid. The drill-down reads those current values,
 * so it matches what is on view even after a cancelled run.
 */
#include "reports/frmMonthlyItemWise.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/dates.h"
#include "reports/frmBillItemWiseSale.h"
#include "reports/monthly_summary_screen_ui.h"
#include "reports/report_chart_ui.h"
#include "reports/report_grid_view_ui.h"
#include "reports/sales_analysis_output_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/form_style_ui.h"
#include "ui/named_controls_ui.h"

frmMonthlyItemWise::frmMonthlyItemWise(QWidget* parent)
    : ReportScreen(QStringLiteral("frmMonthlyItemWise"), QStringLiteral("Monthly Item Wise Sale"),
                   parent) {
    ReportScreenControls parts;
    parts.period = false;
    parts.popup = true;
    parts.escCloses = true;
    buildControls(parts);
    Popup->setObjectName(QStringLiteral("PopUp"));
    cmdShow->hide();
    txtICode1 = NamedEdit(this, "txtICode1");
    txtIName = NamedEdit(this, "txtIName");
    // The boxes show the item and take no typing or focus. The code box is also read back by the
    // drill-down, so its text has to stay the code that was loaded.
    for (QLineEdit* box : {txtICode1, txtIName}) {
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
    }
    MSCHART = new ReportChart(this, "MSCHART");
    auto* top = new QHBoxLayout;
    top->addWidget(txtICode1);
    top->addWidget(txtIName, 1);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(progressRow);
    v->addWidget(MSGrid, 3);
    v->addWidget(MSCHART, 2);
    resize(900, 640);
    SetFormStyle(this);
    ShowBoldGridFont(MSGrid);
    // No load starts here, so an empty grid is shown until a caller picks a side and an item.
    ReportGrid empty(2, 4);
    empty.hideColumn(0);
    empty.fontSize = 13;
    empty.fontBold = true;
    MSGrid->setGrid(empty);
    openerGuard.emplace(OpenerGuard::buttonMenu());
    connect(MSGrid, &ReportGridView::rowActivated, this, &frmMonthlyItemWise::MSGrid_DblClick);
    connect(MSCHART, &ReportChart::popupRequested, this, [this](QPoint at) {
        // The chart's menu stays shut during a run.
        if (!running()) Popup->popup(at);
    });
    connect(this, &ReportScreen::reportShown, this, [this] {
        // The side, code and caption go with the grid shown, not with a run cancelled.
        side_ = loadingSide_;
        txtICode1->setText(loadingCode_);
        setWindowTitle(side_ == ItemSide::Sale ? QStringLiteral("Monthly Item Wise Sale")
                                               : QStringLiteral("Monthly Item Wise Purchase "));
        // The points are taken from the grid just shown, which keeps chart and grid on the same
        // figures.
        const ChartPoints p = ItemMonthlyChart(grid());
        MSCHART->setPoints(p.labels, p.values);
    });
}

void frmMonthlyItemWise::load(ItemSide side, const QString& code) {
    // Checked before the pending fields change, or the run under way would end with another item's
    // code and side.
    if (running()) return;
    // Trimmed once, so the query, the code box and the later drill-down use the same code.
    const QString item = code.trimmed();
    loadingSide_ = side;
    loadingCode_ = item;
    runLoader([side, item](const ReportCriteria&,
                           ReportRead& read) { return LoadItemMonthly(side, item, read); },
              ReportCriteria{});
}

void frmMonthlyItemWise::LoadSaleMonthly(const QString& code) { load(ItemSide::Sale, code); }
void frmMonthlyItemWise::LoadPurMonthly(const QString& code) { load(ItemSide::Purchase, code); }
void frmMonthlyItemWise::setItemName(const QString& name) { txtIName->setText(name); }

void frmMonthlyItemWise::MSGrid_DblClick(int gridRow) {
    // Row 0 and rows without a month text open nothing. The totals row does have text, so it goes
    // on, with month 0.
    if (running() || gridRow < 1 || grid().text(gridRow, 1).isEmpty()) return;
    const int month = MonthNo(grid().text(gridRow, 1));  // 0 on the totals row
    auto* lines = qobject_cast<frmBillItemWiseSale*>(
        FormManager::instance().open(QStringLiteral("frmBillItemWiseSale")));
    if (!lines) return;
    // side_ and the code box were set together when the grid was shown, so the lines opened belong
    // to the same item and side.
    if (side_ == ItemSide::Sale)
        lines->LoadDateWiseItemSale(month, txtICode1->text());
    else
        lines->LoadDateWiseItemPur(month, txtICode1->text());
}

void frmMonthlyItemWise::MonthlyItemWiseSale() {
    if (!running()) PrintSalesAnalysis(grid(), ItemMonthlyTextLayout(windowTitle()));
}

void frmMonthlyItemWise::exportReport() {
    if (!running()) ExportSalesAnalysis(this, QStringLiteral("MonthlyItemWise"), grid(), 3, {2, 3});
}
