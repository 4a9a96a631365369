/*
 * Lists a period's sale lines for GSTR-1 and saves the workbook for the same period. The base
 * screen asks chosenLoader for the list to run, while the workbook button reads the period boxes
 * itself.
 */
#include "gst/frmGSTR1.h"

#include <QCheckBox>
#include <QPushButton>

#include "db/app_context.h"
#include "gst/gst_line_lists.h"
#include "gst/gstr1_workbook_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/named_controls_ui.h"

frmGSTR1::frmGSTR1(QWidget* parent)
    : GstPeriodScreen(QStringLiteral("frmGSTR1"), QStringLiteral("GSTR-1 & A"), "MSGrid", parent) {
    Check1 = NamedCheck(this, QStringLiteral("&With Address for Tally Users"), "Check1");
    Command4 = NamedButton(this, QStringLiteral("&GSTR-I in Excel Format"), "Command4");
    addOutputControls({Command4});
    layoutControls({}, {Check1}, {Command4});
    connect(Command4, &QPushButton::clicked, this, &frmGSTR1::Command4_Click);
}

ReportLoader frmGSTR1::chosenLoader() const {
    // The check box is read at each call, so a change takes effect with the next load.
    return Check1->isChecked() ? ReportLoader(gst::LoadGstr1AddressList) : ReportLoader(gst::LoadGstr1List);
}

void frmGSTR1::Command4_Click() {
    if (running()) return;
    // The workbook needs no Show, only a readable period.
    for (DateBox* box : {txtFrom, txtUpto})
        if (!box->checkFilled()) return;
    // Both dates are dereferenced here, so the loop above must first have made sure that each box
    // is filled.
    SaveGstr1Workbook(this, gCompanyConn, *txtFrom->date(), *txtUpto->date());
}
