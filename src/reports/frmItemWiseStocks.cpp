/*
 * Shows stock as on a day, per item or per batch, and opens the ledger of the row picked. A caller
 * starts one of the two loads after construction; both keep the day in day_, and MSGrid_DblClick
 * passes it on so that the ledger runs up to the same day as the list.
 */
#include "reports/frmItemWiseStocks.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>

#include "common/prompts.h"
#include "printing/report_stream.h"
#include "reports/frmItemLedger.h"
#include "reports/item_wise_stock.h"
#include "reports/report_grid_view_ui.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"

frmItemWiseStocks::frmItemWiseStocks(QWidget* parent)
    : ReportScreen(QStringLiteral("frmItemWiseStocks"), QStringLiteral("Item Wise Stocks"),
                   parent) {
    ReportScreenControls parts;
    parts.period = false;
    parts.popup = true;
    parts.escCloses = true;
    buildControls(parts);
    cmdShow->hide();
    mnuExit->setText(QStringLiteral("&Exit"));
    layoutRowAboveGrid({}, QSize(1000, 600));
    // An empty grid stands in until a load is asked for, since the constructor starts none. Column
    // 0 is hidden, and the code and name are read from columns 1 and 2.
    ReportGrid empty(2, 6);
    empty.hideColumn(0);
    MSGrid->setGrid(empty);
    SetFormStyle(this);
    connect(MSGrid, &ReportGridView::rowActivated, this, &frmItemWiseStocks::MSGrid_DblClick);
}

void frmItemWiseStocks::LoadItemWiseStock(const QDate& day, const QString& category,
                                          const QString& showValue) {
    day_ = day;
    // The flag is trimmed but case counts: " Y " adds values, while "y" or a blank does not.
    runLoader(LoadItemWiseStocks,
              StockAsOnCriteria(day, category, showValue.trimmed() == QLatin1String("Y")));
}

void frmItemWiseStocks::LoadBatchWiseStock(const QDate& day, const QString& category,
                                           const QString& showValue) {
    day_ = day;
    runLoader(LoadBatchWiseStocks,
              StockAsOnCriteria(day, category, showValue.trimmed() == QLatin1String("Y")));
}

void frmItemWiseStocks::MSGrid_DblClick(int gridRow) {
    // Row 0 and rows with a blank code have no ledger to open.
    if (running() || gridRow < 1 || grid().text(gridRow, 1).trimmed().isEmpty()) return;
    auto* ledger =
        qobject_cast<frmItemLedger*>(FormManager::instance().open(QStringLiteral("frmItemLedger")));
    if (!ledger) return;
    ledger->LoadItemWiseStock(grid().text(gridRow, 1), day_);
    // The load takes the code and day alone, so the name is set separately.
    ledger->txtItemName->setText(grid().text(gridRow, 2));
}

void frmItemWiseStocks::printReport() {
    try {
        WriteGridReport(grid(), ItemWiseStockTextLayout(windowTitle()));
        ShowReportInViewer();
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmItemWiseStocks::exportReport() { ExportGridToExcel(MSGrid); }
