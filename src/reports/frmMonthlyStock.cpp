/*
 * Lists items against their order levels and copies the list to a sheet. The constructor shows an
 * empty grid and starts no load; loadReport turns the radio buttons and the filter into criteria
 * for LoadOrderLevel, and the export takes the grid on view.
 */
#include "reports/frmMonthlyStock.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "reports/order_level.h"
#include "reports/report_grid_view_ui.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"
#include "ui/named_controls_ui.h"

frmMonthlyStock::frmMonthlyStock(QWidget* parent)
    : ReportScreen(QStringLiteral("frmMonthlyStock"), QStringLiteral("Checking Order Level"),
                   parent) {
    ReportScreenControls parts;
    parts.period = false;
    buildControls(parts);
    // The three radio buttons share this form as parent, so Qt lets just one be checked at a time.
    // All is the starting choice.
    OpMinlevel = new QRadioButton(QStringLiteral("Min Level"), this);
    OpMinlevel->setObjectName(QStringLiteral("OpMinlevel"));
    OpMaxLevel = new QRadioButton(QStringLiteral("Max Level"), this);
    OpMaxLevel->setObjectName(QStringLiteral("OpMaxLevel"));
    OpAll = new QRadioButton(QStringLiteral("All"), this);
    OpAll->setObjectName(QStringLiteral("OpAll"));
    OpAll->setChecked(true);
    lblFilter = NamedLabel(this, QStringLiteral("Filter"), "lblFilter");
    txtFilter = NamedEdit(this, "txtFilter");
    lblFilter->setBuddy(txtFilter);
    cmdExport = NamedButton(this, QStringLiteral("&Export"), "cmdExport");
    cmdPrint = NamedButton(this, QStringLiteral("&Print"), "cmdPrint");
    cmdPrint->setEnabled(false);
    cmdClose = NamedButton(this, QStringLiteral("&Close"), "cmdClose");
    addOutputControls({cmdExport});
    layoutRowAboveGrid({OpMinlevel, OpMaxLevel, OpAll, lblFilter, txtFilter, cmdShow, cmdExport,
                        cmdPrint, cmdClose},
                       QSize(1100, 560));
    MSGrid->setGrid(EmptyOrderLevel());
    SetFormStyle(this);
    connect(cmdExport, &QPushButton::clicked, this, &frmMonthlyStock::cmdExport_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
}

void frmMonthlyStock::loadReport() {
    ReportCriteria c;
    // With neither Min nor Max checked the mode is an empty string, which asks for every item.
    c.mode = OpMinlevel->isChecked()   ? QString::fromLatin1(kOrderLevelMin)
             : OpMaxLevel->isChecked() ? QString::fromLatin1(kOrderLevelMax)
                                       : QString();
    // The filter goes to the loader as typed, with outer spaces kept.
    c.filter = txtFilter->text();
    runLoader(LoadOrderLevel, c);
}

void frmMonthlyStock::cmdExport_Click() {
    // No export during a run, when the grid may be about to change.
    if (running()) return;
    ExportGridToExcel(MSGrid);
}
