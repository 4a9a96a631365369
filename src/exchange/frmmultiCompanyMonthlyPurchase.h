#pragma once
// "Monthly Purchase": the purchase bills' amounts of every mapped database per month.
#include "exchange/multi_company_report_ui.h"

class frmmultiCompanyMonthlyPurchase : public MultiCompanyMonthlyScreen {
    Q_OBJECT
public:
    explicit frmmultiCompanyMonthlyPurchase(QWidget* parent = nullptr);
};
