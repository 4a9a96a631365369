#pragma once
// "frmGSTR3B (format-2)": the GSTR-3B summary of a period, outward and
// inward supplies with their totals; the rules are in gst/gstr3b.
#include "reports/report_screen_ui.h"

class frmGSTR3BII : public ReportScreen {
    Q_OBJECT
public:
    explicit frmGSTR3BII(QWidget* parent = nullptr);

    QFrame* Frame2 = nullptr;
    QPushButton* Command1 = nullptr;  // "Show" (the frame's Show)
    QPushButton* Command2 = nullptr;  // "Export"
    QPushButton* Command3 = nullptr;  // "Exit"
    QProgressBar* pb1 = nullptr;

public slots:
    void Command2_Click();

protected:
    // FillGstr3bSummary for the period on the reader.
    void loadReport() override;

private:
    void layoutControls();
};
