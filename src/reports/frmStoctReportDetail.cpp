/*
 * Runs the stock movement report on the ReportScreen frame and holds the helpers that build, print
 * and export such a screen. The frame calls loadReport, which goes to Stock_Detail; that gathers
 * the period, filter and rate choice and hands LoadStockDetail to runLoader. The print and export
 * slots pass the grid to the free functions, which keep no state of their own.
 */
#include "reports/frmStoctReportDetail.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/prompts.h"
#include "reports/grid_template_print_ui.h"
#include "reports/report_grid_view_ui.h"
#include "reports/stock_movement.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"
#include "ui/named_controls_ui.h"

// Creates the controls with the screen as parent and wires Close alone; the caller connects Print
// and Export and places them all in its row.
StockMovementControls AddStockMovementControls(QWidget* screen) {
    StockMovementControls c;
    c.rate = NamedCombo(screen, "txtRate", false);
    c.rate->addItems({QStringLiteral("Avg Rate"), QStringLiteral("Pur Rate")});
    // The order of the two entries matters: Stock_Detail tests for index 1, the "Pur Rate" entry.
    c.rate->setCurrentIndex(0);
    c.filter = NamedEdit(screen, "txtFilter");
    c.print = NamedButton(screen, QStringLiteral("&Print"), "cmdPrint");
    c.exportButton = NamedButton(screen, QStringLiteral("Ex&port"), "cmdExport");
    c.close = NamedButton(screen, QStringLiteral("&Close"), "cmdClose");
    QObject::connect(c.close, &QPushButton::clicked, screen, &QWidget::close);
    return c;
}

void PrintStockMovement(const ReportGrid& grid, const QString& fromText, const QString& uptoText) {
    PrintGridTemplate(grid, StockMovementStageSpec(fromText, uptoText), kStockMovementTemplate,
                      kStockMovementPrintTitle);
}

void ExportStockMovement(const ReportGridView* view) {
    try {
        GridToExcel(view);
    } catch (const AppError&) {
        // The sheet is a convenience: a failure leaves the screen as it was.
    }
}

frmStoctReportDetail::frmStoctReportDetail(QWidget* parent)
    : ReportScreen(QStringLiteral("frmStoctReportDetail"), QStringLiteral("Stock Report"), parent) {
    ReportScreenControls parts;
    parts.progressName = QStringLiteral("pb1");
    // buildControls has to run before the layout, which places the frame's own period boxes and
    // Show button among the added controls.
    buildControls(parts);
    const StockMovementControls c = AddStockMovementControls(this);
    txtRate = c.rate;
    txtFilter = c.filter;
    cmdPrint = c.print;
    cmdExport = c.exportButton;
    cmdClose = c.close;
    addOutputControls({cmdPrint, cmdExport});
    layoutRowAboveGrid({lblFrom, txtFrom, lblUpto, txtUpto, txtRate, txtFilter, cmdShow, cmdPrint,
                        cmdExport, cmdClose},
                       QSize(1000, 600));
    SetFormStyle(this);
    connect(cmdPrint, &QPushButton::clicked, this, &frmStoctReportDetail::cmdPrint_Click);
    connect(cmdExport, &QPushButton::clicked, this, &frmStoctReportDetail::cmdExport_Click);
}

void frmStoctReportDetail::Stock_Detail() {
    ReportCriteria c = periodCriteria();
    c.filter = txtFilter->text();
    // Index 1 adds kStockPurRate; index 0, "Avg Rate", adds no option.
    if (txtRate->currentIndex() == 1) c.options << kStockPurRate;
    runLoader(LoadStockDetail, c);
}

void frmStoctReportDetail::loadReport() { Stock_Detail(); }

void frmStoctReportDetail::cmdPrint_Click() {
    PrintStockMovement(grid(), txtFrom->text(), txtUpto->text());
}

void frmStoctReportDetail::cmdExport_Click() { ExportStockMovement(MSGrid); }
