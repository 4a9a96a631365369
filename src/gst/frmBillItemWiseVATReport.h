#pragma once
// "VAT Report": the lines of one month and tax head, the last step of the
// monthly GST drill-down; F2 lists the head's lines over a date range
// instead. Enter or a double click opens a line's document in its own
// screen. The rules are in gst/gst_month_lines.
#include "reports/report_screen_ui.h"

class frmBillItemWiseVATReport : public ReportScreen {
    Q_OBJECT
public:
    explicit frmBillItemWiseVATReport(QWidget* parent = nullptr);

    // The month's sale (purchase) lines of the code; the code is kept for
    // the date-range listing.
    void LoadDateWiseItemSaleVAT(int month, const QString& code);
    void LoadDateWiseItemPurVAT(int month, const QString& code);
    // The code's lines of the four GST kinds dated within the boxes; one
    // listing under two names.
    void LoadDateWiseDateSale(const QString& code);
    void LoadDateWiseDatePur(const QString& code);
    // The grid as a text report into DEV.txt, then the viewer; a failed
    // write is told and keeps the previous DEV.txt.
    void PrintBillWiseVAT();

    const QString& taxCode() const { return code_; }

public slots:
    // Opens the document of the grid row; the total row opens nothing.
    void MSGrid_DblClick(int gridRow);

protected:
    void loadReport() override;
    void printReport() override;
    void exportReport() override;

private:
    QString code_;
};
