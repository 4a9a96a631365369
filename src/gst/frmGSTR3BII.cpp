/*
 * Supplies the period screen with a loader that builds the GSTR-3B summary from the from and upto
 * dates of the criteria it gets.
 */
#include "gst/frmGSTR3BII.h"

#include "gst/gstr3b.h"

frmGSTR3BII::frmGSTR3BII(QWidget* parent)
    : GstPeriodScreen(QStringLiteral("frmGSTR3BII"), QStringLiteral("frmGSTR3B (format-2)"),
                      "MSGRID", parent, true) {
    pb1 = PB1;
    layoutControls({}, {}, {});
}

ReportLoader frmGSTR3BII::chosenLoader() const {
    return [](const ReportCriteria& c, ReportRead& read) {
        return gst::FillGstr3bSummary(read, c.from, c.upto);
    };
}
