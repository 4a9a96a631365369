#pragma once
// "frmGSTR3B (format-2)": the GSTR-3B summary of a period, outward and
// inward supplies with their totals; the rules are in gst/gstr3b.
#include "gst/gst_period_screen_ui.h"

class frmGSTR3BII : public GstPeriodScreen {
    Q_OBJECT
public:
    explicit frmGSTR3BII(QWidget* parent = nullptr);

    QProgressBar* pb1 = nullptr;

protected:
    // FillGstr3bSummary for the period on the reader.
    ReportLoader chosenLoader() const override;
};
