#pragma once
// "Bill Wise Sale": the sale bills of a month with their payment split, or
// (F2, Show) of a period; a row opens its bill on the billing screen.
#include "reports/bill_list_screen_ui.h"

class frmBillWiseSale : public BillListScreen {
    Q_OBJECT
public:
    explicit frmBillWiseSale(QWidget* parent = nullptr);

    // The bills of that month of that year; month 0 gives the zero totals row.
    void LoadDateWiseBill(int year, int month);
    // The bills of the period in the boxes.
    void LoadDateWise();
    void PrintBillWiseSale() { printReport(); }

protected:
    void loadReport() override { LoadDateWise(); }
    void openBill(const BillOfRow& bill) override { OpenListedSaleBill(bill); }
};
