#pragma once
// "MONTHLY GST REPORT": the taxable value and GST of each month of the
// financial year for sales or purchases, with a chart. The kind is the mode
// it is opened with ("SALE" in any letter case: sales, else purchases); at
// load, and when an opener shows it again with the other kind, it brings
// the stored tax up to date (the recompute, one action) and builds its
// table anew. Enter on a month opens its split by tax head. The rules are
// in gst/gst_monthly.
#include "gst/gst_monthly.h"
#include "reports/report_screen_ui.h"

class ReportChart;

class frmMonthlyVATReport : public ReportScreen {
    Q_OBJECT
public:
    explicit frmMonthlyVATReport(QWidget* parent = nullptr);

    ReportChart* MSCHART = nullptr;

    gst::RegisterKind kind() const { return kind_; }
    void applyMode() override;

public slots:
    void MSGrid_DblClick(int gridRow);

protected:
    void printReport() override;
    void exportReport() override;

private:
    void layoutControls();
    void build();
    void showChart();

    gst::RegisterKind kind_ = gst::RegisterKind::Purchase;
    bool built_ = false;
    bool rebuildPending_ = false;
};
