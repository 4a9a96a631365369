/*
 * Lists a period's purchase lines for GSTR-2. The check box picks the loader, with or without the
 * address, each time the base screen asks for one through chosenLoader.
 */
#include "gst/frmGSTR2.h"

#include <QCheckBox>

#include "gst/gst_line_lists.h"
#include "ui/named_controls_ui.h"

frmGSTR2::frmGSTR2(QWidget* parent)
    : GstPeriodScreen(QStringLiteral("frmGSTR2"), QStringLiteral("GSTR-2 "), "MSGRID", parent) {
    Check1 = NamedCheck(this, QStringLiteral("&With Address for Tally Users"), "Check1");
    layoutControls({}, {Check1}, {});
}

ReportLoader frmGSTR2::chosenLoader() const {
    return Check1->isChecked() ? ReportLoader(gst::LoadGstr2AddressList) : ReportLoader(gst::LoadGstr2List);
}
