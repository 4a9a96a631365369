/*
 * Shows the trading account of a period in one grid and sends that grid to print or to a sheet.
 * loadReport hands the period's criteria to the base screen's runner, which fills MSGrid; printing
 * and exporting work from grid() and load nothing themselves. Both return at once while a load is
 * running, so neither works from a grid that is about to be replaced.
 */
#include "reports/frmPurchaseSaleReport.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/prompts.h"
#include "printing/report_stream.h"
#include "reports/grid_sheet.h"
#include "reports/grid_template_print_ui.h"
#include "reports/report_grid_view_ui.h"
#include "reports/trading_account.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"
#include "ui/named_controls_ui.h"

frmPurchaseSaleReport::frmPurchaseSaleReport(QWidget* parent)
    : ReportScreen(QStringLiteral("frmPurchaseSaleReport"), QStringLiteral("Purchase Sale Report"),
                   parent) {
    ReportScreenControls parts;
    parts.fromCaption = QStringLiteral("From ");
    parts.progressName = QStringLiteral("pb1");
    // Must come before layoutControls, which places the date boxes, lblFrom, lblUpto and cmdShow
    // made here beside the screen's own buttons.
    buildControls(parts);
    layoutControls();
    ReportGrid empty(2, 2);
    MSGrid->setGrid(empty);
    SetFormStyle(this);
    connect(cmdPrint, &QPushButton::clicked, this, &frmPurchaseSaleReport::cmdPrint_Click);
    connect(cmdExport, &QPushButton::clicked, this, &frmPurchaseSaleReport::cmdExport_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
}

void frmPurchaseSaleReport::layoutControls() {
    cmdPrint = NamedButton(this, QStringLiteral("&Print"), "cmdPrint");
    cmdExport = NamedButton(this, QStringLiteral("&Export"), "cmdExport");
    cmdClose = NamedButton(this, QStringLiteral("&Close"), "cmdClose");
    ChkRPT = NamedCheck(this, QStringLiteral("RPT "), "ChkRPT");
    addOutputControls({cmdPrint, cmdExport});
    layoutRowAboveGrid(
        {lblFrom, txtFrom, lblUpto, txtUpto, cmdShow, cmdPrint, cmdExport, cmdClose, ChkRPT},
        QSize(900, 420));
}

void frmPurchaseSaleReport::loadReport() { runLoader(LoadTradingAccount, periodCriteria()); }

void frmPurchaseSaleReport::PrintPurchaseSale() { WriteGridReport(grid(), TradingTextLayout()); }

void frmPurchaseSaleReport::cmdPrint_Click() {
    if (running()) return;
    try {
        if (ChkRPT->isChecked()) {
            // The template path ends here and writes no text report. An AppError from either path
            // reaches the one handler below.
            PrintGridTemplate(grid(), TradingStageSpec(txtFrom->text(), txtUpto->text()),
                              QStringLiteral("Sale&Purchase.rpt"), QStringLiteral("Sale Invoice"));
            return;
        }
        // The text is written before the viewer opens on it; if writing throws, the viewer is
        // skipped and no older report appears.
        PrintPurchaseSale();
        ShowReportInViewer();
    } catch (const AppError& e) {
        TellError(QStringLiteral(" ") + e.text());
    }
}

void frmPurchaseSaleReport::cmdExport_Click() {
    if (running()) return;
    GridSheetSpec spec;
    spec.whole = true;
    spec.numberCols = {2, 4};
    try {
        TypedSheetToExcel(this, QStringLiteral("PurchaseSaleReport"), GridSheet(grid(), spec));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}
