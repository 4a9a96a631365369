#pragma once
// "GSTR-1 & A": a period's counted sale lines with the party's GSTIN and
// state and the GST split, plain or with the party's address; the GSTR-1
// workbook of the same period.
#include "gst/gst_period_screen_ui.h"

class QCheckBox;

class frmGSTR1 : public GstPeriodScreen {
    Q_OBJECT
public:
    explicit frmGSTR1(QWidget* parent = nullptr);

    QCheckBox* Check1 = nullptr;      // "With Address for Tally Users"
    QPushButton* Command4 = nullptr;  // "GSTR-I in Excel Format"

public slots:
    void Command4_Click();

protected:
    ReportLoader chosenLoader() const override;
};
