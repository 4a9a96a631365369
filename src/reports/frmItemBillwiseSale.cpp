/*
 * Loads sale or purchase lines, or totals of them, for a product name and a period, and sends the
 * grid to a template, a text report or a sheet. The option button and the two totals boxes select
 * the loader in loadReport. The loaders leave grids of different shapes, so the export works from
 * the shape of the grid it finds and not from the check boxes, which may have been changed since
 * the load.
 */
#include "reports/frmItemBillwiseSale.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/prompts.h"
#include "db/app_context.h"
#include "printing/report_stream.h"
#include "purchase/purchase_return.h"
#include "reports/grid_sheet.h"
#include "reports/grid_template_print_ui.h"
#include "reports/item_bill_wise_sale.h"
#include "reports/report_grid_view_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"
#include "ui/named_controls_ui.h"

frmItemBillwiseSale::frmItemBillwiseSale(QWidget* parent)
    : ReportScreen(QStringLiteral("frmItemBillwiseSale"), QString(), parent) {
    ReportScreenControls parts;
    parts.enterToShow = true;
    buildControls(parts);
    layoutControls();
    // A blank grid with its first column hidden stands in until the first load.
    ReportGrid empty(2, 15);
    empty.hideColumn(0);
    MSGrid->setGrid(empty);
    SetFormStyle(this);
    try {
        txtIName->addItems(ReturnItemNames(gCompanyConn));
    } catch (const AppError& e) {
        // Without the names the form still opens, and a product can be typed by hand.
        TellError(e.text());
    }
    // A combo box that was empty selects its first entry when items are added. Both calls undo
    // that, so the form starts with no product named.
    txtIName->setCurrentIndex(-1);
    txtIName->setEditText(QString());
    connect(cmdPrint, &QPushButton::clicked, this, &frmItemBillwiseSale::cmdPrint_Click);
    connect(cmdExport, &QPushButton::clicked, this, &frmItemBillwiseSale::cmdExport_Click);
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);
}

void frmItemBillwiseSale::layoutControls() {
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    lblIName = NamedLabel(Frame1, QStringLiteral("Product:"), "lblIName");
    txtIName = NamedCombo(Frame1, "txtIName", true, this);
    txtIName->setMinimumWidth(260);
    lblIName->setBuddy(txtIName);
    OpSale = new QRadioButton(QStringLiteral("Sale"), Frame1);
    OpSale->setObjectName(QStringLiteral("OpSale"));
    // The two options share Frame1 as parent, which makes them exclusive; one of them has to start
    // checked.
    OpSale->setChecked(true);
    OpPurchase = new QRadioButton(QStringLiteral("Purchase"), Frame1);
    OpPurchase->setObjectName(QStringLiteral("OpPurchase"));
    CHKItemwisetotal = NamedCheck(Frame1, QStringLiteral("Item Wise Total"), "CHKItemwisetotal");
    CHKCUSTOMERWISETOTAL =
        NamedCheck(Frame1, QStringLiteral("Customer Wise Total"), "CHKCUSTOMERWISETOTAL");
    CHkRPT = NamedCheck(Frame1, QStringLiteral("RPT"), "CHkRPT");
    CHkRPT->setChecked(true);
    cmdPrint = NamedButton(Frame1, QStringLiteral("&Print"), "cmdPrint");
    cmdExport = NamedButton(Frame1, QStringLiteral("&Export"), "cmdExport");
    Command1 = NamedButton(Frame1, QStringLiteral("&Close"), "Command1");
    addOutputControls({cmdPrint, cmdExport});

    auto* g = new QGridLayout(Frame1);
    g->setContentsMargins(0, 0, 0, 0);
    int col = 0;
    // The list type is written out because the pointers are of different classes, from which a
    // common element type cannot be deduced.
    for (QWidget* w :
         std::initializer_list<QWidget*>{lblIName, txtIName, lblFrom, txtFrom, lblUpto, txtUpto})
        g->addWidget(w, 0, col++);
    col = 0;
    for (QWidget* w :
         std::initializer_list<QWidget*>{OpSale, OpPurchase, CHKItemwisetotal, CHKCUSTOMERWISETOTAL,
                                         CHkRPT, cmdShow, cmdPrint, cmdExport, Command1})
        g->addWidget(w, 1, col++);
    // After nine controls col is 9, so the empty column behind the last button takes the spare
    // width and the controls stay together at the left.
    g->setColumnStretch(col, 1);
    auto* v = new QVBoxLayout(this);
    v->addWidget(Frame1);
    v->addWidget(progressRow);
    v->addWidget(MSGrid, 1);
    // Each control is chained to the one before it; the first has none. OpPurchase is left out, as
    // the arrow keys move between the two options.
    QWidget* previous = nullptr;
    for (QWidget* w : std::initializer_list<QWidget*>{
             txtIName, txtFrom, txtUpto, OpSale, CHKItemwisetotal, CHKCUSTOMERWISETOTAL, CHkRPT,
             cmdShow, cmdPrint, cmdExport, Command1, MSGrid}) {
        if (previous) setTabOrder(previous, w);
        previous = w;
    }
    resize(1000, 600);
}

