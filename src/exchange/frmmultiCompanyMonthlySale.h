#pragma once
// "Monthly Sale Report": the sale bills' amounts of every mapped database per month.
#include "exchange/multi_company_report_ui.h"

class frmmultiCompanyMonthlySale : public MultiCompanyMonthlyScreen {
    Q_OBJECT
public:
    explicit frmmultiCompanyMonthlySale(QWidget* parent = nullptr);
};
