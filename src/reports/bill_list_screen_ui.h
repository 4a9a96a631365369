#pragma once
// The drill-down lists of bills and lines: the period in F1 (hidden until
// F2, hidden again by Show), the popup on the right button, Esc closes,
// Enter or a double click opens the row's bill. The screen it was opened
// from waits while it is open.
#include "reports/monthly_bills.h"
#include "reports/report_screen_ui.h"

class BillListScreen : public ReportScreen {
    Q_OBJECT
public slots:
    void MSGrid_DblClick(int gridRow);

protected:
    BillListScreen(const QString& formName, const QString& caption, const QString& openerForm,
                   QWidget* parent);
    virtual void openBill(const BillOfRow& bill) = 0;
    // The text report's title.
    virtual QString printTitle() const { return windowTitle().trimmed(); }
    void printReport() override;
    void exportReport() override;
};

// A sale bill on the billing screen by its series and number.
void OpenListedSaleBill(const BillOfRow& bill);
// A purchase bill on the purchase screen by its series and number.
void OpenListedPurchaseBill(const BillOfRow& bill, const QString& caller);
