/*
 * Lists item quantities for sale or purchase and opens the monthly screen for the row picked.
 * Command1_Click starts each load, once from the constructor and again from Filter. loadingSide_
 * holds the side of the run under way and side_ that of the list on view, so the drill-down and
 * the caption follow the grid. Drill-down, printing and export do nothing while a run is going.
 */
#include "reports/frmItemWiseSale.h"

#include <QLineEdit>
#include <QPushButton>

#include "reports/frmMonthlyItemWise.h"
#include "reports/report_grid_view_ui.h"
#include "reports/sales_analysis_output_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/form_style_ui.h"
#include "ui/named_controls_ui.h"

frmItemWiseSale::frmItemWiseSale(QWidget* parent)
    : ReportScreen(QStringLiteral("frmItemWiseSale"), QStringLiteral("Item Wise Sale"), parent) {
    ReportScreenControls parts;
    parts.period = false;
    parts.popup = true;
    parts.escCloses = true;
    buildControls(parts);
    cmdShow->hide();
    txtSearch = NamedEdit(this, "txtSearch");
    Command1 = NamedButton(this, QStringLiteral("Filter"), "Command1");
    layoutRowAboveGrid({txtSearch, Command1}, QSize(900, 560));
    SetFormStyle(this);
    connect(Command1, &QPushButton::clicked, this, &frmItemWiseSale::Command1_Click);
    connect(MSGrid, &ReportGridView::rowActivated, this, &frmItemWiseSale::MSGrid_DblClick);
    // The side and caption go with the list shown, not with a run cancelled.
    connect(this, &ReportScreen::reportShown, this, [this] {
        side_ = loadingSide_;
        setWindowTitle(side_ == ItemSide::Sale ? QStringLiteral("Item Wise Sale")
                                               : QStringLiteral("Item Wise Purchase"));
    });
    // The first load starts after reportShown is connected, so its result also sets side_ and the
    // caption.
    Command1_Click();
}

void frmItemWiseSale::Command1_Click() {
    // Leaving before loadingSide_ is touched lets the run under way end with its own side.
    if (running()) return;
    const ItemSide side = ItemSideOf(reportKind());
    const QString filter = txtSearch->text();
    loadingSide_ = side;
    // Side and filter are captured by value, so typing during the run does not alter it; the
    // criteria stay empty because the loader ignores them.
    runLoader([side, filter](const ReportCriteria&,
                             ReportRead& read) { return LoadItemWiseQty(side, filter, read); },
              ReportCriteria{});
}

void frmItemWiseSale::MSGrid_DblClick(int gridRow) {
    if (running()) return;
    const std::optional<ListedItem> item = ItemOfRow(grid(), gridRow);
    // A row that yields no item opens nothing.
    if (!item) return;
    auto* months = qobject_cast<frmMonthlyItemWise*>(
        FormManager::instance().open(QStringLiteral("frmMonthlyItemWise")));
    if (!months) return;
    // The months of the side the list shows.
    if (side_ == ItemSide::Sale)
        months->LoadSaleMonthly(item->code);
    else
        months->LoadPurMonthly(item->code);
    months->setItemName(item->name);
}

void frmItemWiseSale::PrintItemWiseSale() {
    if (!running()) PrintSalesAnalysis(grid(), ItemWiseTextLayout(windowTitle()));
}

void frmItemWiseSale::exportReport() {
    if (!running()) ExportSalesAnalysis(this, QStringLiteral("ItemWiseSale"), grid(), 5, {5});
}
