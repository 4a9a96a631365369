#pragma once
// "Company Wise Stock Report": the stock of each item in every mapped
// database side by side, narrowed by the beginning of a name, category or
// manufacturer.
#include "exchange/multi_company_report_ui.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;

class frmMulticompanystockreport : public MultiCompanyReportScreen {
    Q_OBJECT
public:
    explicit frmMulticompanystockreport(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLineEdit* txtFilter = nullptr;
    QGroupBox* Frame3 = nullptr;
    QRadioButton* OpName = nullptr;
    QRadioButton* OpCategory = nullptr;
    QRadioButton* OpCompany = nullptr;
    std::array<QProgressBar*, 3> bars{};

    void ShowCompanyStock();

protected:
    void loadReport() override { ShowCompanyStock(); }
    void exportReport() override;

private:
    std::shared_ptr<std::array<int, 3>> counts_ = std::make_shared<std::array<int, 3>>();
    std::shared_ptr<std::array<int, 3>> listed_ = std::make_shared<std::array<int, 3>>();
};
