#pragma once
// "Monthly Head Wise GST Reports": one month of the monthly GST report by
// tax head, with a chart. Filled by the monthly report's drill-down with
// the kind and month of its row; Enter on a head opens its lines. The rules
// are in gst/gst_monthly.
#include "gst/gst_monthly.h"
#include "reports/report_screen_ui.h"

class ReportChart;

class frmMonthlyHeadWiseVATReport : public ReportScreen {
    Q_OBJECT
public:
    explicit frmMonthlyHeadWiseVATReport(QWidget* parent = nullptr);

    ReportChart* MSCHART = nullptr;

    // Month 1..12, or 0 (the monthly total row: the heads with no figures).
    void LoadMonthlySaleVATReport(int month);
    void LoadMonthlyPurVATReport(int month);

    gst::RegisterKind kind() const { return kind_; }
    int month() const { return month_; }

public slots:
    void MSGrid_DblClick(int gridRow);

protected:
    void printReport() override;
    void exportReport() override;

private:
    void layoutControls();
    void load(gst::RegisterKind kind, int month);

    gst::RegisterKind kind_ = gst::RegisterKind::Sale;
    int month_ = 0;
    bool pending_ = false;
};
