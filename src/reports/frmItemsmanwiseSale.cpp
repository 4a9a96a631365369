/*
 * Shows the sale of one salesman or of all for a period, by item or by bill, and sends the grid to
 * a printed template, a text report or a sheet. The constructor builds the inherited controls,
 * lays them out with its own and then fills the salesman box. loadReport turns the choices into
 * criteria and picks the loader; printing and export work from the grid as it stands and do not
 * read the data again.
 */
#include "reports/frmItemsmanwiseSale.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/prompts.h"
#include "db/app_context.h"
#include "masters/salesmen.h"
#include "printing/report_stream.h"
#include "reports/grid_sheet.h"
#include "reports/grid_template_print_ui.h"
#include "reports/report_grid_view_ui.h"
#include "reports/salesman_wise_sale.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"
#include "ui/named_controls_ui.h"

frmItemsmanwiseSale::frmItemsmanwiseSale(QWidget* parent)
    : ReportScreen(QStringLiteral("frmItemsmanwiseSale"), QStringLiteral("Sales Men Wise Sale"),
                   parent) {
    ReportScreenControls parts;
    parts.enterToShow = true;
    // Must come before layoutControls, which places inherited widgets such as cmdShow, progressRow
    // and MSGrid.
    buildControls(parts);
    layoutControls();
    ReportGrid empty(2, 10);
    empty.hideColumn(0);
    MSGrid->setGrid(empty);
    SetFormStyle(this);
    // A failure to read the codes is told and the form still opens, with the box left empty.
    try {
        txtSman->addItems(SalesmanCodes(gCompanyConn));
    } catch (const AppError& e) {
        TellError(e.text());
    }
    // The first code is selected; none defined leaves the box empty (all).
    txtSman->setCurrentIndex(txtSman->count() > 0 ? 0 : -1);
    connect(cmdPrint, &QPushButton::clicked, this, &frmItemsmanwiseSale::cmdPrint_Click);
    connect(cmdExport, &QPushButton::clicked, this, &frmItemsmanwiseSale::cmdExport_Click);
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);
}

void frmItemsmanwiseSale::layoutControls() {
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    lblSman = NamedLabel(Frame1, QStringLiteral("Sman:"), "lblSman");
    txtSman = NamedCombo(Frame1, "txtSman", true, this);
    txtSman->setMinimumWidth(120);
    lblSman->setBuddy(txtSman);
    // Both radio buttons have Frame1 as parent, so Qt keeps them exclusive: checking one clears
    // the other. Item Wise starts checked, and loadReport relies on one of them being set.
    OpItem = new QRadioButton(QStringLiteral("Item Wise"), Frame1);
    OpItem->setObjectName(QStringLiteral("OpItem"));
    OpItem->setChecked(true);
    OpBill = new QRadioButton(QStringLiteral("Bill Wise"), Frame1);
    OpBill->setObjectName(QStringLiteral("OpBill"));
    ChkRPT = NamedCheck(Frame1, QStringLiteral("RPT"), "ChkRPT");
    ChkRPT->setChecked(true);
    cmdPrint = NamedButton(Frame1, QStringLiteral("&Print"), "cmdPrint");
    cmdExport = NamedButton(Frame1, QStringLiteral("&Export"), "cmdExport");
    Command1 = NamedButton(Frame1, QStringLiteral("&Close"), "Command1");
    addOutputControls({cmdPrint, cmdExport});

    auto* row = new QHBoxLayout(Frame1);
    row->setContentsMargins(0, 0, 0, 0);
    // The order here is the order on the row, left to right.
    const std::initializer_list<QWidget*> controls{lblSman,  txtSman,   lblFrom, txtFrom, lblUpto,
                                                   txtUpto,  OpItem,    OpBill,  ChkRPT,  cmdShow,
                                                   cmdPrint, cmdExport, Command1};
    for (QWidget* w : controls) row->addWidget(w);
    row->addStretch(1);
    auto* v = new QVBoxLayout(this);
    v->addWidget(Frame1);
    v->addWidget(progressRow);
    v->addWidget(MSGrid, 1);
    // Each pass links a widget to the one before it, so the first is just remembered: the first
    // link made is txtSman to txtFrom. OpBill is left out, as the arrow keys move between the two
    // exclusive radio buttons.
    QWidget* previous = nullptr;
    for (QWidget* w :
         std::initializer_list<QWidget*>{txtSman, txtFrom, txtUpto, OpItem, ChkRPT, cmdShow,
                                         cmdPrint, cmdExport, Command1, MSGrid}) {
        if (previous) setTabOrder(previous, w);
        previous = w;
    }
    resize(950, 600);
}

void frmItemsmanwiseSale::loadReport() {
    ReportCriteria c = periodCriteria();
    // A blank name stands for every salesman; trimming makes a box holding spaces count as blank
    // too.
    c.name = txtSman->currentText().trimmed();
    // Wrapping both functions in ReportLoader gives the two branches one type to hand to
    // runLoader.
    runLoader(OpItem->isChecked() ? ReportLoader(LoadSalesmanItemWise)
                                  : ReportLoader(LoadSalesmanBillWise),
              c);
}

void frmItemsmanwiseSale::cmdPrint_Click() {
    try {
        if (ChkRPT->isChecked()) {
            // The option at printing picks the template, whichever view filled the grid.
            const bool billWise = OpBill->isChecked();
            PrintGridTemplate(grid(),
                              SalesmanWiseStageSpec(billWise, txtSman->currentText(),
                                                    txtFrom->text(), txtUpto->text()),
                              billWise ? QStringLiteral("BillWiseSale.rpt")
                                       : QStringLiteral("ITemBillwiseSale.rpt"),
                              QStringLiteral("Sale Invoice"));
            // Without this return the text report would follow the template print.
            return;
        }
        // With RPT unticked the grid is written as text first, and the viewer then shows what was
        // written.
        WriteGridReport(grid(), SalesmanWiseTextLayout());
        ShowReportInViewer();
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmItemsmanwiseSale::cmdExport_Click() {
    // The sheet takes columns 1 to 6, which leaves out hidden column 0 and whatever lies past 6.
    // Columns 4, 5 and 6 are marked as numbers.
    GridSheetSpec spec;
    spec.whole = false;
    spec.firstCol = 1;
    spec.lastCol = 6;
    spec.numberCols = {4, 5, 6};
    try {
        TypedSheetToExcel(this, QStringLiteral("SalesmanWiseSale"), GridSheet(grid(), spec));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}
