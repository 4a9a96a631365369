#pragma once
// "Company & Category Wise Sale Purchase": purchase, sale and return values
// per product, or per day and category or company over at most 31 days.
#include "reports/report_screen_ui.h"

class QComboBox;
class QLineEdit;

class frmGroupCateegorywiseSaleCompany : public ReportScreen {
    Q_OBJECT
public:
    explicit frmGroupCateegorywiseSaleCompany(QWidget* parent = nullptr);

    QComboBox* txtCategory = nullptr;
    QComboBox* txtRate = nullptr;
    QLineEdit* txtFilter = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExport = nullptr;
    QPushButton* cmdClose = nullptr;

public slots:
    void cmdPrint_Click();
    void cmdExport_Click();

protected:
    void loadReport() override;
};
