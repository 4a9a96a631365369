/*
 * Shows the GSTR-3B figures of one month, picked by year and month lists instead of a date range,
 * and exports the grid. The constructor builds the common controls, adds its own and fills the two
 * lists; Show then runs loadReport, which reads the choice and hands it to the loader.
 */
#include "gst/frmGSTR3B.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "common/clock.h"
#include "common/dates.h"
#include "db/app_context.h"
#include "gst/gstr3b.h"
#include "reports/report_grid_view_ui.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"
#include "ui/named_controls_ui.h"

frmGSTR3B::frmGSTR3B(QWidget* parent)
    : ReportScreen(QStringLiteral("frmGSTR3B"), QStringLiteral("GSTR-3B"), parent) {
    ReportScreenControls parts;
    // The period boxes are left out, as the year and month lists take their place.
    parts.period = false;
    parts.escCloses = true;
    parts.progressName = QStringLiteral("pb1");
    buildControls(parts);
    MSGrid->setObjectName(QStringLiteral("MSGRID"));
    pb1 = PB1;
    // Must follow buildControls, because it takes over the Show button made there.
    layoutControls();
    SetFormStyle(this);
    const int thisYear = Today().year();
    // Offers the year in which the financial year starts and the current year, without a
    // duplicate: a start in 2023 seen in 2024 gives 2023 and 2024, seen in 2023 only 2023. Without
    // a valid start only the current year is listed.
    if (gFinYearFrom.isValid()) txtyear->addItem(QString::number(gFinYearFrom.year()));
    if (!gFinYearFrom.isValid() || gFinYearFrom.year() != thisYear)
        txtyear->addItem(QString::number(thisYear));
    for (int m = 1; m <= 12; ++m) txtMonth->addItem(MonthName(m));
    // Nothing chosen until the user picks.
    txtyear->setCurrentIndex(-1);
    txtMonth->setCurrentIndex(-1);
    connect(Command2, &QPushButton::clicked, this, &frmGSTR3B::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &QWidget::close);
    txtyear->setFocus();
}

void frmGSTR3B::layoutControls() {
    lblYear = NamedLabel(this, QStringLiteral("Year:"), "lblYear");
    txtyear = NamedCombo(this, "txtyear", false);
    lblYear->setBuddy(txtyear);
    lblMonth = NamedLabel(this, QStringLiteral("Month:"), "lblMonth");
    txtMonth = NamedCombo(this, "txtMonth", false);
    lblMonth->setBuddy(txtMonth);
    txtMonth->setMinimumContentsLength(10);
    // The frame's Show is this screen's "Show".
    Command1 = cmdShow;
    // The button is renamed, not made anew, so Command1 and cmdShow are the same object.
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setText(QStringLiteral("Show"));
    Command2 = NamedButton(this, QStringLiteral("Export"), "Command2");
    Command3 = NamedButton(this, QStringLiteral("Exit"), "Command3");
    addOutputControls({Command2});

    layoutRowAboveGrid({lblYear, txtyear, lblMonth, txtMonth, Command1, Command2, Command3},
                       QSize(1100, 620));
}

void frmGSTR3B::loadReport() {
    // A year that is no number and a month that is no name give 0: no lines.
    const int year = txtyear->currentText().trimmed().toInt();
    const int month = MonthNo(txtMonth->currentText());
    // Year and month are read before the load starts and captured by value; the criteria stay
    // empty because the loader does not use them.
    runLoader(
        [year, month](const ReportCriteria&, ReportRead& read) {
            return gst::FillGstr3bMonthGrid(read, year, month);
        },
        ReportCriteria());
}

void frmGSTR3B::Command2_Click() {
    // Nothing is exported while a load is still running.
    if (running()) return;
    ExportGridToExcel(MSGrid);
}
