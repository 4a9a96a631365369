#pragma once
// "Bill Wise Purchase": the purchase bills of a month of the supplier's
// bill date, or (F2, Show) of a period; a row opens its bill on the
// purchase screen.
#include "reports/bill_list_screen_ui.h"

class frmBillWisePurchase : public BillListScreen {
    Q_OBJECT
public:
    explicit frmBillWisePurchase(QWidget* parent = nullptr);

    // The bills whose supplier date falls in that month of that year; month 0 lists none.
    void LoadDateWiseBill(int year, int month);
    void LoadDateWise();
    void PrintBillWisePur() { printReport(); }

protected:
    void loadReport() override { LoadDateWise(); }
    void openBill(const BillOfRow& bill) override { OpenListedPurchaseBill(bill, objectName()); }
    QString printTitle() const override { return QStringLiteral("Bill Item Wise Purchase"); }
};
