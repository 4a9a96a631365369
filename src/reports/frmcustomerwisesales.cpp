#include "reports/frmcustomerwisesales.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/prompts.h"
#include "reports/customer_wise_sales.h"
#include "reports/grid_sheet.h"
#include "reports/report_grid_view_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"
#include "ui/named_controls_ui.h"

frmcustomerwisesales::frmcustomerwisesales(QWidget* parent)
    : ReportScreen(QStringLiteral("frmcustomerwisesales"), QStringLiteral("Customer Wise sales"),
                   parent) {
    ReportScreenControls parts;
    parts.fromCaption = QStringLiteral("From:");
    parts.uptoCaption = QStringLiteral("Upto:");
    buildControls(parts);
    cmdFilter = cmdShow;
    cmdFilter->setText(QStringLiteral("Filter"));
    cmdFilter->setObjectName(QStringLiteral("cmdFilter"));
    lblFilter = NamedLabel(this, QStringLiteral("Filter:"), "lblFilter");
    txtFilter = NamedEdit(this, "txtFilter", this);
    txtFilter->setMinimumWidth(200);
    lblFilter->setBuddy(txtFilter);
    cmdExport = NamedButton(this, QStringLiteral("Export"), "cmdExport");
    Command1 = NamedButton(this, QStringLiteral("Close"), "Command1");
    addOutputControls({cmdExport});
    layoutRowAboveGrid(
        {lblFrom, txtFrom, lblUpto, txtUpto, lblFilter, txtFilter, cmdFilter, cmdExport, Command1},
        QSize(1000, 600));
    ReportGrid empty(2, 8);
    MSGrid->setGrid(empty);
    SetFormStyle(this);
    connect(cmdExport, &QPushButton::clicked, this, &frmcustomerwisesales::cmdExport_Click);
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);
}

void frmcustomerwisesales::loadReport() {
    ReportCriteria c = periodCriteria();
    c.filter = txtFilter->text();
    // The mode the menu gave at load or since; any other does nothing.
    if (formMode() == kCustomerSaleMode)
        runLoader(LoadCustomerSale, c);
    else if (formMode() == kCustomerPointMode)
        runLoader(LoadCustomerPoints, c);
}

void frmcustomerwisesales::cmdExport_Click() {
    GridSheetSpec spec;
    spec.whole = true;
    spec.numberCols = {6, 7, 8, 9};
    // A failed copy is not told: the screen never was.
    try {
        TypedSheetToExcel(this, QStringLiteral("CustomerWiseSales"), GridSheet(grid(), spec));
    } catch (const AppError&) {
    }
}
