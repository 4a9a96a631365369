#pragma once
// "GSTR-1 and GSTR-2  HSN Code Wise": a period's sale (GSTR-1) or purchase
// (GSTR-2) lines summed per bill and HSN code. Neither is chosen at load;
// Show then does nothing.
#include "gst/gst_period_screen_ui.h"

class QRadioButton;

class frmGSTR1AND2HSN : public GstPeriodScreen {
    Q_OBJECT
public:
    explicit frmGSTR1AND2HSN(QWidget* parent = nullptr);

    QGroupBox* Frame1 = nullptr;
    QRadioButton* OpGSTR1 = nullptr;
    QRadioButton* OpGSTR2 = nullptr;

protected:
    ReportLoader chosenLoader() const override;
};
