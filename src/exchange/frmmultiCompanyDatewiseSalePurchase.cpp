/*
 * Shows daily sale or purchase totals with one column set per mapped database. The base screen
 * supplies the common controls and the run over the databases; this class adds the choice of bill
 * kind and turns the daily totals into a grid. Showing a report goes from loadReport through one
 * of two thin wrappers to showDaily.
 */
#include "exchange/frmmultiCompanyDatewiseSalePurchase.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "db/app_context.h"
#include "reports/report_grid_view_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_style_ui.h"

frmmultiCompanyDatewiseSalePurchase::frmmultiCompanyDatewiseSalePurchase(QWidget* parent)
    : MultiCompanyReportScreen(QStringLiteral("frmmultiCompanyDatewiseSalePurchase"),
                               QStringLiteral("Date wise Sale & Purchase Report"), parent) {
    ReportScreenControls parts;
    parts.uptoCaption = QStringLiteral("UpTo");
    // Has to run before the lines below, which use cmdShow, the date boxes and MSGrid without
    // creating them.
    buildControls(parts);
    cmdShow->setText(QStringLiteral("&Show"));
    cmdShow->setObjectName(QStringLiteral("cmdOk"));
    // Both radio buttons share a parent, so Qt unticks one when the other is ticked.
    Option1 = new QRadioButton(QStringLiteral("Sale"), this);
    Option1->setObjectName(QStringLiteral("Option1"));
    Option2 = new QRadioButton(QStringLiteral("Purchase"), this);
    Option2->setObjectName(QStringLiteral("Option2"));
    Command1 = new QPushButton(QStringLiteral("Export"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    cmdPrint = new QPushButton(QStringLiteral("Print"), this);  // no action
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    Command2 = new QPushButton(QStringLiteral("Close"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    layoutRowAboveGrid({Option1, Option2, lblFrom, txtFrom, lblUpto, txtUpto, cmdShow, Command1,
                        cmdPrint, Command2},
                       QSize(1000, 600));
    // An empty set of totals still gives the grid its headings before the first run.
    MSGrid->setGrid(PeriodTotalsGrid({}, shortNames(), QStringLiteral("Date")));
    SetFormStyle(this);
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
}

// Neither option is ticked at construction, and with none ticked no report runs.
void frmmultiCompanyDatewiseSalePurchase::loadReport() {
    if (Option1->isChecked())
        ShowDailySale();
    else if (Option2->isChecked())
        ShowDailyPurchase();
}

void frmmultiCompanyDatewiseSalePurchase::showDaily(BillKind kind) {
    const ReportCriteria c = periodCriteria();
    const QDate from = c.from, upto = c.upto, fy = gFinYearFrom;
    // The lambda captures copies of the kind, dates and year start, so it doesn't depend on this
    // function's locals.
    runMapped([kind, from, upto, fy](const ReportSlots& mapped, const QStringList& names) {
        return PeriodTotalsGrid(DailyTotals(mapped, kind, from, upto, fy), names,
                                QStringLiteral("Date"));
    });
}
