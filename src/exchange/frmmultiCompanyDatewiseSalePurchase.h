#pragma once
// "Date wise Sale & Purchase Report": the sale or purchase bills' amounts of
// every mapped database per day of a period.
#include "exchange/multi_company_report_ui.h"

class QRadioButton;

class frmmultiCompanyDatewiseSalePurchase : public MultiCompanyReportScreen {
    Q_OBJECT
public:
    explicit frmmultiCompanyDatewiseSalePurchase(QWidget* parent = nullptr);

    QRadioButton* Option1 = nullptr;  // Sale
    QRadioButton* Option2 = nullptr;  // Purchase
    QPushButton* Command1 = nullptr;  // Export: no action

    void ShowDailySale() { showDaily(BillKind::Sale); }
    void ShowDailyPurchase() { showDaily(BillKind::Purchase); }

protected:
    void loadReport() override;

private:
    void showDaily(BillKind kind);
};
