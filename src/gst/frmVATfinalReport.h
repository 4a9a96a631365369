#pragma once
// "Final GSTR 3B summary": Show brings the stored tax of every document line
// up to date (the recompute, one action), then loads the summary of the
// period on the reader. The rules are in gst/tax_recompute and
// gst/gst_final_summary.
#include "reports/report_screen_ui.h"

class frmVATfinalReport : public ReportScreen {
    Q_OBJECT
public:
    explicit frmVATfinalReport(QWidget* parent = nullptr);

    QPushButton* Command1 = nullptr;  // "&Export"
    QPushButton* Command2 = nullptr;  // "&Close"

public slots:
    void Command1_Click();

protected:
    void loadReport() override;

private:
    void layoutControls();
};
