/*
 * Shows batches in a grid, either by expiry or as batch stock, and prints or exports what the grid
 * holds. The option buttons pick the loader in loadReport, and criteria joins the period from
 * ReportScreen with this form's filter text, both for loading and for the template. In the
 * constructor buildControls has to come before layoutControls, which arranges the shared controls
 * together with the form's own.
 */
#include "reports/frmExpiryReports.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "common/prompts.h"
#include "printing/report_stream.h"
#include "reports/expiry_lists.h"
#include "reports/grid_template_print_ui.h"
#include "reports/report_grid_view_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"
#include "ui/named_controls_ui.h"

frmExpiryReports::frmExpiryReports(QWidget* parent)
    : ReportScreen(QStringLiteral("frmExpiryReports"), QStringLiteral("Date wise Expiry Reports"),
                   parent) {
    ReportScreenControls parts;
    parts.enterToShow = true;
    buildControls(parts);
    layoutControls();
    // Gives the view a grid before the first load has filled one.
    MSGrid->setGrid(EmptyExpiryGrid());
    SetFormStyle(this);
    connect(cmdPrint, &QPushButton::clicked, this, &frmExpiryReports::cmdPrint_Click);
    connect(cmdExport, &QPushButton::clicked, this, &frmExpiryReports::cmdExport_Click);
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);
}

void frmExpiryReports::layoutControls() {
    lblFilter = NamedLabel(this, QStringLiteral("Filter"), "lblFilter");
    txtFilter = NamedEdit(this, "txtFilter");
    lblFilter->setBuddy(txtFilter);
    OpExp = new QRadioButton(QStringLiteral("Expiry Report"), this);
    OpExp->setObjectName(QStringLiteral("OpExp"));
    OpStock = new QRadioButton(QStringLiteral("Batch Stock"), this);
    OpStock->setObjectName(QStringLiteral("OpStock"));
    OpExp->setChecked(true);
    cmdPrint = NamedButton(this, QStringLiteral("&Print"), "cmdPrint");
    cmdExport = NamedButton(this, QStringLiteral("&Export"), "cmdExport");
    Command1 = NamedButton(this, QStringLiteral("&Close"), "Command1");
    chkRPT = NamedCheck(this, QStringLiteral("RPT"), "chkRPT");
    addOutputControls({cmdPrint, cmdExport});
    layoutRowAboveGrid({lblFrom, txtFrom, lblUpto, txtUpto, lblFilter, txtFilter, OpExp, OpStock,
                        cmdShow, cmdPrint, cmdExport, Command1, chkRPT},
                       QSize(1100, 560));
}

ReportCriteria frmExpiryReports::criteria() const {
    ReportCriteria c = periodCriteria();
    c.filter = txtFilter->text();
    return c;
}

void frmExpiryReports::loadReport() {
    // The two options exclude each other because they share a parent, so testing one is enough.
    // OpExp starts checked, which makes the expiry report the default.
    if (OpStock->isChecked())
        runLoader(LoadBatchStock, criteria());
    else
        runLoader(LoadExpiryReport, criteria());
}

void frmExpiryReports::cmdPrint_Click() {
    // A click during a load is ignored, so a grid that is still being loaded is not printed.
    if (running()) return;
    if (chkRPT->isChecked()) {
        // Read once, so that the stage specification and the template name follow the same option.
        const bool expiry = OpExp->isChecked();
        PrintGridTemplate(
            grid(), ExpiryStageSpec(expiry, criteria()),
            expiry ? QStringLiteral("ItemWiseExp.rpt") : QStringLiteral("ItemWiseSalepurBhno.rpt"),
            QStringLiteral("Sale Invoice"));
        return;
    }
    try {
        // The text has to be written before the viewer opens; if writing throws, the viewer stays
        // closed and the error is shown.
        WriteGridReport(grid(), ExpiryTextLayout());
        ShowReportInViewer();
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmExpiryReports::cmdExport_Click() { ExportGridToExcel(MSGrid); }
