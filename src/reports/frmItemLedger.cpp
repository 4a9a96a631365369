/*
 * Shows the stock card of one item in a pop-up grid, with its opening quantity above. There is no
 * period to enter and the show button is hidden, so the data arrives by a call to
 * LoadItemWiseStock. That call fills card_, from which both the grid and the printed report are
 * made, while the export reads the grid.
 */
#include "reports/frmItemLedger.h"

#include <QLabel>
#include <QPushButton>

#include "common/prompts.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "printing/report_stream.h"
#include "reports/grid_sheet.h"
#include "reports/report_grid_view_ui.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"
#include "ui/named_controls_ui.h"

namespace {

ReportGrid itemLedgerGrid(const StockCard& card) {
    ReportGrid grid(2, 8);
    grid.hideColumn(0);
    // Seven headings go into columns 1 to 7, as column 0 is hidden.
    grid.setHeadings(StockCardHeadings().mid(0, 7), 1);
    const int widths[] = {1300, 1300, 1500, 3000, 1000, 1000, 1200};
    // The array starts at 0 and the columns at 1, so column 4 takes widths[3], which is 3000.
    for (int c = 1; c <= 7; ++c) grid.column(c).width = widths[c - 1];
    for (int c = 1; c <= 4; ++c) grid.column(c).align = CellAlign::Left;
    for (const StockCardLine& l : card.lines) grid.appendRow(l.cells().mid(0, 7));
    // The total row is the last row.
    const int totals = grid.appendRow(card.totalCells());
    // Cuts off whatever rows may follow the totals.
    grid.setRows(totals + 1);
    grid.styleRow(totals, 1, 7, true, false, CellColour{255, 255, 255});
    return grid;
}

}  // namespace

frmItemLedger::frmItemLedger(QWidget* parent)
    : ReportScreen(QStringLiteral("frmItemLedger"), QStringLiteral("Item Ledger"), parent) {
    ReportScreenControls parts;
    parts.period = false;
    parts.popup = true;
    parts.escCloses = true;
    buildControls(parts);
    cmdShow->hide();
    txtItemName = NamedLabel(this, QString(), "txtItemName");
    lblOpQty = NamedLabel(this, QStringLiteral("Op Qty. :"), "lblOpQty");
    OpQty = NamedLabel(this, QString(), "OpQty");
    layoutRowAboveGrid({txtItemName, lblOpQty, OpQty}, QSize(1000, 600));
    // card_ holds no lines yet, so this shows just the headings and a totals row.
    MSGrid->setGrid(itemLedgerGrid(card_));
    SetFormStyle(this);
}

void frmItemLedger::LoadItemWiseStock(const QString& icode, const QDate& day) {
    StockCardOptions o;
    o.kinds = StockCardKinds::Stock;
    o.asOn = day;
    try {
        // The leading :: is needed to reach the free function, since the method has the same name.
        // If it throws, card_ keeps its former value and the return leaves the display matching
        // it.
        card_ = ::LoadItemWiseStock(gCompanyConn, icode, QString(), QString(), o);
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    OpQty->setText(PlainNumber(card_.opening));
    MSGrid->setGrid(itemLedgerGrid(card_));
}

void frmItemLedger::printReport() {
    try {
        WriteStockCardReport(&card_, QStringLiteral("Item Ledger"));
        ShowReportInViewer();
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmItemLedger::exportReport() {
    GridSheetSpec spec;
    spec.whole = false;
    // Starts at 1 to leave out the hidden column; the last three columns are written as numbers.
    spec.firstCol = 1;
    spec.lastCol = 7;
    spec.numberCols = {5, 6, 7};
    try {
        TypedSheetToExcel(this, QStringLiteral("ItemLedger"), GridSheet(grid(), spec));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}
