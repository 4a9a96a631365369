/*
 * Shows a grid of customer outstanding figures and copies it to a sheet. The constructor has the
 * base build its controls without a period, adds this screen's own and sets a grid made from empty
 * input. A load goes from loadReport through the base's runLoader to acc::LoadCustomerOutstanding,
 * and cmdExport_Click writes whatever grid() holds at that moment.
 */
#include "accounts/frmCustomerwisebalance.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "accounts/outstanding.h"
#include "common/prompts.h"
#include "reports/grid_sheet.h"
#include "reports/report_grid_view_ui.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"
#include "ui/named_controls_ui.h"

frmCustomerwisebalance::frmCustomerwisebalance(QWidget* parent)
    : ReportScreen(QStringLiteral("frmCustomerwisebalance"), QStringLiteral("Customer wise outstanding"),
                   parent) {
    ReportScreenControls parts;
    parts.period = false;
    // Has to run before layoutControls, which places the base's cmdShow, progressRow and MSGrid.
    buildControls(parts);
    layoutControls();
    MSGrid->setGrid(acc::CustomerOutstandingGrid({}));
    SetFormStyle(this);
    connect(cmdExport, &QPushButton::clicked, this, &frmCustomerwisebalance::cmdExport_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
}

void frmCustomerwisebalance::layoutControls() {
    lblFilter = NamedLabel(this, QStringLiteral("Filter"), "lblFilter");
    txtFilter = NamedEdit(this, "txtFilter", this);
    lblFilter->setBuddy(txtFilter);
    cmdExport = NamedButton(this, QStringLiteral("Export"), "cmdExport");
    cmdClose = NamedButton(this, QStringLiteral("&Close"), "cmdClose");
    addOutputControls({cmdExport});

    auto* top = new QHBoxLayout;
    top->addWidget(lblFilter);
    top->addWidget(txtFilter, 1);
    for (QWidget* w : std::initializer_list<QWidget*>{cmdShow, cmdExport, cmdClose}) top->addWidget(w);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(progressRow);
    v->addWidget(MSGrid, 1);
    setTabOrder(txtFilter, cmdShow);
    setTabOrder(cmdShow, cmdExport);
    setTabOrder(cmdExport, cmdClose);
    setTabOrder(cmdClose, MSGrid);
    resize(1150, 560);
}

// The criteria stay at their defaults: txtFilter is not read, so its text changes nothing in the
// result.
void frmCustomerwisebalance::loadReport() { runLoader(acc::LoadCustomerOutstanding, ReportCriteria{}); }

void frmCustomerwisebalance::cmdExport_Click() {
    // A click during a load does nothing, so no sheet is made from a grid that is still being
    // read.
    if (running()) return;
    GridSheetSpec spec;
    spec.whole = true;
    spec.lastCol = 14;
    spec.numberCols = {7, 8, 9, 10};
    try {
        TypedSheetToExcel(this, QStringLiteral("CustomerOutstanding"), GridSheet(grid(), spec));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}
