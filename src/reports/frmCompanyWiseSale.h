#pragma once
// "Company Wise Sale": the sale lines of a period by company, category or
// category group, listed or totalled per item; printed, or copied to a sheet.
#include "reports/company_wise_sale.h"
#include "reports/report_screen_ui.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QRadioButton;

class frmCompanyWiseSale : public ReportScreen {
    Q_OBJECT
public:
    explicit frmCompanyWiseSale(QWidget* parent = nullptr);

    QFrame* Frame1 = nullptr;
    QRadioButton* OpCompany = nullptr;
    QRadioButton* OpCategory = nullptr;
    QRadioButton* OpCategoryGroup = nullptr;
    QLabel* Label3 = nullptr;
    QComboBox* txtIName = nullptr;
    QCheckBox* CHKItemwisetotal = nullptr;
    QCheckBox* CHKRPT = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExport = nullptr;
    QPushButton* Command1 = nullptr;

    CompanyWiseBy option() const;

public slots:
    void cmdPrint_Click();
    void cmdExport_Click();

protected:
    void loadReport() override;

private:
    void layoutControls();
    void optionClicked(CompanyWiseBy by, const QString& caption);
};
