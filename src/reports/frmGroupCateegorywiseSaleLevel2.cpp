/*
 * Shows the stock movement of a period at one of three levels of detail and passes the grid to the
 * shared helpers for printing and export. loadReport turns the form's controls into criteria and
 * starts the loader for the chosen level. As AddStockMovementControls creates the rate, filter and
 * output controls, it must run before they are registered, laid out and connected.
 */
#include "reports/frmGroupCateegorywiseSaleLevel2.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/prompts.h"
#include "reports/frmStoctReportDetail.h"
#include "reports/report_grid_view_ui.h"
#include "reports/stock_movement.h"
#include "reports/value_movement.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_style_ui.h"
#include "ui/named_controls_ui.h"

frmGroupCateegorywiseSaleLevel2::frmGroupCateegorywiseSaleLevel2(QWidget* parent)
    : ReportScreen(QStringLiteral("frmGroupCateegorywiseSaleLevel2"),
                   QStringLiteral("Category Wise Sale"), parent) {
    ReportScreenControls parts;
    parts.progressName = QStringLiteral("pb1");
    buildControls(parts);
    MSGrid->setObjectName(QStringLiteral("MSGRID"));
    txtCategory = NamedCombo(this, "txtCategory", true);
    txtCategory->addItems(
        {QStringLiteral("Level-1"), QStringLiteral("Level-2"), QStringLiteral("Level-3")});
    // The first level is preselected, so a load without touching the box gives the detail per
    // item.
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
            &frmGroupCateegorywiseSaleLevel2::cmdPrint_Click);
    connect(cmdExport, &QPushButton::clicked, this,
            &frmGroupCateegorywiseSaleLevel2::cmdExport_Click);
}

void frmGroupCateegorywiseSaleLevel2::loadReport() {
    ReportCriteria c = periodCriteria();
    // A period over the limit is refused before a loader starts. The number in the message is
    // separate from the constant, so the two must be changed together.
    if (PeriodLongerThan(c.from, c.upto, kStockLevelMaxDays)) {
        TellTitled(QStringLiteral("Please Select maximum 30 day period"), Icon::Critical);
        return;
    }
    c.filter = txtFilter->text();
    // Only the second entry of the rate box adds this option; with another entry the options stay
    // as periodCriteria returned them.
    if (txtRate->currentIndex() == 1) c.options << kStockPurRate;
    // The level is matched by its text and not by its position, so these strings must stay equal
    // to the entries added in the constructor. A text that matches none of them starts no loader.
    const QString level = txtCategory->currentText();
    if (level == QLatin1String("Level-1"))
        runLoader(LoadStockDetail, c);
    else if (level == QLatin1String("Level-2"))
        runLoader(LoadStockByCategory, c);
    else if (level == QLatin1String("Level-3"))
        runLoader(LoadStockByMasterCategory, c);
}

void frmGroupCateegorywiseSaleLevel2::cmdPrint_Click() {
    PrintStockMovement(grid(), txtFrom->text(), txtUpto->text());
}

void frmGroupCateegorywiseSaleLevel2::cmdExport_Click() { ExportStockMovement(MSGrid); }
