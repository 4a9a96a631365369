#pragma once
// "GST Reports": the GST register of sale or purchase bills over a period, by
// day or by bill. The kind is the mode the screen was opened with, taken at
// load and when an opener brings it up again. The rules are in
// gst/gst_registers.
#include "gst/gst_registers.h"
#include "reports/report_screen_ui.h"

class QCheckBox;
class QLineEdit;

class frmTaxReportNew : public ReportScreen {
    Q_OBJECT
public:
    explicit frmTaxReportNew(QWidget* parent = nullptr);

    QCheckBox* ChkDateWise = nullptr;
    QLabel* lblSR = nullptr;
    QLineEdit* txtSR = nullptr;  // the purchase series; empty: every series
    QPushButton* cmdExport = nullptr;
    QPushButton* cmdClose = nullptr;
    QLabel* L3 = nullptr;  // " n /  m" while a register is written

    gst::RegisterKind kind() const { return kind_; }
    void applyMode() override;

public slots:
    void cmdExport_Click();

protected:
    void loadReport() override;

private:
    void layoutControls();

    gst::RegisterKind kind_ = gst::RegisterKind::Purchase;
};