void frmItemBillwiseSale::loadReport() {
    ReportCriteria c = periodCriteria();
    // Spaces around a typed name are removed before it goes to the loader.
    c.name = txtIName->currentText().trimmed();
    const bool itemTotals = CHKItemwisetotal->isChecked();
    // The order of the tests sets the precedence. With Purchase chosen, a ticked customer box has
    // no effect; with Sale chosen and both boxes ticked, the customer totals win over the item
    // totals.
    if (OpPurchase->isChecked()) {
        // Customer totals are of sales only.
        if (itemTotals)
            runLoader([](const ReportCriteria& k,
                         ReportRead& r) { return LoadItemBillWiseItemTotals(true, k, r); },
                      c);
        else
            runLoader(LoadItemBillWisePurchaseLines, c);
    } else if (CHKCUSTOMERWISETOTAL->isChecked()) {
        runLoader(LoadItemBillWiseCustomerTotals, c);
    } else if (itemTotals) {
        // LoadItemBillWiseItemTotals takes a leading flag that a loader does not have, so the
        // lambda fixes it: false here for sales, true above for purchases.
        runLoader([](const ReportCriteria& k,
                     ReportRead& r) { return LoadItemBillWiseItemTotals(false, k, r); },
                  c);
    } else {
        runLoader(LoadItemBillWiseSaleLines, c);
    }
}

void frmItemBillwiseSale::cmdPrint_Click() {
    try {
        const bool itemTotals = CHKItemwisetotal->isChecked();
        const bool purchase = OpPurchase->isChecked();
        // The template name and the stage specification both depend on itemTotals, so the two must
        // be kept in step.
        if (CHkRPT->isChecked()) {
            PrintGridTemplate(grid(),
                              ItemBillWiseStageSpec(itemTotals, purchase, txtIName->currentText(),
                                                    txtFrom->text(), txtUpto->text()),
                              itemTotals ? QStringLiteral("ItemWiseSale.rpt")
                                         : QStringLiteral("ItemBillWiseSale.rpt"),
                              QStringLiteral("Sale Invoice"));
            return;
        }
        WriteGridReport(grid(), ItemBillWiseTextLayout(itemTotals, purchase));
        ShowReportInViewer();
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmItemBillwiseSale::cmdExport_Click() {
    GridSheetSpec spec;
    spec.whole = true;
    // Quantities and amounts of the grid as last filled; codes and bills stay text.
    const ReportGrid& g = grid();
    // Five and eight columns identify the two kinds of totals. Other widths are told apart by the
    // heading of column 11, so renaming "NTotal" in the purchase grid would make its export use
    // the sale columns.
    if (g.colCount() == 5)
        spec.numberCols = {3, 4};  // customer totals
    else if (g.colCount() == 8)
        spec.numberCols = {3, 4, 5};  // item totals
    else if (g.heading(11) == QStringLiteral("NTotal"))
        spec.numberCols = {6, 7, 8, 11, 13, 14};  // purchase lines
    else
        spec.numberCols = {8, 9, 10};  // sale lines
    try {
        TypedSheetToExcel(this, QStringLiteral("ItemBillWiseSale"), GridSheet(grid(), spec));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}
