#pragma once
// "GSTR-2 ": the counted purchase lines whose supplier's bill date falls in
// the period, with the supplier's GSTIN, bill number and date and the GST
// split, plain or with the supplier's address.
#include "gst/gst_period_screen_ui.h"

class QCheckBox;

class frmGSTR2 : public GstPeriodScreen {
    Q_OBJECT
public:
    explicit frmGSTR2(QWidget* parent = nullptr);

    QCheckBox* Check1 = nullptr;  // "With Address for Tally Users"

protected:
    ReportLoader chosenLoader() const override;
};
