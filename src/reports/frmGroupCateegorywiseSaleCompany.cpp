/*
 * Fills one grid with value figures in one of three groupings and passes it to the stock movement
 * helpers for printing and export. loadReport checks the length of the period, adds the filter
 * text and starts the loader that belongs to the chosen grouping. The rate, filter and output
 * controls are made by AddStockMovementControls, and their pointers are copied into the form's
 * members before the layout uses them.
 */
#include "reports/frmGroupCateegorywiseSaleCompany.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/prompts.h"
#include "reports/frmStoctReportDetail.h"
#include "reports/report_grid_view_ui.h"
#include "reports/value_movement.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_style_ui.h"
#include "ui/named_controls_ui.h"

frmGroupCateegorywiseSaleCompany::frmGroupCateegorywiseSaleCompany(QWidget* parent)
    : ReportScreen(QStringLiteral("frmGroupCateegorywiseSaleCompany"),
                   QStringLiteral("Company & Category Wise Sale Purchase"), parent) {
    ReportScreenControls parts;
    parts.progressName = QStringLiteral("pb1");
    buildControls(parts);
    // The grid gets its own object name here, after buildControls has created it.
    MSGrid->setObjectName(QStringLiteral("MSGRID"));
    txtCategory = NamedCombo(this, "txtCategory", false);
    txtCategory->addItems({QStringLiteral("Product wise"), QStringLiteral("Category wise"),
                           QStringLiteral("Company wise")});
    txtCategory->setCurrentIndex(0);
    const StockMovementControls c = AddStockMovementControls(this);
    txtRate = c.rate;
    txtFilter = c.filter;
    cmdPrint = c.print;
    cmdExport = c.exportButton;
    cmdClose = c.close;
    addOutputControls({cmdPrint, cmdExport});
    layoutRowAboveGrid({lblFrom, txtFrom, lblUpto, txtUpto, txtCategory, txtRate, txtFilter,
                        cmdShow, cmdPrint, cmdExport, cmdClose},
                       QSize(1000, 600));
    SetFormStyle(this);
    connect(cmdPrint, &QPushButton::clicked, this,
            &frmGroupCateegorywiseSaleCompany::cmdPrint_Click);
    connect(cmdExport, &QPushButton::clicked, this,
            &frmGroupCateegorywiseSaleCompany::cmdExport_Click);
}

void frmGroupCateegorywiseSaleCompany::loadReport() {
    ReportCriteria c = periodCriteria();
    // The check comes before the choice of grouping, so it also limits the product-wise report,
    // which takes no day count. A refused period starts no loader. The message spells out its own
    // number and must be changed along with the constant.
    if (PeriodLongerThan(c.from, c.upto, kValueMatrixMaxDays)) {
        TellTitled(QStringLiteral("Please Select maximum 31 day period"), Icon::Critical);
        return;
    }
    c.filter = txtFilter->text();
    // The cases follow the order in which the constructor adds the entries; reordering those means
    // renumbering these.
    switch (txtCategory->currentIndex()) {
    case 0:
        runLoader(LoadValueByProduct, c);
        break;
    case 1:
        // Both end days count, hence the + 1: from the 1st to the 31st daysTo gives 30, and the
        // loader receives 31.
        runLoader(LoadValueByCategoryDays, c, int(c.from.daysTo(c.upto)) + 1);
        break;
    case 2:
        runLoader(LoadValueByCompanyDays, c, int(c.from.daysTo(c.upto)) + 1);
        break;
    default:
        break;
    }
}

void frmGroupCateegorywiseSaleCompany::cmdPrint_Click() {
    PrintStockMovement(grid(), txtFrom->text(), txtUpto->text());
}

void frmGroupCateegorywiseSaleCompany::cmdExport_Click() { ExportStockMovement(MSGrid); }
