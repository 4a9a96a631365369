/*
 * Shows the sale bills of one account head or of all heads, or the items sold to one head, in a
 * single grid. Show arrives in loadReport, which hands over to the item totals when their box is
 * ticked and otherwise reads the bill register. The item totals can also be called directly as a
 * slot, so they check the head and the dates themselves. Print and export work on the rows already
 * in the grid.
 */
#include "reports/frmCustomerWiseSale.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/prompts.h"
#include "db/app_context.h"
#include "reports/document_register.h"
#include "reports/grid_sheet.h"
#include "reports/grid_template_print_ui.h"
#include "reports/head_wise_sale.h"
#include "reports/report_grid_view_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"
#include "ui/named_controls_ui.h"

frmCustomerWiseSale::frmCustomerWiseSale(QWidget* parent)
    : ReportScreen(QStringLiteral("frmCustomerWiseSale"), QStringLiteral("Head Wise Sale"), parent) {
    ReportScreenControls parts;
    parts.fromCaption = QStringLiteral("From :");
    parts.uptoCaption = QStringLiteral("Upto :");
    buildControls(parts);
    layoutControls();
    SetFormStyle(this);
    // A failed read of the heads is told but does not stop the screen from opening; the list is
    // then empty.
    try {
        txtCustomer->addItems(CustomerHeadNames(gCompanyConn));
    } catch (const AppError& e) {
        TellError(e.text());
    }
    // addItems has made the first head current; without this the first Show would be narrowed to
    // that head.
    txtCustomer->setCurrentIndex(-1);
    txtCustomer->setEditText(QString());
    connect(cmdPrint, &QPushButton::clicked, this, &frmCustomerWiseSale::cmdPrint_Click);
    connect(cmdExport, &QPushButton::clicked, this, &frmCustomerWiseSale::cmdExport_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
}

void frmCustomerWiseSale::layoutControls() {
    QLabel* lblHead = NamedLabel(this, QStringLiteral("Head:"), "lblHead");
    txtCustomer = NamedCombo(this, "txtCustomer", true);
    txtCustomer->setMinimumWidth(260);
    lblHead->setBuddy(txtCustomer);
    QLabel* lblFilter = NamedLabel(this, QStringLiteral("Filter:"), "lblFilter");
    txtFilter = NamedEdit(this, "txtFilter");
    lblFilter->setBuddy(txtFilter);
    chkItem = NamedCheck(this, QStringLiteral("Bill Wise delails"), "chkItem");
    ChkItemWiseSale = NamedCheck(this, QStringLiteral("Item Wise total Sale "), "ChkItemWiseSale");
    cmdPrint = NamedButton(this, QStringLiteral("&Print"), "cmdPrint");
    cmdExport = NamedButton(this, QStringLiteral("&Export"), "cmdExport");
    cmdClose = NamedButton(this, QStringLiteral("&Close"), "cmdClose");
    addOutputControls({cmdPrint, cmdExport});

    auto* first = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{lblHead, txtCustomer, lblFilter, txtFilter, lblFrom,
                                                      txtFrom, lblUpto, txtUpto})
        first->addWidget(w);
    first->addStretch(1);
    auto* second = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{chkItem, ChkItemWiseSale, cmdShow, cmdPrint, cmdExport,
                                                      cmdClose})
        second->addWidget(w);
    second->addStretch(1);
    auto* v = new QVBoxLayout(this);
    v->addLayout(first);
    v->addLayout(second);
    v->addWidget(progressRow);
    v->addWidget(MSGrid, 1);
    QWidget* previous = nullptr;
    for (QWidget* w : std::initializer_list<QWidget*>{txtCustomer, txtFilter, txtFrom, txtUpto, chkItem,
                                                      ChkItemWiseSale, cmdShow, cmdPrint, cmdExport,
                                                      cmdClose, MSGrid}) {
        // Each widget is chained to the one before it, so the order of this list is the order of
        // the Tab key.
        if (previous) setTabOrder(previous, w);
        previous = w;
    }
    resize(1100, 600);
}

void frmCustomerWiseSale::loadReport() {
    // The item totals win over the bill register: with both boxes ticked, neither chkItem nor the
    // filter has a part in the load.
    if (ChkItemWiseSale->isChecked()) {
        LoadDateWiseDateTotalSale();
        return;
    }
    ReportCriteria c = periodCriteria();
    c.name = txtCustomer->currentText();
    c.filter = txtFilter->text();
    // The bill lines are asked for by an entry in the options; without it the same loader gets the
    // same criteria for bills alone.
    if (chkItem->isChecked()) c.options << kHeadWiseBillLines;
    runLoader(LoadHeadWiseSaleRegister, c);
}

void frmCustomerWiseSale::LoadDateWiseDateTotalSale() {
    // Blanks alone count as no head. The register accepts an empty head, the item totals do not.
    if (txtCustomer->currentText().trimmed().isEmpty()) {
        prompts().tell(kAppTitle, QStringLiteral("Please Select customer !!"), Icon::Critical);
        return;
    }
    // The entry checks come before the criteria are taken from the boxes; the first one that fails
    // ends the method, and the grid keeps its rows.
    if (!CheckEntryBoxes(this)) return;
    for (DateBox* box : {txtFrom, txtUpto})
        if (!box->checkFilled()) return;
    ReportCriteria c = periodCriteria();
    c.name = txtCustomer->currentText();
    // The leading colons pick the free loader function; without them the name would mean this
    // method itself.
    runLoader(::LoadDateWiseDateTotalSale, c);
}

void frmCustomerWiseSale::cmdPrint_Click() {
    // During a load the rows in the grid may not belong to the criteria now in the boxes, so
    // nothing is printed until it ends.
    if (running()) return;
    const QString from = txtFrom->text().trimmed(), upto = txtUpto->text().trimmed();
    const QString head = txtCustomer->currentText();
    // The stage layout and the template are chosen together, because each template is paired with
    // the columns staged for it.
    if (ChkItemWiseSale->isChecked())
        PrintGridTemplate(grid(), HeadWiseItemStageSpec(from, upto, head),
                          QStringLiteral("ITemwiseSale.rpt"), QStringLiteral("Sale Invoice"));
    else
        PrintGridTemplate(grid(), HeadWiseBillStageSpec(from, upto, head),
                          QStringLiteral("CustBillwiseSale.rpt"), QStringLiteral("Sale Invoice"));
}

void frmCustomerWiseSale::cmdExport_Click() {
    // Same stop as for printing: no sheet is made from the grid while a load is under way.
    if (running()) return;
    try {
        TypedSheetToExcel(this, QStringLiteral("HeadWiseSale"),
                          GridSheet(grid(), RegisterSheetSpec(grid(), true)));
    } catch (const AppError&) {
        // The export is silent on failure, as the button always was.
    }
}
