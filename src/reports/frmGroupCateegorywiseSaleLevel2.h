#pragma once
// "Category Wise Sale": the stock movement of a period of at most 30 days,
// per item, per category or per master category.
#include "reports/report_screen_ui.h"

class QComboBox;
class QLineEdit;

class frmGroupCateegorywiseSaleLevel2 : public ReportScreen {
    Q_OBJECT
public:
    explicit frmGroupCateegorywiseSaleLevel2(QWidget* parent = nullptr);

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
