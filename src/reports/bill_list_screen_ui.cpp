/*
 * Turns the shared report screen into a list whose rows lead to bills. The constructor builds the
 * controls and an empty grid; later a double click resolves its row to a bill and hands it to the
 * derived screen's openBill. The two free functions at the end open a sale or purchase bill.
 * Opening, printing and exporting do nothing while a report is running.
 */
#include "reports/bill_list_screen_ui.h"

#include <QVBoxLayout>

#include "reports/report_grid_view_ui.h"
#include "reports/sales_analysis_output_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/main_window_ui.h"

BillListScreen::BillListScreen(const QString& formName, const QString& caption,
                               const QString& openerForm, QWidget* parent)
    : ReportScreen(formName, caption, parent) {
    ReportScreenControls parts;
    parts.frameF1 = true;
    parts.enterToShow = true;
    parts.popup = true;
    parts.escCloses = true;
    // The layout, setGrid and connect below use the controls, so this comes first.
    buildControls(parts);
    auto* v = new QVBoxLayout(this);
    v->addWidget(F1);
    v->addWidget(progressRow);
    v->addWidget(MSGrid, 1);
    resize(1000, 560);
    ReportGrid empty(2, 12);
    empty.hideColumn(0);
    MSGrid->setGrid(empty);
    openerGuard.emplace(FormManager::instance().find(openerForm));
    connect(MSGrid, &ReportGridView::rowActivated, this, &BillListScreen::MSGrid_DblClick);
}

void BillListScreen::MSGrid_DblClick(int gridRow) {
    if (running()) return;
    // A row that stands for no bill yields nothing here, and the double click is ignored.
    if (const std::optional<BillOfRow> bill = ListedBill(grid(), gridRow)) openBill(*bill);
}

void BillListScreen::printReport() {
    if (!running()) PrintSalesAnalysis(grid(), BillListTextLayout(printTitle()));
}

void BillListScreen::exportReport() {
    if (running()) return;
    // The columns the loader wrote as numbers, whichever list the grid holds.
    QList<int> numbers;
    // Row 0 holds the headings, so the search starts at 1; one value is enough to mark a column as
    // numeric.
    for (int c = 1; c <= 7; ++c)
        for (int r = 1; r < grid().rowCount(); ++r)
            if (grid().value(r, c)) {
                numbers << c;
                break;
            }
    ExportSalesAnalysis(this, objectName().mid(3), grid(), 7, numbers);
}

void OpenListedSaleBill(const BillOfRow& bill) {
    OpenSaleBillOnBillingScreen(bill.series, bill.number);
}

void OpenListedPurchaseBill(const BillOfRow& bill, const QString& caller) {
    DocumentRequest request;
    request.form = QStringLiteral("frmPurchase");
    request.series = bill.series;
    request.number = bill.number;
    request.caller = caller;
    FormManager::instance().openDocument(request);
}
